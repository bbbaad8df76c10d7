// Dynamic objects: everything that moves on a screen, with its logic, boxes, masks and save phases.
#pragma once

#include <cstdint>

#include "Src/core/KivCollectionList.h"
#include "Src/core/KivString.h"
#include "Src/runtime/WapObj.h"

class CDynamic;
class CLogic;
class CPage;

// Object flags (the CWapObj flags word of a dynamic object).
inline constexpr uint32_t kDynFlagNoCollide = 0x1;
inline constexpr uint32_t kDynFlagBodyImmune = 0x4;
inline constexpr uint32_t kDynFlagHitPoints = 0x8;
inline constexpr uint32_t kDynFlagHitsNothing = 0x80;
inline constexpr uint32_t kDynFlagUnmanaged = 0x800;
inline constexpr uint32_t kDynFlagDelete = 0x10000;
inline constexpr uint32_t kDynFlagResort = 0x20000;
inline constexpr uint32_t kDynFlagCollisionGroup = 0x40000;
inline constexpr uint32_t kDynFlagDeathCall = 0x80000;
inline constexpr uint32_t kDynFlagRunOnCreate = 0x200000;
inline constexpr uint32_t kDynFlagTemplateBit0 = 0x800000;
inline constexpr uint32_t kDynFlagTemplateBit1 = 0x1000000;
inline constexpr uint32_t kDynFlagSoundsWhenDrawn = 0x2000000;

// Indices into the user values that the collision pass reads.
inline constexpr int kDynUserPower = 3;
inline constexpr int kDynUserHitPoints = 5;
inline constexpr int kDynUserValueCount = 8;
inline constexpr int kDynBoxCount = 3;
inline constexpr int kDynBoxBody = 1;
inline constexpr int kDynBoxHitArea = 2;

// Bytes of one object record of the save phases, and of each name field in it.
inline constexpr uint32_t kDynRecordBytes = 820;
inline constexpr uint32_t kDynRecordNameBytes = 128;

// The next serial number to be given (starts at 1; never reused within a run).
extern uint32_t g_DynamicNextSerial;

// A link from one object (or logic) to a dynamic object. Every link to an object is cleared when that object is
// destroyed, so a holder finds null rather than freed memory. Used like a plain pointer.
class CDynamicLink {
public:
  CDynamicLink() = default;
  CDynamicLink(CDynamic* pTarget) { Attach(pTarget); }  // implicit: stands in for a pointer
  CDynamicLink(const CDynamicLink& other) { Attach(other.m_pTarget); }
  ~CDynamicLink() { Detach(); }
  CDynamicLink& operator=(const CDynamicLink& other) {
    Set(other.m_pTarget);
    return *this;
  }
  CDynamicLink& operator=(CDynamic* pTarget) {
    Set(pTarget);
    return *this;
  }
  operator CDynamic*() const { return m_pTarget; }  // implicit: stands in for a pointer
  CDynamic* operator->() const { return m_pTarget; }
  CDynamic* Get() const { return m_pTarget; }
  void Set(CDynamic* pTarget) {
    if (pTarget != m_pTarget) {
      Detach();
      Attach(pTarget);
    }
  }

private:
  friend class CDynamic;
  void Attach(CDynamic* pTarget);
  void Detach();

  CDynamic* m_pTarget = nullptr;
  // The other links to the same object.
  CDynamicLink* m_pPrev = nullptr;
  CDynamicLink* m_pNext = nullptr;
};

// One serial number, usable as a map key: compares and hashes by its value.
class CDynamicBrand : public CKivObject {
public:
  CDynamicBrand() = default;
  explicit CDynamicBrand(uint32_t uValue) : m_uValue(uValue) {}
  const CKivString* GetClassName() const override;
  // Hashing by value (not by address) is what lets a temporary brand find a stored one.
  uint32_t GetHashKey() const override { return m_uValue; }
  int32_t Compare(const CKivObject* pOther) const override;

  uint32_t m_uValue = 0;
};

