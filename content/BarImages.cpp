// The bottom bar's pictures and sounds: a steel-framed walnut strip with one raised tab per bar tab (each
// tab's set holds the whole bar with that tab in front), the menu plate, the header digits, the hover
// highlight, the requirement icons in their met and unmet looks, the progress meter, the award banner and its
// medal, and the bar's click and delivery sounds.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>

#include "content/ContentCanvas.h"
#include "content/ContentText.h"
#include "content/GameContent.h"
#include "content/GameSounds.h"
#include "platform/image/ImageFixtures.h"

namespace kivcontent {
namespace {

constexpr double kPi = std::numbers::pi;

const Rgb kWhite = FromHex(0xFFFFFFu);
const Rgb kBlack = FromHex(0x000000u);
const Rgb kInk = FromHex(0x161A20u);

// ---- the canvas with the shapes the bar is drawn with

class CBarCanvas : public CCanvas {
public:
  using CCanvas::CCanvas;

  void FillRoundRect(double x0, double y0, double x1, double y1, double r, const Rgb& c, double a = 1.0,
                     int nClipTop = -1, int nClipBottom = 1 << 20) {
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
    FillShape(int(x0) - 1, std::max(int(y0) - 1, nClipTop), int(x1) + 2, std::min(int(y1) + 2, nClipBottom), c, a,
              [&](double x, double y) {
                const double dx = std::max(std::abs(x - cx) - hx, 0.0), dy = std::max(std::abs(y - cy) - hy, 0.0);
                return std::hypot(dx, dy) - r;
              });
  }

  // A rounded rectangle whose colour runs from top to bottom.
  void FillRoundRectGradient(double x0, double y0, double x1, double y1, double r, const Rgb& top, const Rgb& bottom,
                             double a = 1.0) {
    for (int y = int(y0) - 1; y < int(y1) + 2; ++y) {
      const Rgb c = Mix(top, bottom, (y + 0.5 - y0) / std::max(1.0, y1 - y0));
      FillRoundRect(x0, y0, x1, y1, r, c, a, y, y + 1);
    }
  }

  // A filled polygon by even-odd coverage, four samples a pixel.
  void FillPolygon(const std::vector<std::pair<double, double>>& points, const Rgb& c, double a = 1.0) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const auto& [px, py] : points)
      x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
    auto inside = [&](double x, double y) {
      bool bIn = false;
      for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const auto& [xi, yi] = points[i];
        const auto& [xj, yj] = points[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
          bIn = !bIn;
      }
      return bIn;
    };
    for (int y = std::max(0, int(y0) - 1); y < std::min(Height(), int(y1) + 2); ++y)
      for (int x = std::max(0, int(x0) - 1); x < std::min(Width(), int(x1) + 2); ++x) {
        int n = 0;
        for (double sy : {0.25, 0.75})
          for (double sx : {0.25, 0.75})
            n += inside(x + sx, y + sy) ? 1 : 0;
        Blend(x, y, c, a * n / 4.0);
      }
  }

  // An ellipse by its radii; the distance is scaled by the smaller radius (close enough for the edge ramp).
  void FillEllipse(double cx, double cy, double rx, double ry, const Rgb& c, double a = 1.0) {
    FillShape(int(cx - rx - 2), int(cy - ry - 2), int(cx + rx + 2), int(cy + ry + 2), c, a,
              [&](double x, double y) { return (std::hypot((x - cx) / rx, (y - cy) / ry) - 1) * std::min(rx, ry); });
  }

  void Ring(double cx, double cy, double r, double fWidth, const Rgb& c, double a = 1.0) {
    FillShape(int(cx - r - fWidth - 2), int(cy - r - fWidth - 2), int(cx + r + fWidth + 2), int(cy + r + fWidth + 2), c,
              a, [&](double x, double y) { return std::abs(std::hypot(x - cx, y - cy) - r) - fWidth / 2; });
  }

  // With alpha; fully clear pixels carry no colour, so mostly clear pictures pack small.
  std::vector<uint8_t> Png() const { return PngOf(0, 0, Width(), Height()); }

  std::vector<uint8_t> PngOf(int x0, int y0, int nWidth, int nHeight) const {
    plat::FixturePicture picture{nWidth, nHeight, {}};
    picture.pixels.resize(size_t(nWidth) * nHeight);
    auto channel = [](double v) { return v <= 0.0 ? 0u : v >= 255.0 ? 255u : static_cast<uint32_t>(v + 0.5); };
    for (int y = 0; y < nHeight; ++y)
      for (int x = 0; x < nWidth; ++x) {
        const uint32_t a = channel(AlphaAt(x + x0, y + y0) * 255);
        const Rgb& c = ColourAt(x + x0, y + y0);
        picture.pixels[size_t(y) * nWidth + x] =
            a == 0 ? 0u : (a << 24) | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
      }
    return plat::EncodePngFixture(picture, plat::PngFixtureKind::Rgba);
  }
};

