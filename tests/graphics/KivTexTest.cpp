// Textures: clipping with its messages, copy, blend, fill, test and mask operations, pixel access and purge order.
#include <gtest/gtest.h>

#include <climits>

#include "Src/graphics/KivTex.h"
#include "tests/graphics/KivTexTestHost.h"

namespace {

using kivtest::TexTest;

class KivTexTest : public TexTest {};

// Each case makes a fresh source, clears the log, and clips it against one 20 x 10 destination.
// Rectangles use inclusive corners, so a 10 x 10 source is {0, 0, 9, 9}. The new log text must
// match exactly, which is empty on success, and the rectangles are compared only when the call
// succeeds.
TEST_F(KivTexTest, CreateRectsClipsBothRectanglesOrFailsWithTheFirstFailingCheck) {
  struct Case {
    const char* pszWhat;
    int32_t nSrcW, nSrcH;  // source size; the destination is 20 x 10
    bool bHasRect;
    KivRect srcRect;
    int32_t x, y;
    bool bOk;
    KivRect wantSrc, wantDest;
    // The exact log text the call must add. It is empty for the cases that succeed.
    const char* pszLog;
  };
  // Example for the left overhang case: x = -5 puts the source at destination columns -5..4. That
  // is clipped to 0..4, so the source loses its first five columns and becomes 5..9. In the corner
  // case, {12, 8, -3, 2} is ordered to columns -3..12 and rows 2..8, then clamped to {0, 2, 9, 8}.
  // That region is 10 x 7, so the destination is {0, 0, 9, 6}. At -20, -20 both the bottom and
  // right tests fail, but only the bottom one is logged. The two extreme x cases fail with the
  // message a correctly ordered comparison gives, not one from a wrapped sum.
  const Case kCases[] = {
      {"whole source inside", 10, 10, false, {}, 2, 0, true, {0, 0, 9, 9}, {2, 0, 11, 9}, ""},
      {"left overhang shrinks the source", 10, 10, false, {}, -5, 0, true, {5, 0, 9, 9}, {0, 0, 4, 9}, ""},
      {"right and bottom overhang", 10, 10, false, {}, 15, 5, true, {0, 0, 4, 4}, {15, 5, 19, 9}, ""},
      {"corners ordered and clamped to the source",
       10,
       10,
       true,
       {12, 8, -3, 2},
       0,
       0,
       true,
       {0, 2, 9, 8},
       {0, 0, 9, 6},
       ""},
      {"x at the width",
       10,
       10,
       false,
       {},
       20,
       0,
       false,
       {},
       {},
       "CKivTex::CreateRects failed destRect.left >= GetXSizeInt()\n"},
      {"y at the height",
       10,
       10,
       false,
       {},
       0,
       10,
       false,
       {},
       {},
       "CKivTex::CreateRects failed destRect.top >= GetYSizeInt()\n"},
      {"bottom above the texture (tested before right)",
       10,
       10,
       false,
       {},
       -20,
       -20,
       false,
       {},
       {},
       "CKivTex::CreateRects failed destRect.bottom < 0\n"},
      {"right left of the texture",
       10,
       10,
       false,
       {},
       -20,
       0,
       false,
       {},
       {},
       "CKivTex::CreateRects failed destRect.right < 0\n"},
      {"source rectangle past the source",
       10,
       10,
       true,
       {12, 0, 15, 3},
       5,
       0,
       false,
       {},
       {},
       "CKivTex::CreateRects failed sourceRect.left >= pSrcTex->GetXSizeInt()\n"},
      {"source rectangle above the source",
       10,
       10,
       true,
       {0, -9, 3, -5},
       0,
       8,
       false,
       {},
       {},
       "CKivTex::CreateRects failed sourceRect.bottom < 0\n"},
      {"far-off x does not wrap",
       10,
       10,
       false,
       {},
       INT32_MAX - 3,
       0,
       false,
       {},
       {},
       "CKivTex::CreateRects failed destRect.left >= GetXSizeInt()\n"},
      {"far-off negative x does not wrap",
       10,
       10,
       false,
       {},
       INT32_MIN,
       0,
       false,
       {},
       {},
       "CKivTex::CreateRects failed destRect.right < 0\n"},
  };
  // MakeTex with no pixels skips SetPixels, so the destination keeps whatever the manager creates.
  CKivTex* pDest = MakeTex(20, 10, {});
  ASSERT_NE(pDest, nullptr);
  for (const Case& c : kCases) {
    CKivTex* pSrc = MakeTex(c.nSrcW, c.nSrcH, {});
    // Drops the log lines written so far, so each case's expected text starts here.
    TakeLog();
    KivRect src, dest;
    EXPECT_EQ(pDest->CreateRects(pSrc, c.bHasRect ? &c.srcRect : nullptr, c.x, c.y, &src, &dest), c.bOk) << c.pszWhat;
    if (c.bOk) {
      EXPECT_EQ(src, c.wantSrc) << c.pszWhat;
      EXPECT_EQ(dest, c.wantDest) << c.pszWhat;
    }
    EXPECT_EQ(TakeLog(), c.pszLog) << c.pszWhat;
    // Removes each case's source from the manager before the next case makes its own.
    m_pMgr->RemoveTex(pSrc);
  }
  KivRect src, dest;
  // A null source is refused and names its own cause.
  EXPECT_FALSE(pDest->CreateRects(nullptr, nullptr, 0, 0, &src, &dest));
  EXPECT_EQ(TakeLog(), "CKivTex::CreateRects failed pSrcTex is null\n");
}

TEST_F(KivTexTest, CopyRectCopiesTheOverlapAndLogsTheClippingFailureAfterItsCause) {
  // Each source pixel is opaque and holds its own index in the low bits. Any destination pixel
  // therefore shows which source pixel reached it.
  std::vector<uint32_t> source(100);
  for (size_t i = 0; i < source.size(); ++i)
    source[i] = 0xFF000000u | static_cast<uint32_t>(i);
  CKivTex* pSrc = MakeTex(10, 10, source);
  CKivTex* pDest = MakeTex(10, 10, std::vector<uint32_t>(100, 0x11111111u));
  // x = -5 sends source columns 5..9 to destination columns 0..4. As a trace, pixels[94] is row 9,
  // column 4, which comes from source index 9 * 10 + 9 = 99.
  ASSERT_TRUE(pDest->CopyRect(pSrc, nullptr, -5, 0, 0xFFFFFFFFu, 0, false));
  const std::vector<uint32_t> pixels = GetPixels(pDest);
  EXPECT_EQ(pixels[0], source[5]);  // the right half of the source lands in columns 0-4
  EXPECT_EQ(pixels[94], source[99]);
  EXPECT_EQ(pixels[5], 0x11111111u);  // columns 5-9 untouched
  TakeLog();
  // The clipping failure is logged first and CopyRect's own line follows it.
  EXPECT_FALSE(pDest->CopyRect(pSrc, nullptr, 10, 0, 0xFFFFFFFFu, 0, false));
  EXPECT_EQ(TakeLog(),
            "CKivTex::CreateRects failed destRect.left >= GetXSizeInt()\n"
            "CKivTex::CopyRect failed CreateRects failed\n");
  // Copying a texture onto itself needs two locks of one texture: the second is refused.
  EXPECT_FALSE(pDest->CopyRect(pDest, nullptr, 1, 1, 0xFFFFFFFFu, 0, false));
  // Searched rather than compared, because the refused lock can write lines of its own before this
  // one.
  EXPECT_NE(TakeLog().find("CKivTex::CopyRect failed dest rect lock failed\n"), std::string::npos);
  // The lock taken on the first side is released after the second is refused, so the texture is
  // not left locked.
  EXPECT_FALSE(pDest->IsLocked());
}

TEST_F(KivTexTest, CopyRectCombinesMasksAndAlphaByItsTable) {
  struct Case {
    uint32_t s, d, uSrcMask, uDestMask;
    bool bAlphaMax;
    uint32_t want;
  };
  // Worked example for the masked merge: 0x80123456 & 0x00FF00FF = 0x00120056, and 0xFF654321 &
  // 0xFF00FF00 = 0xFF004300. Their OR is 0xFF124356. With bAlphaMax the masks lose their top byte,
  // giving 0x000000FF and 0x0000FF00, so the colour is 0x004356. The alpha is the larger of the
  // two alphas, 0xC0 or 0x80.
  const Case kCases[] = {
      {0x80123456, 0xFF654321, 0xFFFFFFFF, 0, false, 0x80123456},           // plain copy
      {0x80123456, 0xFF654321, 0x00FF00FF, 0xFF00FF00, false, 0xFF124356},  // masked merge
      {0xC0123456, 0x80654321, 0xFFFFFFFF, 0, true, 0xC0123456},            // higher source alpha: copy
      {0x40123456, 0x80654321, 0xFFFFFFFF, 0, true, 0x80123456},            // lower: colour only
      {0xC0123456, 0x80654321, 0xFF0000FF, 0xFF00FF00, true, 0xC0004356},   // masks cut to 24 bits, source alpha
      {0x40123456, 0x80654321, 0xFF0000FF, 0xFF00FF00, true, 0x80004356},   // destination alpha kept
  };
  for (const Case& c : kCases) {
    CKivTex* pSrc = MakeTex(1, 1, {c.s});
    CKivTex* pDest = MakeTex(1, 1, {c.d});
    ASSERT_TRUE(pDest->CopyRect(pSrc, nullptr, 0, 0, c.uSrcMask, c.uDestMask, c.bAlphaMax));
    // Prints the failing pair in hex.
    EXPECT_EQ(pDest->GetPixel(0, 0), c.want) << std::hex << c.s << " over " << c.d;
  }
}

TEST_F(KivTexTest, BlitRectBlendsByColourAndKeepsTheDestinationAlpha) {
  CKivTex* pDest = MakeTex(2, 1, {0x40102030u, 0x40102030u});
  TakeLog();
  // Colour 0 does nothing at all, not even check its arguments.
  EXPECT_TRUE(pDest->BlitRect(nullptr, nullptr, 500, 500, 0));
  EXPECT_EQ(TakeLog(), "");
  EXPECT_EQ(GetPixels(pDest), (std::vector<uint32_t>{0x40102030u, 0x40102030u}));

  // The first source pixel has alpha 0 and leaves its destination pixel as it was. The second has
  // full alpha and replaces the colour 0xC0B0A0 while the destination alpha 0x40 stays.
  CKivTex* pSrc = MakeTex(2, 1, {0x00FFFFFFu, 0xFFC0B0A0u});
  ASSERT_TRUE(pDest->BlitRect(pSrc, nullptr, 0, 0, 0xFFFFFFFFu));
  EXPECT_EQ(GetPixels(pDest), (std::vector<uint32_t>{0x40102030u, 0x40C0B0A0u}));

  // Another colour: each channel keeps that share of the destination, weighted by the source alpha.
  CKivTex* pHalf = MakeTex(1, 1, {0x80FF0000u});
  CKivTex* pOut = MakeTex(1, 1, {0xFF0000FFu});
  ASSERT_TRUE(pOut->BlitRect(pHalf, nullptr, 0, 0, 0x00800000u));
  // red: w = 128 * 127 / 255 = 63, (255 * 63) / 255 = 63; blue: w = 128, (255 * 127) / 255 = 127.
  EXPECT_EQ(pOut->GetPixel(0, 0), 0xFF3F007Fu);

  // A source without alpha, white: the destination takes its colour and keeps its own alpha.
  CKivTex* pOpaque = MakeTex(1, 1, {0x12345678u}, kKivPixelFormatXRGB8888);
  CKivTex* pAlphaDest = MakeTex(1, 1, {0x80000000u});
  ASSERT_TRUE(pAlphaDest->BlitRect(pOpaque, nullptr, 0, 0, 0xFFFFFFFFu));
  EXPECT_EQ(pAlphaDest->GetPixel(0, 0), 0x80345678u);
}

TEST_F(KivTexTest, CombineMaskRectRaisesAlphaOnly) {
  CKivTex* pSrc = MakeTex(2, 1, {0xC0000000u, 0x10FFFFFFu});
  CKivTex* pDest = MakeTex(2, 1, {0x80123456u, 0x80123456u});
  ASSERT_TRUE(pDest->CombineMaskRect(pSrc, nullptr, 0, 0));
  // Pixel 0 takes the higher source alpha 0xC0. Pixel 1 keeps 0x80 over the source's 0x10, and the
  // source's colour bits reach neither pixel.
  EXPECT_EQ(GetPixels(pDest), (std::vector<uint32_t>{0xC0123456u, 0x80123456u}));
}

TEST_F(KivTexTest, FillRegionBothFormsFillUnderTheMask) {
  CKivTex* pTex = MakeTex(3, 2, std::vector<uint32_t>(6, 0xFF000000u));
  const KivRect rect{1, 0, 1, 1};
  // The inclusive rectangle {1, 0, 1, 1} is column 1 of both rows. The mask 0x00FFFFFF leaves the
  // alpha 0xFF in place.
  ASSERT_TRUE(pTex->FillRegion(0x00ABCDEFu, 0x00FFFFFFu, &rect));
  EXPECT_EQ(GetPixels(pTex),
            (std::vector<uint32_t>{0xFF000000u, 0xFFABCDEFu, 0xFF000000u, 0xFF000000u, 0xFFABCDEFu, 0xFF000000u}));
  // The corner form fills too, with its corners in any order and clipped to the texture.
  ASSERT_TRUE(pTex->FillRegion(9, 1, 2, -4, 0x11223344u, 0xFFFFFFFFu));
  // The corners (9, 1) and (2, -4) order to columns 2..9 and rows -4..1. They clip to column 2 of
  // rows 0..1, which are indices 2 and 5.
  EXPECT_EQ(GetPixels(pTex)[2], 0x11223344u);
  EXPECT_EQ(GetPixels(pTex)[5], 0x11223344u);
  TakeLog();
  // All the corners lie past the 3-wide texture. CreateRect's line is logged before FillRegion's.
  EXPECT_FALSE(pTex->FillRegion(5, 5, 7, 7, 0, 0xFFFFFFFFu));
  EXPECT_EQ(TakeLog(),
            "CKivTex::CreateRect failed destRect.left >= GetXSizeInt()\n"
            "CKivTex::FillRegion failed CreateRect failed\n");
}

TEST_F(KivTexTest, CheckRectFindsAMaskedColour) {
  CKivTex* pTex = MakeTex(2, 2, {0xFF000000u, 0xFF000000u, 0xFF000000u, 0x00FF0000u});
  // Only pixel (1, 1) matches under the 24-bit mask. With the full mask the wanted alpha 0xFF
  // differs from that pixel's 0x00, and the top row does not hold the colour at all.
  EXPECT_TRUE(pTex->CheckRect(0x00FF0000u, 0x00FFFFFFu, nullptr));
  EXPECT_FALSE(pTex->CheckRect(0xFFFF0000u, 0xFFFFFFFFu, nullptr));
  const KivRect topRow{0, 0, 1, 0};
  EXPECT_FALSE(pTex->CheckRect(0x00FF0000u, 0x00FFFFFFu, &topRow));
  // The search releases its lock whether or not it finds the colour.
  EXPECT_FALSE(pTex->IsLocked());
}

TEST_F(KivTexTest, CreateMaskFromColorsTakesAlphaFromBrightness) {
  CKivTex* pTex = MakeTex(2, 1, {0x00FFFFFFu, 0x00FF0000u});
  ASSERT_TRUE(pTex->CreateMaskFromColors(nullptr));
  // White gives alpha 0xFF and pure red gives 0x55, which is 255 / 3. Both results agree with an
  // average of the three channels, and the colour bits stay as they were.
  EXPECT_EQ(GetPixels(pTex), (std::vector<uint32_t>{0xFFFFFFFFu, 0x55FF0000u}));
}

TEST_F(KivTexTest, GetAndSetPixelCheckBoundsThenLock) {
  CKivTex* pTex = MakeTex(4, 3, std::vector<uint32_t>(12, 0xFF102030u));
  // The mask 0x00FF0000 limits the write to the red byte, so 0xFF102030 becomes 0xFFAA2030.
  ASSERT_TRUE(pTex->SetPixel(3, 2, 0x00AA0000u, 0x00FF0000u));
  EXPECT_EQ(pTex->GetPixel(3, 2), 0xFFAA2030u);
  TakeLog();
  // x equal to the width passes the bounds test and is refused by the lock.
  EXPECT_EQ(pTex->GetPixel(4, 0), 0u);
  EXPECT_EQ(TakeLog(),
            "CKivTexD3DWin::LockRect failed because rect is not valid\n"
            "CKivTex::GetPixel failed source rect lock failed\n");
  // A negative x is refused by the bounds test, before any lock is tried.
  EXPECT_EQ(pTex->GetPixel(-1, 0), 0u);
  EXPECT_EQ(TakeLog(), "CKivTex::GetPixel failed x < 0\n");
  // A y of 4 on a 3-row texture fails the y test, with this message.
  EXPECT_FALSE(pTex->SetPixel(0, 4, 0, 0));
  EXPECT_EQ(TakeLog(), "CKivTex::SetPixel failed y > GetYSizeInt()\n");
}

TEST_F(KivTexTest, CompareOrdersByPriorityThenAge) {
  CKivTex* pA = MakeTex(1, 1, {});
  CKivTex* pB = MakeTex(1, 1, {});
  // 2^40 does not fit in 32 bits. If the time were cut to 32 bits it would read as 0 and lose to
  // 5, making Compare return -1 instead of 1.
  pA->SetLastUseTime(int64_t{1} << 40);
  pB->SetLastUseTime(5);
  pB->SetPriority(500);
  // With B at priority 500, A comes out -1 even though A's time is later.
  EXPECT_EQ(pA->Compare(pB), -1);  // priority wins over time
  pB->SetPriority(0);
  EXPECT_EQ(pA->Compare(pB), 1);
  pB->SetLastUseTime(int64_t{1} << 40);
  EXPECT_EQ(pA->Compare(pB), 0);
}

TEST_F(KivTexTest, AlphaFollowsTheFormat) {
  CKivTex* pTex = MakeTex(1, 1, {}, kKivPixelFormatXRGB8888);
  EXPECT_FALSE(pTex->HasAlpha());
  // Asking for alpha on an XRGB texture changes its format to ARGB.
  EXPECT_TRUE(pTex->SetAlpha(true));
  EXPECT_EQ(pTex->GetFormat(), kKivPixelFormatARGB8888);
  EXPECT_TRUE(pTex->HasAlpha());
}

}  // namespace
