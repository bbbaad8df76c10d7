// Tests of the images in memory: sizes, creation, locking, single pixels, text form and ordering.
#include "Src/graphics/KivImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Src/core/KivString.h"

namespace {

// Writes the image's text form into a local CKivString through CopyClassName and returns it as
// UTF-8, so the tests can compare plain std::string values.
std::string TextForm(const CKivImageBase& image) {
  CKivString sText;
  image.CopyClassName(&sText, true);
  return sText.GetUtf8(nullptr, nullptr, false);
}

// Calling Create again at the same 4 x 3 size keeps the same pixel buffer and its contents, so
// pixel 5 still reads 0x12345678. A new size changes the pixel count. A zero width fails and
// leaves the RGBA image invalid with width 0.
TEST(KivImageTest, GenericCreateKeepsPixelsOfTheSameSizeAndRefusesEmptySizes) {
  CKivImageRGBA32Generic image(4, 3);
  ASSERT_TRUE(image.IsValid());
  // Pitch is counted in pixels: a 4-wide image reports 4, and 4 x 3 gives 12 pixels.
  EXPECT_EQ(image.GetPitch(), 4);
  EXPECT_EQ(image.GetPixelCount(), 12);
  EXPECT_EQ(image.GetDepth(), 32);
  uint32_t* pPixels = image.GetPixels();
  pPixels[5] = 0x12345678u;
  EXPECT_TRUE(image.Create(4, 3));
  EXPECT_EQ(image.GetPixels(), pPixels);
  EXPECT_EQ(image.GetPixels()[5], 0x12345678u);

  EXPECT_TRUE(image.Create(2, 2));
  EXPECT_EQ(image.GetPixelCount(), 4);
  // Here the RGBA image loses its pixels on a refused size. The gray image below instead stays as
  // it was.
  EXPECT_FALSE(image.Create(0, 5));
  EXPECT_FALSE(image.IsValid());
  EXPECT_EQ(image.GetWidth(), 0);
}

// 32768 x 32768 is past the size limit for both pixel types, so the constructors leave no pixels
// and a count of 0.
TEST(KivImageTest, SizesPastTheLimitLeaveImagesWithoutPixels) {
  CKivImageRGBA32Generic huge(1 << 15, 1 << 15);
  EXPECT_FALSE(huge.IsValid());
  EXPECT_EQ(huge.GetPixelCount(), 0);
  CKivImageGray8Generic hugeGray(1 << 15, 1 << 15);
  EXPECT_FALSE(hugeGray.IsValid());
}

TEST(KivImageTest, GrayImageWithZeroWidthHasNoSizeAndIsInvalid) {
  struct Case {
    int32_t nWidth, nHeight;
  };
  // Zero or negative dimensions all give an empty, invalid image, with every size query at 0.
  for (Case c : {Case{0, 10}, Case{10, 0}, Case{-3, 4}}) {
    CKivImageGray8Generic image(c.nWidth, c.nHeight);
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHeight(), 0);
    EXPECT_EQ(image.GetPitch(), 0);
    EXPECT_EQ(image.GetPixelCount(), 0);
  }
  // With true as the third argument the 3 x 2 image starts with all 6 pixels at 0, which the loop
  // below checks one by one.
  CKivImageGray8Generic cleared(3, 2, true);
  ASSERT_TRUE(cleared.IsValid());
  EXPECT_EQ(cleared.GetDepth(), 8);
  // For the 8-bit image, GetBits and GetPixels return the same address.
  EXPECT_EQ(cleared.GetBits(), cleared.GetPixels());
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(cleared.GetPixels()[i], 0);
  EXPECT_FALSE(cleared.Create(0, 1));
  EXPECT_TRUE(cleared.IsValid()) << "a refused size leaves the gray image as it was";
}

