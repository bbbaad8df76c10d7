// Base of every scene object and manager (id, flags word, owning scene), the visual part shared by sprites and tiles,
// and the save stream.
#pragma once

#include <cstdint>

#include "Src/core/KivObject.h"
#include "Src/graphics/KivTex.h"

class CKivWap;

// Scene-object type numbers answered by GetType.
inline constexpr int32_t kWapTypeDynamic = 0;  // also CAniProg, CSound, CSoundMgr, CAniMgr
inline constexpr int32_t kWapTypeViewPage = 2;
inline constexpr int32_t kWapTypeVirtPage = 3;
inline constexpr int32_t kWapTypeSprite = 5;
inline constexpr int32_t kWapTypeTile = 8;
inline constexpr int32_t kWapTypeLogic = 9;
inline constexpr int32_t kWapTypeImage = 10;
inline constexpr int32_t kWapTypeImageSet = 14;
inline constexpr int32_t kWapTypePageMgr = 15;
inline constexpr int32_t kWapTypeDynamicMgr = 16;
inline constexpr int32_t kWapTypeFixedMgr = 17;
inline constexpr int32_t kWapTypeImageMgr = 18;
inline constexpr int32_t kWapTypeLogicMgr = 19;
inline constexpr int32_t kWapTypeMultiSprite = 27;
inline constexpr int32_t kWapTypeRenderSprite = 29;

// The id a scene object carries once it has been destroyed.
inline constexpr int32_t kWapIdNone = -1;
// A position, rectangle left or box left with this value is "not set".
inline constexpr int32_t kWapUnset = INT32_MIN;

class CWapObj : public CKivObject {
public:
  CWapObj() = default;
  CWapObj(CKivWap* pWap, int32_t nId, uint32_t uWapFlags) : m_nId(nId), m_uWapFlags(uWapFlags), m_pWap(pWap) {}
  ~CWapObj() override;
  CWapObj(const CWapObj&) = delete;
  CWapObj& operator=(const CWapObj&) = delete;
  const CKivString* GetClassName() const override;

  virtual bool Init() { return true; }
  virtual void Term() {}
  virtual int32_t GetType() const { return kWapTypeDynamic; }

  // What the managers answer for IsValid: a scene and an id that is not the destroyed marker.
  bool HasSceneAndId() const { return m_pWap != nullptr && m_nId != kWapIdNone; }

  int32_t GetId() const { return m_nId; }
  void SetId(int32_t nId) { m_nId = nId; }
  uint32_t GetWapFlags() const { return m_uWapFlags; }
  void SetWapFlags(uint32_t uFlags) { m_uWapFlags = uFlags; }
  bool HasWapFlags(uint32_t uMask) const { return (m_uWapFlags & uMask) != 0; }
  void AddWapFlags(uint32_t uMask) { m_uWapFlags |= uMask; }
  void ClearWapFlags(uint32_t uMask) { m_uWapFlags &= ~uMask; }
  CKivWap* GetWap() const { return m_pWap; }
  void SetWap(CKivWap* pWap) { m_pWap = pWap; }

  int32_t m_nId = 0;
  uint32_t m_uWapFlags = 0;
  CKivWap* m_pWap = nullptr;
};

// Draw flags of a visual object.
inline constexpr uint32_t kVisualDrawHidden = 0x1;
inline constexpr uint32_t kVisualDrawBlink = 0x8;
inline constexpr uint32_t kVisualDrawTransparency = 0x10;
inline constexpr uint32_t kVisualDrawFloatPos = 0x200;
inline constexpr uint32_t kVisualDrawClipOutput = 0x400;
inline constexpr uint32_t kVisualDrawClipVisible = 0x800;
inline constexpr uint32_t kVisualDrawBlinkVisible = 0x10000000;
inline constexpr uint32_t kVisualDrawBlinkHalfOff = 0x20000000;

// Blink period and transparency that objects start with.
inline constexpr int32_t kVisualDefaultBlinkPeriod = 50;
inline constexpr uint8_t kVisualDefaultTransparency = 128;

// Where the last draw put the object. Stored as nine 32-bit values in this order.
struct WapDrawnArea {
  int32_t nLeft = 0;
  int32_t nTop = 0;
  KivRect rc{kWapUnset, 0, 0, 0};
  int32_t nWidth = 0;
  int32_t nHeight = 0;
  int32_t nDrawn = -1;  // 0 when the last draw put pixels on the page, -1 when it did not
};

// The fields that the image drawing reads and writes, shared by dynamic objects and tiles.
class CVisual : public CWapObj {
public:
  CVisual() = default;
  CVisual(CKivWap* pWap, int32_t nId, uint32_t uWapFlags) : CWapObj(pWap, nId, uWapFlags) {}

  // Position, scale, rotation, pivot, offset, draw flags and blink back to their placed state at x, y.
  void ResetVisual(int32_t x, int32_t y);

  int32_t m_nX = kWapUnset;
  int32_t m_nY = 0;
  KivRect m_rcClip{kWapUnset, 0, 0, 0};  // left kWapUnset: no clip rectangle of its own
  float m_fX = 0.0f;
  float m_fY = 0.0f;
  float m_fRotation = 0.0f;
  float m_fScaleX = 0.0f;
  float m_fScaleY = 0.0f;
  float m_fPivotX = 0.0f;
  float m_fPivotY = 0.0f;
  int32_t m_nOffsetX = 0;
  int32_t m_nOffsetY = 0;
  WapDrawnArea m_Drawn;
  uint32_t m_uDrawFlags = 0;
  int32_t m_nBlinkCountdown = 0;
  int32_t m_nBlinkPeriod = 0;
  uint8_t m_byTransparency = kVisualDefaultTransparency;
};

// Save phases run by the scene's objects and logics.
inline constexpr int32_t kWapPhasePrepare = 3;
inline constexpr int32_t kWapPhaseSave = 4;
inline constexpr int32_t kWapPhaseLoad = 7;
inline constexpr int32_t kWapPhaseRelink = 8;

// The caller's stream of the save phases: each call moves exactly nBytes or fails.
class CWapStream {
public:
  virtual ~CWapStream() = default;
  virtual bool Read(void* pBuffer, uint32_t nBytes) = 0;
  virtual bool Write(const void* pBuffer, uint32_t nBytes) = 0;

  // 32-bit little-endian values, as every scene record stores them.
  bool WriteInt32(int32_t nValue);
  bool WriteUInt32(uint32_t uValue);
  bool WriteFloat(float fValue);
  bool ReadInt32(int32_t* pnValue);
  bool ReadUInt32(uint32_t* puValue);
  bool ReadFloat(float* pfValue);
};
