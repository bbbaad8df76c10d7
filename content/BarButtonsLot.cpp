// The lot menu's and the construction menus' buttons (buy at each price, list, unlist, build, reforest), the
// tray the plot menus' buttons stand in, the lock over a house not yet open, and the job pane's pictures.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "content/BarButtonArt.h"
#include "content/ContentCanvas.h"
#include "content/ContentText.h"
#include "content/GameContent.h"

namespace kivcontent {
namespace {

// Generates the lot and construction menus' images. LotButtons lists a name, a look and an icon
// for each button, and MakeLotButtonImages passes each one to AddBarButtonSet. It then appends the
// tray, four frames of the lock decal, and the job pane's damage, upgrade and breakdown pictures
// under their frame paths. The button pictograms draw in units of a side s around a centre, and
// text on them goes through DrawGlyphs. The pane pictures all start from PaneBadge and are drawn
// at fixed pixel sizes in a 96-pixel square.
const Rgb kWhite{255, 255, 255};
const Rgb kCream = FromHex(0xFFF4D6u);
const Rgb kGold = FromHex(0xFFD23Cu);
const Rgb kRoof = FromHex(0xC8402Cu);
const Rgb kLeaf = FromHex(0x3E9E32u);
const Rgb kTrunk = FromHex(0x7A4A22u);
const Rgb kInk = FromHex(0x1A1E24u);

// A few glyphs ("$", "%", "x2") in the bold face, centred on a point; nothing when the face is missing.
void DrawGlyphs(CCanvas& canvas, const char* pszText, double cx, double cy, double fSize, const Rgb& c) {
  // Every piece of text on these icons passes through this one call.
  BoldFace().Draw(canvas, pszText, cx, cy, fSize, c);
}

// ---- the pictograms, each filling a square of side s around (cx, cy)

void House(CCanvas& c, double cx, double cy, double s, const Rgb& wall) {
  // The roof's base sits 0.02 s below the wall's top, and the wall is drawn next, so the seam is
  // covered. The door uses the trunk colour.
  c.FillTriangle(cx - s * 0.48, cy - s * 0.02, cx + s * 0.48, cy - s * 0.02, cx, cy - s * 0.46, kRoof);
  c.FillRect(int(cx - s * 0.34), int(cy - s * 0.04), int(cx + s * 0.34), int(cy + s * 0.42), wall);
  c.FillRect(int(cx - s * 0.08), int(cy + s * 0.14), int(cx + s * 0.08), int(cy + s * 0.42), kTrunk);
}

// Here r is a radius, not a side. The rim is 0.16 r wide, and the "$" is sized at 1.3 r.
void Coin(CCanvas& c, double cx, double cy, double r) {
  c.FillCircle(cx, cy, r, FromHex(0x8A5A08u));
  c.FillCircle(cx, cy, r * 0.84, kGold);
  DrawGlyphs(c, "$", cx, cy, r * 1.3, FromHex(0x6A4006u));
}

// A price tag with a hole and a text on it.
void Tag(CCanvas& c, double cx, double cy, double s, const char* pszText) {
  // The body runs from -0.56 w to +w, overlapping the pointed end's base at -0.55 w by 0.01 w. The
  // hole at -0.62 w lies in the point. The text at +0.2 w sits near the body's middle, which is at
  // (-0.56 w + w) / 2 = 0.22 w.
  const double w = s * 0.5, h = s * 0.34;
  c.FillTriangle(cx - w, cy, cx - w * 0.55, cy - h, cx - w * 0.55, cy + h, kCream);
  c.FillRect(int(cx - w * 0.56), int(cy - h), int(cx + w), int(cy + h), kCream);
  c.FillCircle(cx - w * 0.62, cy, s * 0.06, kInk);
  DrawGlyphs(c, pszText, cx + w * 0.2, cy, s * 0.42, kInk);
}

void ArrowDown(CCanvas& c, double cx, double cy, double s, const Rgb& col) {
  // The shaft ends at +0.08 s, inside the head whose base is at +0.04 s.
  c.Line(cx, cy - s * 0.22, cx, cy + s * 0.08, s * 0.12, col);
  c.FillTriangle(cx - s * 0.16, cy + s * 0.04, cx + s * 0.16, cy + s * 0.04, cx, cy + s * 0.24, col);
}

// A for-sale sign on its post.
void SaleSign(CCanvas& c, double cx, double cy, double s) {
  c.Line(cx - s * 0.3, cy - s * 0.4, cx - s * 0.3, cy + s * 0.46, s * 0.08, kTrunk);
  c.Line(cx - s * 0.3, cy - s * 0.36, cx + s * 0.38, cy - s * 0.36, s * 0.06, kTrunk);
  // A cream board with the panel inset 0.04 s. The "$" is at the panel's centre: x (-0.16 + 0.38)
  // / 2 = 0.11 s and y (-0.22 + 0.10) / 2 = -0.06 s.
  c.FillRect(int(cx - s * 0.2), int(cy - s * 0.26), int(cx + s * 0.42), int(cy + s * 0.14), kCream);
  c.FillRect(int(cx - s * 0.16), int(cy - s * 0.22), int(cx + s * 0.38), int(cy + s * 0.1), FromHex(0xC8302Au));
  DrawGlyphs(c, "$", cx + s * 0.11, cy - s * 0.06, s * 0.3, kWhite);
}

void Hammer(CCanvas& c, double cx, double cy, double s) {
  // The handle is drawn first and the head across its upper end.
  c.Line(cx - s * 0.2, cy + s * 0.2, cx + s * 0.12, cy - s * 0.12, s * 0.09, FromHex(0xB07838u));
  c.Line(cx + s * 0.02, cy - s * 0.26, cx + s * 0.28, cy + s * 0.0, s * 0.15, FromHex(0x404850u));
}

void Tree(CCanvas& c, double cx, double cy, double s) {
  // The trunk is drawn first, and the canopy discs cover its top.
  c.FillRect(int(cx - s * 0.06), int(cy + s * 0.1), int(cx + s * 0.06), int(cy + s * 0.46), kTrunk);
  c.FillCircle(cx, cy - s * 0.12, s * 0.3, kLeaf);
  c.FillCircle(cx - s * 0.18, cy + s * 0.04, s * 0.2, kLeaf);
  c.FillCircle(cx + s * 0.18, cy + s * 0.04, s * 0.2, FromHex(0x35882Au));
}

void Office(CCanvas& c, double cx, double cy, double s) {
  c.FillRect(int(cx - s * 0.28), int(cy - s * 0.44), int(cx + s * 0.28), int(cy + s * 0.44), FromHex(0xD8DEE6u));
  // A grid of four rows by three columns of windows, spaced 0.17 s across and 0.19 s down. Each
  // corner is truncated to an int.
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 3; ++col) {
      const int x = int(cx - s * 0.22 + col * s * 0.17), y = int(cy - s * 0.36 + row * s * 0.19);
      c.FillRect(x, y, x + int(s * 0.1), y + int(s * 0.11), FromHex(0x3A6A9Au));
    }
}

void Monument(CCanvas& c, double cx, double cy, double s) {
  // A base, a central obelisk and two side columns. Index 1 falls at cx, so it is skipped and the
  // obelisk stands in that place.
  c.FillRect(int(cx - s * 0.4), int(cy + s * 0.3), int(cx + s * 0.4), int(cy + s * 0.44), FromHex(0xB8B0A0u));
  c.FillTriangle(cx - s * 0.16, cy + s * 0.3, cx + s * 0.16, cy + s * 0.3, cx, cy - s * 0.46, FromHex(0xECE6D8u));
  for (int i = 0; i < 3; ++i) {
    const double x = cx - s * 0.3 + i * s * 0.3;
    if (i != 1)
      c.FillRect(int(x - s * 0.05), int(cy - s * 0.04), int(x + s * 0.05), int(cy + s * 0.3), FromHex(0xECE6D8u));
  }
}

void Cross(CCanvas& c, double cx, double cy, double s) {
  // This Cross is a single diagonal stroke from the top left to the bottom right.
  c.Line(cx - s * 0.4, cy - s * 0.4, cx + s * 0.4, cy + s * 0.4, s * 0.12, FromHex(0xF03A30u));
}

void ArrowBack(CCanvas& c, double cx, double cy, double s) {
  // The shaft starts at -0.1 s, inside the head, which spans -0.4 s to -0.04 s.
  c.Line(cx - s * 0.1, cy, cx + s * 0.36, cy, s * 0.18, kWhite);
  c.FillTriangle(cx - s * 0.4, cy, cx - s * 0.04, cy - s * 0.3, cx - s * 0.04, cy + s * 0.3, kWhite);
}

void Palace(CCanvas& c, double cx, double cy, double s) {
  const Rgb wall = FromHex(0xF2E6C8u), dome = FromHex(0x4A7AC8u);
  // The dome is a full circle. The central wall block drawn after it covers everything below y -
  // 0.1 s, so only its upper half shows.
  c.FillRect(int(cx - s * 0.46), int(cy - s * 0.06), int(cx + s * 0.46), int(cy + s * 0.42), wall);
  c.FillCircle(cx, cy - s * 0.1, s * 0.2, dome);
  c.FillRect(int(cx - s * 0.2), int(cy - s * 0.1), int(cx + s * 0.2), int(cy + s * 0.42), wall);
  // Two side towers at ±0.36 s, each with a pointed dome-coloured roof.
  for (double dx : {-0.36, 0.36}) {
    c.FillRect(int(cx + s * (dx - 0.08)), int(cy - s * 0.24), int(cx + s * (dx + 0.08)), int(cy + s * 0.42), wall);
    c.FillTriangle(cx + s * (dx - 0.11), cy - s * 0.24, cx + s * (dx + 0.11), cy - s * 0.24, cx + s * dx, cy - s * 0.46,
                   dome);
  }
  c.FillRect(int(cx - s * 0.07), int(cy + s * 0.18), int(cx + s * 0.07), int(cy + s * 0.42), kTrunk);
}

struct LotButton {
  const char* pszName;
  BarButtonLook look;
  BarButtonIcon icon;
};

std::vector<LotButton> LotButtons() {
  // The order of this list is the order in which the button sets are generated.
  return {
      {"BUY", kBarButtonGo,
       [](CCanvas& c, double x, double y, double s) {
         House(c, x - s * 0.1, y, s * 0.86, kCream);
         Coin(c, x + s * 0.3, y + s * 0.24, s * 0.22);
       }},
      {"BUYOFFERLESS", kBarButtonMoney,
       [](CCanvas& c, double x, double y, double s) {
         // The tag's text is printed exactly as given. BUYLOWBALL differs only in its text and in
         // a second arrow.
         Tag(c, x - s * 0.06, y - s * 0.04, s, "85");
         ArrowDown(c, x + s * 0.36, y + s * 0.18, s * 0.7, kWhite);
       }},
      {"BUYLOWBALL", kBarButtonMoney,
       [](CCanvas& c, double x, double y, double s) {
         Tag(c, x - s * 0.06, y - s * 0.04, s, "70");
         ArrowDown(c, x + s * 0.36, y + s * 0.06, s * 0.6, kWhite);
         ArrowDown(c, x + s * 0.36, y + s * 0.3, s * 0.6, kWhite);
       }},
      {"OFFERDOUBLE", kBarButtonMoney,
       [](CCanvas& c, double x, double y, double s) {
         Coin(c, x - s * 0.2, y, s * 0.24);
         DrawGlyphs(c, "x2", x + s * 0.22, y, s * 0.5, kWhite);
       }},
      {"SELL", kBarButtonMoney, [](CCanvas& c, double x, double y, double s) { SaleSign(c, x, y, s); }},
      {"UNLIST", kBarButtonNeutral,
       [](CCanvas& c, double x, double y, double s) {
         SaleSign(c, x, y, s);
         Cross(c, x, y, s * 0.9);
       }},
      {"CONSTRUCTHOUSE", kBarButtonWork,
       [](CCanvas& c, double x, double y, double s) {
         House(c, x - s * 0.08, y, s * 0.9, kCream);
         Hammer(c, x + s * 0.26, y + s * 0.16, s * 0.6);
       }},
      {"CONSTRUCTBUILDING", kBarButtonWork,
       [](CCanvas& c, double x, double y, double s) {
         Office(c, x - s * 0.08, y, s);
         Hammer(c, x + s * 0.28, y + s * 0.18, s * 0.6);
       }},
      {"CONSTRUCTSTRUCTURE", kBarButtonWork,
       [](CCanvas& c, double x, double y, double s) {
         Monument(c, x - s * 0.06, y, s);
         Hammer(c, x + s * 0.3, y + s * 0.2, s * 0.55);
       }},
      {"REFOREST", kBarButtonGo, [](CCanvas& c, double x, double y, double s) { Tree(c, x, y, s); }},
      // The house buttons carry the model's own picture as a decal: the face stays empty.
      {"CONSTRUCTHOUSEBLANK", kBarButtonWork, nullptr},
      {"BACK", kBarButtonNeutral, [](CCanvas& c, double x, double y, double s) { ArrowBack(c, x, y, s); }},
      {"VICTORIAN", kBarButtonWork,
       [](CCanvas& c, double x, double y, double s) {
         // The smaller house is drawn first, so the larger one covers its overlap.
         House(c, x - s * 0.18, y + s * 0.06, s * 0.7, FromHex(0xE8C8E0u));
         House(c, x + s * 0.16, y - s * 0.02, s * 0.86, FromHex(0xF4D8EAu));
       }},
      {"PALACE", kBarButtonWork, [](CCanvas& c, double x, double y, double s) { Palace(c, x, y, s); }},
  };
}

// A padlock over a dimming veil, laid over a house button that is not open yet.
std::vector<uint8_t> DrawLockDecal() {
  CCanvas canvas(kBarButtonWidth, kBarButtonHeight);
  // A veil at 0.45 opacity over a rounded rectangle that lies a few pixels inside the button's
  // edge.
  canvas.FillShape(0, 0, kBarButtonWidth, kBarButtonHeight, {20, 20, 28}, 0.45, [&](double x, double y) {
    return barbuttonart::RoundRectDistance(x, y, 6, 6, kBarButtonWidth - 7, kBarButtonHeight - 8, 9);
  });
  // The lock's centre is 2 px below the button's middle.
  const double cx = kBarButtonWidth / 2.0, cy = kBarButtonHeight / 2.0 + 2;
  // The shackle is a ring, |distance to a circle of radius 8 centred 7 px above cy| minus half its
  // width. A 4.5-wide dark ring and then a 2.6-wide light ring leave a 0.95 px dark edge on each
  // side.
  for (const auto& [fRingWidth, uColour] : {std::pair{4.5, 0x2A2A30u}, std::pair{2.6, 0xC8CCD4u}}) {
    // Copied into a plain variable because lambdas cannot capture structured bindings before
    // C++20.
    const double fWidth = fRingWidth;
    canvas.FillShape(0, 0, kBarButtonWidth, kBarButtonHeight, FromHex(uColour), 1.0,
                     [&](double x, double y) { return std::abs(std::hypot(x - cx, y - (cy - 7)) - 8) - fWidth / 2; });
  }
  // The body is drawn after the rings. The ring reaches down to cy + 1, inside the body's top at
  // cy - 6, so its lower half is hidden.
  canvas.FillShape(0, 0, kBarButtonWidth, kBarButtonHeight, FromHex(0x2A2A30u), 1.0, [&](double x, double y) {
    return barbuttonart::RoundRectDistance(x, y, cx - 13, cy - 6, cx + 13, cy + 15, 3);
  });
  // The gold face is inset 2 px from the dark body on each side, which leaves a dark border.
  canvas.FillShape(0, 0, kBarButtonWidth, kBarButtonHeight, kGold, 1.0, [&](double x, double y) {
    return barbuttonart::RoundRectDistance(x, y, cx - 11, cy - 4, cx + 11, cy + 13, 2);
  });
  // A keyhole: a disc with a short stroke below it.
  canvas.FillCircle(cx, cy + 3, 2.8, kInk);
  canvas.Line(cx, cy + 4, cx, cy + 9, 2.4, kInk);
  return canvas.Png(true);
}

// The recessed tray behind the plot menus' buttons, right of the pane. The picture is drawn by its middle at a
// fixed point, while the rows of buttons reach from there to the bar's right rail (eight jobs of a house, a
// flip beside the doubled offer, the back button): the tray keeps its left end by the pane and runs right to
// the rail, the picture's left part staying clear.
std::vector<uint8_t> DrawButtonTray() {
  // The canvas is 136 + 696 = 832 px wide and 108 px tall. The left 136 columns stay transparent.
  constexpr int kClearLeft = 136, kTrayWidth = 696, kHeight = 108;
  constexpr int kWidth = kClearLeft + kTrayWidth;
  CCanvas canvas(kWidth, kHeight);
  // A shadow at 0.22 opacity over the tray's rounded rectangle, which starts 2 px right of the
  // clear part.
  canvas.FillShape(0, 0, kWidth, kHeight, {0, 0, 0}, 0.22, [&](double x, double y) {
    return barbuttonart::RoundRectDistance(x, y, kClearLeft + 2, 2, kWidth - 2, kHeight - 2, 16);
  });
  canvas.FillShape(0, 0, kWidth, kHeight, {255, 236, 200}, 0.16, [&](double x, double y) {
    // Taking the absolute distance minus 0.8 leaves only a thin band along the tray's edge, drawn
    // as a faint light rim.
    return std::abs(barbuttonart::RoundRectDistance(x, y, kClearLeft + 2, 2, kWidth - 2, kHeight - 2, 16)) - 0.8;
  });
  return canvas.Png(true);
}

// ---- the job pane's pictures: what is being repaired, installed or mended, on a round badge

constexpr int kPaneSize = 96;

CCanvas PaneBadge(uint32_t uFace) {
  CCanvas canvas(kPaneSize, kPaneSize);
  const double c = kPaneSize / 2.0;
  // A shadow disc offset by (2, 3), then a dark ring 3 px wide (radius c - 6 against c - 9) around
  // the face. The canvas is returned for the caller to draw on.
  canvas.FillCircle(c + 2, c + 3, c - 6, {0, 0, 0}, 0.35);
  canvas.FillCircle(c, c, c - 6, FromHex(0x2A1E14u));
  canvas.FillCircle(c, c, c - 9, FromHex(uFace));
  return canvas;
}

void Star(CCanvas& c, double cx, double cy, double r, const Rgb& col) {
  for (int i = 0; i < 5; ++i) {
    // The star starts at -π/2 (the top point) and steps 2π/5 per point. Each point is a triangle
    // from the tip to two inner vertices at ±π/5 and 0.4 r.
    const double a0 = -1.5707963 + i * 1.2566371, a1 = a0 + 0.6283185, a2 = a0 - 0.6283185;
    c.FillTriangle(cx + r * std::cos(a0), cy + r * std::sin(a0), cx + r * 0.4 * std::cos(a1),
                   cy + r * 0.4 * std::sin(a1), cx + r * 0.4 * std::cos(a2), cy + r * 0.4 * std::sin(a2), col);
  }
  // The 0.42 r disc is slightly larger than the inner vertices' 0.4 r, so it fills the centre
  // without gaps.
  c.FillCircle(cx, cy, r * 0.42, col);
}

// Damage 1-4: a crack, a broken window, a leak and a fire.
std::vector<uint8_t> DrawDamagePicture(int nCategory) {
  CCanvas c = PaneBadge(0xD8CCB8u);
  // The house has a fixed side of 56 px and is centred 2 px below the middle.
  const double m = kPaneSize / 2.0, s = 56;
  House(c, m, m + 2, s, FromHex(0xF4ECDCu));
  // Only 1 to 3 are matched explicitly. Any other value, such as 0 or 5, falls to the default and
  // draws the fire.
  switch (nCategory) {
    case 1:
      c.Line(m - 10, m - 2, m - 2, m + 8, 3, kInk);
      c.Line(m - 2, m + 8, m - 8, m + 16, 3, kInk);
      c.Line(m - 2, m + 8, m + 10, m + 12, 3, kInk);
      break;
    case 2:
      c.FillRect(int(m + 4), int(m), int(m + 16), int(m + 12), FromHex(0x7AB8E8u));
      c.Line(m + 4, m, m + 16, m + 12, 2, kInk);
      c.Line(m + 16, m, m + 8, m + 8, 2, kInk);
      break;
    case 3:
      for (int i = 0; i < 3; ++i)
        c.FillCircle(m - 8 + i * 8, m + 2 + i * 6, 3.5, FromHex(0x3A7AD8u));
      c.FillTriangle(m - 12, m - 14, m - 4, m - 14, m - 8, m - 4, FromHex(0x3A7AD8u));
      break;
    default:
      c.FillTriangle(m - 14, m + 20, m + 14, m + 20, m, m - 10, FromHex(0xF05A20u));
      c.FillTriangle(m - 8, m + 20, m + 8, m + 20, m, m + 2, FromHex(0xFFD23Cu));
      break;
  }
  return c.Png(true);
}

// Upgrade 1-24: the house of its size with its new star count.
std::vector<uint8_t> DrawUpgradePicture(int nUpgrade) {
  // Example: upgrade 7 gives stars (6 % 4) + 1 = 3 and nBedrooms 6 / 4 + 1 = 2. Upgrade 24 gives 4
  // stars and nBedrooms 6.
  const int nStars = (nUpgrade - 1) % 4 + 1, nBedrooms = (nUpgrade - 1) / 4 + 1;
  CCanvas c = PaneBadge(0xBFD8F0u);
  const double m = kPaneSize / 2.0;
  // The house side grows with nBedrooms, from 40 px at 1 to 60 px at 6.
  House(c, m, m - 4, 36 + nBedrooms * 4, FromHex(0xF4ECDCu));
  for (int i = 0; i < nStars; ++i)
    Star(c, m - (nStars - 1) * 9 + i * 18, m + 28, 8, kGold);
  return c.Png(true);
}

// Breakdowns 1-3 of the power plants: a gear with a spark.
std::vector<uint8_t> DrawBreakdownPicture(int nPlant) {
  static const uint32_t kFaces[] = {0xF0D8A0u, 0xC8E0C0u, 0xC8D0F0u};
  // nPlant 1 to 3 select the three face colours in order.
  CCanvas c = PaneBadge(kFaces[(nPlant - 1) % 3]);
  const double m = kPaneSize / 2.0;
  // Eight teeth at π/4 steps, each running from radius 16 to 26. The hub disc drawn next covers
  // their inner ends.
  for (int i = 0; i < 8; ++i) {
    const double a = i * 0.7853982;
    c.Line(m + 16 * std::cos(a), m + 16 * std::sin(a), m + 26 * std::cos(a), m + 26 * std::sin(a), 8,
           FromHex(0x5A6068u));
  }
  c.FillCircle(m, m, 19, FromHex(0x5A6068u));
  c.FillCircle(m, m, 8, FromHex(0xD8CCB8u));
  // Two offset triangles form the spark at the upper right.
  c.FillTriangle(m + 6, m - 30, m + 22, m - 30, m + 8, m - 8, kGold);
  c.FillTriangle(m + 4, m - 14, m + 18, m - 14, m + 2, m + 6, kGold);
  return c.Png(true);
}

}  // namespace

