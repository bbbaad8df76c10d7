// Golden pictures: their place under the test data folder, and PNG reading and writing.
#include "tests/support/GoldenImage.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/gfx/GfxDevice.h"
#include "platform/image/ImageFixtures.h"
#include "tests/support/ImageCompare.h"

namespace kivtest {

std::string GoldenPath(std::string_view sRelative) {
  // An unset KIV_TEST_DATA_DIR falls back to "tests/data", taken relative to the working
  // directory.
  const char* pszDir = std::getenv("KIV_TEST_DATA_DIR");
  return std::string(pszDir != nullptr ? pszDir : "tests/data") + "/" + std::string(sRelative);
}

bool IsUpdatingGoldens() {
  // Any value, even an empty one, turns updating on.
  return std::getenv("KIV_UPDATE_GOLDEN") != nullptr;
}

bool WriteGoldenPng(const std::vector<uint32_t>& pixels, int nWidth, int nHeight, const std::string& sPath) {
  // Pixels are forced opaque before encoding, so the source's alpha never reaches the file.
  plat::FixturePicture picture{nWidth, nHeight, OpaquePixels(pixels)};
  const std::vector<uint8_t> png = plat::EncodePngFixture(picture, plat::PngFixtureKind::Rgb);
  std::error_code error;
  // Folder errors are ignored here; they show up as the stream failing below.
  std::filesystem::create_directories(std::filesystem::path(sPath).parent_path(), error);
  std::ofstream out(sPath, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // False when encoding gave no bytes or the write failed.
  return !png.empty() && out.good();
}

bool WriteGoldenPng(const plat::GfxImage& image, const std::string& sPath) {
  return WriteGoldenPng(image.pixels, image.nWidth, image.nHeight, sPath);
}

bool ReadGoldenPng(const std::string& sPath, int nWidth, int nHeight, std::vector<uint32_t>& pixels) {
  std::ifstream in(sPath, std::ios::binary);
  std::ostringstream s;
  // The whole file is read into memory; a missing file reads as empty and fails the check below.
  s << in.rdbuf();
  const std::string sPng = s.str();
  std::vector<uint8_t> rgba;
  // The decoded RGBA must hold exactly nWidth x nHeight pixels of four bytes each, so a picture of
  // another size is refused.
  if (sPng.empty() || !plat::BareDecodePng(reinterpret_cast<const uint8_t*>(sPng.data()), sPng.size(), rgba) ||
      rgba.size() != static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight) * 4)
    return false;
  pixels.resize(rgba.size() / 4);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = 0xFF000000u | (uint32_t(rgba[i * 4]) << 16) | (uint32_t(rgba[i * 4 + 1]) << 8) | rgba[i * 4 + 2];
  return true;
}

std::vector<uint32_t> OpaquePixels(const std::vector<uint32_t>& pixels) {
  std::vector<uint32_t> opaque = pixels;
  for (uint32_t& n : opaque)
    n |= 0xFF000000u;
  return opaque;
}

::testing::AssertionResult MatchesGolden(const std::vector<uint32_t>& pixels, int nWidth, int nHeight,
                                         std::string_view sRelative, int nTolerance) {
  const std::string sPath = GoldenPath(sRelative);
  // When updating, the picture is written and then still read back and compared, so the round trip
  // through PNG is checked too.
  if (IsUpdatingGoldens() && !WriteGoldenPng(pixels, nWidth, nHeight, sPath))
    return ::testing::AssertionFailure() << "could not write the golden picture " << sPath;
  std::vector<uint32_t> golden;
  if (!ReadGoldenPng(sPath, nWidth, nHeight, golden))
    return ::testing::AssertionFailure() << "no golden picture of " << nWidth << "x" << nHeight << " at " << sPath;
  // Both sides are opaque, so alpha never counts as a difference; the pitch equals the width
  // because the vectors are packed row after row.
  const std::vector<uint32_t> actual = OpaquePixels(pixels);
  ::testing::AssertionResult result =
      ImagesMatch({actual.data(), nWidth, nHeight, nWidth}, {golden.data(), nWidth, nHeight, nWidth}, nTolerance);
  // The relative path is appended so the message names which golden picture failed.
  if (!result)
    result << " (" << sRelative << ")";
  return result;
}

::testing::AssertionResult MatchesGolden(const plat::GfxImage& image, std::string_view sRelative, int nTolerance) {
  return MatchesGolden(image.pixels, image.nWidth, image.nHeight, sRelative, nTolerance);
}

}  // namespace kivtest
