// The device texture: creation and formats, lock rectangles, freeing with an open lock, filling from a kit image.
#include <gtest/gtest.h>

#include "Src/graphics/KivTexD3DWin.h"
#include "platform/image/KitImage.h"
#include "tests/graphics/KivTexTestHost.h"

namespace {

using kivtest::TexTest;

// Fixture for the device texture. NewTex casts the manager's CreateTex result to CKivTexD3DWin, so
// it relies on the test manager building that type.
class KivTexD3DWinTest : public TexTest {
protected:
  CKivTexD3DWin* NewTex() { return static_cast<CKivTexD3DWin*>(m_pMgr->CreateTex()); }
};

TEST_F(KivTexD3DWinTest, CreateNormalisesTheFormatAndCountsMemory) {
  CKivTexD3DWin* pTex = NewTex();
  EXPECT_FALSE(pTex->Create(0, 4, kKivPixelFormatARGB8888, 0));
  EXPECT_EQ(TakeLog(), "CKivTexD3DWin::Create failed because nXSize <= 0\n");
  EXPECT_FALSE(pTex->Create(4, 4, kKivPixelFormatRGB565, 0));

  // The manager counts 4 x 2 texels at 4 bytes each, which is 32 bytes. The 0x20 flags are kept as
  // given.
  ASSERT_TRUE(pTex->Create(4, 2, kKivPixelFormatARGB8888, 0x20));
  EXPECT_EQ(pTex->GetD3DTex()->GetFormat(), plat::GfxFormat::Argb8888);
  EXPECT_EQ(pTex->GetTexFlags(), 0x20u);
  EXPECT_EQ(m_pMgr->GetTexMemoryInUse(), 32);
  ASSERT_TRUE(pTex->Create(3, 3, 0x1000101, 0));  // below the families: the default, without alpha
  EXPECT_EQ(pTex->GetFormat(), kKivPixelFormatXRGB8888);
  EXPECT_EQ(pTex->GetD3DTex()->GetFormat(), plat::GfxFormat::Xrgb8888);
  // 36 is 3 x 3 x 4 on its own, not 32 + 36.
  EXPECT_EQ(m_pMgr->GetTexMemoryInUse(), 36);  // the old device texture was released first
  // Free succeeds once. A second Free has nothing left to free and returns false, and both memory
  // counters fall back to 0.
  EXPECT_TRUE(pTex->Free());
  EXPECT_FALSE(pTex->Free());
  EXPECT_EQ(m_pMgr->GetTexMemoryInUse(), 0);
  EXPECT_EQ(m_pMgr->GetTexMemoryInUse2(), 0);
  // NewTex hands the test a reference of its own, which the test drops here.
  pTex->Release();
}

TEST_F(KivTexD3DWinTest, CreateFailureOnTheDeviceIsReportedAgainstTheTextureCounter) {
  // The fake device now allows only 16 bytes, so an 8 x 8 ARGB texture (256 bytes) cannot be
  // created. The host receives one error, filed under the Texture counter, and no memory is
  // counted.
  m_Host.m_pDevice->SetMemoryBudget(16);
  CKivTexD3DWin* pTex = NewTex();
  EXPECT_FALSE(pTex->Create(8, 8, kKivPixelFormatARGB8888, 0));
  ASSERT_EQ(m_Host.m_Errors.size(), 1u);
  EXPECT_EQ(m_Host.m_Errors[0], "call to D3DXCreateTexture KivTexD3DWin");
  EXPECT_EQ(m_Host.m_Counters[0], EKivDeviceCounter::Texture);
  EXPECT_FALSE(pTex->IsCreated());
  EXPECT_EQ(m_pMgr->GetTexMemoryInUse(), 0);
  pTex->Release();
}

TEST_F(KivTexD3DWinTest, LockRectClampsToTheTextureInPlatformForm) {
  CKivTex* pTex = MakeTex(16, 16, {});
  m_Host.m_nDrawTime = 777;
  {
    CKivTexLock lock;
    const KivRect inverted{10, 10, 9, 20};
    // Left 10 lies past right 9, so the rectangle is rejected before any lock is taken.
    EXPECT_FALSE(pTex->LockRect(&lock, kKivTexLockReadWrite, &inverted));
    EXPECT_EQ(TakeLog(), "CKivTexD3DWin::LockRect failed because rect is not valid\n");
  }
  {
    CKivTexLock lock;
    const KivRect overhang{-5, -5, 3, 3};
    ASSERT_TRUE(pTex->LockRect(&lock, kKivTexLockReadOnly, &overhang));
    EXPECT_EQ(lock.m_Rect, (KivRect{0, 0, 4, 4}));
    EXPECT_EQ(lock.m_pRect, &lock.m_Rect);
    EXPECT_EQ(lock.m_nMode, kKivTexLockReadOnly);
    EXPECT_TRUE(pTex->IsLocked());
    EXPECT_EQ(pTex->GetLastUseTime(), 777);
  }
  EXPECT_FALSE(pTex->IsLocked());  // the lock's destructor unlocked
  CKivTexLock whole;
  ASSERT_TRUE(pTex->LockRect(&whole, kKivTexLockReadWrite, nullptr));
  EXPECT_EQ(whole.m_pRect, nullptr);
  EXPECT_EQ(whole.m_Rect, (KivRect{0, 0, 16, 16}));
  EXPECT_TRUE(pTex->UnlockRect(&whole));
  EXPECT_FALSE(whole.m_bLocked);
}

TEST_F(KivTexD3DWinTest, FreeWithAnOpenLockEndsTheLockCleanly) {
  CKivTex* pTex = MakeTex(4, 4, {});
  {
    CKivTexLock lock;
    ASSERT_TRUE(pTex->LockRect(&lock, kKivTexLockReadWrite, nullptr));
    EXPECT_TRUE(pTex->Free());
    EXPECT_FALSE(lock.m_bLocked);
    EXPECT_FALSE(pTex->IsLocked());
    TakeLog();
  }
  // The lock went without a failed unlock of a texture that has no device texture any more.
  EXPECT_EQ(TakeLog(), "");
  CKivTexLock late;
  EXPECT_FALSE(pTex->LockRect(&late, kKivTexLockReadOnly, nullptr));
  EXPECT_EQ(TakeLog(), "CKivTexD3DWin::LockRect failed because m_pD3DTex == null\n");
}

TEST_F(KivTexD3DWinTest, CopyFromCxImageTurnsBottomUpRowsUprightAndZeroesTheRest) {
  plat::KitImage image;
  // A 100 x 50 picture goes into a 128 x 64 texture, leaving a border that the copy must zero.
  ASSERT_TRUE(image.Create(100, 50, 24, 0));
  ASSERT_TRUE(image.AlphaCreate());
  // Kit y counts from the bottom: y = 49 is the picture's top row.
  image.SetPixelColor(0, 49, plat::KitColor{0x30, 0x20, 0x10, 0});
  image.AlphaSet(0, 49, 0x80);
  // Kit (99, 0) is the picture's bottom row, so it lands on texture row 49, column 99. Its colour
  // bytes 0x03, 0x02, 0x01 come out reversed as 0x010203. It reads as opaque because no alpha was
  // set for it.
  image.SetPixelColor(99, 0, plat::KitColor{0x03, 0x02, 0x01, 0});

  for (const KivPixelFormat nFormat : {kKivPixelFormatARGB8888, kKivPixelFormatXRGB8888}) {
    CKivTexD3DWin* pTex = NewTex();
    ASSERT_TRUE(pTex->Create(128, 64, nFormat, 0));
    ASSERT_TRUE(pTex->CopyFromCxImage(&image));
    const std::vector<uint32_t> pixels = GetPixels(pTex);
    // Only the ARGB texture keeps alpha 0x80. XRGB forces 0xFF.
    const uint32_t uTopLeft = nFormat == kKivPixelFormatARGB8888 ? 0x80102030u : 0xFF102030u;
    EXPECT_EQ(pixels[0], uTopLeft);
    EXPECT_EQ(pixels[49 * 128 + 99], 0xFF010203u);
    EXPECT_EQ(pixels[49 * 128 + 100], 0u);  // columns 100-127
    EXPECT_EQ(pixels[50 * 128], 0u);        // rows 50-63
    EXPECT_EQ(pixels[63 * 128 + 127], 0u);
    pTex->Release();
  }
}

}  // namespace
