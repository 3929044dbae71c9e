// Work on a thread of its own: done beside the caller, waited for, and what it threw thrown to the
// caller once.
#include "../../toolkit/Task.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(Task, RunsBesideTheCallerAndIsDoneWhenWaitedFor) {
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(release, nullptr);
    DWORD worker = 0;
    bool done = false;
    TTask task([&] {
        worker = GetCurrentThreadId();
        WaitForSingleObject(release, 10000); // held until the caller has gone on
        done = true;
    });
    EXPECT_FALSE(done);
    SetEvent(release);
    task.Wait();
    EXPECT_TRUE(done);
    EXPECT_NE(worker, 0u);
    EXPECT_NE(worker, GetCurrentThreadId());
    task.Wait(); // a second wait returns at once
    CloseHandle(release);
}

TEST(Task, WhatTheWorkThrewIsThrownByWaitOnce) {
    TTask task([] { throw std::runtime_error("no picture"); });
    try {
        task.Wait();
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "no picture");
    }
    EXPECT_NO_THROW(task.Wait());
}

TEST(Task, TheDestructorWaitsForTheWork) {
    bool done = false;
    {
        TTask task([&] {
            Sleep(50);
            done = true;
        });
    }
    EXPECT_TRUE(done);
}

} // namespace
