// The data folder follows the override, then the XDG rules.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/os/DataFolder.h"
#include "tests/support/TempDir.h"

namespace {

// The first expectation below relies on the data root pointing at the fixture's temporary folder
// when the test begins.
class DataFolderTest : public kivtest::TempDirTest {};

TEST_F(DataFolderTest, OverrideThenXdgThenHome) {
  EXPECT_EQ(plat::GetUserDataRoot(), m_TempDir.GetPath());

  // With the override gone, the XDG variable and HOME decide; their old values are saved so the
  // end of the test can restore them for later tests.
  unsetenv(plat::kDataHomeEnv);
  const char* pszOldXdg = std::getenv("XDG_DATA_HOME");
  const std::string sOldXdg = pszOldXdg ? pszOldXdg : "";
  const char* pszOldHome = std::getenv("HOME");
  const std::string sOldHome = pszOldHome ? pszOldHome : "";

  setenv("XDG_DATA_HOME", "/xdg/data", 1);
  // An absolute XDG path is used as given, with a trailing slash added.
  EXPECT_EQ(plat::GetUserDataRoot(), "/xdg/data/");
  // A relative XDG value is skipped, so the root falls back to HOME plus .local/share.
  setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(plat::GetUserDataRoot(), "/home/player/.local/share/");

  if (pszOldXdg) setenv("XDG_DATA_HOME", sOldXdg.c_str(), 1); else unsetenv("XDG_DATA_HOME");
  if (pszOldHome) setenv("HOME", sOldHome.c_str(), 1); else unsetenv("HOME");
}

TEST_F(DataFolderTest, CreateDirectoriesMakesParents) {
  const std::string sDeep = m_TempDir.Path("Morvane/Vellacor/sub");
  EXPECT_TRUE(plat::CreateDirectories(sDeep));
  EXPECT_TRUE(plat::CreateDirectories(sDeep));  // already there
  struct stat st{};
  EXPECT_EQ(stat(sDeep.c_str(), &st), 0);
  m_TempDir.WriteFile("file", "x");
  std::string sWhy;
  // A regular file in the middle of the path makes creation fail with ENOTDIR, and the reason
  // comes back through the optional string.
  EXPECT_FALSE(plat::CreateDirectories(m_TempDir.Path("file/below"), &sWhy));
  EXPECT_EQ(sWhy, std::strerror(ENOTDIR));
  EXPECT_FALSE(plat::CreateDirectories(m_TempDir.Path("file"), &sWhy));  // the last part is no folder
  EXPECT_EQ(sWhy, std::strerror(ENOTDIR));
}

}  // namespace
