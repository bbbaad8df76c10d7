// LoadFile through the archive manager: size caps, size-only calls, name buffers and wildcard patterns.
#include "Src/core/KivRezWrapRezMgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Src/core/KivRezMgr.h"
#include "tools/rezpack/RezWriter.h"

namespace {

// Fixture that packs five items into an archive held in m_sArchive and opens it in m_Mgr before
// each test, so m_Wrap reads through a manager that is already open; BIG.DAT is the only item long
// enough to show a cap, and EMPTY.TXT the only one with no bytes.
class KivRezWrapRezMgrTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Fills 250 bytes that cycle through a to z (i = 26 gives 'a' again), so a 100-byte prefix and
    // the whole item compare differently.
    for (int i = 0; i < 250; ++i)
      m_sBig += char('a' + i % 26);
    rezpack::CRezWriter writer;
    ASSERT_TRUE(writer.AddItem("DATA/BIG.DAT", m_sBig));
    ASSERT_TRUE(writer.AddItem("DATA/EMPTY.TXT", ""));
    ASSERT_TRUE(writer.AddItem("IMAGES/BUTTON.PNG", "button"));
    ASSERT_TRUE(writer.AddItem("IMAGES/BACK.JPG", "back"));
    ASSERT_TRUE(writer.AddItem("ROOT.KIF", "root"));
    ASSERT_TRUE(writer.Build(m_sArchive));
    ASSERT_TRUE(m_Mgr.OpenMemory(m_sArchive.data(), m_sArchive.size()));
  }

  std::string m_sBig;
  std::string m_sArchive;
  CKivRezMgr m_Mgr;
  CKivRezWrapRezMgr m_Wrap{&m_Mgr};
};

TEST_F(KivRezWrapRezMgrTest, SizeCapsAndSizeOnly) {
  // Size only: no data pointer.
  uint32_t nSize = 0;
  // A lower-case name still finds DATA/BIG.DAT, and a null data pointer makes the call report only
  // the item's size.
  EXPECT_TRUE(m_Wrap.LoadFile("data/big.dat", nullptr, &nSize, nullptr, nullptr));
  EXPECT_EQ(nSize, 250u);

  // Capped to 100 bytes into a new buffer.
  void* pData = nullptr;
  nSize = 100;
  // A backslash works as a separator; with pData null and nSize 100, at most 100 of the 250 bytes
  // are read into a newly allocated buffer, which the caller releases with std::free.
  ASSERT_TRUE(m_Wrap.LoadFile("DATA\\BIG.DAT", &pData, &nSize, nullptr, nullptr));
  ASSERT_NE(pData, nullptr);
  EXPECT_EQ(nSize, 100u);
  EXPECT_EQ(std::string(static_cast<char*>(pData), 100), m_sBig.substr(0, 100));
  std::free(pData);

  // Without a size the whole item; a size above the item's is lowered to it.
  pData = nullptr;
  // With no size pointer the whole item is read, so all 250 bytes arrive.
  ASSERT_TRUE(m_Wrap.LoadFile("DATA/BIG.DAT", &pData, nullptr, nullptr, nullptr));
  EXPECT_EQ(std::string(static_cast<char*>(pData), 250), m_sBig);
  std::free(pData);
  char buffer[300];
  void* pBuffer = buffer;
  nSize = 300;
  // A non-null pData with nSize 300 means the caller's own buffer: the pointer comes back
  // unchanged and nSize is lowered to the item's 250.
  ASSERT_TRUE(m_Wrap.LoadFile("DATA/BIG.DAT", &pBuffer, &nSize, nullptr, nullptr));
  EXPECT_EQ(pBuffer, buffer);
  EXPECT_EQ(nSize, 250u);
  EXPECT_EQ(std::string(buffer, 250), m_sBig);

  // A caller's buffer of unknown size is refused; an empty item only reports its size.
  EXPECT_FALSE(m_Wrap.LoadFile("DATA/BIG.DAT", &pBuffer, nullptr, nullptr, nullptr));
  // For the empty item, nSize goes from 77 to 0 and no buffer is allocated even though pData was
  // null.
  pData = nullptr;
  nSize = 77;
  EXPECT_TRUE(m_Wrap.LoadFile("DATA/EMPTY.TXT", &pData, &nSize, nullptr, nullptr));
  EXPECT_EQ(pData, nullptr);
  EXPECT_EQ(nSize, 0u);

  // A missing item, a null name and a manager that was never opened each fail the call.
  EXPECT_FALSE(m_Wrap.LoadFile("DATA/NONE.DAT", nullptr, &nSize, nullptr, nullptr));
  EXPECT_FALSE(m_Wrap.LoadFile(nullptr, nullptr, &nSize, nullptr, nullptr));
  CKivRezMgr closed;
  CKivRezWrapRezMgr wrapClosed(&closed);
  EXPECT_FALSE(wrapClosed.LoadFile("DATA/BIG.DAT", nullptr, &nSize, nullptr, nullptr));
  EXPECT_EQ(wrapClosed.GetRezMgr(), &closed);
}

