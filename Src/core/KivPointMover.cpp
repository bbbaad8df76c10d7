// Point mover steps and saved form; the Shift-key test through the active window system.
#include "Src/core/KivPointMover.h"

#include <cmath>

#include "Src/core/KivFileBytes.h"
#include "platform/window/ActiveWindow.h"

bool CKivPointMover::Step(CKivPointMover* pMover, uint32_t nNow) {
  if (pMover == nullptr)
    return false;
  CKivPointMover& m = *pMover;
  const float fDx = m.m_fX - m.m_fTargetX;
  const float fDy = m.m_fY - m.m_fTargetY;
  const float fDistance = std::sqrt(fDx * fDx + fDy * fDy);
  const float fArrival = m.m_pfArrivalDistance != nullptr ? *m.m_pfArrivalDistance : 0.0f;
  // Already on the target counts as arrived even with no arrival distance, or the fraction below
  // would be 0 / 0 and poison the position with NaN.
  if (fArrival > fDistance || fDistance == 0.0f) {
    m.m_nLastTime = nNow;
    return true;
  }
  const float fElapsed =
      nNow >= m.m_nLastTime ? static_cast<float>(nNow - m.m_nLastTime) : -static_cast<float>(m.m_nLastTime - nNow);
  m.m_nLastTime = nNow;
  const float fStep = m.m_fSpeed * fElapsed;
  if (fStep > fDistance) {
    m.m_fX = m.m_fTargetX;
    m.m_fY = m.m_fTargetY;
    return true;
  }
  const float fFraction = fStep / fDistance;
  m.m_fX += (m.m_fTargetX - m.m_fX) * fFraction;
  m.m_fY += (m.m_fTargetY - m.m_fY) * fFraction;
  return false;
}

uint8_t* CKivPointMover::Save(const CKivPointMover* pMover, uint8_t* pDest) {
  if (pMover == nullptr || pDest == nullptr)
    return nullptr;
  uint8_t* p = pDest;
  p = Kiv_PutU8(p, 0);
  p = Kiv_PutFloat(p, pMover->m_fSpeed);
  p = Kiv_PutU32(p, pMover->m_nLastTime);
  p = Kiv_PutI32(p, pMover->m_nOwnerValue1);
  p = Kiv_PutI32(p, pMover->m_nOwnerValue2);
  p = Kiv_PutI32(p, pMover->m_nOwnerValue3);
  p = Kiv_PutU8(p, 0);
  p = Kiv_PutU8(p, 0);
  p = Kiv_PutFloat(p, pMover->m_fX);
  p = Kiv_PutFloat(p, pMover->m_fY);
  p = Kiv_PutU8(p, 0);
  p = Kiv_PutFloat(p, pMover->m_fTargetX);
  p = Kiv_PutFloat(p, pMover->m_fTargetY);
  return p;
}

const uint8_t* CKivPointMover::Load(const uint8_t* pSrc, CKivPointMover* pMover) {
  if (pSrc == nullptr || pMover == nullptr)
    return nullptr;
  // Field offsets of the saved form; the zero bytes between them are not examined.
  pMover->m_fSpeed = Kiv_GetFloat(pSrc + 1);
  pMover->m_nLastTime = Kiv_GetU32(pSrc + 5);
  pMover->m_nOwnerValue1 = Kiv_GetI32(pSrc + 9);
  pMover->m_nOwnerValue2 = Kiv_GetI32(pSrc + 13);
  pMover->m_nOwnerValue3 = Kiv_GetI32(pSrc + 17);
  pMover->m_fX = Kiv_GetFloat(pSrc + 23);
  pMover->m_fY = Kiv_GetFloat(pSrc + 27);
  pMover->m_fTargetX = Kiv_GetFloat(pSrc + 32);
  pMover->m_fTargetY = Kiv_GetFloat(pSrc + 36);
  pMover->m_bArrived = false;
  return pSrc + kPointMoverSaveSize;
}

bool IsShiftKeyDown() {
  const plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (pSystem == nullptr)
    return false;
  return pSystem->IsKeyDown(plat::kKeyLeftShift) || pSystem->IsKeyDown(plat::kKeyRightShift);
}
