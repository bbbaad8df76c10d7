// Texture sources: where a texture's pixels come from (empty, solid, file, archive item, memory, kit image).
#pragma once

#include <cstdint>

#include "Src/core/KivObject.h"
#include "Src/core/KivStringX.h"
#include "Src/graphics/KivPixelFormat.h"

namespace plat {
class KitImage;
}

class CKivRezItem;
class CKivTex;
class CKivTexLoader;
class CKivTexMgr;

// Sources are built on the heap (heap-owned, count 1); the texture built from one keeps it for life.
class CKivTexLoaderSourceBase : public CKivObject {
public:
  CKivTexLoaderSourceBase(KivPixelFormat nFormat, uint32_t uFlags);
  const CKivString* GetClassName() const override;

  // Creates and fills *ppTex; an atlas loader may put another texture in its place.
  virtual bool LoadInto(CKivTex** ppTex) = 0;
  // The file or item name; null for the other kinds.
  virtual const CKivStringX* GetName() const { return nullptr; }
  // Builds, fills and registers a texture on the manager; none on failure, which leaves nothing behind
  // (this source is released then).
  virtual CKivTex* CreateTex(CKivTexMgr* pMgr);
  virtual KivPixelFormat GetFormat() const { return m_nFormat; }
  virtual void SetFormat(KivPixelFormat nFormat) { m_nFormat = nFormat; }
  virtual uint32_t GetFlags() const { return m_uFlags; }
  virtual void SetFlags(uint32_t uFlags) { m_uFlags = uFlags; }

protected:
  KivPixelFormat m_nFormat;
  uint32_t m_uFlags;
};

class CKivTexLoaderSourceEmpty : public CKivTexLoaderSourceBase {
public:
  CKivTexLoaderSourceEmpty(int32_t nWidth, int32_t nHeight, KivPixelFormat nFormat, uint32_t uFlags);
  const CKivString* GetClassName() const override;
  bool LoadInto(CKivTex** ppTex) override;

protected:
  int32_t m_nWidth;
  int32_t m_nHeight;
};

class CKivTexLoaderSourceSolid : public CKivTexLoaderSourceEmpty {
public:
  CKivTexLoaderSourceSolid(int32_t nWidth, int32_t nHeight, uint32_t uColor, KivPixelFormat nFormat, uint32_t uFlags);
  const CKivString* GetClassName() const override;
  bool LoadInto(CKivTex** ppTex) override;

private:
  uint32_t m_uColor;
};

class CKivTexLoaderSourceFile : public CKivTexLoaderSourceBase {
public:
  // A null name builds a source without one (its load fails).
  CKivTexLoaderSourceFile(const char* pszName, KivPixelFormat nFormat, uint32_t uFlags);
  ~CKivTexLoaderSourceFile() override;
  const CKivString* GetClassName() const override;
  bool LoadInto(CKivTex** ppTex) override;
  const CKivStringX* GetName() const override { return m_pName; }

private:
  CKivStringX* m_pName = nullptr;
};

class CKivTexLoaderSourceRezItem : public CKivTexLoaderSourceBase {
public:
  // Holds a reference on the item.
  CKivTexLoaderSourceRezItem(CKivRezItem* pItem, const char* pszName, KivPixelFormat nFormat, uint32_t uFlags);
  ~CKivTexLoaderSourceRezItem() override;
  const CKivString* GetClassName() const override;
  bool LoadInto(CKivTex** ppTex) override;
  const CKivStringX* GetName() const override { return &m_xName; }
  CKivRezItem* GetItem() const { return m_pItem; }

private:
  CKivStringX m_xName;
  CKivRezItem* m_pItem;
};

class CKivTexLoaderSourceMemory : public CKivTexLoaderSourceBase {
public:
  // pszName is the loader extension (".png"). With bOwnsBytes the bytes are freed with delete[].
  CKivTexLoaderSourceMemory(const char* pszName, const uint8_t* pBytes, uint32_t nSize, bool bOwnsBytes,
                            KivPixelFormat nFormat, uint32_t uFlags);
  ~CKivTexLoaderSourceMemory() override;
  const CKivString* GetClassName() const override;
  bool LoadInto(CKivTex** ppTex) override;

private:
  const uint8_t* m_pBytes;
  uint32_t m_nSize;
  CKivStringX m_xName;
  bool m_bOwnsBytes;
};

class CKivTexLoaderSourceCxImage : public CKivTexLoaderSourceBase {
public:
  // With bOwnsImage the image is deleted with the source.
  CKivTexLoaderSourceCxImage(plat::KitImage* pImage, bool bOwnsImage, KivPixelFormat nFormat, uint32_t uFlags);
  ~CKivTexLoaderSourceCxImage() override;
  const CKivString* GetClassName() const override;
  bool LoadInto(CKivTex** ppTex) override;

private:
  plat::KitImage* m_pImage;
  bool m_bOwnsImage;
};

// Texture priority from an archive item's attribute value v (clamped to 0..3): v x 500 - 500.
int32_t Kiv_TexPriorityFromAttr(int32_t nAttrValue);
// The manager's loader of an archive item's kind (its type code as the extension), or null.
CKivTexLoader* Kiv_FindLoaderOfItem(CKivTexMgr* pMgr, const CKivRezItem* pItem);