// A picture drawn large, reduced into another at a centre and scale by averaging a grid of samples.
void Place(const CBarCanvas& src, CBarCanvas& dst, double cx, double cy, double fScale, double fAlpha = 1.0) {
  const double fHalfW = src.Width() * fScale / 2, fHalfH = src.Height() * fScale / 2;
  const int nSamples = std::clamp(int(std::ceil(1.0 / fScale)), 1, 6);
  for (int y = std::max(0, int(cy - fHalfH) - 1); y < std::min(dst.Height(), int(cy + fHalfH) + 2); ++y)
    for (int x = std::max(0, int(cx - fHalfW) - 1); x < std::min(dst.Width(), int(cx + fHalfW) + 2); ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < nSamples; ++sy)
        for (int sx = 0; sx < nSamples; ++sx) {
          const double u = (x + (sx + 0.5) / nSamples - cx) / fScale + src.Width() / 2.0;
          const double v = (y + (sy + 0.5) / nSamples - cy) / fScale + src.Height() / 2.0;
          const int iu = int(std::floor(u)), iv = int(std::floor(v));
          if (iu < 0 || iv < 0 || iu >= src.Width() || iv >= src.Height())
            continue;
          const double fA = src.AlphaAt(iu, iv);
          const Rgb& c = src.ColourAt(iu, iv);
          r += c.r * fA, g += c.g * fA, b += c.b * fA, a += fA;
        }
      if (a > 0)
        dst.Blend(x, y, {r / a, g / a, b / a}, fAlpha * a / (nSamples * nSamples));
    }
}

CBarCanvas Shrink(const CBarCanvas& master, int nWidth, int nHeight) {
  CBarCanvas out(nWidth, nHeight);
  Place(master, out, nWidth / 2.0, nHeight / 2.0, double(nWidth) / master.Width());
  return out;
}

// ---- text

// Text with a colour running from top to bottom of the canvas, an optional outline and a drop shadow.
struct TextStyle {
  Rgb top, bottom;
  double fOutline = 0;
  Rgb outline = kInk;
  double fShadow = 0;  // offset down and right, drawn in the outline's colour at half strength
};

void Text(CBarCanvas& canvas, const std::u32string& sText, double cx, double cy, double fSize, const TextStyle& s) {
  const std::vector<double> mask = BoldFace().Mask(canvas.Width(), canvas.Height(), sText, cx, cy, fSize);
  const int w = canvas.Width(), h = canvas.Height();
  std::vector<double> edge(mask.size(), 0.0);
  if (s.fOutline > 0) {
    // Every covered pixel stamps a disc of the outline's radius; the outline is the most any stamp gives.
    const int r = int(std::ceil(s.fOutline));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double fCover = mask[size_t(y) * w + x];
        if (fCover <= 0)
          continue;
        for (int dy = std::max(-r, -y); dy <= std::min(r, h - 1 - y); ++dy)
          for (int dx = std::max(-r, -x); dx <= std::min(r, w - 1 - x); ++dx) {
            const double fDisc = std::clamp(s.fOutline + 0.5 - std::hypot(dx, dy), 0.0, 1.0);
            double& fEdge = edge[size_t(y + dy) * w + x + dx];
            fEdge = std::max(fEdge, fCover * fDisc);
          }
      }
  } else {
    edge = mask;
  }
  if (s.fShadow > 0) {
    const int d = int(std::lround(s.fShadow));
    for (int y = d; y < h; ++y)
      for (int x = d; x < w; ++x)
        canvas.Blend(x, y, s.outline, 0.5 * edge[size_t(y - d) * w + x - d]);
  }
  if (s.fOutline > 0)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        canvas.Blend(x, y, s.outline, edge[size_t(y) * w + x]);
  for (int y = 0; y < h; ++y) {
    const Rgb c = Mix(s.top, s.bottom, double(y) / std::max(1, h - 1));
    for (int x = 0; x < w; ++x)
      canvas.Blend(x, y, c, mask[size_t(y) * w + x]);
  }
}

void FlatText(CBarCanvas& canvas, const std::u32string& sText, double cx, double cy, double fSize, const Rgb& colour,
              double fOutline = 0, const Rgb& outline = kInk) {
  Text(canvas, sText, cx, cy, fSize, {colour, colour, fOutline, outline, 0});
}

// ---- pictograms, drawn on a 128-pixel master about its centre

using Pictogram = std::function<void(CBarCanvas&)>;

void Coin(CBarCanvas& c, double cx, double cy, double r) {
  c.FillCircle(cx, cy, r, FromHex(0x8A5A08u));
  c.FillCircle(cx, cy, r * 0.9, FromHex(0xF2C230u));
  c.FillCircle(cx, cy, r * 0.72, FromHex(0xFFDB5Cu));
  c.FillCircle(cx - r * 0.25, cy - r * 0.3, r * 0.25, kWhite, 0.35);
  FlatText(c, U"$", cx, cy, r * 1.35, FromHex(0x8A5A08u));
}

void PaintCoins(CBarCanvas& c) {
  c.FillEllipse(64, 92, 40, 12, FromHex(0x8A5A08u));
  c.FillRect(24, 80, 104, 92, FromHex(0xD8A420u));
  c.FillEllipse(64, 80, 40, 12, FromHex(0xF2C230u));
  Coin(c, 64, 56, 40);
}

void HardHat(CBarCanvas& c, double cx, double cy, double s, const Rgb& shell) {
  c.FillShape(int(cx - s), int(cy - s), int(cx + s), int(cy + 1), shell, 1.0,
              [&](double x, double y) { return std::max(std::hypot(x - cx, y - cy) - 0.66 * s, y - cy); });
  c.FillRoundRect(cx - 0.92 * s, cy - 0.04 * s, cx + 0.92 * s, cy + 0.18 * s, 0.08 * s, Mix(shell, kInk, 0.35));
  c.FillRect(int(cx - 0.09 * s), int(cy - 0.66 * s), int(cx + 0.09 * s), int(cy - 0.04 * s), Mix(shell, kWhite, 0.45));
  c.FillCircle(cx - 0.3 * s, cy - 0.4 * s, 0.12 * s, kWhite, 0.4);
}

void PaintWorker(CBarCanvas& c) {
  // A face under the hat, so the hat reads as worn.
  c.FillCircle(64, 78, 26, FromHex(0xF0C090u));
  c.FillRect(50, 88, 78, 92, FromHex(0x8A4A2Au));
  HardHat(c, 64, 64, 52, FromHex(0xFFC820u));
}

