// The engine's manager: receives the window's input, paces the frames, and is the base of the game's manager.
#pragma once

#include <cstdint>

#include "platform/window/WindowTypes.h"

class CKivGameWnd;
class CKivGameApp;

// A frame's delta never exceeds this, so a pause (a dragged window, a debugger) does not jump the game.
inline constexpr uint32_t kKivMaxFrameDeltaMs = 100;
// Frames per second are counted over this span.
inline constexpr uint32_t kKivFpsPeriodMs = 1000;

class CKivGameMgr {
public:
  CKivGameMgr() = default;
  virtual ~CKivGameMgr() = default;
  CKivGameMgr(const CKivGameMgr&) = delete;
  CKivGameMgr& operator=(const CKivGameMgr&) = delete;

  // False without a window or its handle. Keeps the window and its application and starts the counters.
  virtual bool Init(CKivGameWnd* pWnd, const char* pszCmdLine);
  virtual void Term();
  // Clears every field, the sleep-to-wait choice too.
  virtual void Reset();
  virtual bool IsInitialised() const;
  // The frame step: delta, the optional cap, the frames per second. Answers 1.
  virtual int32_t OnFrame();
  // The step while the application is not active; nothing here.
  virtual int32_t OnFrameInactive() { return 1; }
  // The input operations answer false (not handled) here; the game's manager overrides them.
  virtual bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) { return false; }
  virtual bool OnPaint() { return false; }
  virtual bool OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) { return false; }
  virtual bool OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) { return false; }
  virtual bool OnRButtonDown(uint32_t nKeys, int32_t x, int32_t y) { return false; }
  virtual bool OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) { return false; }
  virtual bool OnRButtonUp(uint32_t nKeys, int32_t x, int32_t y) { return false; }
  // No message reaches it.
  virtual bool OnMouseReserved(uint32_t nKeys, int32_t x, int32_t y) { return false; }
  virtual bool OnSysCommand(uintptr_t wParam) { return false; }
  virtual bool OnSysKeyDown(uintptr_t wParam, intptr_t lParam) { return false; }
  virtual bool OnKeyDown(uintptr_t wParam, intptr_t lParam) { return false; }
  virtual bool OnKeyUp(uintptr_t wParam, intptr_t lParam) { return false; }
  virtual bool OnChar(uintptr_t wParam, intptr_t lParam) { return false; }
  virtual bool OnImeChar(uintptr_t wParam, intptr_t lParam) { return false; }
  virtual bool OnUniChar(uintptr_t wParam, intptr_t lParam) { return false; }
  virtual bool OnImeComposition(plat::WindowHandle hWnd, uintptr_t wParam, intptr_t lParam) { return false; }
  virtual bool OnImeStartComposition(plat::WindowHandle hWnd, uintptr_t wParam, intptr_t lParam) { return false; }
  virtual bool OnImeEndComposition(plat::WindowHandle hWnd, uintptr_t wParam, intptr_t lParam) { return false; }
  // Window client pixels into the game's coordinates; here the point stays as it is. True.
  virtual bool MapToGameCoords(int32_t& x, int32_t& y) { return true; }

  CKivGameWnd* m_pWnd = nullptr;
  CKivGameApp* m_pApp = nullptr;
  // Hold the frame rate by sleeping the whole rest at once instead of in short steps.
  bool m_bSleepToWait = false;
  uint32_t m_nFramesPerSecond = 0;
  // 0: no cap; the frame step only asks whether it is set.
  uint32_t m_nFrameRateCap = 0;
  uint32_t m_nFrameCount = 0;
  uint32_t m_nSecondStart = 0;
  uint32_t m_nMinFrameTime = 0;
  uint32_t m_nCurFrameTime = 0;
  uint32_t m_nFrameDelta = 0;
  uint32_t m_nPrevFrameEnd = 0;
};
