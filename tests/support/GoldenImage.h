// The golden pictures of the tests: where they live, and reading and writing them as opaque RGB PNG files
// (KIV_UPDATE_GOLDEN=1 asks the tests to write them anew).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
struct GfxImage;
}

namespace kivtest {

// A file under the test data folder (KIV_TEST_DATA_DIR, else "tests/data"), e.g. "screens/title_at_rest.png".
std::string GoldenPath(std::string_view sRelative);

// Whether the tests were asked to write their golden pictures anew.
bool IsUpdatingGoldens();

// Writes pixels 0xAARRGGBB as an RGB PNG (alpha dropped), making the folders it needs. False on failure.
bool WriteGoldenPng(const std::vector<uint32_t>& pixels, int nWidth, int nHeight, const std::string& sPath);
bool WriteGoldenPng(const plat::GfxImage& image, const std::string& sPath);

// Reads a PNG of exactly nWidth x nHeight into opaque pixels 0xFFRRGGBB. False when the file is missing,
// not a PNG or another size.
bool ReadGoldenPng(const std::string& sPath, int nWidth, int nHeight, std::vector<uint32_t>& pixels);

// The pixels made opaque, as the golden pictures keep them.
std::vector<uint32_t> OpaquePixels(const std::vector<uint32_t>& pixels);

// The pixels (made opaque) against the golden picture at sRelative, each channel within nTolerance; asked to
// update, the picture is written first. EXPECT_TRUE(MatchesGolden(picture, "screens/x.png", 3)).
::testing::AssertionResult MatchesGolden(const std::vector<uint32_t>& pixels, int nWidth, int nHeight,
                                         std::string_view sRelative, int nTolerance);
::testing::AssertionResult MatchesGolden(const plat::GfxImage& image, std::string_view sRelative, int nTolerance);

}  // namespace kivtest
