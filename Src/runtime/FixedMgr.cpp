// The fixed-object manager: queuing tiles and stamping them into the background page once.
#include "Src/runtime/FixedMgr.h"

#include <new>

#include "Src/core/KivClassNames.h"

// Emptying the queue here means no queued tile outlives its manager.
CFixedMgr::~CFixedMgr() {
  RemoveAll();
}

const CKivString* CFixedMgr::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CFixedMgr);
}

void CFixedMgr::RemoveAll() {
  // RemoveHead hands back null once the queue is empty, and that ends the loop. Each tile is
  // released and then deleted without being drawn.
  while (CKivObject* pTile = m_Queue.RemoveHead()) {
    pTile->Release();
    delete pTile;
  }
}

// The add operations all pass through here: bReady is false when allocation or Init failed. A
// not-ready tile, or one the list refuses, is deleted and null is returned.
CTile* CFixedMgr::Queue(CTile* pTile, bool bReady, uint32_t uFlags) {
  if (pTile == nullptr)
    return nullptr;
  // The && keeps the list untouched unless the tile is ready. kFixedAddAtFront puts the tile at
  // the head, so it is drawn before the tiles already queued.
  const bool bQueued = bReady && ((uFlags & kFixedAddAtFront) != 0 ? m_Queue.AddHead(pTile) : m_Queue.AddTail(pTile));
  if (!bQueued) {
    delete pTile;
    return nullptr;
  }
  return pTile;
}

CTile* CFixedMgr::AddTileWithImage(int32_t x, int32_t y, CImage* pImage, uint32_t uFlags) {
  CTile* pTile = new (std::nothrow) CTile(m_pWap);
  // bReady is worked out before Queue runs, so a failed new reaches Queue as null and comes back
  // as null.
  return Queue(pTile, pTile != nullptr && pTile->InitWithImage(x, y, pImage), uFlags);
}

CTile* CFixedMgr::AddTileFromSet(int32_t x, int32_t y, CImageSet* pSet, int32_t nFrame, uint32_t uFlags) {
  CTile* pTile = new (std::nothrow) CTile(m_pWap);
  return Queue(pTile, pTile != nullptr && pTile->InitFromSet(x, y, pSet, nFrame), uFlags);
}

CTile* CFixedMgr::AddTileByName(int32_t x, int32_t y, const char* pszSetName, int32_t nFrame, uint32_t uFlags) {
  CTile* pTile = new (std::nothrow) CTile(m_pWap);
  return Queue(pTile, pTile != nullptr && pTile->InitByName(x, y, pszSetName, nFrame), uFlags);
}

// Pops from the head, so tiles are drawn in queue order, front first. Each tile is destroyed right
// after its draw, so it is stamped only once.
void CFixedMgr::DrawAndFlush(CVirtPage* pScreen, CVirtPage* pBackground) {
  while (CKivObject* pObject = m_Queue.RemoveHead()) {
    CTile* pTile = static_cast<CTile*>(pObject);
    pTile->Draw(pScreen, pBackground);
    pTile->Release();
    delete pTile;
  }
}
