// The fixed-object manager: the queue of tiles waiting to be stamped into the background page.
#pragma once

#include <cstdint>

#include "Src/core/KivCollectionList.h"
#include "Src/runtime/Tile.h"
#include "Src/runtime/WapObj.h"

// Flag bit 0 of the add operations: the tile goes to the front of the queue.
inline constexpr uint32_t kFixedAddAtFront = 0x1;

class CFixedMgr : public CWapObj {
public:
  explicit CFixedMgr(CKivWap* pWap, int32_t nId = 0) : CWapObj(pWap, nId, 0) {}
  ~CFixedMgr() override;
  const CKivString* GetClassName() const override;
  bool IsValid() const override { return HasSceneAndId(); }

  void Term() override { RemoveAll(); }
  int32_t GetType() const override { return kWapTypeFixedMgr; }
  // Destroys every queued tile without drawing it.
  virtual void RemoveAll();
  // Each answers the queued tile, or null when there is no image (the tile is then destroyed).
  virtual CTile* AddTileWithImage(int32_t x, int32_t y, CImage* pImage, uint32_t uFlags);
  virtual CTile* AddTileFromSet(int32_t x, int32_t y, CImageSet* pSet, int32_t nFrame, uint32_t uFlags);
  virtual CTile* AddTileByName(int32_t x, int32_t y, const char* pszSetName, int32_t nFrame, uint32_t uFlags);
  // Draws every queued tile in order, then empties the queue.
  virtual void DrawAndFlush(CVirtPage* pScreen, CVirtPage* pBackground);

  int32_t GetCount() const { return m_Queue.GetCount(); }

  CKivCollectionList m_Queue;

private:
  CTile* Queue(CTile* pTile, bool bReady, uint32_t uFlags);
};
