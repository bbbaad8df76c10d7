// Texture loaders: reading files and archive items, decoding through the kit, KIM scripts and KID containers.
#include "Src/graphics/KivTexLoader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivFile.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezWrapRezMgr.h"
#include "Src/core/KivStringX.h"
#include "Src/graphics/KivImageDataFormat.h"
#include "Src/graphics/KivImageScript.h"
#include "Src/graphics/KivTex.h"
#include "Src/graphics/KivTexMgr.h"
#include "platform/image/ImageCodec.h"
#include "platform/image/KitImage.h"

namespace {

// The all-ones value is treated the same as format 0 in LoadFromMemory and CreateForFirstUse:
// either one makes the manager pick the default format from whether the picture has alpha.
constexpr uint32_t kNoFormat = 0xFFFFFFFFu;
// Arguments the image-script interpreter is run with.
constexpr int32_t kScriptArg = 9;
// Passed as the runner's bit-depth argument. The KID path also creates its empty kit images at 24
// bits.
constexpr int32_t kScriptBpp = 24;
// The start of an archive picture read to learn its shape when its decode waits for first use: a PNG's
// signature, header, palette and transparency with room to spare. A picture whose header runs longer is read
// whole, as one that is decoded at once.
constexpr uint32_t kProbePrefixBytes = 4096;

// Read once for each KIM decode. Kiv_SetImageScriptRunner can replace it at any time, and a null
// runner makes every later KIM decode return false.
KivImageScriptRunner g_pImageScriptRunner = &Kiv_RunImageScriptForTexture;

}  // namespace

// Affects only decodes that start after the call. A decode already running keeps the runner it
// read.
void Kiv_SetImageScriptRunner(KivImageScriptRunner pRunner) {
  g_pImageScriptRunner = pRunner;
}

KivImageScriptRunner Kiv_GetImageScriptRunner() {
  return g_pImageScriptRunner;
}

// ---------------------------------------------------------------------------------------------------------
// Common loader

CKivTexLoader::CKivTexLoader(CKivTexMgr* pMgr) : m_pMgr(pMgr), m_bInitialized(pMgr != nullptr) {}

// Builds the loader's class name from the shared class-name table.
const CKivString* CKivTexLoader::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivTexLoader);
}

// The constructor already marks a loader built with a manager as initialised. Init therefore
// succeeds only after Term, or on a loader built with a null manager.
bool CKivTexLoader::Init(CKivTexMgr* pMgr) {
  if (m_bInitialized || pMgr == nullptr)
    return false;
  m_pMgr = pMgr;
  m_bInitialized = true;
  return true;
}

// LoadFileBinary allocates the whole file. The buffer is deleted whether or not the decode
// succeeds.
bool CKivTexLoader::DecodeFile(plat::KitImage* pImage, const char* pszName) {
  if (!m_bInitialized || pImage == nullptr || pszName == nullptr)
    return false;
  uint8_t* pBytes = nullptr;
  int32_t nLength = 0;
  if (!LoadFileBinary(pszName, &pBytes, &nLength))
    return false;
  const bool bOk = DecodeToCxImage(pImage, pBytes, static_cast<uint32_t>(nLength));
  delete[] pBytes;
  return bOk;
}

// An empty name is refused here, before the file layer is reached.
bool CKivTexLoader::DecodeFile(plat::KitImage* pImage, const CKivStringX* pName) {
  if (pName == nullptr || pName->GetLength() == 0)
    return false;
  return DecodeFile(pImage, pName->GetText());
}

// The texture gets the raw bytes first: a KID type goes to LoadImageData, every other type to
// LoadEncodedBytes. Only when the texture declines are the bytes decoded through the kit and
// copied into a texture created at the picture's size.
bool CKivTexLoader::LoadFromMemory(CKivTex** ppTex, const uint8_t* pBytes, uint32_t nSize, KivPixelFormat nFormat,
                                   uint32_t uFlags) {
  if (!m_bInitialized || ppTex == nullptr || *ppTex == nullptr || pBytes == nullptr || nSize == 0)
    return false;
  CKivTex* pTex = *ppTex;
  const int32_t nType = GetTypeCode();
  const bool bTaken = nType == kKivTexTypeKid ? pTex->LoadImageData(pBytes, nSize, nFormat, uFlags, nType)
                                              : pTex->LoadEncodedBytes(pBytes, nSize, nFormat, uFlags, nType);
  if (bTaken)
    return true;
  plat::KitImage image;
  if (!DecodeToCxImage(&image, pBytes, nSize) || !image.IsValid())
    return false;
  // For example, a picture with alpha loaded with format 0 or kNoFormat gets
  // GetDefaultTexFormat(true). An explicit format is never replaced.
  if (nFormat == 0 || nFormat == kNoFormat)
    nFormat = m_pMgr->GetDefaultTexFormat(image.HasAlpha());
  // Create runs before the copy because CopyFromCxImage writes into a texture that already has its
  // size.
  if (!pTex->Create(image.GetWidth(), image.GetHeight(), nFormat, uFlags))
    return false;
  return pTex->CopyFromCxImage(&image);
}

