// Scene-object base: destruction marker, class name, visual reset and the little-endian stream values.
#include "Src/runtime/WapObj.h"

#include <cstring>

#include "Src/core/KivClassNames.h"

// Leaves the destroyed marker in the id and clears the flags and scene pointer, the state that
// HasSceneAndId reads as not valid.
CWapObj::~CWapObj() {
  m_nId = kWapIdNone;
  m_uWapFlags = 0;
  m_pWap = nullptr;
}

const CKivString* CWapObj::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CWapObj);
}

// Scale returns to 1 and blink to the default period, while m_rcClip, m_Drawn and m_byTransparency
// keep their values.
void CVisual::ResetVisual(int32_t x, int32_t y) {
  m_nX = x;
  m_nY = y;
  m_fX = 0.0f;
  m_fY = 0.0f;
  m_fRotation = 0.0f;
  m_fPivotX = 0.0f;
  m_fPivotY = 0.0f;
  m_nOffsetX = 0;
  m_nOffsetY = 0;
  m_fScaleX = 1.0f;
  m_fScaleY = 1.0f;
  m_uDrawFlags = 0;
  m_nBlinkCountdown = 0;
  m_nBlinkPeriod = kVisualDefaultBlinkPeriod;
}

// Lowest byte first whatever the host's order: 0x11223344 goes out as 44 33 22 11.
bool CWapStream::WriteUInt32(uint32_t uValue) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(uValue), static_cast<uint8_t>(uValue >> 8),
                            static_cast<uint8_t>(uValue >> 16), static_cast<uint8_t>(uValue >> 24)};
  return Write(bytes, sizeof(bytes));
}

bool CWapStream::WriteInt32(int32_t nValue) {
  return WriteUInt32(static_cast<uint32_t>(nValue));
}

// The float's bit pattern is carried unchanged, so 1.0f is written as 0x3F800000, bytes 00 00 80
// 3F.
bool CWapStream::WriteFloat(float fValue) {
  uint32_t uBits = 0;
  std::memcpy(&uBits, &fValue, sizeof(uBits));
  return WriteUInt32(uBits);
}

// On a failed Read the output is left untouched and false is returned.
bool CWapStream::ReadUInt32(uint32_t* puValue) {
  uint8_t bytes[4] = {};
  if (!Read(bytes, sizeof(bytes)))
    return false;
  *puValue = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
             (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  return true;
}

bool CWapStream::ReadInt32(int32_t* pnValue) {
  uint32_t uValue = 0;
  if (!ReadUInt32(&uValue))
    return false;
  *pnValue = static_cast<int32_t>(uValue);
  return true;
}

bool CWapStream::ReadFloat(float* pfValue) {
  uint32_t uBits = 0;
  if (!ReadUInt32(&uBits))
    return false;
  std::memcpy(pfValue, &uBits, sizeof(uBits));
  return true;
}
