// Numbers drawn with digit images: which frames land where for the flag combinations the bar uses (and the
// slot style), read back from the image they were drawn into; and the same number queued as scene tiles.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Src/runtime/FixedMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Tile.h"
#include "game/base/GameSettings.h"
#include "game/world/ImageNumber.h"
#include "tests/runtime/WapTestScene.h"

namespace kivtest {
namespace {

constexpr const char* kDigits = "TEST_DIGITS";
constexpr const char* kTarget = "TEST_NUMBER_TARGET";
constexpr int32_t kTargetWidth = 240;
constexpr int32_t kRow = 5;
// Digits 8 wide, the "S"/empty slot 6, the comma 4, the "P" 10; every frame leaves its last column clear so
// that two equal characters side by side still read as two.
constexpr int32_t kFrameWidths[13] = {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 6, 4, 10};

uint32_t FrameColour(int32_t nFrame) {
  return 0xFF000000u | (static_cast<uint32_t>(nFrame + 1) * 0x131313u);
}

struct Drawn {
  std::vector<int32_t> frames;
  std::vector<int32_t> lefts;
};

class ImageNumberTest : public SceneRecordTest {
protected:
  const char* InnerDevice() const override { return "memory"; }

  void SetUp() override {
    SceneRecordTest::SetUp();
    ASSERT_TRUE(InitSceneOn(g_Wap));
    for (int32_t f = 0; f < 13; ++f) {
      CImage* pImage = g_Wap.m_pImageMgr->AddImageBlank(kFrameWidths[f], 6, kDigits, f, true);
      ASSERT_NE(pImage, nullptr);
      ASSERT_TRUE(pImage->GetTexture()->FillRegion(0u, 0xFFFFFFFFu, nullptr));
      const KivRect rc{0, 0, kFrameWidths[f] - 2, 5};
      ASSERT_TRUE(pImage->GetTexture()->FillRegion(FrameColour(f), 0xFFFFFFFFu, &rc));
    }
    m_pTarget = g_Wap.m_pImageMgr->AddImageBlank(kTargetWidth, 12, kTarget, 0, true);
    ASSERT_NE(m_pTarget, nullptr);
    g_nCurrencyMultiplier = 1;
    g_nCurrencyDivisor = 1;
    g_bCurrencySymbolAtEnd = false;
  }
  void TearDown() override {
    g_nCurrencyMultiplier = 1;
    g_nCurrencyDivisor = 1;
    g_bCurrencySymbolAtEnd = false;
    g_Wap.Term();
    SceneRecordTest::TearDown();
  }

  // The characters drawn along the row, left to right: each run of one frame's colour.
  Drawn Read() {
    Drawn drawn;
    uint32_t uPrevious = 0;
    for (int32_t x = 0; x < kTargetWidth; ++x) {
      // The blit leaves the target's alpha as it was: the colour alone tells the frame.
      const uint32_t uPixel = m_pTarget->GetTexture()->GetPixel(x, kRow) & 0xFFFFFFu;
      if (uPixel != uPrevious && uPixel != 0) {
        int32_t nFrame = -1;
        for (int32_t f = 0; f < 13; ++f)
          if ((FrameColour(f) & 0xFFFFFFu) == uPixel)
            nFrame = f;
        drawn.frames.push_back(nFrame);
        drawn.lefts.push_back(x);
      }
      uPrevious = uPixel;
    }
    return drawn;
  }
  Drawn Draw(int32_t nValue, uint32_t uFlags, int32_t x, int32_t nWidth = 12) {
    EXPECT_TRUE(m_pTarget->GetTexture()->FillRegion(0u, 0xFFFFFFFFu, nullptr));
    ImageNumber number;
    EXPECT_TRUE(InitImageNumber(x, kRow, &number, kDigits, uFlags));
    number.nValue = nValue;
    number.nWidth = nWidth;
    EXPECT_TRUE(DrawImageNumber(m_pTarget, &number));
    m_nDrawnWidth = number.nDrawnWidth;
    return Read();
  }