TEST_F(KivRezWrapRezMgrTest, NameBuffers) {
  char* pszName = nullptr;
  uint32_t nCap = 0;
  // A null name pointer with capacity 0 makes the wrapper allocate the name; nCap becomes 18, the
  // 17 characters plus the terminator, and the name keeps the case it was asked with.
  ASSERT_TRUE(m_Wrap.LoadFile("images/button.png", nullptr, nullptr, &pszName, &nCap));
  ASSERT_NE(pszName, nullptr);
  EXPECT_STREQ(pszName, "images/button.png");
  EXPECT_EQ(nCap, 18u);
  std::free(pszName);

  // A 7-byte buffer holds 6 characters and the terminator, so the name is cut to "images".
  char szShort[7];
  pszName = szShort;
  nCap = sizeof(szShort);
  ASSERT_TRUE(m_Wrap.LoadFile("images/button.png", nullptr, nullptr, &pszName, &nCap));
  EXPECT_STREQ(szShort, "images");

  // A failure after the name was made frees it again.
  char data[4];
  void* pData = data;
  pszName = nullptr;
  nCap = 0;
  // A caller's data buffer with no size is refused after the name was allocated, so the name
  // pointer and nCap come back as null and 0.
  EXPECT_FALSE(m_Wrap.LoadFile("images/button.png", &pData, nullptr, &pszName, &nCap));
  EXPECT_EQ(pszName, nullptr);
  EXPECT_EQ(nCap, 0u);
}

// The returned name keeps the directory as typed in the pattern, written with '/' even when ':'
// was used, and the file name as stored; '*' matches any run of characters and '?' exactly one, as
// P?G matching PNG shows.
TEST_F(KivRezWrapRezMgrTest, WildcardPatterns) {
  struct Case {
    const char* pszPattern;
    const char* pszName;  // null: no match
  };
  const Case cases[] = {
      {"IMAGES/BUT*.P?G", "IMAGES/BUTTON.PNG"},
      {"images/*.jpg", "images/BACK.JPG"},
      {"IMAGES:B*K.*", "IMAGES/BACK.JPG"},
      {"IMAGES/*.GIF", nullptr},
      {"NODIR/*", nullptr},
      {"*.KIF", nullptr},  // no directory part: nothing at the root is listed
      {"/R*.KIF", nullptr},
      {"IMAGES/", nullptr},  // no pattern
  };
  for (const Case& c : cases) {
    char* pszName = nullptr;
    uint32_t nCap = 0;
    void* pData = nullptr;
    uint32_t nSize = 0;
    // nSize 0 with a null data pointer asks only for the name and size.
    const bool bFound = m_Wrap.LoadFile(c.pszPattern, &pData, &nSize, &pszName, &nCap);
    if (c.pszName == nullptr) {
      EXPECT_FALSE(bFound) << c.pszPattern;
      EXPECT_EQ(pszName, nullptr) << c.pszPattern;
      continue;
    }
    ASSERT_TRUE(bFound) << c.pszPattern;
    EXPECT_STREQ(pszName, c.pszName);
    // nCap counts the terminator, so "IMAGES/BUTTON.PNG" gives 18.
    EXPECT_EQ(nCap, std::string(c.pszName).size() + 1);
    // nSize 0 was given, so nothing is read.
    EXPECT_EQ(pData, nullptr);
    std::free(pszName);
  }

  uint32_t nSize = 0;
  // A wildcard also works in a size-only call: BUTTON.PNG holds "button", 6 bytes.
  EXPECT_TRUE(m_Wrap.LoadFile("IMAGES/BUTTON.*", nullptr, &nSize, nullptr, nullptr));
  EXPECT_EQ(nSize, 6u);
}

// The global wrapper is bound to the global manager, while a bare CKivRez has no manager and its
// LoadFile fails.
TEST(KivRezWrapRezMgrGlobal, WrapsTheGlobalManager) {
  EXPECT_EQ(g_RezWrapRezMgr.GetRezMgr(), &g_RezMgr);
  CKivRez base;
  EXPECT_FALSE(base.LoadFile("X", nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(base.GetRezMgr(), nullptr);
}

}  // namespace
