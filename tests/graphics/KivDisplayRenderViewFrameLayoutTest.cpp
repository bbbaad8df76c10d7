// The frame layout: the game's usual outputs against hand-worked values, stretch, and refused combinations.
#include <gtest/gtest.h>

#include "Src/graphics/KivDisplayRenderViewFrameLayout.h"

namespace {

// Checks the pure layout calculation that turns a work screen, an output size and a back frame
// into visible, safe and work rectangles, scales and a centre, with no device involved. GameInput
// builds the game's usual input. Each test varies the output size, stretch, flags or areas and
// calls Kiv_ComputeFrameLayout once. The golden table holds hand-worked results, and the remaining
// tests cover work coordinates, stretch, refused inputs and direct drawing.
KivFrameLayoutInput GameInput(int32_t nOw, int32_t nOh) {
  KivFrameLayoutInput in;
  in.nWorkSizeX = 1024;
  in.nWorkSizeY = 768;
  in.nOutputSizeX = nOw;
  in.nOutputSizeY = nOh;
  in.nBackFrameSizeX = 1424;
  in.nBackFrameSizeY = 800;
  return in;
}

// H and G are the expected visible width and height. For 1280 x 800 the height 768 is kept and the
// width is 768 * 1280 / 800 = 1228.8, cut to 1228.
struct GoldenLayout {
  int32_t nOw, nOh;
  int32_t H, G;
  float fScaleX, fScaleY;
  KivRect visible;
  KivRect workInVisible;
  bool bIdentity;
};

TEST(KivDisplayRenderViewFrameLayoutTest, GameOutputsMatchTheWorkedLayouts) {
  const GoldenLayout cases[] = {
      // Wider output: the height decides, 102 columns of back frame show on each side.
      {1280, 800, 1228, 768, 1281.0f / 1228.0f, 801.0f / 768.0f, {98, 16, 1325, 783}, {102, 0, 1125, 767}, false},
      // Same aspect, same size: drawn 1:1 without margins.
      {1024, 768, 1024, 768, 1.0f, 1.0f, {200, 16, 1223, 783}, {0, 0, 1023, 767}, true},
      // Smaller than the work screen: never below the minimum, scaled down.
      {800, 600, 1024, 768, 801.0f / 1024.0f, 601.0f / 768.0f, {200, 16, 1223, 783}, {0, 0, 1023, 767}, true},
  };
  for (const GoldenLayout& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nOw << "x" << c.nOh);
    KivFrameLayout out;
    ASSERT_TRUE(Kiv_ComputeFrameLayout(GameInput(c.nOw, c.nOh), &out));
    EXPECT_EQ(out.nVisibleSizeX, c.H);
    EXPECT_EQ(out.nVisibleSizeY, c.G);
    // The expected scales are the output size plus one over the visible size, as 1281 / 1228 in
    // the wider case.
    EXPECT_FLOAT_EQ(out.fScaleX, c.fScaleX);
    EXPECT_FLOAT_EQ(out.fScaleY, c.fScaleY);
    // Safe and work both sit centred in the 1424 x 800 back frame whatever the output: (1424 -
    // 1024) / 2 = 200 and (800 - 768) / 2 = 16.
    EXPECT_EQ(out.safe, (KivRect{200, 16, 1223, 783}));
    EXPECT_EQ(out.work, (KivRect{200, 16, 1223, 783}));
    // Visible is centred in the back frame: (1424 - 1228) / 2 = 98, ending at 98 + 1227 = 1325,
    // and rows 16 to 783. The work screen then starts 200 - 98 = 102 columns into it.
    EXPECT_EQ(out.visible, c.visible);
    EXPECT_EQ(out.workInVisible, c.workInVisible);
    EXPECT_EQ(out.bIdentity, c.bIdentity);
    EXPECT_EQ(out.nCentreX, c.nOw / 2);
    EXPECT_EQ(out.nCentreY, c.nOh / 2);
  }
}

