// Texts measured against their rectangle and shrunk until they fit, with the outline scaled along.
#include <gtest/gtest.h>

#include <cstring>

#include "Src/graphics/KivText.h"
#include "game/base/GameDrawUtils.h"

namespace {

// The tests need DejaVu Sans at this system path; SetUp stops the test if the font does not load.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class GameDrawUtilsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(m_Text.LoadFont(kDejaVu, "Body", false, 0, false, 3000), nullptr);
    m_pOldFonts = g_pTextFonts;
    // The global font set is switched to the one holding Body for each test and restored in
    // TearDown.
    g_pTextFonts = &m_Text;
  }
  void TearDown() override { g_pTextFonts = m_pOldFonts; }

  // Builds a white, opaque Body layout of the given size and rectangle, with a 3.0 outline.
  static GameTextLayout Layout(int32_t nSize, KivRect rc) {
    GameTextLayout layout;
    std::strcpy(layout.m_Text.m_szFontName, "Body");
    layout.m_Text.m_nSizeY = nSize;
    layout.m_Text.m_nColor = 0xFFFFFF;
    layout.m_Text.m_uAlpha = 255;
    // No word wrap, so a long line stays on one line and cannot fit by wrapping.
    layout.m_Text.m_nFlags = kKivTextNoWordWrap;
    layout.m_rc = rc;
    layout.m_dOutlineWidth = 3.0;
    return layout;
  }

  CKivText m_Text;
  CKivText* m_pOldFonts = nullptr;
};

TEST_F(GameDrawUtilsTest, MeasuringTellsWhetherATextFits) {
  GameTextLayout layout = Layout(1280, {0, 0, 399, 99});
  KivRect rcBounds;
  // A null target only measures, filling rcBounds.
  ASSERT_TRUE(DrawTextWithLayout(layout, nullptr, "Fits", &rcBounds));  // measuring only
  EXPECT_GT(rcBounds.nRight, rcBounds.nLeft);
  EXPECT_TRUE(TextFitsInRect(layout, "Fits", layout.m_rc));
  EXPECT_FALSE(TextFitsInRect(layout, "A much longer line that runs past the box", layout.m_rc));
}

TEST_F(GameDrawUtilsTest, ShrinkingStopsAtSixHundredAndScalesTheOutline) {
  GameTextLayout fits = Layout(1280, {0, 0, 399, 99});
  DrawTextShrinkToFit(&fits, nullptr, "Fits", 100);
  EXPECT_EQ(fits.m_Text.m_nSizeY, 1280);
  EXPECT_DOUBLE_EQ(fits.m_dOutlineWidth, 3.0);

  GameTextLayout never = Layout(3000, {0, 0, 20, 10});
  // With a step of 500 the size goes 3000, 2500, 2000, 1500, 1000, 500 and then stops, since 500
  // is not above 600. The outline scales with it: 3.0 * 500 / 3000 = 0.5.
  DrawTextShrinkToFit(&never, nullptr, "This line never fits in so small a box", 500);
  EXPECT_EQ(never.m_Text.m_nSizeY, 500);  // 1000 was still above 600
  EXPECT_NEAR(never.m_dOutlineWidth, 0.5, 1e-9);

  GameTextLayout empty = Layout(3000, {0, 0, 20, 10});
  EXPECT_FALSE(DrawTextInRectShrinkToFit(&empty, nullptr, "x", {0, 0, 20, 10}, 10.4f));
  EXPECT_EQ(empty.m_Text.m_nSizeY, 3000);  // nothing tried in an empty rectangle
}

}  // namespace
