// Numbers drawn with digit images on the program's scene: what each digit child shows and where, for the
// number forms and the time form; creation failures leave nothing behind; the parent logic keeps the digits
// in step with the value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameSettings.h"
#include "game/base/NumberSprites.h"
#include "tests/runtime/WapTestScene.h"

namespace kivtest {
namespace {

// Name of the image set that SetUp fills with fourteen blank frames; every successful create below
// draws its children from it, while an unknown name makes CreateSpriteNum fail.
constexpr const char* kDigits = "TEST_DIGITS";
constexpr int32_t kX = 100;
constexpr int32_t kY = 50;

class NumberSpritesTest : public SceneRecordTest {
protected:
  void SetUp() override {
    SceneRecordTest::SetUp();
    // Cleared before the scene opens, so a currency scale or pending layer left by an earlier test
    // cannot reach this test's creates.
    Reset();
    ASSERT_TRUE(InitSceneOn(g_Wap));
    // Digits 10 wide; 'S' 12, ',' 4, 'P' 14 and ':' 6, so that every step of the layout shows in the x.
    const int32_t widths[] = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 12, 4, 14, 6};
    // Frames 0-9 are the digits and 10-13 the symbol frames; the order must match kFrameChars in
    // Shown, which reads a child's frame index back as a character.
    for (int32_t nFrame = 0; nFrame < 14; ++nFrame)
      ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(widths[nFrame], 8, kDigits, nFrame, true), nullptr);
  }
  void TearDown() override {
    // The scene is terminated before the globals are reset, so the sprites made by the test go
    // with it.
    g_Wap.Term();
    Reset();
    SceneRecordTest::TearDown();
  }
  static void Reset() {
    g_nCurrencyMultiplier = 1;
    g_nCurrencyDivisor = 1;
    g_bCurrencySymbolAtEnd = false;
    g_NumberSpriteTargetPage = nullptr;
    g_TimeNumberSpriteTargetPage = nullptr;
  }

  // What the children show, left to right: the digit, ',' 'S' 'P' ':' for the symbol frames, '_' for a child
  // hidden or without an image; trailing blanks cut off.
  static std::string Shown(const CSpriteNum* pNumber) {
    // Index 10 reads as 'S', 11 as ',', 12 as 'P' and 13 as ':', the same order as the widths in
    // SetUp.
    static const char kFrameChars[] = "0123456789S,P:";
    std::string s;
    for (int32_t i = 0; i < pNumber->GetDigitCount(); ++i) {
      const CSprite* pDigit = pNumber->GetDigit(i);
      const bool bShown = (pDigit->m_uDrawFlags & kVisualDrawHidden) == 0 && pDigit->GetImage() != nullptr;
      const int32_t nFrame = pDigit->GetFrame();
      s += bShown && nFrame >= 0 && nFrame < 14 ? kFrameChars[nFrame] : '_';
    }
    // When every child is hidden, find_last_not_of returns npos, npos + 1 wraps to 0, and the
    // result is "", which the hidden rows expect.
    return s.substr(0, s.find_last_not_of('_') + 1);
  }
  // The x of every child that shows something.
  static std::vector<int32_t> ShownX(const CSpriteNum* pNumber) {
    std::vector<int32_t> xs;
    const std::string s = Shown(pNumber);
    // Positions in Shown's string are child indices, so a gap such as the minus sign's '_' adds no
    // x, and later children keep their own index.
    for (size_t i = 0; i < s.size(); ++i)
      if (s[i] != '_')
        xs.push_back(pNumber->GetDigit(static_cast<int32_t>(i))->m_nX);
    return xs;
  }
  // One update of the scene's dynamic manager; the parent logic that copies the value into the
  // digits runs only here.
  static void Frame() { g_Wap.m_pDynamicMgr->Update(false); }
};