void Plank(CBarCanvas& c, double x0, double y0, double x1, double y1) {
  c.FillRoundRect(x0, y0, x1, y1, 3, FromHex(0x6A3A12u));
  c.FillRoundRect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, 2, FromHex(0xE0A860u));
  c.Line(x0 + 8, (y0 + y1) / 2, x1 - 14, (y0 + y1) / 2 - 1, 1.5, FromHex(0xB07A3Au));
  c.FillEllipse(x1 - 8, (y0 + y1) / 2, 4, (y1 - y0) / 2 - 3, FromHex(0xF4D098u));
}

void Brick(CBarCanvas& c, double x0, double y0, double x1, double y1) {
  c.FillRoundRect(x0, y0, x1, y1, 2, FromHex(0x5A1A0Au));
  c.FillRoundRect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, 1.5, FromHex(0xD0582Eu));
  c.FillRect(int(x0 + 3), int(y0 + 3), int(x1 - 3), int(y0 + 6), FromHex(0xF08A5Au));
}

void PaintMaterials(CBarCanvas& c) {
  Brick(c, 22, 84, 62, 104);
  Brick(c, 64, 84, 104, 104);
  Brick(c, 42, 64, 84, 84);
  Plank(c, 14, 40, 110, 60);
  Plank(c, 24, 20, 114, 40);
}

void PaintTools(CBarCanvas& c) {
  // A wrench from lower left to upper right, a hammer across it.
  c.Line(34, 96, 88, 42, 14, FromHex(0xB8C0CCu));
  c.FillCircle(92, 38, 18, FromHex(0xB8C0CCu));
  c.FillCircle(100, 30, 10, FromHex(0x5A6878u));
  c.FillCircle(30, 100, 10, FromHex(0xB8C0CCu));
  c.Line(38, 38, 92, 96, 11, FromHex(0xA86A2Eu));
  c.FillPolygon({{18, 40}, {46, 12}, {62, 28}, {34, 56}}, FromHex(0x3A424Cu));
  c.FillPolygon({{22, 40}, {46, 16}, {52, 22}, {28, 46}}, FromHex(0x8A94A0u));
}

void PaintPottedPlant(CBarCanvas& c) {
  c.FillPolygon({{34, 76}, {94, 76}, {86, 112}, {42, 112}}, FromHex(0xB8502Au));
  c.FillRect(30, 72, 98, 82, FromHex(0xD8683Au));
  c.Line(64, 74, 64, 40, 6, FromHex(0x2E8A2Eu));
  c.FillEllipse(44, 46, 20, 11, FromHex(0x5AC83Au));
  c.FillEllipse(84, 38, 20, 11, FromHex(0x5AC83Au));
  c.FillCircle(64, 26, 14, FromHex(0xFF5A8Au));
  c.FillCircle(64, 26, 6, FromHex(0xFFD23Cu));
}

void PaintSawBlade(CBarCanvas& c) {
  std::vector<std::pair<double, double>> teeth;
  for (int i = 0; i < 16; ++i) {
    const double a = i * 2 * kPi / 16;
    teeth.emplace_back(64 + 50 * std::cos(a), 64 + 50 * std::sin(a));
    teeth.emplace_back(64 + 38 * std::cos(a + 0.3), 64 + 38 * std::sin(a + 0.3));
  }
  c.FillPolygon(teeth, FromHex(0xD8DEE6u));
  c.FillCircle(64, 64, 30, FromHex(0xB0B8C4u));
  c.FillCircle(64, 64, 11, FromHex(0x3A424Cu));
  c.FillCircle(56, 54, 6, kWhite, 0.5);
}

void PaintTower(CBarCanvas& c) {
  c.FillRect(34, 30, 94, 114, FromHex(0x1A2A44u));
  c.FillRect(38, 34, 90, 114, FromHex(0xD8E4F0u));
  c.FillRect(56, 14, 72, 30, FromHex(0xD8E4F0u));
  c.Line(64, 14, 64, 2, 3, FromHex(0xD8E4F0u));
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 3; ++col)
      c.FillRect(44 + col * 16, 40 + row * 12, 54 + col * 16, 47 + row * 12, FromHex(0x3A6AB0u));
  c.FillRect(58, 104, 70, 114, FromHex(0x3A424Cu));
}

void PaintHouseForSale(CBarCanvas& c) {
  c.FillRect(22, 60, 82, 108, FromHex(0xF4EEE0u));
  c.FillTriangle(12, 64, 92, 64, 52, 22, FromHex(0xC83A2Eu));
  c.FillRect(46, 80, 60, 108, FromHex(0x7A4A2Au));
  c.FillRect(28, 70, 40, 82, FromHex(0x5A9AD8u));
  // The sign on its post.
  c.Line(100, 60, 100, 112, 5, FromHex(0x6A3A12u));
  c.FillRoundRect(84, 46, 120, 70, 3, FromHex(0xFFD23Cu));
  FlatText(c, U"$", 102, 58, 22, FromHex(0x8A1A1Au));
}

void PaintPermit(CBarCanvas& c) {
  c.FillPolygon({{30, 14}, {84, 14}, {100, 30}, {100, 114}, {30, 114}}, FromHex(0xF8F4E8u));
  c.FillPolygon({{84, 14}, {100, 30}, {84, 30}}, FromHex(0xC8C0A8u));
  for (int i = 0; i < 4; ++i)
    c.Line(40, 40 + i * 12, 86 - (i % 2) * 12, 40 + i * 12, 4, FromHex(0x8A8AA0u));
  c.Ring(76, 92, 16, 5, FromHex(0xD02A2Au));
  c.Line(68, 92, 74, 98, 5, FromHex(0xD02A2Au));
  c.Line(74, 98, 86, 84, 5, FromHex(0xD02A2Au));
}

