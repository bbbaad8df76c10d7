// Helpers of the graphics interface: result names and 2D transforms.
#include "platform/gfx/GfxDevice.h"

#include <cmath>

namespace plat {

// Any value outside the six enumerators, such as an integer cast to `GfxResult`, falls through to
// "Unknown".
const char* GetGfxResultName(GfxResult eResult) {
  switch (eResult) {
    case GfxResult::Ok:
      return "Ok";
    case GfxResult::DeviceLost:
      return "DeviceLost";
    case GfxResult::DeviceNotReset:
      return "DeviceNotReset";
    case GfxResult::InvalidCall:
      return "InvalidCall";
    case GfxResult::OutOfVideoMemory:
      return "OutOfVideoMemory";
    case GfxResult::NotAvailable:
      return "NotAvailable";
  }
  return "Unknown";
}

GfxTransform GfxTransform::Scaling(float fSx, float fSy) {
  GfxTransform t;
  t.fM11 = fSx;
  t.fM22 = fSy;
  return t;
}

// With row vectors, (1, 0) maps to (cos, sin). At pi/2 that is (0, 1), one step down the screen.
GfxTransform GfxTransform::RotationZ(float fRadians) {
  GfxTransform t;
  const float fCos = std::cos(fRadians);
  const float fSin = std::sin(fRadians);
  t.fM11 = fCos;
  t.fM12 = fSin;
  t.fM21 = -fSin;
  t.fM22 = fCos;
  return t;
}

GfxTransform GfxTransform::Translation(float fX, float fY) {
  GfxTransform t;
  t.fDx = fX;
  t.fDy = fY;
  return t;
}

// Applies this transform first, then `o`. For example, `Scaling(2,2)*Translation(5,0)` sends (1,
// 0) to 1*2 + 5 = 7.
GfxTransform GfxTransform::operator*(const GfxTransform& o) const {
  GfxTransform t;
  t.fM11 = fM11 * o.fM11 + fM12 * o.fM21;
  t.fM12 = fM11 * o.fM12 + fM12 * o.fM22;
  t.fM21 = fM21 * o.fM11 + fM22 * o.fM21;
  t.fM22 = fM21 * o.fM12 + fM22 * o.fM22;
  // The first transform's offset passes through `o`'s linear part before `o`'s own offset is
  // added.
  t.fDx = fDx * o.fM11 + fDy * o.fM21 + o.fDx;
  t.fDy = fDx * o.fM12 + fDy * o.fM22 + o.fDy;
  return t;
}

}  // namespace plat
