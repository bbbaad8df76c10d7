// The easing curves with the constants the game's tweens were tuned against.
#include "Src/core/KivEasing.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// The sine curves map r from 0 to 1 onto a quarter turn.
constexpr double kHalfPi = kPi / 2.0;
constexpr double kTwoPi = kPi * 2.0;

// Overshoot of the back curves, and its in-out form.
constexpr double kBackOvershoot = 1.70158;
constexpr double kBackOvershootPlusOne = 2.70158;
constexpr double kBackInOutOvershoot = 2.5949095320324886;

// The elastic periods are single-precision fractions of the duration.
constexpr double kElasticPeriod = static_cast<double>(0.3f);
constexpr double kElasticInOutPeriod = static_cast<double>(0.45f);

// Bounce thresholds and centres: mostly single-precision fractions of 2.75, one double.
constexpr double kBounceK1 = static_cast<double>(1.0f / 2.75f);
constexpr double kBounceK2 = static_cast<double>(2.0f / 2.75f);
constexpr double kBounceK3 = 2.5 / 2.75;
constexpr double kBounceM1 = static_cast<double>(1.5f / 2.75f);
constexpr double kBounceM2 = static_cast<double>(2.25f / 2.75f);
constexpr double kBounceM3 = static_cast<double>(2.625f / 2.75f);
constexpr double kBounceScale = 7.5625;

// The bounce-out offset B(u) for a change c over duration d.
double Bounce(double u, double c, double d) {
  // w is the fraction of the duration, and four parabolas meet at the thresholds. Example: w = 0.2
  // lies below kBounceK1 and gives 7.5625 * 0.04 = 0.3025 of c. At w = 1 the last branch has v of
  // about 0.04545, and 7.5625 * v * v + 0.984375 comes to about 1, so the curve ends at c.
  const double w = u / d;
  if (w < kBounceK1)
    return c * (kBounceScale * w * w);
  if (w < kBounceK2) {
    const double v = w - kBounceM1;
    return c * (kBounceScale * v * v + 0.75);
  }
  if (w < kBounceK3) {
    const double v = w - kBounceM2;
    return c * (kBounceScale * v * v + 0.9375);
  }
  const double v = w - kBounceM3;
  return c * (kBounceScale * v * v + 0.984375);
}

