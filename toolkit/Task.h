#pragma once
// A piece of work done on a thread of its own while the caller goes on, for start-up work that does
// not need the window (decoding pictures while Windows makes it). Wait() returns when the work is done
// and throws what it threw, once; the destructor waits too, so the work never outlives what it uses.
// Where no thread can be made the work is done at once, in the constructor's thread. The work computes
// with the caller's floating-point control (x87 precision and rounding, SSE rounding), as the caller
// would have: a new thread would start with the system's.
#include <windows.h>

#include <exception>
#include <functional>

class TTask {
public:
    explicit TTask(std::function<void()> work);
    ~TTask();
    TTask(const TTask &) = delete;
    TTask &operator=(const TTask &) = delete;

    void Wait();

private:
    static DWORD WINAPI Run(void *self);
    std::function<void()> work_;
    unsigned short x87_ = 0;
    unsigned sse_ = 0;
    std::exception_ptr failure_;
    HANDLE thread_ = nullptr;
};
