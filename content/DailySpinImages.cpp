// The daily prize wheel's pictures: its pane with the week's day slots, the wheel of each streak tier with its
// prizes, the pointer, the day check marks, the prize plate and its digits, the Spin button, and the pane of the
// reminder shown on quitting (common archive).
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "content/ContentCanvas.h"
#include "content/ContentText.h"
#include "content/DialogArt.h"
#include "content/GameContent.h"

namespace kivcontent {
namespace {

constexpr double kPi = 3.14159265358979323846;

const Rgb kCream{255, 246, 225};
const Rgb kGold{217, 179, 108};
const Rgb kDarkGold{122, 90, 42};
const Rgb kInk{30, 30, 40};

// The prizes of the wheel's twelve sectors by streak tier (the game's reward table).
constexpr int kPrizes[3][12] = {
    {50, 60, 80, 30, 50, 10, 100, 40, 50, 70, 90, 20},
    {125, 150, 200, 75, 125, 25, 250, 100, 125, 175, 225, 50},
    {250, 300, 400, 150, 250, 50, 500, 200, 250, 350, 450, 100},
};
// Sector colours, alternating round the wheel.
const Rgb kSectorColours[6] = {{222, 64, 58},  {247, 176, 45}, {70, 170, 85},
                               {52, 128, 205}, {156, 84, 190}, {236, 112, 160}};

// The pane: 620 x 640 (the day row runs from 90 to 540); the wheel's centre at (289, 422), the day marks at (90 + 75 i,
// 149).
constexpr int kPaneW = 620;
constexpr int kPaneH = 640;
constexpr double kWheelCx = 289;
constexpr double kWheelCy = 422;
// The wheel picture: square, its rim's outer radius.
constexpr int kWheelSize = 396;
constexpr double kWheelRadius = 190;

// A text turned by fAngle (radians, clockwise on the picture) about its centre (cx, cy), with a dark outline.
void TurnedLabel(CCanvas& canvas, const std::string& sText, double cx, double cy, double fSize, double fAngle,
                 const Rgb& colour) {
  const int n = static_cast<int>(fSize * 4);
  CCanvas flat(n, n);
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      if (dx * dx + dy * dy <= 5)
        BoldFace().Draw(flat, sText, n / 2.0 + dx, n / 2.0 + dy, fSize, kInk);
  BoldFace().Draw(flat, sText, n / 2.0, n / 2.0, fSize, colour);
  const double c = std::cos(fAngle);
  const double s = std::sin(fAngle);
  for (int y = int(cy - n); y < int(cy + n); ++y)
    for (int x = int(cx - n); x < int(cx + n); ++x) {
      // Back into the flat picture: the inverse turn.
      const double rx = x + 0.5 - cx;
      const double ry = y + 0.5 - cy;
      const double fx = rx * c + ry * s + n / 2.0;
      const double fy = -rx * s + ry * c + n / 2.0;
      const int ix = static_cast<int>(std::floor(fx));
      const int iy = static_cast<int>(std::floor(fy));
      if (ix < 0 || iy < 0 || ix >= n || iy >= n)
        continue;
      const double a = flat.AlphaAt(ix, iy);
      if (a > 0)
        canvas.Blend(x, y, flat.ColourAt(ix, iy), a);
    }
}

// The wheel of one tier. Turned clockwise by d degrees it shows under the pointer (at the top) the prize of
// sector d / 30, so sector s spans 30 s to 30 s + 30 degrees anticlockwise from the top.
std::vector<uint8_t> Wheel(int nTier) {
  CCanvas canvas(kWheelSize, kWheelSize);
  const double c = kWheelSize / 2.0;
  const double r = kWheelRadius;
  canvas.FillCircle(c, c, r, nTier == 3 ? Rgb{240, 200, 90} : nTier == 2 ? Rgb{200, 205, 215} : kGold);
  canvas.FillCircle(c, c, r - 3, kDarkGold);
  const double rFace = r - 12;
  // Sectors: the angle anticlockwise from the top of each pixel picks its colour.
  canvas.FillShape(0, 0, kWheelSize, kWheelSize, {255, 255, 255}, 1.0,
                   [&](double x, double y) { return std::hypot(x - c, y - c) - rFace; });
  for (int y = 0; y < kWheelSize; ++y)
    for (int x = 0; x < kWheelSize; ++x) {
      const double dx = x + 0.5 - c;
      const double dy = y + 0.5 - c;
      const double d = std::hypot(dx, dy);
      if (d > rFace + 1)
        continue;
      double fDeg = std::atan2(-dx, -dy) * 180 / kPi;
      if (fDeg < 0)
        fDeg += 360;
      const int nSector = static_cast<int>(fDeg / 30) % 12;
      const Rgb base = kSectorColours[nSector % 6];
      // Lighter towards the rim; the face's edge is blended by its coverage.
      const Rgb colour = Mix(Mix(base, {0, 0, 0}, 0.18), Mix(base, {255, 255, 255}, 0.2), d / rFace);
      canvas.Blend(x, y, colour, Coverage(d - rFace));
    }
  // Dividers and the pegs at the sector edges.
  for (int i = 0; i < 12; ++i) {
    const double a = i * 30 * kPi / 180;
    const double ux = -std::sin(a);
    const double uy = -std::cos(a);
    canvas.Line(c + ux * 46, c + uy * 46, c + ux * rFace, c + uy * rFace, 2.5, kCream, 0.9);
    canvas.FillCircle(c + ux * (r - 6), c + uy * (r - 6), 4.5, kCream);
    canvas.FillCircle(c + ux * (r - 6), c + uy * (r - 6), 2.5, {160, 120, 60});
  }
  // Prizes along each sector's middle, reading outwards.
  for (int s = 0; s < 12; ++s) {
    const double fDeg = 30 * s + 15;
    const double a = fDeg * kPi / 180;
    const double fDist = rFace * 0.66;
    const double x = c - std::sin(a) * fDist;
    const double y = c - std::cos(a) * fDist;
    const std::string sText = std::to_string(kPrizes[nTier - 1][s]);
    const double fSize = sText.size() >= 3 ? 26 : 30;
    // Turned so its baseline runs along the radius: outwards on the right half, inwards on the left, so that
    // every prize reads the right way up on the wheel at rest.
    const double fTurn = fDeg > 180 ? -a - kPi / 2 : -a + kPi / 2;
    TurnedLabel(canvas, sText, x, y, fSize, fTurn, kCream);
  }
  // The hub the Spin button sits on.
  canvas.FillCircle(c, c, 50, kDarkGold);
  canvas.FillCircle(c, c, 46, kGold);
  return canvas.Png(true);
}

// The pointer: a red arrow head pointing down into the wheel; frame 2 is kicked aside by a peg.
std::vector<uint8_t> Pointer(int nFrame) {
  const int w = 56, h = 64;
  CCanvas canvas(w, h);
  const double fTilt = nFrame == 2 ? 0.35 : 0.0;
  auto point = [&](double x, double y, double* px, double* py) {
    // Turned about the pin at (28, 18).
    const double rx = x - 28, ry = y - 18;
    *px = 28 + rx * std::cos(fTilt) - ry * std::sin(fTilt);
    *py = 18 + rx * std::sin(fTilt) + ry * std::cos(fTilt);
  };
  double ax, ay, bx, by, tx, ty;
  point(8, 14, &ax, &ay);
  point(48, 14, &bx, &by);
  point(28, 60, &tx, &ty);
  canvas.FillTriangle(ax + 2, ay + 3, bx + 2, by + 3, tx + 2, ty + 3, {0, 0, 0}, 0.35);
  canvas.FillTriangle(ax, ay, bx, by, tx, ty, {120, 20, 20});
  point(13, 17, &ax, &ay);
  point(43, 17, &bx, &by);
  point(28, 53, &tx, &ty);
  canvas.FillTriangle(ax, ay, bx, by, tx, ty, {225, 45, 40});
  canvas.FillCircle(28, 18, 10, kDarkGold);
  canvas.FillCircle(28, 18, 7, kGold);
  canvas.FillCircle(26, 16, 2.5, {255, 255, 255}, 0.6);
  return canvas.Png(true);
}

// A day's mark: frame 0 an empty slot, frame 1 ticked in green.
std::vector<uint8_t> CheckMark(int nFrame) {
  const int n = 52;
  CCanvas canvas(n, n);
  canvas.FillCircle(n / 2.0 + 1, n / 2.0 + 2, 23, {0, 0, 0}, 0.35);
  canvas.FillCircle(n / 2.0, n / 2.0, 23, kGold);
  canvas.FillCircle(n / 2.0, n / 2.0, 19.5, nFrame == 1 ? Rgb{58, 160, 75} : Rgb{240, 232, 210});
  if (nFrame == 1) {
    canvas.Line(15, 27, 23, 35, 6, kCream);
    canvas.Line(23, 35, 38, 17, 6, kCream);
  }
  return canvas.Png(true);
}

// The pane: the title, the week's seven day slots under their names (the seventh, the top tier's, in gold),
// and a dark well round the wheel.
CCanvas SpinPane() {
  const int w = kPaneW, h = kPaneH;
  CCanvas canvas = DialogPane(w, h, "DAILY SPIN");
  // The week: a band with the day names over the slots.
  canvas.FillShape(0, 0, w, h, {12, 26, 38}, 0.6, Rounded(52, 96, 578, 188, 14));
  for (int i = 0; i < 7; ++i) {
    const double x = 90 + 75 * i;
    BoldFace().Draw(canvas, "Day " + std::to_string(i + 1), x, 111, 14, i == 6 ? Rgb{255, 214, 120} : kCream);
    canvas.FillCircle(x, 149, 24, {8, 18, 28}, 0.8);
    canvas.FillCircle(x, 149, 21, {60, 80, 96});
  }
  canvas.FillCircle(kWheelCx, kWheelCy, kWheelRadius + 10, {8, 18, 28}, 0.7);
  return canvas;
}

// The Spin button on the hub: a round red button; frames 1 rest, 2 pressed, 3 greyed, 4 lit.
std::vector<uint8_t> SpinButton(int nFrame) {
  const int n = 96;
  CCanvas canvas(n, n);
  const double fLift = nFrame == 2 ? 2 : 0;
  const Rgb face = nFrame == 3 ? Rgb{140, 140, 140} : nFrame == 4 ? Rgb{250, 90, 80} : Rgb{214, 52, 46};
  canvas.FillCircle(n / 2.0 + 1, n / 2.0 + 3, 44, {0, 0, 0}, 0.4);
  canvas.FillCircle(n / 2.0, n / 2.0 + fLift, 44, {110, 20, 20});
  canvas.FillCircle(n / 2.0, n / 2.0 - 2 + fLift, 40, face);
  canvas.FillShape(0, 0, n, n, {255, 255, 255}, 0.2, Rounded(22, 14 + fLift, n - 22, 34 + fLift, 10));
  Label(canvas, "SPIN", n / 2.0, n / 2.0 - 2 + fLift, 24, kCream);
  return canvas.Png(true);
}

// The prize plate: 300 x 140, "YOU WIN!" above, the prize's digits ending at x 174 on the middle row, and a world
// point coin to their right. Frame 3 is the clean plate the game copies over frame 1 before writing the digits.
std::vector<uint8_t> PrizePlate() {
  const int w = 300, h = 140;
  CCanvas canvas(w, h);
  canvas.FillShape(0, 0, w, h, {0, 0, 0}, 0.4, Rounded(4, 6, w - 1, h - 1, 22));
  canvas.FillShape(0, 0, w, h, kGold, 1.0, Rounded(1, 1, w - 4, h - 5, 22));
  canvas.FillShape(0, 0, w, h, {33, 70, 98}, 1.0, Rounded(7, 7, w - 10, h - 11, 17));
  Label(canvas, "YOU WIN!", w / 2.0, 27, 22, {255, 214, 120});
  // The coin: a star on gold, "WP" under it.
  const double cx = 232, cy = 72;
  canvas.FillCircle(cx, cy + 2, 30, {0, 0, 0}, 0.35);
  canvas.FillCircle(cx, cy, 30, kDarkGold);
  canvas.FillCircle(cx, cy, 26, {246, 200, 70});
  for (int i = 0; i < 5; ++i) {
    const double a0 = (i * 72 - 90) * kPi / 180;
    const double a1 = (i * 72 - 90 + 144) * kPi / 180;
    canvas.FillTriangle(cx, cy, cx + 18 * std::cos(a0), cy + 18 * std::sin(a0), cx + 18 * std::cos(a1),
                        cy + 18 * std::sin(a1), {255, 250, 220});
  }
  BoldFace().Draw(canvas, "WORLD POINTS", w / 2.0, 118, 14, kCream);
  return canvas.Png(true);
}

// A prize digit: 34 x 50, gold with a dark outline.
std::vector<uint8_t> Digit(int nDigit) {
  const int w = 34, h = 50;
  CCanvas canvas(w, h);
  const std::string sText(1, static_cast<char>('0' + nDigit));
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      if (dx * dx + dy * dy <= 5)
        BoldFace().Draw(canvas, sText, w / 2.0 + dx, h / 2.0 + dy, 40, {60, 30, 10}, 0.7);
  BoldFace().Draw(canvas, sText, w / 2.0, h / 2.0, 40, {255, 224, 110});
  return canvas.Png(true);
}

// The reminder's pane: 700 x 440, texts written by the game, a wheel drawn small in the corner.
CCanvas ReminderPane() {
  CCanvas canvas = DialogPane(700, 440, "");
  // A little wheel beside the Close button.
  const double cx = 80, cy = 372, r = 34;
  for (int s = 0; s < 12; ++s) {
    const double a0 = (30 * s - 90) * kPi / 180;
    const double a1 = (30 * s - 60) * kPi / 180;
    canvas.FillTriangle(cx, cy, cx + r * std::cos(a0), cy + r * std::sin(a0), cx + r * std::cos(a1),
                        cy + r * std::sin(a1), kSectorColours[s % 6]);
  }
  canvas.FillCircle(cx, cy, 8, kGold);
  return canvas;
}

}  // namespace

std::vector<GeneratedFile> MakeDailySpinImages() {
  std::vector<GeneratedFile> files;
  const std::string sDir = "DIALOGS/DAILYSPIN/IMAGES/";
  AddPane(files, sDir + "PANES", SpinPane());
  AddFrames(files, sDir + "WHEELS", 1, 3, Wheel);
  AddFrames(files, sDir + "POINTER", 1, 2, Pointer);
  AddFrames(files, sDir + "CHECKMARK", 0, 1, CheckMark);
  // Frame 1 is written on by the game; frame 3 stays clean.
  AddFrames(files, sDir + "AWARDS", 1, 1, [](int) { return PrizePlate(); });
  AddFrames(files, sDir + "AWARDS", 3, 3, [](int) { return PrizePlate(); });
  AddFrames(files, sDir + "NUMBERS", 0, 9, Digit);
  AddFrames(files, sDir + "BUTTONS/SPIN", 1, 4, SpinButton);
  AddPane(files, "DIALOGS/DAILYSPINEXITREMINDER/IMAGES/PANES", ReminderPane());
  return files;
}

}  // namespace kivcontent
