// The top bar's pictures: the plate the goal line is drawn onto and its two end caps, the digit sets of its
// numbers, its icons and check marks, the deadline and level-timer meters and the awards button.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "content/ContentCanvas.h"
#include "content/ContentText.h"
#include "content/GameContent.h"

namespace kivcontent {
namespace {

constexpr double kPi = std::numbers::pi;
// Pictures are drawn this many times larger and averaged down, so small shapes keep smooth edges.
constexpr int kScale = 4;

const Rgb kWhite = FromHex(0xFFFFFFu);
const Rgb kInk = FromHex(0x18202Eu);

// ---- drawing helpers

using Shape = std::function<double(double, double)>;

// Signed distance to a rounded rectangle spanning (x0, y0)-(x1, y1) with corner radius r: negative
// inside, zero on the rim, positive outside. hx and hy are the half sizes of the inner box whose
// corners carry the arcs, and dx, dy are how far the point lies beyond it. For a box 0-10 with r =
// 2, the point (11, 5) gives dx = 6 - 3 = 3 and a distance of 1. Any point deep inside returns -r,
// so the value only holds as a true distance near the edge.
double RoundRect(double x, double y, double x0, double y0, double x1, double y1, double r) {
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
  const double dx = std::max(std::abs(x - cx) - hx, 0.0), dy = std::max(std::abs(y - cy) - hy, 0.0);
  return std::hypot(dx, dy) - r;
}

// Hands FillShape the whole canvas as its area, so the shape's own distance alone decides where
// the colour lands. Callers grow or shrink a shape by adding to that distance.
void Fill(CCanvas& c, const Rgb& colour, double a, const Shape& shape) {
  c.FillShape(0, 0, c.Width(), c.Height(), colour, a, shape);
}

// An ellipse by its radii; the distance is scaled by the smaller radius (close enough for the edge ramp).
void Ellipse(CCanvas& c, double cx, double cy, double rx, double ry, const Rgb& colour, double a = 1.0) {
  // The area is padded by 2 pixels on each side so the soft edge is not clipped. The lambda holds
  // references to the arguments, which is fine only because FillShape runs it before this call
  // returns.
  c.FillShape(int(cx - rx - 2), int(cy - ry - 2), int(cx + rx + 2), int(cy + ry + 2), colour, a,
              [&](double x, double y) { return (std::hypot((x - cx) / rx, (y - cy) / ry) - 1) * std::min(rx, ry); });
}

// Even-odd polygon coverage, four samples a pixel.
void Polygon(CCanvas& c, const std::vector<std::pair<double, double>>& points, const Rgb& colour, double a = 1.0) {
  // The bounding box starts inverted so the first point sets it. The scan below goes 1 pixel
  // before it and 2 after, to reach pixels the edges only partly cover.
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const auto& [px, py] : points)
    x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
  auto inside = [&](double x, double y) {
    bool bIn = false;
    // j trails i, so every edge is tested, including the closing one from the last point back to
    // the first. An edge counts when it straddles the row at y and crosses it to the right of x.
    // Each crossing flips the state, which gives even-odd filling. The straddle test also keeps yj
    // - yi from being zero in the division.
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const auto& [xi, yi] = points[i];
      const auto& [xj, yj] = points[j];
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
        bIn = !bIn;
    }
    return bIn;
  };
  for (int y = std::max(0, int(y0) - 1); y < std::min(c.Height(), int(y1) + 2); ++y)
    for (int x = std::max(0, int(x0) - 1); x < std::min(c.Width(), int(x1) + 2); ++x) {
      int n = 0;
      // Samples at the quarter points of the pixel give coverage in steps of 0.25. A pixel that
      // three samples find inside is blended at 0.75 of the alpha.
      for (double sy : {0.25, 0.75})
        for (double sx : {0.25, 0.75})
          n += inside(x + sx, y + sy) ? 1 : 0;
      c.Blend(x, y, colour, a * n / 4.0);
    }
}

// Ten points that alternate between the outer and inner radius, 36 degrees apart. They start at
// -pi/2, which is straight up because y grows downward. So point 0 is (cx, cy - fOuter), the top
// tip.
std::vector<std::pair<double, double>> StarPoints(double cx, double cy, double fOuter, double fInner) {
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 == 0 ? fOuter : fInner;
    const double a = -kPi / 2 + i * kPi / 5;
    points.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return points;
}

