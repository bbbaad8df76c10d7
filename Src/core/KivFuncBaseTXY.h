// The one interface of motion curves (time -> x, y) and its two bases: doubles or integers inside.
#pragma once

#include <cstdint>

#include "Src/core/KivObject.h"

// Every operation answers false when the curve is not set up (or an output pointer is missing).
class CKivFuncBaseTXY : public CKivObject {
public:
  virtual bool EvalDouble(double t, double* pX, double* pY) = 0;
  virtual bool EvalFloat(float t, float* pX, float* pY) = 0;
  virtual bool EvalInt(int32_t t, int32_t* pX, int32_t* pY) = 0;
  virtual bool ComputeInt(int32_t t, int32_t* pX, int32_t* pY) = 0;
};

// A curve computed in doubles: EvalDouble is the curve, the other forms convert around it. The integer
// forms start from the caller's x and y and truncate the results toward zero.
class CKivFuncBaseTXYDouble : public CKivFuncBaseTXY {
public:
  bool EvalFloat(float t, float* pX, float* pY) override;
  bool EvalInt(int32_t t, int32_t* pX, int32_t* pY) override;
  bool ComputeInt(int32_t t, int32_t* pX, int32_t* pY) override;
};

// A curve computed in integers: ComputeInt is the curve; the floating forms truncate t toward zero.
class CKivFuncBaseTXYInt : public CKivFuncBaseTXY {
public:
  bool EvalDouble(double t, double* pX, double* pY) override;
  bool EvalFloat(float t, float* pX, float* pY) override;
  bool EvalInt(int32_t t, int32_t* pX, int32_t* pY) override;
};
