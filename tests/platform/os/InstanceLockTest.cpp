// Only one instance holds the lock; a second one can ask the first to come to the front.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

TEST(InstanceLockTest, PollingDeletesOnlyARequestThatCame) {
  kivtest::TempDir dir;
  plat::InstanceLock holder;
  ASSERT_TRUE(holder.Acquire(dir.GetPath(), "Vellacor"));
  // Other files coming and going in the folder are no request.
  std::FILE* pOther = std::fopen(dir.Path("Vellacor.ini").c_str(), "w");
  ASSERT_NE(pOther, nullptr);
  std::fclose(pOther);
  for (int i = 0; i < 20; ++i)
    EXPECT_FALSE(holder.TakeRaiseRequest());
  EXPECT_EQ(holder.GetRaiseDeleteCount(), 0u);

  for (unsigned nRequest = 1; nRequest <= 2; ++nRequest) {
    ASSERT_TRUE(plat::InstanceLock::RequestRaise(dir.GetPath(), "Vellacor"));
    EXPECT_TRUE(holder.TakeRaiseRequest());
    EXPECT_FALSE(holder.TakeRaiseRequest());
    EXPECT_FALSE(std::filesystem::exists(dir.Path("Vellacor.raise")));
    EXPECT_EQ(holder.GetRaiseDeleteCount(), nRequest);
  }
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

// A data folder this user cannot write, holding no lock file: the failure names the folder's refusal, not a
// missing file. Root writes anywhere, so the try runs as an unprivileged user then.
TEST(InstanceLockTest, AFolderThatCannotBeWrittenIsTheReasonGiven) {
  kivtest::TempDir dir;
  const std::string sFolder = dir.Path("data");
  ASSERT_TRUE(std::filesystem::create_directory(sFolder));
  ASSERT_EQ(chmod(dir.GetPath().c_str(), 0755), 0);
  ASSERT_EQ(chmod(sFolder.c_str(), 0555), 0);
  const std::string sExpected = sFolder + "/Vellacor.lock: " + std::strerror(EACCES);
  const pid_t nChild = fork();
  ASSERT_GE(nChild, 0);
  if (nChild == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
      _exit(2);
    plat::InstanceLock lock;
    const bool bFailed = lock.TryAcquire(sFolder, "Vellacor") == plat::LockResult::Failed;
    if (!bFailed || lock.GetFailure() != sExpected)
      std::fprintf(stderr, "the failure: %s\n", lock.GetFailure().c_str());
    _exit(bFailed && lock.GetFailure() == sExpected ? 0 : 1);
  }
  int nStatus = 0;
  ASSERT_EQ(waitpid(nChild, &nStatus, 0), nChild);
  EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << "expected \"" << sExpected << "\"";
  chmod(sFolder.c_str(), 0755);
}

}  // namespace
