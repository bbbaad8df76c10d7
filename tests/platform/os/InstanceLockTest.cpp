// Only one instance holds the lock; a second one can ask the first to come to the front.
#include <gtest/gtest.h>

#include "platform/os/InstanceLock.h"
#include "tests/support/TempDir.h"

namespace {

TEST(InstanceLockTest, SecondInstanceIsRefusedAndCanAskForRaise) {
  kivtest::TempDir dir;
  plat::InstanceLock first;
  ASSERT_TRUE(first.Acquire(dir.GetPath(), "Vellacor"));
  EXPECT_FALSE(first.TakeRaiseRequest());

  plat::InstanceLock second;
  EXPECT_FALSE(second.Acquire(dir.GetPath(), "Vellacor"));
  EXPECT_TRUE(plat::InstanceLock::RequestRaise(dir.GetPath(), "Vellacor"));
  EXPECT_TRUE(first.TakeRaiseRequest());
  EXPECT_FALSE(first.TakeRaiseRequest());  // once per request

  first.Release();
  EXPECT_TRUE(second.Acquire(dir.GetPath(), "Vellacor"));
  EXPECT_FALSE(plat::InstanceLock().Acquire(dir.Path("missing-folder"), "Vellacor"));
}

}  // namespace
