#include "Task.h"

#include <utility>

TTask::TTask(std::function<void()> work) : work_(std::move(work)) {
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
    try {
        task->work_();
    } catch (...) {
        task->failure_ = std::current_exception();
    }
    return 0;
}

void TTask::Wait() {
    if (thread_) {
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        thread_ = nullptr;
    }
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
}