// Averages each kScale x kScale block of the master into one pixel (colour weighted by coverage).
CCanvas Shrink(const CCanvas& master) {
  // The output size is the master's divided by kScale, and any remainder is dropped. Colour is
  // weighted by each sample's alpha, so transparent samples do not darken the edge. For example, a
  // block half covered by opaque red comes out pure red at alpha 0.5. Blocks with no coverage are
  // left untouched.
  CCanvas out(master.Width() / kScale, master.Height() / kScale);
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kScale; ++sy)
        for (int sx = 0; sx < kScale; ++sx) {
          const double fA = master.AlphaAt(x * kScale + sx, y * kScale + sy);
          const Rgb& c = master.ColourAt(x * kScale + sx, y * kScale + sy);
          r += c.r * fA, g += c.g * fA, b += c.b * fA, a += fA;
        }
      if (a > 0)
        out.Set(x, y, {r / a, g / a, b / a}, a / (kScale * kScale));
    }
  return out;
}

// ---- text

// Text with an outline of the given width around it.
void Text(CCanvas& c, const std::u32string& sText, double cx, double cy, double fSize, const Rgb& colour,
          double fOutline, const Rgb& outline) {
  // The mask is row-major, w by h, one coverage value a pixel, and is indexed y * w + x. For the
  // outline, every covered pixel stamps a disc of radius fOutline into edge, and each cell keeps
  // the strongest stamp it gets. With fOutline = 6.4 (1.6 at kScale 4), r = 7. A neighbour at
  // distance 6 gets 0.9 of the cover, and one at distance 7 gets nothing. The outline is blended
  // before the text, so it shows only around the letters.
  const std::vector<double> mask = BoldFace().Mask(c.Width(), c.Height(), sText, cx, cy, fSize);
  const int w = c.Width(), h = c.Height();
  if (fOutline > 0) {
    const int r = int(std::ceil(fOutline));
    std::vector<double> edge(mask.size(), 0.0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double fCover = mask[size_t(y) * w + x];
        if (fCover <= 0)
          continue;
        for (int dy = std::max(-r, -y); dy <= std::min(r, h - 1 - y); ++dy)
          for (int dx = std::max(-r, -x); dx <= std::min(r, w - 1 - x); ++dx) {
            const double fDisc = std::clamp(fOutline + 0.5 - std::hypot(dx, dy), 0.0, 1.0);
            double& fEdge = edge[size_t(y + dy) * w + x + dx];
            fEdge = std::max(fEdge, fCover * fDisc);
          }
      }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        c.Blend(x, y, outline, edge[size_t(y) * w + x]);
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      c.Blend(x, y, colour, mask[size_t(y) * w + x]);
}

// Builds "<dir>/<stem><three-digit frame>.PNG". For example, ("X", "FRAME", 7) gives
// "X/FRAME007.PNG".
std::string FramePath(const std::string& sDir, const char* pszStem, int nFrame) {
  char szName[32];
  std::snprintf(szName, sizeof(szName), "/%s%03d.PNG", pszStem, nFrame);
  return sDir + szName;
}

// One picture drawn at kScale times its size, shrunk and stored.
void AddPicture(std::vector<GeneratedFile>& files, const std::string& sPath, int nWidth, int nHeight,
                const std::function<void(CCanvas&, double)>& paint) {
  // The painter gets k = kScale and multiplies every size by it. That is why the painters below
  // give their measures in final pixels times k.
  CCanvas master(nWidth * kScale, nHeight * kScale);
  paint(master, kScale);
  files.push_back({sPath, Shrink(master).Png(true)});
}

// ---- the plates

struct PlateStyle {
  // The defaults are the only colours used: MakeTopBarImages builds a default PlateStyle.
  uint32_t uTop = 0x2C5186u;
  uint32_t uBottom = 0x17325Bu;
  uint32_t uBand = 0x0D1B33u;
  uint32_t uTrim = 0xE8B948u;
  uint32_t uTrimDark = 0x8A6516u;
};

// Unlike the other pictures, the plate is drawn at its final size, without the kScale master. The
// gradient runs over the rows above the trim, y / 48 going from 0 to 47/48. Rows H-3 and H-2 are
// gold trim and the last row is the dark trim.
std::vector<uint8_t> MakeMainPlate(const PlateStyle& s) {
  constexpr int W = 1024, H = 52;
  CCanvas c(W, H);
  for (int y = 0; y < H - 3; ++y)
    c.FillRect(0, y, W, y + 1, Mix(FromHex(s.uTop), FromHex(s.uBottom), y / double(H - 4)));
  // A sheen along the top and the gold trim along the bottom edge.
  c.FillRect(0, 1, W, 3, kWhite, 0.18);
  c.FillRect(0, H - 3, W, H - 1, FromHex(s.uTrim));
  c.FillRect(0, H - 1, W, H, FromHex(s.uTrimDark));
  // The recessed band the goal line is written on.
  c.FillShape(20, 29, W - 20, 51, FromHex(s.uBand), 0.85,
              [](double x, double y) { return RoundRect(x, y, 24, 31, W - 24, 49, 7); });
  // abs(distance) - 0.6 turns the band's edge into a ring about 1.2 pixels wide, centred on the
  // rim.
  c.FillShape(20, 29, W - 20, 51, FromHex(s.uTrimDark), 0.9,
              [](double x, double y) { return std::abs(RoundRect(x, y, 24, 31, W - 24, 49, 7)) - 0.6; });
  // Wells under the level timer and the numbers.
  for (const auto& [x0, x1] : {std::pair{8, 262}, std::pair{300, 1016}})
    c.FillShape(x0 - 2, 2, x1 + 2, 29, FromHex(s.uBand), 0.35,
                [x0 = x0, x1 = x1](double x, double y) { return RoundRect(x, y, x0, 4, x1, 27, 9); });
  return c.Png(true);
}

// An end cap: a rounded gold-rimmed block whose inner end reaches over the plate's edge.
void PaintCap(CCanvas& c, double k, bool bLeft, const PlateStyle& s) {
  // k is the drawing scale. On a left cap (bLeft) the block's left end lies off the canvas, so
  // only the right end shows rounded. A right cap is the mirror of this.
  const double W = c.Width(), H = c.Height();
  // The cap stands 116 pixels outside the screen edge: its last 14 pixels show over the plate's end.
  const double x0 = bLeft ? -20 * k : 2 * k, x1 = bLeft ? W - 2 * k : W + 20 * k;
  auto body = [=](double x, double y) { return RoundRect(x, y, x0, 2 * k, x1, H - 2 * k, 14 * k); };
  // Four layers shrink the same body. There is a dark rim, gold trim 1.5k in, and the face 4k in.
  // Then the top colour at 0.7: its distance grows by y - 0.45H below that line, so the tint
  // covers the upper face and fades out of the lower part.
  Fill(c, FromHex(s.uTrimDark), 1.0, body);
  Fill(c, FromHex(s.uTrim), 1.0, [=](double x, double y) { return body(x, y) + 1.5 * k; });
  Fill(c, FromHex(s.uBottom), 1.0, [=](double x, double y) { return body(x, y) + 4 * k; });
  Fill(c, FromHex(s.uTop), 0.7, [=](double x, double y) { return body(x, y) + 4 * k + std::max(0.0, y - H * 0.45); });
  // A rivet near the inner end.
  const double rx = bLeft ? W - 10 * k : 10 * k;
  // The rivet is a dark disc with a smaller gold one set up and to the left, which reads as a lit
  // dome.
  c.FillCircle(rx, H / 2, 3.2 * k, FromHex(s.uTrimDark));
  c.FillCircle(rx - 0.6 * k, H / 2 - 0.6 * k, 2.2 * k, FromHex(s.uTrim));
}

// ---- digits

struct DigitSet {
  const char* pszName;
  uint32_t uFace;
  uint32_t uEdge;
  // Sets without signs stop at frame 13.
  bool bSigns;  // frames 14 (+) and 15 (-)
};

void AddDigitSet(std::vector<GeneratedFile>& files, const DigitSet& set) {
  // Indexed by frame: 0-9 digits, 10 and 12 '$', 11 ',', 13 ':', 14 '+', 15 the minus sign U+2212.
  const std::u32string aChars[16] = {U"0", U"1", U"2", U"3", U"4", U"5", U"6", U"7",
                                     U"8", U"9", U"$", U",", U"$", U":", U"+", U"\u2212"};
  const std::string sDir = std::string("GAME/IMAGES/TOPBAR/NUMBERS/") + set.pszName;
  const int nLast = set.bSigns ? 15 : 13;
  for (int nFrame = 0; nFrame <= nLast; ++nFrame) {
    // The comma and colon get a 7-pixel frame, half the usual width. The comma's frame is centred
    // 1.5 pixels lower so it sits near the baseline.
    const bool bNarrow = nFrame == 11 || nFrame == 13;
    const int nWidth = bNarrow ? 7 : 14;
    AddPicture(files, FramePath(sDir, "FRAME", nFrame), nWidth, 24, [&](CCanvas& c, double k) {
      const double fCy = nFrame == 11 ? 13.5 * k : 12 * k;
      Text(c, aChars[nFrame], c.Width() / 2.0, fCy, 19 * k, FromHex(set.uFace), 1.6 * k, FromHex(set.uEdge));
    });
  }
}

// ---- icons

void Smiley(CCanvas& c, double k, uint32_t uFace, int nMood) {
  // The ink disc is 1.2k larger than the face, which leaves a dark ring. A faint white disc up and
  // to the left gives the face its shine.
  const double cx = c.Width() / 2.0, cy = c.Height() / 2.0, r = 11.5 * k;
  c.FillCircle(cx, cy, r + 1.2 * k, kInk);
  c.FillCircle(cx, cy, r, FromHex(uFace));
  c.FillCircle(cx - 3 * k, cy - 4 * k, r * 0.45, kWhite, 0.25);
  Ellipse(c, cx - 4 * k, cy - 3 * k, 1.6 * k, 2.2 * k, kInk);
  Ellipse(c, cx + 4 * k, cy - 3 * k, 1.6 * k, 2.2 * k, kInk);
  // The mouth: up, flat or down.
  const double fBend = nMood == 0 ? 3.2 : nMood == 1 ? 0 : -3.2;
  for (int i = 0; i < 24; ++i) {
    const double t0 = i / 24.0 - 0.5, t1 = (i + 1) / 24.0 - 0.5;
    c.Line(cx + t0 * 11 * k, cy + (4 + fBend * (1 - 4 * t0 * t0) - fBend * 0.5) * k, cx + t1 * 11 * k,
           cy + (4 + fBend * (1 - 4 * t1 * t1) - fBend * 0.5) * k, 1.8 * k, kInk);
  }
}

// A round badge with a check mark (met) or an empty ring (not met); optional goals are gold.
void CheckBadge(CCanvas& c, double k, bool bMet, bool bOptional) {
  // The check stands where the goal line's '#' begins, a little above its middle: the badge is drawn lower
  // than the picture's centre so that it covers the whole '#'.
  const double cx = c.Width() / 2.0, cy = c.Height() / 2.0 + 2.5 * k, r = 8.4 * k;
  // Optional goals take a gold rim and face, and required ones green. Either kind shows a dark
  // slate face until the goal is met.
  const Rgb rim = FromHex(bOptional ? 0x8A6516u : 0x0E2A14u);
  const Rgb face = bMet ? FromHex(bOptional ? 0xF2C23Au : 0x3FC25Au) : FromHex(0x243247u);
  c.FillCircle(cx, cy, r + 0.9 * k, rim);
  c.FillCircle(cx, cy, r, face);
  if (bMet) {
    // The check is two white strokes meeting at (cx - 1k, cy + 3.2k): a short one down from the
    // left and a long one up to the right.
    c.Line(cx - 3.8 * k, cy + 0.2 * k, cx - 1.0 * k, cy + 3.2 * k, 2.4 * k, kWhite);
    c.Line(cx - 1.0 * k, cy + 3.2 * k, cx + 4.2 * k, cy - 3.6 * k, 2.4 * k, kWhite);
  } else {
    // A hollow ring (required) or a hollow star (optional) waits to be filled.
    if (bOptional)
      Polygon(c, StarPoints(cx, cy + 0.4 * k, 5.2 * k, 2.3 * k), FromHex(0xC9A24Au));
    else
      c.FillShape(0, 0, c.Width(), c.Height(), FromHex(0x8FA3BFu), 1.0,
                  [=](double x, double y) { return std::abs(std::hypot(x - cx, y - cy) - 4.2 * k) - 0.8 * k; });
  }
}

// The outline is the same zigzag scaled about the centre, 1.18 across and 1.12 down, and filled
// first. The bolt drawn over it leaves a rim that is wider at the sides.
void Bolt(CCanvas& c, double k, const Rgb& colour, const Rgb& edge) {
  const double cx = c.Width() / 2.0, cy = c.Height() / 2.0;
  const std::vector<std::pair<double, double>> points = {{cx + 2 * k, cy - 11 * k}, {cx - 7 * k, cy + 2 * k},
                                                         {cx - 1 * k, cy + 2 * k},  {cx - 3 * k, cy + 11 * k},
                                                         {cx + 7 * k, cy - 2 * k},  {cx + 1 * k, cy - 2 * k}};
  std::vector<std::pair<double, double>> outer;
  for (const auto& [x, y] : points)
    outer.emplace_back(cx + (x - cx) * 1.18, cy + (y - cy) * 1.12);
  Polygon(c, outer, edge);
  Polygon(c, points, colour);
}

// The shape is the implicit heart curve, negative inside. v is negated because y grows downward,
// and the curve's origin is 1.5k above the picture's centre. The value is not a distance, and the
// factor 8 only steepens it. fGrow = 1.3 widens the scale from 9.5k to 10.8k for the ink outline
// drawn underneath.
void Heart(CCanvas& c, double k, const Rgb& colour) {
  const double cx = c.Width() / 2.0, cy = c.Height() / 2.0;
  auto heart = [=](double fGrow) {
    return [=](double x, double y) {
      const double u = (x - cx) / (k * (9.5 + fGrow)), v = -(y - cy + 1.5 * k) / (k * (9.5 + fGrow));
      const double f = std::pow(u * u + v * v - 0.55, 3) - u * u * v * v * v * 0.9;
      return f * 8;
    };
  };
  Fill(c, kInk, 1.0, heart(1.3));
  Fill(c, colour, 1.0, heart(0));
  c.FillCircle(cx - 4 * k, cy - 3.5 * k, 2 * k, kWhite, 0.35);
}

// The order matters. The face covers the top of the beard, and the hat and its darker brim cover
// the face's crown.
void Gnome(CCanvas& c, double k) {
  const double cx = c.Width() / 2.0, cy = c.Height() / 2.0;
  // Beard, face, nose and the tall red hat.
  Polygon(c, {{cx - 7 * k, cy + 1 * k}, {cx + 7 * k, cy + 1 * k}, {cx, cy + 12 * k}}, FromHex(0xF2F2F2u));
  c.FillCircle(cx, cy + 1 * k, 6 * k, FromHex(0xF4C9A0u));
  c.FillCircle(cx, cy + 2.5 * k, 2 * k, FromHex(0xE08A70u));
  c.FillCircle(cx - 2.6 * k, cy - 0.5 * k, 0.9 * k, kInk);
  c.FillCircle(cx + 2.6 * k, cy - 0.5 * k, 0.9 * k, kInk);
  Polygon(c, {{cx - 8 * k, cy - 2 * k}, {cx + 8 * k, cy - 2 * k}, {cx + 2 * k, cy - 12.5 * k}}, FromHex(0xD8322Eu));
  c.FillRect(int(cx - 8 * k), int(cy - 3.2 * k), int(cx + 8 * k), int(cy - 1.2 * k), FromHex(0x9C1E1Au));
}

void Globe(CCanvas& c, double k) {
  const double cx = c.Width() / 2.0, cy = c.Height() / 2.0, r = 10.5 * k;
  c.FillCircle(cx, cy, r + 1.2 * k, kInk);
  c.FillCircle(cx, cy, r, FromHex(0x3D8EE6u));
  // Two land masses and a gold star for the world points.
  Ellipse(c, cx - 4 * k, cy - 3 * k, 4 * k, 3 * k, FromHex(0x58C261u));
  Ellipse(c, cx + 4 * k, cy + 4 * k, 3.5 * k, 2.5 * k, FromHex(0x58C261u));
  Polygon(c, StarPoints(cx + 5.5 * k, cy - 5.5 * k, 6 * k, 2.6 * k), FromHex(0xFFD23Cu));
}

void LevelFlag(CCanvas& c, double k) {
  const double cx = c.Width() / 2.0, cy = c.Height() / 2.0;
  c.Line(cx - 6 * k, cy - 10 * k, cx - 6 * k, cy + 11 * k, 2.6 * k, FromHex(0xC9CED8u));
  Polygon(c, {{cx - 5 * k, cy - 10 * k}, {cx + 9 * k, cy - 6 * k}, {cx - 5 * k, cy - 1 * k}}, FromHex(0xF5B42Au));
  // The half-transparent flat ellipse at the pole's foot is its shadow.
  Ellipse(c, cx - 6 * k, cy + 11 * k, 5 * k, 1.6 * k, kInk, 0.5);
}

// ---- meters

void Bar(CCanvas& c, double k, uint32_t uColour) {
  // The pill is inset half a pixel, with a radius a little under half its height. The white sheen
  // covers only the part above 0.4 of the height, because its distance grows by how far a row lies
  // below that line.
  const double h = c.Height();
  auto body = [=](double x, double y) {
    return RoundRect(x, y, 0.5 * k, 0.5 * k, c.Width() - 0.5 * k, h - 0.5 * k, h / 2 - k);
  };
  Fill(c, FromHex(uColour), 1.0, body);
  Fill(c, kWhite, 0.35, [=](double x, double y) { return body(x, y) + std::max(0.0, y - h * 0.4); });
}

// An ink pill fills the whole canvas, and a darker copy 2k smaller is laid over it, leaving a
// 2-pixel rim after shrinking.
void Socket(CCanvas& c, double k) {
  const double h = c.Height();
  auto body = [=](double x, double y) { return RoundRect(x, y, 0, 0, c.Width(), h, h / 2); };
  Fill(c, kInk, 1.0, body);
  Fill(c, FromHex(0x0A1220u), 1.0, [=](double x, double y) { return body(x, y) + 2 * k; });
}

// Three stars are stacked: a dark brown rim, the coloured star, and a small half-clear white one
// set up and to the left as a highlight.
void Star(CCanvas& c, double k, uint32_t uColour) {
  const double cx = c.Width() / 2.0, cy = c.Height() / 2.0;
  Polygon(c, StarPoints(cx, cy + 0.5 * k, 10 * k, 4.4 * k), FromHex(0x6B4A06u));
  Polygon(c, StarPoints(cx, cy + 0.5 * k, 8.4 * k, 3.6 * k), FromHex(uColour));
  Polygon(c, StarPoints(cx - 1.2 * k, cy - 0.6 * k, 3.6 * k, 1.6 * k), kWhite, 0.45);
}

// The shine over a star still to be won: a four-pointed glint and a few sparks.
void Twinkle(CCanvas& c, double k) {
  const double cx = c.Width() / 2.0, cy = c.Height() / 2.0;
  const Rgb glint = FromHex(0xFFF6C8u);
  // Eight points alternate between arm tips 9k out on the axes and notches 2k out on the
  // diagonals, which makes a four-pointed glint.
  Polygon(c,
          {{cx, cy - 9 * k},
           {cx + 2 * k, cy - 2 * k},
           {cx + 9 * k, cy},
           {cx + 2 * k, cy + 2 * k},
           {cx, cy + 9 * k},
           {cx - 2 * k, cy + 2 * k},
           {cx - 9 * k, cy},
           {cx - 2 * k, cy - 2 * k}},
          glint, 0.95);
  c.FillCircle(cx, cy, 2.2 * k, kWhite);
  for (const auto& [dx, dy] : {std::pair{7.0, -7.0}, std::pair{-7.5, 6.0}, std::pair{8.0, 7.0}})
    c.FillCircle(cx + dx * k, cy + dy * k, 1.2 * k, glint, 0.9);
}

void ClockIcon(CCanvas& c, double k) {
  const double cx = c.Width() / 2.0, cy = c.Height() / 2.0, r = 10 * k;
  c.FillCircle(cx, cy, r + 1.4 * k, kInk);
  c.FillCircle(cx, cy, r, FromHex(0xF4F1E6u));
  // Angle 0 points right and the angles grow clockwise, since y grows downward. Each tick runs
  // from 7.5k to 8.8k. Of the hands, the longer one points straight up and the shorter one points
  // right and a little down.
  for (int i = 0; i < 12; ++i) {
    const double a = i * kPi / 6;
    c.Line(cx + 7.5 * k * std::cos(a), cy + 7.5 * k * std::sin(a), cx + 8.8 * k * std::cos(a),
           cy + 8.8 * k * std::sin(a), 1.1 * k, kInk);
  }
  c.Line(cx, cy, cx, cy - 6.5 * k, 1.8 * k, kInk);
  c.Line(cx, cy, cx + 4.5 * k, cy + 1.5 * k, 1.8 * k, kInk);
}

void Hourglass(CCanvas& c, double k) {
  const double cx = c.Width() / 2.0, cy = c.Height() / 2.0;
  c.FillRect(int(cx - 8 * k), int(cy - 11 * k), int(cx + 8 * k), int(cy - 8.5 * k), FromHex(0x8A5A2Bu));
  c.FillRect(int(cx - 8 * k), int(cy + 8.5 * k), int(cx + 8 * k), int(cy + 11 * k), FromHex(0x8A5A2Bu));
  // The glass pinches to 2k wide at the centre. The sand is a triangle draining from the upper
  // bulb and a pile at the bottom.
  Polygon(c,
          {{cx - 6 * k, cy - 8.5 * k},
           {cx + 6 * k, cy - 8.5 * k},
           {cx + 1 * k, cy},
           {cx + 6 * k, cy + 8.5 * k},
           {cx - 6 * k, cy + 8.5 * k},
           {cx - 1 * k, cy}},
          FromHex(0xCFE6F5u), 0.9);
  Polygon(c, {{cx - 3.5 * k, cy - 4 * k}, {cx + 3.5 * k, cy - 4 * k}, {cx, cy}}, FromHex(0xE8C070u));
  Polygon(c, {{cx, cy + 3 * k}, {cx + 5 * k, cy + 8.5 * k}, {cx - 5 * k, cy + 8.5 * k}}, FromHex(0xE8C070u));
}

void Ribbon(CCanvas& c, double k) {
  // The rosette is raised 3k so its tails, drawn first and reaching 14k down, fit under it.
  const double cx = c.Width() / 2.0, cy = c.Height() / 2.0 - 3 * k;
  Polygon(c, {{cx - 6 * k, cy}, {cx - 1 * k, cy}, {cx - 3 * k, cy + 14 * k}, {cx - 6 * k, cy + 11 * k}},
          FromHex(0x1D4FA8u));
  Polygon(c, {{cx + 1 * k, cy}, {cx + 6 * k, cy}, {cx + 6 * k, cy + 11 * k}, {cx + 3 * k, cy + 14 * k}},
          FromHex(0x1D4FA8u));
  c.FillCircle(cx, cy, 8.5 * k, FromHex(0x0F2F6Eu));
  c.FillCircle(cx, cy, 7 * k, FromHex(0x3C7BE8u));
  c.FillCircle(cx, cy, 4 * k, FromHex(0xFFD23Cu));
}

void AwardsButton(CCanvas& c, double k, int nFrame) {
  // Frame 2, pressed, sinks the face by 1k and darkens it. Frame 4, hovered, brightens the face
  // and adds a faint white wash. Any other frame gets the plain look.
  const double cx = c.Width() / 2.0, cy = c.Height() / 2.0 + (nFrame == 2 ? 1 * k : 0);
  const Rgb face = FromHex(nFrame == 4 ? 0x4A86D8u : nFrame == 2 ? 0x1E4A86u : 0x2E66B4u);
  c.FillCircle(cx, cy, 18 * k, FromHex(0xE8B948u));
  c.FillCircle(cx, cy, 16 * k, face);
  // A trophy cup.
  Polygon(c, {{cx - 8 * k, cy - 9 * k}, {cx + 8 * k, cy - 9 * k}, {cx + 5 * k, cy + 1 * k}, {cx - 5 * k, cy + 1 * k}},
          FromHex(0xFFD23Cu));
  c.FillRect(int(cx - 1.5 * k), int(cy + 1 * k), int(cx + 1.5 * k), int(cy + 6 * k), FromHex(0xE0A820u));
  c.FillRect(int(cx - 6 * k), int(cy + 6 * k), int(cx + 6 * k), int(cy + 9 * k), FromHex(0xE0A820u));
  if (nFrame == 4)
    c.FillCircle(cx, cy, 16 * k, kWhite, 0.12);
}

}  // namespace

