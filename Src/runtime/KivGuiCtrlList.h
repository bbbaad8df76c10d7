// The control list of a screen or dialog: a fixed table of controls that it hit-tests, feeds, captures and removes.
#pragma once

#include <cstdint>

#include "platform/window/WindowTypes.h"

class CKivGuiCtrl;

inline constexpr int32_t kMaxGuiCtrls = 1280;
// The most controls one Update removes; the rest go at the next.
inline constexpr int32_t kMaxGuiRemovalsPerUpdate = 31;
inline constexpr int32_t kKivGuiDefaultDragMargin = 16;
// Frames a capture may be held without the primary button before the list lets go.
inline constexpr int32_t kKivGuiCaptureWatchdogFrames = 3;

class CKivGuiCtrlList {
public:
  CKivGuiCtrlList() { Clear(); }
  ~CKivGuiCtrlList() { Reset(); }
  CKivGuiCtrlList(const CKivGuiCtrlList&) = delete;
  CKivGuiCtrlList& operator=(const CKivGuiCtrlList&) = delete;

  // Reset, then the window is g_hWnd and the mouse buttons are read from the system (swapped or not).
  bool Init();
  // Deletes every owned control, then Clear.
  void Reset();
  // Forgets everything (deletes nothing); offsets 0 and drag margins 16.
  void Clear();
  // Deletes every owned control and empties the table; window, offsets and margins stay.
  void RemoveAll();
  // False for null, a full list or a control with id -1 (the caller keeps it then). Otherwise the list
  // owns it and gives it its window and itself when it has none.
  bool AddCtrl(CKivGuiCtrl* pCtrl);
  CKivGuiCtrl* FindCtrl(int32_t nId);
  // False when not listed; otherwise later controls move up and an owned control is deleted.
  bool RemoveCtrl(CKivGuiCtrl* pCtrl);
  // The first control in list order, not disabled, that accepts the point.
  CKivGuiCtrl* HitTest(int32_t x, int32_t y);
  // Nothing for the captured control or an inert one; otherwise the capture moves to it.
  void SetCaptured(CKivGuiCtrl* pCtrl);
  // Points are in logical coordinates; the answers say whether the list handled the event.
  bool OnMouseMove(uint32_t nKeys, int32_t x, int32_t y);
  bool OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y);
  bool OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y);
  // The press of the secondary button, delivered as the left one is (the play screen's list uses it).
  bool OnRButtonDown(uint32_t nKeys, int32_t x, int32_t y);
  // Every frame: updates the controls, removes those that asked to go, and watches the capture. Answers
  // how many updates returned true.
  int32_t Update();
  // Remember and look up again the captured, hovered and hit controls by id.
  void SaveState();
  void RestoreState();
  // The captured control is told it lost the capture and its captured flag is cleared.
  void ReleaseCapture();

  int32_t GetCount() const { return m_nCount; }
  CKivGuiCtrl* GetAt(int32_t nIndex) const { return nIndex >= 0 && nIndex < m_nCount ? m_apCtrls[nIndex] : nullptr; }
  CKivGuiCtrl* GetCaptured() const { return m_pCaptured; }
  CKivGuiCtrl* GetHovered() const { return m_pHovered; }
  CKivGuiCtrl* GetLastHit() const { return m_pLastHit; }

  // The process-wide mouse buttons as Init read them, and the watchdog's counter.
  static int GetPrimaryButtonKey();
  // Who answers whether a key or button is down (null: the window system). A run driven by an input record
  // answers from the record, so that a control held by the pointer lets go in the same frame in every run.
  static void SetKeyDownQuery(bool (*pfnKeyDown)(int nVirtualKey));
  static int GetSecondaryButtonKey();
  static void ResetCaptureWatchdog();

  plat::WindowHandle m_hWnd = 0;  // given to added controls that have none
  int32_t m_nCount = 0;
  CKivGuiCtrl* m_apCtrls[kMaxGuiCtrls] = {};
  CKivGuiCtrl* m_pCaptured = nullptr;
  CKivGuiCtrl* m_pHovered = nullptr;
  CKivGuiCtrl* m_pLastHit = nullptr;
  int32_t m_nIterIndex = 0;  // the update walk's position; removals during the walk move it back
  int32_t m_nOffsetX = 0;    // subtracted from every incoming point
  int32_t m_nOffsetY = 0;
  int32_t m_nDragMarginX = kKivGuiDefaultDragMargin;
  int32_t m_nDragMarginY = kKivGuiDefaultDragMargin;
  int32_t m_nSavedCapturedId = 0;
  int32_t m_nSavedHoveredId = 0;
  int32_t m_nSavedHitId = 0;

private:
  bool ButtonDown(uint32_t nKeys, int32_t x, int32_t y, bool bPrimary);
  // Delete a control the list owns.
  static void DeleteOwned(CKivGuiCtrl* pCtrl);
};
