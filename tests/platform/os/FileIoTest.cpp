// Whole-file reads refuse what is not a regular file without blocking; stale temporaries are swept.
#include "platform/os/FileIo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/os/Sha256.h"
#include "tests/support/TempDir.h"

namespace {

TEST(FileIoTest, OnlyRegularFilesAreRead) {
  kivtest::TempDir dir;
  std::string sText;
  dir.WriteFile("plain.ini", "a=1");
  EXPECT_EQ(plat::ReadWholeFile(dir.Path("plain.ini"), 16, sText), plat::ReadResult::Ok);
  EXPECT_EQ(sText, "a=1");
  EXPECT_EQ(plat::ReadWholeFile(dir.Path("plain.ini"), 2, sText), plat::ReadResult::TooLarge);
  EXPECT_EQ(plat::ReadWholeFile(dir.Path("none.ini"), 16, sText), plat::ReadResult::Missing);
  // A FIFO with no writer would hold a blocking open for ever; a folder opens but is no file.
  ASSERT_EQ(mkfifo(dir.Path("fifo.ini").c_str(), 0644), 0);
  EXPECT_EQ(plat::ReadWholeFile(dir.Path("fifo.ini"), 16, sText), plat::ReadResult::Error);
  std::filesystem::create_directory(dir.Path("folder.ini"));
  EXPECT_EQ(plat::ReadWholeFile(dir.Path("folder.ini"), 16, sText), plat::ReadResult::Error);
  // Something that exists but cannot be opened is no missing file.
  std::filesystem::create_symlink("loop.ini", dir.Path("loop.ini"));
  EXPECT_EQ(plat::ReadWholeFile(dir.Path("loop.ini"), 16, sText), plat::ReadResult::Error);
}

TEST(FileIoTest, TemporariesOfDeadWritersAreRemovedAndLiveOnesKept) {
  kivtest::TempDir dir;
  const pid_t nChild = fork();
  ASSERT_GE(nChild, 0);
  if (nChild == 0)
    _exit(0);
  ASSERT_EQ(waitpid(nChild, nullptr, 0), nChild);
  const std::string sDead = std::to_string(nChild);
  const std::string sLive = std::to_string(getpid());
  dir.WriteFile("Vellacor.bed.tmp" + sDead, "old");
  dir.WriteFile("Vellacor.sav.tmp" + sDead, "old");
  dir.WriteFile("Vellacor.bed.tmp" + sLive, "writing");
  dir.WriteFile("Vellacor.ini.tmp" + std::to_string(getppid()), "writing");
  dir.WriteFile("Other.bed.tmp" + sDead, "not ours");
  dir.WriteFile("Vellacor.bed.tmpx" + sDead, "not a temporary");
  dir.WriteFile("Vellacor.bed", "kept");

  EXPECT_EQ(plat::RemoveStaleTemporaries(dir.GetPath(), "Vellacor"), 2);
  EXPECT_FALSE(std::filesystem::exists(dir.Path("Vellacor.bed.tmp" + sDead)));
  EXPECT_FALSE(std::filesystem::exists(dir.Path("Vellacor.sav.tmp" + sDead)));
  for (const std::string& sKept : {"Vellacor.bed.tmp" + sLive, "Vellacor.ini.tmp" + std::to_string(getppid()),
                                   "Other.bed.tmp" + sDead, "Vellacor.bed.tmpx" + sDead, std::string("Vellacor.bed")})
    EXPECT_TRUE(std::filesystem::exists(dir.Path(sKept))) << sKept;
  EXPECT_EQ(plat::RemoveStaleTemporaries(dir.Path("missing/"), "Vellacor"), 0);
}

// A write stopped part-way leaves the file as it was and no temporary beside it.
TEST(FileIoTest, AnAtomicWriteStoppedPartWayLeavesTheOldFile) {
  constexpr size_t kMiB = 1024 * 1024;
  const std::string sNew(2 * kMiB + 1, 'n');
  struct Stop {
    int nAt = 0;
    int nTold = 0;
    static bool GoOn(void* pContext) {
      auto* pStop = static_cast<Stop*>(pContext);
      return ++pStop->nTold != pStop->nAt;
    }
  };
  // Asked before each of the three pieces and before the flush.
  for (const int nStopAt : {1, 2, 3, 4}) {
    SCOPED_TRACE(nStopAt);
    kivtest::TempDir dir;
    const std::string sPath = dir.WriteFile("archive", "old");
    Stop stop{nStopAt, 0};
    errno = 0;
    EXPECT_FALSE(plat::WriteFileAtomically(sPath, sNew, &Stop::GoOn, &stop));
    EXPECT_EQ(errno, ECANCELED);
    EXPECT_EQ(stop.nTold, nStopAt);
    EXPECT_EQ(dir.ReadFile("archive"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.GetPath()), {}), 1);
  }
  kivtest::TempDir dir;
  const std::string sPath = dir.WriteFile("archive", "old");
  Stop never{0, 0};
  EXPECT_TRUE(plat::WriteFileAtomically(sPath, sNew, &Stop::GoOn, &never));
  EXPECT_EQ(never.nTold, 4);
  EXPECT_EQ(dir.ReadFile("archive"), sNew);
}

// The identity a write hands back is the one a digest of the file at the path finds afterwards, so that what was
// written can be told from what is there later: a file renamed over it has another, and a FIFO in its place is no
// file to digest (and does not hold the read).
TEST(FileIoTest, TheIdentityOfAWrittenFileIsTheOneItsDigestFinds) {
  kivtest::TempDir dir;
  const std::string sPath = dir.Path("archive");
  plat::FileIdentity written;
  ASSERT_TRUE(plat::WriteFileAtomically(sPath, "bytes", nullptr, nullptr, &written));
  std::string sHex;
  uint64_t nSize = 0;
  plat::FileIdentity digested;
  ASSERT_TRUE(plat::Sha256HexOfFile(sPath, sHex, nSize, nullptr, nullptr, &digested));
  EXPECT_EQ(digested, written);
  EXPECT_EQ(digested.nSize, 5u);
  EXPECT_EQ(sHex, plat::Sha256Hex("bytes", 5));

  std::filesystem::rename(dir.WriteFile("other", "bytes"), sPath);
  ASSERT_TRUE(plat::Sha256HexOfFile(sPath, sHex, nSize, nullptr, nullptr, &digested));
  EXPECT_NE(digested, written);
  std::filesystem::remove(sPath);
  ASSERT_EQ(mkfifo(sPath.c_str(), 0644), 0);
  EXPECT_FALSE(plat::Sha256HexOfFile(sPath, sHex, nSize, nullptr, nullptr, &digested));
}

}  // namespace