class CDynamic : public CVisual {
public:
  CDynamic(uint32_t uCreationFlags, CKivWap* pWap, int32_t nId);
  ~CDynamic() override;
  const CKivString* GetClassName() const override;
  CKivString* CopyClassName(CKivString* pOut, bool bClearFirst) const override;
  int32_t Compare(const CKivObject* pOther) const override;

  using CWapObj::Init;
  void Term() override;
  int32_t GetType() const override { return kWapTypeDynamic; }
  virtual bool Reset(int32_t x, int32_t y);
  // Fails, changing nothing, for a null template or one without a callback.
  virtual bool Init(int32_t x, int32_t y, int32_t z, const CLogic* pTemplate);
  // Drawing in the current render pass; only render sprites have one.
  virtual bool RenderPass() { return false; }
  virtual bool Draw(CPage* pPage) = 0;
  virtual void SavePrevPos();
  virtual void Hook5() {}
  virtual void Hook6() {}
  virtual bool Serialize(CWapStream* pStream, int32_t nPhase, intptr_t nValue1, intptr_t nValue2);

  // Event logics: a copy of the template's callback with flags 0; false for a null template.
  bool SetHurtLogic(const CLogic* pTemplate);
  bool SetHitLogic(const CLogic* pTemplate);
  bool SetThirdLogic(const CLogic* pTemplate);
  // Calls the logic with a temporary state; false without a logic.
  bool RunLogicEvent(int32_t nState);

  uint32_t GetSerial() const { return m_SerialKey.m_uValue; }
  int32_t GetPower() const { return m_nUser[kDynUserPower]; }
  int32_t GetHitPoints() const { return m_nUser[kDynUserHitPoints]; }

  uint32_t m_nSpare[2] = {0, 0};
  int32_t m_nUser[kDynUserValueCount] = {};
  KivRect m_rcBox[kDynBoxCount] = {};
  int32_t m_nAfterBoxes[2] = {0, 0};
  int32_t m_nGameValues[5] = {};
  int32_t m_nBeforeZ = 0;
  int32_t m_nZ = 0;
  CLogic* m_pLogic = nullptr;
  CLogic* m_pHurtLogic = nullptr;
  CDynamicLink m_pHurtPartner;
  CLogic* m_pHitLogic = nullptr;
  CDynamicLink m_pHitPartner;
  CLogic* m_pThirdLogic = nullptr;
  CDynamicLink m_pThirdPartner;
  CDynamicLink m_pLinked;
  WapDrawnArea m_PrevDrawn;
  CKivStringIgnoreCase m_sName;
  int32_t m_nAfterName = 0;
  int32_t m_nBeforeMasks = 0;
  uint32_t m_uKindMask = 0;
  uint32_t m_uHurtByMask = 0;
  uint32_t m_uHitsMask = 0;
  uint32_t m_uFourthMask = 0;
  int32_t m_nTens[2] = {0, 0};
  int32_t m_nBeforeStart = 0;
  int32_t m_nStartX = 0;
  int32_t m_nStartY = 0;
  int32_t m_nStartZ = 0;
  int32_t m_nAfterStart = 0;
  CDynamicBrand m_LinkKey;
  CDynamicBrand m_SerialKey;

  // The manager's bookkeeping: the object's element in the list (null when not listed) and a marker that
  // its deletion has begun, so that a logic asking for it again does not destroy it twice.
  CKivCollectionList::CElem* m_pMgrElem = nullptr;
  bool m_bDeleting = false;
  // The manager's z index: the z the object was placed with and its neighbours of that z in list order.
  bool m_bZIndexed = false;
  int32_t m_nPlacedZ = 0;
  CDynamic* m_pZPrev = nullptr;
  CDynamic* m_pZNext = nullptr;

protected:
  bool SetEventLogic(CLogic** ppLogic, const CLogic* pTemplate);
  bool WriteRecord(CWapStream* pStream);
  bool ReadRecord(CWapStream* pStream);

private:
  friend class CDynamicLink;
  // The first of the links that point at this object.
  CDynamicLink* m_pFirstLink = nullptr;
};
