#include <win/system.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(LastError, BelongsToTheThread) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    DWORD seenByOther = 1;
    std::thread other([&] {
        seenByOther = GetLastError();
        SetLastError(ERROR_ACCESS_DENIED);
    });
    other.join();
    EXPECT_EQ(seenByOther, 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(TickCount, NeverRunsBackwards) {
    const ULONGLONG before = GetTickCount64();
    const DWORD ticks = GetTickCount();
    const ULONGLONG after = GetTickCount64();
    EXPECT_LE(before, after);
    // The 32-bit count is the low part of the 64-bit one, read between the two.
    EXPECT_LE(static_cast<DWORD>(ticks - static_cast<DWORD>(before)), after - before);
}

}  // namespace
