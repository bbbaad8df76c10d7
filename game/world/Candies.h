// The scenery animations (candies): the shared base and its four kinds, each read from one info element.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Src/core/KivFuncPointList.h"
#include "Src/core/KivObject.h"
#include "Src/core/KivPointMover.h"

class CDynamic;
class CKivInfoElem;
class CSprite;

inline constexpr int32_t kCandySpriteKind = 2105;
inline constexpr int32_t kCandyNameBytes = 64;
inline constexpr int32_t kCandyImageNameBytes = 128;
// The base record of every candy, before a kind's own fields.
inline constexpr size_t kCandyBaseRecordBytes = 408;
inline constexpr int32_t kCandyMaxPoints = 100;
inline constexpr int32_t kCandyMaxSoundNameChars = 255;

class CCandyBase : public CKivObject {
public:
  CCandyBase() = default;
  ~CCandyBase() override;
  CCandyBase(const CCandyBase&) = delete;
  CCandyBase& operator=(const CCandyBase&) = delete;

  // Valid once the candy has its id.
  bool IsValid() const override { return m_nId != 0; }

  // Takes an id, reads the keys and makes the sprite; false when the sprite cannot be made (the candy keeps
  // its id and still joins the list).
  virtual bool ReadFromInfo(const char* pszKindName, const CKivInfoElem* pElem);
  // Frees the sprite, then Init.
  virtual void Reset();
  // Every field back to its initial value.
  virtual void Init();
  virtual bool UsesRenderSprite() const { return false; }
  virtual const char* GetKindName() const { return m_szKindName; }
  virtual int32_t GetId() const { return m_nId; }
  virtual float GetX() const { return m_fX; }
  virtual float GetY() const { return m_fY; }
  virtual int32_t GetZ() const { return m_nZ; }
  virtual CSprite* GetSprite() const;
  virtual CDynamic* FindObject() const;
  virtual int32_t GetGroup() const { return m_nGroup; }
  virtual void Update();
  virtual bool CheckValid() const { return IsValid(); }
  virtual bool IsWaiting() const { return m_nStartCountdown > 0; }
  virtual bool IsDoneConcealed() const { return m_bMoveDone && m_bMoveDoneHide; }
  virtual bool RenderHook() { return false; }
  // The record; each answers the cursor after it, or null when it does not fit before pEnd.
  virtual uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  virtual const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);
  virtual void ApplyToSprite(CSprite* pSprite);
  virtual void StepAnimation();
  virtual void StepPath();
  virtual void StepScale();
  virtual void StepRotation();
  virtual void StepAlpha();
  virtual bool HasPath() const;
  virtual bool CreateSprite();
  virtual void FreeSprite();
  // The key with "Int" appended, when it holds a non-zero 32-bit number, divided by 10000; else the key as
  // a float with its default.
  virtual float ReadFixed(const CKivInfoElem* pElem, const char* pszKey, float fDefault) const;

  // The kind a saved entry named; records carry a copy that loading ignores.
  void SetKindName(const char* pszKindName);
  bool HasImageSet() const { return m_szImageSet[0] != '\0'; }
  const char* GetImageSetName() const { return m_szImageSet; }
  int32_t GetFrame() const { return m_nFrame; }
  uint32_t GetSerial() const { return m_uSerial; }
  // The current alpha rounded to the nearest step, held to 0..255.
  int32_t GetAlpha() const;
  bool IsMoveDone() const { return m_bMoveDone; }
  float GetScale() const { return m_fScale; }
  float GetRotation() const { return m_fRotation; }
  int32_t GetClipRight() const { return m_nClipRight; }
  int32_t GetAniReset() const { return m_nAniReset; }

