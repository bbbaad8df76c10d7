// The back-frame manager: Init conditions, loading from the archives, and the black fallback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/core/KivRezMgr.h"
#include "Src/graphics/KivDisplayBackFrameMgr.h"
#include "platform/image/ImageFixtures.h"
#include "tests/graphics/KivDisplayTestFixture.h"
#include "tools/rezpack/RezWriter.h"

namespace {

// Encodes an nWidth by nHeight picture of one colour as an RGB PNG and returns its bytes in a
// string for the archive writer. The pixel count is multiplied as size_t, not int.
std::string Png(int nWidth, int nHeight, uint32_t nColor) {
  plat::FixturePicture picture{nWidth, nHeight, std::vector<uint32_t>(size_t(nWidth) * size_t(nHeight), nColor)};
  const std::vector<uint8_t> png = plat::EncodePngFixture(picture, plat::PngFixtureKind::Rgb);
  return std::string(png.begin(), png.end());
}

// Each test gets a device of 1280 by 800 and an in-memory archive opened as g_RezMgr, holding one
// picture of exactly the back-frame size and one of 8 by 8. g_DisplayMgr points at the fixture's
// manager, because Init refuses to work without one.
class KivDisplayBackFrameMgrTest : public kivtest::DisplayTest {
protected:
  void SetUp() override {
    DisplayTest::SetUp();
    CreateDevice(1280, 800);
    rezpack::CRezWriter writer;
    // The items are stored in upper case but requested in lower case; the tests expect the lookup
    // to find them anyway.
    writer.AddItem("BACK/GOOD.PNG", Png(kKivBackFrameSizeX, kKivBackFrameSizeY, 0xFF3366AAu));
    writer.AddItem("BACK/SMALL.PNG", Png(8, 8, 0xFFFFFFFFu));
    ASSERT_TRUE(writer.Build(m_sArchive));
    ASSERT_TRUE(g_RezMgr.OpenMemory(m_sArchive.data(), m_sArchive.size()));
    g_DisplayMgr = m_pMgr.get();
  }
  void TearDown() override {
    // The back frame is released first, while the display manager and the archive it loaded from
    // are still in place.
    m_BackFrame.Term();
    g_DisplayMgr = nullptr;
    g_RezMgr.Term();
    DisplayTest::TearDown();
  }

  std::string m_sArchive;
  CKivDisplayBackFrameMgr m_BackFrame;
};

// A failed Init leaves the width at -1. Only the first successful Init is accepted, and a refused
// second call keeps the loaded size, which is the back-frame size of 1424 by 800.
TEST_F(KivDisplayBackFrameMgrTest, InitNeedsAnInitialisedDisplayManager) {
  g_DisplayMgr = nullptr;
  EXPECT_FALSE(m_BackFrame.Init("back/good.png"));
  EXPECT_EQ(m_BackFrame.GetWidth(), -1);
  g_DisplayMgr = m_pMgr.get();
  ASSERT_TRUE(m_BackFrame.Init("back/good.png"));
  EXPECT_FALSE(m_BackFrame.Init("back/good.png"));
  EXPECT_EQ(m_BackFrame.GetWidth(), 1424);
  EXPECT_EQ(m_BackFrame.GetHeight(), 800);
}

// Alpha is masked off before the right-size picture's colour is compared. Each later name (too
// small, absent from the archive, or null) still makes SetImage succeed, with an opaque black
// texture of the full back-frame size, and leaves the image name empty.
TEST_F(KivDisplayBackFrameMgrTest, ImagesOfTheRightSizeLoadOthersFallBackToBlack) {
  ASSERT_TRUE(m_BackFrame.Init("back/good.png"));
  ASSERT_NE(m_BackFrame.GetTex(), nullptr);
  EXPECT_EQ(m_BackFrame.GetTex()->GetPixel(700, 400) | 0xFF000000u, 0xFF3366AAu);

  struct Case {
    const char* pszName;
  } cases[] = {{"back/small.png"}, {"back/missing.png"}, {nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName != nullptr ? c.pszName : "null");
    ASSERT_TRUE(m_BackFrame.SetImage(c.pszName));
    CKivTex* pTex = m_BackFrame.GetTex();
    ASSERT_NE(pTex, nullptr);
    EXPECT_EQ(pTex->GetXSizeInt(), 1424);
    EXPECT_EQ(pTex->GetYSizeInt(), 800);
    EXPECT_EQ(pTex->GetPixel(700, 400), 0xFF000000u);
  }
  EXPECT_EQ(m_BackFrame.GetImageName().GetLength(), 0);
  // Only the current texture stays with the texture manager.
  EXPECT_EQ(TexMgr()->GetTexList().GetCount(), 1);
}

// ReleaseImage clears both the manager's texture and the frame's back-frame image, but the left
// piece already cut from it keeps its own texture.
TEST_F(KivDisplayBackFrameMgrTest, ReleaseImageClearsTheFramesPointerButKeepsItsPieces) {
  ASSERT_TRUE(m_BackFrame.Init("back/good.png"));
  InitFrame(1280, 800, m_BackFrame.GetTex());
  ASSERT_NE(Frame()->GetPiece(kKivBackFramePieceLeft).pTex, nullptr);
  m_BackFrame.ReleaseImage();
  EXPECT_EQ(m_BackFrame.GetTex(), nullptr);
  EXPECT_EQ(Frame()->GetBackFrameImage(), nullptr);
  EXPECT_NE(Frame()->GetPiece(kKivBackFramePieceLeft).pTex, nullptr);
}

}  // namespace
