// Little-endian field writers and readers for records kept in files and save buffers.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

// Each writer stores one field at p and answers the position after it; each reader the reverse.
inline uint8_t* Kiv_PutU8(uint8_t* p, uint8_t nValue) {
  *p = nValue;
  return p + 1;
}

inline uint8_t* Kiv_PutU32(uint8_t* p, uint32_t nValue) {
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<uint8_t>(nValue >> (8 * i));
  return p + 4;
}

inline uint8_t* Kiv_PutU64(uint8_t* p, uint64_t nValue) {
  for (int i = 0; i < 8; ++i)
    p[i] = static_cast<uint8_t>(nValue >> (8 * i));
  return p + 8;
}

inline uint8_t* Kiv_PutI32(uint8_t* p, int32_t nValue) {
  return Kiv_PutU32(p, static_cast<uint32_t>(nValue));
}
inline uint8_t* Kiv_PutFloat(uint8_t* p, float fValue) {
  return Kiv_PutU32(p, std::bit_cast<uint32_t>(fValue));
}
inline uint8_t* Kiv_PutDouble(uint8_t* p, double dValue) {
  return Kiv_PutU64(p, std::bit_cast<uint64_t>(dValue));
}

inline uint32_t Kiv_GetU32(const uint8_t* p) {
  uint32_t nValue = 0;
  for (int i = 0; i < 4; ++i)
    nValue |= static_cast<uint32_t>(p[i]) << (8 * i);
  return nValue;
}

inline uint64_t Kiv_GetU64(const uint8_t* p) {
  uint64_t nValue = 0;
  for (int i = 0; i < 8; ++i)
    nValue |= static_cast<uint64_t>(p[i]) << (8 * i);
  return nValue;
}

inline int32_t Kiv_GetI32(const uint8_t* p) {
  return static_cast<int32_t>(Kiv_GetU32(p));
}
inline float Kiv_GetFloat(const uint8_t* p) {
  return std::bit_cast<float>(Kiv_GetU32(p));
}
inline double Kiv_GetDouble(const uint8_t* p) {
  return std::bit_cast<double>(Kiv_GetU64(p));
}

// Truncation toward zero that stays defined for every input: NaN gives 0 and values outside the
// int32 range are held at its limits (a plain cast of those is undefined behaviour).
inline int32_t Kiv_TruncToInt32(double dValue) {
  if (std::isnan(dValue))
    return 0;
  if (dValue >= 2147483647.0)
    return INT32_MAX;
  if (dValue <= -2147483648.0)
    return INT32_MIN;
  return static_cast<int32_t>(dValue);
}