bool CKivTexLoader::LoadTexFromFile(CKivTex** ppTex, const char* pszName, KivPixelFormat nFormat, uint32_t uFlags) {
  if (!m_bInitialized || ppTex == nullptr || *ppTex == nullptr || pszName == nullptr)
    return false;
  uint8_t* pBytes = nullptr;
  int32_t nLength = 0;
  // LoadFileBinary allocates the bytes. They are deleted once LoadFromMemory returns, whatever it
  // answers.
  if (!LoadFileBinary(pszName, &pBytes, &nLength))
    return false;
  // The flags go on to the texture (never-purge and display-mode-only must survive a file load).
  const bool bOk = LoadFromMemory(ppTex, pBytes, static_cast<uint32_t>(nLength), nFormat, uFlags);
  delete[] pBytes;
  return bOk;
}

bool CKivTexLoader::LoadTexFromFile(CKivTex** ppTex, const CKivStringX* pName, KivPixelFormat nFormat,
                                    uint32_t uFlags) {
  // An empty path is refused before any file is opened.
  if (pName == nullptr || pName->GetLength() == 0)
    return false;
  return LoadTexFromFile(ppTex, pName->GetText(), nFormat, uFlags);
}

bool CKivTexLoader::LoadTexFromRez(CKivTex** ppTex, CKivRez* pRez, const char* pszPath, KivPixelFormat nFormat,
                                   uint32_t uFlags) {
  if (!m_bInitialized || ppTex == nullptr || *ppTex == nullptr || pszPath == nullptr)
    return false;
  // A null archive falls back to the manager's source. If neither exists, the load fails.
  if (pRez == nullptr)
    pRez = m_pMgr->GetRezSource();
  if (pRez == nullptr)
    return false;
  CKivScratchBuffer* pBuffer = m_pMgr->GetLoadBuffer();
  uint32_t nSize = 0;
  // The first LoadFile call passes no data pointer and is used only for the size. The reusable
  // load buffer is used only when the item fits its capacity; a larger item, a size query that
  // fails, or a buffer that cannot be acquired falls through to the allocating read below.
  if (pBuffer != nullptr && pRez->LoadFile(pszPath, nullptr, &nSize, nullptr, nullptr) && nSize > 0 &&
      nSize <= static_cast<uint32_t>(pBuffer->GetCapacity())) {
    if (uint8_t* pData = pBuffer->Acquire()) {
      void* pInto = pData;
      uint32_t nRead = nSize;
      // The second read must return exactly the queried size. If it fails or comes up short, the
      // load fails without trying the allocating path.
      bool bOk = pRez->LoadFile(pszPath, &pInto, &nRead, nullptr, nullptr) && nRead == nSize;
      if (bOk)
        bOk = LoadFromMemory(ppTex, pData, nSize, nFormat, uFlags);
      // The scratch buffer is released before returning on both success and failure, so the next
      // load can acquire it.
      pBuffer->Release();
      return bOk;
    }
  }
  // Here LoadFile allocates the data itself. The data is released with std::free after decoding.
  void* pData = nullptr;
  nSize = 0;
  if (!pRez->LoadFile(pszPath, &pData, &nSize, nullptr, nullptr) || pData == nullptr)
    return false;
  const bool bOk = LoadFromMemory(ppTex, static_cast<const uint8_t*>(pData), nSize, nFormat, uFlags);
  std::free(pData);
  return bOk;
}

