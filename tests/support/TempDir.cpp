// Temporary folders for tests.
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/os/DataFolder.h"

namespace kivtest {

// mkdtemp fills in the six trailing X's in place, so the template is built as a mutable
// std::string and its own buffer is handed over; afterwards the string names the folder just made.
TempDir::TempDir() {
  std::string sTemplate = (std::filesystem::temp_directory_path() / "vellacor-test-XXXXXX").string();
  if (mkdtemp(sTemplate.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  // The trailing '/' lets Path just append a name, so "a.txt" becomes "<folder>/a.txt".
  m_sPath = sTemplate + "/";
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  std::filesystem::remove_all(m_sPath, ec);
}

std::string TempDir::WriteFile(std::string_view sName, std::string_view data) const {
  const std::filesystem::path path = Path(sName);
  // Missing parent folders are made first, so nested names such as "src/Images/Button.png" can be
  // written.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  return path.string();
}

std::string TempDir::ReadFile(std::string_view sName) const {
  std::ifstream in(Path(sName), std::ios::binary);
  std::ostringstream ss;
  // A file that could not be opened gives nothing to copy, so the answer is "".
  ss << in.rdbuf();
  return ss.str();
}

void TempDirTest::SetUp() {
  // Whether the variable was set, and its old value, are remembered so TearDown can restore it or
  // unset it.
  if (const char* psz = std::getenv(plat::kDataHomeEnv)) {
    m_bHadDataHome = true;
    m_sOldDataHome = psz;
  }
  setenv(plat::kDataHomeEnv, m_TempDir.GetPath().c_str(), 1);
}

void TempDirTest::TearDown() {
  if (m_bHadDataHome)
    setenv(plat::kDataHomeEnv, m_sOldDataHome.c_str(), 1);
  else
    unsetenv(plat::kDataHomeEnv);
}

}  // namespace kivtest
