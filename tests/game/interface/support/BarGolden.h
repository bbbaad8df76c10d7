// The bar's strip of the screen (from the rail down) compared with a golden picture under tests/data/interface;
// KIV_UPDATE_GOLDEN=1 writes the picture anew from what the device holds.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gfx/GfxDevice.h"
#include "platform/image/ImageFixtures.h"
#include "tests/support/ImageCompare.h"

namespace kivtest {

// The rail's top with the bar at rest: the tab picture's point (695) less its 84 pixels.
inline constexpr int32_t kBarStripTop = 695 - 84;

inline std::string BarGoldenPath(const char* pszName) {
  const char* pszDir = std::getenv("KIV_TEST_DATA_DIR");
  return std::string(pszDir != nullptr ? pszDir : "tests/data") + "/interface/" + pszName;
}

// Pixels that blend text or a translucent picture over what lies below may round differently: nTolerance.
inline void ExpectBarGolden(plat::GfxDevice* pDevice, const char* pszName, int nTolerance) {
  ASSERT_NE(pDevice, nullptr);
  plat::GfxImage picture;
  ASSERT_EQ(pDevice->ReadBackBuffer(picture), plat::GfxResult::Ok);
  ASSERT_GT(picture.nHeight, kBarStripTop);
  const int32_t nWidth = picture.nWidth;
  const int32_t nHeight = picture.nHeight - kBarStripTop;
  std::vector<uint32_t> strip;
  strip.reserve(static_cast<size_t>(nWidth) * nHeight);
  for (int32_t y = kBarStripTop; y < picture.nHeight; ++y)
    for (int32_t x = 0; x < nWidth; ++x)
      strip.push_back(picture.pixels[static_cast<size_t>(y) * nWidth + x] | 0xFF000000u);
  const std::string sPath = BarGoldenPath(pszName);
  if (std::getenv("KIV_UPDATE_GOLDEN") != nullptr) {
    const plat::FixturePicture fixture{nWidth, nHeight, strip};
    const std::vector<uint8_t> png = plat::EncodePngFixture(fixture, plat::PngFixtureKind::Rgb);
    std::filesystem::create_directories(std::filesystem::path(sPath).parent_path());
    std::ofstream out(sPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    ASSERT_TRUE(out.good()) << sPath;
  }
  std::ifstream in(sPath, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string sPng = bytes.str();
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(!sPng.empty() && plat::BareDecodePng(reinterpret_cast<const uint8_t*>(sPng.data()), sPng.size(), rgba))
      << "no golden picture at " << sPath;
  ASSERT_EQ(rgba.size(), strip.size() * 4) << sPath;
  std::vector<uint32_t> golden(strip.size());
  for (size_t i = 0; i < golden.size(); ++i)
    golden[i] = 0xFF000000u | (uint32_t(rgba[i * 4]) << 16) | (uint32_t(rgba[i * 4 + 1]) << 8) | rgba[i * 4 + 2];
  EXPECT_TRUE(
      ImagesMatch({strip.data(), nWidth, nHeight, nWidth}, {golden.data(), nWidth, nHeight, nWidth}, nTolerance))
      << pszName;
}

}  // namespace kivtest
