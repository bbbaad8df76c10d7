// Conversions between the double, float and integer forms of the motion curves.
#include "Src/core/KivFuncBaseTXY.h"

#include "Src/core/KivFileBytes.h"

bool CKivFuncBaseTXYDouble::EvalFloat(float t, float* pX, float* pY) {
  if (pX == nullptr || pY == nullptr)
    return false;
  double dX = *pX;
  double dY = *pY;
  if (!EvalDouble(t, &dX, &dY))
    return false;
  *pX = static_cast<float>(dX);
  *pY = static_cast<float>(dY);
  return true;
}

bool CKivFuncBaseTXYDouble::EvalInt(int32_t t, int32_t* pX, int32_t* pY) {
  return ComputeInt(t, pX, pY);
}

bool CKivFuncBaseTXYDouble::ComputeInt(int32_t t, int32_t* pX, int32_t* pY) {
  if (pX == nullptr || pY == nullptr)
    return false;
  double dX = *pX;
  double dY = *pY;
  if (!EvalDouble(t, &dX, &dY))
    return false;
  *pX = Kiv_TruncToInt32(dX);
  *pY = Kiv_TruncToInt32(dY);
  return true;
}

bool CKivFuncBaseTXYInt::EvalDouble(double t, double* pX, double* pY) {
  if (pX == nullptr || pY == nullptr)
    return false;
  int32_t nX = 0;
  int32_t nY = 0;
  if (!ComputeInt(Kiv_TruncToInt32(t), &nX, &nY))
    return false;
  *pX = nX;
  *pY = nY;
  return true;
}

bool CKivFuncBaseTXYInt::EvalFloat(float t, float* pX, float* pY) {
  if (pX == nullptr || pY == nullptr)
    return false;
  int32_t nX = 0;
  int32_t nY = 0;
  if (!ComputeInt(Kiv_TruncToInt32(t), &nX, &nY))
    return false;
  *pX = static_cast<float>(nX);
  *pY = static_cast<float>(nY);
  return true;
}

bool CKivFuncBaseTXYInt::EvalInt(int32_t t, int32_t* pX, int32_t* pY) {
  return ComputeInt(t, pX, pY);
}