void Arrow(CBarCanvas& c, double cx, double cy, double r, double a0, double a1, const Rgb& colour) {
  const int nSteps = 20;
  double px = cx + r * std::cos(a0), py = cy + r * std::sin(a0);
  for (int i = 1; i <= nSteps; ++i) {
    const double a = a0 + (a1 - a0) * i / nSteps;
    const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    c.Line(px, py, x, y, 12, colour);
    px = x, py = y;
  }
  const double tx = -std::sin(a1), ty = std::cos(a1), nx = std::cos(a1), ny = std::sin(a1);
  c.FillTriangle(px + nx * 16, py + ny * 16, px - nx * 16, py - ny * 16, px + tx * 20, py + ty * 20, colour);
}

void PaintFlip(CBarCanvas& c) {
  Arrow(c, 64, 64, 36, kPi * 1.05, kPi * 1.85, kWhite);
  Arrow(c, 64, 64, 36, kPi * 0.05, kPi * 0.85, kWhite);
  FlatText(c, U"$", 64, 64, 40, FromHex(0xFFE066u));
}

void PaintHandshake(CBarCanvas& c) {
  const Rgb skin = FromHex(0xF0C090u), skinDark = FromHex(0xC88A5Au);
  // Sleeves from either side.
  c.FillPolygon({{0, 70}, {30, 52}, {42, 74}, {10, 94}}, FromHex(0x2A5AB8u));
  c.FillPolygon({{128, 70}, {98, 52}, {86, 74}, {118, 94}}, FromHex(0xC8782Au));
  // The two hands clasped in the middle.
  c.FillRoundRect(32, 50, 80, 80, 14, skinDark);
  c.FillRoundRect(48, 46, 96, 76, 14, skin);
  for (int i = 0; i < 3; ++i)
    c.Line(58 + i * 10, 50, 56 + i * 10, 64, 3, skinDark);
  c.FillEllipse(42, 58, 10, 6, skin);
}

// A round badge behind a pictogram: a dark rim, the face colour and a soft sheen.
CBarCanvas BadgeDisc(uint32_t uFace) {
  CBarCanvas c(128, 128);
  c.FillCircle(64, 66, 62, kBlack, 0.35);
  c.FillCircle(64, 64, 61, kInk);
  const Rgb face = FromHex(uFace);
  c.FillCircle(64, 64, 55, face);
  c.FillEllipse(64, 44, 44, 28, Mix(face, kWhite, 0.3), 0.45);
  return c;
}

// The pictogram as painted, shrunk from its own master by the factor (1 = it fills the badge face).
void PaintInto(CBarCanvas& badge, const Pictogram& paint, double fScale) {
  CBarCanvas master(128, 128);
  paint(master);
  Place(master, badge, 64, 64, fScale);
}

// The unmet look: the pictogram in light greys on a dark grey badge, and a red cross over the face.
CBarCanvas Unmet(const Pictogram& paint, double fScale) {
  CBarCanvas master(128, 128);
  paint(master);
  for (int y = 0; y < master.Height(); ++y)
    for (int x = 0; x < master.Width(); ++x) {
      const Rgb& c = master.ColourAt(x, y);
      const double v = 90 + (0.3 * c.r + 0.59 * c.g + 0.11 * c.b) * 0.55;
      master.Set(x, y, {v, v, v}, master.AlphaAt(x, y));
    }
  CBarCanvas out = BadgeDisc(0x3A3E46u);
  Place(master, out, 64, 64, fScale);
  for (const auto& [ax, ay, bx, by] : {std::tuple{26.0, 26.0, 102.0, 102.0}, std::tuple{102.0, 26.0, 26.0, 102.0}}) {
    out.Line(ax, ay, bx, by, 15, FromHex(0x3A0A0Au), 0.8);
    out.Line(ax, ay, bx, by, 10, FromHex(0xF03A30u));
  }
  return out;
}

struct RequirementIcon {
  const char* pszName;
  uint32_t uFace;
  Pictogram paint;
  double fScale;
};

void AddRequirementIcons(std::vector<GeneratedFile>& files) {
  const RequirementIcon aIcons[] = {
      {"MONEY", 0x2E8A3Eu, PaintCoins, 0.78},
      {"WORKERS", 0x2A5AB8u, PaintWorker, 0.82},
      {"MATERIALS", 0x3A6A8Au, PaintMaterials, 0.76},
      {"WORKSHOP", 0xD8961Eu, PaintTools, 0.8},
      {"GARDENCENTER", 0xE8D49Au, PaintPottedPlant, 0.8},
      {"SAWMILL", 0x8A5A2Au, PaintSawBlade, 0.82},
      {"BUSINESSCENTER", 0x24407Au, PaintTower, 0.8},
      {"REALESTATE", 0x1E8A7Au, PaintHouseForSale, 0.8},
      {"PERMIT", 0x7A3AA8u, PaintPermit, 0.8},
      {"FLIPPED", 0xC23A8Au, PaintFlip, 0.85},
  };
  for (const RequirementIcon& icon : aIcons) {
    CBarCanvas met = BadgeDisc(icon.uFace);
    PaintInto(met, icon.paint, icon.fScale);
    const std::string sDir = std::string("GAME/IMAGES/BAR/ICONS/") + icon.pszName;
    files.push_back({sDir + "/FRAME002.PNG", Shrink(met, 24, 24).Png()});
    files.push_back({sDir + "/FRAME003.PNG", Shrink(Unmet(icon.paint, icon.fScale), 24, 24).Png()});
  }
}

