// The start-up screens as a player sees them, drawn by the memory graphics device from the content the build
// packs: the loading screen at 0, 50 and 100 percent. KIV_UPDATE_GOLDEN=1 writes the pictures anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "game/screens/LoadingScreen.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/image/ImageFixtures.h"
#include "tests/game/screens/ScreensFixture.h"
#include "tests/support/ImageCompare.h"

namespace kivtest {
namespace {

// Text edges may round differently; the pictures are opaque copies otherwise.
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

class StartupGoldenTest : public ScreensTest {
protected:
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
    EXPECT_TRUE(ImagesMatch({actual.data(), w, h, w}, {golden.data(), w, h, w}, kTolerance)) << pszName;
  }
};

TEST_F(StartupGoldenTest, LoadingAtNoneHalfAndFull) {
  ASSERT_TRUE(g_RezMgr.OpenOverlay(VELLACOR_PRE_REZ));
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdLoading, 0, 0, 0));
  DrawLoadingScreen(0, kLoadingLabelLoading);
  ExpectGolden("loading_0.png");
  DrawLoadingScreen(50, kLoadingLabelLoading);
  ExpectGolden("loading_50.png");
  DrawLoadingScreen(100, kLoadingLabelLoading);
  ExpectGolden("loading_100.png");
}

}  // namespace
}  // namespace kivtest
