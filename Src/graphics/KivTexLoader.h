// Texture loaders: the common file and archive reading, and the loaders of the standard formats, KIM and KID.
#pragma once

#include <cstdint>

#include "Src/core/KivObject.h"
#include "Src/graphics/KivPixelFormat.h"

namespace plat {
class KitImage;
struct ImageShape;
}  // namespace plat

class CKivRez;
class CKivRezItem;
class CKivStringX;
class CKivTex;
class CKivTexLoaderSourceBase;
class CKivTexMgr;

// Type codes handed to the texture's decode hooks.
inline constexpr int32_t kKivTexTypePng = 1;
inline constexpr int32_t kKivTexTypeJpg = 2;
inline constexpr int32_t kKivTexTypeJp2 = 3;
inline constexpr int32_t kKivTexTypeKim = 4;
inline constexpr int32_t kKivTexTypeKid = 5;
inline constexpr int32_t kKivTexTypeBmp = 6;
inline constexpr int32_t kKivTexTypeTga = 7;
inline constexpr int32_t kKivTexTypeGif = 8;
inline constexpr int32_t kKivTexTypePcx = 9;
inline constexpr int32_t kKivTexTypeKam = 10;
inline constexpr int32_t kKivTexTypeKat = 11;

class CKivTexLoader : public CKivObject {
public:
  // Built bound to its manager and initialised.
  explicit CKivTexLoader(CKivTexMgr* pMgr);
  const CKivString* GetClassName() const override;

  // False when already initialised or without a manager.
  virtual bool Init(CKivTexMgr* pMgr);
  virtual void Term() { m_bInitialized = false; }
  // Decodes into the given kit image.
  virtual bool DecodeToCxImage(plat::KitImage* pImage, const uint8_t* pBytes, uint32_t nSize) { return false; }
  virtual bool DecodeFile(plat::KitImage* pImage, const char* pszName);
  virtual bool DecodeFile(plat::KitImage* pImage, const CKivStringX* pName);
  // Decodes the bytes, then creates and fills *ppTex.
  virtual bool LoadFromMemory(CKivTex** ppTex, const uint8_t* pBytes, uint32_t nSize, KivPixelFormat nFormat,
                              uint32_t uFlags);
  virtual bool LoadTexFromFile(CKivTex** ppTex, const char* pszName, KivPixelFormat nFormat, uint32_t uFlags);
  virtual bool LoadTexFromFile(CKivTex** ppTex, const CKivStringX* pName, KivPixelFormat nFormat, uint32_t uFlags);
  // The item at the path of the archive source (null: the manager's).
  virtual bool LoadTexFromRez(CKivTex** ppTex, CKivRez* pRez, const char* pszPath, KivPixelFormat nFormat,
                              uint32_t uFlags);
  virtual bool LoadTexFromRez(CKivTex** ppTex, CKivRez* pRez, const CKivStringX* pPath, KivPixelFormat nFormat,
                              uint32_t uFlags);
  virtual bool LoadTexFromRez(CKivTex** ppTex, CKivRezItem* pItem, KivPixelFormat nFormat, uint32_t uFlags);
  // What a decode would make of the bytes, from their header alone; pBytes holds the first nSize of the file's
  // nFileSize bytes. False where this loader cannot tell, or the header runs past nSize.
  virtual bool ProbeShape(const uint8_t* pBytes, uint32_t nSize, uint32_t nFileSize, plat::ImageShape* pShape) {
    return false;
  }
  // Decodes the item into a texture created at its probed size and format (a texture waiting for its
  // first use). False, leaving the texture as it is, when the picture does not decode to that shape.
  bool FillFromRezItem(CKivTex* pTex, CKivRezItem* pItem);
  // The extension with its dot (".png").
  virtual const char* GetExtension() const = 0;
  virtual int32_t GetTypeCode() const = 0;
  // Asked before a file source builds its texture; no loader builds one of its own.
  virtual CKivTex* CreateTexFromSource(CKivTexLoaderSourceBase* pSource) { return nullptr; }

