// The pictures the plot logics show over the town map: the plots' state icons and the pop-up icons, the badge
// column, the job meter and its job icons, price and earnings digits, the celebration particles, the friends'
// avatars, the radius circle and the alert banners; and the animation programs that play them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>

#include "content/ContentCanvas.h"
#include "content/ContentText.h"
#include "content/GameContent.h"
#include "platform/image/ImageFixtures.h"

namespace kivcontent {
namespace {

constexpr double kPi = std::numbers::pi;

const Rgb kWhite = FromHex(0xFFFFFFu);
const Rgb kInk = FromHex(0x1E2230u);

// The shared canvas with the further shapes the icons are drawn with.
class CIconCanvas : public CCanvas {
public:
  using CCanvas::CCanvas;

  // Keeps the colour and scales the alpha: cuts a shape out of what is drawn.
  void Erase(int x, int y, double a) {
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
      return;
    Set(x, y, ColourAt(x, y), AlphaAt(x, y) * (1 - std::clamp(a, 0.0, 1.0)));
  }

  // A rectangle with edges at fractional places, smoothed like the other shapes.
  void FillRect(double x0, double y0, double x1, double y1, const Rgb& c, double a = 1.0) {
    FillShape(int(x0) - 1, int(y0) - 1, int(x1) + 2, int(y1) + 2, c, a, [&](double x, double y) {
      return std::max({x0 - x, x - x1, y0 - y, y - y1});
    });
  }

  void FillRoundRect(double x0, double y0, double x1, double y1, double r, const Rgb& c, double a = 1.0) {
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
    FillShape(int(x0) - 1, int(y0) - 1, int(x1) + 2, int(y1) + 2, c, a, [&](double x, double y) {
      const double dx = std::max(std::abs(x - cx) - hx, 0.0), dy = std::max(std::abs(y - cy) - hy, 0.0);
      return std::hypot(dx, dy) - r;
    });
  }

  // An ellipse by its radii; the distance is scaled by the smaller radius (close enough for the edge ramp).
  void FillEllipse(double cx, double cy, double rx, double ry, const Rgb& c, double a = 1.0) {
    FillShape(int(cx - rx - 2), int(cy - ry - 2), int(cx + rx + 2), int(cy + ry + 2), c, a,
              [&](double x, double y) { return (std::hypot((x - cx) / rx, (y - cy) / ry) - 1) * std::min(rx, ry); });
  }

  // A ring's arc from angle a0 to a1 (radians, clockwise on screen from three o'clock), with round ends.
  void Arc(double cx, double cy, double r, double fWidth, double a0, double a1, const Rgb& c, double a = 1.0) {
    const double fSpan = a1 - a0;
    FillShape(int(cx - r - fWidth - 2), int(cy - r - fWidth - 2), int(cx + r + fWidth + 2), int(cy + r + fWidth + 2), c,
              a, [&](double x, double y) {
                double fAngle = std::atan2(y - cy, x - cx) - a0;
                while (fAngle < 0)
                  fAngle += 2 * kPi;
                const double fRing = std::abs(std::hypot(x - cx, y - cy) - r) - fWidth / 2;
                if (fAngle <= fSpan)
                  return fRing;
                const double ex0 = cx + r * std::cos(a0), ey0 = cy + r * std::sin(a0);
                const double ex1 = cx + r * std::cos(a1), ey1 = cy + r * std::sin(a1);
                return std::min(std::hypot(x - ex0, y - ey0), std::hypot(x - ex1, y - ey1)) - fWidth / 2;
              });
  }

  // A filled polygon (any simple shape) by even-odd coverage, four samples a pixel.
  void FillPolygon(const std::vector<std::pair<double, double>>& points, const Rgb& c, double a = 1.0) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const auto& [px, py] : points) {
      x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
    }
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

  // With alpha; fully clear pixels carry no colour, so the many mostly clear frames pack small.
  std::vector<uint8_t> Png() const {
    plat::FixturePicture picture{Width(), Height(), {}};
    picture.pixels.resize(size_t(Width()) * Height());
    auto channel = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 255.0))); };
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x) {
        const uint32_t a = channel(AlphaAt(x, y) * 255);
        const Rgb& c = ColourAt(x, y);
        picture.pixels[size_t(y) * Width() + x] =
            a == 0 ? 0u : (a << 24) | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
      }
    return plat::EncodePngFixture(picture, plat::PngFixtureKind::Rgba);
  }
};

// Draws a picture made at a large size into another at its place and scale: each target pixel averages a
// grid of samples of the source, so fine detail survives the reduction.
void Place(const CIconCanvas& src, CIconCanvas& dst, double cx, double cy, double fScale, double fAlpha = 1.0) {
  if (fScale <= 0)
    return;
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
      if (a <= 0)
        continue;
      dst.Blend(x, y, {r / a, g / a, b / a}, fAlpha * a / (nSamples * nSamples));
    }
}

// ---- text

