// The frame's screen transitions and the composition of the work screen into the view at the end of a frame.
#include <algorithm>
#include <limits>

#include "Src/core/KivLog.h"
#include "Src/core/KivTime.h"
#include "Src/graphics/KivDisplayMgr.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "platform/os/Clock.h"

namespace {

constexpr int32_t kMaxAlpha = 255;
// Colour of a draw whose alpha a transition sets.
constexpr uint32_t kColorNoAlpha = 0x00FFFFFFu;

uint32_t WithAlpha(int32_t nAlpha) {
  return (static_cast<uint32_t>(std::clamp(nAlpha, 0, kMaxAlpha)) << 24) | kColorNoAlpha;
}

// k(x): truncated toward zero.
int32_t Trunc(double x) {
  return static_cast<int32_t>(x);
}

}  // namespace

uint64_t CKivDisplayRenderViewFrame::GetTransitionClock100ns() {
  // The tick counter wraps every 49 days; summing unsigned steps keeps the count rising across the wrap,
  // and no change of the wall clock can stop or rewind a transition.
  const uint32_t nTick = plat::GetTickMs();
  m_nMonotonicMs += static_cast<uint32_t>(nTick - m_nLastTick);
  m_nLastTick = nTick;
  return m_nMonotonicMs * kKiv100nsPerMs;
}

bool CKivDisplayRenderViewFrame::StartTransition(int64_t nDurationMs, int32_t nType, uint32_t nFlags,
                                                 CKivDisplayRenderViewFrameTransitionFunc* pFunc) {
  if (m_bDrawing || nDurationMs < 1 || nType < kKivTransitionFadeOut || nType > kKivTransitionCrossFade)
    return false;
  // A transition still running ends properly: its end hook runs and a function it owns is released.
  EndTransition();
  const int64_t nMaxMs = std::numeric_limits<int64_t>::max() / static_cast<int64_t>(kKiv100nsPerMs);
  const int64_t nDuration100ns = std::min(nDurationMs, nMaxMs) * static_cast<int64_t>(kKiv100nsPerMs);
  m_bTransitionActive = true;
  m_nTransitionType = nType;
  m_nTransitionFlags = nFlags;
  m_nTransitionDurationMs = nDurationMs;
  m_nTransitionStart = GetTransitionClock100ns();
  m_nTransitionEnd = m_nTransitionStart + static_cast<uint64_t>(nDuration100ns);
  m_pTransitionFunc = pFunc != nullptr ? pFunc : &m_DefaultTransitionFunc;
  m_pTransitionFunc->m_nDuration100ns = nDuration100ns;
  m_pTransitionFunc->m_nType = nType;
  m_pTransitionFunc->OnStart();
  if ((nFlags & kKivTransitionNoCapture) == 0 && nType != kKivTransitionFadeOut && nType != kKivTransitionFadeIn)
    CaptureTransition();
  return true;
}

void CKivDisplayRenderViewFrame::EndTransition() {
  if (!m_bTransitionActive)
    return;
  CKivDisplayRenderViewFrameTransitionFunc* pFunc = m_pTransitionFunc;
  m_bTransitionActive = false;
  // For an outside look at the screen's timeline (bench/launch_to_title.sh).
  DebugPrintf("Screen transition over\n");
  m_pTransitionFunc = &m_DefaultTransitionFunc;
  if (pFunc == nullptr)
    return;
  pFunc->OnEnd();
  if ((m_nTransitionFlags & kKivTransitionReleaseFunc) != 0 && pFunc != &m_DefaultTransitionFunc)
    pFunc->Release();
}

bool CKivDisplayRenderViewFrame::CaptureTransition() {
  if (m_bDrawing || m_pTransitionSurf == nullptr || m_pWorkSurf == nullptr)
    return false;
  if (!m_pTransitionSurf->BeginDrawing(false))
    return false;
  const float centre[2] = {0.0f, 0.0f};
  m_pTransitionSurf->DrawSurf(m_pWorkSurf, 0.0f, 0.0f, centre, kKivDisplayColorWhite, nullptr);
  m_pTransitionSurf->EndDrawing();
  return true;
}

bool CKivDisplayRenderViewFrame::DrawTransitionSurface() {
  if (!m_bDrawing)
    return false;
  ClipToWholeSurface();
  CKivDisplayRenderView* pView = GetView();
  if (pView != nullptr && m_pTransitionSurf != nullptr) {
    const float centre[2] = {0.0f, 0.0f};
    pView->DrawSurf(m_pTransitionSurf, 0.0f, 0.0f, centre, kKivDisplayColorWhite, nullptr);
  }
  return true;
}

