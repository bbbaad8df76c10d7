// Small helpers over a scene object's look flags, shared by the sprite logics.
#pragma once

#include <algorithm>
#include <cstdint>

#include "Src/runtime/Dynamic.h"
#include "Src/runtime/Sprite.h"

namespace spritelook {

// The object as a sprite, or null when it is none.
inline CSprite* AsSprite(CDynamic* p) {
  return p != nullptr && p->GetType() == kWapTypeSprite ? static_cast<CSprite*>(p) : nullptr;
}
// The scene deletes the object after this update.
inline void Remove(CDynamic* p) {
  p->AddWapFlags(kDynFlagDelete);
}
inline void Reveal(CDynamic* p) {
  p->m_uDrawFlags &= ~kVisualDrawHidden;
}
inline void Conceal(CDynamic* p) {
  p->m_uDrawFlags |= kVisualDrawHidden;
}
inline void TranslucentOn(CDynamic* p) {
  p->m_uDrawFlags |= kVisualDrawTransparency;
}
inline void TranslucentOff(CDynamic* p) {
  p->m_uDrawFlags &= ~kVisualDrawTransparency;
}
// 0 opaque to 255 invisible; the alpha shows only while the object is translucent.
inline void SetAlpha(CDynamic* p, int32_t n) {
  p->m_byTransparency = static_cast<uint8_t>(std::clamp(n, 0, 255));
}

}  // namespace spritelook