// Text with an optional outline of the given width around it.
void Text(CIconCanvas& canvas, const std::u32string& sText, double cx, double cy, double fSize, const Rgb& colour,
          double fOutline = 0, const Rgb& outline = kInk, double fAdvanceScale = 1.0) {
  const std::vector<double> mask =
      BoldFace().Mask(canvas.Width(), canvas.Height(), sText, cx, cy, fSize, fAdvanceScale);
  const int w = canvas.Width(), h = canvas.Height();
  if (fOutline > 0) {
    // Every covered pixel stamps a disc of the outline's radius; the outline is the most any stamp gives.
    const int r = int(std::ceil(fOutline));
    const int nSide = 2 * r + 1;
    std::vector<double> disc(size_t(nSide) * nSide);
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        disc[size_t(dy + r) * nSide + dx + r] = std::clamp(fOutline + 0.5 - std::hypot(dx, dy), 0.0, 1.0);
    std::vector<double> edge(mask.size(), 0.0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double fCover = mask[size_t(y) * w + x];
        if (fCover <= 0)
          continue;
        for (int dy = std::max(-r, -y); dy <= std::min(r, h - 1 - y); ++dy) {
          double* pRow = &edge[size_t(y + dy) * w];
          const double* pDisc = &disc[size_t(dy + r) * nSide + r];
          for (int dx = std::max(-r, -x); dx <= std::min(r, w - 1 - x); ++dx)
            pRow[x + dx] = std::max(pRow[x + dx], fCover * pDisc[dx]);
        }
      }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        canvas.Blend(x, y, outline, edge[size_t(y) * w + x]);
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      canvas.Blend(x, y, colour, mask[size_t(y) * w + x]);
}

// ---- shared pieces of the pictograms

// A five-pointed star.
void Star(CIconCanvas& c, double cx, double cy, double fOuter, double fInner, const Rgb& colour, double fTurn = 0) {
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i < 10; ++i) {
    const double a = -kPi / 2 + fTurn + i * kPi / 5;
    const double r = i % 2 == 0 ? fOuter : fInner;
    points.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  c.FillPolygon(points, colour);
}

// A house front: walls, roof and door, in a box of half-size s about (cx, cy).
void House(CIconCanvas& c, double cx, double cy, double s, const Rgb& wall, const Rgb& roof) {
  c.FillRect(cx - 0.62 * s, cy - 0.1 * s, cx + 0.62 * s, cy + 0.8 * s, wall);
  c.FillTriangle(cx - 0.86 * s, cy + 0.02 * s, cx + 0.86 * s, cy + 0.02 * s, cx, cy - 0.8 * s, roof);
  c.FillRect(cx - 0.14 * s, cy + 0.35 * s, cx + 0.14 * s, cy + 0.8 * s, roof);
}

// A zig-zag crack from top to bottom.
void Crack(CIconCanvas& c, double cx, double cy, double s, const Rgb& colour) {
  const double aPoints[][2] = {{-0.05, -0.55}, {0.14, -0.2}, {-0.1, 0.08}, {0.12, 0.36}, {-0.02, 0.62}};
  for (int i = 0; i + 1 < 5; ++i)
    c.Line(cx + aPoints[i][0] * s, cy + aPoints[i][1] * s, cx + aPoints[i + 1][0] * s, cy + aPoints[i + 1][1] * s,
           0.1 * s, colour);
}

// A flame of two tongues, its base at (cx, cy).
void Flame(CIconCanvas& c, double cx, double cy, double s) {
  c.FillCircle(cx, cy - 0.3 * s, 0.3 * s, FromHex(0xFF7A1Au));
  c.FillTriangle(cx - 0.29 * s, cy - 0.38 * s, cx + 0.29 * s, cy - 0.38 * s, cx + 0.05 * s, cy - 1.0 * s,
                 FromHex(0xFF7A1Au));
  c.FillCircle(cx, cy - 0.22 * s, 0.17 * s, FromHex(0xFFD23Cu));
  c.FillTriangle(cx - 0.16 * s, cy - 0.27 * s, cx + 0.16 * s, cy - 0.27 * s, cx + 0.03 * s, cy - 0.66 * s,
                 FromHex(0xFFD23Cu));
}

// A gold coin with the currency sign.
void Coin(CIconCanvas& c, double cx, double cy, double r) {
  c.FillCircle(cx, cy, r, FromHex(0x9A6A10u));
  c.FillCircle(cx, cy, r * 0.88, FromHex(0xF2C230u));
  c.FillCircle(cx, cy, r * 0.7, FromHex(0xFFDB5Cu));
  Text(c, U"$", cx, cy, r * 1.3, FromHex(0x9A6A10u));
}

// A yellow hard hat, its brim's centre at (cx, cy).
void HardHat(CIconCanvas& c, double cx, double cy, double s, const Rgb& shell) {
  // The dome: the upper half of a circle.
  c.FillShape(int(cx - s), int(cy - s), int(cx + s), int(cy + 1), shell, 1.0,
              [&](double x, double y) { return std::max(std::hypot(x - cx, y - cy) - 0.62 * s, y - cy); });
  c.FillRoundRect(cx - 0.85 * s, cy - 0.02 * s, cx + 0.85 * s, cy + 0.16 * s, 0.08 * s, Mix(shell, kInk, 0.3));
  c.FillRect(cx - 0.08 * s, cy - 0.62 * s, cx + 0.08 * s, cy - 0.02 * s, Mix(shell, kWhite, 0.4));
}

// A lightning bolt.
void Bolt(CIconCanvas& c, double cx, double cy, double s, const Rgb& colour) {
  c.FillPolygon({{cx + 0.15 * s, cy - 0.9 * s},
                 {cx - 0.45 * s, cy + 0.12 * s},
                 {cx - 0.02 * s, cy + 0.12 * s},
                 {cx - 0.18 * s, cy + 0.9 * s},
                 {cx + 0.45 * s, cy - 0.15 * s},
                 {cx + 0.03 * s, cy - 0.15 * s}},
                colour);
}

// ---- the floating state icons and the pop-up icons

// The master picture of a floating icon: a round bubble with a white rim and a point towards the house.
constexpr int kIconMaster = 128;
constexpr double kBubbleX = 64, kBubbleY = 56, kBubbleR = 50;
// Its canvas in the archive: the icon stands high in it, so that, drawn centred on the plot point, it floats
// above the house.
constexpr int kIconWidth = 64;
constexpr int kIconHeight = 216;
constexpr double kIconCentreY = 34;
constexpr double kIconRestSize = 58;  // the master's size at frame 12: a bubble some 45 pixels across
constexpr int kIconFrames = 20;

// Frame 1 is a speck, 12 the icon at rest, 20 the overshoot of the pop-in (and the top of the reminders'
// pulse).
double IconScale(int nFrame) {
  if (nFrame <= 12)
    return 0.1 + 0.9 * (nFrame - 1) / 11.0;
  return 1.0 + 0.22 * (nFrame - 12) / 8.0;
}

CIconCanvas Bubble(uint32_t uFace) {
  CIconCanvas c(kIconMaster, kIconMaster);
  c.FillCircle(kBubbleX + 3, kBubbleY + 5, kBubbleR, kInk, 0.35);
  c.FillTriangle(kBubbleX - 20, kBubbleY + 36, kBubbleX + 20, kBubbleY + 36, kBubbleX + 1, 124, kInk, 0.35);
  c.FillTriangle(kBubbleX - 19, kBubbleY + 34, kBubbleX + 19, kBubbleY + 34, kBubbleX, 121, kWhite);
  c.FillCircle(kBubbleX, kBubbleY, kBubbleR, kWhite);
  const Rgb face = FromHex(uFace);
  c.FillCircle(kBubbleX, kBubbleY, kBubbleR - 6, face);
  c.FillCircle(kBubbleX, kBubbleY - 14, kBubbleR - 20, Mix(face, kWhite, 0.25), 0.5);
  return c;
}

using IconPainter = std::function<void(CIconCanvas&)>;

struct FloatingIcon {
  const char* pszPath;  // below GAME/IMAGES/HOUSES/ICONS
  uint32_t uFace;
  IconPainter paint;
};

void SaleSign(CIconCanvas& c, uint32_t uBoard) {
  const double x = kBubbleX, y = kBubbleY;
  c.FillRect(x - 4, y - 10, x + 4, y + 38, FromHex(0x7A4A22u));
  c.Line(x - 22, y - 30, x - 22, y - 18, 3, FromHex(0x444444u));
  c.Line(x + 22, y - 30, x + 22, y - 18, 3, FromHex(0x444444u));
  c.FillRect(x - 30, y - 33, x + 30, y - 28, FromHex(0x7A4A22u));
  c.FillRoundRect(x - 32, y - 20, x + 32, y + 14, 5, kWhite);
  c.FillRoundRect(x - 28, y - 16, x + 28, y + 10, 3, FromHex(uBoard));
  Text(c, U"$", x, y - 3, 30, kWhite, 1.5, Mix(FromHex(uBoard), kInk, 0.5));
}

std::vector<FloatingIcon> FloatingIcons() {
  const double x = kBubbleX, y = kBubbleY;
  return {
      {"DAMAGED", 0xE0552Eu,
       [=](CIconCanvas& c) {
         House(c, x - 4, y + 2, 30, FromHex(0xF4EEE4u), FromHex(0x6B4A3Au));
         Crack(c, x - 4, y + 6, 34, kInk);
         Flame(c, x + 20, y + 26, 26);
       }},
      {"FORSALE/GOLD", 0xE8B020u, [](CIconCanvas& c) { SaleSign(c, 0xD89A10u); }},
      {"FORSALE/BLUE", 0x2F7FD8u, [](CIconCanvas& c) { SaleSign(c, 0x2A6CC0u); }},
      {"FORSALE/RED", 0xD83A3Au, [](CIconCanvas& c) { SaleSign(c, 0xC02828u); }},
      {"BUYOFFER", 0x3BAA5Au,
       [=](CIconCanvas& c) {
         // Two sleeves meeting in a handshake, with a coin above it.
         c.Line(x - 40, y + 22, x - 14, y + 6, 20, FromHex(0x2F5E9Eu));
         c.Line(x + 40, y + 22, x + 14, y + 6, 20, FromHex(0x5B5F6Au));
         c.FillEllipse(x - 6, y + 4, 17, 12, FromHex(0xF2C9A0u));
         c.FillEllipse(x + 8, y + 2, 16, 12, FromHex(0xE8B78Au));
         for (int i = 0; i < 3; ++i)
           c.Line(x - 2 + i * 6, y - 4, x - 2 + i * 6, y + 8, 2, FromHex(0xB98558u));
         Coin(c, x, y - 24, 13);
       }},
      {"TAXES", 0x7A4AB8u,
       [=](CIconCanvas& c) {
         c.FillRoundRect(x - 24, y - 32, x + 24, y + 32, 4, kWhite);
         c.FillTriangle(x + 10, y - 32, x + 24, y - 32, x + 24, y - 18, FromHex(0xC8C0D8u));
         Text(c, U"TAX", x, y - 12, 19, FromHex(0xC02828u), 0, kInk, 0.9);
         for (int i = 0; i < 3; ++i)
           c.FillRect(x - 17, y + 6 + i * 8, x + 17 - i * 6, y + 9 + i * 8, FromHex(0x9A90B0u));
       }},
      {"MAIL", 0x3A9AD8u,
       [=](CIconCanvas& c) {
         c.FillRoundRect(x - 34, y - 22, x + 34, y + 24, 4, kWhite);
         c.Line(x - 32, y - 20, x, y + 4, 4, FromHex(0x8AA0B8u));
         c.Line(x + 32, y - 20, x, y + 4, 4, FromHex(0x8AA0B8u));
         c.Line(x - 32, y + 22, x - 10, y - 2, 3, FromHex(0xB8C8D8u));
         c.Line(x + 32, y + 22, x + 10, y - 2, 3, FromHex(0xB8C8D8u));
         c.FillCircle(x + 28, y - 22, 9, FromHex(0xE04040u));
       }},
      {"HELPWANTED", 0x1E9A8Au,
       [=](CIconCanvas& c) {
         c.Line(x - 16, y - 34, x - 22, y - 16, 3, FromHex(0x444444u));
         c.Line(x + 16, y - 34, x + 22, y - 16, 3, FromHex(0x444444u));
         c.FillCircle(x, y - 36, 4, FromHex(0x444444u));
         c.FillRoundRect(x - 36, y - 18, x + 36, y + 24, 5, FromHex(0xFFF3C8u));
         c.FillRoundRect(x - 36, y - 18, x + 36, y + 24, 5, FromHex(0xB07A30u), 0);
         Text(c, U"HELP", x, y - 6, 18, FromHex(0xC02828u));
         Text(c, U"WANTED", x, y + 12, 12, kInk);
       }},
      {"PARKDIRTY", 0x8A6A3Au,
       [=](CIconCanvas& c) {
         // An overflowing bin with flies and a stink.
         c.FillPolygon({{x - 20, y - 8}, {x + 20, y - 8}, {x + 15, y + 32}, {x - 15, y + 32}}, FromHex(0x8C9498u));
         for (int i = -1; i <= 1; ++i)
           c.Line(x + i * 9, y - 2, x + i * 7, y + 26, 3, FromHex(0x5C6468u));
         c.FillCircle(x - 10, y - 12, 9, FromHex(0x6B8E3Au));
         c.FillCircle(x + 8, y - 14, 8, FromHex(0xD8C8A0u));
         c.FillRoundRect(x - 24, y - 12, x + 24, y - 6, 3, FromHex(0x5C6468u));
         for (int i = 0; i < 3; ++i)
           c.Arc(x - 18 + i * 18, y - 24, 6, 3, kPi * 1.1, kPi * 1.9, FromHex(0xB8E060u));
         c.FillCircle(x - 24, y - 28, 3, kInk);
         c.FillCircle(x + 22, y - 32, 3, kInk);
         c.FillCircle(x + 30, y - 22, 2.5, kInk);
       }},
      {"ROYALTYCHECK", 0x2E8A5Au,
       [=](CIconCanvas& c) {
         c.FillRoundRect(x - 38, y - 20, x + 38, y + 20, 4, FromHex(0xE2F4D8u));
         c.FillRoundRect(x - 38, y - 20, x + 38, y - 12, 2, FromHex(0x9AD08Au));
         Text(c, U"$", x - 22, y + 3, 24, FromHex(0x2E7A3Au));
         c.FillRect(x - 8, y - 2, x + 30, y + 1, FromHex(0x8A9A88u));
         // The signature.
         double px = x - 6, py = y + 10;
         for (int i = 1; i <= 12; ++i) {
           const double nx = x - 6 + i * 3, ny = y + 10 + 4 * std::sin(i * 1.3);
           c.Line(px, py, nx, ny, 2, FromHex(0x2A4AA0u));
           px = nx, py = ny;
         }
         Star(c, x + 30, y - 26, 11, 5, FromHex(0xFFD23Cu));
       }},
      {"SMOKE", 0x4A4E58u,
       [=](CIconCanvas& c) {
         c.FillRect(x - 20, y + 10, x - 6, y + 34, FromHex(0x8A4A3Au));
         const double aPuffs[][3] = {{-13, 2, 10}, {-4, -12, 13}, {10, -24, 15}, {22, -8, 11}, {-16, -26, 9}};
         for (const auto& p : aPuffs)
           c.FillCircle(x + p[0] + 2, y + p[1] + 2, p[2], FromHex(0x2A2C30u), 0.5);
         for (const auto& p : aPuffs)
           c.FillCircle(x + p[0], y + p[1], p[2], FromHex(0xC8CCD2u));
         Flame(c, x + 18, y + 34, 20);
       }},
      {"MEDIC", 0xF4F4F4u,
       [=](CIconCanvas& c) {
         c.FillCircle(x, y, 40, FromHex(0xE03A3Au));
         c.FillCircle(x, y, 35, kWhite);
         c.FillRect(x - 9, y - 27, x + 9, y + 27, FromHex(0xE03A3Au));
         c.FillRect(x - 27, y - 9, x + 27, y + 9, FromHex(0xE03A3Au));
       }},
      {"ROWDY", 0xC0389Au,
       [=](CIconCanvas& c) {
         Text(c, U"\u266B", x - 8, y + 2, 54, kWhite, 2, FromHex(0x6A1A50u));
         for (int i = 0; i < 3; ++i)
           c.Line(x + 18 + i * 3, y - 24 + i * 12, x + 27 + i * 3, y - 19 + i * 12, 4, FromHex(0xFFE060u));
         Text(c, U"!", x + 24, y + 20, 24, FromHex(0xFFE060u), 1.5, FromHex(0x6A1A50u));
       }},
      {"COLLECTRENT", 0x3BAA5Au,
       [=](CIconCanvas& c) {
         Coin(c, x - 12, y + 12, 20);
         Coin(c, x + 14, y - 6, 22);
       }},
      {"COLLECTRENT/GOLD", 0xE8B020u,
       [=](CIconCanvas& c) {
         c.FillRect(x - 26, y + 12, x + 26, y + 26, FromHex(0x9A6A10u));
         c.FillRect(x - 24, y + 2, x + 24, y + 14, FromHex(0xC88A18u));
         Coin(c, x, y - 8, 24);
         Star(c, x - 26, y - 24, 9, 4, kWhite);
         Star(c, x + 28, y - 18, 7, 3, kWhite);
       }},
      {"SOLD", 0xD83A3Au,
       [=](CIconCanvas& c) {
         c.FillRect(x - 4, y + 6, x + 4, y + 38, FromHex(0x7A4A22u));
         c.FillRoundRect(x - 38, y - 22, x + 38, y + 12, 5, kWhite);
         c.FillRoundRect(x - 34, y - 18, x + 34, y + 8, 3, FromHex(0xC02828u));
         Text(c, U"SOLD", x, y - 5, 22, kWhite);
       }},
      {"REJECTOFFER", 0x6A7080u,
       [=](CIconCanvas& c) {
         Coin(c, x, y, 26);
         c.Arc(x, y, 34, 8, 0, 2 * kPi, FromHex(0xE03A3Au));
         c.Line(x - 24, y - 24, x + 24, y + 24, 8, FromHex(0xE03A3Au));
       }},
      {"COMPOUND", 0x9A2A2Au,
       [=](CIconCanvas& c) {
         House(c, x - 8, y + 2, 30, FromHex(0xD8D0C4u), FromHex(0x4A3A30u));
         Crack(c, x - 16, y + 6, 32, kInk);
         Crack(c, x + 2, y + 10, 24, kInk);
         c.FillRect(x + 22, y - 26, x + 32, y + 6, FromHex(0xFFD23Cu));
         c.FillTriangle(x + 14, y + 4, x + 40, y + 4, x + 27, y + 22, FromHex(0xFFD23Cu));
       }},
  };
}

void AddFrames(std::vector<GeneratedFile>& files, const std::string& sDir, int nFirst, int nLast,
               const std::function<CIconCanvas(int)>& make) {
  char szName[32];
  for (int nFrame = nFirst; nFrame <= nLast; ++nFrame) {
    std::snprintf(szName, sizeof(szName), "FRAME%03d.PNG", nFrame);
    files.push_back({sDir + "/" + szName, make(nFrame).Png()});
  }
}

void AddFloatingIcons(std::vector<GeneratedFile>& files) {
  // Frame 0 (before the pop-in) and every frame of "no icon" are one clear picture of the same size.
  const std::vector<uint8_t> clear = CIconCanvas(kIconWidth, kIconHeight).Png();
  char szName[32];
  // One frame canvas for all: these are the most numerous pictures of the archive.
  CIconCanvas frame(kIconWidth, kIconHeight);
  for (const FloatingIcon& icon : FloatingIcons()) {
    CIconCanvas master = Bubble(icon.uFace);
    // The picture stays inside the bubble's face: drawn apart, cut to the face, then laid on it.
    CIconCanvas picture(kIconMaster, kIconMaster);
    icon.paint(picture);
    for (int y = 0; y < kIconMaster; ++y)
      for (int x = 0; x < kIconMaster; ++x)
        picture.Erase(x, y, 1 - Coverage(std::hypot(x + 0.5 - kBubbleX, y + 0.5 - kBubbleY) - (kBubbleR - 3)));
    Place(picture, master, kIconMaster / 2.0, kIconMaster / 2.0, 1.0);
    const std::string sDir = std::string("GAME/IMAGES/HOUSES/ICONS/") + icon.pszPath;
    files.push_back({sDir + "/FRAME000.PNG", clear});
    for (int nFrame = 1; nFrame <= kIconFrames; ++nFrame) {
      frame.Clear();
      Place(master, frame, kIconWidth / 2.0, kIconCentreY, IconScale(nFrame) * kIconRestSize / kIconMaster);
      std::snprintf(szName, sizeof(szName), "/FRAME%03d.PNG", nFrame);
      files.push_back({sDir + szName, frame.Png()});
    }
  }
  for (int nFrame = 0; nFrame <= kIconFrames; ++nFrame) {
    std::snprintf(szName, sizeof(szName), "/FRAME%03d.PNG", nFrame);
    files.push_back({std::string("GAME/IMAGES/HOUSES/ICONS/NOTHING") + szName, clear});
  }
}

// ---- the badges of the column left of the plot

constexpr int kBadgeMaster = 128;
constexpr int kBadgeSize = 26;

CIconCanvas BadgeDisc(uint32_t uFace) {
  CIconCanvas c(kBadgeMaster, kBadgeMaster);
  c.FillCircle(64, 66, 60, kInk, 0.45);
  c.FillCircle(64, 64, 60, kWhite);
  c.FillCircle(64, 64, 51, FromHex(uFace));
  c.FillCircle(64, 50, 38, kWhite, 0.12);
  return c;
}

CIconCanvas Shrink(const CIconCanvas& master, int nWidth, int nHeight) {
  CIconCanvas out(nWidth, nHeight);
  Place(master, out, nWidth / 2.0, nHeight / 2.0, double(nWidth) / master.Width());
  return out;
}

struct Badge {
  const char* pszPath;
  uint32_t uFace;
  IconPainter paint;
};

std::vector<Badge> Badges() {
  return {
      {"ZONED", 0x2F6FD0u, [](CIconCanvas& c) { Text(c, U"Z", 64, 66, 76, kWhite); }},
      {"STATIONED", 0xE07A20u,
       [](CIconCanvas& c) {
         c.Line(40, 90, 78, 52, 16, kWhite);
         c.FillCircle(82, 46, 20, kWhite);
         c.FillCircle(92, 36, 10, FromHex(0xE07A20u));
         HardHat(c, 46, 50, 30, FromHex(0xFFD23Cu));
       }},
      {"INSPECTED", 0x2E9A4Au,
       [](CIconCanvas& c) {
         c.FillRoundRect(38, 30, 90, 100, 6, kWhite);
         c.FillRoundRect(52, 24, 76, 36, 4, FromHex(0x8A9AA0u));
         c.Line(50, 66, 60, 80, 9, FromHex(0x2E9A4Au));
         c.Line(60, 80, 80, 50, 9, FromHex(0x2E9A4Au));
       }},
      {"PERMIT", 0xB88A4Au,
       [](CIconCanvas& c) {
         c.FillRoundRect(36, 26, 92, 102, 5, FromHex(0xFFF6DCu));
         for (int i = 0; i < 3; ++i)
           c.FillRect(46, 40 + i * 12, 82, 45 + i * 12, FromHex(0x9A8A70u));
         c.FillCircle(74, 84, 15, FromHex(0xD83A3Au));
         c.FillCircle(74, 84, 9, FromHex(0xFF8080u));
       }},
      {"BANKADVISOR", 0x24407Au,
       [](CIconCanvas& c) {
         c.FillTriangle(28, 50, 100, 50, 64, 26, kWhite);
         for (int x : {36, 54, 72, 88})
           c.FillRect(x - 5, 54, x + 5, 88, kWhite);
         c.FillRect(28, 90, 100, 98, kWhite);
         c.FillCircle(64, 42, 6, FromHex(0xF2C230u));
       }},
      {"LIGHTNING", 0x2A5AB8u, [](CIconCanvas& c) { Bolt(c, 64, 64, 46, FromHex(0xFFD23Cu)); }},
      {"STAGED", 0xD8609Au,
       [](CIconCanvas& c) {
         // A sofa: the house is dressed for sale.
         const Rgb shade = FromHex(0xF0C8DAu);
         c.FillRoundRect(32, 40, 96, 76, 10, kWhite);
         c.FillRoundRect(36, 70, 92, 88, 5, shade);
         c.FillRoundRect(20, 58, 40, 92, 8, kWhite);
         c.FillRoundRect(88, 58, 108, 92, 8, kWhite);
         c.FillRect(28, 92, 34, 100, kWhite);
         c.FillRect(94, 92, 100, 100, kWhite);
       }},
      {"APPRAISED", 0x1E8A9Au,
       [](CIconCanvas& c) {
         c.Line(72, 72, 96, 98, 12, FromHex(0x6A4A2Au));
         c.FillCircle(56, 54, 30, kWhite);
         c.FillCircle(56, 54, 22, FromHex(0xD8F4F8u));
         Text(c, U"$", 56, 55, 36, FromHex(0x1E7A3Au));
       }},
  };
}

// A gauge ring around a badge: the share of the ring lit says how much.
void Gauge(CIconCanvas& c, double fShare, const Rgb& colour) {
  c.Arc(64, 64, 55, 10, -kPi / 2, -kPi / 2 + 2 * kPi * std::clamp(fShare, 0.02, 1.0), colour);
}

void AddBadges(std::vector<GeneratedFile>& files) {
  const std::string sDir = "GAME/IMAGES/HOUSES/ICONS/";
  for (const Badge& badge : Badges()) {
    CIconCanvas master = BadgeDisc(badge.uFace);
    badge.paint(master);
    AddFrames(files, sDir + badge.pszPath, 1, 1, [&](int) { return Shrink(master, kBadgeSize, kBadgeSize); });
  }
  // Prime: a gold star badge; frames 2-8 sweep a shine across it (the prime animation plays them).
  {
    CIconCanvas master = BadgeDisc(0xE8A818u);
    Star(master, 64, 66, 40, 17, kWhite);
    AddFrames(files, sDir + "PRIME", 1, 8, [&](int nFrame) {
      CIconCanvas shone = master;
      if (nFrame > 1) {
        const double t = (nFrame - 2) / 6.0;
        const double x = -10 + t * 148;
        for (int y = 0; y < kBadgeMaster; ++y)
          for (int dx = -10; dx <= 10; ++dx) {
            const int px = int(x + dx + (y - 64) * 0.5);
            if (px >= 0 && px < kBadgeMaster && shone.AlphaAt(px, y) > 0)
              shone.Blend(px, y, kWhite, 0.6 * (1 - std::abs(dx) / 10.0) * shone.AlphaAt(px, y));
          }
      }
      return Shrink(shone, kBadgeSize, kBadgeSize);
    });
  }
  // Appeal: a heart on green, a broken one on red; the ring's share is frame / 19.
  for (bool bPositive : {true, false}) {
    const Rgb face = FromHex(bPositive ? 0x2EA04Au : 0xD03A3Au);
    CIconCanvas master = BadgeDisc(bPositive ? 0x2EA04Au : 0xD03A3Au);
    master.FillCircle(50, 56, 16, kWhite);
    master.FillCircle(78, 56, 16, kWhite);
    master.FillTriangle(35, 62, 93, 62, 64, 94, kWhite);
    if (!bPositive)
      master.Line(62, 44, 70, 62, 5, face), master.Line(70, 62, 58, 76, 5, face), master.Line(58, 76, 66, 94, 5, face);
    Text(master, bPositive ? U"+" : U"\u2212", 64, 64, 30, face);
    const std::string sSet = sDir + (bPositive ? "APPEAL/POS" : "APPEAL/NEG");
    AddFrames(files, sSet, 0, 19, [&](int nFrame) {
      CIconCanvas gauge = master;
      Gauge(gauge, (nFrame + 1) / 20.0, FromHex(bPositive ? 0xB8F060u : 0xFFB040u));
      return Shrink(gauge, kBadgeSize, kBadgeSize);
    });
    // The ring pulses out from the prime badge's place under the column.
    AddFrames(files, sSet + "/RING", 1, 8, [&](int nFrame) {
      CIconCanvas ring(40, 40);
      const double t = (nFrame - 1) / 7.0;
      const Rgb colour = FromHex(bPositive ? 0x6AE06Au : 0xFF5A4Au);
      ring.Arc(20, 20, 10 + 8 * t, 3.5, 0, 2 * kPi, colour, 0.9 * (1 - t) + 0.1);
      return ring;
    });
  }
  // Power use: a bolt and a gauge ring of frame / 20.
  {
    CIconCanvas master = BadgeDisc(0x3A3A48u);
    Bolt(master, 64, 64, 40, FromHex(0xFFD23Cu));
    AddFrames(files, sDir + "POWER", 0, 20, [&](int nFrame) {
      CIconCanvas gauge = master;
      Gauge(gauge, nFrame / 20.0, FromHex(0xFFD23Cu));
      return Shrink(gauge, kBadgeSize, kBadgeSize);
    });
  }
  // Upgrades: a pill of gold stars, one a level; none for a house without upgrades.
  AddFrames(files, sDir + "UPGRADES", 0, 3, [](int nFrame) {
    CIconCanvas master(192, 64);
    if (nFrame > 0) {
      const double fHalf = 20 + 26 * nFrame;
      master.FillRoundRect(96 - fHalf, 6, 96 + fHalf, 60, 26, kInk, 0.75);
      for (int i = 0; i < nFrame; ++i)
        Star(master, 96 + (i - (nFrame - 1) / 2.0) * 52, 35, 24, 10, FromHex(0xFFD23Cu));
    }
    return Shrink(master, 48, 16);
  });
  // Workers that have arrived: a hard hat and their count; a bolt on the fast workers' hat.
  for (bool bFast : {false, true}) {
    AddFrames(files, sDir + (bFast ? "WORKERS/LIGHTNING" : "WORKERS"), 0, 10, [&](int nFrame) {
      CIconCanvas master(160, 96);
      if (nFrame > 0) {
        master.FillRoundRect(6, 10, 154, 90, 36, bFast ? FromHex(0x2A5AB8u) : kWhite);
        master.FillRoundRect(6, 10, 154, 90, 36, kInk, 0);
        HardHat(master, 50, 62, 38, FromHex(0xFFC820u));
        if (bFast)
          Bolt(master, 50, 42, 16, FromHex(0x2A5AB8u));
        Text(master, std::u32string(U"\u00D7") + (nFrame < 10 ? std::u32string(1, U'0' + nFrame) : U"10"), 112, 52,
             nFrame < 10 ? 52 : 42, bFast ? kWhite : kInk);
      }
      return Shrink(master, 40, 24);
    });
  }
}

// ---- the job meter and its icons

void AddMeter(std::vector<GeneratedFile>& files) {
  constexpr int kWidth = 100, kHeight = 16;
  CIconCanvas fill(kWidth, kHeight);
  for (int y = 3; y < kHeight - 3; ++y)
    fill.FillRoundRect(3, 3, kWidth - 3, kHeight - 3, 4, Mix(FromHex(0x9AF06Au), FromHex(0x2E9A3Au), (y - 3) / 9.0), 0);
  fill.FillRoundRect(3, 3, kWidth - 3, kHeight - 3, 4, FromHex(0x3CB84Au));
  fill.FillRoundRect(5, 4, kWidth - 5, 7, 1.5, FromHex(0xC8FFA8u), 0.7);
  CIconCanvas frame(kWidth, kHeight);
  frame.FillRoundRect(0, 0, kWidth, kHeight, 7, kInk);
  frame.FillRoundRect(1.5, 1.5, kWidth - 1.5, kHeight - 1.5, 6, kWhite);
  frame.FillRoundRect(3, 3, kWidth - 3, kHeight - 3, 4, FromHex(0x3A4050u));
  files.push_back({"GAME/IMAGES/HOUSES/METERS/FRAME001.PNG", fill.Png()});
  files.push_back({"GAME/IMAGES/HOUSES/METERS/FRAME002.PNG", frame.Png()});

  // One icon a job type, a symbol (or a drawing) on a disc of the job's colour.
  struct JobIcon {
    uint32_t uFace;
    const char32_t* pszSymbol;
    IconPainter paint = nullptr;
  };
  const IconPainter bricks = [](CIconCanvas& c) {
    for (int row = 0; row < 4; ++row)
      for (int i = -1; i < 3; ++i) {
        const double x = 30 + i * 26 + (row % 2) * 13, y = 36 + row * 15;
        c.FillRect(std::max(26.0, x), y, std::min(102.0, x + 23), y + 12, kWhite);
      }
  };
  const IconPainter wreckingBall = [](CIconCanvas& c) {
    c.Line(34, 22, 62, 56, 5, kWhite);
    c.FillCircle(72, 72, 24, kInk);
    c.FillCircle(64, 64, 7, kWhite, 0.5);
  };
  const IconPainter roller = [](CIconCanvas& c) {
    c.FillRoundRect(28, 28, 88, 50, 6, kWhite);
    c.Line(88, 39, 98, 39, 5, kWhite);
    c.Line(98, 39, 98, 62, 5, kWhite);
    c.Line(98, 62, 64, 68, 5, kWhite);
    c.Line(64, 68, 64, 102, 9, kWhite);
  };
  const IconPainter fire = [](CIconCanvas& c) { Flame(c, 64, 104, 78); };
  const IconPainter bolt = [](CIconCanvas& c) { Bolt(c, 64, 64, 44, FromHex(0xFFD23Cu)); };
  const IconPainter sofa = [](CIconCanvas& c) {
    c.FillRoundRect(32, 40, 96, 76, 10, kWhite);
    c.FillRoundRect(20, 58, 40, 92, 8, kWhite);
    c.FillRoundRect(88, 58, 108, 92, 8, kWhite);
    c.FillRoundRect(36, 72, 92, 90, 5, kWhite);
  };
  const IconPainter magnifier = [](CIconCanvas& c) {
    c.Line(72, 72, 98, 98, 12, kWhite);
    c.Arc(56, 54, 24, 9, 0, 2 * kPi, kWhite);
  };
  const JobIcon aJobs[24] = {
      {0xE07A20u, U"\u2692"},          // 1 repair
      {0x2EA04Au, U"\u2191"},          // 2 upgrade
      {0xC8782Au, U"", bricks},        // 3 construct
      {0x6A6A78u, U"", wreckingBall},  // 4 demolish
      {0xD8A020u, U"$"},               // 5 bank interest
      {0x2E9A4Au, U"\u2714"},          // 6 inspect
      {0xD8609Au, U"", roller},        // 7 paint
      {0x3A9A3Au, U"\u2618"},          // 8 landscape
      {0xC83A7Au, U"$"},               // 9 shop serving
      {0x8A6A3Au, U"\u267B"},          // 10 clean park
      {0x1E9A8Au, U"\u263A"},          // 11 staff shop
      {0x7A5AC8u, U"\u2605"},          // 12 restore
      {0xE03A2Au, U"", fire},          // 13 fire
      {0x2A4A9Au, U"\u2605"},          // 14 police
      {0xF0F0F0u, U"\u271A"},          // 15 medic
      {0x808080u, U"?"},               // 16
      {0x3A3A48u, U"", bolt},          // 17 power repair
      {0xE0A020u, U"\u2699"},          // 18 assign techs
      {0xC83A7Au, U"\u2191"},          // 19 shop upgrade
      {0x3A9A3Au, U"\u2663"},          // 20 reforest
      {0x8A5A2Au, U"\u2692"},          // 21 harvest
      {0xD8609Au, U"", sofa},          // 22 stage
      {0x1E8A9Au, U"", magnifier},     // 23 appraise
      {0x2F7FD8u, U"\u21BB"},          // 24 flip
  };
  for (int nJob = 1; nJob <= 24; ++nJob) {
    const JobIcon& job = aJobs[nJob - 1];
    CIconCanvas master = BadgeDisc(job.uFace);
    const bool bLightFace = nJob == 15;
    if (job.paint)
      job.paint(master);
    else
      Text(master, job.pszSymbol, 64, 64, 84, bLightFace ? FromHex(0xE03A3Au) : kWhite);
    char szPath[64];
    std::snprintf(szPath, sizeof(szPath), "GAME/IMAGES/BAR/METERS/ICONS/FRAME%03d.PNG", nJob);
    files.push_back({szPath, Shrink(master, 28, 28).Png()});
  }
}

// ---- digits: 0-9, then the currency sign after a number (10), the thousands separator (11) and the currency
// sign before a number (12)

void AddDigits(std::vector<GeneratedFile>& files, const std::string& sDir, uint32_t uFace, uint32_t uEdge,
               double fHeight) {
  const std::u32string aChars[13] = {U"0", U"1", U"2", U"3", U"4", U"5", U"6", U"7", U"8", U"9", U"$", U",", U"$"};
  for (int nFrame = 0; nFrame <= 12; ++nFrame) {
    const int nWidth = nFrame == 11 ? int(fHeight * 0.45) : int(fHeight * 0.78);
    const int nHeight = int(fHeight * 1.5);
    CIconCanvas master(nWidth * 4, nHeight * 4);
    // One baseline for every character, so the separator hangs below the digits as in print.
    const double fCy = nHeight * 4 * 0.47;
    Text(master, aChars[nFrame], nWidth * 2.0, fCy, fHeight * 4 * 1.05, FromHex(uFace), fHeight * 0.55, FromHex(uEdge));
    char szName[32];
    std::snprintf(szName, sizeof(szName), "/FRAME%03d.PNG", nFrame);
    files.push_back({sDir + szName, Shrink(master, nWidth, nHeight).Png()});
  }
}

// ---- particles and effects

using FramePainter = std::function<void(CIconCanvas&, int)>;

void AddDrawn(std::vector<GeneratedFile>& files, const std::string& sDir, int nFirst, int nLast, int nWidth,
              int nHeight, const FramePainter& paint) {
  AddFrames(files, sDir, nFirst, nLast, [&](int nFrame) {
    CIconCanvas c(nWidth, nHeight);
    paint(c, nFrame);
    return c;
  });
}

// A firework burst: frames 1-3 the rising spark, 4-14 the shell opening, its sparks falling and fading.
void Firework(CIconCanvas& c, int nFrame, uint32_t uColour, uint32_t uTip) {
  const double cx = c.Width() / 2.0, cy = c.Height() / 2.0;
  if (nFrame <= 3) {
    const double y = cy + 40 - nFrame * 13;
    c.Line(cx, y, cx, y + 16, 3, FromHex(0xFFE8A0u), 0.6);
    c.FillCircle(cx, y, 3, kWhite);
    return;
  }
  const double t = (nFrame - 4) / 10.0;  // 0 .. 1
  const double r = 8 + 46 * std::sqrt(t);
  const double fFade = t < 0.6 ? 1.0 : 1 - (t - 0.6) / 0.4 * 0.9;
  const double fDrop = 14 * t * t;
  if (nFrame == 4)
    c.FillCircle(cx, cy, 14, kWhite, 0.9);
  for (int i = 0; i < 16; ++i) {
    const double a = i * 2 * kPi / 16 + (i % 2) * 0.1;
    const double fLen = i % 2 == 0 ? 1.0 : 0.78;
    const double ex = cx + r * fLen * std::cos(a), ey = cy + r * fLen * std::sin(a) + fDrop;
    const double sx = cx + r * fLen * 0.55 * std::cos(a), sy = cy + r * fLen * 0.55 * std::sin(a) + fDrop * 0.6;
    c.Line(sx, sy, ex, ey, 2.5, FromHex(uColour), fFade * 0.8);
    c.FillCircle(ex, ey, 2.6, FromHex(uTip), fFade);
  }
}

void Sparkle(CIconCanvas& c, double cx, double cy, double r, const Rgb& colour, double a) {
  c.FillPolygon({{cx, cy - r},
                 {cx + r * 0.2, cy - r * 0.2},
                 {cx + r, cy},
                 {cx + r * 0.2, cy + r * 0.2},
                 {cx, cy + r},
                 {cx - r * 0.2, cy + r * 0.2},
                 {cx - r, cy},
                 {cx - r * 0.2, cy - r * 0.2}},
                colour, a);
  c.FillCircle(cx, cy, r * 0.18, kWhite, a);
}

void Flower(CIconCanvas& c, int nFrame, uint32_t uPetal, int nPetals) {
  const double cx = c.Width() / 2.0, cy = c.Height() / 2.0;
  const double t = std::min(1.0, nFrame / 4.0);
  const double fTurn = nFrame * 0.25;
  for (int i = 0; i < nPetals; ++i) {
    const double a = fTurn + i * 2 * kPi / nPetals;
    c.FillEllipse(cx + 6 * t * std::cos(a), cy + 6 * t * std::sin(a), 4 + 2 * t, 4 + 2 * t, FromHex(uPetal));
  }
  c.FillCircle(cx, cy, 3.2, FromHex(0xFFD23Cu));
}

void AddParticles(std::vector<GeneratedFile>& files) {
  const std::string sDir = "GAME/IMAGES/PARTICLES/";
  const struct {
    const char* pszName;
    uint32_t uColour, uTip;
  } aFireworks[] = {{"RED", 0xFF4A4Au, 0xFFC0A0u}, {"PURPLE", 0xB060FFu, 0xF0C8FFu}, {"YELLOW", 0xFFC830u, 0xFFFFD0u}};
  for (const auto& firework : aFireworks)
    AddDrawn(files, sDir + "FIREWORKS/" + firework.pszName, 1, 14, 128, 128,
             [&](CIconCanvas& c, int nFrame) { Firework(c, nFrame, firework.uColour, firework.uTip); });
  // Stars that spin as they rise: gold and white.
  const uint32_t aStars[2][2] = {{0xFFD23Cu, 0x9A6A10u}, {0xFFFFFFu, 0x7A8AA8u}};
  for (int i = 0; i < 2; ++i) {
    char szPath[64];
    std::snprintf(szPath, sizeof(szPath), "STARS/STAR%02d", i + 1);
    AddDrawn(files, sDir + szPath, 1, 8, 28, 28, [&](CIconCanvas& c, int nFrame) {
      const double fTurn = nFrame * 2 * kPi / 40;
      Star(c, 14, 14, 13, 5.5, FromHex(aStars[i][1]), fTurn);
      Star(c, 14, 14, 10.5, 4.5, FromHex(aStars[i][0]), fTurn);
    });
  }
  const struct {
    uint32_t uPetal;
    int nPetals;
  } aFlowers[4] = {{0xFF6A9Au, 5}, {0xFFFFFFu, 6}, {0xB07AFFu, 5}, {0xFF8A2Au, 7}};
  for (int i = 0; i < 4; ++i)
    AddDrawn(files, sDir + "FLOWERS/FLOWER" + std::to_string(i + 1), 1, 6, 24, 24,
             [&](CIconCanvas& c, int nFrame) { Flower(c, nFrame, aFlowers[i].uPetal, aFlowers[i].nPetals); });
  // Harvest: planks, bricks, logs and stones tumbling; coins, notes, a bag and a gold bar.
  for (int i = 1; i <= 4; ++i) {
    AddDrawn(files, sDir + "HARVESTMATERIALS/HARVESTMATERIALS" + std::to_string(i), 1, 8, 32, 32,
             [i](CIconCanvas& c, int nFrame) {
               const double a = nFrame * kPi / 8, ca = std::cos(a), sa = std::sin(a);
               auto rot = [&](double x, double y) {
                 return std::pair<double, double>{16 + x * ca - y * sa, 16 + x * sa + y * ca};
               };
               auto box = [&](double hw, double hh, const Rgb& colour) {
                 c.FillPolygon({rot(-hw, -hh), rot(hw, -hh), rot(hw, hh), rot(-hw, hh)}, colour);
               };
               switch (i) {
                 case 1:
                   box(13, 4, FromHex(0xC8904Au));
                   box(12, 1, FromHex(0xA87030u));
                   break;
                 case 2:
                   box(10, 6, FromHex(0xB8482Au));
                   box(9, 0.8, FromHex(0xE8D8C8u));
                   break;
                 case 3:
                   box(12, 5, FromHex(0x7A4A22u));
                   c.FillCircle(rot(12, 0).first, rot(12, 0).second, 5, FromHex(0xE0B070u));
                   break;
                 default:
                   c.FillCircle(16, 16, 9, FromHex(0x8A8E96u));
                   c.FillCircle(13 + 3 * ca, 13 + 3 * sa, 3, FromHex(0xB8BCC4u));
                   break;
               }
             });
    AddDrawn(files, sDir + "HARVESTMONEY/HARVESTMONEY" + std::to_string(i), 1, 8, 32, 32,
             [i](CIconCanvas& c, int nFrame) {
               const double fSpin = std::abs(std::cos(nFrame * kPi / 8));
               switch (i) {
                 case 1:
                 case 3:
                   c.FillEllipse(16, 16, 3 + 9 * fSpin, 12, FromHex(0x9A6A10u));
                   c.FillEllipse(16, 16, 2 + 7.5 * fSpin, 10, FromHex(0xF2C230u));
                   break;
                 case 2:
                   c.FillRoundRect(16 - 13 * fSpin - 1, 9, 16 + 13 * fSpin + 1, 23, 2, FromHex(0x4AA04Au));
                   c.FillEllipse(16, 16, 1 + 4 * fSpin, 4, FromHex(0xB8E8A0u));
                   break;
                 default:
                   c.FillPolygon({{16 - 12 * fSpin - 1, 22},
                                  {16 + 12 * fSpin + 1, 22},
                                  {16 + 8 * fSpin + 1, 12},
                                  {16 - 8 * fSpin - 1, 12}},
                                 FromHex(0xE8B020u));
                   break;
               }
             });
  }
  // The sparkle: a four-pointed glint that opens and closes.
  AddDrawn(files, sDir + "SPARKLE", 1, 8, 32, 32, [](CIconCanvas& c, int nFrame) {
    const double t = std::sin(nFrame * kPi / 9);
    Sparkle(c, 16, 16, 4 + 11 * t, FromHex(0xFFF4B0u), 0.5 + 0.5 * t);
  });
  // Fairy dust behind the trucks: a few glittering specks; blue-white for the fast workers.
  for (bool bFast : {false, true})
    AddDrawn(files, sDir + (bFast ? "FAIRYDUST/LIGHTNING" : "FAIRYDUST"), 1, 4, 16, 16,
             [bFast](CIconCanvas& c, int nFrame) {
               const Rgb colour = FromHex(bFast ? 0x9AD8FFu : 0xFFE48Au);
               Sparkle(c, 8, 8, 3 + (nFrame % 2) * 3, colour, 1.0);
               c.FillCircle(3 + nFrame, 12, 1.2, colour);
               c.FillCircle(13 - nFrame, 4, 1.0, colour);
             });
  // The demolition's blast: a flash and a billowing cloud of dust that settles.
  AddDrawn(files, "GAME/IMAGES/HOUSES/EXPLO", 1, 12, 176, 160, [](CIconCanvas& c, int nFrame) {
    CRandom random(0xE4F10u);
    const double t = (nFrame - 1) / 11.0;
    const double fFade = t < 0.5 ? 1.0 : 1 - (t - 0.5) * 1.8;
    if (nFrame <= 4) {
      // The flash: a soft glow, brightest at its heart, gone by frame 5.
      const double fGlow = 1 - (nFrame - 1) / 4.0;
      for (int r = 8; r >= 1; --r)
        c.FillCircle(88, 96, (20 + nFrame * 10) * r / 8.0, FromHex(r > 4 ? 0xFFB040u : 0xFFF0B0u), 0.18 * fGlow);
    }
    for (int i = 0; i < 18; ++i) {
      const double a = random.Next(360) * kPi / 180;
      const double fDist = (0.3 + random.Next(70) / 100.0) * (20 + 60 * std::sqrt(t));
      const double r = (8 + random.Next(14)) * (0.6 + t);
      const double x = 88 + fDist * std::cos(a), y = 100 + fDist * std::sin(a) * 0.6 - 20 * t;
      c.FillCircle(x, y, r, Mix(FromHex(0x8A7A6Au), FromHex(0xC8BCA8u), random.Next(100) / 100.0), 0.85 * fFade);
    }
    for (int i = 0; i < 10 && nFrame < 9; ++i) {
      const double a = random.Next(360) * kPi / 180;
      const double fDist = 20 + 70 * t;
      c.FillRect(88 + fDist * std::cos(a) - 3, 96 + fDist * std::sin(a) - 3 + 30 * t * t, 88 + fDist * std::cos(a) + 3,
                 96 + fDist * std::sin(a) + 2 + 30 * t * t, FromHex(0x6A4A3Au));
    }
  });
  // The dust that puffs out when the workers arrive.
  AddDrawn(files, "GAME/IMAGES/HOUSES/SPLASH", 1, 6, 160, 64, [](CIconCanvas& c, int nFrame) {
    const double t = (nFrame - 1) / 5.0;
    for (int i = 0; i < 12; ++i) {
      const double a = i * 2 * kPi / 12;
      const double rx = 30 + 44 * t, ry = 10 + 14 * t;
      c.FillCircle(80 + rx * std::cos(a), 36 + ry * std::sin(a), 7 + 6 * t, FromHex(0xD8CCB4u), 0.8 * (1 - 0.6 * t));
    }
  });
}

// ---- the friends' avatars and the border round them

void AddAvatars(std::vector<GeneratedFile>& files) {
  const struct {
    uint32_t uSkin, uHair, uShirt;
    bool bLongHair;
  } aFriends[] = {{0xF2C9A0u, 0x5A3A1Au, 0x2F7FD8u, false}, {0xE0A878u, 0x1A1A1Au, 0xD83A3Au, true},
                  {0xFFE0C0u, 0xE8B84Au, 0x3BAA5Au, true},  {0x8A5A3Au, 0x1A1A1Au, 0xE8B020u, false},
                  {0xC88A5Au, 0x3A2A1Au, 0x7A4AB8u, true},  {0xF6D0B0u, 0xB04A2Au, 0x1E9A8Au, false},
                  {0xF2C9A0u, 0x8A8A8Au, 0xC83A7Au, false}, {0x6A4A2Au, 0x2A1A0Au, 0xE07A20u, true}};
  for (int i = 0; i < 8; ++i) {
    const auto& f = aFriends[i];
    CIconCanvas master(128, 128);
    master.FillCircle(64, 64, 62, FromHex(0xBFE0F8u));
    if (f.bLongHair)
      master.FillRoundRect(30, 40, 98, 110, 24, FromHex(f.uHair));
    master.FillEllipse(64, 124, 44, 30, FromHex(f.uShirt));
    master.FillRect(56, 82, 72, 100, FromHex(f.uSkin));
    master.FillCircle(64, 60, 30, FromHex(f.uSkin));
    master.FillEllipse(64, 38, 32, 16, FromHex(f.uHair));
    master.FillCircle(53, 60, 4, kInk);
    master.FillCircle(75, 60, 4, kInk);
    master.Arc(64, 68, 12, 4, kPi * 0.15, kPi * 0.85, FromHex(0x8A3A2Au));
    // Cut to the round frame.
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x)
        master.Erase(x, y, 1 - Coverage(std::hypot(x + 0.5 - 64, y + 0.5 - 64) - 62));
    char szPath[64];
    std::snprintf(szPath, sizeof(szPath), "GAME/IMAGES/FRIENDS/AVATARS/FRAME%03d.PNG", i + 1);
    files.push_back({szPath, Shrink(master, 32, 32).Png()});
  }
  // Frame 1 plain, frame 2 gold: the border of a friend's truck.
  for (int nFrame = 1; nFrame <= 2; ++nFrame) {
    CIconCanvas border(38, 38);
    border.Arc(19, 19, 17, 4, 0, 2 * kPi, nFrame == 1 ? kWhite : FromHex(0xF2C230u));
    border.Arc(19, 19, 17, 1, 0, 2 * kPi, kInk, 0.4);
    char szPath[64];
    std::snprintf(szPath, sizeof(szPath), "GAME/IMAGES/FRIENDS/AVATARBORDER/FRAME%03d.PNG", nFrame);
    files.push_back({szPath, border.Png()});
  }
}

