// Golden-image comparison with a tolerance.
#include "tests/support/ImageCompare.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace kivtest {

ImageDiff CompareImages(const ImageView& actual, const ImageView& expected, int nTolerance) {
  ImageDiff diff;
  // Different sizes return at once, with no pixel counted and the first bad position left at -1.
  if (actual.nWidth != expected.nWidth || actual.nHeight != expected.nHeight) {
    diff.bSameSize = false;
    return diff;
  }
  for (int y = 0; y < actual.nHeight; ++y) {
    for (int x = 0; x < actual.nWidth; ++x) {
      const uint32_t a = actual.At(x, y);
      const uint32_t e = expected.At(x, y);
      int nWorst = 0;
      // The worst difference over all four bytes, alpha included. 0xFF102030 against 0xFF10202A
      // differs by 6 in blue, so with tolerance 3 that pixel is bad.
      for (int nShift = 0; nShift < 32; nShift += 8) {
        const int nDelta = std::abs(static_cast<int>((a >> nShift) & 0xff) - static_cast<int>((e >> nShift) & 0xff));
        nWorst = std::max(nWorst, nDelta);
      }
      // The largest difference covers every pixel, including those within tolerance.
      diff.nMaxChannelDiff = std::max(diff.nMaxChannelDiff, nWorst);
      if (nWorst > nTolerance) {
        // Rows are scanned top to bottom, so the first bad pixel is the topmost one, then the
        // leftmost in its row.
        if (diff.nBadPixels == 0) {
          diff.nFirstBadX = x;
          diff.nFirstBadY = y;
        }
        ++diff.nBadPixels;
      }
    }
  }
  return diff;
}

bool WritePam(const ImageView& image, const std::string& sPath) {
  FILE* pFile = std::fopen(sPath.c_str(), "wb");
  if (pFile == nullptr)
    return false;
  std::fprintf(pFile, "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", image.nWidth,
               image.nHeight);
  for (int y = 0; y < image.nHeight; ++y) {
    for (int x = 0; x < image.nWidth; ++x) {
      const uint32_t p = image.At(x, y);
      // 0xAARRGGBB is written as the bytes R, G, B, A that the RGB_ALPHA tuple type expects.
      const unsigned char rgba[4] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                     static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 24)};
      std::fwrite(rgba, 1, 4, pFile);
    }
  }
  // The close result is returned, so a failure to flush the buffered bytes reports false.
  return std::fclose(pFile) == 0;
}

::testing::AssertionResult ImagesMatch(const ImageView& actual, const ImageView& expected, int nTolerance) {
  // Success needs the same size and no pixel beyond tolerance; only a failure with equal sizes
  // writes the actual image.
  const ImageDiff diff = CompareImages(actual, expected, nTolerance);
  if (!diff.bSameSize) {
    return ::testing::AssertionFailure() << "size " << actual.nWidth << "x" << actual.nHeight << " differs from "
                                         << expected.nWidth << "x" << expected.nHeight;
  }
  if (diff.nBadPixels == 0)
    return ::testing::AssertionSuccess();
  // Outside a running test the file is named "image".
  const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string sName = pInfo ? std::string(pInfo->test_suite_name()) + "." + pInfo->name() : "image";
  std::replace(sName.begin(), sName.end(), '/', '_');  // parameterised tests have '/' in their names
  // One file per test name in the system temporary folder, so a later failure of the same test
  // overwrites it.
  const std::string sFile = (std::filesystem::temp_directory_path() / (sName + ".actual.pam")).string();
  // The write's result is not checked; the message names the file either way.
  WritePam(actual, sFile);
  return ::testing::AssertionFailure() << diff.nBadPixels << " pixels differ by more than " << nTolerance
                                       << " (worst " << diff.nMaxChannelDiff << ", first at " << diff.nFirstBadX
                                       << "," << diff.nFirstBadY << "); actual image written to " << sFile;
}

}  // namespace kivtest
