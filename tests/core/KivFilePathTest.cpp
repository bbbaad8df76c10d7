// Path helpers: file extensions and normalised path names.
#include "Src/core/KivFilePath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Results are compared as std::string by reading the text back as UTF-8.
std::string Utf8(CKivString& s) {
  return s.GetUtf8(nullptr, nullptr, false);
}

TEST(KivFilePathTest, FileExtension) {
  const struct {
    const char* pszName;
    const char* pszExtension;
  } kCases[] = {
      {"towns/plots.kif", ".kif"}, {".hidden", ""},  // the only "." is the first character
      {"noextension", ""},         {"archive.tar.gz", ".gz"}, {"a.", "."}, {"", ""},
  };
  for (const auto& c : kCases) {
    const CKivString sName(c.pszName);
    // The output is prefilled, so an empty extension shows that old text is replaced rather than
    // left in place.
    CKivString sOut("old text");
    ASSERT_TRUE(GetFileExtension(&sOut, &sName));
    EXPECT_EQ(Utf8(sOut), c.pszExtension) << c.pszName;
  }
  // Using the same string as both input and output must still yield the extension.
  CKivString sSame("image.png");
  ASSERT_TRUE(GetFileExtension(&sSame, &sSame));
  EXPECT_EQ(Utf8(sSame), ".png");
  EXPECT_FALSE(GetFileExtension(nullptr, &sSame));
}

// Runs of mixed slashes and backslashes collapse to one '/', and letters are lowercased. A leading
// or trailing run stays as a single separator.
TEST(KivFilePathTest, NormalizePathName) {
  const struct {
    const char* pszPath;
    const char* pszNormal;
  } kCases[] = {
      {"Data\\\\Towns//A.KIF", "data/towns/a.kif"},
      {"\\/\\Lead", "/lead"},
      {"trail/\\", "trail/"},
      {"already/fine.png", "already/fine.png"},
      {"", ""},
  };
  for (const auto& c : kCases) {
    CKivStringX sOut("previous");
    ASSERT_TRUE(NormalizePathName(c.pszPath, &sOut));
    EXPECT_STREQ(sOut.GetText(), c.pszNormal) << c.pszPath;
  }
  CKivStringX sOut;
  // A null path or a null output fails.
  EXPECT_FALSE(NormalizePathName(nullptr, &sOut));
  EXPECT_FALSE(NormalizePathName("a", nullptr));
}

}  // namespace