// ---- the zone circle: the appeal's reach (170 pixels), flattened as the map's ground is

void AddRadiusCircle(std::vector<GeneratedFile>& files) {
  constexpr double kRadiusX = 170, kRadiusY = 85;
  const uint32_t aTints[3] = {0xC8CCD4u, 0x4AE05Au, 0xFF4A3Au};  // none, positive, negative
  for (int nFrame = 0; nFrame <= 2; ++nFrame) {
    CIconCanvas c(int(2 * kRadiusX) + 8, int(2 * kRadiusY) + 8);
    const double cx = c.Width() / 2.0, cy = c.Height() / 2.0;
    const Rgb tint = FromHex(aTints[nFrame]);
    c.FillEllipse(cx, cy, kRadiusX, kRadiusY, tint, 0.22);
    c.FillShape(0, 0, c.Width(), c.Height(), tint, 0.9, [&](double x, double y) {
      const double d = (std::hypot((x - cx) / kRadiusX, (y - cy) / kRadiusY) - 1) * kRadiusY;
      return std::abs(d + 2.5) - 2.5;
    });
    char szPath[64];
    std::snprintf(szPath, sizeof(szPath), "GAME/IMAGES/RADIUS/CIRCLE/FRAME%03d.PNG", nFrame);
    files.push_back({szPath, c.Png()});
  }
}

