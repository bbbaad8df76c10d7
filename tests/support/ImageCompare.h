// Compares 32-bit ARGB images with a per-channel tolerance, for golden-image tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace kivtest {

// A view over pixels 0xAARRGGBB; nPitch is in pixels.
struct ImageView {
  const uint32_t* pPixels = nullptr;
  int nWidth = 0;
  int nHeight = 0;
  int nPitch = 0;
  uint32_t At(int x, int y) const { return pPixels[static_cast<size_t>(y) * static_cast<size_t>(nPitch) + static_cast<size_t>(x)]; }
};

struct ImageDiff {
  bool bSameSize = true;
  int nMaxChannelDiff = 0;  // largest difference of one channel anywhere
  int nBadPixels = 0;       // pixels with a channel differing by more than the tolerance
  int nFirstBadX = -1;
  int nFirstBadY = -1;
};

ImageDiff CompareImages(const ImageView& actual, const ImageView& expected, int nTolerance);

// Writes an image as a binary PAM file (RGBA), for looking at a failure.
bool WritePam(const ImageView& image, const std::string& sPath);

// gtest assertion: EXPECT_TRUE(ImagesMatch(actual, expected, 0)). On failure the actual image is
// written to the test's temporary folder and the message says where.
::testing::AssertionResult ImagesMatch(const ImageView& actual, const ImageView& expected, int nTolerance);

}  // namespace kivtest
