/*
 * Runs a function on a new thread and hands its exception to the caller of Wait. Waiting for the
 * thread to end is the only synchronisation, so failure_ is read only after that.
 */
#include "Task.h"

#include <utility>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

TTask::TTask(std::function<void()> work) : work_(std::move(work)) {
#if defined(__i386__) || defined(__x86_64__)
    asm volatile("fnstcw %0" : "=m"(x87_));
#endif
#if defined(__x86_64__)
    sse_ = _mm_getcsr() & ~0x3Fu; // the control, without the flags raised so far
#endif
    // Started last, because Run reads the saved control words at once.
    thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    if (!thread_)
        Run(this);
}

TTask::~TTask() {
    if (thread_) {
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
    }
}

DWORD WINAPI TTask::Run(void *self) {
    auto *task = static_cast<TTask *>(self);
#if defined(__i386__) || defined(__x86_64__)
    asm volatile("fldcw %0" : : "m"(task->x87_));
#endif
#if defined(__x86_64__)
    _mm_setcsr(task->sse_);
#endif
    try {
        task->work_();
    } catch (...) {
        // An exception leaving the thread function would end the program.
        task->failure_ = std::current_exception();
    }
    return 0;
}

void TTask::Wait() {
    if (thread_) {
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        // Keeps the destructor from using the closed handle.
        thread_ = nullptr;
    }
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
}