// ---- the alert banners: 1 world goal (drops from above), 2 jump-start (rises from below, with its three
// numbers at (-193, 62), (12, 62) and (172, 62) from its centre)

void AddAlerts(std::vector<GeneratedFile>& files) {
  {
    CIconCanvas c(520, 180);
    c.FillRoundRect(6, 10, 514, 176, 24, kInk, 0.4);
    c.FillRoundRect(2, 4, 510, 170, 24, FromHex(0xF2C230u));
    c.FillRoundRect(10, 12, 502, 162, 18, FromHex(0x2A4A9Au));
    for (int i = 0; i < 5; ++i)
      Star(c, 120 + i * 70, 50, i == 2 ? 26 : 18, i == 2 ? 11 : 8, FromHex(0xFFD23Cu));
    Text(c, U"WORLD GOAL", 260, 104, 40, kWhite, 3, FromHex(0x14244Au));
    Text(c, U"REACHED!", 260, 142, 26, FromHex(0xFFD23Cu), 2, FromHex(0x14244Au));
    files.push_back({"GAME/IMAGES/ALERTS/FRAME001.PNG", c.Png()});
  }
  {
    constexpr int kWidth = 600, kHeight = 220;
    CIconCanvas c(kWidth, kHeight);
    const double cx = kWidth / 2.0, cy = kHeight / 2.0;
    c.FillRoundRect(6, 10, kWidth - 2, kHeight - 2, 24, kInk, 0.4);
    c.FillRoundRect(2, 4, kWidth - 6, kHeight - 8, 24, FromHex(0xF2C230u));
    c.FillRoundRect(10, 12, kWidth - 14, kHeight - 16, 18, FromHex(0x2E8A4Au));
    Text(c, U"JUMP-START!", cx, 52, 42, kWhite, 3, FromHex(0x14402Au));
    // The three slots: money, workers, materials; each number starts at its offset and runs right.
    const double aSlots[3] = {-193, 12, 172};
    for (int i = 0; i < 3; ++i) {
      const double x = cx + aSlots[i];
      const double y = cy + 62;
      c.FillRoundRect(x - 52, y - 22, x + 100, y + 22, 10, FromHex(0xFFF8E0u));
      c.FillRoundRect(x - 52, y - 22, x + 100, y + 22, 10, FromHex(0x14402Au), 0);
      switch (i) {
        case 0:
          Coin(c, x - 30, y, 16);
          break;
        case 1:
          HardHat(c, x - 30, y + 6, 20, FromHex(0xFFC820u));
          break;
        default:
          c.FillRect(x - 46, y + 2, x - 30, y + 12, FromHex(0xB8482Au));
          c.FillRect(x - 28, y + 2, x - 12, y + 12, FromHex(0xB8482Au));
          c.FillRect(x - 38, y - 10, x - 22, y, FromHex(0xB8482Au));
          break;
      }
    }
    Text(c, U"MONEY", cx - 193 + 24, cy + 24, 16, kWhite);
    Text(c, U"WORKERS", cx + 12 + 24, cy + 24, 16, kWhite);
    Text(c, U"MATERIALS", cx + 172 + 24, cy + 24, 16, kWhite);
    files.push_back({"GAME/IMAGES/ALERTS/FRAME002.PNG", c.Png()});
  }
}