TEST_F(NumberSpritesTest, EachFormShowsItsCharactersAtTheirPlaces) {
  struct Row {
    const char* pszCase;
    int32_t nValue;
    uint32_t uFlags;
    int32_t nWidth;
    int32_t nMultiplier;
    int32_t nDivisor;
    bool bSymbolAtEnd;
    std::string sShown;
    std::vector<int32_t> xs;  // empty: not checked
  };
  // Flags are OR-ed: 0x20 separates thousands, 0x200 drops the sign, 0x100 is money, 0x10 pads to
  // nWidth with zeros, 0x8 centres, 0x2 right-aligns and 0x4 hides the digits. The step into and
  // out of a comma is 7 each way: '1' at 100, ',' at 107, '2' at 114, which is a 10-wide digit
  // plus the 4-wide comma.
  const Row rows[] = {
      {"zero", 0, 0, 0, 1, 1, false, "0", {100}},
      {"separated", 1234567, 0x20, 0, 1, 1, false, "1,234,567", {100, 107, 114, 124, 134, 141, 148, 158, 168}},
      // A negative value is printed plainly: the minus sign leaves a digit-wide gap.
      {"negative", -1234567, 0x20, 0, 1, 1, false, "_1234567", {110, 120, 130, 140, 150, 160, 170}},
      {"magnitude", -1234567, 0x220, 0, 1, 1, false, "1,234,567", {100, 107, 114, 124, 134, 141, 148, 158, 168}},
      {"money separated", 1000, 0x120, 0, 3, 2, false, "P1,500", {100, 112, 119, 126, 136, 146}},
      {"money plain is not scaled", 1000, 0x100, 0, 3, 2, false, "P1000", {100, 112, 122, 132, 142}},
      {"money symbol after", 5, 0x100, 0, 1, 1, true, "5S", {100, 111}},
      // 214,748,364,700,000 in 64 bits, with its prefix twenty characters: the last two have no child.
      {"cut after the last child", 2147483647, 0x120, 0, 100000, 1, false, "P214,748,364,700,0", {}},
      {"fixed width", 42, 0x10, 6, 1, 1, false, "000042", {100, 110, 120, 130, 140, 150}},
      {"centred", 1234567, 0x28, 0, 1, 1, false, "1,234,567", {66, 73, 80, 90, 100, 107, 114, 124, 134}},
      {"right-aligned", 1234567, 0x22, 0, 1, 1, false, "1,234,567", {27, 34, 41, 51, 61, 68, 75, 85, 95}},
      {"hidden digits", 77, 0x4, 0, 1, 1, false, "", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pszCase);
    // The currency globals are read when the number is built, so each row sets them before its
    // create. In the money rows, 1000 × 3 / 2 = 1500 with separators, while the plain form keeps
    // 1000.
    g_nCurrencyMultiplier = row.nMultiplier;
    g_nCurrencyDivisor = row.nDivisor;
    g_bCurrencySymbolAtEnd = row.bSymbolAtEnd;
    CSpriteNum* pNumber = CreateSpriteNum(5, row.nValue, kDigits, kX, kY, 10, row.nWidth, 0, row.uFlags);
    ASSERT_NE(pNumber, nullptr);
    // Every form has the same fixed number of children; the unused ones stay hidden and Shown
    // trims them.
    EXPECT_EQ(pNumber->GetDigitCount(), kSpriteNumChildren);
    EXPECT_EQ(Shown(pNumber), row.sShown);
    if (!row.xs.empty()) {
      EXPECT_EQ(ShownX(pNumber), row.xs);
    }
    EXPECT_EQ(pNumber->GetDigit(0)->m_nY, kY);
  }
}

TEST_F(NumberSpritesTest, TimesShowHoursMinutesAndSeconds) {
  struct Row {
    int32_t nMs;
    uint32_t uFlags;
    std::string sShown;
    std::vector<int32_t> xs;
  };
  // 3725000 ms is 1 h 2 min 5 s, so "1:02:05"; each ':' step is 8 either side, which is a 10-wide
  // digit plus the 6-wide colon. Flag 0x100 hides the whole time.
  const Row rows[] = {
      {3725000, 0, "1:02:05", {100, 108, 116, 126, 134, 142, 152}},
      {65000, 0, "_1:05", {110, 118, 126, 136}},
      // The zero before ':' stays, so five seconds do not read ":05".
      {5000, 0, "_0:05", {110, 118, 126, 136}},
      {0, 0, "00:00", {100, 110, 118, 126, 136}},
      {65000, 0x100, "", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.nMs);
    CSpriteTimeNum* pTime = CreateSpriteTimeNum(6, kDigits, row.uFlags, 10);
    ASSERT_NE(pTime, nullptr);
    // A new time number starts at value 100 and position (210, 455), whatever the arguments are.
    // The loop then moves it to kX and sets the value itself.
    EXPECT_EQ(pTime->m_nValue, 100);
    EXPECT_EQ(pTime->m_nX, 210);
    EXPECT_EQ(pTime->m_nY, 455);
    EXPECT_EQ(pTime->GetDigitCount(), kSpriteTimeNumChildren);
    pTime->m_nX = kX;
    pTime->m_nValue = row.nMs;
    // No frame runs here; UpdateDigits lays the children out directly from m_nValue and m_nX.
    pTime->UpdateDigits();
    EXPECT_EQ(Shown(pTime), row.sShown);
    EXPECT_EQ(ShownX(pTime), row.xs);
  }
}

