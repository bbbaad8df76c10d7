// The tips' pointing arrows: one set per keypad direction, a bold yellow arrow with a dark rim whose point
// sits 4 pixels inside the picture's edge (the corner for the diagonals), and four frames of a glint running
// down the shaft towards the point, which the arrows' 100 ms cycle plays.
#include <cmath>
#include <cstdio>

#include "content/ContentCanvas.h"
#include "content/GameContent.h"

namespace kivcontent {
namespace {

struct ArrowStyle {
  int nSize = 48;
  // Along the arrow from the centre: the tail, the head's base and the point (straight and diagonal arrows).
  double fTail = -19;
  double fHeadLength = 17;
  double fStraightPoint = 20;
  double fDiagonalPoint = 26;
  double fShaftHalfWidth = 6.5;
  double fHeadHalfWidth = 16;
  double fRim = 2.2;
  uint32_t uRim = 0x5A2E05u;
  uint32_t uBody = 0xFFD23Fu;
  uint32_t uPoint = 0xFF8A1Cu;
  uint32_t uGlint = 0xFFFFFFu;
  // The glint's place along the arrow in each of the four frames.
  double fGlintAt[4] = {-13, -5, 3, 11};
  double fGlintHalfWidth = 2.5;
  double fGlintAlpha = 0.45;
};

// The keypad directions and where each one points.
struct Direction {
  int n;
  double dx, dy;
};
constexpr Direction kDirections[] = {{1, -1, 1}, {2, 0, 1},   {3, 1, 1},  {4, -1, 0},
                                     {6, 1, 0},  {7, -1, -1}, {8, 0, -1}, {9, 1, -1}};

// Signed distance to the arrow in its own frame: u along the arrow towards the point, v across it.
double ArrowDistance(const ArrowStyle& s, double fPoint, double u, double v) {
  const double fBase = fPoint - s.fHeadLength;
  // The shaft: a box from the tail to a little inside the head.
  const double qx = std::abs(u - (s.fTail + fBase + 1) / 2) - (fBase + 1 - s.fTail) / 2;
  const double qy = std::abs(v) - s.fShaftHalfWidth;
  const double fShaft = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0);
  // The head: a triangle by its three edges.
  const double fSlant = std::hypot(s.fHeadLength, s.fHeadHalfWidth);
  const double fSide = (std::abs(v) * s.fHeadLength + (u - fPoint) * s.fHeadHalfWidth) / fSlant;
  const double fHead = std::max(fBase - u, fSide);
  return std::min(fShaft, fHead);
}

std::vector<uint8_t> MakeArrow(const ArrowStyle& s, const Direction& d, int nFrame) {
  CCanvas canvas(s.nSize, s.nSize);
  const double fLength = std::hypot(d.dx, d.dy);
  const double ux = d.dx / fLength;
  const double uy = d.dy / fLength;
  const double fPoint = (d.dx != 0 && d.dy != 0) ? s.fDiagonalPoint : s.fStraightPoint;
  const double c = s.nSize / 2.0;
  auto along = [&](double x, double y) { return (x - c) * ux + (y - c) * uy; };
  auto across = [&](double x, double y) { return -(x - c) * uy + (y - c) * ux; };
  auto shape = [&](double fInset) {
    return [&, fInset](double x, double y) { return ArrowDistance(s, fPoint, along(x, y), across(x, y)) + fInset; };
  };
  canvas.FillShape(0, 0, s.nSize, s.nSize, FromHex(s.uRim), 1.0, shape(-s.fRim));
  // The body warms from yellow at the tail to orange at the point.
  const Rgb body = FromHex(s.uBody);
  const Rgb point = FromHex(s.uPoint);
  for (int y = 0; y < s.nSize; ++y) {
    for (int x = 0; x < s.nSize; ++x) {
      const double px = x + 0.5;
      const double py = y + 0.5;
      const double a = Coverage(ArrowDistance(s, fPoint, along(px, py), across(px, py)));
      const double t = (along(px, py) - s.fTail) / (fPoint - s.fTail);
      canvas.Blend(x, y, Mix(body, point, t * t), a);
    }
  }
  // A light edge on the upper side reads as a rounded surface.
  canvas.FillShape(0, 0, s.nSize, s.nSize, FromHex(s.uGlint), 0.35, [&](double x, double y) {
    const double d0 = ArrowDistance(s, fPoint, along(x, y), across(x, y));
    const double fInner = ArrowDistance(s, fPoint, along(x, y) + 1.2, across(x, y) + 1.8);
    return std::max(d0, -fInner);
  });
  // The frame's glint: a soft band across the arrow, clipped to the body.
  const double fGlint = s.fGlintAt[nFrame % 4];
  canvas.FillShape(0, 0, s.nSize, s.nSize, FromHex(s.uGlint), s.fGlintAlpha, [&](double x, double y) {
    return std::max(ArrowDistance(s, fPoint, along(x, y), across(x, y)) + 1.0,
                    std::abs(along(x, y) - fGlint) - s.fGlintHalfWidth);
  });
  return canvas.Png(true);
}

}  // namespace

std::vector<GeneratedFile> MakePopupImages() {
  const ArrowStyle style;
  std::vector<GeneratedFile> files;
  char szPath[96];
  for (const Direction& d : kDirections) {
    for (int nFrame = 1; nFrame <= 4; ++nFrame) {
      std::snprintf(szPath, sizeof(szPath), "GAME/IMAGES/POPUPS/ARROWS/DIR%d/FRAME%03d.PNG", d.n, nFrame);
      files.push_back({szPath, MakeArrow(style, d, nFrame - 1)});
    }
  }
  return files;
}

}  // namespace kivcontent