// ---- the bar

constexpr int kBarWidth = 1024;
constexpr int kBarHeight = 168;
constexpr int kRailTop = 38;  // the steel rail's top edge; above it only the tabs are drawn
constexpr int kTabTop = 3;
constexpr int kTabBottom = 44;
// The menu area, which the menus' plate covers.
constexpr int kMenuLeft = 10, kMenuTop = 44, kMenuRight = 1011, kMenuBottom = 163;
// A tab behind the front one sits this much lower (the bar's displays place it so).
constexpr int kBehindDrop = 4;
constexpr int kSideWidth = 200;

const Rgb kSteelTop = FromHex(0xA8B2BEu);
const Rgb kSteelMid = FromHex(0x6A7480u);
const Rgb kSteelLow = FromHex(0x3A424Cu);

struct TabLook {
  const char* pszName;  // GAME/IMAGES/BAR/TABS/<name>
  int nKind;
  int x, y;  // the header's centre; 0, 0 for tabs without a header
  int nHalfLeft, nHalfRight;
  uint32_t uEnamel;     // the header's face
  uint32_t uPanelTint;  // mixed into the walnut of the menu area
  Pictogram icon;
};

const std::vector<TabLook>& TabLooks() {
  static const std::vector<TabLook> kLooks = {
      {"MONEY", 1, 162, 23, 137, 138, 0x1F5E32u, 0x1F5E32u, PaintCoins},
      {"WORKERS", 2, 442, 23, 137, 138, 0x1E3F78u, 0x1E3F78u, PaintWorker},
      {"MATERIALS", 3, 722, 23, 137, 138, 0x6A3418u, 0x7A3A18u, PaintMaterials},
      {"PARTNERSHIPS", 5, 912, 23, 50, 50, 0x4A2A6Au, 0x4A2A6Au, PaintHandshake},
      {"PLOT", 6, 0, 0, 0, 0, 0, 0x3C2818u, nullptr},
      {"TREE", 8, 0, 0, 0, 0, 0, 0x2A5A22u, nullptr},
  };
  return kLooks;
}

// The steel of the rail and of the side pieces: light at the top edge, darker downwards, with faint brushed
// streaks that run along the bar.
Rgb SteelAt(int y, double fStreak) {
  const double t = double(y - kRailTop) / (kBarHeight - kRailTop);
  Rgb c = t < 0.15 ? Mix(kSteelTop, kSteelMid, t / 0.15) : Mix(kSteelMid, kSteelLow, (t - 0.15) / 0.85);
  const double k = 1 + 0.05 * fStreak;
  return {c.r * k, c.g * k, c.b * k};
}

void DrawRail(CBarCanvas& c, int x0, int x1) {
  CRandom random(0x5EE1u);
  std::vector<double> streaks(kBarHeight);
  for (double& f : streaks)
    f = random.Next(200) / 100.0 - 1.0;
  for (int y = kRailTop; y < kBarHeight; ++y)
    for (int x = x0; x < x1; ++x)
      c.Blend(x, y, SteelAt(y, streaks[y] * (0.7 + 0.3 * std::sin(x * 0.013 + y))), 1.0);
  // A dark seam above the rail sets it off from the town, a bright line along its edge.
  c.FillRect(x0, kRailTop - 1, x1, kRailTop, kInk, 0.55);
  c.FillRect(x0, kRailTop, x1, kRailTop + 1, FromHex(0xD8E0EAu));
}

// The walnut of the menu area: grain along the bar that changes slowly across it, so the plate the menus
// copy from here lines up with what is around it even a pixel or two off.
void DrawPanel(CBarCanvas& c, uint32_t uTint) {
  // A groove round the panel.
  c.FillRoundRect(5, kMenuTop - 3, 1016, kMenuBottom + 3, 4, FromHex(0x0E1014u));
  const Rgb walnut = FromHex(0x5A3A20u);
  const Rgb base = Mix(walnut, FromHex(uTint), 0.16);
  for (int y = kMenuTop; y < kMenuBottom; ++y)
    for (int x = kMenuLeft; x < kMenuRight; ++x) {
      const double fGrain = std::sin(y * 0.45 + 2.4 * std::sin(x * 0.0061 + y * 0.031) + 1.3 * std::sin(x * 0.0023));
      const double fFine = std::sin(y * 1.7 + 3.0 * std::sin(x * 0.0047 + 0.8));
      double k = 1 + 0.07 * fGrain + 0.025 * fFine;
      // Inner shadow: the rail and the frame throw a little shade onto the wood.
      k *= 0.62 + 0.38 * std::clamp((y - kMenuTop) / 8.0, 0.0, 1.0);
      k *= 0.8 + 0.2 * std::clamp((kMenuBottom - 1 - y) / 6.0, 0.0, 1.0);
      k *= 0.75 + 0.25 * std::clamp(std::min(x - kMenuLeft, kMenuRight - 1 - x) / 6.0, 0.0, 1.0);
      c.Set(x, y, {base.r * k, base.g * k, base.b * k}, 1.0);
    }
}

double TabLeft(const TabLook& t) {
  return t.x - t.nHalfLeft;
}
double TabRight(const TabLook& t) {
  return t.x + t.nHalfRight;
}