// ---- animation programs

// The program's record layout: a 32-byte header (command count at 12, description length at 16), the
// description, then 20 bytes per command.
constexpr uint32_t kAniHeaderSize = 32;
constexpr uint32_t kAniOffCommandCount = 12;
constexpr uint32_t kAniOffTextLength = 16;
constexpr int16_t kFrameNone = 0, kFrameNext = 1, kFrameSet = 3, kFrameFirst = 4;
constexpr int16_t kEndGoOn = 0, kEndAtLast = 3, kEndStop = 9;

struct AniCommand {
  int16_t nFrameOp;
  int16_t nFrameArg;
  int16_t nEndCond;
  int16_t nTimeMs;
};

std::vector<uint8_t> MakeAni(const std::string& sText, const std::vector<AniCommand>& commands) {
  std::vector<uint8_t> out(kAniHeaderSize, 0);
  auto patch32 = [&](size_t nOffset, uint32_t n) {
    for (size_t i = 0; i < 4; ++i)
      out[nOffset + i] = static_cast<uint8_t>((n >> (8 * i)) & 0xFF);
  };
  patch32(kAniOffCommandCount, static_cast<uint32_t>(commands.size()));
  patch32(kAniOffTextLength, static_cast<uint32_t>(sText.size()));
  out.insert(out.end(), sText.begin(), sText.end());
  for (const AniCommand& command : commands) {
    // flags (time in ms), frame op, end condition, position op, frame argument, time, value, x, y, spare
    const int16_t aFields[10] = {0, command.nFrameOp, command.nEndCond, 0, command.nFrameArg, command.nTimeMs, 1, 0, 0,
                                 0};
    for (int16_t n : aFields) {
      out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(n) & 0xFF));
      out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(n) >> 8));
    }
  }
  return out;
}