  CKivTexMgr* GetMgr() const { return m_pMgr; }
  bool IsInitialized() const { return m_bInitialized; }

protected:
  // Hands fnUse(bytes, size) the item's bytes, from the manager's load buffer where they fit; false
  // when they cannot be read, else what fnUse answers.
  template <class FUse>
  bool WithItemBytes(CKivRezItem* pItem, FUse fnUse);
  // Creates the texture at the probed shape, to be decoded on first use; false when the bytes' header
  // does not tell it or the texture cannot wait. pBytes holds the first nSize of the item's bytes.
  bool CreateForFirstUse(CKivTex* pTex, CKivRezItem* pItem, const uint8_t* pBytes, uint32_t nSize,
                         KivPixelFormat nFormat, uint32_t uFlags);

  CKivTexMgr* m_pMgr = nullptr;
  bool m_bInitialized = false;
};

// The loaders that hand the bytes to one of the imaging kit's decoders.
class CKivTexLoaderKitDecoder : public CKivTexLoader {
public:
  CKivTexLoaderKitDecoder(CKivTexMgr* pMgr, const char* pszExtension, int32_t nTypeCode, int nKitFormat);
  bool DecodeToCxImage(plat::KitImage* pImage, const uint8_t* pBytes, uint32_t nSize) override;
  const char* GetExtension() const override { return m_pszExtension; }
  int32_t GetTypeCode() const override { return m_nTypeCode; }
  bool ProbeShape(const uint8_t* pBytes, uint32_t nSize, uint32_t nFileSize, plat::ImageShape* pShape) override;

private:
  const char* m_pszExtension;
  int32_t m_nTypeCode;
  int m_nKitFormat;
};

#define KIV_DECLARE_KIT_LOADER(Name)                           \
  class CKivTexLoader##Name : public CKivTexLoaderKitDecoder { \
  public:                                                      \
    explicit CKivTexLoader##Name(CKivTexMgr* pMgr);            \
    const CKivString* GetClassName() const override;           \
  };
KIV_DECLARE_KIT_LOADER(JP2)
KIV_DECLARE_KIT_LOADER(JPG)
KIV_DECLARE_KIT_LOADER(PNG)
KIV_DECLARE_KIT_LOADER(BMP)
KIV_DECLARE_KIT_LOADER(TGA)
KIV_DECLARE_KIT_LOADER(GIF)
KIV_DECLARE_KIT_LOADER(PCX)
#undef KIV_DECLARE_KIT_LOADER

// Runs an image script: (archive source, bytes, size, image, 9, 24, script text source, context, depth).
// The image-script interpreter installs itself here; until it does, KIM loads fail.
using KivImageScriptRunner = bool (*)(CKivRez* pRez, const uint8_t* pBytes, uint32_t nSize, plat::KitImage* pImage,
                                      int32_t nArg1, int32_t nBpp, void* pTextSource, void* pContext, int32_t nDepth);
void Kiv_SetImageScriptRunner(KivImageScriptRunner pRunner);
KivImageScriptRunner Kiv_GetImageScriptRunner();

class CKivTexLoaderKIM : public CKivTexLoader {
public:
  explicit CKivTexLoaderKIM(CKivTexMgr* pMgr) : CKivTexLoader(pMgr) {}
  const CKivString* GetClassName() const override;
  // Needs the manager's archive source and script text source.
  bool DecodeToCxImage(plat::KitImage* pImage, const uint8_t* pBytes, uint32_t nSize) override;
  const char* GetExtension() const override { return ".kim"; }
  int32_t GetTypeCode() const override { return kKivTexTypeKim; }
};

class CKivTexLoaderKID : public CKivTexLoader {
public:
  explicit CKivTexLoaderKID(CKivTexMgr* pMgr) : CKivTexLoader(pMgr) {}
  const CKivString* GetClassName() const override;
  // Reads the container's texture image into the kit image (created at the image's size when empty).
  bool DecodeToCxImage(plat::KitImage* pImage, const uint8_t* pBytes, uint32_t nSize) override;
  const char* GetExtension() const override { return ".kid"; }
  int32_t GetTypeCode() const override { return kKivTexTypeKid; }
};
