// The platform-independent half of the display manager: log, render-surface list, failure counters, flags.
#include "Src/graphics/KivDisplayMgr.h"

#include <cstdarg>
#include <cstring>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivLog.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"

CKivDisplayMgrBase::~CKivDisplayMgrBase() = default;

const CKivString* CKivDisplayMgrBase::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivDisplayMgrBase);
}

KivPixelFormat CKivDisplayMgrBase::GetDefaultTexFormat(bool bAlpha) const {
  // Asking for alpha gives ARGB8888; otherwise the result is XRGB8888.
  return bAlpha ? kKivPixelFormatARGB8888 : kKivPixelFormatXRGB8888;
}

int64_t CKivDisplayMgrBase::GetLastDrawTime() const {
  const CKivDisplayRenderViewFrame* pFrame = GetRenderViewFrame();
  // Returns 0 when there is no frame, as always in this base, whose GetRenderViewFrame returns
  // null.
  return pFrame != nullptr ? pFrame->GetLastFrameTime() : 0;
}

void CKivDisplayMgrBase::LogPrintf(const char* pszFormat, ...) const {
  if (m_pLog == nullptr)
    return;
  va_list args;
  va_start(args, pszFormat);
  // The caller's va_list is forwarded to VPrintf, so the format and its arguments are expanded
  // once, by the log.
  m_pLog->VPrintf(pszFormat, args);
  va_end(args);
}

void CKivDisplayMgrBase::OnDeviceError(const char* pszCall, const char* pszFile, uint32_t nLine,
                                       plat::GfxResult eResult, EKivDeviceCounter eCounter) {
  // Successful results neither log nor count.
  if (plat::GfxSucceeded(eResult))
    return;
  if (m_bOutputDXErrors && m_pLog != nullptr) {
    const char* pszName = plat::GetGfxResultName(eResult);
    // The layer names every result it defines; anything else has no name to give.
    if (pszName != nullptr && std::strcmp(pszName, "Unknown") != 0)
      m_pLog->Printf("CKivDisplayMgrD3DWin DXERROR : %s file=%s line=%u message=%s\n", pszCall, pszFile, nLine,
                     pszName);
    else
      m_pLog->Printf("CKivDisplayMgrD3DWin DXERROR : %s file=%s line=%u message is unknown\n", pszCall, pszFile, nLine);
  }
  // Other failures are logged only. Example: OutOfVideoMemory with EKivDeviceCounter::Texture
  // raises m_nTexCreateFailures by one.
  if (eResult != plat::GfxResult::OutOfVideoMemory)
    return;
  switch (eCounter) {
    case EKivDeviceCounter::Texture:
      ++m_nTexCreateFailures;
      break;
    case EKivDeviceCounter::RenderSurface:
      ++m_nRenderSurfFailures;
      break;
    case EKivDeviceCounter::General:
      ++m_nGeneralFailures;
      break;
  }
}