bool CKivTexLoader::LoadTexFromRez(CKivTex** ppTex, CKivRez* pRez, const CKivStringX* pPath, KivPixelFormat nFormat,
                                   uint32_t uFlags) {
  // An empty path is refused before the archive is searched.
  if (pPath == nullptr || pPath->GetLength() == 0)
    return false;
  return LoadTexFromRez(ppTex, pRez, pPath->GetText(), nFormat, uFlags);
}

// When the item fits the load buffer, its bytes are copied into it. Otherwise the item's own data
// is loaded and freed with FreeData after fnUse runs. A failed CopyData returns false without
// calling fnUse.
template <class FUse>
bool CKivTexLoader::WithItemBytes(CKivRezItem* pItem, FUse fnUse) {
  const uint32_t nSize = pItem->GetSize();
  CKivScratchBuffer* pBuffer = m_pMgr->GetLoadBuffer();
  if (pBuffer != nullptr && nSize <= static_cast<uint32_t>(pBuffer->GetCapacity())) {
    if (uint8_t* pData = pBuffer->Acquire()) {
      const bool bOk = pItem->CopyData(pData) && fnUse(static_cast<const uint8_t*>(pData), nSize);
      pBuffer->Release();
      return bOk;
    }
  }
  const uint8_t* pData = pItem->GetData();
  if (pData == nullptr)
    return false;
  const bool bOk = fnUse(pData, nSize);
  pItem->FreeData();
  return bOk;
}

// This succeeds only when the manager decodes on first use and the loader's ProbeShape can read
// width, height and alpha from the given bytes. The texture then keeps the item, and no pixels are
// decoded now.
bool CKivTexLoader::CreateForFirstUse(CKivTex* pTex, CKivRezItem* pItem, const uint8_t* pBytes, uint32_t nSize,
                                      KivPixelFormat nFormat, uint32_t uFlags) {
  plat::ImageShape shape;
  if (!m_pMgr->DecodesOnFirstUse() || !ProbeShape(pBytes, nSize, pItem->GetSize(), &shape))
    return false;
  // The default format follows the probed alpha, as LoadFromMemory does with the decoded image.
  if (nFormat == 0 || nFormat == kNoFormat)
    nFormat = m_pMgr->GetDefaultTexFormat(shape.bAlpha);
  return pTex->CreateOnFirstUse(shape.nWidth, shape.nHeight, nFormat, uFlags, pItem);
}

// For example, a 10000-byte item is probed from its first 4096 bytes. If the probe succeeds, only
// those bytes are read. A 3000-byte item, or one whose header needs more than the prefix, is read
// whole. It is probed again over all its bytes and, failing that, decoded at once through
// LoadFromMemory.
bool CKivTexLoader::LoadTexFromRez(CKivTex** ppTex, CKivRezItem* pItem, KivPixelFormat nFormat, uint32_t uFlags) {
  if (!m_bInitialized || ppTex == nullptr || *ppTex == nullptr || pItem == nullptr || pItem->GetSize() == 0)
    return false;
  // A picture whose decode waits needs only its header now: its start is read, not all of it.
  if (m_pMgr->DecodesOnFirstUse() && pItem->GetSize() > kProbePrefixBytes) {
    // The prefix lives on the stack. A short read skips the probe and leads to the whole-item
    // path.
    uint8_t prefix[kProbePrefixBytes];
    if (pItem->ReadPrefix(kProbePrefixBytes, prefix) == kProbePrefixBytes &&
        CreateForFirstUse(*ppTex, pItem, prefix, kProbePrefixBytes, nFormat, uFlags))
      return true;
  }
  return WithItemBytes(pItem, [&](const uint8_t* pData, uint32_t nSize) {
    return CreateForFirstUse(*ppTex, pItem, pData, nSize, nFormat, uFlags) ||
           LoadFromMemory(ppTex, pData, nSize, nFormat, uFlags);
  });
}

// The decoded size must match the texture's current width and height exactly. On a mismatch or a
// failed decode, CopyFromCxImage is never called, so the texture keeps its pixels.
bool CKivTexLoader::FillFromRezItem(CKivTex* pTex, CKivRezItem* pItem) {
  if (!m_bInitialized || pTex == nullptr || pItem == nullptr || pItem->GetSize() == 0)
    return false;
  return WithItemBytes(pItem, [&](const uint8_t* pData, uint32_t nSize) {
    plat::KitImage image;
    if (!DecodeToCxImage(&image, pData, nSize) || !image.IsValid() || image.GetWidth() != pTex->GetXSizeInt() ||
        image.GetHeight() != pTex->GetYSizeInt())
      return false;
    return pTex->CopyFromCxImage(&image);
  });
}

