// Functions of time that drive screen transitions: the double-based function base and the frame's default ramp.
#include "Src/graphics/KivDisplayTransitionFunc.h"

#include "Src/core/KivClassNames.h"
#include "Src/core/KivTime.h"

namespace {
// These classes have no entry in the shared table; their records live here, built on first use.
CKivClassName s_ClassName_CKivFuncBase{"CKivFuncBase", nullptr, nullptr};
CKivClassName s_ClassName_CKivFuncBaseDouble{"CKivFuncBaseDouble", nullptr, nullptr};
CKivClassName s_ClassName_TransitionFunc{"CKivDisplayRenderViewFrameTransitionFunc", nullptr, nullptr};
CKivClassName s_ClassName_DefaultTransitionFunc{"CKivDisplayRenderViewFrameDefaultTransitionFunc", nullptr, nullptr};
}  // namespace

const CKivString* CKivFuncBase::GetClassName() const {
  return Kiv_BuildClassName(s_ClassName_CKivFuncBase);
}

const CKivString* CKivFuncBaseDouble::GetClassName() const {
  return Kiv_BuildClassName(s_ClassName_CKivFuncBaseDouble);
}

float CKivFuncBaseDouble::EvalFloat(float t) {
  return static_cast<float>(EvalDouble(t));
}

int32_t CKivFuncBaseDouble::EvalInt(int32_t t) {
  return static_cast<int32_t>(EvalDouble(t));
}

const CKivString* CKivDisplayRenderViewFrameTransitionFunc::GetClassName() const {
  return Kiv_BuildClassName(s_ClassName_TransitionFunc);
}

const CKivString* CKivDisplayRenderViewFrameDefaultTransitionFunc::GetClassName() const {
  return Kiv_BuildClassName(s_ClassName_DefaultTransitionFunc);
}

double CKivDisplayRenderViewFrameDefaultTransitionFunc::EvalDouble(double t) {
  const double dDuration = static_cast<double>(m_nDuration100ns) / static_cast<double>(kKiv100nsPerSecond);
  if (t <= 0.0)
    return 0.0;
  if (t >= dDuration)
    return 1.0;
  return t / dDuration;
}
