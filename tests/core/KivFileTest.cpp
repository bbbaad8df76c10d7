// Files: the mode-flag table, counters, whole-file reads and writes, and mixed-case paths.
#include "Src/core/KivFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "tests/support/TempDir.h"

namespace {

// Each test gets its own temporary folder, and Path turns a name into a full path inside it.
class KivFileTest : public kivtest::TempDirTest {
protected:
  std::string Path(const char* pszName) { return m_TempDir.Path(pszName); }
};

// This is the file's expected state once closed: Kept still holds "hello", Emptied and Created
// exist but are empty, and Missing does not exist.
enum class After { Kept, Emptied, Missing, Created };

// Each row gives the flags passed to Open, whether the file exists beforehand, whether Open
// succeeds, the file's state afterwards, and whether a 5-byte read returns "hello".
struct ModeCase {
  uint32_t uFlags;
  bool bExists;
  bool bOpens;
  After after;
  bool bCanRead;
};

TEST_F(KivFileTest, ModeFlagTable) {
  // Write alone never creates a file and empties an existing one. Read | Write keeps the contents,
  // and adding Create empties them. Read | Create creates a missing file. Create, Binary or no
  // flags on their own open nothing and leave the file untouched.
  const ModeCase kCases[] = {
      {kKivFileRead, true, true, After::Kept, true},
      {kKivFileRead, false, false, After::Missing, false},
      {kKivFileRead | kKivFileBinary, true, true, After::Kept, true},  // "rb"
      {kKivFileWrite, false, false, After::Missing, false},
      {kKivFileWrite, true, true, After::Emptied, false},
      {kKivFileWrite | kKivFileCreate, false, true, After::Created, false},
      {kKivFileRead | kKivFileWrite, true, true, After::Kept, true},  // "r+"
      {kKivFileRead | kKivFileWrite, false, false, After::Missing, false},
      {kKivFileRead | kKivFileWrite | kKivFileCreate, true, true, After::Emptied, false},  // "w+"
      {kKivFileRead | kKivFileCreate, false, true, After::Created, false},
      {kKivFileCreate, false, false, After::Missing, false},
      {kKivFileBinary, true, false, After::Kept, false},
      {0, true, false, After::Kept, false},
  };
  int nCase = 0;
  for (const ModeCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.uFlags << (c.bExists ? " on an existing file" : " on none"));
    // Each row uses a new file, so no row sees contents another row left behind.
    const std::string sName = "mode" + std::to_string(nCase++) + ".bin";
    if (c.bExists)
      m_TempDir.WriteFile(sName, "hello");
    CKivFile file;
    EXPECT_EQ(file.Open(Path(sName.c_str()).c_str(), c.uFlags), c.bOpens);
    EXPECT_EQ(file.IsOpen(), c.bOpens);
    char buffer[5] = {};
    // The read also runs on files that failed to open or are write-only, and there it must return
    // false.
    EXPECT_EQ(file.Read(buffer, 5), c.bCanRead);
    if (c.bCanRead) {
      EXPECT_EQ(std::string(buffer, 5), "hello");
    }
    // Close reports true only when Open had succeeded.
    EXPECT_EQ(file.Close(), c.bOpens);
    const bool bPresent = FileExists(Path(sName.c_str()).c_str());
    switch (c.after) {
      case After::Kept:
        EXPECT_EQ(m_TempDir.ReadFile(sName), "hello");
        break;
      case After::Emptied:
      case After::Created:
        EXPECT_TRUE(bPresent);
        EXPECT_EQ(m_TempDir.ReadFile(sName), "");
        break;
      case After::Missing:
        EXPECT_FALSE(bPresent);
        break;
    }
  }
}

TEST_F(KivFileTest, ReadWriteCountersAndClose) {
  CKivFile file;
  char buffer[8] = {};
  EXPECT_FALSE(file.Read(buffer, 1));  // nothing open
  EXPECT_FALSE(file.Write("x", 1));
  EXPECT_FALSE(file.Close());

  ASSERT_TRUE(file.Open(Path("data.bin").c_str(), kKivFileWrite | kKivFileCreate | kKivFileBinary));
  EXPECT_TRUE(file.Write("abc", 3));
  // A zero-length write succeeds, while a null buffer with length 3 fails. The counter therefore
  // reads 3, all from "abc".
  EXPECT_TRUE(file.Write("", 0));
  EXPECT_FALSE(file.Write(nullptr, 3));
  EXPECT_EQ(file.GetBytesWritten(), 3u);
  EXPECT_TRUE(file.Close());
  EXPECT_FALSE(file.Close()) << "the second close has nothing to close";

  // Open accepts the file's own stored name by pointer and reopens the file just written.
  ASSERT_TRUE(file.Open(&file.GetName(), kKivFileRead | kKivFileBinary));  // its own name
  EXPECT_EQ(file.GetBytesWritten(), 0u) << "each open resets the counters";
  EXPECT_FALSE(file.Read(nullptr, 2));
  // Two of the three bytes come back. The next request for five gets the one left and fails, yet
  // that byte still counts: 2 + 1 = 3.
  EXPECT_TRUE(file.Read(buffer, 2));
  EXPECT_FALSE(file.Read(buffer, 5)) << "a short read";
  EXPECT_EQ(file.GetBytesRead(), 3u) << "what a short read got still counts";
  EXPECT_FALSE(file.Read(buffer, 1)) << "nothing left";
  // GetFlags reports the flags of the latest open, not the earlier write flags.
  EXPECT_EQ(file.GetFlags(), kKivFileRead | kKivFileBinary);
}

