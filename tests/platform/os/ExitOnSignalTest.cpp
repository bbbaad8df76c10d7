// The scope that ends the process on a stop signal: its exit status and last words, and the handlers that
// stood before it coming back.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "platform/os/ExitOnSignal.h"

namespace {

volatile sig_atomic_t g_nSwallowed = 0;

TEST(ExitOnSignalDeathTest, AStopSignalEndsTheProcessWithItsStatusAndLastWords) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const int nSignal : {SIGTERM, SIGINT, SIGHUP}) {
    EXPECT_EXIT(
        {
          const plat::ExitOnSignal stop(7, "vellacor: cannot start: stopped\n");
          raise(nSignal);
          std::exit(0);
        },
        testing::ExitedWithCode(7), "vellacor: cannot start: stopped")
        << nSignal;
    // A box whose program can save nothing on the way out ends as a close the signal asked for would.
    EXPECT_EXIT(
        {
          const plat::ExitOnSignal stop(plat::kExitWithSignalStatus);
          raise(nSignal);
          std::exit(0);
        },
        testing::ExitedWithCode(128 + nSignal), "")
        << nSignal;
  }
}

TEST(ExitOnSignalTest, TheHandlerThatStoodBeforeComesBack) {
  struct sigaction swallow {};
  swallow.sa_handler = [](int) { g_nSwallowed = g_nSwallowed + 1; };
  struct sigaction old {};
  ASSERT_EQ(sigaction(SIGTERM, &swallow, &old), 0);
  { const plat::ExitOnSignal stop(1); }
  raise(SIGTERM);
  EXPECT_EQ(g_nSwallowed, 1);
  sigaction(SIGTERM, &old, nullptr);
}

}  // namespace
