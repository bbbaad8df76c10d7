// Names in any case and with backslashes find the file that is on disk.
#include <gtest/gtest.h>

#include "platform/os/FileLookup.h"
#include "tests/support/TempDir.h"

namespace {

TEST(FileLookupTest, FindsMixedCaseAndBackslashPaths) {
  kivtest::TempDir dir;
  dir.WriteFile("Data/Towns/Town001.kif", "x");
  const std::string sReal = dir.Path("Data/Towns/Town001.kif");

  struct Case {
    std::string sAsked;
    bool bFound;
  };
  // Backslashes and doubled separators are accepted, a trailing slash finds the folder itself, and
  // a missing file or folder anywhere in the path, or an empty name, finds nothing.
  const Case cases[] = {
      {sReal, true},
      {dir.Path("data/towns/TOWN001.KIF"), true},
      {dir.Path("DATA\\towns\\town001.kif"), true},
      {dir.Path("data//towns/town001.kif"), true},
      {dir.Path("data/towns/"), true},
      {dir.Path("data/towns/town002.kif"), false},
      {dir.Path("data/missing/town001.kif"), false},
      {"", false},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> found = plat::FindPathIgnoreCase(c.sAsked);
    EXPECT_EQ(found.has_value(), c.bFound) << c.sAsked;
    // Only answers for the file are compared with its real spelling; the folder case returns a
    // folder path.
    if (found && c.sAsked.find("town001") != std::string::npos) {
      EXPECT_EQ(*found, sReal) << c.sAsked;
    }
  }
}

TEST(FileLookupTest, PrefersTheExactNameAmongSeveralMatches) {
  kivtest::TempDir dir;
  dir.WriteFile("Readme.txt", "a");
  dir.WriteFile("README.txt", "b");
  EXPECT_EQ(*plat::FindPathIgnoreCase(dir.Path("Readme.txt")), dir.Path("Readme.txt"));
  // No name matches exactly here, so the first in byte order wins: 'E' (0x45) sorts before 'e'
  // (0x65), which puts README.txt ahead of Readme.txt.
  EXPECT_EQ(*plat::FindPathIgnoreCase(dir.Path("readme.TXT")), dir.Path("README.txt"));  // first in byte order
}

}  // namespace