TEST(KivDisplayRenderViewFrameLayoutTest, VisibleRectInWorkCoordinatesSurroundsTheWorkScreen) {
  KivFrameLayout out;
  ASSERT_TRUE(Kiv_ComputeFrameLayout(GameInput(1280, 800), &out));
  // This is the visible rect moved so that the work screen's top left is the origin: 98 - 200 =
  // -102.
  EXPECT_EQ(out.visibleInWork, (KivRect{-102, 0, 1125, 767}));
}

TEST(KivDisplayRenderViewFrameLayoutTest, StretchShowsTheWholeBackFrameWhenCloseEnough) {
  // 1920 x 1000 shows 1474 columns, a little more than the back frame's 1424.
  KivFrameLayoutInput in = GameInput(1920, 1000);
  KivFrameLayout plain;
  ASSERT_TRUE(Kiv_ComputeFrameLayout(in, &plain));
  EXPECT_EQ(plain.nVisibleSizeX, 1474);

  in.fStretchX = 0.05f;  // 0.05 + 1424 / 1474 >= 1
  KivFrameLayout stretched;
  ASSERT_TRUE(Kiv_ComputeFrameLayout(in, &stretched));
  // The visible width becomes the back frame width, so it starts at column 0 and the 1920 output
  // columns stretch over 1424.
  EXPECT_EQ(stretched.nVisibleSizeX, 1424);
  EXPECT_EQ(stretched.visible.nLeft, 0);
  EXPECT_FLOAT_EQ(stretched.fScaleX, 1921.0f / 1424.0f);

  in.fStretchX = 0.01f;  // not enough
  KivFrameLayout kept;
  ASSERT_TRUE(Kiv_ComputeFrameLayout(in, &kept));
  EXPECT_EQ(kept.nVisibleSizeX, 1474);
}

TEST(KivDisplayRenderViewFrameLayoutTest, RefusedCombinations) {
  const KivRect outsideSafe{0, 0, 1023, 767};
  const KivRect tooSmallSafe{0, 0, 99, 99};
  struct Case {
    const char* pszName;
    KivFrameLayoutInput in;
  } cases[] = {
      {"no work width", GameInput(1280, 800)},
      {"no output height", GameInput(1280, 0)},
      {"direct drawing needs equal sizes", GameInput(1280, 800)},
      {"work area outside the safe area", GameInput(1280, 800)},
      {"safe area smaller than the work screen", GameInput(1280, 800)},
      {"back frame smaller than the work screen", GameInput(1280, 800)},
  };
  // Each case changes one field of the game input so that one rule refuses it. The direct-drawing
  // flag needs work and output sizes equal, and 1024 x 768 is not 1280 x 800.
  cases[0].in.nWorkSizeX = 0;
  cases[2].in.nInitFlags = kKivFrameInitNoWorkSurface;
  const KivRect safe{100, 10, 1199, 789};
  cases[3].in.pSafeArea = &safe;
  cases[3].in.pWorkArea = &outsideSafe;
  cases[4].in.pSafeArea = &tooSmallSafe;
  cases[5].in.nBackFrameSizeX = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    KivFrameLayout out;
    EXPECT_FALSE(Kiv_ComputeFrameLayout(c.in, &out));
  }
}

TEST(KivDisplayRenderViewFrameLayoutTest, DirectDrawingWithEqualSizesIsOneToOne) {
  KivFrameLayoutInput in = GameInput(1024, 768);
  in.nInitFlags = kKivFrameInitNoWorkSurface;
  // With direct drawing, a zero back frame size is taken as the work size, as the checks below
  // show.
  in.nBackFrameSizeX = 0;
  in.nBackFrameSizeY = 0;
  KivFrameLayout out;
  ASSERT_TRUE(Kiv_ComputeFrameLayout(in, &out));
  EXPECT_EQ(out.nBackFrameSizeX, 1024);
  EXPECT_EQ(out.nBackFrameSizeY, 768);
  EXPECT_TRUE(out.bIdentity);
  EXPECT_EQ(out.workInVisible, (KivRect{0, 0, 1023, 767}));
}

}  // namespace