// The tab in front: a steel tongue rising from the rail with an enamelled face, the tab's icon at its left.
void DrawTab(CBarCanvas& c, const TabLook& t) {
  const double l = TabLeft(t), r = TabRight(t);
  // The tongue runs on into the rail, so the front tab and the bar are one piece of steel; the groove round
  // the menu area, drawn after it, ends it.
  c.FillRoundRect(l - 1, kTabTop - 1, r + 1, kTabBottom + 8, 11, kInk, 1.0, 0, kRailTop);
  for (int y = kTabTop - 1; y < kMenuTop; ++y)
    c.FillRoundRect(l, kTabTop, r, kTabBottom + 8, 10,
                    Mix(FromHex(0xD0D8E2u), SteelAt(kRailTop + 3, 0), double(y - kTabTop) / (kMenuTop - kTabTop)), 1.0,
                    y, y + 1);
  c.FillRect(int(l + 9), kTabTop + 1, int(r - 9), kTabTop + 2, kWhite, 0.7);
  const Rgb enamel = FromHex(t.uEnamel);
  const double fl = l + 6, fr = r - 6, ft = kTabTop + 5, fb = kRailTop - 1;
  c.FillRoundRect(fl - 1, ft - 1, fr + 1, fb + 1, 7, FromHex(0x0A0C10u));
  c.FillRoundRectGradient(fl, ft, fr, fb, 6, Mix(enamel, kWhite, 0.22), Mix(enamel, kBlack, 0.3));
  c.FillRoundRect(fl + 3, ft + 1, fr - 3, ft + 8, 4, kWhite, 0.1);
  CBarCanvas master(128, 128);
  t.icon(master);
  // The money, workers and materials numbers start some 50 pixels left of the centre: the icon stands before
  // them; the partnerships tab carries its icon alone, in the middle.
  const bool bWide = t.nHalfLeft > 60;
  Place(master, c, bWide ? l + 30 : t.x, (ft + fb) / 2.0, (bWide ? 40.0 : 52.0) / 128);
}

// The front tab throws a shadow onto the foot of each tab behind it. Only the last rows above the rail carry
// it: a tab's picture is shown behind the others too, lower down, and there those rows fall under the rail.
void ShadeTabBehind(CBarCanvas& c, const TabLook& t) {
  for (int y = kRailTop - kBehindDrop - 1; y < kRailTop - 1; ++y)
    c.FillRoundRect(TabLeft(t) - 1, kTabTop + kBehindDrop - 1, TabRight(t) + 1, kTabBottom + kBehindDrop, 11,
                    FromHex(0x06080Cu), 0.2 + 0.1 * (y - (kRailTop - kBehindDrop - 1)), y, y + 1);
}

CBarCanvas DrawBar(const TabLook& front) {
  CBarCanvas c(kBarWidth, kBarHeight);
  DrawRail(c, 0, kBarWidth);
  for (const TabLook& other : TabLooks()) {
    // The partnerships tab is missing in the first town; a shade there would darken the town instead.
    if (other.x == 0 || other.nKind == front.nKind || other.nKind == 5)
      continue;
    ShadeTabBehind(c, other);
  }
  if (front.x != 0)
    DrawTab(c, front);
  DrawPanel(c, front.uPanelTint);
  return c;
}

// The bar's ends beyond a 1024-pixel screen: the rail runs on and ends in a rounded, riveted cap.
CBarCanvas DrawSidePiece(bool bLeft) {
  CBarCanvas rail(kSideWidth, kBarHeight);
  DrawRail(rail, 0, kSideWidth);
  CBarCanvas c(kSideWidth, kBarHeight);
  // Keep the rail inside a shape rounded at the outer end only.
  const double fOuter = bLeft ? 4 : kSideWidth - 4;
  for (int y = kRailTop - 1; y < kBarHeight; ++y)
    for (int x = 0; x < kSideWidth; ++x) {
      const double d = bLeft ? fOuter - x : x - fOuter;
      const double fCorner = y < kRailTop + 12 ? std::hypot(std::max(0.0, d + 12), kRailTop + 12 - y) - 12 : d;
      const double a = Coverage(std::max(fCorner, d)) * rail.AlphaAt(x, y);
      if (a > 0)
        c.Blend(x, y, rail.ColourAt(x, y), a);
    }
  for (int i = 0; i < 6; ++i) {
    const double x = bLeft ? 24 + i * 30 : kSideWidth - 24 - i * 30;
    for (double y : {60.0, 146.0}) {
      c.FillCircle(x + 0.8, y + 0.8, 3.2, kInk, 0.6);
      c.FillCircle(x, y, 3, FromHex(0x8A94A0u));
      c.FillCircle(x - 0.8, y - 0.8, 1.2, kWhite, 0.8);
    }
  }
  return c;
}

