// The processor time of a tree's threads, read thread by thread while threads come and go.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "runs/tree_threads.h"
#include "runs/unique_handle.h"

TEST(ThreadTally, NeverGoesDownWhileThreadsComeAndGo) {
    constexpr DWORD kGone = 0;  // a step that forgets the thread instead of reading it
    struct Step {
        DWORD thread;
        uint64_t user;
        uint64_t kernel;
        uint64_t totalUser;  // after the step
        uint64_t totalKernel;
        DWORD forget = kGone;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;  // counting starts after the first step
    } cases[] = {
        {"one thread's growth", {{1, 100, 10, 0, 0}, {1, 150, 30, 50, 20}, {1, 400, 30, 300, 20}}},
        {"a thread that begins later counts whole",
         {{1, 100, 0, 0, 0}, {2, 70, 5, 70, 5}, {2, 90, 5, 90, 5}, {1, 110, 0, 100, 5}}},
        {"a thread that ends takes nothing away",
         {{1, 100, 0, 0, 0},
          {2, 50, 0, 50, 0},
          {2, 80, 0, 80, 0},
          {0, 0, 0, 80, 0, 2},
          {1, 130, 0, 110, 0}}},
        {"an id that comes again is a new thread",
         {{1, 100, 0, 0, 0}, {1, 200, 0, 100, 0}, {0, 0, 0, 100, 0, 1}, {1, 30, 0, 130, 0}}},
        {"a figure that falls is no growth, and the next counts from the highest",
         {{1, 100, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, 100, 0, 0, 0}, {1, 160, 0, 60, 0}}},
    };
    for (const auto& c : cases) {
        ThreadTally tally;
        bool first = true;
        for (const Step& step : c.steps) {
            if (step.forget != kGone) {
                tally.Forget(step.forget);
                EXPECT_FALSE(tally.Knows(step.forget)) << c.name;
            } else {
                tally.Read(step.thread, {step.user, step.kernel});
                EXPECT_TRUE(tally.Knows(step.thread)) << c.name;
            }
            if (first) {
                tally.StartCounting();
                first = false;
            }
            EXPECT_EQ(tally.Total().user, step.totalUser) << c.name;
            EXPECT_EQ(tally.Total().kernel, step.totalKernel) << c.name;
        }
    }
}

namespace {

// Keeps one processor busy for `ms` on a thread of its own.
DWORD WINAPI Compute(void* ms) {
    const DWORD start = GetTickCount();
    volatile unsigned long long sum = 0;
    while (GetTickCount() - start < static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(ms))) {
        for (int i = 0; i < 100000; ++i) {
            sum = sum + static_cast<unsigned long long>(i) * i;
        }
    }
    return 0;
}

UniqueHandle StartComputing(DWORD ms) {
    return UniqueHandle(CreateThread(
        nullptr, 0, &Compute, reinterpret_cast<void*>(static_cast<ULONG_PTR>(ms)), 0, nullptr));
}

uint64_t UserTimeOf(HANDLE thread) {
    FILETIME created = {}, exited = {}, kernel = {}, user = {};
    GetThreadTimes(thread, &created, &exited, &kernel, &user);
    return (static_cast<uint64_t>(user.dwHighDateTime) << 32) | user.dwLowDateTime;
}

}  // namespace

// This test program is the tree: threads that begin after the first look, work and end
// between looks are counted whole, and a quick look soon after the start sees no thread that
// has not been found yet.
TEST(TreeThreads, CountsEveryThreadThatWorkedEvenOnceItHasEnded) {
    UniqueHandle self;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(),
                                self.Put(), 0, FALSE, DUPLICATE_SAME_ACCESS));
    const DWORD process = GetCurrentProcessId();
    TreeThreads tree;
    tree.Begin(process, self.Get(), GetTickCount());
    const uint64_t atStart = tree.Read(nullptr, GetTickCount(), TreeThreads::Look::kQuick).user;

    // A thread found while it works, that ends before the next look.
    UniqueHandle first = StartComputing(600);
    ASSERT_TRUE(first.IsValid());
    Sleep(100);
    tree.Read(nullptr, GetTickCount(), TreeThreads::Look::kThorough);
    ASSERT_EQ(WaitForSingleObject(first.Get(), 30000), WAIT_OBJECT_0);
    const uint64_t afterFirst =
        tree.Read(nullptr, GetTickCount(), TreeThreads::Look::kThorough).user;
    EXPECT_GE(afterFirst - atStart, UserTimeOf(first.Get()));

    // A thread that begins and ends between two looks is not seen at all: it is no longer
    // there to be found; nothing is taken away either.
    UniqueHandle second = StartComputing(300);
    ASSERT_TRUE(second.IsValid());
    ASSERT_EQ(WaitForSingleObject(second.Get(), 30000), WAIT_OBJECT_0);
    const uint64_t afterSecond =
        tree.Read(nullptr, GetTickCount(), TreeThreads::Look::kThorough).user;
    EXPECT_GE(afterSecond, afterFirst);

    // A thread that works across looks is counted as it goes, each quick look reading it
    // through the handle found by the thorough one.
    UniqueHandle third = StartComputing(800);
    ASSERT_TRUE(third.IsValid());
    Sleep(50);
    uint64_t last = tree.Read(nullptr, GetTickCount(), TreeThreads::Look::kThorough).user;
    while (WaitForSingleObject(third.Get(), 100) == WAIT_TIMEOUT) {
        const uint64_t now = tree.Read(nullptr, GetTickCount(), TreeThreads::Look::kQuick).user;
        EXPECT_GE(now, last);
        last = now;
    }
    const uint64_t afterThird = tree.Read(nullptr, GetTickCount(), TreeThreads::Look::kQuick).user;
    EXPECT_GE(afterThird - afterSecond, UserTimeOf(third.Get()));
    EXPECT_EQ(tree.Total().user, afterThird);
}