// The value strictly inside the curve (0 < t < d).
double Curve(int32_t nType, double b, double c, double t, double d) {
  // r runs from 0 to 1 over the duration and e from 0 to 2. The in-out cases use e < 1 for the
  // first half and shift the second half by 2. Example: QuadInOut with b = 0, c = 10, t = 25, d =
  // 100 gives e = 0.5 and 5 * 0.25 = 1.25.
  const double r = t / d;
  const double e = t / (d / 2.0);
  switch (nType) {
    // Types 0 to 3 all give a straight line; at r = 0.5 the value is b + c / 2.
    case 0:
    case 1:
    case 2:
    case 3:
      return b + c * r;
    case kEaseSineIn:
      return b + c - c * std::cos(r * kHalfPi);
    case kEaseSineOut:
      return b + c * std::sin(r * kHalfPi);
    case kEaseSineInOut:
      return b - (c / 2.0) * (std::cos(kPi * r) - 1.0);
    case kEaseQuadIn:
      return b + c * r * r;
    case kEaseQuadOut:
      return b - c * r * (r - 2.0);
    case kEaseQuadInOut:
      if (e < 1.0)
        return b + (c / 2.0) * e * e;
      return b - (c / 2.0) * ((e - 1.0) * (e - 3.0) - 1.0);
    case kEaseCubicIn:
      return b + c * r * r * r;
    case kEaseCubicOut:
      return b + c * (std::pow(r - 1.0, 3) + 1.0);
    case kEaseCubicInOut:
      if (e < 1.0)
        return b + (c / 2.0) * std::pow(e, 3);
      return b + (c / 2.0) * (std::pow(e - 2.0, 3) + 2.0);
    case kEaseQuartIn:
      return b + c * std::pow(r, 4);
    case kEaseQuartOut:
      return b - c * (std::pow(r - 1.0, 4) - 1.0);
    case kEaseQuartInOut:
      if (e < 1.0)
        return b + (c / 2.0) * std::pow(e, 4);
      return b - (c / 2.0) * (std::pow(e - 2.0, 4) - 2.0);
    case kEaseQuintIn:
      return b + c * std::pow(r, 5);
    case kEaseQuintOut:
      return b + c * (std::pow(r - 1.0, 5) + 1.0);
    case kEaseQuintInOut:
      if (e < 1.0)
        return b + (c / 2.0) * std::pow(e, 5);
      return b + (c / 2.0) * (std::pow(e - 2.0, 5) + 2.0);
    case kEaseExpoIn:
      if (t == 0.0)
        return b;
      return b + c * std::pow(2.0, 10.0 * (r - 1.0));
    case kEaseExpoOut:
      if (t == d)
        return b + c;
      return b + c * (1.0 - std::pow(2.0, -10.0 * r));
    case kEaseExpoInOut:
      if (t == 0.0)
        return b;
      if (t == d)
        return b + c;
      if (e < 1.0)
        return b + (c / 2.0) * std::pow(2.0, 10.0 * (e - 1.0));
      return b + (c / 2.0) * (2.0 - std::pow(2.0, -10.0 * (e - 1.0)));
    case kEaseCircIn:
      return b - c * (std::sqrt(1.0 - r * r) - 1.0);
    case kEaseCircOut:
      return b + c * std::sqrt(1.0 - (r - 1.0) * (r - 1.0));
    case kEaseCircInOut:
      if (e < 1.0)
        return b - (c / 2.0) * (std::sqrt(1.0 - e * e) - 1.0);
      return b + (c / 2.0) * (std::sqrt(1.0 - (e - 2.0) * (e - 2.0)) + 1.0);
    case kEaseBackIn:
      // Back-in dips below b before rising. For r = 0.1, r * r * (2.70158 * 0.1 - 1.70158) is
      // about -0.0143, so the value is b - 0.0143c.
      return b + c * r * r * (kBackOvershootPlusOne * r - kBackOvershoot);
    case kEaseBackOut: {
      const double v = r - 1.0;
      return b + c * (v * v * (kBackOvershootPlusOne * v + kBackOvershoot) + 1.0);
    }
    case kEaseBackInOut: {
      const double s = kBackInOutOvershoot;
      if (e < 1.0)
        return b + (c / 2.0) * e * e * ((s + 1.0) * e - s);
      const double v = e - 2.0;
      return b + (c / 2.0) * (v * v * ((s + 1.0) * v + s) + 2.0);
    }
    case kEaseElasticIn: {
      // p is the length of one oscillation in the time units of d, and q shifts the sine's phase
      // by a quarter of it. The power of two limits the swing to a small part of c near the start.
      const double p = kElasticPeriod * d;
      const double q = p / 4.0;
      if (t == 0.0)
        return b;
      if (r == 1.0)
        return b + c;
      return b - c * std::pow(2.0, 10.0 * (r - 1.0)) * std::sin(((r - 1.0) * d - q) * kTwoPi / p);
    }
    case kEaseElasticOut: {
      const double p = kElasticPeriod * d;
      const double q = p / 4.0;
      if (t == 0.0)
        return b;
      if (r == 1.0)
        return b + c;
      return b + c + c * std::pow(2.0, -10.0 * r) * std::sin((r * d - q) * kTwoPi / p);
    }
    case kEaseElasticInOut: {
      const double p = kElasticInOutPeriod * d;
      const double q = p / 4.0;
      if (t == 0.0)
        return b;
      if (e == 2.0)
        return b + c;
      const double s = std::sin(((e - 1.0) * d - q) * kTwoPi / p);
      if (e < 1.0)
        return b - (c / 2.0) * std::pow(2.0, 10.0 * (e - 1.0)) * s;
      return b + c + (c / 2.0) * std::pow(2.0, -10.0 * (e - 1.0)) * s;
    }
    case kEaseBounceIn:
      // Bounce-in mirrors bounce-out in both time and value.
      return b + c - Bounce(d - t, c, d);
    case kEaseBounceOut:
      return b + Bounce(t, c, d);
    case kEaseBounceInOut:
      // The first half plays bounce-in over half the duration, scaled to c / 2, and the second
      // half plays bounce-out; both give b + c / 2 at the midpoint.
      if (t < d / 2.0)
        return b + (c - Bounce(d - 2.0 * t, c, d)) / 2.0;
      return b + c / 2.0 + Bounce(2.0 * t - d, c, d) / 2.0;
    default:
      return 0.0;
  }
}

// now - start, held at the int64 limits instead of wrapping when the two are far apart.
int64_t ElapsedBetween(int64_t nStart, int64_t nNow) {
  int64_t nElapsed = 0;
  // __builtin_sub_overflow (GCC and Clang) reports whether nNow - nStart fits. On overflow the
  // sign of the true difference picks the limit; for example start = -1 and now = INT64_MAX gives
  // INT64_MAX.
  if (__builtin_sub_overflow(nNow, nStart, &nElapsed))
    return nNow < nStart ? INT64_MIN : INT64_MAX;
  return nElapsed;
}

}  // namespace

double EvaluateEase(int64_t nElapsed, int64_t nDuration, double dFrom, double dTo, bool* pbDone, int32_t nType) {
  // A non-positive elapsed time returns dFrom and leaves *pbDone untouched. Next, elapsed at or
  // past the duration returns dTo and marks done, which also covers a zero or negative duration.
  // Only 0 < elapsed < duration reaches Curve, so t / d never divides by zero. Example: 50 of 200
  // from 10 to 30 calls Curve with b = 10, c = 20, t = 50, d = 200.
  if (nElapsed <= 0)
    return dFrom;
  if (nElapsed >= nDuration) {
    if (pbDone != nullptr)
      *pbDone = true;
    return dTo;
  }
  if (pbDone != nullptr)
    *pbDone = false;
  return Curve(nType, dFrom, dTo - dFrom, static_cast<double>(nElapsed), static_cast<double>(nDuration));
}

double EaseValueAt(int64_t nStart, int64_t nNow, int64_t nDuration, bool* pbDone, double dFrom, double dTo,
                   int32_t nType) {
  // Takes pbDone before dFrom and dTo, unlike the order of EvaluateEase's parameters.
  return EvaluateEase(ElapsedBetween(nStart, nNow), nDuration, dFrom, dTo, pbDone, nType);
}

double CKivEase::ValueAt(int64_t nNow) {
  // m_bDone is written on every call whose elapsed time is positive.
  return EvaluateEase(ElapsedBetween(m_nStartTime, nNow), m_nDuration, m_dFrom, m_dTo, &m_bDone, m_nType);
}
