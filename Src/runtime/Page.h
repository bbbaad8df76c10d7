// Pages the scene draws on: the view page (screen size and depth) and the virtual pages (screen and background).
#pragma once

#include <cstdint>

#include "Src/graphics/KivPixelFormat.h"
#include "Src/runtime/WapObj.h"

class CKivRezItem;
class CKivTex;

// Page ids: the kind of page.
inline constexpr int32_t kPageIdView = 0;
inline constexpr int32_t kPageIdScreen = 1;
inline constexpr int32_t kPageIdBackground = 2;

// Page flag: loading an image first copies the frame's back-frame image into the page.
inline constexpr uint32_t kPageFlagBackFrameUnder = 0x40000;
// Texture flags of every page texture and of images loaded into pages.
inline constexpr uint32_t kPageTexFlags = 0x24;
// The format a page takes over from a loaded image.
inline constexpr int32_t kPageLoadedFormat = 32;

// Argument of CVirtPage::CreateFromDesc and of the scene's background page.
struct PageDesc {
  int32_t nWidth = 0;
  int32_t nHeight = 0;
  int32_t nScrollX = 0;
  int32_t nScrollY = 0;
  int32_t nFormat = 0;
  uint32_t uPageFlags = 0;
};

class CPage : public CWapObj {
public:
  CPage(CKivWap* pWap, int32_t nId) : CWapObj(pWap, nId, 0) {}
  const CKivString* GetClassName() const override;

  virtual bool SetSizeFromDesc(const PageDesc* pDesc) = 0;
  virtual bool SetSize(int32_t nWidth, int32_t nHeight, int32_t nFormat, int32_t nScrollX, int32_t nScrollY) = 0;

  // The page's texture; null for the view page and for pages without one.
  virtual CKivTex* GetTexture() const { return nullptr; }

  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  int32_t m_nFormat = 0;
  int32_t m_nOriginX = 0;
  int32_t m_nOriginY = 0;
  int32_t m_nViewWidth = 0;
  int32_t m_nViewHeight = 0;
  int32_t m_nScrollX = 0;
  int32_t m_nScrollY = 0;

protected:
  // The SetSize of every kind of page: false for a width or height below 1.
  bool SetPageSize(int32_t nWidth, int32_t nHeight, int32_t nFormat, int32_t nScrollX, int32_t nScrollY);
  // The size, format and view size, the view being the whole page.
  void StoreSize(int32_t nWidth, int32_t nHeight, int32_t nFormat);
};

class CViewPage : public CPage {
public:
  explicit CViewPage(CKivWap* pWap) : CPage(pWap, kPageIdView) {}
  ~CViewPage() override;
  const CKivString* GetClassName() const override;
  bool IsValid() const override { return CKivObject::IsValid() && m_nWidth > 0; }

  void Term() override { m_nWidth = 0; }
  int32_t GetType() const override { return kWapTypeViewPage; }
  bool SetSizeFromDesc(const PageDesc* pDesc) override;
  bool SetSize(int32_t nWidth, int32_t nHeight, int32_t nFormat, int32_t nScrollX, int32_t nScrollY) override;
  // The screen's size and colour depth; always true.
  virtual bool SetScreenSize(int32_t nWidth, int32_t nHeight, int32_t nDepth);
};

class CVirtPage : public CPage {
public:
  // nId: kPageIdScreen or kPageIdBackground.
  CVirtPage(CKivWap* pWap, int32_t nId) : CPage(pWap, nId) {}
  ~CVirtPage() override;
  const CKivString* GetClassName() const override;
  bool IsValid() const override { return CKivObject::IsValid() && m_pTex != nullptr && m_nWidth > 0; }

  void Term() override;
  int32_t GetType() const override { return kWapTypeVirtPage; }
  bool SetSizeFromDesc(const PageDesc* pDesc) override;
  // Stores the size without making a texture; false for a width or height below 1.
  bool SetSize(int32_t nWidth, int32_t nHeight, int32_t nFormat, int32_t nScrollX, int32_t nScrollY) override;
  // As SetSize; bits must be 8, 16, 24 or 32.
  virtual bool SetSizeAndBits(int32_t nWidth, int32_t nHeight, int32_t nBits);
  virtual bool CreateFromDesc(const PageDesc* pDesc);
  // A new empty texture of the size (the format is only stored). A size below 1 sets the scene's error 4001
  // (screen page) or 4002 (other pages).
  virtual bool Create(int32_t nWidth, int32_t nHeight, int32_t nFormat, uint32_t uPageFlags, int32_t nScrollX,
                      int32_t nScrollY);
  // Loads an image into the page (pSrcRect null: all of it); see the page manager's notes in the source.
  virtual bool LoadFromRezItem(CKivRezItem* pItem, const KivRect* pSrcRect);
  virtual bool LoadFromFile(const char* pszFileName, const KivRect* pSrcRect);
  CKivTex* GetTexture() const override { return m_pTex; }

  // Draws the texture on the render view frame at minus the scroll offset.
  bool Draw();

  CKivTex* m_pTex = nullptr;
  bool m_bCreated = false;

private:
  void FreeTexture();
  void CopyBackFrameUnder();
  bool TakeLoaded(CKivTex* pLoaded, const KivRect* pSrcRect);
};
