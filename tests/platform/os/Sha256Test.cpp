// SHA-256 digests against published test vectors.
#include <gtest/gtest.h>

#include <cctype>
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
  for (const Case& c : kCases) {
    EXPECT_EQ(plat::Sha256Hex(c.sInput.data(), c.sInput.size()), c.pszHex) << c.sInput.size();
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
}
