// A panel of a sprite, a number and a button bound by a display group, placed at two anchors (the second at
// alpha 128) over a striped ground, drawn by the memory graphics device. KIV_UPDATE_GOLDEN=1 writes the
// picture anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezMgr.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivTexMgr.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivGuiCtrlSprite.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sprite.h"
#include "game/base/DisplayGroup.h"
#include "game/base/NumberSprites.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/image/ImageFixtures.h"
#include "tests/runtime/WapTestScene.h"
#include "tests/support/ImageCompare.h"

namespace kivtest {
namespace {

constexpr const char* kGoldenName = "interface/display_group.png";
// Rows 280 to 479 of the back buffer are cut out and compared; both panels are placed at y 380,
// which is kTop + kHeight / 2, the middle of that band.
constexpr int kTop = 280;  // the band of the screen the picture keeps
constexpr int kHeight = 200;
// Pixels blended at alpha 128 may round differently.
constexpr int kBlendedTolerance = 3;

// The variable is read on each call, and the fallback is relative to the working directory, so
// with it unset the path is tests/data/interface/display_group.png.
std::string GoldenPath() {
  const char* pszDir = std::getenv("KIV_TEST_DATA_DIR");
  return std::string(pszDir != nullptr ? pszDir : "tests/data") + "/" + kGoldenName;
}

// A picture of flat colours: a fill, then a frame of nBorder pixels, then an inner band across the top.
std::string Picture(int w, int h, uint32_t fill, uint32_t border, int nBorder, uint32_t band, int nBand) {
  // Pixels are row-major at index y * w + x, and each one starts as the fill colour.
  plat::FixturePicture picture{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, fill)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t& px = picture.pixels[static_cast<size_t>(y) * w + x];
      // The frame test runs first, so the band never reaches the edges: for the 260 by 150 panel
      // with border 4 and band 26, rows 4 to 29 in columns 4 to 255 take the band colour.
      if (x < nBorder || y < nBorder || x >= w - nBorder || y >= h - nBorder)
        px = border;
      else if (y < nBorder + nBand)
        px = band;
    }
  const std::vector<uint8_t> png = plat::EncodePngFixture(picture, plat::PngFixtureKind::Rgba);
  return std::string(png.begin(), png.end());
}

// Vertical stripes 32 pixels wide alternate between two opaque colours: columns 0 to 31 take the
// first, 32 to 63 the second, and so on across the 1024-wide ground.
std::string Stripes(int w, int h) {
  plat::FixturePicture picture{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      picture.pixels[static_cast<size_t>(y) * w + x] = (x / 32) % 2 == 0 ? 0xFF4F8F3Au : 0xFF2F5F8Fu;
  const std::vector<uint8_t> png = plat::EncodePngFixture(picture, plat::PngFixtureKind::Rgba);
  return std::string(png.begin(), png.end());
}

class DisplayGroupGoldenTest : public SceneRecordTest {
protected:
  // The memory device is what lets the test read the drawn frame back with ReadBackBuffer.
  const char* InnerDevice() const override { return "memory"; }

  void SetUp() override {
    SceneRecordTest::SetUp();
    // The common archive must be open before the digits are loaded, because the DIGITS set is
    // taken from its GAME_IMAGES_NUMBERS_BLUE directory.
    ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
    ASSERT_TRUE(InitSceneOn(g_Wap));
    CKivRezDir* pRoot = g_RezMgr.GetRootDir();
    ASSERT_GT(g_Wap.m_pImageMgr->AddImagesFromRezDir(pRoot->FindDir("GAME_IMAGES_NUMBERS_BLUE"), "DIGITS"), 0);
    // Pictures are built in memory, encoded as PNG and loaded through the texture manager's .png
    // loader. All five BUTTON frames get the same picture, so every button state draws alike.
    AddPicture("GROUND", 0, Stripes(1024, kHeight));
    AddPicture("PANEL", 0, Picture(260, 150, 0xFFF3E6C4u, 0xFF6B4A2Bu, 4, 0xFFC9853Au, 26));
    for (int32_t nFrame = 0; nFrame <= 4; ++nFrame)
      AddPicture("BUTTON", nFrame, Picture(120, 36, 0xFF3E9A4Eu, 0xFF1F5A2Au, 3, 0xFF6CC27Au, 8));
  }
  // Controls are cleared first, before g_Wap is terminated; the resource archives are closed after
  // that.
  void TearDown() override {
    m_Buttons.clear();
    g_Wap.Term();
    g_RezMgr.CloseAll();
    SceneRecordTest::TearDown();
  }
  // A failed assertion here returns only from this helper, so SetUp carries on with the next
  // picture and the failure is still recorded.
  static void AddPicture(const char* pszSet, int32_t nFrame, const std::string& sPng) {
    CKivTexLoader* pLoader = g_TexMgr->FindLoader(".png");
    ASSERT_NE(pLoader, nullptr);
    ASSERT_NE(g_Wap.m_pImageMgr->AddImageFromMemory(reinterpret_cast<const uint8_t*>(sPng.data()), pLoader, pszSet,
                                                    nFrame, static_cast<uint32_t>(sPng.size())),
              nullptr);
  }
  // Returns null when the dynamic manager makes no sprite and leaves that check to the caller.
  static CSprite* NewSprite(const char* pszSet, int32_t x, int32_t y, int32_t z) {
    CLogic* pTemplate = Kiv_GuiLogicTemplate(&g_Wap, "SpriteNumDigitLogic", SpriteNumDigitLogic);
    CSprite* pSprite = g_Wap.m_pDynamicMgr->CreateSprite(1, x, y, z, pTemplate, 0);
    if (pSprite != nullptr)
      pSprite->SetImageSetByName(pszSet, 0);
    return pSprite;
  }
  // The panel's pieces, made anywhere and bound to the group by their offsets from the panel's centre.
  void BuildPanel(CDisplayGroup& group, int32_t nValue) {
    CSprite* pPanel = NewSprite("PANEL", 0, 0, 0);
    CSpriteNum* pNumber = CreateSpriteNum(5, nValue, "DIGITS", 0, 0, 0, 0, 0, kSpriteNumSeparators | kSpriteNumCentred);
    auto pButton = std::make_unique<CKivGuiWapButtonCtrl>();
    // Both are checked only after the button has been made, so one failure still leaves the other
    // creation done.
    ASSERT_TRUE(pPanel && pNumber);
    ASSERT_TRUE(pButton->CreateWithSetName(7, 0, 0, 0, 40001, &g_Wap, "BUTTON", 0));
    // The panel sits on the anchor and follows its visibility and alpha; the number is 5 above it
    // and the button 45 below, both one layer in front.
    ASSERT_NE(group.AddSprite(pPanel, 0, 0, 0, true, true), nullptr);
    ASSERT_NE(group.AddSpriteNum(pNumber, 0, -5, 1), nullptr);
    ASSERT_NE(group.AddGuiButton(pButton.get(), 0, 45, 1), nullptr);
    // The group keeps only a pointer, so the fixture owns the button until TearDown clears
    // m_Buttons.
    m_Buttons.push_back(std::move(pButton));
  }

  std::vector<std::unique_ptr<CKivGuiWapButtonCtrl>> m_Buttons;
};

TEST_F(DisplayGroupGoldenTest, APanelAtTwoAnchorsTheSecondHalfFaded) {
  // Centred at x 512, the 1024-wide ground covers the whole band, and depth -10 keeps it behind
  // the panels at 10.
  ASSERT_NE(NewSprite("GROUND", 512, kTop + kHeight / 2, -10), nullptr);
  CDisplayGroup opaque;
  CDisplayGroup faded;
  BuildPanel(opaque, 12345);
  BuildPanel(faded, 678900);
  ASSERT_FALSE(HasFatalFailure());
  // Both panels are shown; only the second has transparency on, at level 128, so only its pixels
  // are blended.
  opaque.Place(300, 380, 10, true, false, 0);
  faded.Place(724, 380, 10, true, true, 128);
  for (const auto& pButton : m_Buttons)
    pButton->Update();
  g_Wap.m_pDynamicMgr->Update(false);  // the numbers lay their digits out
  g_Wap.DrawFrame();
  plat::GfxImage screen;
  ASSERT_EQ(m_pMgr->GetGfxDevice()->ReadBackBuffer(screen), plat::GfxResult::Ok);
  ASSERT_GE(screen.nHeight, kTop + kHeight);
  const int w = screen.nWidth;
  std::vector<uint32_t> band(screen.pixels.begin() + static_cast<size_t>(kTop) * w,
                             screen.pixels.begin() + static_cast<size_t>(kTop + kHeight) * w);
  // Alpha is forced opaque, because the golden is stored as RGB and repacked the same way below.
  for (uint32_t& n : band)
    n |= 0xFF000000u;

  // After the golden is written, the run goes on to read it back and compare it, so a bad write or
  // decode still fails.
  if (std::getenv("KIV_UPDATE_GOLDEN") != nullptr) {
    const plat::FixturePicture picture{w, kHeight, band};
    const std::vector<uint8_t> png = plat::EncodePngFixture(picture, plat::PngFixtureKind::Rgb);
    std::filesystem::create_directories(std::filesystem::path(GoldenPath()).parent_path());
    std::ofstream out(GoldenPath(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    ASSERT_TRUE(out.good());
  }
  std::ifstream in(GoldenPath(), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  const std::string sPng = s.str();
  std::vector<uint8_t> rgba;
  // A missing or empty file, a PNG that fails to decode, or one whose size is not w × 200 pixels
  // of 4 bytes each all fail here and print the path.
  ASSERT_TRUE(!sPng.empty() && plat::BareDecodePng(reinterpret_cast<const uint8_t*>(sPng.data()), sPng.size(), rgba) &&
              rgba.size() == band.size() * 4)
      << "no golden picture at " << GoldenPath();
  std::vector<uint32_t> golden(band.size());
  // The RGBA bytes are repacked into the band's 0xAARRGGBB word layout, with alpha opaque.
  for (size_t i = 0; i < golden.size(); ++i)
    golden[i] = 0xFF000000u | (uint32_t(rgba[i * 4]) << 16) | (uint32_t(rgba[i * 4 + 1]) << 8) | rgba[i * 4 + 2];
  EXPECT_TRUE(ImagesMatch({band.data(), w, kHeight, w}, {golden.data(), w, kHeight, w}, kBlendedTolerance));
}

}  // namespace
}  // namespace kivtest