// The hover highlight over a header (frame 1 the wide headers, 2 the partnerships tab): a soft light with a
// warm rim, drawn over the tab behind.
CBarCanvas DrawHeaderLight(int nWidth) {
  constexpr int kHeight = 38;
  CBarCanvas c(nWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    c.FillRoundRect(2, 2, nWidth - 2, kHeight + 8, 9, kWhite, 0.3 - 0.24 * y / kHeight, y, y + 1);
  // The warm rim round the top and the sides.
  const double l = 1.5, r = nWidth - 1.5, t = 1.5, fRadius = 10;
  c.FillShape(0, 0, nWidth, kHeight, FromHex(0xFFE08Au), 0.95, [&](double x, double y) {
    const double cx = std::clamp(x, l + fRadius, r - fRadius), cy = std::max(y, t + fRadius);
    return std::abs(std::hypot(x - cx, y - cy) - fRadius) - 1.0;
  });
  return c;
}

// ---- the digits of the headers: 0-9, 10 the currency sign after a number (also the empty slot), 11 the
// thousands separator, 12 the currency sign before a number

void AddHeaderDigits(std::vector<GeneratedFile>& files, const char* pszName, uint32_t uTop, uint32_t uBottom,
                     uint32_t uEdge) {
  constexpr int kScale = 4;
  constexpr int kDigitWidth = 17, kCommaWidth = 8, kHeight = 28;
  constexpr double kSize = 25;
  const std::u32string aChars[13] = {U"0", U"1", U"2", U"3", U"4", U"5", U"6", U"7", U"8", U"9", U"$", U",", U"$"};
  for (int nFrame = 0; nFrame <= 12; ++nFrame) {
    const int nWidth = nFrame == 11 ? kCommaWidth : kDigitWidth;
    CBarCanvas master(nWidth * kScale, kHeight * kScale);
    Text(master, aChars[nFrame], nWidth * kScale / 2.0, kHeight * kScale / 2.0, kSize * kScale,
         {FromHex(uTop), FromHex(uBottom), 1.6 * kScale, FromHex(uEdge), 1.2 * kScale});
    char szPath[96];
    std::snprintf(szPath, sizeof(szPath), "GAME/IMAGES/BAR/NUMBERS/TABS/%s/FRAME%03d.PNG", pszName, nFrame);
    files.push_back({szPath, Shrink(master, nWidth, kHeight).Png()});
  }
}

// ---- the meter: a green fill the logics reveal from the left, in a dark steel-rimmed well

std::vector<GeneratedFile> MakeMeter() {
  constexpr int kFillWidth = 240, kFillHeight = 16;
  CBarCanvas fill(kFillWidth, kFillHeight);
  fill.FillRoundRectGradient(0, 0, kFillWidth, kFillHeight, 7, FromHex(0xA8F07Au), FromHex(0x2A8A34u));
  fill.FillRoundRect(4, 2, kFillWidth - 4, 6, 2, kWhite, 0.35);
  constexpr int kFrameWidth = 256, kFrameHeight = 30;
  CBarCanvas frame(kFrameWidth, kFrameHeight);
  frame.FillRoundRect(0, 0, kFrameWidth, kFrameHeight, 13, kInk);
  frame.FillRoundRectGradient(1.5, 1.5, kFrameWidth - 1.5, kFrameHeight - 1.5, 12, FromHex(0xD0D8E2u), kSteelLow);
  frame.FillRoundRect(5, 5, kFrameWidth - 5, kFrameHeight - 5, 9, FromHex(0x101418u));
  frame.FillRoundRect(6, 10, kFrameWidth - 6, kFrameHeight - 6, 8, FromHex(0x262C34u));
  return {{"GAME/IMAGES/BAR/METERS/FRAME001.PNG", fill.Png()}, {"GAME/IMAGES/BAR/METERS/FRAME002.PNG", frame.Png()}};
}

// ---- the award banner and its medal

std::vector<GeneratedFile> MakeAwardImages() {
  // The banner drops until its centre is 74 below the top of the view: at 148 tall it then touches the top.
  constexpr int kWidth = 420, kHeight = 148;
  constexpr double kTop = 6, kBottom = 134, kInset = 52;
  CBarCanvas banner(kWidth, kHeight);
  const Rgb navy = FromHex(0x1E3A78u), navyDark = FromHex(0x10224Au), gold = FromHex(0xF2C230u);
  // The ribbon's tails behind the board, folded at their inner ends.
  for (bool bLeft : {true, false}) {
    const double s = bLeft ? 1 : -1, e = bLeft ? 0 : kWidth;
    banner.FillPolygon({{e + s * 2, 62}, {e + s * 66, 62}, {e + s * 66, 116}, {e + s * 2, 116}, {e + s * 22, 89}},
                       FromHex(0xB82A2Au));
    banner.FillPolygon({{e + s * 46, 104}, {e + s * 66, 116}, {e + s * 66, 104}}, FromHex(0x6A1010u));
  }
  banner.FillRoundRect(kInset - 4, kTop, kWidth - kInset + 4, kBottom, 16, FromHex(0x8A6A10u));
  banner.FillRoundRectGradient(kInset, kTop + 4, kWidth - kInset, kBottom - 4, 13, Mix(navy, kWhite, 0.15), navyDark);
  // A thin gold line inside the board's edge.
  const double l = kInset + 8, r = kWidth - kInset - 8, t = kTop + 10, b = kBottom - 10, fRadius = 8;
  banner.FillShape(0, 0, kWidth, kHeight, gold, 0.9, [&](double x, double y) {
    const double cx = std::clamp(x, l + fRadius, r - fRadius), cy = std::clamp(y, t + fRadius, b - fRadius);
    return std::abs(std::hypot(x - cx, y - cy) - fRadius) - 1.0;
  });
  Text(banner, U"NEW AWARD!", kWidth / 2.0, 32, 19,
       {FromHex(0xFFF0A0u), FromHex(0xF2B020u), 1.5, FromHex(0x2A1A00u), 1.5});
  // A soft glow where the medal hangs (the item sits 12 below the banner's centre).
  for (int nRadius = 44; nRadius > 12; nRadius -= 4)
    banner.FillCircle(kWidth / 2.0, kHeight / 2.0 + 12 + 12, nRadius, FromHex(0xFFE9A0u), 0.05);

  CBarCanvas medal(72, 80);
  medal.FillPolygon({{16, 0}, {32, 0}, {42, 32}, {28, 36}}, FromHex(0x2A5AB8u));
  medal.FillPolygon({{56, 0}, {40, 0}, {30, 32}, {44, 36}}, FromHex(0xC83A2Eu));
  medal.FillCircle(36, 52, 27, FromHex(0x8A5A08u));
  medal.FillCircle(36, 52, 24, FromHex(0xF2C230u));
  medal.FillCircle(36, 52, 19, FromHex(0xFFDB5Cu));
  std::vector<std::pair<double, double>> star;
  for (int i = 0; i < 10; ++i) {
    const double a = -kPi / 2 + i * kPi / 5, fR = i % 2 == 0 ? 15 : 6;
    star.emplace_back(36 + fR * std::cos(a), 53 + fR * std::sin(a));
  }
  medal.FillPolygon(star, FromHex(0xC88A10u));
  medal.FillCircle(28, 43, 5, kWhite, 0.4);
  return {{"GAME/IMAGES/AWARDS/BAR/FRAME001.PNG", banner.Png()}, {"GAME/IMAGES/AWARDS/FRAME001.PNG", medal.Png()}};
}

// ---- sounds

constexpr long kSoundRate = 22050;

// A struck note: a fundamental with a bright partial, dying away.
struct Strike {
  double fStart, fFrequency, fLevel, fDecay;
};

std::vector<float> Strikes(double fSeconds, const std::vector<Strike>& strikes, double fNoise = 0) {
  std::vector<float> out(static_cast<size_t>(fSeconds * kSoundRate), 0.0f);
  CRandom random(0xBA12u);
  for (const Strike& s : strikes)
    for (size_t i = static_cast<size_t>(s.fStart * kSoundRate); i < out.size(); ++i) {
      const double t = double(i) / kSoundRate - s.fStart;
      const double fEnvelope = std::min(1.0, t * 500) * std::exp(-s.fDecay * t);
      const double fWave =
          std::sin(2 * kPi * s.fFrequency * t) + 0.35 * std::sin(2 * kPi * 3.98 * s.fFrequency * t) * std::exp(-20 * t);
      out[i] += static_cast<float>(s.fLevel * fEnvelope * fWave);
    }
  // A short burst of noise at the start: the knock of a click.
  for (size_t i = 0; i < std::min<size_t>(out.size(), kSoundRate / 100) && fNoise > 0; ++i)
    out[i] += static_cast<float>(fNoise * (random.Next(2001) / 1000.0 - 1.0) * (1 - double(i) / (kSoundRate / 100)));
  float fPeak = 1e-6f;
  for (float f : out)
    fPeak = std::max(fPeak, std::fabs(f));
  const size_t nFade = std::min<size_t>(out.size(), kSoundRate / 200);
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] *= 0.85f / fPeak;
    if (i + nFade >= out.size())
      out[i] *= static_cast<float>(out.size() - 1 - i) / static_cast<float>(nFade);
  }
  return out;
}

}  // namespace

