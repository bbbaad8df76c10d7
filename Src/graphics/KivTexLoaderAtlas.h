// The atlas loaders: a KAM gives the atlas texture of a master, a KAT the texture of one element.
#pragma once

#include "Src/graphics/KivTexLoader.h"

class CKivImageAtlasMaster;
class CKivTexAtlas;

// Both replace the texture that the manager built for the source by an atlas texture; they decode nothing.
class CKivTexLoaderAtlasBase : public CKivTexLoader {
public:
  explicit CKivTexLoaderAtlasBase(CKivTexMgr* pMgr) : CKivTexLoader(pMgr) {}
  bool DecodeToCxImage(plat::KitImage* pImage, const uint8_t* pBytes, uint32_t nSize) override { return false; }
  bool DecodeFile(plat::KitImage* pImage, const char* pszName) override { return false; }
  bool DecodeFile(plat::KitImage* pImage, const CKivStringX* pName) override { return false; }
  bool LoadFromMemory(CKivTex** ppTex, const uint8_t* pBytes, uint32_t nSize, KivPixelFormat nFormat,
                      uint32_t uFlags) override {
    return false;
  }
  bool LoadTexFromFile(CKivTex** ppTex, const char* pszName, KivPixelFormat nFormat, uint32_t uFlags) override;
  bool LoadTexFromFile(CKivTex** ppTex, const CKivStringX* pName, KivPixelFormat nFormat, uint32_t uFlags) override;
  bool LoadTexFromRez(CKivTex** ppTex, CKivRez* pRez, const char* pszPath, KivPixelFormat nFormat,
                      uint32_t uFlags) override;
  bool LoadTexFromRez(CKivTex** ppTex, CKivRez* pRez, const CKivStringX* pPath, KivPixelFormat nFormat,
                      uint32_t uFlags) override;
  bool LoadTexFromRez(CKivTex** ppTex, CKivRezItem* pItem, KivPixelFormat nFormat, uint32_t uFlags) override;

protected:
  // Where a description comes from: an archive item, a path in an archive, or a file on disk.
  struct CWhere {
    CKivRezItem* pItem = nullptr;
    const char* pszName = nullptr;
    CKivRez* pRez = nullptr;  // the archive source in use; null means disk
  };
  virtual bool Load(CKivTex** ppTex, const CWhere& where, KivPixelFormat nFormat, uint32_t uFlags) = 0;
  // Loads the master image named by the master description, from the archive or disk like the description.
  CKivTex* LoadMasterImage(const CWhere& where, const char* pszImage, KivPixelFormat nFormat, uint32_t uFlags);
  // A new heap-owned atlas texture over the master's image, loaded now. Null when the image cannot be loaded
  // (the master description is then released, so that a later load reads it again) or memory runs out.
  CKivTexAtlas* NewAtlasTex(const CWhere& where, CKivImageAtlasMaster* pMaster, KivPixelFormat nFormat, uint32_t uFlags,
                            uint32_t uAtlasFlags);
  // Takes the manager's texture out of *ppTex: its source, priority and flags are remembered, it goes.
  struct CRemembered {
    CKivTexLoaderSourceBase* pSource = nullptr;
    int32_t nPriority = 0;
    uint32_t uFlags = 0;
  };
  static CRemembered TakeOut(CKivTex** ppTex, uint32_t uFlags);
  static void ReleaseSource(CRemembered& remembered);
};

class CKivTexLoaderKAM : public CKivTexLoaderAtlasBase {
public:
  explicit CKivTexLoaderKAM(CKivTexMgr* pMgr) : CKivTexLoaderAtlasBase(pMgr) {}
  const CKivString* GetClassName() const override;
  const char* GetExtension() const override { return ".kam"; }
  int32_t GetTypeCode() const override { return kKivTexTypeKam; }

protected:
  bool Load(CKivTex** ppTex, const CWhere& where, KivPixelFormat nFormat, uint32_t uFlags) override;
};

class CKivTexLoaderKAT : public CKivTexLoaderAtlasBase {
public:
  explicit CKivTexLoaderKAT(CKivTexMgr* pMgr) : CKivTexLoaderAtlasBase(pMgr) {}
  const CKivString* GetClassName() const override;
  const char* GetExtension() const override { return ".kat"; }
  int32_t GetTypeCode() const override { return kKivTexTypeKat; }

protected:
  bool Load(CKivTex** ppTex, const CWhere& where, KivPixelFormat nFormat, uint32_t uFlags) override;
};
