// The talking persons of the play screen and the level signs: the fifteen mayors in sash and top hat, the agent
// and the worker in hard hat and overalls, each a half figure facing left in six expressions, with a blink set of
// the same face with the eyes closed; and the empty speech bubbles the game writes their lines into.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "content/BarButtonArt.h"
#include "content/ContentCanvas.h"
#include "content/GameContent.h"

namespace kivcontent {
namespace {

using barbuttonart::Darker;
using barbuttonart::FillRoundRect;
using barbuttonart::Lighter;
using barbuttonart::RoundRectDistance;

// Every person's picture has one size, its centre on the person's place, so the blink set drawn over it lines up.
constexpr int kPersonWidth = 150, kPersonHeight = 200;
constexpr int kPersonFrames = 6;
// The head, turned to the left where the bubbles stand.
constexpr double kHeadX = 94, kHeadY = 86, kHeadRx = 30, kHeadRy = 33;
// The shoulders, narrower than the picture and to its right: the picture's centre is the person's place, and the
// signs stand the same picture at their top right corner, left of which the sign's badge is.
constexpr double kBodyLeft = 34, kBodyRight = 146, kBodyTop = 122, kBodyBottom = 197;

enum class Headwear { TopHat, HardHat, None };
enum class HairStyle { Short, Bald, Curly, Long, Slick };
enum class FacialHair { None, Moustache, Beard, Whiskers };

struct PersonLook {
  const char* pszFolder;  // under GAME/IMAGES/PEOPLE
  uint32_t uSkin;
  uint32_t uHair;
  HairStyle hair;
  FacialHair facial;
  bool bGlasses;
  uint32_t uCoat;  // suit jacket, or the worker's shirt
  uint32_t uNeck;  // tie or bow tie; 0: an open collar
  bool bBowTie;
  uint32_t uSash;  // the mayor's sash; 0: none
  Headwear headwear;
  uint32_t uHat;      // the hat's colour
  uint32_t uHatBand;  // the top hat's band
};

// Mayors 1 to 15, then the agent and the worker: suits, sashes, hats and faces all differ, so a player tells the
// towns' mayors apart at a glance.
const PersonLook kPeople[] = {
    {"MAYOR01", 0xF2C8A0u, 0xB8B8B8u, HairStyle::Short, FacialHair::Moustache, false, 0x2E3F78u, 0xC0302Au, false,
     0xD03A30u, Headwear::TopHat, 0x26262Au, 0xC0302Au},
    {"MAYOR02", 0xE6B48Cu, 0x5A3A1Eu, HairStyle::Curly, FacialHair::None, true, 0x3C6E3Cu, 0xE8C040u, true, 0x2A6AD0u,
     Headwear::TopHat, 0x3A2A1Eu, 0x2A6AD0u},
    {"MAYOR03", 0xC98E62u, 0x1E1A18u, HairStyle::Short, FacialHair::Beard, false, 0x6A2A3Au, 0xF0E0B0u, false,
     0xE8B030u, Headwear::TopHat, 0x1E1E22u, 0xE8B030u},
    {"MAYOR04", 0xF6D2B4u, 0xD89A3Au, HairStyle::Long, FacialHair::None, false, 0x8A3A8Au, 0xFFFFFFu, true, 0x3AA05Au,
     Headwear::TopHat, 0x5A2A6Au, 0x3AA05Au},
    {"MAYOR05", 0x8E5A3Au, 0x2A2420u, HairStyle::Bald, FacialHair::Whiskers, true, 0x46464Eu, 0xD04A2Au, false,
     0xF0D050u, Headwear::TopHat, 0x2A2A2Eu, 0xD04A2Au},
    {"MAYOR06", 0xF2C8A0u, 0xE0E0E0u, HairStyle::Bald, FacialHair::Beard, false, 0x7A5A32u, 0x2A8A5Au, false, 0x8A2A9Au,
     Headwear::TopHat, 0x4A3420u, 0x8A2A9Au},
    {"MAYOR07", 0xDDA77Eu, 0x7A2A1Au, HairStyle::Curly, FacialHair::Moustache, false, 0x1E5A6Au, 0xF07A2Au, true,
     0xF07A2Au, Headwear::TopHat, 0x1A3A44u, 0xF07A2Au},
    {"MAYOR08", 0xB07850u, 0x3A2A22u, HairStyle::Long, FacialHair::None, true, 0xB0402Au, 0x2A2A3Au, false, 0x2A3A8Au,
     Headwear::TopHat, 0x6A1E14u, 0xF0C040u},
    {"MAYOR09", 0xF6D8BCu, 0xF0D070u, HairStyle::Short, FacialHair::None, false, 0x2A2A2Eu, 0xD03A5Au, true, 0xD03A5Au,
     Headwear::TopHat, 0x2A2A2Eu, 0xD03A5Au},
    {"MAYOR10", 0xC08860u, 0x8A8A8Au, HairStyle::Slick, FacialHair::Moustache, true, 0x5A6A2Au, 0xE0E0E0u, false,
     0xE04A3Au, Headwear::TopHat, 0x3A3A20u, 0xE0E0E0u},
    {"MAYOR11", 0xEAB896u, 0x4A2A14u, HairStyle::Slick, FacialHair::Beard, false, 0x3A4A8Au, 0xF0D040u, false,
     0x40B0B0u, Headwear::TopHat, 0x22304Au, 0x40B0B0u},
    {"MAYOR12", 0x9A6A48u, 0x1A1614u, HairStyle::Curly, FacialHair::None, false, 0xD0A030u, 0x2A4A8Au, true, 0x2A4A8Au,
     Headwear::TopHat, 0x5A3A10u, 0x2A4A8Au},
    {"MAYOR13", 0xF2C8A0u, 0xA04A20u, HairStyle::Long, FacialHair::None, true, 0x2A7A7Au, 0xF0A0B0u, true, 0xF0A0B0u,
     Headwear::TopHat, 0x1A4A4Au, 0xF0A0B0u},
    {"MAYOR14", 0xD6A07Au, 0xD0D0D0u, HairStyle::Short, FacialHair::Whiskers, false, 0x6A6A72u, 0x8A2A2Au, false,
     0x3A8A3Au, Headwear::TopHat, 0x3A3A40u, 0x3A8A3Au},
    {"MAYOR15", 0xF6D2B4u, 0x2A1A10u, HairStyle::Slick, FacialHair::None, false, 0x8A1E2Au, 0xFFFFFFu, true, 0xF0C030u,
     Headwear::TopHat, 0x14141Au, 0xF0C030u},
    {"AGENT", 0xE6B48Cu, 0x5A3A1Eu, HairStyle::Slick, FacialHair::None, true, 0x5A5A62u, 0x2A7AD0u, false, 0,
     Headwear::None, 0, 0},
    {"WORKER", 0xDDA77Eu, 0x6A3A1Au, HairStyle::Short, FacialHair::Moustache, false, 0xD8642Au, 0, false, 0,
     Headwear::HardHat, 0xF2C230u, 0},
};

// The six expressions, frame by frame; the person logic shows frame 0.
enum class Expression { Smile, Looking, Happy, Concerned, Surprised, Talking };
constexpr Expression kExpressions[kPersonFrames] = {Expression::Smile,     Expression::Looking,   Expression::Happy,
                                                    Expression::Concerned, Expression::Surprised, Expression::Talking};

const Rgb kInk = {42, 26, 16};
const Rgb kLips = {138, 58, 42};
const Rgb kMouth = {96, 24, 24};

double EllipseDistance(double x, double y, double cx, double cy, double rx, double ry) {
  return (std::hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * std::min(rx, ry);
}

void FillEllipse(CCanvas& canvas, double cx, double cy, double rx, double ry, const Rgb& c, double a = 1.0) {
  canvas.FillShape(int(cx - rx - 2), int(cy - ry - 2), int(cx + rx + 3), int(cy + ry + 3), c, a,
                   [&](double x, double y) { return EllipseDistance(x, y, cx, cy, rx, ry); });
}

// A curve through three points (a parabola), drawn as short strokes.
void Curve(CCanvas& canvas, double ax, double ay, double mx, double my, double bx, double by, double fWidth,
           const Rgb& c) {
  constexpr int kSteps = 10;
  double px = ax, py = ay;
  for (int i = 1; i <= kSteps; ++i) {
    const double t = double(i) / kSteps;
    const double x = (1 - t) * (1 - t) * ax + 2 * (1 - t) * t * mx + t * t * bx;
    const double y = (1 - t) * (1 - t) * ay + 2 * (1 - t) * t * my + t * t * by;
    canvas.Line(px, py, x, y, fWidth, c);
    px = x;
    py = y;
  }
}

// The body: shoulders and chest cut off at the picture's bottom, turned a little to the left.
// The bust's outline: round shoulders, the bottom cut straight with small round corners.
double BustDistance(double x, double y) {
  const double fShoulders = RoundRectDistance(x, y, kBodyLeft - 3, kBodyTop - 3, kBodyRight + 3, kBodyBottom + 60, 34);
  const double fBottom = RoundRectDistance(x, y, kBodyLeft - 3, kBodyTop - 60, kBodyRight + 3, kBodyBottom, 12);
  return std::max(fShoulders, fBottom);
}

// Trims everything drawn so far to the bust and rims its sides and bottom in the coat's dark.
void TrimToBust(CCanvas& canvas, const Rgb& rim) {
  for (int y = int(kBodyTop) + 20; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x) {
      const double d = BustDistance(x + 0.5, y + 0.5);
      const double a = canvas.AlphaAt(x, y) * Coverage(d);
      canvas.Set(x, y, canvas.ColourAt(x, y), a);
      if (a > 0)
        canvas.Blend(x, y, rim, Coverage(-d - 3));
    }
}

void DrawBody(CCanvas& canvas, const PersonLook& look) {
  const Rgb coat = FromHex(look.uCoat), skin = FromHex(look.uSkin);
  const bool bWorker = look.headwear == Headwear::HardHat;
  const double l = kBodyLeft, r = kBodyRight, top = kBodyTop;
  FillRoundRect(canvas, l - 3, top - 3, r + 3, 236, 34, Darker(coat, 0.45));
  FillRoundRect(canvas, l, top, r, 236, 31, coat);
  // Light from the left: the far shoulder is in shade.
  canvas.FillShape(int(l), int(top), int(r) + 1, kPersonHeight, Darker(coat, 0.15), 1.0, [&](double x, double y) {
    return std::max(RoundRectDistance(x, y, l, top, r, 236, 31), r - 28 - x);
  });
  // The neck.
  canvas.FillRect(int(kHeadX - 13), int(kHeadY + 20), int(kHeadX + 11), int(top) + 8, Darker(skin, 0.12));
  const double cx = kHeadX - 10;  // the front of the chest
  if (bWorker) {
    // An open shirt collar, the overalls' bib with straps, buttons and a pocket with a pencil.
    canvas.FillTriangle(cx - 16, 121, cx + 18, 121, cx + 1, 146, Darker(skin, 0.12));
    canvas.FillTriangle(cx - 22, 120, cx - 2, 122, cx - 12, 140, Lighter(coat, 0.25));
    canvas.FillTriangle(cx + 24, 120, cx + 4, 122, cx + 15, 140, Lighter(coat, 0.25));
    for (int i = 0; i < 5; ++i)
      canvas.Line(l + 10 + i * 22, 128, l + 2 + i * 22, 200, 2, Darker(coat, 0.25), 0.5);
    const Rgb denim = FromHex(0x3A5EA0u);
    FillRoundRect(canvas, cx - 30, 152, cx + 32, 230, 8, Darker(denim, 0.4));
    FillRoundRect(canvas, cx - 28, 154, cx + 30, 230, 7, denim);
    canvas.Line(cx - 24, 158, l + 16, 124, 11, Darker(denim, 0.4));
    canvas.Line(cx - 24, 158, l + 16, 124, 8, denim);
    canvas.Line(cx + 26, 158, r - 18, 124, 11, Darker(denim, 0.4));
    canvas.Line(cx + 26, 158, r - 18, 124, 8, denim);
    for (double bx : {cx - 22, cx + 24}) {
      canvas.FillCircle(bx, 160, 4.5, FromHex(0x8A8A90u));
      canvas.FillCircle(bx - 1, 159, 2, FromHex(0xE0E0E8u));
    }
    FillRoundRect(canvas, cx - 10, 170, cx + 16, 192, 4, Darker(denim, 0.18));
    canvas.Line(cx - 10, 170, cx + 16, 170, 1.5, Lighter(denim, 0.35));
    canvas.Line(cx + 6, 174, cx + 10, 160, 4, FromHex(0xF0C030u));
    canvas.Line(cx + 10, 160, cx + 11, 157, 2, FromHex(0x3A2A1Au));
    TrimToBust(canvas, Darker(coat, 0.45));
    return;
  }
  // Shirt front, lapels and the tie or bow tie.
  canvas.FillTriangle(cx - 18, 121, cx + 20, 121, cx + 1, 168, FromHex(0xFAF6EEu));
  canvas.FillTriangle(cx - 18, 121, cx - 2, 168, cx - 26, 150, Darker(coat, 0.28));
  canvas.FillTriangle(cx + 20, 121, cx + 4, 168, cx + 30, 150, Darker(coat, 0.28));
  if (look.uNeck != 0) {
    const Rgb neck = FromHex(look.uNeck);
    if (look.bBowTie) {
      canvas.FillTriangle(cx + 1, 128, cx - 13, 120, cx - 13, 136, Darker(neck, 0.2));
      canvas.FillTriangle(cx + 1, 128, cx + 15, 120, cx + 15, 136, Darker(neck, 0.2));
      canvas.FillTriangle(cx + 1, 128, cx - 11, 122, cx - 11, 134, neck);
      canvas.FillTriangle(cx + 1, 128, cx + 13, 122, cx + 13, 134, neck);
      canvas.FillCircle(cx + 1, 128, 4, Darker(neck, 0.1));
    } else {
      canvas.FillTriangle(cx - 6, 122, cx + 8, 122, cx + 1, 131, Darker(neck, 0.15));
      canvas.FillTriangle(cx - 5, 130, cx + 7, 130, cx + 1, 166, neck);
      canvas.FillTriangle(cx - 5, 130, cx + 1, 130, cx + 1, 166, Darker(neck, 0.12));
    }
  }
  if (look.uSash != 0) {
    // The mayor's sash from the far shoulder across the chest, gold-edged, with a medal.
    const Rgb sash = FromHex(look.uSash), gold = FromHex(0xE8C040u);
    const double x0 = r - 12, y0 = top + 4, x1 = l + 8, y1 = 206;
    canvas.Line(x0, y0, x1, y1, 26, Darker(gold, 0.3));
    canvas.Line(x0, y0, x1, y1, 22, gold);
    canvas.Line(x0, y0, x1, y1, 16, sash);
    canvas.Line(x0 - 4, y0 + 3, x1 + 4, y1 - 3, 3, Lighter(sash, 0.3), 0.6);
    const double mx = cx + 22, my = 160;
    canvas.FillCircle(mx, my, 11, Darker(gold, 0.35));
    canvas.FillCircle(mx, my, 9, gold);
    canvas.FillCircle(mx - 2, my - 2, 4, Lighter(gold, 0.6));
    canvas.FillTriangle(mx - 6, my + 8, mx, my + 8, mx - 8, my + 24, sash);
    canvas.FillTriangle(mx, my + 8, mx + 6, my + 8, mx + 8, my + 24, sash);
  }
  TrimToBust(canvas, Darker(coat, 0.45));
}

void DrawHairBehind(CCanvas& canvas, const PersonLook& look) {
  const Rgb hair = FromHex(look.uHair);
  switch (look.hair) {
    case HairStyle::Long:
      FillEllipse(canvas, kHeadX + 10, kHeadY + 10, kHeadRx + 6, kHeadRy + 16, Darker(hair, 0.2));
      break;
    case HairStyle::Curly:
      for (int i = 0; i < 7; ++i) {
        const double a = -2.4 + i * 0.55;
        canvas.FillCircle(kHeadX + 6 + std::cos(a) * 30, kHeadY - 4 + std::sin(a) * 30, 10, Darker(hair, 0.1));
      }
      break;
    default:
      break;
  }
}

// Hair over the head: at the back and the sides under a hat, over the crown without one.
void DrawHairFront(CCanvas& canvas, const PersonLook& look) {
  const Rgb hair = FromHex(look.uHair);
  const bool bHat = look.headwear != Headwear::None;
  switch (look.hair) {
    case HairStyle::Bald:
      // A fringe round the back of the head.
      canvas.FillShape(int(kHeadX - 5), int(kHeadY - 20), int(kHeadX + 34), int(kHeadY + 16), hair, 1.0,
                       [&](double x, double y) {
                         const double d = EllipseDistance(x, y, kHeadX, kHeadY, kHeadRx + 2, kHeadRy + 1);
                         return std::max({d, -d - 7, kHeadX + 8 - x});
                       });
      return;
    case HairStyle::Curly:
      for (int i = 0; i < 6; ++i) {
        const double a = -2.9 + i * 0.42;
        canvas.FillCircle(kHeadX + 4 + std::cos(a) * 26, kHeadY - 6 + std::sin(a) * 26, bHat ? 7 : 9, hair);
      }
      break;
    case HairStyle::Long:
      // Over the crown and down the back to the shoulder, the face left clear.
      canvas.FillShape(int(kHeadX - 34), int(kHeadY - 40), int(kHeadX + 40), int(kHeadY + 44), hair, 1.0,
                       [&](double x, double y) {
                         const double d = EllipseDistance(x, y, kHeadX + 6, kHeadY + 4, kHeadRx + 7, kHeadRy + 10);
                         const double face = EllipseDistance(x, y, kHeadX - 9, kHeadY + 12, kHeadRx - 2, kHeadRy - 2);
                         return std::max({d, -face, y - (kHeadY + 16)});
                       });
      break;
    case HairStyle::Slick:
    case HairStyle::Short:
      // A crescent over the crown and down behind the ear.
      canvas.FillShape(
          int(kHeadX - 34), int(kHeadY - 38), int(kHeadX + 36), int(kHeadY + 16), hair, 1.0, [&](double x, double y) {
            const double d = EllipseDistance(x, y, kHeadX + 2, kHeadY - 3, kHeadRx + 3, kHeadRy + 3);
            const double fDrop = look.hair == HairStyle::Slick ? 9 : 7;
            const double face = EllipseDistance(x, y, kHeadX - 6, kHeadY + fDrop, kHeadRx - 1, kHeadRy - 1);
            return std::max({d, -face, y - (kHeadY + 12)});
          });
      if (look.hair == HairStyle::Slick)
        Curve(canvas, kHeadX - 22, kHeadY - 22, kHeadX - 2, kHeadY - 34, kHeadX + 22, kHeadY - 26, 1.5,
              Lighter(hair, 0.35));
      break;
  }
}

// The ear on the far side, over the hair.
void DrawEar(CCanvas& canvas, const PersonLook& look) {
  const Rgb skin = FromHex(look.uSkin);
  FillEllipse(canvas, kHeadX + 25, kHeadY + 3, 6.5, 9, Darker(skin, 0.3));
  FillEllipse(canvas, kHeadX + 25, kHeadY + 3, 5, 7.5, Darker(skin, 0.05));
  Curve(canvas, kHeadX + 24, kHeadY - 2, kHeadX + 28, kHeadY + 3, kHeadX + 24, kHeadY + 8, 1.5, Darker(skin, 0.3));
}

void DrawHat(CCanvas& canvas, const PersonLook& look) {
  const Rgb hat = FromHex(look.uHat);
  if (look.headwear == Headwear::TopHat) {
    // Crown, band, brim; a soft light on the left side.
    FillRoundRect(canvas, kHeadX - 25, kHeadY - 80, kHeadX + 23, kHeadY - 26, 4, Darker(hat, 0.5));
    FillRoundRect(canvas, kHeadX - 23, kHeadY - 78, kHeadX + 21, kHeadY - 27, 3, hat);
    canvas.FillRect(int(kHeadX - 18), int(kHeadY - 76), int(kHeadX - 12), int(kHeadY - 44), Lighter(hat, 0.18));
    canvas.FillRect(int(kHeadX - 23), int(kHeadY - 42), int(kHeadX + 21), int(kHeadY - 32), FromHex(look.uHatBand));
    FillRoundRect(canvas, kHeadX - 42, kHeadY - 33, kHeadX + 38, kHeadY - 23, 5, Darker(hat, 0.5));
    FillRoundRect(canvas, kHeadX - 40, kHeadY - 31, kHeadX + 36, kHeadY - 25, 3, hat);
    return;
  }
  if (look.headwear == Headwear::HardHat) {
    // A dome with a ridge and a peak to the front (left).
    canvas.FillShape(int(kHeadX - 36), int(kHeadY - 52), int(kHeadX + 36), int(kHeadY - 10), Darker(hat, 0.4), 1.0,
                     [&](double x, double y) {
                       return std::max(EllipseDistance(x, y, kHeadX + 1, kHeadY - 14, 33, 36), y - (kHeadY - 14));
                     });
    canvas.FillShape(int(kHeadX - 34), int(kHeadY - 50), int(kHeadX + 34), int(kHeadY - 12), hat, 1.0,
                     [&](double x, double y) {
                       return std::max(EllipseDistance(x, y, kHeadX + 1, kHeadY - 14, 31, 34), y - (kHeadY - 15));
                     });
    FillEllipse(canvas, kHeadX - 12, kHeadY - 34, 8, 10, Lighter(hat, 0.45), 0.7);
    canvas.Line(kHeadX + 1, kHeadY - 47, kHeadX + 1, kHeadY - 16, 7, Darker(hat, 0.15));
    FillRoundRect(canvas, kHeadX - 46, kHeadY - 19, kHeadX + 36, kHeadY - 10, 4, Darker(hat, 0.4));
    FillRoundRect(canvas, kHeadX - 44, kHeadY - 17, kHeadX + 34, kHeadY - 12, 2.5, Darker(hat, 0.08));
  }
}

// The eyes: the near one larger, the far one a little towards the ear; closed they are lids with lashes.
void DrawEyes(CCanvas& canvas, const PersonLook& look, Expression expression, bool bClosed) {
  const Rgb skin = FromHex(look.uSkin);
  const double ey = kHeadY - 3;
  const double aEyeX[2] = {kHeadX - 15, kHeadX + 5};
  const double aEyeR[2] = {5.8, 5.0};
  const double fLookX = expression == Expression::Looking ? -2.6 : -1.4;
  const double fLookY = expression == Expression::Looking ? -1.5 : 0.5;
  for (int i = 0; i < 2; ++i) {
    const double cx = aEyeX[i], r = aEyeR[i];
    if (bClosed) {
      FillEllipse(canvas, cx, ey, r + 1, r * 1.15 + 1, Darker(skin, 0.1));
      if (expression == Expression::Happy)
        Curve(canvas, cx - r, ey + 1, cx, ey - 5, cx + r, ey + 1, 2.2, kInk);
      else if (expression == Expression::Concerned)
        Curve(canvas, cx - r, ey + (i == 0 ? 2 : 0), cx, ey + 3, cx + r, ey + (i == 0 ? 0 : 2), 2.2, kInk);
      else
        Curve(canvas, cx - r, ey, cx, ey + 4, cx + r, ey, 2.2, kInk);
    } else {
      const double ry = expression == Expression::Surprised ? r * 1.4 : r * 1.15;
      FillEllipse(canvas, cx, ey, r + 0.8, ry + 0.8, Darker(skin, 0.35));
      FillEllipse(canvas, cx, ey, r, ry, FromHex(0xFFFFFFu));
      canvas.FillCircle(cx + fLookX, ey + fLookY, r * 0.55, kInk);
      canvas.FillCircle(cx + fLookX - 1, ey + fLookY - 1.2, 1.1, FromHex(0xFFFFFFu));
    }
  }
  // Brows by mood, in the hair's colour (dark for the bald).
  const Rgb brow = look.hair == HairStyle::Bald ? Darker(FromHex(look.uHair), 0.4) : Darker(FromHex(look.uHair), 0.15);
  for (int i = 0; i < 2; ++i) {
    const double cx = aEyeX[i];
    double yIn = ey - 10, yOut = ey - 10;  // inner end towards the nose (left of the near eye's right)
    switch (expression) {
      case Expression::Happy:
      case Expression::Surprised:
        yIn = yOut = ey - 13;
        break;
      case Expression::Concerned:
        yIn = ey - 13;
        yOut = ey - 8;
        break;
      case Expression::Looking:
        if (i == 1)
          yIn = yOut = ey - 14;
        break;
      default:
        break;
    }
    // The inner end of the near brow is its right one, of the far brow its left one.
    const double xl = cx - 6, xr = cx + 6;
    const double yl = i == 0 ? yOut : yIn, yr = i == 0 ? yIn : yOut;
    canvas.Line(xl, yl, xr, yr, 2.6, brow);
  }
  if (look.bGlasses) {
    const Rgb frame = FromHex(0x2A2A30u);
    for (int i = 0; i < 2; ++i) {
      const double cx = aEyeX[i], r = aEyeR[i] + 3.5;
      canvas.FillShape(int(cx - r - 3), int(ey - r - 3), int(cx + r + 3), int(ey + r + 3), frame, 1.0,
                       [&](double x, double y) { return std::abs(std::hypot(x - cx, y - ey) - r) - 0.9; });
      FillEllipse(canvas, cx, ey, r - 1, r - 1, FromHex(0xCFE6F0u), 0.18);
    }
    canvas.Line(aEyeX[0] + aEyeR[0] + 3.5, ey - 1, aEyeX[1] - aEyeR[1] - 3.5, ey - 1, 1.8, frame);
    canvas.Line(aEyeX[1] + aEyeR[1] + 3.5, ey - 1, kHeadX + 24, ey - 3, 1.8, frame);
  }
}

void DrawMouth(CCanvas& canvas, Expression expression) {
  const double mx = kHeadX - 13, my = kHeadY + 16;
  switch (expression) {
    case Expression::Smile:
    case Expression::Looking:
      Curve(canvas, mx - 9, my - 2, mx - 1, my + 5, mx + 8, my - 2, 2.6, kLips);
      break;
    case Expression::Happy:
      canvas.FillShape(int(mx - 12), int(my - 5), int(mx + 12), int(my + 12), kMouth, 1.0, [&](double x, double y) {
        return std::max(std::hypot(x - mx, y - (my - 4)) - 10.5, (my - 3) - y);
      });
      canvas.FillRect(int(mx - 8), int(my - 3), int(mx + 9), int(my + 1), FromHex(0xFFFFFFu));
      FillEllipse(canvas, mx + 1, my + 4.5, 5, 2.5, FromHex(0xE07070u));
      break;
    case Expression::Concerned:
      Curve(canvas, mx - 8, my + 4, mx, my - 2, mx + 8, my + 3, 2.6, kLips);
      break;
    case Expression::Surprised:
      FillEllipse(canvas, mx, my + 2, 4.5, 6, kMouth);
      break;
    case Expression::Talking:
      FillEllipse(canvas, mx, my + 1, 7.5, 4.5, kMouth);
      FillEllipse(canvas, mx + 1, my + 3, 4, 2, FromHex(0xE07070u));
      break;
  }
}

void DrawFacialHair(CCanvas& canvas, const PersonLook& look) {
  const Rgb hair = FromHex(look.uHair);
  const double mx = kHeadX - 13, my = kHeadY + 16;
  switch (look.facial) {
    case FacialHair::Moustache:
      FillEllipse(canvas, mx - 6, my - 6, 7, 3.5, hair);
      FillEllipse(canvas, mx + 5, my - 6, 7, 3.5, hair);
      break;
    case FacialHair::Beard:
      canvas.FillShape(int(kHeadX - 32), int(kHeadY + 2), int(kHeadX + 28), int(kHeadY + 42), hair, 1.0,
                       [&](double x, double y) {
                         const double d = EllipseDistance(x, y, kHeadX - 2, kHeadY + 12, kHeadRx + 2, kHeadRy - 2);
                         // Open round the mouth.
                         const double mouth = EllipseDistance(x, y, mx, my + 1, 11, 7);
                         return std::max({d, (kHeadY + 6) - y, -mouth});
                       });
      FillEllipse(canvas, mx - 1, my - 6, 12, 3.5, hair);
      break;
    case FacialHair::Whiskers:
      canvas.FillShape(int(kHeadX + 4), int(kHeadY - 6), int(kHeadX + 26), int(kHeadY + 24), hair, 1.0,
                       [&](double x, double y) { return EllipseDistance(x, y, kHeadX + 16, kHeadY + 10, 8, 13); });
      FillEllipse(canvas, mx - 1, my - 6, 10, 3, hair);
      break;
    case FacialHair::None:
      break;
  }
}

// One picture of a person: body, head, hair, face by expression, and the hat.
CCanvas DrawPerson(const PersonLook& look, Expression expression, bool bEyesClosed) {
  CCanvas canvas(kPersonWidth, kPersonHeight);
  const Rgb skin = FromHex(look.uSkin);
  DrawHairBehind(canvas, look);
  DrawBody(canvas, look);
  // The head, the nose jutting to the left.
  FillEllipse(canvas, kHeadX, kHeadY, kHeadRx + 1.5, kHeadRy + 1.5, Darker(skin, 0.35));
  FillEllipse(canvas, kHeadX, kHeadY, kHeadRx, kHeadRy, skin);
  FillEllipse(canvas, kHeadX + 8, kHeadY + 6, 16, 18, Darker(skin, 0.06), 0.8);
  FillEllipse(canvas, kHeadX - 24, kHeadY + 6, 6.5, 6, Darker(skin, 0.3));
  FillEllipse(canvas, kHeadX - 23, kHeadY + 5.5, 5.2, 4.8, skin);
  FillEllipse(canvas, kHeadX - 20, kHeadY + 12, 5, 3, FromHex(0xE88A7Au), 0.35);
  DrawHairFront(canvas, look);
  DrawEar(canvas, look);
  DrawMouth(canvas, expression);
  DrawFacialHair(canvas, look);
  DrawEyes(canvas, look, expression, bEyesClosed);
  DrawHat(canvas, look);
  return canvas;
}

std::string FramePath(const std::string& sFolder, int nFrame) {
  char szFile[32];
  std::snprintf(szFile, sizeof(szFile), "/FRAME%03d.PNG", nFrame);
  return sFolder + szFile;
}

// A speech bubble: where the game puts it, the rectangle its text goes in, and whom its tail points at.
struct BubbleKind {
  const char* pszFolder;
  int nX, nY;                                        // the bubble sprite's place (its picture's centre)
  int nTextLeft, nTextTop, nTextRight, nTextBottom;  // in the picture
  int nSpeakerX, nSpeakerY;                          // the speaker's mouth on the screen
};

// The persons' places on the play screen (their pictures' centres).
constexpr int kMayorX = 956, kMayorY = 122;
constexpr int kAgentX = 958, kAgentY = 52;
constexpr int kWorkerX = 960, kWorkerY = 580;
// The speakers' mouths: a person's place plus the mouth's offset from the picture's centre.
constexpr int kMouthDx = int(kHeadX - 13) - kPersonWidth / 2 - 14;  // a little before the lips
constexpr int kMouthDy = int(kHeadY + 16) - kPersonHeight / 2;
const BubbleKind kBubbles[] = {
    {"GAME/IMAGES/BAR/OPP/BUBBLES/SMALL", 741, 106, 17, 9, 250, 80, kMayorX + kMouthDx, kMayorY + kMouthDy},
    {"GAME/IMAGES/BAR/OPP/BUBBLES/LARGE", 666, 138, 17, 5, 396, 147, kMayorX + kMouthDx, kMayorY + kMouthDy},
    {"GAME/IMAGES/BAR/OPP/BUBBLES/WORKER", 705, 562, 10, 5, 346, 86, kWorkerX + kMouthDx, kWorkerY + kMouthDy},
    // The agent's bubble is found as "TRAVEL_BUBBLE", in the folder named the way the game names the others'.
    {"TRAVEL/IMAGES/BUBBLE", 661, 119, 16, 6, 425, 86, kAgentX + kMouthDx, kAgentY + kMouthDy},
};

constexpr double kBubbleRim = 3;
constexpr double kBubbleCornerMax = 20;
constexpr double kTailLength = 46;

// The empty bubble: a cream body round the text rectangle with as much room on the right and below as on the
// left and above, and a tail from its right side towards the speaker.
CCanvas DrawBubble(const BubbleKind& kind) {
  const double fBodyRight = kind.nTextRight + kind.nTextLeft;
  const double fBodyBottom = kind.nTextBottom + std::max(kind.nTextTop, 8);
  // The roundest corners that leave the whole text rectangle inside the rim, a pixel to spare.
  double fCorner = kBubbleCornerMax;
  while (fCorner > 4 && std::hypot(std::max(0.0, 1 + fCorner - kind.nTextLeft),
                                   std::max(0.0, 1 + fCorner - kind.nTextTop)) > fCorner - kBubbleRim - 1)
    fCorner -= 1;
  const int nWidth = int(fBodyRight + kTailLength);
  const int nHeight = int(fBodyBottom) + 4;  // room for the shadow
  CCanvas canvas(nWidth, nHeight);
  // Where the speaker's mouth falls in the picture, its height kept inside the body's.
  const double fLeft = kind.nX - nWidth / 2.0, fTop = kind.nY - nHeight / 2.0;
  const double fTipY = std::clamp(kind.nSpeakerY - fTop, 10.0, fBodyBottom - 10);
  const double fTipX = std::min(double(nWidth) - 2, kind.nSpeakerX - fLeft);
  // The tail's root on the body's right side, a little above the tip's height towards the body's middle.
  const double fRootY = std::clamp(fTipY + (fBodyBottom / 2 - fTipY) * 0.35, fCorner + 6, fBodyBottom - fCorner - 6);
  const double fRootX = fBodyRight - 16;
  // The tail: a stroke that tapers from the body to the tip along a gentle bend, as discs along the curve.
  constexpr int kTailDiscs = 28;
  struct Disc {
    double x, y, r;
  };
  std::vector<Disc> discs;
  const double fBendX = fRootX + (fTipX - fRootX) * 0.55, fBendY = fRootY + (fTipY - fRootY) * 0.15;
  for (int i = 0; i <= kTailDiscs; ++i) {
    const double t = double(i) / kTailDiscs;
    discs.push_back({(1 - t) * (1 - t) * fRootX + 2 * (1 - t) * t * fBendX + t * t * fTipX,
                     (1 - t) * (1 - t) * fRootY + 2 * (1 - t) * t * fBendY + t * t * fTipY, 17 * (1 - t) + 1.5 * t});
  }
  auto tail = [&](double x, double y, double fGrow) {
    double d = 1e9;
    for (const Disc& disc : discs)
      d = std::min(d, std::hypot(x - disc.x, y - disc.y) - disc.r);
    return d - fGrow;
  };
  auto body = [&](double x, double y, double fGrow) {
    return RoundRectDistance(x, y, 1, 1, fBodyRight - 1, fBodyBottom - 1, fCorner) - fGrow;
  };
  // A soft shadow, the dark rim, then the cream inside over both shapes.
  canvas.FillShape(0, 0, nWidth, nHeight, {40, 24, 10}, 0.25,
                   [&](double x, double y) { return std::min(body(x - 2, y - 3, 0), tail(x - 2, y - 3, 0)); });
  canvas.FillShape(0, 0, nWidth, nHeight, FromHex(0x4A3220u), 1.0,
                   [&](double x, double y) { return std::min(body(x, y, 0), tail(x, y, 0)); });
  for (int y = 0; y < nHeight; ++y) {
    const Rgb c = Mix(FromHex(0xFFFEF6u), FromHex(0xF3EAD2u), double(y) / nHeight);
    for (int x = 0; x < nWidth; ++x)
      canvas.Blend(x, y, c,
                   Coverage(std::min(body(x + 0.5, y + 0.5, -kBubbleRim), tail(x + 0.5, y + 0.5, -kBubbleRim))));
  }
  // A gloss along the top edge.
  FillRoundRect(canvas, fCorner * 0.6 + 4, 5, fBodyRight * 0.45, 8, 1.5, FromHex(0xFFFFFFu), 0.8);
  return canvas;
}

// A person's six expressions and the blink set: the first expression's face with the eyes closed in every frame,
// as the person shows its first frame (the signs run through the blink set's frames while the eyes are shut).
void AddPerson(std::vector<GeneratedFile>& files, const std::string& sFolder, const PersonLook& look) {
  const std::vector<uint8_t> blink = DrawPerson(look, kExpressions[0], true).Png(true);
  for (int nFrame = 0; nFrame < kPersonFrames; ++nFrame) {
    files.push_back({FramePath(sFolder, nFrame), DrawPerson(look, kExpressions[nFrame], false).Png(true)});
    files.push_back({FramePath(sFolder + "/BLINKS", nFrame), blink});
  }
}

}  // namespace

std::vector<GeneratedFile> MakePersonImages() {
  std::vector<GeneratedFile> files;
  for (const PersonLook& look : kPeople)
    AddPerson(files, std::string("GAME/IMAGES/PEOPLE/") + look.pszFolder, look);
  // The level signs still name the first mayor by the set's former name; the same pictures serve there until the
  // signs name their person by id.
  AddPerson(files, "GAME/IMAGES/PEOPLE/MAYOR", kPeople[0]);
  for (const BubbleKind& kind : kBubbles) {
    // Frame 1 is the one the game writes each line into, over a copy of frame 0.
    const std::vector<uint8_t> bubble = DrawBubble(kind).Png(true);
    files.push_back({FramePath(kind.pszFolder, 0), bubble});
    files.push_back({FramePath(kind.pszFolder, 1), bubble});
  }
  return files;
}

}  // namespace kivcontent