protected:
  // The base record without the kind's own fields.
  uint8_t* SaveBase(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* LoadBase(const uint8_t* p, const uint8_t* pEnd);
  // A sprite made after a load: the saved serial is stale.
  bool RestoreSprite();
  void SetImageSetName(const char* pszName);

  int32_t m_nId = 0;
  char m_szKindName[kCandyNameBytes] = {};
  char m_szImageSet[kCandyImageNameBytes] = {};
  int32_t m_nFrame = 0;
  uint32_t m_uSerial = 0;
  int32_t m_nGroup = 0;
  int32_t m_nZ = 1;
  float m_fX = 512.0f;
  float m_fY = 384.0f;
  int32_t m_nAniSpeed = 0;
  int32_t m_nAniCountdown = 0;
  int32_t m_nAniReset = 0;
  int32_t m_nAniLoopDelay = 0;
  uint32_t m_nLoopCountdown = 0;
  float m_fScale = 1.0f;
  float m_fRotation = 0.0f;
  float m_fMoveSpeed = 0.0f;
  float m_fScaleSpeed = 0.0f;
  float m_fScaleMin = 0.000001f;
  float m_fScaleMax = 1000.0f;
  float m_fRotationSpeed = 0.0f;
  int32_t m_nStartDelay = 0;
  int32_t m_nStartCountdown = 0;
  bool m_bPathStarted = false;
  bool m_bMoveDone = false;
  bool m_bMoveDoneHide = false;
  float m_fPathStartX = 0.0f;
  float m_fPathStartY = 0.0f;
  float m_fPathEndX = 0.0f;
  float m_fPathEndY = 0.0f;
  CKivPointMover m_Mover;
  int32_t m_nAlpha = 0;
  int32_t m_nAlphaRange = 0;
  float m_fAlphaFadeInSpeed = 0.0f;
  int32_t m_nAlphaFadeInTarget = 0;
  int32_t m_nAlphaFadeInHold = 0;
  float m_fAlphaFadeOutSpeed = 0.0f;
  int32_t m_nAlphaFadeOutTarget = 255;
  int32_t m_nAlphaFadeOutHold = 0;
  bool m_bFadeInDone = true;
  bool m_bFadeOutDone = true;
  int32_t m_nFadeInHoldCountdown = 0;
  int32_t m_nFadeOutHoldCountdown = 0;
  float m_fAlpha = 0.0f;
  int32_t m_nClipLeft = 0;
  int32_t m_nClipRight = 0;
  int32_t m_nClipTop = 0;
  int32_t m_nClipBottom = 0;
};

// A twinkling star: a random frame time when none is given, and the star set when no set is named.
class CCandyAniStar : public CCandyBase {
public:
  bool ReadFromInfo(const char* pszKindName, const CKivInfoElem* pElem) override;
};

// The base behaviour: a straight path.
class CCandyProjectile : public CCandyBase {};

// Follows a timed route of up to 100 points, looping or restarting after a delay.
class CCandyOrbiter : public CCandyBase {
public:
  bool ReadFromInfo(const char* pszKindName, const CKivInfoElem* pElem) override;
  void Init() override;
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const override;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd) override;
  void StepPath() override;

  const CKivFuncPointList& GetRoute() const { return m_Route; }

private:
  // The route again from its first point at the time given.
  void RestartRoute(double dStartTime);

  bool m_bPointLoop = false;
  int32_t m_nRestartDelay = 0;
  int32_t m_nRestartCountdown = 0;
  CKivFuncPointList m_Route;
};

// Plays a sound (or one of its numbered variants) now and then; its sprite stays concealed.
class CCandySound : public CCandyBase {
public:
  bool ReadFromInfo(const char* pszKindName, const CKivInfoElem* pElem) override;
  void Init() override;
  void Update() override;
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const override;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd) override;
  virtual void Play();

  int32_t GetPlays() const { return m_nPlays; }
  const char* GetSoundName() const { return m_szSound; }

private:
  char m_szSound[kCandyMaxSoundNameChars + 1] = {};
  int32_t m_nSuffixMax = 0;
  int32_t m_nPan = 0;
  int32_t m_nPanRange = 0;
  int32_t m_nVolume = 100;
  int32_t m_nVolumeRange = 0;
  int32_t m_nMaxPlays = 0;
  int32_t m_nPlays = 0;
  uint32_t m_nRestartDelay = 0;
  uint32_t m_nRestartDelayRange = 0;
  int32_t m_nRestartCountdown = 0;
};

// The kind's own spelling of a name (compared ignoring case), or null for a name no kind has.
const char* GetCandyKindName(const char* pszName);
// The kind of that name (ignoring case), named in its own spelling; null for a name no kind has.
std::unique_ptr<CCandyBase> MakeCandy(const char* pszKindName);

// The candy sprites' logics: the first turns on drawing at the floating-point position and then idles; the
// second is for candies drawing through a render sprite (no kind does).
int32_t CandyLogic(CDynamic* pObject);
int32_t CandyRenderLogic(CDynamic* pObject);
