// Image-script text commands: required arguments, per-key overrides and pictures, fitting, rendered text, and
// a KIM file loaded into a texture from an archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezMgr.h"
#include "Src/core/KivStringX.h"
#include "Src/core/KivTextUtil.h"
#include "Src/graphics/KivTexMgr.h"
#include "Src/graphics/KivText.h"
#include "tests/graphics/KivImageScriptFixture.h"
#include "tests/graphics/KivTexTestHost.h"
#include "tools/rezpack/RezWriter.h"

extern bool g_bCrudeImageScripts;

namespace {

using kivtest::AllPixels;
using kivtest::RgbAt;

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr uint32_t kPictureColour = 0x336699;

class KivImageScriptTextTest : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string sInfo =
        std::string("[font]\nname=Body\nfile=") + kDejaVu +
        "\n"
        "[text]\nid=greet\nval=Hi\n"
        "[text]\nid=pic\nval=unused\nimage=art/pic.png\nxmin_abs=100\nxmin_rel=5\nhoriz_center=LEFT\nvert_center=TOP\n"
        "[text]\nid=centre\nval=unused\nimage=art/pic\n"
        "[text]\nid=long\nval=A long line of words\nscale_font_to_fit_rect_enabled=true\n"
        "scale_font_to_fit_rect_increment=0\nscale_font_to_fit_rect_min_font_size=640\n"
        "[text]\nid=long640\nval=A long line of words\n"
        "[text]\nid=far\nval=unused\nimage=art/pic.png\nxmin_abs=2147483647\nxmin_rel=2147483647\n"
        "horiz_center=LEFT\nvert_center=TOP\n"
        "[text]\nid=edge\nval=Hi\nxmax_abs=2147483647\nhoriz_center=LEFT\nvert_center=TOP\n"
        "scale_font_to_fit_rect_enabled=true\nscale_font_to_fit_rect_right_border=-6400\n";
    ASSERT_TRUE(m_Info.ParseMemory(static_cast<int32_t>(sInfo.size()), sInfo.c_str()));
    // The text system looks keyed texts up in the same database the settings come from.
    ASSERT_TRUE(m_Text.Init(&m_Info, nullptr));
    m_pOldInfo = g_pTextInfo;
    g_pTextInfo = &m_Info;
    m_Rez.Add("art/pic.png",
              plat::EncodePngFixture(kivtest::MakePicture(4, 2, [](int, int) { return 0xFF000000u | kPictureColour; }),
                                     plat::PngFixtureKind::Rgb));
  }
  void TearDown() override { g_pTextInfo = m_pOldInfo; }

  int32_t Run(const std::string& sLines, plat::KitImage* pImage, KivImageScriptUsage* pUsage = nullptr) {
    return kivtest::RunScript("KIM 1.0\n" + sLines, pImage, &m_Rez, &m_Text, pUsage);
  }
  static bool AllBlack(const plat::KitImage& image) {
    const std::vector<uint32_t> pixels = AllPixels(image);
    return std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p & 0xFFFFFF) == 0; });
  }

  CKivText m_Text;
  CKivInfo m_Info;
  CKivInfo* m_pOldInfo = nullptr;
  kivtest::CMemoryRez m_Rez;
};

TEST_F(KivImageScriptTextTest, RequiredArgumentsAndDefaults) {
  plat::KitImage image;
  EXPECT_EQ(Run("startsize 40 20\ntext greet 0 0 39 19\ntext greet 0 0 39 19 Body 1024\n", &image), 3);
  EXPECT_TRUE(AllBlack(image));
  // An opacity written as letters reads 0: nothing shows.
  EXPECT_EQ(Run("startsize 40 20\ntext greet 0 0 39 19 Body 1024 1024 255 255 255 none\n", &image), 2);
  EXPECT_TRUE(AllBlack(image));
  // A colour of two numbers leaves white, the same as writing it.
  ASSERT_EQ(Run("startsize 40 20\ntext greet 0 0 39 19 Body 1024 1024 255 0\n", &image), 2);
  EXPECT_FALSE(AllBlack(image));
  plat::KitImage white;
  ASSERT_EQ(Run("startsize 40 20\ntext greet 0 0 39 19 Body 1024 1024 255 255 255\n", &white), 2);
  EXPECT_EQ(AllPixels(image), AllPixels(white));
  // Raw text draws the words themselves; a key without a text draws nothing.
  ASSERT_EQ(Run("startsize 40 20\ntextraw \"Hi there\" 0 0 39 19 Body 1024 1024 255 255 255 255\n", &image), 2);
  EXPECT_FALSE(AllBlack(image));
  ASSERT_EQ(Run("startsize 40 20\ntextallimg nokey 0 0 Body 1024 1024\n", &image), 2);
  EXPECT_TRUE(AllBlack(image));
}

