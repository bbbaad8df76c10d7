// Tests of the image over a texture: locks on demand, the caller's texture kept, pixels reaching the texture.
#include "Src/graphics/KivImageVideo.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivTexMgr.h"
#include "tests/graphics/KivTexTestHost.h"

namespace {

// Relies on the TexTest fixture's texture manager. MakeTex is called with a size and a vector of
// pixels.
class KivImageVideoTest : public kivtest::TexTest {};

TEST_F(KivImageVideoTest, LocksOnDemandAndUnlocksWhenAsked) {
  CKivTex* pTex = MakeTex(8, 4, std::vector<uint32_t>(32, 0xFF000000u));
  ASSERT_NE(pTex, nullptr);
  CKivImageRGBA32Video image(pTex);
  EXPECT_TRUE(image.IsValid());
  EXPECT_EQ(image.GetWidth(), 8);
  EXPECT_EQ(image.GetHeight(), 4);
  EXPECT_TRUE(image.HasAlpha());
  EXPECT_GE(image.GetPitch(), 8);
  // GetPitch locks to read the pitch and unlocks again. The pitch may exceed the width (8 or
  // more), so the pixel count is pitch * height, not width * height.
  EXPECT_FALSE(image.IsLocked()) << "reading the pitch locks and unlocks";
  EXPECT_EQ(image.GetPixelCount(), image.GetPitch() * 4);

  // GetPixels takes a lock that lasts until Unlock. Pixel (3, 2) sits at 3 + 2 * pitch in that
  // buffer, and the write shows in the texture once unlocked.
  uint32_t* pPixels = image.GetPixels();
  ASSERT_NE(pPixels, nullptr);
  EXPECT_TRUE(image.IsLocked());
  EXPECT_TRUE(pTex->IsLocked());
  Kiv_ImageSetPixel(&image, 3, 2, 0xFF123456u);
  EXPECT_EQ(pPixels[3 + 2 * image.GetPitch()], 0xFF123456u) << "GetPixels locks as Lock does";
  image.Unlock();
  EXPECT_FALSE(image.IsLocked());
  EXPECT_FALSE(pTex->IsLocked());
  EXPECT_EQ(pTex->GetPixel(3, 2), 0xFF123456u);
}

// An image over a caller's texture does not own it. Ending the image's scope, or calling Free,
// leaves the texture unlocked, usable and holding its pixels.
TEST_F(KivImageVideoTest, ACallersTextureOutlivesTheImage) {
  CKivTex* pTex = MakeTex(4, 4, std::vector<uint32_t>(16, 0xFF000000u));
  ASSERT_NE(pTex, nullptr);
  {
    CKivImageRGBA32Video image(pTex);
    ASSERT_NE(image.GetPixels(), nullptr);
    EXPECT_FALSE(image.OwnsTex());
  }
  EXPECT_FALSE(pTex->IsLocked());
  EXPECT_TRUE(pTex->SetPixel(1, 1, 0xFFFFFFFFu, 0xFFFFFFFFu)) << "the texture is still alive and registered";
  {
    CKivImageRGBA32Video image(pTex);
    image.Free();
    EXPECT_FALSE(image.IsValid());
  }
  EXPECT_EQ(pTex->GetPixel(1, 1), 0xFFFFFFFFu);
}

TEST_F(KivImageVideoTest, AFailedLockGivesNoPixelsAndNoDisplayMeansNoCreate) {
  CKivTex bare(nullptr);  // no device pixels: every lock fails
  // Because every lock on this texture fails, GetPixels gives null, Lock fails and the pitch reads
  // 0.
  CKivImageRGBA32Video image(&bare);
  EXPECT_EQ(image.GetPixels(), nullptr);
  EXPECT_FALSE(image.Lock());
  EXPECT_FALSE(image.IsLocked());
  EXPECT_EQ(image.GetPitch(), 0);

  CKivImageRGBA32Video empty;
  EXPECT_FALSE(empty.IsValid());
  EXPECT_EQ(empty.GetPixels(), nullptr);
  // Create on a default image needs the global display manager. With g_DisplayMgr null, it fails.
  ASSERT_EQ(g_DisplayMgr, nullptr);
  EXPECT_FALSE(empty.Create(4, 4));
}

}  // namespace
