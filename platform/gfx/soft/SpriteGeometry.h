// Where a sprite lands: the pixels it covers and the texel each pixel centre reads, shared by both compositors.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/gfx/GfxDeviceBase.h"

namespace plat {

struct SpriteGeometry {
  Affine2D fromTarget;  // target pixel coordinates to source-rectangle texel coordinates
  double fWidth = 0.0;  // size of the source rectangle
  double fHeight = 0.0;
  bool bAxisAligned = false;
  GfxRect bounds;  // pixels whose centres may be covered, already clipped

  // Maps the centre of target pixel x, y into the source rectangle (texel centres at k + 0.5).
  void ToSource(int x, int y, double& u, double& v) const {
    const double fX = x + 0.5;
    const double fY = y + 0.5;
    u = fX * fromTarget.fM11 + fY * fromTarget.fM21 + fromTarget.fDx;
    v = fX * fromTarget.fM12 + fY * fromTarget.fM22 + fromTarget.fDy;
  }

  // A pixel is drawn when its centre falls inside the sprite's quad; inside the bounds of an
  // axis-aligned sprite that is every pixel.
  bool Covers(int x, int y) const {
    if (bAxisAligned)
      return true;
    double u;
    double v;
    ToSource(x, y, u, v);
    return u >= 0.0 && u < fWidth && v >= 0.0 && v < fHeight;
  }
};

namespace sprite_geometry_detail {

inline int PixelIndex(double f) {
  // First pixel whose centre is at or right of f, kept well inside int.
  return static_cast<int>(std::clamp(std::ceil(f - 0.5), -1.0e9, 1.0e9));
}

}  // namespace sprite_geometry_detail

// False when the sprite covers nothing (a zero scale, or nothing inside the clip).
inline bool ComputeSpriteGeometry(const SpriteDraw& draw, const GfxRect& clip, SpriteGeometry& out) {
  using sprite_geometry_detail::PixelIndex;
  const Affine2D& m = draw.toTarget;
  out.fWidth = draw.src.Width();
  out.fHeight = draw.src.Height();
  const double fDet = m.fM11 * m.fM22 - m.fM12 * m.fM21;
  if (!std::isfinite(fDet) || std::fabs(fDet) < 1e-12 || !std::isfinite(m.fDx) || !std::isfinite(m.fDy))
    return false;
  out.bAxisAligned = m.fM12 == 0.0 && m.fM21 == 0.0;

  // Forward map of a source-rectangle point (u, v): target = (u - cx, v - cy) * m.
  const double fTx = m.fDx - draw.fCentreX * m.fM11 - draw.fCentreY * m.fM21;
  const double fTy = m.fDy - draw.fCentreX * m.fM12 - draw.fCentreY * m.fM22;
  const double fCornersU[4] = {0.0, out.fWidth, out.fWidth, 0.0};
  const double fCornersV[4] = {0.0, 0.0, out.fHeight, out.fHeight};
  double fMinX = 1e300, fMaxX = -1e300, fMinY = 1e300, fMaxY = -1e300;
  for (int i = 0; i < 4; ++i) {
    const double fX = fCornersU[i] * m.fM11 + fCornersV[i] * m.fM21 + fTx;
    const double fY = fCornersU[i] * m.fM12 + fCornersV[i] * m.fM22 + fTy;
    fMinX = std::min(fMinX, fX);
    fMaxX = std::max(fMaxX, fX);
    fMinY = std::min(fMinY, fY);
    fMaxY = std::max(fMaxY, fY);
  }
  out.bounds = {std::max(PixelIndex(fMinX), clip.nLeft), std::max(PixelIndex(fMinY), clip.nTop),
                std::min(PixelIndex(fMaxX), clip.nRight), std::min(PixelIndex(fMaxY), clip.nBottom)};
  if (out.bounds.IsEmpty())
    return false;

  // Inverse: (u, v) = (target - t) * inverse of the 2x2 part.
  const double fI11 = m.fM22 / fDet;
  const double fI12 = -m.fM12 / fDet;
  const double fI21 = -m.fM21 / fDet;
  const double fI22 = m.fM11 / fDet;
  out.fromTarget = {fI11, fI12, fI21, fI22, -(fTx * fI11 + fTy * fI21), -(fTx * fI12 + fTy * fI22)};
  return true;
}

}  // namespace plat
