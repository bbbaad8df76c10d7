// The house menus' buttons (upgrade at each step, repair, demolish, the owner's jobs with their done marks,
// flip, the price steps, accept and reject, and the paint colours), and the buy-house menu's offer digits.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "content/BarButtonArt.h"
#include "content/ContentCanvas.h"
#include "content/ContentText.h"
#include "content/GameContent.h"

namespace kivcontent {
namespace {

// Generates the house menus' button images and the offer digits. HouseButtons lists each button
// set as a name, a look and an icon lambda, and MakeHouseButtonImages passes each one to
// AddBarButtonSet. Every pictogram helper draws in units of a side s around a centre point, so an
// icon is built by calling several helpers at scaled offsets and sizes. A job that can be done
// once gets a twin set whose icon is the same drawing with the tick on top. After the button sets,
// thirteen offer glyph frames are rendered from the bold face and appended as their own files.
const Rgb kWhite{255, 255, 255};
const Rgb kCream = FromHex(0xFFF4D6u);
const Rgb kRoof = FromHex(0xC8402Cu);
const Rgb kWood = FromHex(0x7A4A22u);
const Rgb kSteel = FromHex(0x505A66u);
const Rgb kLeaf = FromHex(0x3E9E32u);
const Rgb kGold = FromHex(0xFFD23Cu);
const Rgb kInk = FromHex(0x1A1E24u);

// ---- the pictograms, each filling a square of side s around (cx, cy)

void House(CCanvas& c, double cx, double cy, double s, const Rgb& wall) {
  // The roof's base lies 0.02 s below the wall's top edge, and the wall is drawn next, so it
  // covers that strip and leaves no gap under the roof.
  c.FillTriangle(cx - s * 0.46, cy - s * 0.02, cx + s * 0.46, cy - s * 0.02, cx, cy - s * 0.44, kRoof);
  // FillRect takes integer corners, and int() truncates, so an edge can sit up to a pixel off its
  // exact fraction of s.
  c.FillRect(int(cx - s * 0.32), int(cy - s * 0.04), int(cx + s * 0.32), int(cy + s * 0.42), wall);
  // The door is 0.16 s wide and its bottom sits on the wall's bottom edge at cy + 0.42 s.
  c.FillRect(int(cx - s * 0.08), int(cy + s * 0.14), int(cx + s * 0.08), int(cy + s * 0.42), kWood);
}

void ArrowUp(CCanvas& c, double cx, double cy, double s, const Rgb& col) {
  // The shaft ends at -0.06 s, above the head's base at -0.02 s, so the head covers the join.
  c.Line(cx, cy + s * 0.24, cx, cy - s * 0.06, s * 0.14, col);
  c.FillTriangle(cx - s * 0.2, cy - s * 0.02, cx + s * 0.2, cy - s * 0.02, cx, cy - s * 0.28, col);
}

// Small pips along the bottom: how many upgrades the next one makes.
void Pips(CCanvas& c, double cx, double y, double s, int nCount) {
  // The row always has three pips, centred on cx and 0.24 s apart. The first nCount are gold and
  // the rest grey, so a count above 3 shows three gold pips and a count of 0 or less shows none.
  // For example, with nCount 2 and s 100 the pips sit at cx - 24, cx and cx + 24, and the left two
  // are gold.
  for (int i = 0; i < 3; ++i) {
    const double x = cx + (i - 1) * s * 0.24;
    c.FillCircle(x, y, s * 0.08, kInk);
    // The 0.06 s face over the 0.08 s ink disc leaves a 0.02 s dark ring.
    c.FillCircle(x, y, s * 0.06, i < nCount ? kGold : FromHex(0x6A7480u));
  }
}

// The green tick of a job already done, in the top right corner.
void Tick(CCanvas& c, double cx, double cy, double s) {
  // The white disc is 0.03 s larger than the green one, which outlines the badge against whatever
  // icon lies beneath it.
  c.FillCircle(cx + s * 0.34, cy - s * 0.3, s * 0.2, kWhite);
  c.FillCircle(cx + s * 0.34, cy - s * 0.3, s * 0.17, FromHex(0x2E9E3Au));
  // The two strokes meet at (0.32 s, -0.22 s) and form the check inside the badge.
  c.Line(cx + s * 0.25, cy - s * 0.3, cx + s * 0.32, cy - s * 0.22, s * 0.06, kWhite);
  c.Line(cx + s * 0.32, cy - s * 0.22, cx + s * 0.44, cy - s * 0.4, s * 0.06, kWhite);
}

void Wrench(CCanvas& c, double cx, double cy, double s) {
  c.Line(cx - s * 0.26, cy + s * 0.26, cx + s * 0.12, cy - s * 0.12, s * 0.12, kSteel);
  c.FillCircle(cx + s * 0.18, cy - s * 0.18, s * 0.17, kSteel);
  c.FillCircle(cx + s * 0.26, cy - s * 0.26, s * 0.08, FromHex(0x2A5A9Eu));
}

void WreckingBall(CCanvas& c, double cx, double cy, double s) {
  // The rope ends inside the ball, about 0.09 s from its centre against a radius of 0.2 s. The
  // ball is drawn afterwards, so the join is covered.
  c.Line(cx - s * 0.36, cy - s * 0.44, cx + s * 0.1, cy + s * 0.06, s * 0.04, kInk);
  c.FillCircle(cx + s * 0.14, cy + s * 0.14, s * 0.2, FromHex(0x30343Au));
  c.FillCircle(cx + s * 0.08, cy + s * 0.08, s * 0.05, FromHex(0x7A808Au));
}

void Magnifier(CCanvas& c, double cx, double cy, double s) {
  // The handle is drawn first. Its inner end lies within the lens ring, which is drawn over it.
  c.Line(cx + s * 0.08, cy + s * 0.08, cx + s * 0.36, cy + s * 0.36, s * 0.12, kWood);
  c.FillCircle(cx - s * 0.1, cy - s * 0.1, s * 0.26, kSteel);
  c.FillCircle(cx - s * 0.1, cy - s * 0.1, s * 0.19, FromHex(0xBFE4FFu));
}

void Roller(CCanvas& c, double cx, double cy, double s, const Rgb& paint) {
  // The roller head runs across the top of the square. The three steel strokes run from its right
  // end down and back to the centre, and the wooden handle continues from there to the bottom.
  c.FillRect(int(cx - s * 0.36), int(cy - s * 0.4), int(cx + s * 0.3), int(cy - s * 0.16), paint);
  c.Line(cx + s * 0.3, cy - s * 0.28, cx + s * 0.38, cy - s * 0.28, s * 0.05, kSteel);
  c.Line(cx + s * 0.38, cy - s * 0.28, cx + s * 0.38, cy - s * 0.02, s * 0.05, kSteel);
  c.Line(cx + s * 0.38, cy - s * 0.02, cx, cy - s * 0.02, s * 0.05, kSteel);
  c.Line(cx, cy - s * 0.02, cx, cy + s * 0.42, s * 0.1, kWood);
}

void Bush(CCanvas& c, double cx, double cy, double s) {
  // Three overlapping leaf discs, with the upper one drawn last over the two lower ones, then two
  // small coloured discs on top.
  c.FillCircle(cx - s * 0.2, cy + s * 0.14, s * 0.2, kLeaf);
  c.FillCircle(cx + s * 0.18, cy + s * 0.14, s * 0.22, FromHex(0x35882Au));
  c.FillCircle(cx, cy - s * 0.06, s * 0.24, FromHex(0x4CB040u));
  c.FillCircle(cx - s * 0.1, cy - s * 0.1, s * 0.05, FromHex(0xF06AA0u));
  c.FillCircle(cx + s * 0.16, cy + s * 0.06, s * 0.05, FromHex(0xFFE04Au));
}

void Sparkles(CCanvas& c, double cx, double cy, double s) {
  // Each sparkle is an offset and a size r, all in units of s. For example, the first sits at
  // (-0.34 s, -0.32 s) with r 0.1.
  for (const auto& [dx, dy, r] : {std::tuple{-0.34, -0.32, 0.1}, std::tuple{0.36, -0.06, 0.08}}) {
    const double x = cx + s * dx, y = cy + s * dy;
    // A sparkle is two triangles sharing a base 2r wide, one pointing up and one down, each 2.2 r
    // tall.
    c.FillTriangle(x - s * r, y, x + s * r, y, x, y - s * r * 2.2, kGold);
    c.FillTriangle(x - s * r, y, x + s * r, y, x, y + s * r * 2.2, kGold);
  }
}

// A sofa and a lamp: the house dressed for its viewings.
void Sofa(CCanvas& c, double cx, double cy, double s) {
  const Rgb cloth = FromHex(0xB0407Au);
  c.FillRect(int(cx - s * 0.38), int(cy - s * 0.06), int(cx + s * 0.38), int(cy + s * 0.2), cloth);
  // The back overlaps the seat by 0.02 s and uses the cloth darkened by 0.25, so it stays distinct
  // from the seat drawn before it.
  c.FillRect(int(cx - s * 0.3), int(cy - s * 0.26), int(cx + s * 0.3), int(cy - s * 0.04),
             barbuttonart::Darker(cloth, 0.25));
  // One leg at each end, below the seat's bottom edge.
  c.FillRect(int(cx - s * 0.34), int(cy + s * 0.2), int(cx - s * 0.26), int(cy + s * 0.32), kWood);
  c.FillRect(int(cx + s * 0.26), int(cy + s * 0.2), int(cx + s * 0.34), int(cy + s * 0.32), kWood);
}

// A clipboard with a dollar: the value assessed.
void Clipboard(CCanvas& c, double cx, double cy, double s) {
  c.FillRect(int(cx - s * 0.3), int(cy - s * 0.4), int(cx + s * 0.3), int(cy + s * 0.42), kWood);
  // The paper is inset 0.06 s from the board at the sides. The clip, drawn last, straddles the
  // board's top edge.
  c.FillRect(int(cx - s * 0.24), int(cy - s * 0.32), int(cx + s * 0.24), int(cy + s * 0.36), kWhite);
  c.FillRect(int(cx - s * 0.1), int(cy - s * 0.46), int(cx + s * 0.1), int(cy - s * 0.34), kSteel);
  // Three rules, at y -0.18 s, -0.04 s and +0.10 s.
  for (int i = 0; i < 3; ++i)
    c.Line(cx - s * 0.16, cy - s * 0.18 + i * s * 0.14, cx + s * 0.16, cy - s * 0.18 + i * s * 0.14, s * 0.04,
           FromHex(0x6A7480u));
  c.FillCircle(cx + s * 0.1, cy + s * 0.24, s * 0.1, kGold);
}

void Plus(CCanvas& c, double cx, double cy, double s, const Rgb& col) {
  // Plus and Minus share the same horizontal stroke, so INCREASE and DECREASE match in width and
  // weight.
  c.Line(cx - s * 0.3, cy, cx + s * 0.3, cy, s * 0.16, col);
  c.Line(cx, cy - s * 0.3, cx, cy + s * 0.3, s * 0.16, col);
}

void Minus(CCanvas& c, double cx, double cy, double s, const Rgb& col) {
  c.Line(cx - s * 0.3, cy, cx + s * 0.3, cy, s * 0.16, col);
}

void Check(CCanvas& c, double cx, double cy, double s) {
  // The short stroke and the long stroke meet at (-0.08 s, 0.24 s).
  c.Line(cx - s * 0.3, cy, cx - s * 0.08, cy + s * 0.24, s * 0.14, kWhite);
  c.Line(cx - s * 0.08, cy + s * 0.24, cx + s * 0.34, cy - s * 0.28, s * 0.14, kWhite);
}

void Cross(CCanvas& c, double cx, double cy, double s) {
  c.Line(cx - s * 0.28, cy - s * 0.28, cx + s * 0.28, cy + s * 0.28, s * 0.14, kWhite);
  c.Line(cx - s * 0.28, cy + s * 0.28, cx + s * 0.28, cy - s * 0.28, s * 0.14, kWhite);
}

// One button set to generate: its name, the look handed to AddBarButtonSet, and the icon drawn on
// it.
struct HouseButton {
  std::string sName;
  BarButtonLook look;
  BarButtonIcon icon;
};

// A button and, for the jobs that can be done once, its "_CHECKED" twin with the tick (a set name's underscores
// are the archive's folders, so the twin lives in a folder inside the button's own).
void AddWithChecked(std::vector<HouseButton>& buttons, const std::string& sName, const BarButtonLook& look,
                    const BarButtonIcon& icon) {
  // The plain set is pushed first and its twin right after it, so each pair stays adjacent in the
  // list and in the generated files.
  buttons.push_back({sName, look, icon});
  // The lambda captures icon by copy because the parameter is a reference that ends with this
  // call. The twin draws that icon and then the tick over it.
  buttons.push_back({sName + "/CHECKED", look, [icon](CCanvas& c, double x, double y, double s) {
                       icon(c, x, y, s);
                       Tick(c, x, y, s);
                     }});
}

// The paint colours in the order of their ids (colour 1 first).
struct PaintColour {
  const char* pszName;
  uint32_t uHex;
};
// The loop at the end of HouseButtons emits the COLOR sets in this array's order, COLORRED first
// and COLORPINK last.
constexpr PaintColour kPaintColours[] = {{"RED", 0xD83A30u},  {"ORANGE", 0xF08A24u}, {"GREEN", 0x4CB040u},
                                         {"BLUE", 0x3A7AD8u}, {"PURPLE", 0x8A4AC0u}, {"PINK", 0xF07AB0u}};

std::vector<HouseButton> HouseButtons() {
  std::vector<HouseButton> buttons;
  // Upgrade is a factory: each call returns a new icon that captures its own step count. It draws
  // the house shifted left at 0.8 s, an arrow to its right, and pips at y + 0.44 s that show nStep
  // of three.
  const auto Upgrade = [](int nStep) {
    return [nStep](CCanvas& c, double x, double y, double s) {
      House(c, x - s * 0.12, y - s * 0.06, s * 0.8, kCream);
      ArrowUp(c, x + s * 0.3, y - s * 0.06, s * 0.7, FromHex(0x7ACB58u));
      Pips(c, x, y + s * 0.44, s, nStep);
    };
  };
  buttons.push_back({"UPGRADE", kBarButtonWork, Upgrade(1)});
  buttons.push_back({"UPGRADE2", kBarButtonWork, Upgrade(2)});
  buttons.push_back({"UPGRADE3", kBarButtonWork, Upgrade(3)});
  // Unlike the AddWithChecked twins, this one leaves out UPGRADE3's arrow. It keeps only the
  // house, three gold pips and the tick.
  buttons.push_back({"UPGRADE3/CHECKED", kBarButtonWork, [](CCanvas& c, double x, double y, double s) {
                       House(c, x - s * 0.12, y - s * 0.06, s * 0.8, kCream);
                       Pips(c, x, y + s * 0.44, s, 3);
                       Tick(c, x, y, s);
                     }});
  buttons.push_back({"REPAIR", kBarButtonWork, [](CCanvas& c, double x, double y, double s) {
                       House(c, x - s * 0.12, y, s * 0.8, kCream);
                       Wrench(c, x + s * 0.12, y + s * 0.08, s * 0.7);
                     }});
  buttons.push_back({"DEMOLISH", kBarButtonStop, [](CCanvas& c, double x, double y, double s) {
                       House(c, x + s * 0.14, y + s * 0.08, s * 0.7, kCream);
                       WreckingBall(c, x - s * 0.14, y - s * 0.04, s * 0.8);
                     }});
  // INSPECT, LANDSCAPE, STAGE and APPRAISE each get a CHECKED twin through AddWithChecked. The
  // other buttons get a single set.
  AddWithChecked(buttons, "INSPECT", kBarButtonWork, [](CCanvas& c, double x, double y, double s) {
    House(c, x - s * 0.14, y, s * 0.7, kCream);
    Magnifier(c, x + s * 0.1, y + s * 0.06, s * 0.7);
  });
  buttons.push_back({"PAINT", kBarButtonWork,
                     [](CCanvas& c, double x, double y, double s) { Roller(c, x, y, s, FromHex(0xF08A24u)); }});
  // The roller in a second paint, plus a white right-pointing arrow in the lower left.
  buttons.push_back({"REPAINT", kBarButtonWork, [](CCanvas& c, double x, double y, double s) {
                       Roller(c, x, y, s, FromHex(0x3A7AD8u));
                       c.Line(x - s * 0.4, y + s * 0.2, x - s * 0.16, y + s * 0.2, s * 0.06, kWhite);
                       c.FillTriangle(x - s * 0.2, y + s * 0.12, x - s * 0.2, y + s * 0.28, x - s * 0.08, y + s * 0.2,
                                      kWhite);
                     }});
  AddWithChecked(buttons, "LANDSCAPE", kBarButtonGo,
                 [](CCanvas& c, double x, double y, double s) { Bush(c, x, y, s); });
  buttons.push_back({"RESTORE", kBarButtonWork, [](CCanvas& c, double x, double y, double s) {
                       House(c, x, y, s * 0.82, kCream);
                       Sparkles(c, x, y, s);
                     }});
  buttons.push_back({"FLIPIT", kBarButtonMoney, [](CCanvas& c, double x, double y, double s) {
                       House(c, x - s * 0.1, y + s * 0.02, s * 0.72, kCream);
                       ArrowUp(c, x + s * 0.3, y + s * 0.02, s * 0.6, kWhite);
                       c.FillCircle(x + s * 0.3, y + s * 0.36, s * 0.1, kGold);
                     }});
  AddWithChecked(buttons, "STAGE", kBarButtonMoney, [](CCanvas& c, double x, double y, double s) { Sofa(c, x, y, s); });
  AddWithChecked(buttons, "APPRAISE", kBarButtonMoney,
                 [](CCanvas& c, double x, double y, double s) { Clipboard(c, x, y, s); });
  buttons.push_back(
      {"INCREASE", kBarButtonMoney, [](CCanvas& c, double x, double y, double s) { Plus(c, x, y, s, kWhite); }});
  buttons.push_back(
      {"DECREASE", kBarButtonMoney, [](CCanvas& c, double x, double y, double s) { Minus(c, x, y, s, kWhite); }});
  buttons.push_back({"ACCEPT", kBarButtonGo, [](CCanvas& c, double x, double y, double s) { Check(c, x, y, s); }});
  buttons.push_back({"REJECT", kBarButtonStop, [](CCanvas& c, double x, double y, double s) { Cross(c, x, y, s); }});
  // One set per paint colour, in the neutral look, named COLOR plus the colour's name, for example
  // COLORBLUE.
  for (const PaintColour& colour : kPaintColours) {
    // The colour is converted once per entry and captured by copy, so each lambda keeps its own
    // colour after the loop moves on.
    const Rgb paint = FromHex(colour.uHex);
    buttons.push_back(
        {std::string("COLOR") + colour.pszName, kBarButtonNeutral, [paint](CCanvas& c, double x, double y, double s) {
           // A paint pot of the colour, with a drip down its side.
           c.FillRect(int(x - s * 0.3), int(y - s * 0.16), int(x + s * 0.3), int(y + s * 0.4), kSteel);
           c.FillRect(int(x - s * 0.26), int(y - s * 0.12), int(x + s * 0.26), int(y + s * 0.36), FromHex(0xD8DEE6u));
           // The paint band is 0.04 s wider than the pot on each side. The drip strip runs down
           // from it and ends in a round drop at y + 0.16 s.
           c.FillRect(int(x - s * 0.34), int(y - s * 0.3), int(x + s * 0.34), int(y - s * 0.12), paint);
           c.FillRect(int(x + s * 0.06), int(y - s * 0.14), int(x + s * 0.16), int(y + s * 0.16), paint);
           c.FillCircle(x + s * 0.11, y + s * 0.16, s * 0.06, paint);
         }});
  }
  return buttons;
}

// One character of the bold face centred in the canvas by its drawn extent, as a coverage mask; empty when the
// face is missing.
std::vector<double> GlyphMask(char ch, int nWidth, int nHeight, double fSize) {
  // The mask is sized nWidth × nHeight and zeroed first, so the early return hands back a
  // full-size mask with no coverage.
  std::vector<double> mask(size_t(nWidth) * nHeight, 0.0);
  struct Pixel {
    int x, y;
    unsigned uCover;
  };
  std::vector<Pixel> pixels;
  // The glyph is traced at x 0 and at half the height. Only its horizontal position is corrected
  // afterwards; the vertical position stays where Trace puts it.
  BoldFace().Trace(CTextFace::Widen(std::string(1, ch)), 0, nHeight / 2.0, fSize, [&](int x, int y, unsigned uCover) {
    pixels.push_back({x, y, uCover});
  });
  if (pixels.empty())
    return mask;
  // Only x is compared, so pLeft and pRight are the leftmost and rightmost covered pixels.
  const auto [pLeft, pRight] =
      std::minmax_element(pixels.begin(), pixels.end(), [](const Pixel& a, const Pixel& b) { return a.x < b.x; });
  // Example: width 20 with pixels from x 1 to 12 (extent 12) gives (20 - 12) / 2 - 1 = 3, so the
  // glyph spans columns 4 to 15 with four free columns on each side. With an odd leftover, the
  // integer division puts the extra column on the right.
  const int nShift = (nWidth - (pRight->x - pLeft->x + 1)) / 2 - pLeft->x;
  for (const Pixel& pixel : pixels) {
    const int x = pixel.x + nShift;
    // Shifted pixels outside the canvas are dropped. Coverage is divided by 255, so a value of 255
    // becomes 1.
    if (x >= 0 && pixel.y >= 0 && x < nWidth && pixel.y < nHeight)
      mask[size_t(pixel.y) * nWidth + x] = pixel.uCover / 255.0;
  }
  return mask;
}

// The offer's digits: 0-9, 10 the currency sign after a number, 11 the thousands separator, 12 the currency
// sign before a number; gold on a dark outline so the amount reads on the plate.
void AddOfferDigits(std::vector<GeneratedFile>& files) {
  // Digits and currency signs are 20 px wide, the separator 9 px, and all are 30 px tall. Every
  // glyph is traced at size 26.
  constexpr int kDigitWidth = 20, kCommaWidth = 9, kHeight = 30;
  // Indices 10 and 12 both hold '$', so the two currency frames render the same image.
  const char kChars[13] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '$', ',', '$'};
  // The frame index is the glyph's id, so this writes thirteen files, FRAME000 to FRAME012.
  for (int nFrame = 0; nFrame <= 12; ++nFrame) {
    const int nWidth = nFrame == 11 ? kCommaWidth : kDigitWidth;
    const std::vector<double> mask = GlyphMask(kChars[nFrame], nWidth, kHeight, 26);
    CCanvas canvas(nWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < nWidth; ++x) {
        // The outline takes the highest coverage within dx² + dy² ≤ 5. That keeps offsets up to
        // (2, 1) but drops the (2, 2) corners, so the glyph grows by about two pixels in a rounded
        // shape. Neighbours outside the canvas are skipped.
        double fOutline = 0;
        for (int dy = -2; dy <= 2; ++dy)
          for (int dx = -2; dx <= 2; ++dx)
            if (x + dx >= 0 && y + dy >= 0 && x + dx < nWidth && y + dy < kHeight && dx * dx + dy * dy <= 5)
              fOutline = std::max(fOutline, mask[size_t(y + dy) * nWidth + x + dx]);
        // The outline is blended first and the glyph over it, so where coverage is full only the
        // glyph's colour shows.
        canvas.Blend(x, y, FromHex(0x2A1A06u), fOutline);
        // A vertical gradient: the Mix weight y / 30 runs from 0 on the top row to 29/30 on the
        // bottom row.
        canvas.Blend(x, y, Mix(FromHex(0xFFF0A0u), FromHex(0xE8A820u), double(y) / kHeight),
                     mask[size_t(y) * nWidth + x]);
      }
    char szPath[64];
    std::snprintf(szPath, sizeof(szPath), "GAME/IMAGES/BAR/NUMBERS/OFFER/FRAME%03d.PNG", nFrame);
    files.push_back({szPath, canvas.Png(true)});
  }
}

}  // namespace

// Button sets come first, in HouseButtons order, followed by the thirteen offer frames. The button
// list is rebuilt on every call.
std::vector<GeneratedFile> MakeHouseButtonImages() {
  std::vector<GeneratedFile> files;
  for (const HouseButton& button : HouseButtons())
    AddBarButtonSet(files, button.sName, button.look, button.icon);
  AddOfferDigits(files);
  return files;
}

}  // namespace kivcontent
