// The scene (g_Wap): owns the page, dynamic, fixed, image, logic, sound and animation managers and runs each frame.
#pragma once

#include <cstdint>

#include "Src/core/KivObject.h"
#include "platform/window/WindowTypes.h"

class CAniMgr;
class CDynamicMgr;
class CFixedMgr;
class CImageMgr;
class CKivDirectSoundMgr;
class CKivDisplayMgrD3DWin;
class CKivDisplayRenderViewFrameInit;
class CKivLog;
class CKivRezItem;
class CKivWap;
class CLogicMgr;
class CPageMgr;
class CSoundMgr;
struct PageDesc;

// Scene flags (the flags argument of CKivWap::Init).
inline constexpr uint32_t kWapFlagNoBackgroundTexture = 0x1;
inline constexpr uint32_t kWapFlagSoundOff = 0x4;
inline constexpr uint32_t kWapFlagSoundRequired = 0x8;
inline constexpr uint32_t kWapFlagAniReportOnce = 0x40;
inline constexpr uint32_t kWapFlagSoundPriority = 0x80;
inline constexpr uint32_t kWapFlagFirstImageOnly = 0x100;
inline constexpr uint32_t kWapFlagWindowed = 0x200;
inline constexpr uint32_t kWapFlagLoadTexturesAtOnce = 0x800;
inline constexpr uint32_t kWapFlagClampDelta = 0x1000;
inline constexpr uint32_t kWapFlagShared = 0x2000;
inline constexpr uint32_t kWapFlagHookEveryImage = 0x4000;
inline constexpr uint32_t kWapFlagPeekWhileLoading = 0x8000;

// The frame delta counted against logic delays is clamped to this with kWapFlagClampDelta.
inline constexpr uint32_t kWapClampedDeltaMs = 100;

// Scene error codes: the first one set stays.
inline constexpr int32_t kWapErrDynamicMgr = 1001;
inline constexpr int32_t kWapErrFixedMgr = 1002;
inline constexpr int32_t kWapErrImageMgr = 1003;
inline constexpr int32_t kWapErrLogicMgr = 1004;
inline constexpr int32_t kWapErrAniMgr = 1006;
inline constexpr int32_t kWapErrPageMgr = 1008;
inline constexpr int32_t kWapErrSoundRequired = 1009;
inline constexpr int32_t kWapErrSoundMgr = 1010;
inline constexpr int32_t kWapErrDisplay = 1011;
inline constexpr int32_t kWapErrFrame = 1012;
inline constexpr int32_t kWapErrViewPageSize = 2001;
inline constexpr int32_t kWapErrScreenPage = 2002;
inline constexpr int32_t kWapErrBackgroundPage = 2003;
inline constexpr int32_t kWapErrBackgroundDesc = 2004;
inline constexpr int32_t kWapErrScreenPageSize = 4001;
inline constexpr int32_t kWapErrOtherPageSize = 4002;

// Drawing states.
inline constexpr int32_t kWapDrawNone = 0;
inline constexpr int32_t kWapDrawIdle = 1;
inline constexpr int32_t kWapDrawFrame = 2;
inline constexpr int32_t kWapDrawPass = 3;
inline constexpr int32_t kWapDrawPassSavedStates = 4;

// The DirectSound cooperative levels the scene asks for.
inline constexpr int32_t kWapSoundLevelNormal = 1;
inline constexpr int32_t kWapSoundLevelPriority = 2;

// One render pass drawn before each frame.
struct WapRenderPass {
  uint8_t bActive = 0;
  int32_t nObjectCount = 0;  // render sprites in the pass; a pass without any is skipped
  uint8_t bSaveDeviceStates = 0;
  uint8_t bDropOnFailure = 0;
};

// Window size handed to the mode switch.
struct WapWindowSize {
  int32_t nWidth = 0;
  int32_t nHeight = 0;
};

// The saved window placement used when the game switches between windowed and full screen.
struct WindowStyleState {
  bool bValid = false;
  plat::WindowHandle hWnd = 0;
  bool bFullScreenApplied = false;
  int32_t nWindowedWidth = 0;
  int32_t nWindowedHeight = 0;
  uint32_t uStyle = 0;
  uint32_t uExStyle = 0;
  int32_t nFullScreenWidth = 0;
  int32_t nFullScreenHeight = 0;
  plat::Rect rcWindow{};
  uintptr_t hMenu = 0;
};

// The window-placement helpers.
bool SaveWindowStyle(plat::WindowHandle hWnd, int32_t nFullScreenHeight, WindowStyleState* pState,
                     int32_t nFullScreenWidth, const plat::Rect* pRect);
