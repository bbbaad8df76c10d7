// The engine manager's frame pacing.
#include "Src/runtime/KivGameMgr.h"

#include "Src/runtime/KivGameWnd.h"
#include "platform/os/Clock.h"

bool CKivGameMgr::Init(CKivGameWnd* pWnd, const char* pszCmdLine) {
  if (pWnd == nullptr || pWnd->m_hWnd == 0)
    return false;
  m_pWnd = pWnd;
  m_pApp = pWnd->m_pApp;
  const uint32_t nNow = plat::GetTickMs();
  m_nFrameRateCap = 0;
  m_nFrameCount = 0;
  m_nSecondStart = nNow;
  m_nFramesPerSecond = 0;
  m_nCurFrameTime = nNow;
  m_nFrameDelta = 0;
  m_nPrevFrameEnd = 0;
  return true;
}

void CKivGameMgr::Term() {
  Reset();
}

void CKivGameMgr::Reset() {
  m_pWnd = nullptr;
  m_pApp = nullptr;
  m_bSleepToWait = false;
  m_nFramesPerSecond = 0;
  m_nFrameRateCap = 0;
  m_nFrameCount = 0;
  m_nSecondStart = 0;
  m_nMinFrameTime = 0;
  m_nCurFrameTime = 0;
  m_nFrameDelta = 0;
  m_nPrevFrameEnd = 0;
}

bool CKivGameMgr::IsInitialised() const {
  return m_pWnd != nullptr;
}

int32_t CKivGameMgr::OnFrame() {
  // The clock already counts whole milliseconds; there is no timer resolution to raise here.
  uint32_t nNow = plat::GetTickMs();
  const uint32_t nDelta = nNow - m_nCurFrameTime;  // unsigned: survives the wrap of the counter
  m_nFrameDelta = nDelta < kKivMaxFrameDeltaMs ? nDelta : kKivMaxFrameDeltaMs;
  m_nCurFrameTime = nNow;

  if (m_nFrameRateCap != 0) {
    if (m_nPrevFrameEnd != 0) {
      const uint32_t nElapsed = nNow - m_nPrevFrameEnd;
      if (nElapsed < m_nMinFrameTime) {
        const uint32_t nRest = m_nMinFrameTime - nElapsed;
        if (m_bSleepToWait) {
          plat::SleepMs(nRest);
        } else {
          // Wait until the rest has fully passed: one sleep for all of it, then 1 ms sleeps only while the
          // millisecond count has not yet moved past it. A wake-up every millisecond costs a core more at
          // rest than the frame's own work.
          const uint32_t nStart = plat::GetTickMs();
          plat::SleepMs(nRest + 1);
          while (plat::GetTickMs() - nStart <= nRest)
            plat::SleepMs(1);
        }
      }
    }
    nNow = plat::GetTickMs();
  }

  ++m_nFrameCount;
  m_nPrevFrameEnd = nNow;

  if (m_nCurFrameTime - m_nSecondStart >= kKivFpsPeriodMs) {
    m_nFramesPerSecond = m_nFrameCount;
    m_nFrameCount = 0;
    m_nSecondStart = plat::GetTickMs();
  }
  return 1;
}
