// The dynamic-object manager: the z-ordered list, serial maps, per-frame update, drawing, deletion and collisions.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Src/core/KivCollectionList.h"
#include "Src/core/KivCollectionMapHash.h"
#include "Src/runtime/Dynamic.h"
#include "Src/runtime/WapObj.h"

class CKivIteratorList;
class CLogic;
class CMultiSprite;
class CPage;
class CRenderSprite;
class CSprite;

// Where the manager places the render sprites it builds (their id is the render sprite's own).
inline constexpr int32_t kRenderSpritePosition = -999;
// The deletion and re-sort arrays of an update grow by this many entries.
inline constexpr int32_t kDynamicMgrArrayStep = 100;

class CDynamicMgr : public CWapObj {
public:
  explicit CDynamicMgr(CKivWap* pWap, int32_t nId = 0);
  ~CDynamicMgr() override;
  const CKivString* GetClassName() const override;
  bool IsValid() const override { return HasSceneAndId(); }

  void Term() override { Clear(); }
  int32_t GetType() const override { return kWapTypeDynamicMgr; }
  // Runs every object's logic (with bSetTime a new frame time first), then deletes and re-sorts.
  virtual void Update(bool bSetTime);
  virtual void Draw(CPage* pPage);
  virtual void RenderPasses();
  virtual void SavePrevPositions(intptr_t nValue1, intptr_t nValue2);
  virtual void Hook5() {}
  virtual void Hook6() {}
  virtual void ForgetPrevDrawn();
  virtual void Clear();
  virtual void Collide();

  CSprite* CreateSprite(int32_t nId, int32_t x, int32_t y, int32_t z, const CLogic* pTemplate, uint32_t uCreationFlags);
  CSprite* CreateSpriteWithLogicName(const char* pszLogicName, int32_t nId, int32_t x, int32_t y, int32_t z,
                                     uint32_t uCreationFlags);
  CRenderSprite* CreateRenderSprite(const CLogic* pTemplate);
  // Puts the object in z order (behind every object of lower or equal z); the list takes a reference and
  // the manager owns the object from now on. Unmanaged objects (flag 0x800) are ignored.
  bool AddDynamic(CDynamic* pObject, bool bAddToMaps);
  void DeleteDynamic(CDynamic* pObject);
  void DeleteFlaggedNow();

  CDynamic* FindDynamicById(int32_t nId);
  CSprite* FindSpriteById(int32_t nId);
  CDynamic* FindDynamicBySerial(uint32_t uSerial);
  CSprite* FindSpriteBySerial(uint32_t uSerial);
  CRenderSprite* FindRenderSpriteBySerial(uint32_t uSerial);
  // The object with the serial in the second map (the one the relink phases use); null when absent.
  CDynamic* FindForRelink(uint32_t uSerial);

  // Walks over the list; the iterator is the manager's and is replaced by every GetFirst.
  CDynamic* GetFirst();
  CDynamic* GetNext();
  // The same walk over sprites and multi-sprites only.
  CDynamic* GetFirstSprite();
  CDynamic* GetNextSprite();
  CKivIteratorList* GetIterator() const { return m_pIterator; }

  int32_t GetCount() const { return m_List.GetCount(); }

  // The hitter's hit area (box 2) against the target's body (box 1), each relative to its object's position,
  // edges included; false when either box is unset.
  static bool BoxesOverlap(const CDynamic* pHitter, const CDynamic* pTarget);

  CKivCollectionList m_List;
  CKivIteratorList* m_pIterator = nullptr;
  CKivCollectionMapHash m_SerialMap1;
  CKivCollectionMapHash m_SerialMap2;

private:
  bool IsReady() const;
  // The listed object with the serial, or null once it is gone.
  CDynamic* FindListed(uint32_t uSerial) const;
  // Logic with state 29 when the object asks for it, then out of the list (and the maps), then destroyed.
  void DestroyObject(CDynamic* pObject, bool bFromMaps);
  void Unlink(CDynamic* pObject);
  void RemoveFromMaps(CDynamic* pObject);
  void CollidePair(CDynamic* pA, CDynamic* pB);
  // Re-inserts the objects whose serials are given, in that order, with the insertion rule of AddDynamic.
  void Resort(const std::vector<uint32_t>& serials);
  // Deletion array entries run after the walk; a deletion asked for during a walk joins them.
  void RunDeletions();

  // Every listed object by serial, whether or not it is in the serial maps: the update's arrays hold serials
  // and find their objects here, so an object deleted meanwhile is simply skipped.
  std::unordered_map<uint32_t, CDynamic*> m_Listed;
  std::vector<uint32_t> m_DeleteSerials;
  std::vector<uint32_t> m_ResortSerials;
  // True while an update or collision pass walks the list: deletions wait until the walk is over.
  bool m_bWalking = false;
};