void ApplyFullScreenWindowStyle(WindowStyleState* pState);
void RestoreWindowStyle(WindowStyleState* pState);

using WapLoadHook = void (*)(CKivWap* pWap);

// What the scene measures time with, in milliseconds of the platform clock.
extern uint32_t g_WapFrameTime;
extern uint32_t g_WapFrameDelta;
// False until the first update that sets the time, whose delta is then 0.
extern bool g_bWapFrameTimeSet;

class CKivWap : public CKivObject {
public:
  CKivWap();
  ~CKivWap() override;
  CKivWap(const CKivWap&) = delete;
  CKivWap& operator=(const CKivWap&) = delete;
  const CKivString* GetClassName() const override;
  bool IsValid() const override;

  // Sets the scene up; false with the error code set (a null window fails with no code).
  virtual bool Init(plat::WindowHandle hWnd, int32_t nWidth, int32_t nHeight, int32_t nDepth, uint32_t uFlags,
                    const CKivDisplayRenderViewFrameInit* pFrameInit, const plat::Rect* pWindowRect,
                    const PageDesc* pBackgroundDesc);
  virtual void Term();
  // A second view of another valid scene: borrows its managers, owns its own dynamic and fixed managers.
  virtual bool InitShared(CKivWap* pOther);
  virtual void TermShared();

  // One frame: render passes, begin, background page, update, tiles, dynamic objects, end. Nothing while the
  // scene is not valid or changes mode.
  bool DrawFrame();
  bool BeginDrawing();
  bool EndDrawing();
  void RunRenderPasses();
  bool SetRenderPassCount(int32_t nCount);
  bool BeginRenderPass(int32_t nIndex);
  // Ends the pass begun by BeginRenderPass; false when its device states could not be restored.
  bool EndRenderPass();
  void RunImageLoadedHook(CKivRezItem* pItem);

  // The scene's texture clock now (the time a texture drawn now is stamped with); 0 without a display.
  int64_t GetPictureTime() const;
  // What earlier screens loaded and nothing drew since nTime (a GetPictureTime) is held no longer: the image sets'
  // pictures let their pixels go where they decode again unchanged at their next use, and the heap's pages that
  // frees go back to the system. Answers the bytes of pixels let go.
  int64_t ReleasePicturesIdleSince(int64_t nTime);

  bool SwitchToWindowed(const WapWindowSize* pSize);
  bool SwitchToFullScreen(const WapWindowSize* pSize);
  bool ResizeWindow(int32_t nOuterWidth, int32_t nOuterHeight, int32_t nScreenWidth, int32_t nScreenHeight);
  void ClearWindowState();

  // Keeps the first error: a later one never overwrites it.
  void SetError(int32_t nCode) {
    if (m_nErrorCode == 0)
      m_nErrorCode = nCode;
  }
  bool IsShared() const { return (m_uWapFlags & kWapFlagShared) != 0; }
  bool IsWindowed() const { return (m_uWapFlags & kWapFlagWindowed) != 0; }
  // The pass being drawn, or null.
  WapRenderPass* GetCurrentRenderPass() const;

  CPageMgr* m_pPageMgr = nullptr;
  CDynamicMgr* m_pDynamicMgr = nullptr;
  CFixedMgr* m_pFixedMgr = nullptr;
  CImageMgr* m_pImageMgr = nullptr;
  CLogicMgr* m_pLogicMgr = nullptr;
  CKivDisplayMgrD3DWin* m_pDisplayMgr = nullptr;
  CSoundMgr* m_pSoundMgr = nullptr;
  CKivDirectSoundMgr* m_pDirectSoundMgr = nullptr;
  CAniMgr* m_pAniMgr = nullptr;
  WindowStyleState m_WindowState;
  CKivLog* m_pLog = nullptr;
  plat::WindowHandle m_hWnd = 0;
  uint32_t m_uWapFlags = 0;
  int32_t m_nErrorCode = 0;
  int32_t m_nDepth = 0;
  bool m_bModeChange = false;
  bool m_bReady = false;
  int32_t m_nGameInterval = 1000;
  int64_t m_nGameTimeStamp = 0;
  int32_t m_nDrawingState = kWapDrawNone;
  int32_t m_nRenderPassCount = 0;
  int32_t m_nCurrentRenderPass = -1;
  WapRenderPass* m_pRenderPasses = nullptr;
  WapLoadHook m_pLoadHook = nullptr;
  CKivRezItem* m_pHookItem = nullptr;

private:
  void ForgetBorrowed();
};

// The game's effects volume, set to 100 when the scene comes up.
extern int32_t g_nEffectsVolume;

extern CKivWap g_Wap;
