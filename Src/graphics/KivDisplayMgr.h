// The platform-independent half of the display manager: log, render-surface list, failure counters, flags.
#pragma once

#include <cstdint>

#include "Src/core/KivCollectionList.h"
#include "Src/core/KivMgr.h"
#include "Src/graphics/KivPixelFormat.h"
#include "Src/graphics/KivTexHost.h"

class CKivDisplayRenderSurf;
class CKivDisplayRenderView;
class CKivDisplayRenderViewFrame;
class CKivLog;
class CKivRez;
class CKivTexMgr;

// The size held for the texture manager's decompression buffer: the back frame's.
inline constexpr int32_t kKivDisplayBufferSizeX = 1424;
inline constexpr int32_t kKivDisplayBufferSizeY = 800;

class CKivDisplayMgrBase : public CKivMgr, public CKivTexHost {
public:
  CKivDisplayMgrBase() = default;
  ~CKivDisplayMgrBase() override;
  CKivDisplayMgrBase(const CKivDisplayMgrBase&) = delete;
  CKivDisplayMgrBase& operator=(const CKivDisplayMgrBase&) = delete;
  const CKivString* GetClassName() const override;

  void Term() override {}
  // The flag is the purge permission for textures that only the display mode needs.
  virtual void SetFlag() { m_bFlag = true; }
  virtual void ClearFlag() { m_bFlag = false; }
  KivPixelFormat GetDefaultTexFormat(bool bAlpha) const override;
  // Null for sizes below 1, an unsupported format or a failed device call.
  virtual CKivDisplayRenderSurf* CreateRenderSurface(int32_t nWidth, int32_t nHeight, KivPixelFormat nFormat) {
    return nullptr;
  }
  virtual void RemoveRenderSurface(CKivDisplayRenderSurf* pSurf) {}
  virtual CKivDisplayRenderView* GetRenderView() const { return nullptr; }
  virtual CKivDisplayRenderViewFrame* GetRenderViewFrame() const { return nullptr; }
  virtual CKivTexMgr* GetTexMgr() const { return nullptr; }
  virtual int32_t GetDisplayModeWidth() { return 0; }
  virtual int32_t GetDisplayModeHeight() { return 0; }
  virtual int32_t GetValue() const { return m_nValue; }

  // What the texture manager asks.
  int64_t GetLastDrawTime() const override;
  bool IsDisplayModePurgeAllowed() const override { return m_bFlag; }
  int32_t GetBufferWidth() const override { return m_nBufferSizeX; }
  int32_t GetBufferHeight() const override { return m_nBufferSizeY; }
  CKivRez* GetRezSource() const override { return m_pRezSource; }
  void* GetScriptTextSource() const override { return m_pScriptTextSource; }
  CKivLog* GetLog() const override { return m_pLog; }
  // Writes the one-line device error (when error logging is on and a log is attached) and counts
  // out-of-memory results in the counter named.
  void OnDeviceError(const char* pszCall, const char* pszFile, uint32_t nLine, plat::GfxResult eResult,
                     EKivDeviceCounter eCounter) override;

  void SetLog(CKivLog* pLog) { m_pLog = pLog; }
  void SetRezSource(CKivRez* pRez) { m_pRezSource = pRez; }
  void SetScriptTextSource(void* pSource) { m_pScriptTextSource = pSource; }
  void SetOutputDXErrors(bool bOn) { m_bOutputDXErrors = bOn; }
  bool GetOutputDXErrors() const { return m_bOutputDXErrors; }
  bool IsInitialized() const { return m_bInitialized; }
  bool GetFlag() const { return m_bFlag; }
  int32_t GetTexCreateFailures() const { return m_nTexCreateFailures; }
  int32_t GetRenderSurfFailures() const { return m_nRenderSurfFailures; }
  int32_t GetGeneralFailures() const { return m_nGeneralFailures; }
  CKivCollectionList& GetRenderSurfList() { return m_RenderSurfs; }

  // printf-style line to the log, when one is attached.
  void LogPrintf(const char* pszFormat, ...) const __attribute__((format(printf, 2, 3)));

protected:
  bool m_bInitialized = false;
  CKivLog* m_pLog = nullptr;
  CKivCollectionList m_RenderSurfs;
  bool m_bOutputDXErrors = false;
  int32_t m_nTexCreateFailures = 0;
  int32_t m_nRenderSurfFailures = 0;
  int32_t m_nGeneralFailures = 0;
  bool m_bFlag = false;
  int32_t m_nValue = 0;
  int32_t m_nBufferSizeX = kKivDisplayBufferSizeX;
  int32_t m_nBufferSizeY = kKivDisplayBufferSizeY;
  CKivRez* m_pRezSource = nullptr;
  void* m_pScriptTextSource = nullptr;
};