TEST_F(KivImageScriptTextTest, KeyOverridesAndPictures) {
  plat::KitImage image;
  // xmin_abs 100 and xmin_rel 5 put the left-aligned picture at x = 105 whatever the script wrote.
  ASSERT_EQ(Run("startsize 200 10\ntext pic 0 0 199 9 Body 1024 1024\n", &image), 2);
  EXPECT_EQ(RgbAt(image, 105, 0), kPictureColour);
  EXPECT_EQ(RgbAt(image, 108, 1), kPictureColour);
  EXPECT_EQ(RgbAt(image, 104, 0), 0u);
  EXPECT_EQ(RgbAt(image, 109, 0), 0u);
  // Centred in a rectangle smaller than the picture: x = 10 + 0 - 2, y = 2 + 0 - 1.
  ASSERT_EQ(Run("startsize 20 10\ntext centre 10 2 11 3 Body 1024 1024\n", &image), 2);
  EXPECT_EQ(RgbAt(image, 8, 1), kPictureColour);
  EXPECT_EQ(RgbAt(image, 11, 2), kPictureColour);
  EXPECT_EQ(RgbAt(image, 7, 1), 0u);
  EXPECT_EQ(RgbAt(image, 8, 3), 0u);
  // textallimg 10 5 makes the rectangle (10, 5, W + 9, H + 4): centred at x = 10 + 19 - 2, y = 5 + 9 - 1.
  ASSERT_EQ(Run("startsize 40 20\ntextallimg centre 10 5 Body 1024 1024\n", &image), 2);
  EXPECT_EQ(RgbAt(image, 27, 13), kPictureColour);
  EXPECT_EQ(RgbAt(image, 26, 13), 0u);
  EXPECT_EQ(RgbAt(image, 27, 12), 0u);
}

// Offsets and info values at the end of the int32 range are held there instead of wrapping round to the other
// side of the image. The rectangle then starts past the image, or reaches so far that the text system refuses
// it (a right edge at the end of the range, fitted against a negative border; a size no screen holds): the line
// counts and nothing shows.
TEST_F(KivImageScriptTextTest, RectanglesAtTheEndOfTheRangeDrawNothing) {
  for (const char* pszLine : {
           "textallimg greet 2147483647 2147483647 Body 1024 1024 255 255 255 255\n",
           "text far 0 0 39 19 Body 1024 1024\n",
           "text edge 0 0 39 19 Body 1024 1024 255 255 255 255\n",
           "textallimg greet 0 0 Body 2147483647 2147483647 255 255 255 255\n",
       }) {
    plat::KitImage image;
    EXPECT_EQ(Run(std::string("startsize 40 20\n") + pszLine, &image), 2) << pszLine;
    EXPECT_TRUE(AllBlack(image)) << pszLine;
  }
}

TEST_F(KivImageScriptTextTest, FittingWithIncrementZeroEndsAtTheMinimum) {
  // The text never fits a 10-pixel box: fitting steps down (an increment of 0 counts as 64) to 640 and stops.
  plat::KitImage fitted, direct;
  ASSERT_EQ(Run("startsize 60 30\ntext long 0 0 9 9 Body 2048 2048 255 255 255 255\n", &fitted), 2);
  ASSERT_EQ(Run("startsize 60 30\ntext long640 0 0 9 9 Body 640 640 255 255 255 255\n", &direct), 2);
  EXPECT_FALSE(AllBlack(direct));
  EXPECT_EQ(AllPixels(fitted), AllPixels(direct));
}

