// The dialogs and the more-games panel as a player sees them, drawn by the memory graphics device from the
// content the build packs, on the fake clock: the quit question at rest over the darkened title, the same
// 200 ms into its slide, and the panel over the title. KIV_UPDATE_GOLDEN=1 writes the pictures anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/image/ImageFixtures.h"
#include "tests/game/screens/ScreensFixture.h"
#include "tests/support/ImageCompare.h"

namespace kivtest {
namespace {

// Text edges and the translucent darkening may round differently; opaque copies do not.
constexpr int kTolerance = 3;

std::string GoldenPath(const char* pszName) {
  const char* pszDir = std::getenv("KIV_TEST_DATA_DIR");
  return std::string(pszDir != nullptr ? pszDir : "tests/data") + "/screens/" + pszName;
}

bool WritePng(const plat::GfxImage& image, const std::string& sPath) {
  plat::FixturePicture picture{image.nWidth, image.nHeight, image.pixels};
  for (uint32_t& n : picture.pixels)
    n |= 0xFF000000u;
  const std::vector<uint8_t> png = plat::EncodePngFixture(picture, plat::PngFixtureKind::Rgb);
  std::filesystem::create_directories(std::filesystem::path(sPath).parent_path());
  std::ofstream out(sPath, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return !png.empty() && out.good();
}

bool ReadPng(const std::string& sPath, int nWidth, int nHeight, std::vector<uint32_t>& pixels) {
  std::ifstream in(sPath, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  const std::string sPng = s.str();
  std::vector<uint8_t> rgba;
  if (sPng.empty() || !plat::BareDecodePng(reinterpret_cast<const uint8_t*>(sPng.data()), sPng.size(), rgba) ||
      rgba.size() != static_cast<size_t>(nWidth) * nHeight * 4)
    return false;
  pixels.resize(rgba.size() / 4);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = 0xFF000000u | (uint32_t(rgba[i * 4]) << 16) | (uint32_t(rgba[i * 4 + 1]) << 8) | rgba[i * 4 + 2];
  return true;
}

class DialogGoldenTest : public ScreensTest {
protected:
  void SetUp() override {
    ScreensTest::SetUp();
    AddStrings("[string]\nID=MSG_QUITCONFIRMATION_PLAY\nval=Leave the town? Your progress is saved.\n");
    ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0));
    // Past the title's own fade in, so the pictures show the title at rest under the dialogs.
    Frames(50);
  }

  void ExpectGolden(const char* pszName) {
    plat::GfxImage picture;
    ASSERT_EQ(g_DisplayMgr->GetGfxDevice()->ReadBackBuffer(picture), plat::GfxResult::Ok);
    if (std::getenv("KIV_UPDATE_GOLDEN") != nullptr) {
      ASSERT_TRUE(WritePng(picture, GoldenPath(pszName)));
    }
    std::vector<uint32_t> golden;
    ASSERT_TRUE(ReadPng(GoldenPath(pszName), picture.nWidth, picture.nHeight, golden))
        << "no golden picture at " << GoldenPath(pszName);
    std::vector<uint32_t> actual = picture.pixels;
    for (uint32_t& n : actual)
      n |= 0xFF000000u;
    const int w = picture.nWidth;
    const int h = picture.nHeight;
    EXPECT_TRUE(ImagesMatch({actual.data(), w, h, w}, {golden.data(), w, h, w}, kTolerance));
  }
};

TEST_F(DialogGoldenTest, TheQuitQuestionAtRestOverTheDarkenedScreen) {
  ASSERT_TRUE(ShowImageHeaderMessageDialog("MSG_QUITCONFIRMATION_PLAY", "GAME_DIALOGS_HEADERS_QUITCONFIRMATION", 40054,
                                           53106, 53107, 1));
  ASSERT_TRUE(RunUntilInteractive());
  Frames(5);
  ExpectGolden("quit_question.png");
}

TEST_F(DialogGoldenTest, TheQuitQuestion200MsIntoItsSlide) {
  ASSERT_TRUE(ShowImageHeaderMessageDialog("MSG_QUITCONFIRMATION_PLAY", "GAME_DIALOGS_HEADERS_QUITCONFIRMATION", 40054,
                                           53106, 53107, 1));
  Frames(10);
  ExpectGolden("quit_question_200ms.png");
}

TEST_F(DialogGoldenTest, TheMoreGamesPanelOverTheTitle) {
  ASSERT_TRUE(OpenMoreGamesPanel());
  ASSERT_TRUE(UpdateMoreGamesPanel());
  ExpectGolden("more_games.png");
}

}  // namespace
}  // namespace kivtest
