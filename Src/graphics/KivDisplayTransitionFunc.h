// Functions of time that drive screen transitions: the double-based function base and the frame's default ramp.
#pragma once

#include <cstdint>

#include "Src/core/KivObject.h"

// A function of time t to one value.
class CKivFuncBase : public CKivObject {
public:
  const CKivString* GetClassName() const override;

  virtual double EvalDouble(double t) = 0;
  virtual float EvalFloat(float t) = 0;
  virtual int32_t EvalInt(int32_t t) = 0;
};

// Computed in doubles; the float and integer forms call EvalDouble, the integer result truncated toward zero.
class CKivFuncBaseDouble : public CKivFuncBase {
public:
  const CKivString* GetClassName() const override;

  float EvalFloat(float t) override;
  int32_t EvalInt(int32_t t) override;
};

// What a frame's transition runs: t in seconds since the start to a progress, which the frame clamps to 0..1.
// Games may pass their own (easing curves, for one) for any transition type.
class CKivDisplayRenderViewFrameTransitionFunc : public CKivFuncBaseDouble {
public:
  const CKivString* GetClassName() const override;

  double EvalDouble(double t) override { return 0.0; }
  virtual void OnStart() {}
  virtual void OnEnd() {}

  int64_t m_nDuration100ns = 0;
  int32_t m_nType = 0;
};

// The straight ramp t / D over the duration D.
class CKivDisplayRenderViewFrameDefaultTransitionFunc : public CKivDisplayRenderViewFrameTransitionFunc {
public:
  const CKivString* GetClassName() const override;

  double EvalDouble(double t) override;
};
