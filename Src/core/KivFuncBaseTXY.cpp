// Conversions between the double, float and integer forms of the motion curves.
#include "Src/core/KivFuncBaseTXY.h"

#include "Src/core/KivFileBytes.h"

namespace {

// The double curve for outputs of another type: their values go in as the start and come back converted.
template <class TOut, class FConvert>
bool EvalDoubleInto(CKivFuncBaseTXYDouble& curve, double t, TOut* pX, TOut* pY, FConvert fnConvert) {
  if (pX == nullptr || pY == nullptr)
    return false;
  double dX = *pX;
  double dY = *pY;
  if (!curve.EvalDouble(t, &dX, &dY))
    return false;
  *pX = fnConvert(dX);
  *pY = fnConvert(dY);
  return true;
}

// The integer curve for floating outputs: it starts from 0 and its results come back converted.
template <class TOut>
bool ComputeIntInto(CKivFuncBaseTXYInt& curve, int32_t t, TOut* pX, TOut* pY) {
  if (pX == nullptr || pY == nullptr)
    return false;
  int32_t nX = 0;
  int32_t nY = 0;
  if (!curve.ComputeInt(t, &nX, &nY))
    return false;
  *pX = static_cast<TOut>(nX);
  *pY = static_cast<TOut>(nY);
  return true;
}

}  // namespace

bool CKivFuncBaseTXYDouble::EvalFloat(float t, float* pX, float* pY) {
  return EvalDoubleInto(*this, t, pX, pY, [](double d) { return static_cast<float>(d); });
}

bool CKivFuncBaseTXYDouble::EvalInt(int32_t t, int32_t* pX, int32_t* pY) {
  return ComputeInt(t, pX, pY);
}

bool CKivFuncBaseTXYDouble::ComputeInt(int32_t t, int32_t* pX, int32_t* pY) {
  return EvalDoubleInto(*this, t, pX, pY, Kiv_TruncToInt32);
}

bool CKivFuncBaseTXYInt::EvalDouble(double t, double* pX, double* pY) {
  return ComputeIntInto(*this, Kiv_TruncToInt32(t), pX, pY);
}

bool CKivFuncBaseTXYInt::EvalFloat(float t, float* pX, float* pY) {
  return ComputeIntInto(*this, Kiv_TruncToInt32(t), pX, pY);
}

bool CKivFuncBaseTXYInt::EvalInt(int32_t t, int32_t* pX, int32_t* pY) {
  return ComputeInt(t, pX, pY);
}
