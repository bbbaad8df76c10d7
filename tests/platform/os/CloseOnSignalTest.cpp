// The scope that turns close signals into a request: the first signal kept and its pipe woken, a second stop
// ending the process at once, a repeated hang-up ignored, and the handlers that stood before coming back.
#include <gtest/gtest.h>

#include <poll.h>

#include <csignal>
#include <cstdlib>

#include "platform/os/CloseOnSignal.h"

namespace {

volatile sig_atomic_t g_nHangupsSwallowed = 0;

bool IsWakeReadable(int nFd) {
  pollfd fd{nFd, POLLIN, 0};
  return poll(&fd, 1, 0) == 1 && (fd.revents & POLLIN) != 0;
}

TEST(CloseOnSignalTest, TheFirstSignalIsKeptAndWakesThePipeUntilItIsCleared) {
  for (const int nSignal : plat::kCloseSignals) {
    const plat::CloseOnSignal close;
    ASSERT_GE(plat::GetCloseSignalFd(), 0);
    EXPECT_EQ(plat::GetCloseSignal(), 0);
    EXPECT_FALSE(IsWakeReadable(plat::GetCloseSignalFd()));
    raise(nSignal);
    EXPECT_EQ(plat::GetCloseSignal(), nSignal);
    EXPECT_TRUE(IsWakeReadable(plat::GetCloseSignalFd())) << nSignal;
    plat::ClearCloseSignalWakeup();
    EXPECT_FALSE(IsWakeReadable(plat::GetCloseSignalFd()));
    // A hang-up told twice is the same request; the first signal stays the one that asked.
    raise(SIGHUP);
    EXPECT_EQ(plat::GetCloseSignal(), nSignal);
  }
  EXPECT_EQ(plat::GetCloseSignal(), 0);
  EXPECT_EQ(plat::GetCloseSignalFd(), -1);
}

TEST(CloseOnSignalDeathTest, ASecondStopWhileClosingEndsAtOnceWithItsStatus) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const int nSecond : {SIGTERM, SIGINT}) {
    EXPECT_EXIT(
        {
          const plat::CloseOnSignal close;
          raise(SIGHUP);
          raise(nSecond);
          std::exit(0);
        },
        testing::ExitedWithCode(plat::CloseSignalExitCode(nSecond)), "again while closing")
        << nSecond;
  }
}

TEST(CloseOnSignalTest, TheHandlerThatStoodBeforeComesBack) {
  struct sigaction swallow {};
  swallow.sa_handler = [](int) { g_nHangupsSwallowed = g_nHangupsSwallowed + 1; };
  struct sigaction old {};
  ASSERT_EQ(sigaction(SIGHUP, &swallow, &old), 0);
  { const plat::CloseOnSignal close; }
  raise(SIGHUP);
  EXPECT_EQ(g_nHangupsSwallowed, 1);
  sigaction(SIGHUP, &old, nullptr);
}

}  // namespace
