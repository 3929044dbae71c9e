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

// A thread starts with the system's floating-point control; the work gets its caller's, so that it
// computes what the caller would have (the x87 unit's precision changes results in the last bits).
TEST(Task, TheWorkComputesWithTheCallersFloatingPointControl) {
    unsigned short saved = 0, seen = 0;
    asm volatile("fnstcw %0" : "=m"(saved));
    // 53-bit precision (the system's on 32-bit Windows); 64-bit precision rounding toward zero.
    for (unsigned short control : {static_cast<unsigned short>(0x027F), static_cast<unsigned short>(0x0F7F)}) {
        asm volatile("fldcw %0" : : "m"(control));
        TTask task([&] { asm volatile("fnstcw %0" : "=m"(seen)); });
        task.Wait();
        EXPECT_EQ(seen, control);
    }
    asm volatile("fldcw %0" : : "m"(saved));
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