TEST_F(KivImageScriptTextTest, RenderedTextModesAndOutlines) {
  const std::string sText = " greet 0 0 39 19 Body 1024 1024 255 255 255 255\n";
  plat::KitImage image;
  // An unknown mode renders nothing but the image has gained its alpha channel.
  ASSERT_EQ(Run("startsize 40 20\nfill 1 2 3\ntexttrans BOGUS NONE" + sText, &image), 3);
  EXPECT_TRUE(image.HasAlpha());
  EXPECT_EQ(kivtest::PixelAt(image, 0, 0), 0xFF010203u);
  EXPECT_EQ(kivtest::PixelAt(image, 20, 10), 0xFF010203u);

  // An outline size below 500 fails the line.
  ASSERT_EQ(Run("startsize 40 20\ntexttrans SET OUTLINE 400" + sText, &image), 2);
  EXPECT_EQ(kivtest::PixelAt(image, 0, 0), 0xFF000000u);

  plat::KitImage plain, outlined;
  ASSERT_EQ(Run("startsize 40 20\ntexttrans SET NONE" + sText, &plain), 2);
  ASSERT_EQ(Run("startsize 40 20\ntexttrans SET OUTLINE 5500 255 0 0 255 255 0 4 false" + sText, &outlined), 2);
  EXPECT_EQ(kivtest::PixelAt(plain, 0, 0), 0u);
  EXPECT_NE(AllPixels(plain), AllPixels(outlined));
  // With the crude switch the outline is dropped.
  g_bCrudeImageScripts = true;
  plat::KitImage crude;
  ASSERT_EQ(Run("startsize 40 20\ntexttrans SET OUTLINE 5500 255 0 0 255 255 0 4 false" + sText, &crude), 2);
  g_bCrudeImageScripts = false;
  EXPECT_EQ(AllPixels(crude), AllPixels(plain));

  // Outline factors are limited to 1 .. 16.
  auto withFactor = [&](int nFactor) {
    plat::KitImage out;
    Run("startsize 40 20\ntexttrans COMBINE 255 255 OUTLINE 3000 255 0 0 255 255 0 " + std::to_string(nFactor) +
            " false" + sText,
        &out);
    return AllPixels(out);
  };
  EXPECT_EQ(withFactor(0), withFactor(1));
  EXPECT_EQ(withFactor(40), withFactor(16));
  EXPECT_NE(withFactor(1), withFactor(16));
}

TEST_F(KivImageScriptTextTest, UsageListCollectsDrawnKeys) {
  KivImageScriptUsage usage;
  plat::KitImage image;
  ASSERT_EQ(Run("startsize 40 20\ntext greet 0 0 39 19 Body 1024 1024\ntext GREET 0 0 39 19 Body 1024 1024\n"
                "text nokey 0 0 39 19 Body 1024 1024\n",
                &image, &usage),
            4);
  ASSERT_NE(usage.m_Keys.m_pFirst, nullptr);
  EXPECT_STREQ(usage.m_Keys.m_pFirst->m_pszText, "greet");
  EXPECT_EQ(usage.m_Keys.m_pFirst->m_pNext, nullptr);
  CKivStringList::FreeAll(&usage.m_Keys);
}

// A KIM item of an archive becomes a texture through the texture manager, drawing a picture it names without
// an extension.
class KivImageScriptTextureTest : public kivtest::TexTest {};

TEST_F(KivImageScriptTextureTest, KimTextureFromAnArchive) {
  rezpack::CRezWriter writer;
  const std::vector<uint8_t> png =
      plat::EncodePngFixture(kivtest::MakePicture(2, 2, [](int x, int) { return x == 0 ? 0xFFFF0000u : 0xFF0000FFu; }),
                             plat::PngFixtureKind::Rgb);
  ASSERT_TRUE(writer.AddItem("art/dot.png", std::string(png.begin(), png.end()))) << writer.GetError();
  ASSERT_TRUE(writer.AddItem("art/button.kim", std::string("KIM 1.0\nstartsize 4 2\nfill 0 255 0\ndraw art/dot 2 0\n")))
      << writer.GetError();
  std::string sArchive;
  ASSERT_TRUE(writer.Build(sArchive));
  CKivRezMgr rezMgr;
  ASSERT_TRUE(rezMgr.OpenMemory(sArchive.data(), sArchive.size()));
  CKivRezWrapRezMgr rez(&rezMgr);
  CKivText text;
  m_Host.m_pRez = &rez;
  m_Host.m_pTextSource = &text;
  InitMgr(0);

  CKivRezItem* pItem = rezMgr.GetRootDir()->FindItemByPath("art/button.kim");
  ASSERT_NE(pItem, nullptr);
  std::string sBytes(pItem->GetSize(), '\0');
  ASSERT_EQ(pItem->ReadPrefix(pItem->GetSize(), sBytes.data()), pItem->GetSize());
  const CKivStringX xType(".kim");
  CKivTex* pTex = m_pMgr->CreateTexFromMemory(reinterpret_cast<const uint8_t*>(sBytes.data()),
                                              static_cast<uint32_t>(sBytes.size()), &xType, false, 0xFFFFFFFFu, 0);
  ASSERT_NE(pTex, nullptr);
  EXPECT_EQ(pTex->GetXSizeInt(), 4);
  CKivTexLock lock;
  ASSERT_TRUE(pTex->LockRect(&lock, kKivTexLockReadOnly, nullptr));
  EXPECT_EQ(lock.GetRow(0)[0] & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(lock.GetRow(1)[2] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(lock.GetRow(1)[3] & 0xFFFFFF, 0x0000FFu);
  pTex->UnlockRect(&lock);
}

}  // namespace
