// Timed transitions (fade, move, pop, key-frame) that any sprite logic runs through one shared runner.
#pragma once

#include <bit>
#include <cstdint>

#include "Src/runtime/Logic.h"

class CDynamic;

// Tween states shared by every sprite logic.
inline constexpr int32_t kTweenFadeIn = 29701;
inline constexpr int32_t kTweenFadeOut = 29702;
inline constexpr int32_t kTweenMove = 29703;
inline constexpr int32_t kTweenGrow = 29704;
inline constexpr int32_t kTweenPopIn = 29705;
inline constexpr int32_t kTweenPopInSettle = 29706;
inline constexpr int32_t kTweenShrink = 29707;
inline constexpr int32_t kTweenMoveScale = 29708;
inline constexpr int32_t kTweenPopOut = 29709;
inline constexpr int32_t kTweenPopOutVanish = 29710;
inline constexpr int32_t kTweenLinearKeyframe = 29711;
inline constexpr int32_t kTweenFadeScale = 29712;
inline constexpr int32_t kTweenKeyframe = 29713;
inline constexpr int32_t kTweenEasedMove = 29714;

// The tween fields live in the logic's work area so they ride in the saved logic record; the word indices
// are fixed because saved games hold them.
enum : int {
  kWordTweenStart = 0,
  kWordTweenEnd,
  kWordTweenPhase2,
  kWordNextState,
  kWordAlphaFrom,
  kWordAlphaTo,
  kWordScaleFrom,
  kWordScaleTo,
  kWordRotFrom,
  kWordRotTo,
  kWordXFrom,
  kWordXTo,
  kWordYFrom,
  kWordYTo,
  kWordEaseKind,
  kWordTweenCount
};

// One work-area word seen as T (floats and unsigned values by bit pattern).
template <typename T>
class CLogicWord {
public:
  explicit CLogicWord(int32_t& nWord) : m_pWord(&nWord) {}
  CLogicWord(const CLogicWord&) = default;
  operator T() const { return std::bit_cast<T>(*m_pWord); }
  CLogicWord& operator=(T value) {
    *m_pWord = std::bit_cast<int32_t>(value);
    return *this;
  }
  CLogicWord& operator=(const CLogicWord& other) { return *this = static_cast<T>(other); }
  CLogicWord& operator+=(T value) { return *this = static_cast<T>(static_cast<T>(*this) + value); }
  CLogicWord& operator-=(T value) { return *this = static_cast<T>(static_cast<T>(*this) - value); }

private:
  int32_t* m_pWord;
};

// The tween fields of one logic, by name.
struct LogicTweenWords {
  explicit LogicTweenWords(CLogic& logic)
      : m_nTweenStart(logic.m_nWorkA[kWordTweenStart]),
        m_nTweenEnd(logic.m_nWorkA[kWordTweenEnd]),
        m_nTweenPhase2(logic.m_nWorkA[kWordTweenPhase2]),
        m_nNextState(logic.m_nWorkA[kWordNextState]),
        m_nAlphaFrom(logic.m_nWorkA[kWordAlphaFrom]),
        m_nAlphaTo(logic.m_nWorkA[kWordAlphaTo]),
        m_fScaleFrom(logic.m_nWorkA[kWordScaleFrom]),
        m_fScaleTo(logic.m_nWorkA[kWordScaleTo]),
        m_fRotFrom(logic.m_nWorkA[kWordRotFrom]),
        m_fRotTo(logic.m_nWorkA[kWordRotTo]),
        m_nXFrom(logic.m_nWorkA[kWordXFrom]),
        m_nXTo(logic.m_nWorkA[kWordXTo]),
        m_nYFrom(logic.m_nWorkA[kWordYFrom]),
        m_nYTo(logic.m_nWorkA[kWordYTo]),
        m_nEaseKind(logic.m_nWorkA[kWordEaseKind]) {}

  CLogicWord<uint32_t> m_nTweenStart;
  CLogicWord<uint32_t> m_nTweenEnd;
  CLogicWord<int32_t> m_nTweenPhase2;
  CLogicWord<int32_t> m_nNextState;
  CLogicWord<int32_t> m_nAlphaFrom;
  CLogicWord<int32_t> m_nAlphaTo;
  CLogicWord<float> m_fScaleFrom;
  CLogicWord<float> m_fScaleTo;
  CLogicWord<float> m_fRotFrom;
  CLogicWord<float> m_fRotTo;
  CLogicWord<int32_t> m_nXFrom;
  CLogicWord<int32_t> m_nXTo;
  CLogicWord<int32_t> m_nYFrom;
  CLogicWord<int32_t> m_nYTo;
  CLogicWord<int32_t> m_nEaseKind;
};

// The record handed to the key-frame tween; a channel whose from and to are equal is left alone.
struct LogicKeyframe {
  int32_t nAlphaFrom = 0;
  int32_t nAlphaTo = 0;
  float fScaleFrom = 0.0f;
  float fScaleTo = 0.0f;
  float fRotFrom = 0.0f;
  float fRotTo = 0.0f;
  int32_t nXFrom = 0;
  int32_t nXTo = 0;
  int32_t nYFrom = 0;
  int32_t nYTo = 0;
  int32_t nEaseKind = 0;
};

// Setters: store the tween and switch the logic to its state; false, doing nothing, without sprite or logic.
// Times are game-clock milliseconds.
bool StartLogicFadeIn(CDynamic* pObject, uint32_t uStart, uint32_t uDuration, int32_t nNextState, int32_t nTargetAlpha);
bool StartLogicFadeOut(CDynamic* pObject, uint32_t uStart, uint32_t uDuration, int32_t nNextState, int32_t nStartAlpha);
bool StartLogicMove(CDynamic* pObject, uint32_t uStart, uint32_t uDuration, int32_t nXFrom, int32_t nYFrom,
                    int32_t nXTo, int32_t nYTo, int32_t nNextState);
bool StartLogicPopIn(CDynamic* pObject, uint32_t uDuration, int32_t nNextState);
bool StartLogicMoveScale(CDynamic* pObject, uint32_t uStart, uint32_t uDuration, int32_t nXFrom, int32_t nYFrom,
                         int32_t nXTo, int32_t nYTo, float fScaleFrom, float fScaleTo, int32_t nNextState);
// Swells for 70 ms, collapses for 280 ms, then state 15.
bool StartLogicPopOut(CDynamic* pObject);
bool StartLogicFadeScale(CDynamic* pObject, uint32_t uStart, uint32_t uDuration, float fScaleFrom, float fScaleTo,
                         int32_t nStartAlpha, int32_t nNextState);
bool StartLogicKeyframe(CDynamic* pObject, const LogicKeyframe& key, uint32_t uStart, uint32_t uDuration,
                        int32_t nNextState);
bool StartLogicEasedMove(CDynamic* pObject, uint32_t uStart, uint32_t uDuration, int32_t nEaseKind, int32_t nXFrom,
                         int32_t nYFrom, int32_t nXTo, int32_t nYTo, int32_t nNextState);

// One step of the tween state the logic is in (true, including the step that ends it); false without sprite
// or logic or outside the tween states. A logic calls it first and returns at once while it gives true.
bool RunLogicTween(CDynamic* pObject);

// The one callback behind "DoNothing" and "BarTabHeaderLogic": the sprite is drawn and kept, nothing else.
int32_t DoNothing(CDynamic* pObject);
