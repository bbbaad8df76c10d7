// The update worker on its own: a store stopped between its pieces, and the digest kept beside an archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "online/UpdateWorker.h"
#include "platform/os/Sha256.h"
#include "tests/support/TempDir.h"

namespace {

uint16_t NoCrc(const void*, size_t) {
  return 0;
}

std::vector<std::string> FilesIn(const std::string& sFolder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(sFolder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// An archive of nPieces pieces of a MiB, to be stored at sPath.
CUpdateStoreJob MakeJob(const std::string& sPath, size_t nPieces) {
  const std::string sBytes(nPieces * 1024 * 1024, 'q');
  CUpdateStoreJob job;
  job.nNumber = 1;
  job.pData = std::make_unique<char[]>(sBytes.size());
  std::copy(sBytes.begin(), sBytes.end(), job.pData.get());
  job.nBytes = static_cast<uint32_t>(sBytes.size());
  job.pfnCrc16 = NoCrc;
  job.sSha256 = plat::Sha256Hex(sBytes.data(), sBytes.size());
  job.sPath = sPath;
  return job;
}

// A stop asked for while an archive is digested or written ends the job at the next piece: nothing is
// written, no temporary is left, and the job says it was cancelled, not that the archive was bad.
TEST(UpdateWorkerTest, AStopDuringAStoreEndsItAtTheNextPieceWithNothingLeft) {
  constexpr size_t kPieces = 4;
  // Pieces are told for the digest first (kPieces), then for the write (kPieces, and one before the flush).
  const int kStopAt[] = {1, kPieces, kPieces + 1, kPieces + 3, 2 * kPieces + 1};
  for (const int nStopAt : kStopAt) {
    SCOPED_TRACE(nStopAt);
    kivtest::TempDir dir;
    CUpdateWorker worker;
    CUpdateStoreJob job = MakeJob(dir.Path("Vellacor_Update1.rez"), kPieces);
    int nPieces = 0;
    job.pfnPiece = [&] {
      if (++nPieces == nStopAt)
        worker.Cancel();  // the same flag Stop sets from the main thread
    };
    ASSERT_TRUE(worker.StartStore(std::move(job)));
    EXPECT_EQ(worker.TakeStoreResult(), UpdateStoreResult::Cancelled);
    EXPECT_EQ(nPieces, nStopAt);  // no piece after the stop
    EXPECT_TRUE(FilesIn(dir.GetPath()).empty());
  }

  // Left alone, the same job writes the archive and its digest beside it.
  kivtest::TempDir dir;
  CUpdateWorker worker;
  CUpdateStoreJob job = MakeJob(dir.Path("Vellacor_Update1.rez"), kPieces);
  const std::string sDigest = job.sSha256;
  int nPieces = 0;
  job.pfnPiece = [&] { ++nPieces; };
  ASSERT_TRUE(worker.StartStore(std::move(job)));
  EXPECT_EQ(worker.TakeStoreResult(), UpdateStoreResult::Stored);
  EXPECT_EQ(nPieces, static_cast<int>(2 * kPieces + 1));
  EXPECT_EQ(FilesIn(dir.GetPath()), (std::vector<std::string>{"Vellacor_Update1.rez", "Vellacor_Update1.rez.sha256"}));
  EXPECT_EQ(dir.ReadFile("Vellacor_Update1.rez.sha256"), sDigest + "\n");
}

TEST(UpdateWorkerTest, AKeptDigestIsSixtyFourHexDigitsAndAtMostALineEnd) {
  const std::string sDigest = plat::Sha256Hex("abc", 3);
  std::string sUpper = sDigest;
  std::transform(sUpper.begin(), sUpper.end(), sUpper.begin(), [](unsigned char ch) { return std::toupper(ch); });
  struct Case {
    std::string sText;
    bool bGood;
  };
  const Case kCases[] = {
      {sDigest, true},
      {sDigest + "\n", true},
      {sDigest + "\r\n", true},
      {sUpper + "\n", true},
      {"", false},
      {"\n", false},
      {sDigest.substr(0, 63), false},
      {sDigest.substr(0, 63) + "\n", false},
      {sDigest + "0", false},
      {sDigest + "\n\n", false},
      {sDigest + "\r", false},
      {sDigest + " ", false},
      {" " + sDigest, false},
      {sDigest.substr(0, 63) + "g", false},
      {std::string(sDigest.data(), 32) + std::string(1, '\0') + sDigest.substr(33), false},
      {sDigest + "\n" + sDigest + "\n", false},
      {std::string(4096, 'a'), false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sText);
    std::string sHex = "left over";
    EXPECT_EQ(ParseArchiveDigest(c.sText, sHex), c.bGood);
    EXPECT_EQ(sHex, c.bGood ? sDigest : "");
  }

  // From the file beside the archive: a missing file, a folder and a huge file are refused too.
  kivtest::TempDir dir;
  const std::string sArchive = dir.Path("Vellacor_Update1.rez");
  std::string sHex;
  EXPECT_FALSE(ReadArchiveDigest(sArchive, sHex));
  ASSERT_TRUE(WriteArchiveDigest(sArchive, sUpper));
  EXPECT_EQ(dir.ReadFile("Vellacor_Update1.rez.sha256"), sDigest + "\n");
  EXPECT_TRUE(ReadArchiveDigest(sArchive, sHex));
  EXPECT_EQ(sHex, sDigest);
  EXPECT_FALSE(WriteArchiveDigest(sArchive, "not a digest"));
  dir.WriteFile("Vellacor_Update1.rez.sha256", sDigest + std::string(kUpdateDigestFileMax, '\n'));
  EXPECT_FALSE(ReadArchiveDigest(sArchive, sHex));
  std::filesystem::remove(sArchive + ".sha256");
  std::filesystem::create_directory(sArchive + ".sha256");
  EXPECT_FALSE(ReadArchiveDigest(sArchive, sHex));
}

}  // namespace