// A reminder: the icon at rest for a while, then a pulse up through the overshoot frames and back, for ever
// (after the last command the program starts over).
std::vector<uint8_t> MakeReminder(int16_t nRestMs) {
  std::vector<AniCommand> commands = {{kFrameSet, 12, kEndGoOn, nRestMs}};
  for (int16_t nFrame : {13, 14, 15, 16, 17, 16, 15, 14, 13, 12, 11, 12, 13, 14, 13})
    commands.push_back({kFrameSet, nFrame, kEndGoOn, 45});
  return MakeAni("reminder pulse", commands);
}

void AddAnis(std::vector<GeneratedFile>& files) {
  const char* const aReminders[] = {"DAMAGE",    "OFFER",        "TAX",   "MAIL",  "HELPWANTED",
                                    "PARKDIRTY", "ROYALTYCHECK", "SMOKE", "MEDIC", "ROWDY"};
  int16_t nRest = 1700;
  for (const char* pszName : aReminders) {
    // Rests a little apart, so that icons shown together do not pulse in step.
    files.push_back({std::string("GAME/ANIS/") + pszName + "REMINDER.ANI", MakeReminder(nRest)});
    nRest = static_cast<int16_t>(nRest + 60);
  }
  // The firework: the rise and the burst once, then stopped on the last frame.
  files.push_back({"GAME/ANIS/FIREWORKS.ANI", MakeAni("firework", {{kFrameFirst, 0, kEndGoOn, 70},
                                                                   {kFrameNext, 0, kEndAtLast, 70},
                                                                   {kFrameNone, 0, kEndStop, 0}})});
  // Prime: the badge still for two and a half seconds, then a shine sweeps across it.
  files.push_back({"GAME/ANIS/PRIME.ANI", MakeAni("prime shine", {{kFrameSet, 1, kEndGoOn, 2500},
                                                                  {kFrameSet, 2, kEndGoOn, 60},
                                                                  {kFrameNext, 0, kEndAtLast, 60}})});
}

}  // namespace

std::vector<GeneratedFile> MakeHouseIcons() {
  std::vector<GeneratedFile> files;
  if (!BoldFace().IsOpen()) {
    // An entry without bytes makes the writer fail, so the build stops here instead of packing half the icons.
    std::fprintf(stderr, "make_game_content: no DejaVu Sans Bold face for the icons' text\n");
    return {{"GAME/IMAGES/HOUSES/ICONS", {}}};
  }
  AddFloatingIcons(files);
  AddBadges(files);
  AddMeter(files);
  AddDigits(files, "GAME/IMAGES/NUMBERS/BLUE", 0x6AB8FFu, 0x0E2A5Au, 16);
  AddDigits(files, "GAME/IMAGES/NUMBERS/RED", 0xFF7A6Au, 0x5A0E0Eu, 16);
  AddDigits(files, "GAME/IMAGES/NUMBERS/GOLD", 0xFFD84Au, 0x5A3A00u, 16);
  AddDigits(files, "GAME/IMAGES/EARNINGS/NUMBERS", 0xFFF0A0u, 0x2A5A1Au, 20);
  AddParticles(files);
  AddAvatars(files);
  AddRadiusCircle(files);
  AddAlerts(files);
  AddAnis(files);
  return files;
}

}  // namespace kivcontent