std::vector<GeneratedFile> MakeTopBarImages() {
  std::vector<GeneratedFile> files;
  const PlateStyle plate;
  // Frames 0 and 1 of the plate share the same bytes. The caps follow: frame 2 is the left cap and
  // frame 3 the right.
  const std::vector<uint8_t> main = MakeMainPlate(plate);
  files.push_back({"GAME/IMAGES/TOPBAR/MAIN/MAIN000.PNG", main});
  files.push_back({"GAME/IMAGES/TOPBAR/MAIN/MAIN001.PNG", main});
  for (int nFrame : {2, 3})
    AddPicture(files, FramePath("GAME/IMAGES/TOPBAR/MAIN/DRAW", "DRAW", nFrame), 232, 60,
               [&](CCanvas& c, double k) { PaintCap(c, k, nFrame == 2, plate); });

  // Only the two appeal sets carry the '+' and '-' frames.
  const DigitSet sets[] = {{"APPEAL", 0x9CF27Au, 0x173A0Eu, true},
                           {"APPEALNEG", 0xFF7A6Au, 0x4A0E0Au, true},
                           {"POWER", 0xFFD84Au, 0x4A3500u, false},
                           {"WORLD", 0x8FDCFFu, 0x0D2C4Au, false},
                           {"LEVEL", 0xFFFFFFu, 0x1E2230u, false}};
  for (const DigitSet& set : sets)
    AddDigitSet(files, set);

  const std::string sIcons = "GAME/IMAGES/TOPBAR/ICONS";
  // icons[i] paints frame i + 2, as follows. Frames 2-4 are smileys, from happy to glum. Frames
  // 5-8 are check badges: required unmet, required met, optional unmet, optional met. Frame 9 is
  // the gnome and 10 the globe, then 11 a grey bolt, 12 the flag, 13 and 14 a red and a grey
  // heart, and 15 a gold bolt.
  const std::function<void(CCanvas&, double)> icons[] = {
      [](CCanvas& c, double k) { Smiley(c, k, 0x7FD65Au, 0); },
      [](CCanvas& c, double k) { Smiley(c, k, 0xF2D04Au, 1); },
      [](CCanvas& c, double k) { Smiley(c, k, 0xF0704Au, 2); },
      [](CCanvas& c, double k) { CheckBadge(c, k, false, false); },
      [](CCanvas& c, double k) { CheckBadge(c, k, true, false); },
      [](CCanvas& c, double k) { CheckBadge(c, k, false, true); },
      [](CCanvas& c, double k) { CheckBadge(c, k, true, true); },
      [](CCanvas& c, double k) { Gnome(c, k); },
      [](CCanvas& c, double k) { Globe(c, k); },
      [](CCanvas& c, double k) { Bolt(c, k, FromHex(0x8C94A0u), FromHex(0x3A404Au)); },
      [](CCanvas& c, double k) { LevelFlag(c, k); },
      [](CCanvas& c, double k) { Heart(c, k, FromHex(0xE8384Au)); },
      [](CCanvas& c, double k) { Heart(c, k, FromHex(0x6A707Au)); },
      [](CCanvas& c, double k) { Bolt(c, k, FromHex(0xFFD23Cu), FromHex(0x6B4A06u)); },
  };
  for (int nFrame = 2; nFrame <= 15; ++nFrame) {
    // The four check badges are 20 pixels wide, and every other icon is 26 by 26.
    const bool bCheck = nFrame >= 5 && nFrame <= 8;
    AddPicture(files, FramePath(sIcons, "ICONS", nFrame), bCheck ? 20 : 26, bCheck ? 26 : 26, icons[nFrame - 2]);
  }

  // The deadline meters: socket, bar by urgency, notch, hourglass and the blue ribbon.
  const std::string sDeadline = "GAME/IMAGES/TOPBAR/METERS/DEADLINE";
  // The deadline frames are: 1 the socket, 2 the green bar, 3 the blue notch, 4 the amber bar, 5
  // the red bar, 6 the hourglass, 7 the ribbon. The bars are 8 pixels shorter and 6 lower than the
  // socket they sit in.
  AddPicture(files, FramePath(sDeadline, "DEADLINE", 1), 208, 16, [](CCanvas& c, double k) { Socket(c, k); });
  AddPicture(files, FramePath(sDeadline, "DEADLINE", 2), 200, 10, [](CCanvas& c, double k) { Bar(c, k, 0x49C45Cu); });
  AddPicture(files, FramePath(sDeadline, "DEADLINE", 3), 6, 24, [](CCanvas& c, double k) {
    Fill(c, FromHex(0x3C7BE8u), 1.0,
         [&](double x, double y) { return RoundRect(x, y, 0, 0, c.Width(), c.Height(), 2 * k); });
  });
  AddPicture(files, FramePath(sDeadline, "DEADLINE", 4), 200, 10, [](CCanvas& c, double k) { Bar(c, k, 0xF2B233u); });
  AddPicture(files, FramePath(sDeadline, "DEADLINE", 5), 200, 10, [](CCanvas& c, double k) { Bar(c, k, 0xE6484Bu); });
  AddPicture(files, FramePath(sDeadline, "DEADLINE", 6), 22, 26, [](CCanvas& c, double k) { Hourglass(c, k); });
  AddPicture(files, FramePath(sDeadline, "DEADLINE", 7), 22, 30, [](CCanvas& c, double k) { Ribbon(c, k); });

  // The level timer: socket, its bar in the four colours of the stars still to win, clock, fade and spin stars.
  const std::string sWorld = "GAME/IMAGES/TOPBAR/METERS/WORLD";
  AddPicture(files, FramePath(sWorld, "WORLD", 1), 228, 16, [](CCanvas& c, double k) { Socket(c, k); });
  // The level timer's bars are frames 2-5: green, lime, amber and red, in that order.
  const uint32_t aBars[] = {0x49C45Cu, 0xB8D83Au, 0xF2B233u, 0xE6484Bu};
  for (int i = 0; i < 4; ++i)
    AddPicture(files, FramePath(sWorld, "WORLD", 2 + i), 220, 10, [&](CCanvas& c, double k) { Bar(c, k, aBars[i]); });
  AddPicture(files, FramePath(sWorld, "WORLD", 6), 26, 26, [](CCanvas& c, double k) { ClockIcon(c, k); });
  AddPicture(files, FramePath(sWorld, "WORLD", 7), 24, 24, [](CCanvas& c, double k) { Star(c, k, 0xFFC928u); });
  AddPicture(files, FramePath(sWorld, "WORLD", 8), 26, 26, [](CCanvas& c, double k) { Twinkle(c, k); });

  AddPicture(files, "GAME/IMAGES/TOPBAR/METERS/DUMMY/DUMMY001.PNG", 60, 14, [](CCanvas& c, double k) { Socket(c, k); });
  // Only frames 1, 2 and 4 are made: normal, pressed and hovered.
  for (int nFrame : {1, 2, 4})
    AddPicture(files, FramePath("GAME/IMAGES/TOPBAR/BUTTONS/AWARDS", "AWARDS", nFrame), 40, 40,
               [&](CCanvas& c, double k) { AwardsButton(c, k, nFrame); });
  return files;
}

}  // namespace kivcontent