void CKivDisplayRenderViewFrame::Compose() {
  CKivDisplayRenderView* pView = GetView();
  if (pView == nullptr || m_pWorkSurf == nullptr)
    return;

  // What this frame draws: the old screen first (cross-fade), the new screen or the old one in its place,
  // and the old screen beside the new one (pushes).
  uint32_t nNewColor = kKivDisplayColorWhite;
  float fNewX = 0.0f;
  float fNewY = 0.0f;
  bool bOldFirst = false;
  bool bOldInstead = false;
  uint32_t nOldInsteadColor = kKivDisplayColorWhite;
  bool bOldBeside = false;
  float fOldX = 0.0f;
  float fOldY = 0.0f;
  bool bActive = m_bTransitionActive;
  if (bActive) {
    const uint64_t nNow = GetTransitionClock100ns();
    if (nNow >= m_nTransitionEnd) {
      const int32_t nType = m_nTransitionType;
      EndTransition();
      bActive = false;
      // A fade-out ends on nothing: the new screen stays invisible for this last frame.
      if (nType == kKivTransitionFadeOut)
        nNewColor = kColorNoAlpha;
    } else {
      const double dSeconds = static_cast<double>(nNow - m_nTransitionStart) / static_cast<double>(kKiv100nsPerSecond);
      const double p = std::clamp(m_pTransitionFunc->EvalDouble(dSeconds), 0.0, 1.0);
      const double dOw = m_nOutputSizeX;
      const double dOh = m_nOutputSizeY;
      switch (m_nTransitionType) {
        case kKivTransitionFadeOut:
          nNewColor = WithAlpha(kMaxAlpha - Trunc(255.0 * p));
          break;
        case kKivTransitionFadeIn:
          nNewColor = WithAlpha(Trunc(255.0 * p));
          break;
        case kKivTransitionFadeOutIn:
          if (p < 0.5) {
            const uint32_t nFirstHalf = WithAlpha(kMaxAlpha - Trunc(512.0 * p));
            if ((m_nTransitionFlags & kKivTransitionNewScreenBothHalves) != 0) {
              nNewColor = nFirstHalf;
            } else {
              bOldInstead = true;
              nOldInsteadColor = nFirstHalf;
            }
          } else {
            nNewColor = WithAlpha(std::min(kMaxAlpha, Trunc(512.0 * (p - 0.5))));
          }
          break;
        case kKivTransitionPushFromRight:
          fNewX = static_cast<float>(dOw - p * dOw);
          fOldX = static_cast<float>(static_cast<double>(fNewX) - dOw);
          bOldBeside = true;
          break;
        case kKivTransitionPushFromLeft:
          fNewX = static_cast<float>(p * dOw - dOw);
          fOldX = static_cast<float>(static_cast<double>(fNewX) + dOw);
          bOldBeside = true;
          break;
        case kKivTransitionPushFromBelow:
          fNewY = static_cast<float>(dOh - p * dOh);
          fOldY = static_cast<float>(static_cast<double>(fNewY) - dOh);
          bOldBeside = true;
          break;
        case kKivTransitionPushFromAbove:
          fNewY = static_cast<float>(p * dOh - dOh);
          fOldY = static_cast<float>(static_cast<double>(fNewY) + dOh);
          bOldBeside = true;
          break;
        case kKivTransitionCrossFade:
          bOldFirst = true;
          nNewColor = WithAlpha(Trunc(255.0 * p));
          break;
        default:
          break;
      }
    }
  }

  // Faded and slid areas show black while a transition runs.
  if (!pView->BeginDrawing(bActive))
    return;
  const float centre[2] = {static_cast<float>(m_pWorkSurf->GetWidth() / 2),
                           static_cast<float>(m_pWorkSurf->GetHeight() / 2)};
  const float fCx = static_cast<float>(m_nOutputCentreX);
  const float fCy = static_cast<float>(m_nOutputCentreY);
  auto draw = [&](CKivDisplayRenderSurf* pSurf, float dx, float dy, uint32_t nColor) {
    pView->DrawSurfEx(pSurf, fCx + dx, fCy + dy, m_fScaleX, m_fScaleY, 0.0f, centre, nColor, nullptr);
  };
  if (bOldFirst && m_pTransitionSurf != nullptr)
    draw(m_pTransitionSurf, fNewX, fNewY, kKivDisplayColorWhite);
  if (bOldInstead) {
    if (m_pTransitionSurf != nullptr)
      draw(m_pTransitionSurf, fNewX, fNewY, nOldInsteadColor);
  } else {
    draw(m_pWorkSurf, fNewX, fNewY, nNewColor);
  }
  if (bOldBeside && m_pTransitionSurf != nullptr)
    draw(m_pTransitionSurf, fOldX, fOldY, kKivDisplayColorWhite);
  pView->EndDrawing();
}
