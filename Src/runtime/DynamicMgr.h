// The dynamic-object manager: the z-ordered list, serial maps, per-frame update, drawing, deletion and collisions.
#pragma once

#include <cstdint>
#include <map>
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
  // Puts the object in z order (behind every object of lower or equal z; objects waiting to be re-sorted are
  // passed over); the list takes a reference and the manager owns the object from now on. Unmanaged objects
  // (flag 0x800) are ignored. A listed object changes its z only together with the re-sort flag 0x20000, and
  // loses that flag only through the re-sort: the z index that makes insertion fast relies on it, and falls
  // back to walking the list when it finds the rule broken.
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

  // Objects of this z and above are drawn over a layer mark on the screen: those below change little from frame
  // to frame (a town), those above often (weather falling over it), and the display keeps the still layer's
  // pixels apart. kNoLayerZ (the default, and after Clear) marks none. The mark changes no pixel.
  static constexpr int32_t kNoLayerZ = INT32_MAX;
  void SetLayerZ(int32_t z) { m_nLayerZ = z; }
  int32_t GetLayerZ() const { return m_nLayerZ; }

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
  // Spreads a serial map that has grown dense over more bins, so that adds and lookups stay short.
  static void GrowSerialMap(CKivCollectionMapHash* pMap);
  void CollidePair(CDynamic* pA, CDynamic* pB);
  // Re-inserts the objects whose serials are given, one by one in that order, with AddDynamic's rule.
  void Resort(const std::vector<uint32_t>& serials);

  // Links a listed object into the list at its z place (and into the z index).
  bool LinkInOrder(CDynamic* pObject);
  // The element to insert an object of z before (null: the end), by walking the list from the front.
  CKivCollectionList::CElem* WalkForAnchor(int32_t z) const;
  // One z of the z index: its first and last object in list order.
  struct ZBucket {
    CDynamic* pHead = nullptr;
    CDynamic* pTail = nullptr;
  };
  using ZIndex = std::map<int32_t, ZBucket>;
  // The same from the z index, with the first bucket above z; false when the index has found itself out of
  // step with the list.
  bool FindAnchor(int32_t z, CKivCollectionList::CElem** ppAnchor, ZIndex::iterator* pAbove);
  ZIndex::iterator FirstBucketAbove(int32_t z);
  // Ends the bucket of the object's z (itAbove: the first bucket above that z).
  void IndexZ(CDynamic* pObject, ZIndex::iterator itAbove);
  void UnindexZ(CDynamic* pObject);
  // Forgets the z index; insertions walk the list until RebuildZIndex finds the list in order again.
  void DropZIndex();
  void RebuildZIndex();
  // Deletion array entries run after the walk; a deletion asked for during a walk joins them.
  void RunDeletions();

  // Every listed object by serial, whether or not it is in the serial maps: the update's arrays hold serials
  // and find their objects here, so an object deleted meanwhile is simply skipped.
  std::unordered_map<uint32_t, CDynamic*> m_Listed;
  std::vector<uint32_t> m_DeleteSerials;
  std::vector<uint32_t> m_ResortSerials;
  // True while an update or collision pass walks the list: deletions wait until the walk is over.
  bool m_bWalking = false;

  // The z index: for each z, the listed objects placed with it that were not waiting to be re-sorted, in list
  // order (no bucket is empty). Among such objects the list ascends in z, so the first of the lowest z above an
  // object's z is the object it goes before.
  ZIndex m_ZIndex;
  bool m_bZIndexDropped = false;
  int32_t m_nLayerZ = kNoLayerZ;
};
