// The platform texture over the graphics device layer (CKivTexD3DWin) and the manager that makes it.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/graphics/KivTex.h"
#include "Src/graphics/KivTexMgr.h"
#include "platform/gfx/GfxDevice.h"

// The device-texture layer between the engine texture and its platform.
class CKivTexD3D : public CKivTex {
public:
  explicit CKivTexD3D(CKivTexMgr* pMgr) : CKivTex(pMgr) {}
  const CKivString* GetClassName() const override;
};

// A managed device texture: its lockable system copy keeps the pixels across a device reset, so
// nothing is ever rebuilt from the source.
class CKivTexD3DWin : public CKivTexD3D {
public:
  explicit CKivTexD3DWin(CKivTexMgr* pMgr) : CKivTexD3D(pMgr) {}
  ~CKivTexD3DWin() override;
  const CKivString* GetClassName() const override;

  // A texture waiting for its first use counts as made: it is made the moment anything asks for it.
  bool IsLoaded() const override { return m_pD3DTex != nullptr || m_pPendingItem != nullptr; }
  bool IsCreated() const override { return m_pD3DTex != nullptr || m_pPendingItem != nullptr; }
  bool LockRect(CKivTexLock* pLock, int32_t nMode, const KivRect* pRect) override;
  bool UnlockRect(CKivTexLock* pLock) override;
  bool IsLocked() const override { return m_pOpenLock != nullptr; }
  bool AddDirtyRect(const KivRect* pRect) override;
  bool PlatformCheck() override { return true; }
  bool Create(int32_t nWidth, int32_t nHeight, KivPixelFormat nFormat, uint32_t uFlags) override;
  // Rows of the kit image (stored bottom-up) go in upright; texels outside the image become 0.
  bool CopyFromCxImage(plat::KitImage* pImage) override;
  bool CreateOnFirstUse(int32_t nWidth, int32_t nHeight, KivPixelFormat nFormat, uint32_t uFlags,
                        CKivRezItem* pItem) override;
  bool HasPendingFill() const override { return m_pPendingItem != nullptr; }
  bool ReleasePixels() override;
  bool Unload() override { return Free(); }
  bool Free() override;
  bool SetFormat(KivPixelFormat nFormat) override;

  bool ReleaseDeviceTexture() { return Free(); }
  bool RecreateDeviceTexture();
  bool PlatformQuery1() { return false; }
  bool PlatformQuery2() { return false; }

  // The device texture, its pixels decoded first when they are still waiting.
  plat::GfxTexture* GetD3DTex() {
    if (m_pPendingItem != nullptr)
      FillPending();
    return m_pD3DTex.get();
  }
  CKivTexLock* GetOpenLock() const { return m_pOpenLock; }

private:
  void ReportError(const char* pszCall, uint32_t nLine, plat::GfxResult eResult, EKivDeviceCounter eCounter);
  // Makes the waiting texture and decodes the item's pixels into it; a picture that fails to decode
  // leaves it clear, with a log line.
  void FillPending();
  void DropPending();
  // The pixels are no longer the decoded item's (written to, remade or gone).
  void ForgetFill();
  // The size, format and flags a texture is made with, whether now or on first use.
  void TakeShape(int32_t nWidth, int32_t nHeight, KivPixelFormat nFormat, uint32_t uFlags);

  std::unique_ptr<plat::GfxTexture> m_pD3DTex;
  CKivTexLock* m_pOpenLock = nullptr;
  CKivRezItem* m_pPendingItem = nullptr;  // one reference of our own while set
  CKivRezItem* m_pFilledFrom = nullptr;   // the item the pixels were decoded from, while they are unchanged; one
                                          // reference of our own while set
};

class CKivTexMgrD3D : public CKivTexMgr {
public:
  const CKivString* GetClassName() const override;
};

class CKivTexMgrD3DWin : public CKivTexMgrD3D {
public:
  ~CKivTexMgrD3DWin() override;
  const CKivString* GetClassName() const override;
  // A new CKivTexD3DWin owned by this manager.
  CKivTex* CreateTex() override;
  // Decodes now every texture that waits for its first draw: it reads its picture from its archive item, which
  // has nothing left to read once the archives close.
  void FillPendingTextures();
};