// Null and empty names fail in both the char* and the CKivString forms, and Create does not make a
// missing folder.
TEST_F(KivFileTest, BadNames) {
  CKivFile file;
  const CKivString sEmpty;
  EXPECT_FALSE(file.Open(static_cast<const char*>(nullptr), kKivFileRead));
  EXPECT_FALSE(file.Open("", kKivFileRead));
  EXPECT_FALSE(file.Open(static_cast<const CKivString*>(nullptr), kKivFileRead));
  EXPECT_FALSE(file.Open(&sEmpty, kKivFileRead));
  EXPECT_FALSE(file.Open(Path("no-such-folder/x.bin").c_str(), kKivFileWrite | kKivFileCreate));
}

// FileExists and Open find the file even when the path differs in letter case and uses
// backslashes, and a folder also counts as existing.
TEST_F(KivFileTest, PathsWrittenForCaseInsensitiveSystemsFindTheirFiles) {
  m_TempDir.WriteFile("Data/Towns/plots.kif", "abc");
  const std::string sMixed = m_TempDir.GetPath() + "DATA\\towns\\PLOTS.KIF";
  EXPECT_TRUE(FileExists(sMixed.c_str()));
  EXPECT_TRUE(FileExists(CKivString(sMixed.c_str())));
  EXPECT_TRUE(FileExists((m_TempDir.GetPath() + "data").c_str())) << "folders count";
  EXPECT_FALSE(FileExists(Path("Data/Towns/none.kif").c_str()));

  CKivFile file;
  ASSERT_TRUE(file.Open(sMixed.c_str(), kKivFileRead));
  EXPECT_TRUE(file.Close());
  // A new file goes into the existing folder, under the name as written.
  ASSERT_TRUE(WriteFileFromMemory((m_TempDir.GetPath() + "DATA\\TOWNS\\New.kif").c_str(), 2, "hi"));
  // The file is read back under the folders' real names, with the new file's name in the case it
  // was written.
  EXPECT_EQ(m_TempDir.ReadFile("Data/Towns/New.kif"), "hi");
}

// LoadFileText returns null for an empty file, a missing file, a null name or a folder. On success
// it returns a new[] buffer that the caller frees, and the length excludes the added NUL.
TEST_F(KivFileTest, WholeFileReads) {
  m_TempDir.WriteFile("empty.txt", "");
  m_TempDir.WriteFile("three.txt", "xyz");
  int32_t nLength = -1;
  EXPECT_EQ(LoadFileText(Path("empty.txt").c_str(), &nLength), nullptr);
  EXPECT_EQ(LoadFileText(Path("missing.txt").c_str(), &nLength), nullptr);
  EXPECT_EQ(LoadFileText(nullptr, &nLength), nullptr);
  EXPECT_EQ(LoadFileText(m_TempDir.GetPath().c_str(), &nLength), nullptr) << "a folder has nothing to read";

  std::unique_ptr<char[]> pText(LoadFileText(Path("three.txt").c_str(), &nLength));
  ASSERT_NE(pText, nullptr);
  EXPECT_EQ(nLength, 3);
  EXPECT_EQ(std::memcmp(pText.get(), "xyz", 4), 0) << "ends in a NUL";
  // The length pointer may be null.
  pText.reset(LoadFileText(Path("three.txt").c_str(), nullptr));
  EXPECT_NE(pText, nullptr);

  uint8_t* pBytes = nullptr;
  nLength = -1;
  ASSERT_TRUE(LoadFileBinary(Path("three.txt").c_str(), &pBytes, &nLength));
  // LoadFileBinary hands back a new[] buffer, which the unique_ptr frees.
  std::unique_ptr<uint8_t[]> pOwned(pBytes);
  EXPECT_EQ(nLength, 3);
  EXPECT_EQ(std::memcmp(pBytes, "xyz", 3), 0);
  // Null output pointers fail, and an empty file fails too.
  EXPECT_FALSE(LoadFileBinary(Path("three.txt").c_str(), nullptr, &nLength));
  EXPECT_FALSE(LoadFileBinary(Path("three.txt").c_str(), &pBytes, nullptr));
  EXPECT_FALSE(LoadFileBinary(Path("empty.txt").c_str(), &pBytes, &nLength));
}

TEST_F(KivFileTest, WholeFileWrites) {
  const std::string sPath = Path("out.bin");
  // Length 0 returns true but creates no file.
  EXPECT_TRUE(WriteFileFromMemory(sPath.c_str(), 0, "x"));
  EXPECT_FALSE(FileExists(sPath.c_str())) << "length 0 touches nothing";
  EXPECT_FALSE(WriteFileFromMemory(nullptr, 1, "x"));
  EXPECT_FALSE(WriteFileFromMemory(sPath.c_str(), 1, nullptr));

  ASSERT_TRUE(WriteFileFromMemory(sPath.c_str(), 5, "12345"));
  // The second, shorter write leaves "ab", not "ab345".
  ASSERT_TRUE(WriteFileFromMemory(sPath.c_str(), 2, "ab"));
  EXPECT_EQ(m_TempDir.ReadFile("out.bin"), "ab") << "the whole file is replaced";
  // A missing folder is not created, so the write fails.
  EXPECT_FALSE(WriteFileFromMemory(Path("no-folder/out.bin").c_str(), 1, "x"));
}

}  // namespace
