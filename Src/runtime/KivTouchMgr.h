// The touch manager: turns the window's touch records into strokes and hands each event to the game's handler.
#pragma once

#include <cstdint>

#include "Src/core/KivCollectionList.h"
#include "Src/core/KivObject.h"
#include "Src/runtime/KivTouchStroke.h"
#include "platform/window/WindowTypes.h"

// The game's side of touch input.
class CKivTouchHelper : public CKivObject {
public:
  virtual bool OnTouch(CKivTouchEvent* pEvent, CKivStroke* pStroke) { return false; }
  // Screen pixels to game coordinates; the plain helper leaves the point as it is.
  virtual void MapPoint(plat::Point* pOut, int32_t x, int32_t y) {
    if (pOut != nullptr)
      *pOut = {x, y};
  }
};

// The most records one touch message may carry; a larger count is refused rather than allocated.
inline constexpr uint32_t kKivMaxTouchInputs = 256;

class CKivTouchMgrBase {
public:
  CKivTouchMgrBase() = default;
  virtual ~CKivTouchMgrBase();
  CKivTouchMgrBase(const CKivTouchMgrBase&) = delete;
  CKivTouchMgrBase& operator=(const CKivTouchMgrBase&) = delete;

  // False for a null handler.
  virtual bool Init(CKivTouchHelper* pHandler);
  virtual void Term() { Clear(); }
  virtual bool IsInitialised() const { return m_bInitialised; }
  virtual bool IsTouchAvailable() = 0;
  virtual int32_t GetMaxTouches() = 0;
  virtual uint32_t GetLastTouchTime() const { return m_nLastTouchTime; }
  virtual bool MarkTouchTime();
  virtual int32_t GetStrokeCount() const { return m_Strokes.GetCount(); }
  // A new stroke appended to the list, or null. A live stroke with the same id is dropped first: its
  // touch-up was lost, and two strokes under one id would make every later record go to the stale one.
  virtual CKivStroke* BeginStroke(int32_t nTouchId, int32_t x, int32_t y, bool bPrimary, uint32_t nTime);
  virtual bool AddStroke(CKivStroke* pStroke);
  // The first stroke in list order with that id; null when none.
  virtual CKivStroke* FindStroke(int32_t nTouchId) const;
  // Walk the strokes; removing strokes between the calls is safe.
  virtual CKivStroke* FirstStroke();
  virtual CKivStroke* NextStroke();
  virtual CKivStroke* FindStrokeBySerial(int32_t nSerial) const;
  virtual bool HasStrokeSerial(int32_t nSerial) const { return FindStrokeBySerial(nSerial) != nullptr; }
  virtual bool RemoveStrokeById(int32_t nTouchId);
  virtual bool RemoveStroke(CKivStroke* pStroke);
  virtual void RemoveAllStrokes();
  virtual CKivStrokePoint* AddStrokePoint(int32_t nTouchId, int32_t x, int32_t y, uint32_t nTime, int32_t nExtra);
  // Not initialised, no handler, no strokes.
  virtual void Clear();
  // The handler's answer while initialised with a handler and an event; else false.
  virtual bool OnTouchEvent(CKivTouchEvent* pEvent, CKivStroke* pStroke);

protected:
  bool UnlinkStrokeElem(CKivCollectionList::CElem* pElem);

  bool m_bInitialised = false;
  CKivCollectionList m_Strokes;
  // The walk's next element, moved on when that element is removed.
  CKivCollectionList::CElem* m_pNextElem = nullptr;
  CKivTouchHelper* m_pHandler = nullptr;
  uint32_t m_nLastTouchTime = 0;
};

// The manager over the platform window's touch input.
class CKivTouchMgrWin : public CKivTouchMgrBase {
public:
  CKivTouchMgrWin() = default;
  ~CKivTouchMgrWin() override;

  void Term() override;
  // A ready digitizer with more than one touch point.
  bool IsTouchAvailable() override;
  int32_t GetMaxTouches() override;
  void Clear() override;
  // False for a null window or handler, without a window system that takes touch, or when the window
  // refuses to register for it.
  virtual bool InitWindow(plat::WindowHandle hWnd, CKivTouchHelper* pHandler);
  // Handles one WM_TOUCH (wparam count, lparam handle); false when the records cannot be read, so the
  // message goes on to the default handling.
  virtual bool OnTouchMessage(uint32_t nCount, intptr_t hTouch);

  plat::WindowHandle GetWindow() const { return m_hWnd; }

private:
  void Unregister();

  plat::WindowHandle m_hWnd = 0;
};

// The game's touch manager while the window takes touch input; null otherwise.
extern CKivTouchMgrWin* g_pTouchMgr;
