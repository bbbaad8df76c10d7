// The generator's drawing surface: straight colour with coverage blending, simple shapes by signed distance,
// and the program's generator formula, shared by the modules that draw pictures.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/image/ImageFixtures.h"

namespace kivcontent {

// The program's generator formula, seeded per picture, so every build makes the same bytes.
class CRandom {
public:
  explicit CRandom(uint32_t uSeed) : m_uState(uSeed) {}
  // 0 .. n-1
  int Next(int n) {
    m_uState = m_uState * 214013u + 2531011u;
    return static_cast<int>((m_uState >> 16) & 0x7FFF) % n;
  }

private:
  uint32_t m_uState;
};

struct Rgb {
  double r, g, b;
};

inline Rgb FromHex(uint32_t u) {
  return {static_cast<double>((u >> 16) & 0xFF), static_cast<double>((u >> 8) & 0xFF), static_cast<double>(u & 0xFF)};
}

inline Rgb Mix(const Rgb& a, const Rgb& b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// 0 outside, 1 inside, a pixel-wide ramp across the edge (d: signed distance, negative inside).
inline double Coverage(double d) {
  return std::clamp(0.5 - d, 0.0, 1.0);
}

// A picture in straight (not premultiplied) colour with alpha, drawn with coverage blending.
class CCanvas {
public:
  CCanvas(int nWidth, int nHeight)
      : m_nWidth(nWidth),
        m_nHeight(nHeight),
        m_Colour(size_t(nWidth) * nHeight, {0, 0, 0}),
        m_Alpha(size_t(nWidth) * nHeight, 0.0) {}

  int Width() const { return m_nWidth; }
  int Height() const { return m_nHeight; }

  // Straight colour and coverage of a pixel inside the picture, for filters that read what was drawn.
  const Rgb& ColourAt(int x, int y) const { return m_Colour[size_t(y) * m_nWidth + x]; }
  double AlphaAt(int x, int y) const { return m_Alpha[size_t(y) * m_nWidth + x]; }
  void Set(int x, int y, const Rgb& c, double a) {
    m_Colour[size_t(y) * m_nWidth + x] = c;
    m_Alpha[size_t(y) * m_nWidth + x] = a;
  }

  // Back to fully transparent, keeping the storage.
  void Clear() {
    if (m_Alpha.empty())
      return;
    std::memset(static_cast<void*>(m_Colour.data()), 0, m_Colour.size() * sizeof(Rgb));
    std::memset(static_cast<void*>(m_Alpha.data()), 0, m_Alpha.size() * sizeof(double));
  }

  void Blend(int x, int y, const Rgb& c, double a) {
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight || a <= 0)
      return;
    const size_t i = size_t(y) * m_nWidth + x;
    const double aOld = m_Alpha[i];
    const double aNew = a + aOld * (1 - a);
    if (aNew <= 0)
      return;
    const Rgb& o = m_Colour[i];
    m_Colour[i] = {(c.r * a + o.r * aOld * (1 - a)) / aNew, (c.g * a + o.g * aOld * (1 - a)) / aNew,
                   (c.b * a + o.b * aOld * (1 - a)) / aNew};
    m_Alpha[i] = aNew;
  }

  void FillRect(int x0, int y0, int x1, int y1, const Rgb& c, double a = 1.0) {
    for (int y = std::max(0, y0); y < std::min(m_nHeight, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(m_nWidth, x1); ++x)
        Blend(x, y, c, a);
  }

  // Anything given by a signed distance, over its bounding box.
  template <typename Dist>
  void FillShape(int x0, int y0, int x1, int y1, const Rgb& c, double a, Dist dist) {
    for (int y = std::max(0, y0); y < std::min(m_nHeight, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(m_nWidth, x1); ++x)
        Blend(x, y, c, a * Coverage(dist(x + 0.5, y + 0.5)));
  }

  void FillCircle(double cx, double cy, double r, const Rgb& c, double a = 1.0) {
    FillShape(int(cx - r - 2), int(cy - r - 2), int(cx + r + 2), int(cy + r + 2), c, a,
              [&](double x, double y) { return std::hypot(x - cx, y - cy) - r; });
  }

  // A triangle (any winding) by its edges' distances.
  void FillTriangle(double ax, double ay, double bx, double by, double cx, double cy, const Rgb& c, double a = 1.0) {
    const double fArea = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    const double s = fArea < 0 ? -1.0 : 1.0;
    auto edge = [s](double px, double py, double qx, double qy, double x, double y) {
      const double fLength = std::hypot(qx - px, qy - py);
      return -s * ((qx - px) * (y - py) - (qy - py) * (x - px)) / fLength;
    };
    FillShape(int(std::min({ax, bx, cx}) - 2), int(std::min({ay, by, cy}) - 2), int(std::max({ax, bx, cx}) + 2),
              int(std::max({ay, by, cy}) + 2), c, a, [&](double x, double y) {
                return std::max({edge(ax, ay, bx, by, x, y), edge(bx, by, cx, cy, x, y), edge(cx, cy, ax, ay, x, y)});
              });
  }

  // A line of the given width with round ends.
  void Line(double ax, double ay, double bx, double by, double fWidth, const Rgb& c, double a = 1.0) {
    const double dx = bx - ax;
    const double dy = by - ay;
    const double fLength2 = std::max(1e-9, dx * dx + dy * dy);
    FillShape(int(std::min(ax, bx) - fWidth - 2), int(std::min(ay, by) - fWidth - 2),
              int(std::max(ax, bx) + fWidth + 2), int(std::max(ay, by) + fWidth + 2), c, a, [&](double x, double y) {
                const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / fLength2, 0.0, 1.0);
                return std::hypot(x - (ax + t * dx), y - (ay + t * dy)) - fWidth / 2;
              });
  }

  std::vector<uint8_t> Png(bool bAlpha) const { return PngOfRegion(bAlpha, 0, 0, m_nWidth, m_nHeight); }

  // A part of the picture (inside it) as its own PNG.
  std::vector<uint8_t> PngOfRegion(bool bAlpha, int x0, int y0, int nWidth, int nHeight) const {
    plat::FixturePicture picture{nWidth, nHeight, {}};
    picture.pixels.resize(size_t(nWidth) * nHeight);
    // Rounded to nearest by hand: this runs for every pixel of every picture, also in the unoptimised builds.
    auto channel = [](double v) { return v <= 0.0 ? 0u : v >= 255.0 ? 255u : static_cast<uint32_t>(v + 0.5); };
    for (int y = 0; y < nHeight; ++y) {
      for (int x = 0; x < nWidth; ++x) {
        const size_t i = size_t(y + y0) * m_nWidth + (x + x0);
        const uint32_t a = bAlpha ? channel(m_Alpha[i] * 255) : 255u;
        picture.pixels[size_t(y) * nWidth + x] =
            (a << 24) | (channel(m_Colour[i].r) << 16) | (channel(m_Colour[i].g) << 8) | channel(m_Colour[i].b);
      }
    }
    return plat::EncodePngFixture(picture, bAlpha ? plat::PngFixtureKind::Rgba : plat::PngFixtureKind::Rgb);
  }

private:
  int m_nWidth;
  int m_nHeight;
  std::vector<Rgb> m_Colour;
  std::vector<double> m_Alpha;
};

}  // namespace kivcontent