// ---------------------------------------------------------------------------------------------------------
// Kit decoders

CKivTexLoaderKitDecoder::CKivTexLoaderKitDecoder(CKivTexMgr* pMgr, const char* pszExtension, int32_t nTypeCode,
                                                 int nKitFormat)
    : CKivTexLoader(pMgr), m_pszExtension(pszExtension), m_nTypeCode(nTypeCode), m_nKitFormat(nKitFormat) {}

// The bytes go straight to the kit decoder selected by the format chosen at construction.
bool CKivTexLoaderKitDecoder::DecodeToCxImage(plat::KitImage* pImage, const uint8_t* pBytes, uint32_t nSize) {
  if (!m_bInitialized || pImage == nullptr || pBytes == nullptr || nSize == 0)
    return false;
  return pImage->Decode(pBytes, nSize, m_nKitFormat);
}

// This delegates to the kit's header probe for this loader's format. nFileSize lets the probe
// judge a prefix against the full length.
bool CKivTexLoaderKitDecoder::ProbeShape(const uint8_t* pBytes, uint32_t nSize, uint32_t nFileSize,
                                         plat::ImageShape* pShape) {
  return m_bInitialized && pBytes != nullptr && pShape != nullptr &&
         plat::ProbeImage(m_nKitFormat, pBytes, nSize, nFileSize, *pShape);
}

// Each expansion defines the constructor, binding the extension, type code and kit format, and the
// class-name lookup for one kit loader.
#define KIV_DEFINE_KIT_LOADER(Name, Ext, Type, Kit)                                                             \
  CKivTexLoader##Name::CKivTexLoader##Name(CKivTexMgr* pMgr) : CKivTexLoaderKitDecoder(pMgr, Ext, Type, Kit) {} \
  const CKivString* CKivTexLoader##Name::GetClassName() const {                                                 \
    return Kiv_BuildClassName(g_ClassName_CKivTexLoader##Name);                                                 \
  }
KIV_DEFINE_KIT_LOADER(JP2, ".jp2", kKivTexTypeJp2, plat::kImageFormatJpeg2000)
KIV_DEFINE_KIT_LOADER(JPG, ".jpg", kKivTexTypeJpg, plat::kImageFormatJpeg)
KIV_DEFINE_KIT_LOADER(PNG, ".png", kKivTexTypePng, plat::kImageFormatPng)
KIV_DEFINE_KIT_LOADER(BMP, ".bmp", kKivTexTypeBmp, plat::kImageFormatBmp)
KIV_DEFINE_KIT_LOADER(TGA, ".tga", kKivTexTypeTga, plat::kImageFormatTga)
KIV_DEFINE_KIT_LOADER(GIF, ".gif", kKivTexTypeGif, plat::kImageFormatGif)
KIV_DEFINE_KIT_LOADER(PCX, ".pcx", kKivTexTypePcx, plat::kImageFormatPcx)
#undef KIV_DEFINE_KIT_LOADER

// ---------------------------------------------------------------------------------------------------------
// KIM

const CKivString* CKivTexLoaderKIM::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivTexLoaderKIM);
}

// The runner's return value is ignored. Success is judged only by whether the kit image came out
// valid. The context passed is null and the depth is 0.
bool CKivTexLoaderKIM::DecodeToCxImage(plat::KitImage* pImage, const uint8_t* pBytes, uint32_t nSize) {
  if (!m_bInitialized || pImage == nullptr || pBytes == nullptr || nSize == 0)
    return false;
  CKivRez* pRez = m_pMgr->GetRezSource();
  void* pTextSource = m_pMgr->GetScriptTextSource();
  KivImageScriptRunner pRunner = g_pImageScriptRunner;
  if (pRez == nullptr || pTextSource == nullptr || pRunner == nullptr)
    return false;
  pRunner(pRez, pBytes, nSize, pImage, kScriptArg, kScriptBpp, pTextSource, nullptr, 0);
  return pImage->IsValid();
}

// ---------------------------------------------------------------------------------------------------------
// KID

const CKivString* CKivTexLoaderKID::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivTexLoaderKID);
}