std::vector<GeneratedFile> MakeBarImages() {
  if (!BoldFace().IsOpen()) {
    // An entry without bytes makes the writer fail, so the build stops instead of packing a bar without digits.
    std::fprintf(stderr, "make_game_content: no DejaVu Sans Bold face for the bar's digits\n");
    return {{"GAME/IMAGES/BAR/TABS", {}}};
  }
  std::vector<GeneratedFile> files;
  const std::vector<uint8_t> left = DrawSidePiece(true).Png(), right = DrawSidePiece(false).Png();
  for (const TabLook& look : TabLooks()) {
    const CBarCanvas bar = DrawBar(look);
    const std::vector<uint8_t> png = bar.Png();
    const std::string sDir = std::string("GAME/IMAGES/BAR/TABS/") + look.pszName;
    // Frame 1 is the working copy the game draws the header numbers and the menu into.
    files.push_back({sDir + "/FRAME000.PNG", png});
    files.push_back({sDir + "/FRAME001.PNG", png});
    files.push_back({sDir + "/FRAME002.PNG", left});
    files.push_back({sDir + "/FRAME003.PNG", right});
    if (look.nKind == 6)
      files.push_back({"GAME/IMAGES/BAR/MENUS/PLATES/FRAME001.PNG",
                       bar.PngOf(kMenuLeft, kMenuTop, kMenuRight - kMenuLeft, kMenuBottom - kMenuTop)});
  }
  files.push_back({"GAME/IMAGES/BAR/TABS/FLASH/FRAME001.PNG", DrawHeaderLight(276).Png()});
  files.push_back({"GAME/IMAGES/BAR/TABS/FLASH/FRAME002.PNG", DrawHeaderLight(101).Png()});
  AddHeaderDigits(files, "MONEY", 0xFFF2A0u, 0xF2B630u, 0x1A1200u);
  AddHeaderDigits(files, "WORKERS", 0xFFFFFFu, 0xBED8FFu, 0x08142Cu);
  AddHeaderDigits(files, "MATERIALS", 0xFFF0DCu, 0xFFC488u, 0x2A1204u);
  AddRequirementIcons(files);
  for (GeneratedFile& file : MakeMeter())
    files.push_back(std::move(file));
  for (GeneratedFile& file : MakeAwardImages())
    files.push_back(std::move(file));
  return files;
}

std::vector<GeneratedFile> MakeBarSounds() {
  constexpr double C6 = 1046.5, E6 = 1318.5, G6 = 1568.0, C7 = 2093.0;
  return {
      // A light wooden knock with a short tick on top.
      {"GAME/SOUNDS/BAR/TABCLICK.OGG",
       EncodeOggVorbis(Strikes(0.09, {{0, 900, 0.5, 60}, {0, 2400, 0.25, 90}}, 0.6), kSoundRate)},
      // Something ordered has arrived: a quick rising chime ending on a held note.
      {"GAME/SOUNDS/BAR/RESGETDONE.OGG",
       EncodeOggVorbis(Strikes(0.8, {{0, C6, 0.45, 9}, {0.07, E6, 0.45, 9}, {0.14, G6, 0.45, 8}, {0.21, C7, 0.5, 4.5}}),
                       kSoundRate)},
  };
}

}  // namespace kivcontent