TEST_F(NumberSpritesTest, DigitsFollowTheParentsVisibilityClipAndDrawingFlag) {
  CSpriteNum* pNumber = CreateSpriteNum(5, 12, kDigits, kX, kY, 10, 0, 0, 0x400);
  ASSERT_NE(pNumber, nullptr);
  // Flag 0x400 is copied to each child, the first and child 17 alike.
  EXPECT_NE(pNumber->GetDigit(0)->m_uDrawFlags & 0x400u, 0u);
  EXPECT_NE(pNumber->GetDigit(17)->m_uDrawFlags & 0x400u, 0u);
  pNumber->m_rcClip = KivRect{90, 40, 115, 60};
  pNumber->m_uDrawFlags |= kVisualDrawHidden;
  // Hiding the parent and then updating hides every child. Clearing the flag brings the digits
  // back with the parent's clip rectangle.
  pNumber->UpdateDigits();
  EXPECT_EQ(Shown(pNumber), "");
  pNumber->m_uDrawFlags &= ~kVisualDrawHidden;
  pNumber->UpdateDigits();
  EXPECT_EQ(Shown(pNumber), "12");
  EXPECT_EQ(pNumber->GetDigit(1)->m_rcClip.nLeft, 90);
  EXPECT_EQ(pNumber->GetDigit(1)->m_rcClip.nRight, 115);

  SetChildAlpha(pNumber, true, 128);
  for (int32_t i = 0; i < pNumber->GetDigitCount(); ++i) {
    EXPECT_NE(pNumber->GetDigit(i)->m_uDrawFlags & kVisualDrawTransparency, 0u) << i;
    EXPECT_EQ(pNumber->GetDigit(i)->m_byTransparency, 128) << i;
  }
  SetChildAlpha(pNumber, false, 0);
  EXPECT_EQ(pNumber->GetDigit(3)->m_uDrawFlags & kVisualDrawTransparency, 0u);
  // Switching transparency off clears only the draw flag; the alpha byte keeps its earlier 128.
  EXPECT_EQ(pNumber->GetDigit(3)->m_byTransparency, 128);
}

TEST_F(NumberSpritesTest, AFailedCreateLeavesNothingAndClearsThePendingLayer) {
  CDynamicMgr layer(&g_Wap, 1);
  const int32_t nBefore = g_Wap.m_pDynamicMgr->GetCount();
  g_NumberSpriteTargetPage = &layer;
  // A failed create still consumes the pending layer, so the next successful number cannot land on
  // it by mistake.
  EXPECT_EQ(CreateSpriteNum(5, 1, "NO_SUCH_DIGITS", kX, kY, 10, 0, 0, 0), nullptr);
  EXPECT_EQ(g_NumberSpriteTargetPage, nullptr);
  g_TimeNumberSpriteTargetPage = &layer;
  EXPECT_EQ(CreateSpriteTimeNum(6, nullptr, 0, 10), nullptr);
  EXPECT_EQ(g_TimeNumberSpriteTargetPage, nullptr);
  EXPECT_EQ(g_Wap.m_pDynamicMgr->GetCount(), nBefore);
  EXPECT_EQ(layer.GetCount(), 0);

  // A pending layer takes the next number only.
  g_NumberSpriteTargetPage = &layer;
  ASSERT_NE(CreateSpriteNum(5, 1, kDigits, kX, kY, 10, 0, 0, 0), nullptr);
  EXPECT_EQ(g_NumberSpriteTargetPage, nullptr);
  EXPECT_EQ(layer.GetCount(), 1);
  // With the pending layer spent, this number goes to the scene's own manager, so the count there
  // rises by exactly one.
  ASSERT_NE(CreateSpriteNum(5, 2, kDigits, kX, kY, 10, 0, 0, 0), nullptr);
  EXPECT_EQ(layer.GetCount(), 1);
  EXPECT_EQ(g_Wap.m_pDynamicMgr->GetCount(), nBefore + 1);
}

TEST_F(NumberSpritesTest, TheParentLogicShowsANewValueOnTheNextFrame) {
  CSpriteNum* pNumber = CreateSpriteNum(5, 7, kDigits, kX, kY, 10, 0, 0, 0x20);
  ASSERT_NE(pNumber, nullptr);
  // The started flag stays clear until the first frame runs the logic.
  EXPECT_EQ(pNumber->m_uNumFlags & kSpriteNumStarted, 0u);
  Frame();
  EXPECT_EQ(pNumber->m_pLogic->m_nState, kSpriteNumLogicRunning);
  EXPECT_NE(pNumber->m_uNumFlags & kSpriteNumStarted, 0u);
  pNumber->m_nValue = 45000;
  // Writing m_nValue does not redraw by itself; the digits change only on the next frame.
  EXPECT_EQ(Shown(pNumber), "7");
  Frame();
  EXPECT_EQ(Shown(pNumber), "45,000");
  pNumber->m_nX = 300;
  Frame();
  // The same frame update carries a moved parent position to the first child.
  EXPECT_EQ(pNumber->GetDigit(0)->m_nX, 300);
}

}  // namespace
}  // namespace kivtest