// The container is parsed from the bytes, and only its image-data entry is used. That entry must
// have pixels and a size the kit allows.
bool CKivTexLoaderKID::DecodeToCxImage(plat::KitImage* pImage, const uint8_t* pBytes, uint32_t nSize) {
  if (!m_bInitialized || pImage == nullptr || pBytes == nullptr || nSize == 0)
    return false;
  CKivImageDataFormat container;
  if (!container.Parse(pBytes, nSize))
    return false;
  const CKivImageDataFormat::CImageDataInst* pData = container.FindImageData();
  if (pData == nullptr || pData->m_pPixels == nullptr)
    return false;
  const int nWidth = static_cast<int>(pData->m_nWidth);
  const int nHeight = static_cast<int>(pData->m_nHeight);
  if (!plat::IsImageSizeAllowed(pData->m_nWidth, pData->m_nHeight))
    return false;

  KivPixelFormat nFormat = Kiv_PixelFormatNormalize(pData->m_nFormat);
  // Alpha is taken only when the normalised format's top byte is at least 2 and its low byte is 2.
  // The kit image then gets an alpha channel.
  const bool bAlpha = (nFormat >> 24) >= 2 && (nFormat & 0xFFu) == 2;
  // The container image sets the size: the kit image the manager hands in is empty.
  if (!pImage->IsValid() && !pImage->Create(nWidth, nHeight, 24, 0))
    return false;
  if (bAlpha)
    pImage->AlphaCreate();

  // Formats whose top byte is below 2 are read as the default layout. Low-byte variants other than
  // 0, 3 and 4 are cleared before conversion.
  if ((nFormat >> 24) < 2)
    nFormat = kKivPixelFormatDefault;
  const uint32_t nVariant = nFormat & 0xFFu;
  if (nVariant != 0 && nVariant != 3 && nVariant != 4)
    nFormat &= ~0xFFu;
  const uint8_t* pPixels = pData->m_pPixels;
  uint32_t nPitch = pData->m_nPitch;
  std::unique_ptr<uint8_t[]> pConverted;
  // Any other layout is converted into a new buffer of the default format with pitch width × 4.
  // The buffer is owned by pConverted and freed on return.
  if (nFormat != kKivPixelFormatDefault) {
    uint32_t nConvertedSize = 0;
    if (!Kiv_ConvertPixelsAlloc(nFormat, kKivPixelFormatDefault, pPixels, nWidth, nHeight, pConverted, nConvertedSize,
                                static_cast<int>(nPitch), nWidth * 4)) {
      std::printf("Failed to convert KID image to URGB8888 format!\n");
      return false;
    }
    pPixels = pConverted.get();
    nPitch = static_cast<uint32_t>(nWidth) * 4;
  } else if (nPitch < static_cast<uint32_t>(nWidth) * 4) {
    return false;
  }

  // Only the rows and columns present in both images are written.
  const int nRows = std::min(nHeight, pImage->GetHeight());
  const int nCols = std::min(nWidth, pImage->GetWidth());
  const bool bPalette = pImage->GetPaletteSize() != 0;
  const bool bKitAlpha = pImage->HasAlpha();
  for (int y = 0; y < nRows; ++y) {
    const uint8_t* pRow = pPixels + static_cast<size_t>(y) * nPitch;
    uint8_t* pKitRow = pImage->GetBits(y);
    for (int x = 0; x < nCols; ++x) {
      // The four bytes of each source pixel form one little-endian word. Bytes 0 to 2 become the
      // colour, and byte 3 becomes the alpha when the kit image has an alpha channel.
      const uint32_t w = static_cast<uint32_t>(pRow[x * 4]) | (static_cast<uint32_t>(pRow[x * 4 + 1]) << 8) |
                         (static_cast<uint32_t>(pRow[x * 4 + 2]) << 16) |
                         (static_cast<uint32_t>(pRow[x * 4 + 3]) << 24);
      const plat::KitColor color{static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w >> 16),
                                 0};
      // A palette image stores the nearest palette index. Any other image gets three bytes per
      // pixel, written blue, green, red.
      if (bPalette) {
        pImage->SetPixelIndex(x, y, pImage->GetNearestIndex(color));
      } else {
        pKitRow[x * 3] = color.nBlue;
        pKitRow[x * 3 + 1] = color.nGreen;
        pKitRow[x * 3 + 2] = color.nRed;
      }
      if (bKitAlpha)
        pImage->AlphaSet(x, y, static_cast<uint8_t>(w >> 24));
    }
  }
  return true;
}
