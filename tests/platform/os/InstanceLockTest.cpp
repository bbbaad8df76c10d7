// Only one instance holds the lock; a second one can ask the first to come to the front.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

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

TEST(InstanceLockTest, OnlyALiveHolderCountsAsHeld) {
  kivtest::TempDir dir;
  plat::InstanceLock first;
  ASSERT_EQ(first.TryAcquire(dir.GetPath(), "Vellacor"), plat::LockResult::Acquired);
  plat::InstanceLock second;
  EXPECT_EQ(second.TryAcquire(dir.GetPath(), "Vellacor"), plat::LockResult::Held);
  first.Release();

  // Things in the lock file's place that no copy holds: said so, with the path.
  std::filesystem::remove(dir.Path("Vellacor.lock"));
  std::filesystem::create_directory(dir.Path("Vellacor.lock"));
  EXPECT_EQ(second.TryAcquire(dir.GetPath(), "Vellacor"), plat::LockResult::Failed);
  EXPECT_EQ(second.GetFailure(), dir.Path("Vellacor.lock") + ": Is a directory");
  EXPECT_EQ(second.TryAcquire(dir.Path("missing-folder"), "Vellacor"), plat::LockResult::Failed);
  std::filesystem::remove(dir.Path("Vellacor.lock"));
  ASSERT_EQ(mkfifo(dir.Path("Vellacor.lock").c_str(), 0644), 0);
  EXPECT_EQ(second.TryAcquire(dir.GetPath(), "Vellacor"), plat::LockResult::Failed);
}

}  // namespace
