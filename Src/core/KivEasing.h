// Easing: elapsed time -> a value moving from a start to an end value along one of 34 curve types.
#pragma once

#include <cstdint>

#include "Src/core/KivObject.h"

// Curve types; the linear type also answers to 1, 2 and 3.
enum EKivEaseType : int32_t {
  kEaseLinear = 0,
  kEaseSineIn = 4,
  kEaseSineOut,
  kEaseSineInOut,
  kEaseQuadIn,
  kEaseQuadOut,
  kEaseQuadInOut,
  kEaseCubicIn,
  kEaseCubicOut,
  kEaseCubicInOut,
  kEaseQuartIn,
  kEaseQuartOut,
  kEaseQuartInOut,
  kEaseQuintIn,
  kEaseQuintOut,
  kEaseQuintInOut,
  kEaseExpoIn,
  kEaseExpoOut,
  kEaseExpoInOut,
  kEaseCircIn,
  kEaseCircOut,
  kEaseCircInOut,
  kEaseBackIn,
  kEaseBackOut,
  kEaseBackInOut,
  kEaseElasticIn,
  kEaseElasticOut,
  kEaseElasticInOut,
  kEaseBounceIn,
  kEaseBounceOut,
  kEaseBounceInOut,
  kEaseTypeCount
};

// Elapsed <= 0: from (done untouched). Elapsed >= duration: to, and done set. Otherwise the curve's
// value, done cleared; an unknown type gives 0. pbDone may be null.
double EvaluateEase(int64_t nElapsed, int64_t nDuration, double dFrom, double dTo, bool* pbDone, int32_t nType);

// EvaluateEase(now - start, ...).
double EaseValueAt(int64_t nStart, int64_t nNow, int64_t nDuration, bool* pbDone, double dFrom, double dTo,
                   int32_t nType);

// The parameters of one eased value.
class CKivEase : public CKivObject {
public:
  CKivEase() = default;
  CKivEase(int32_t nType, double dFrom, double dTo, int64_t nStartTime, int64_t nDuration)
      : m_nType(nType), m_dFrom(dFrom), m_dTo(dTo), m_nStartTime(nStartTime), m_nDuration(nDuration) {}

  // EvaluateEase(now - start time, duration, start value, end value, the done flag, the type).
  double ValueAt(int64_t nNow);

  int32_t m_nType = kEaseLinear;
  double m_dFrom = 0.0;
  double m_dTo = 0.0;
  int64_t m_nStartTime = 0;
  int64_t m_nDuration = 0;
  bool m_bDone = false;
};
