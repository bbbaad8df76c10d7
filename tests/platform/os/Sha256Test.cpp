// SHA-256 digests against published test vectors.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/os/Sha256.h"

TEST(Sha256Test, DigestsMatchTheStandardVectors) {
  struct Case {
    std::string sInput;
    const char* pszHex;
  };
  const Case kCases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  const std::string sFile = ::testing::TempDir() + "sha256_input.bin";
  for (const Case& c : kCases) {
    EXPECT_EQ(plat::Sha256Hex(c.sInput.data(), c.sInput.size()), c.pszHex) << c.sInput.size();
    // The same bytes as a file.
    std::FILE* pFile = std::fopen(sFile.c_str(), "wb");
    ASSERT_NE(pFile, nullptr);
    std::fwrite(c.sInput.data(), 1, c.sInput.size(), pFile);
    std::fclose(pFile);
    std::string sHex;
    uint64_t nSize = 0;
    EXPECT_TRUE(plat::Sha256HexOfFile(sFile, sHex, nSize));
    EXPECT_EQ(sHex, c.pszHex);
    EXPECT_EQ(nSize, c.sInput.size());
    EXPECT_TRUE(plat::Sha256Matches(c.sInput.data(), c.sInput.size(), c.pszHex));
  }
  std::string sUpper = kCases[1].pszHex;
  for (char& ch : sUpper)
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_TRUE(plat::Sha256Matches("abc", 3, sUpper));
  // A digest of other bytes, a short text and an empty one never match.
  EXPECT_FALSE(plat::Sha256Matches("abd", 3, kCases[1].pszHex));
  EXPECT_FALSE(plat::Sha256Matches("abc", 3, std::string(kCases[1].pszHex).substr(0, 63)));
  EXPECT_FALSE(plat::Sha256Matches("abc", 3, ""));
  // A file longer than one piece of reading gives the digest of all its bytes.
  std::string sLong(3 * 1024 * 1024 + 7, '\0');
  for (size_t i = 0; i < sLong.size(); ++i)
    sLong[i] = static_cast<char>(i * 7 + i / 4096);
  std::FILE* pFile = std::fopen(sFile.c_str(), "wb");
  ASSERT_NE(pFile, nullptr);
  std::fwrite(sLong.data(), 1, sLong.size(), pFile);
  std::fclose(pFile);
  std::string sHex;
  uint64_t nSize = 0;
  EXPECT_TRUE(plat::Sha256HexOfFile(sFile, sHex, nSize));
  EXPECT_EQ(sHex, plat::Sha256Hex(sLong.data(), sLong.size()));
  EXPECT_EQ(nSize, sLong.size());
  std::remove(sFile.c_str());
  EXPECT_FALSE(plat::Sha256HexOfFile(sFile, sHex, nSize));  // gone
  EXPECT_TRUE(sHex.empty());
}

namespace {

// Told before each piece; stops once it has been told nStopAt times (0: never).
struct PieceCounter {
  int nStopAt = 0;
  int nTold = 0;
  static bool GoOn(void* pContext) {
    auto* pCounter = static_cast<PieceCounter*>(pContext);
    return ++pCounter->nTold != pCounter->nStopAt;
  }
};

}  // namespace

// In pieces the digest is the one of the whole block, across the pieces' borders; a stop gives no digest.
TEST(Sha256Test, DigestsInPiecesMatchTheWholeBlockAndStopWhenAsked) {
  constexpr size_t kMiB = 1024 * 1024;
  std::string sBytes(3 * kMiB + 7, '\0');
  for (size_t i = 0; i < sBytes.size(); ++i)
    sBytes[i] = static_cast<char>((i * 2654435761u) >> 11);
  for (const size_t nLength : {size_t{0}, size_t{1}, kMiB - 1, kMiB, kMiB + 1, 3 * kMiB + 7}) {
    SCOPED_TRACE(nLength);
    PieceCounter counter;
    std::string sHex;
    ASSERT_TRUE(plat::Sha256HexInPieces(sBytes.data(), nLength, sHex, &PieceCounter::GoOn, &counter));
    EXPECT_EQ(sHex, plat::Sha256Hex(sBytes.data(), nLength));
    EXPECT_EQ(counter.nTold, static_cast<int>((nLength + kMiB - 1) / kMiB));
  }
  PieceCounter stop{3, 0};
  std::string sHex = "left over";
  EXPECT_FALSE(plat::Sha256HexInPieces(sBytes.data(), sBytes.size(), sHex, &PieceCounter::GoOn, &stop));
  EXPECT_EQ(stop.nTold, 3);
  EXPECT_EQ(sHex, "");
}
