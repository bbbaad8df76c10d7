// A temporary folder removed with everything in it when the object goes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kivtest {

class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder, ending in '/'.
  const std::string& GetPath() const { return m_sPath; }
  // A path inside the folder.
  std::string Path(std::string_view sName) const { return m_sPath + std::string(sName); }
  // Writes a file (and its folders) inside the folder; answers its path.
  std::string WriteFile(std::string_view sName, std::string_view data) const;
  // Reads a file inside the folder; empty when missing.
  std::string ReadFile(std::string_view sName) const;

private:
  std::string m_sPath;
};

// A fixture with a fresh temporary folder that is also the data folder (VELLACOR_DATA_HOME) during the test.
class TempDirTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  TempDir m_TempDir;

private:
  std::string m_sOldDataHome;
  bool m_bHadDataHome = false;
};

}  // namespace kivtest