  CImage* m_pTarget = nullptr;
  int32_t m_nDrawnWidth = 0;
};

TEST_F(ImageNumberTest, InitFillsTheDefaultsAndFindsTheSet) {
  ImageNumber number;
  number.nSpacing = 7;
  ASSERT_TRUE(InitImageNumber(10, 20, &number, kDigits, kImageNumberSeparators));
  EXPECT_EQ(number.nValue, 898989);
  EXPECT_EQ(number.nWidth, 12);
  EXPECT_EQ(number.nSpacing, 0);
  EXPECT_EQ(number.nDigitWidth, 8);
  EXPECT_EQ(number.nCommaFrame, 11);
  EXPECT_EQ(number.nSuffixFrame, 10);
  EXPECT_EQ(number.nPrefixFrame, 12);
  EXPECT_EQ(number.pSet, g_Wap.m_pImageMgr->FindImageSet(kDigits));

  // The money flag brings the currency sign where the localised setting puts it.
  ASSERT_TRUE(InitImageNumber(0, 0, &number, kDigits, kImageNumberMoney));
  EXPECT_EQ(number.uFlags, kImageNumberMoney | kImageNumberPrefix);
  g_bCurrencySymbolAtEnd = true;
  ASSERT_TRUE(InitImageNumber(0, 0, &number, kDigits, kImageNumberMoney));
  EXPECT_EQ(number.uFlags, kImageNumberMoney | kImageNumberSuffix);

  EXPECT_FALSE(InitImageNumber(0, 0, &number, "TEST_NO_SUCH_DIGITS", 0));
  EXPECT_FALSE(DrawImageNumber(m_pTarget, &number));  // no set: nothing to draw with
  EXPECT_FALSE(InitImageNumber(0, 0, &number, nullptr, 0));
}

TEST_F(ImageNumberTest, TheTextAndItsFramesFollowTheFlags) {
  struct Case {
    const char* pszName;
    int32_t nValue;
    uint32_t uFlags;
    int32_t nWidth;
    std::vector<int32_t> frames;
  };
  const std::vector<Case> cases = {
      {"separators", 1234567, kImageNumberSeparators, 12, {1, 11, 2, 3, 4, 11, 5, 6, 7}},
      {"below a thousand", 999, kImageNumberSeparators, 12, {9, 9, 9}},
      {"fixed width pads with zeros", 42, kImageNumberFixedWidth, 5, {0, 0, 0, 4, 2}},
      {"plain", 42, 0, 5, {4, 2}},
      {"zero", 0, 0, 12, {0}},
      {"zero in a field", 0, kImageNumberFixedWidth, 3, {0, 0, 0}},
      {"minus has no frame", -42, 0, 12, {4, 2}},
      {"suffix", 7, kImageNumberSuffix, 12, {7, 10}},
      {"prefix", 7, kImageNumberPrefix, 12, {12, 7}},
      {"hidden", 1234, kImageNumberHidden, 12, {}},
      {"money as the bar header draws it",
       12345,
       kImageNumberMoney | kImageNumberPrefix | kImageNumberSeparators,
       12,
       {12, 1, 2, 11, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Draw(c.nValue, c.uFlags, 60, c.nWidth).frames, c.frames) << c.pszName;
  }
}

TEST_F(ImageNumberTest, MoneyIsScaledToTheLocalCurrencyWithItsSign) {
  g_nCurrencyMultiplier = 3;
  g_nCurrencyDivisor = 2;
  EXPECT_EQ(Draw(1000, kImageNumberMoney, 60).frames, (std::vector<int32_t>{12, 1, 5, 0, 0}));
  g_bCurrencySymbolAtEnd = true;
  EXPECT_EQ(Draw(1000, kImageNumberMoney, 60).frames, (std::vector<int32_t>{1, 5, 0, 0, 10}));
  // The scaling runs in 64 bits and holds the result to what the text can show.
  g_nCurrencyMultiplier = 100000;
  g_nCurrencyDivisor = 1;
  EXPECT_EQ(Draw(99999999, kImageNumberMoney, 20).frames, (std::vector<int32_t>{2, 1, 4, 7, 4, 8, 3, 6, 4, 7, 10}));
}

TEST_F(ImageNumberTest, CharactersArePlacedCentreToCentreFromTheAnchor) {
  // Left: the first character's centre on x.
  Drawn left = Draw(42, 0, 50);
  EXPECT_EQ(left.lefts, (std::vector<int32_t>{46, 54}));
  EXPECT_EQ(m_nDrawnWidth, 16);
  // Centred: the text's middle on x.
  EXPECT_EQ(Draw(42, kImageNumberCentred, 50).lefts, (std::vector<int32_t>{42, 50}));
  // Right-aligned: back by the drawn width and forward by the last character's width.
  EXPECT_EQ(Draw(42, kImageNumberRight, 50).lefts, (std::vector<int32_t>{38, 46}));
  // Narrow characters take their own half widths: "P" 10, "1" 8, "," 4.
  Drawn mixed = Draw(1000, kImageNumberPrefix | kImageNumberSeparators, 50);
  EXPECT_EQ(mixed.frames, (std::vector<int32_t>{12, 1, 11, 0, 0, 0}));
  EXPECT_EQ(mixed.lefts, (std::vector<int32_t>{45, 55, 63, 67, 75, 83}));
}

TEST_F(ImageNumberTest, TheSlotStyleFillsAFixedRowOfSlots) {
  struct Case {
    const char* pszName;
    int32_t nValue;
    uint32_t uFlags;
    std::vector<int32_t> frames;
  };
  const std::vector<Case> cases = {
      {"digits then empty slots", 42, kImageNumberSlots, {4, 2, 10, 10, 10}},
      {"right-aligned: empty slots first", 42, kImageNumberSlots | kImageNumberRight, {10, 10, 10, 4, 2}},
      {"padding drawn as zeros", 42, kImageNumberSlots | kImageNumberRight | kImageNumberFixedWidth, {0, 0, 0, 4, 2}},
      {"no padding", 42, kImageNumberSlots | kImageNumberRight | kImageNumberNoPadding, {4, 2}},
      {"too long: empty slots only", 123456, kImageNumberSlots, {10, 10, 10, 10, 10}},
      {"exact fit", 12345, kImageNumberSlots, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Draw(c.nValue, c.uFlags, 20, 5).frames, c.frames) << c.pszName;

  // Right-aligned slots step by the digit width: the digits end the row that begins at x.
  EXPECT_EQ(Draw(42, kImageNumberSlots | kImageNumberRight, 20, 5).lefts, (std::vector<int32_t>{16, 24, 32, 40, 48}));
  EXPECT_EQ(m_nDrawnWidth, 40);
  // Centred: the row of empty slots around x, and the digits centred on x over it.
  EXPECT_EQ(Draw(123456, kImageNumberSlots | kImageNumberCentred, 100, 5).lefts,
            (std::vector<int32_t>{80, 88, 96, 104, 112}));
  Drawn centred = Draw(42, kImageNumberSlots | kImageNumberCentred | kImageNumberNoPadding, 100, 5);
  EXPECT_EQ(centred.frames, (std::vector<int32_t>{4, 2}));
  EXPECT_EQ(centred.lefts, (std::vector<int32_t>{92, 100}));
}

TEST_F(ImageNumberTest, WithoutATargetTheCharactersBecomeTilesAfterTheBackground) {
  CFixedMgr* pTiles = g_Wap.m_pFixedMgr;
  ASSERT_NE(pTiles, nullptr);
  pTiles->RemoveAll();
  ImageNumber number;
  ASSERT_TRUE(InitImageNumber(50, 30, &number, kDigits, kImageNumberSeparators));
  number.nValue = 1234;
  number.pBackground = m_pTarget;
  number.xBackground = 7;
  number.yBackground = 9;
  ASSERT_TRUE(DrawImageNumber(nullptr, &number));
  ASSERT_EQ(pTiles->GetCount(), 6);  // background, 1 , 2 3 4
  std::vector<int32_t> xs;
  std::vector<CImage*> images;
  while (CKivObject* pObject = pTiles->m_Queue.RemoveHead()) {
    auto* pTile = static_cast<CTile*>(pObject);
    xs.push_back(pTile->m_nX);
    images.push_back(pTile->m_pImage);
    EXPECT_EQ(pTile->m_nY, xs.size() == 1 ? 9 : 30);
    pTile->Release();
    delete pTile;
  }
  EXPECT_EQ(xs, (std::vector<int32_t>{7, 50, 56, 62, 70, 78}));
  EXPECT_EQ(images[0], m_pTarget);
  EXPECT_EQ(images[2], g_Wap.m_pImageMgr->GetImage(kDigits, 11));

  // The background belongs to the tile form only; drawn into an image, the number comes alone.
  ASSERT_TRUE(m_pTarget->GetTexture()->FillRegion(0u, 0xFFFFFFFFu, nullptr));
  number.y = kRow;
  ASSERT_TRUE(DrawImageNumber(m_pTarget, &number));
  EXPECT_EQ(Read().frames, (std::vector<int32_t>{1, 11, 2, 3, 4}));
  EXPECT_EQ(pTiles->GetCount(), 0);
}

}  // namespace
}  // namespace kivtest
