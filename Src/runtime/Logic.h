// Logics: the behaviour of one dynamic object (a callback with state, delay, skip count and work area), and its save
// record.
#pragma once

#include <cstdint>

#include "Src/core/KivString.h"
#include "Src/runtime/Dynamic.h"
#include "Src/runtime/WapObj.h"

// A logic: takes its object; the returned value is the game's own.
using WapLogicFunc = int32_t (*)(CDynamic* pObject);

// Logic states that the engine sets.
inline constexpr int32_t kLogicStateStart = 0;
inline constexpr int32_t kLogicStateNoHitPoints = 28;
inline constexpr int32_t kLogicStateDeleting = 29;
inline constexpr int32_t kLogicStateRenderSavedStates = 32;
inline constexpr int32_t kLogicStateRender = 33;
inline constexpr int32_t kLogicStatePrepare = 80;
inline constexpr int32_t kLogicStateSave = 81;
inline constexpr int32_t kLogicStateLoad = 82;
inline constexpr int32_t kLogicStateRelink = 83;

// Layout of the work area: 37 values, six rectangles, 14 values (300 bytes).
inline constexpr int kLogicWorkValuesA = 37;
inline constexpr int kLogicWorkRects = 6;
inline constexpr int kLogicWorkValuesB = 14;
inline constexpr int kLogicGameValues = 5;
// The fixed part of the logic record: state, delay, skip count, five values, the work area, link serial and
// user data size.
inline constexpr uint32_t kLogicRecordBytes =
    4 * (3 + kLogicGameValues + kLogicWorkValuesA + 4 * kLogicWorkRects + kLogicWorkValuesB + 2);
// Largest user data a record may carry; a bigger size read from a stream is refused.
inline constexpr int32_t kLogicMaxUserDataBytes = 16 * 1024 * 1024;

// An object that runs after a logic's own save phase.
class CWapSaveHook : public CKivObject {
public:
  virtual bool Serialize(CWapStream* pStream, int32_t nPhase, intptr_t nValue1, intptr_t nValue2) = 0;
};

class CLogic : public CWapObj {
public:
  CLogic(CKivWap* pWap, int32_t nId);
  ~CLogic() override;
  const CKivString* GetClassName() const override;
  // True when a callback is set.
  bool IsValid() const override { return m_pCallback != nullptr; }

  void Term() override;
  int32_t GetType() const override { return kWapTypeLogic; }
  // False (changing nothing) for a null callback. Clears delay, skip count and the game values; frees the
  // user data and save hook that it replaces. State and work area stay.
  virtual bool SetCallback(WapLogicFunc pCallback, uint32_t uFlags);

  bool Serialize(CWapStream* pStream, int32_t nPhase, intptr_t nValue1, intptr_t nValue2);
  // Calls the callback with the object (0 without a callback).
  int32_t Call(CDynamic* pObject) { return m_pCallback != nullptr ? m_pCallback(pObject) : 0; }
  // Takes ownership of a buffer allocated with new[] (replacing and freeing the one held).
  void SetUserData(uint8_t* pData, int32_t nSize);
  // Takes ownership of the hook (replacing and deleting the one held).
  void SetSaveHook(CWapSaveHook* pHook);

  CKivStringIgnoreCase m_sName;
  int32_t m_nGameValues[kLogicGameValues] = {};
  int32_t m_nWorkA[kLogicWorkValuesA] = {};
  KivRect m_rcWork[kLogicWorkRects] = {};
  int32_t m_nWorkB[kLogicWorkValuesB] = {};
  int32_t m_nAfterWork[2] = {0, 0};
  CDynamicLink m_pLinked;
  WapLogicFunc m_pCallback = nullptr;
  uint8_t* m_pUserData = nullptr;
  CWapSaveHook* m_pSaveHook = nullptr;
  int32_t m_nState = kLogicStateStart;
  uint32_t m_uDelay = 0;
  uint32_t m_uSkipCount = 0;
  uint32_t m_uLinkSerial = 0;
  int32_t m_nUserDataSize = 0;

private:
  void FreeUserData();
  bool WriteRecord(CWapStream* pStream);
  bool ReadRecord(CWapStream* pStream);
};
