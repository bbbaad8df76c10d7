// Atlas textures: the whole master image (CKivTexAtlas) and one element of it (CKivTexAtlasElem), both drawing from one
// device texture.
#pragma once

#include <cstdint>

#include "Src/graphics/KivTex.h"

class CKivImageAtlasElem;
class CKivImageAtlasMaster;

// Stands for the master image; every platform operation goes to the texture of the master image, on
// which it holds a reference.
class CKivTexAtlas : public CKivTex {
public:
  CKivTexAtlas(CKivTexMgr* pMgr, CKivImageAtlasMaster* pMaster, CKivTex* pInnerTex, uint32_t uFlags);
  ~CKivTexAtlas() override;
  const CKivString* GetClassName() const override;

  bool IsLoaded() const override;
  bool IsCreated() const override;
  bool LockRect(CKivTexLock* pLock, int32_t nMode, const KivRect* pRect) override;
  bool UnlockRect(CKivTexLock* pLock) override;
  bool IsLocked() const override;
  bool AddDirtyRect(const KivRect* pRect) override;
  bool PlatformCheck() override;
  bool Create(int32_t nWidth, int32_t nHeight, KivPixelFormat nFormat, uint32_t uFlags) override { return false; }
  bool CopyFromCxImage(plat::KitImage* pImage) override { return false; }
  bool Unload() override;
  bool Reload() override;
  bool Free() override;
  bool Recreate() override;
  bool SetFormat(KivPixelFormat nFormat) override;
  bool LoadFromSource() override;
  int32_t PlatformHook() override;

  CKivTex* GetInnerTex() const { return m_pInnerTex; }
  CKivImageAtlasMaster* GetMaster() const { return m_pMaster; }
  // The master description is going: forget it.
  void DetachMaster() { m_pMaster = nullptr; }
  int32_t GetElemCount() const { return m_nElemCount; }
  int32_t GetHoldingCount() const { return m_nHoldingCount; }
  void AdjustCounts(int32_t nElems, int32_t nHolding) {
    m_nElemCount += nElems;
    m_nHoldingCount += nHolding;
  }

private:
  CKivImageAtlasMaster* m_pMaster;
  CKivTex* m_pInnerTex;
  int32_t m_nElemCount = 0;     // element textures built on this atlas
  int32_t m_nHoldingCount = 0;  // element textures holding its pixels
};

// One element: a texture of the element's size whose pixels lie at (x, y) of the master image. It holds
// a reference on its atlas texture.
class CKivTexAtlasElem : public CKivTex {
public:
  CKivTexAtlasElem(CKivTexAtlas* pAtlas, CKivImageAtlasElem* pElemDesc, CKivTexMgr* pMgr, uint32_t uFlags);
  ~CKivTexAtlasElem() override;
  const CKivString* GetClassName() const override;

  bool IsLoaded() const override;
  bool IsCreated() const override;
  // The rectangle (null: the whole element) is held to the element and moved into the master image.
  bool LockRect(CKivTexLock* pLock, int32_t nMode, const KivRect* pRect) override;
  bool UnlockRect(CKivTexLock* pLock) override;
  bool IsLocked() const override;
  bool AddDirtyRect(const KivRect* pRect) override;
  bool PlatformCheck() override;
  bool Create(int32_t nWidth, int32_t nHeight, KivPixelFormat nFormat, uint32_t uFlags) override { return false; }
  bool CopyFromCxImage(plat::KitImage* pImage) override { return false; }
  // Unload and Free only give up this element's hold on the atlas; no device memory is freed.
  bool Unload() override;
  bool Free() override;
  bool Reload() override;
  bool Recreate() override;
  bool SetFormat(KivPixelFormat nFormat) override { return false; }
  bool LoadFromSource() override;
  int32_t PlatformHook() override;

  // Maps a draw of the element onto the master image: x and y, the source rectangle (platform form,
  // right and bottom one past; bWholeElement replaces it by the element's area) and the angle are changed
  // in place. pCentre is a pair of floats or null.
  static bool AdjustDrawParams(const CKivTexAtlasElem* pElem, float* pfX, float* pfY, KivRect* pSrcRect,
                               bool bWholeElement, float* pfAngle, const float* pCentre);

  int32_t GetOffsetX() const { return m_nX; }
  int32_t GetOffsetY() const { return m_nY; }
  CKivTexAtlas* GetAtlas() const { return m_pAtlas; }
  CKivImageAtlasElem* GetElemDesc() const { return m_pElemDesc; }
  // The element description is going: forget it.
  void DetachElemDesc() { m_pElemDesc = nullptr; }

private:
  CKivTex* GetInner() const;
  // The rectangle held to the element (null: all of it) and moved into the master image; false when
  // nothing of it is left.
  bool MoveRect(const KivRect* pRect, KivRect* pOut) const;

  int32_t m_nX;
  int32_t m_nY;
  CKivTexAtlas* m_pAtlas;
  CKivImageAtlasElem* m_pElemDesc;
};