std::vector<GeneratedFile> MakeLotButtonImages() {
  std::vector<GeneratedFile> files;
  for (const LotButton& button : LotButtons())
    AddBarButtonSet(files, button.pszName, button.look, button.icon);
  // The tray is written after the button sets, as frame 3 of the HOUSE menu.
  files.push_back({"GAME/IMAGES/BAR/MENUS/HOUSE/FRAME003.PNG", DrawButtonTray()});
  char szName[64];
  // A decal shows its button's frame (normal, pressed, inert, hovered): the lock is the same in all four.
  const std::vector<uint8_t> lock = DrawLockDecal();
  for (int n = 1; n <= 4; ++n) {
    // szName is reused: each snprintf overwrites it before the path is pushed.
    std::snprintf(szName, sizeof(szName), "GAME/IMAGES/BAR/ICONS/LOCKED/BUILDING/FRAME%03d.PNG", n);
    files.push_back({szName, lock});
  }
  for (int n = 1; n <= 4; ++n) {
    std::snprintf(szName, sizeof(szName), "GAME/IMAGES/BAR/MENUS/PICTURES/DAMAGES/FRAME%03d.PNG", n);
    files.push_back({szName, DrawDamagePicture(n)});
  }
  // One picture for each upgrade, 1 to 24, matching the range DrawUpgradePicture maps onto stars
  // and sizes.
  for (int n = 1; n <= 24; ++n) {
    std::snprintf(szName, sizeof(szName), "GAME/IMAGES/BAR/MENUS/PICTURES/UPGRADES/FRAME%03d.PNG", n);
    files.push_back({szName, DrawUpgradePicture(n)});
  }
  for (int n = 1; n <= 3; ++n) {
    std::snprintf(szName, sizeof(szName), "GAME/IMAGES/BAR/MENUS/PICTURES/BREAKDOWNS/FRAME%03d.PNG", n);
    files.push_back({szName, DrawBreakdownPicture(n)});
  }
  return files;
}

}  // namespace kivcontent