// Pixel get and set act only while the image is locked and only for 0 <= x < width and 0 <= y <
// height. Otherwise the write is dropped and the read gives 0.
TEST(KivImageTest, SinglePixelsWriteOnlyWhileLockedAndInside) {
  CKivImageRGBA32Generic image(3, 2);
  std::fill(image.GetPixels(), image.GetPixels() + 6, 0u);
  // Pixel (1, 1) of a 3-wide image is index 1 + 1 * 3 = 4, the slot checked next.
  Kiv_ImageSetPixel(&image, 1, 1, 0xFF00FF00u);
  EXPECT_EQ(image.GetPixels()[4], 0u) << "unlocked images are not written";
  EXPECT_EQ(Kiv_ImageGetPixel(&image, 1, 1), 0u);

  ASSERT_TRUE(image.Lock());
  Kiv_ImageSetPixel(&image, 1, 1, 0xFF00FF00u);
  EXPECT_EQ(image.GetPixels()[4], 0xFF00FF00u);
  EXPECT_EQ(Kiv_ImageGetPixel(&image, 1, 1), 0xFF00FF00u);
  Kiv_ImageSetPixel(&image, 3, 0, 1u);  // x = width
  Kiv_ImageSetPixel(&image, 0, -1, 1u);
  EXPECT_EQ(Kiv_ImageGetPixel(&image, 3, 0), 0u);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(image.GetPixels()[i], i == 4 ? 0xFF00FF00u : 0u);
  image.Unlock();
  // After Unlock the read gives 0, although slot 4 still holds the green value.
  EXPECT_EQ(Kiv_ImageGetPixel(&image, 1, 1), 0u);
}

// With the default name mode, 64 x 32 ranks above 32 x 64 and the reverse gives -1. A null other
// image gives kKivCompareInvalid.
TEST(KivImageTest, CompareFollowsTheNameMode) {
  CKivImageRGBA32Generic wide(64, 32);
  CKivImageRGBA32Generic tall(32, 64);
  EXPECT_EQ(wide.Compare(&tall), 1);
  EXPECT_EQ(tall.Compare(&wide), -1);
  EXPECT_EQ(wide.Compare(nullptr), kKivCompareInvalid);

  CKivImageRGBA32Generic shortOne(64, 10);
  CKivImageRGBA32Generic longOne(64, 20);
  EXPECT_EQ(shortOne.Compare(&longOne), -1);
  // In this mode, images of equal width and depth compare equal even though their heights differ
  // (10 against 20).
  shortOne.m_uNameMode = kKivImageNameModeDepthNoHeight;
  EXPECT_EQ(shortOne.Compare(&longOne), 0);

  // Depth decides first with 0x8, even against a larger image.
  CKivImageGray8Generic gray(100, 100);
  // Depth first: the 8-bit 100 x 100 image ranks below the 32-bit 32 x 64 one.
  gray.m_uNameMode = kKivImageNameModeDepthFirst;
  EXPECT_EQ(gray.Compare(&tall), -1);

  // By name, "alpha" sorts before "beta", and the hash key comes from the name. Once a name's
  // buffer is freed, the comparison becomes invalid.
  wide.m_uNameMode = tall.m_uNameMode = kKivImageNameModeByName;
  wide.m_sName.Set("alpha");
  tall.m_sName.Set("beta");
  EXPECT_EQ(wide.Compare(&tall), -1);
  EXPECT_EQ(wide.GetHashKey(), wide.m_sName.GetHashKey());
  tall.m_sName.FreeBuffer();
  EXPECT_EQ(wide.Compare(&tall), kKivCompareInvalid);
}

// The default text form starts with "CKivImageBase " and holds the size and depth. The hash key is
// depth * height * width = 32 * 480 * 640.
TEST(KivImageTest, TextFormCarriesSizeAndDepthOrTheName) {
  CKivImageRGBA32Generic image(640, 480);
  const std::string sText = TextForm(image);
  EXPECT_EQ(sText.rfind("CKivImageBase ", 0), 0u) << sText;
  EXPECT_NE(sText.find(" : width=640 height=480 depth=32"), std::string::npos) << sText;
  EXPECT_EQ(image.GetHashKey(), 32u * 480u * 640u);

  image.m_sName.Set("Backdrop");
  // kKivImageNameModeTextIsName makes the text form the bare name.
  image.m_uNameMode = kKivImageNameModeTextIsName;
  EXPECT_EQ(TextForm(image), "Backdrop");
  // With nullptr as the target, CopyClassName returns a new string that the caller owns, held here
  // by unique_ptr.
  std::unique_ptr<CKivString> pNew(image.CopyClassName(nullptr, false));
  ASSERT_NE(pNew, nullptr);
  EXPECT_EQ(std::string(pNew->GetUtf8(nullptr, nullptr, false)), "Backdrop");
}

}  // namespace
