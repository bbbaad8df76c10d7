// The box a picture takes in a window of another size, and the mapping of points and rectangles through it.
#include "platform/Letterbox.h"

#include <gtest/gtest.h>

namespace {

using plat::Letterbox;

TEST(LetterboxTest, PictureFitsEvenlyAndCentred) {
  struct Case {
    int nPw, nPh, nOw, nOh;
    int nLeft, nTop, nWidth, nHeight;
  };
  const Case kCases[] = {
      {1280, 800, 1280, 800, 0, 0, 1280, 800},     // same size
      {1280, 800, 1920, 1080, 96, 0, 1728, 1080},  // maximised: bars left and right
      {320, 200, 640, 800, 0, 200, 640, 400},      // tall window: bars above and below
      {1280, 800, 640, 400, 0, 0, 640, 400},       // shrunk to the same shape
      {1024, 768, 1281, 800, 107, 0, 1067, 800},   // odd leftover: the extra pixel goes right
      {4000, 10, 50, 600, 0, 299, 50, 1},          // a sliver keeps one row
  };
  for (const Case& c : kCases) {
    const Letterbox box(c.nPw, c.nPh, c.nOw, c.nOh);
    EXPECT_EQ(box.GetLeft(), c.nLeft) << c.nOw << "x" << c.nOh;
    EXPECT_EQ(box.GetTop(), c.nTop) << c.nOw << "x" << c.nOh;
    EXPECT_EQ(box.GetWidth(), c.nWidth) << c.nOw << "x" << c.nOh;
    EXPECT_EQ(box.GetHeight(), c.nHeight) << c.nOw << "x" << c.nOh;
  }

  // Nothing to fit (no picture, or a window of no size): every point stays where it is.
  for (const Letterbox& empty : {Letterbox(), Letterbox(0, 800, 1920, 1080), Letterbox(1280, 800, 0, 0)}) {
    EXPECT_TRUE(empty.IsEmpty());
    int nX = 37;
    int nY = -5;
    empty.OutputToPicture(nX, nY);
    empty.PictureToOutput(nX, nY);
    EXPECT_EQ(nX, 37);
    EXPECT_EQ(nY, -5);
  }
}

TEST(LetterboxTest, WindowPointsMapIntoThePictureAndBarsFallOutside) {
  const Letterbox maximised(1280, 800, 1920, 1080);  // picture at 96..1823 x 0..1079
  const Letterbox shrunk(1280, 800, 640, 400);
  struct Case {
    const Letterbox* pBox;
    int nX, nY;
    int nExpectedX, nExpectedY;
  };
  const Case kCases[] = {
      {&maximised, 96, 0, 0, 0},            // first shown pixel
      {&maximised, 1823, 1079, 1279, 799},  // last shown pixel
      {&maximised, 960, 540, 640, 400},     // middle
      {&maximised, 95, 540, -1, 400},       // left bar: just off the picture
      {&maximised, 0, 540, -71, 400},       // far in the bar: further off, on the same side
      {&maximised, 1824, 540, 1280, 400},   // right bar
      {&shrunk, 0, 0, 1, 1},                // one window pixel covers two picture pixels: its centre's
      {&shrunk, 639, 399, 1279, 799},
      {&shrunk, -1, 400, -1, 801},  // outside the window (a captured mouse)
  };
  for (const Case& c : kCases) {
    int nX = c.nX;
    int nY = c.nY;
    c.pBox->OutputToPicture(nX, nY);
    EXPECT_EQ(nX, c.nExpectedX) << c.nX << "," << c.nY;
    EXPECT_EQ(nY, c.nExpectedY) << c.nX << "," << c.nY;
  }

  // Positions between pixels (touch): the picture's edges sit on the box's edges.
  double dX = 96.0;
  double dY = 1080.0;
  maximised.OutputToPicture(dX, dY);
  EXPECT_DOUBLE_EQ(dX, 0.0);
  EXPECT_DOUBLE_EQ(dY, 800.0);
}

TEST(LetterboxTest, TheWayBackLandsOnTheSamePicturePixel) {
  // Enlarged: every picture pixel goes out and comes back as itself.
  for (const Letterbox& box : {Letterbox(1280, 800, 1920, 1080), Letterbox(320, 200, 641, 300)}) {
    for (int i = 0; i < 1280; ++i) {
      int nX = i % 320;
      int nY = i % 200;
      box.PictureToOutput(nX, nY);
      box.OutputToPicture(nX, nY);
      EXPECT_EQ(nX, i % 320);
      EXPECT_EQ(nY, i % 200);
    }
  }
  // Reduced: a warp lands on the window pixel showing the neighbourhood of the asked one.
  const Letterbox shrunk(1280, 800, 640, 400);
  int nX = 1000;
  int nY = 3;
  shrunk.PictureToOutput(nX, nY);
  EXPECT_EQ(nX, 500);
  EXPECT_EQ(nY, 1);

  // A clip rectangle covers the picture's part of the window and never comes out empty.
  struct RectCase {
    const Letterbox box;
    int nL, nT, nR, nB;
    int nEL, nET, nER, nEB;
  };
  const RectCase kRects[] = {
      {Letterbox(1280, 800, 1920, 1080), 0, 0, 1280, 800, 96, 0, 1824, 1080},
      {Letterbox(1280, 800, 1920, 1080), 640, 400, 641, 401, 960, 540, 961, 541},
      {Letterbox(1280, 800, 640, 400), 5, 5, 6, 6, 3, 3, 4, 4},
  };
  for (const RectCase& c : kRects) {
    int l = c.nL, t = c.nT, r = c.nR, b = c.nB;
    c.box.PictureRectToOutput(l, t, r, b);
    EXPECT_EQ(l, c.nEL);
    EXPECT_EQ(t, c.nET);
    EXPECT_EQ(r, c.nER);
    EXPECT_EQ(b, c.nEB);
  }
}

}  // namespace
