// The texture manager: loader registry, create operations over texture sources, purge by priority and age.
#include "Src/graphics/KivTexMgr.h"

#include <strings.h>
#include <cstring>
#include <new>
#include <string>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivFilePath.h"
#include "Src/core/KivIterator.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezMgr.h"
#include "Src/core/KivRezWrapRezMgr.h"
#include "Src/core/KivString.h"
#include "Src/core/KivStringX.h"
#include "Src/graphics/KivImageAtlas.h"
#include "Src/graphics/KivTex.h"
#include "Src/graphics/KivTexLoader.h"
#include "Src/graphics/KivTexLoaderAtlas.h"
#include "Src/graphics/KivTexLoaderSource.h"

// Set at the end of a successful Init; the destructor clears it only when it still points to that
// manager.
CKivTexMgr* g_TexMgr = nullptr;

namespace {

// The text from the name's last "." (included) to its end, or null when there is none past the start.
const char* ExtensionOf(const char* pszName) {
  const char* pDot = std::strrchr(pszName, '.');
  // "dir/a.png" gives ".png" and "a.tar.gz" gives ".gz", while "readme" and ".hidden" give null.
  return (pDot != nullptr && pDot != pszName) ? pDot : nullptr;
}

// A CKivString as UTF-8 text (empty for none).
std::string Utf8Of(const CKivString* pText) {
  if (pText == nullptr)
    return {};
  // GetUtf8 is called on a copy, and its text is copied into the std::string while sCopy is still
  // alive.
  CKivString sCopy(*pText);
  int32_t nLength = 0;
  const char* psz = sCopy.GetUtf8(&nLength, nullptr, false);
  return psz != nullptr ? std::string(psz) : std::string();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// CKivScratchBuffer

CKivScratchBuffer::~CKivScratchBuffer() {
  Free();
}

bool CKivScratchBuffer::Allocate(uint32_t nSize) {
  // Refused while acquired. Otherwise the old memory is freed first, so a failing size such as 0
  // still leaves the buffer empty.
  if (m_bInUse)
    return false;
  Free();
  // The capacity is an int32_t, so sizes above INT32_MAX are refused rather than truncated.
  if (nSize == 0 || nSize > static_cast<uint32_t>(INT32_MAX))
    return false;
  m_pData = new (std::nothrow) uint8_t[nSize];
  if (m_pData == nullptr)
    return false;
  m_nCapacity = static_cast<int32_t>(nSize);
  return true;
}

uint8_t* CKivScratchBuffer::Acquire() {
  // Only one holder at a time: a second Acquire returns null until Free clears the in-use mark.
  if (m_pData == nullptr || m_bInUse)
    return nullptr;
  m_bInUse = true;
  return m_pData;
}

void CKivScratchBuffer::Free() {
  delete[] m_pData;
  m_pData = nullptr;
  m_nCapacity = 0;
  m_bInUse = false;
}

// ---------------------------------------------------------------------------------------------------------
// CKivTexMgr: life

CKivTexMgr::~CKivTexMgr() {
  // Term runs first so that masters, loaders and textures are taken down in its order before the
  // lists are cleared.
  if (m_bInitialized)
    Term();
  m_Loaders.RemoveAll();
  m_Textures.RemoveAll();
  if (g_TexMgr == this)
    g_TexMgr = nullptr;
}

const CKivString* CKivTexMgr::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivTexMgr);
}

bool CKivTexMgr::Init(CKivTexHost* pHost, uint32_t uFlags) {
  if (pHost == nullptr)
    return false;
  // The host's answers are cached first, because the atlas manager's Init below needs the archive
  // source and the log.
  m_pRezSource = pHost->GetRezSource();
  m_pScriptTextSource = pHost->GetScriptTextSource();
  m_pLog = pHost->GetLog();
  m_pHost = pHost;

  // The atlas manager is created only once and is kept by a later Init, including after an Init
  // that failed further on.
  if (m_pAtlasMgr == nullptr)
    m_pAtlasMgr = new (std::nothrow) CKivImageAtlasMgr();
  if (m_pAtlasMgr == nullptr)
    return false;
  // With no archive source on the host, the atlas manager is initialised with a null archive
  // manager.
  CKivRezMgr* pRezMgr = m_pRezSource != nullptr ? m_pRezSource->GetRezMgr() : nullptr;
  if (!m_pAtlasMgr->Init(0, pRezMgr, m_pLog, nullptr))
    return false;

  m_uInitFlags = uFlags;
  if (!InitPlatform())
    return false;
  // m_bInitialized is set only after the platform is up, so an earlier failure leaves Term a
  // no-op.
  m_bInitialized = true;

  // Each loader has its own extension, and FindLoader picks one by it, ".kam" and ".kat" included.
  // AddLoaderOwned drops the creation reference of each.
  AddLoaderOwned(new CKivTexLoaderKIM(this));
  AddLoaderOwned(new CKivTexLoaderJP2(this));
  AddLoaderOwned(new CKivTexLoaderJPG(this));
  AddLoaderOwned(new CKivTexLoaderPNG(this));
  AddLoaderOwned(new CKivTexLoaderKID(this));
  AddLoaderOwned(new CKivTexLoaderBMP(this));
  AddLoaderOwned(new CKivTexLoaderTGA(this));
  AddLoaderOwned(new CKivTexLoaderGIF(this));
  AddLoaderOwned(new CKivTexLoaderPCX(this));
  AddLoaderOwned(new CKivTexLoaderKAM(this));
  AddLoaderOwned(new CKivTexLoaderKAT(this));

  if ((uFlags & kKivTexMgrInitScratchBuffers) != 0) {
    if (m_nLoadBufferSize > 0)
      CreateScratchBuffer(&m_pLoadBuffer, m_nLoadBufferSize,
                          "CKivTexMgr::Init : Load Scratch Buffer Allocated : size=%u\n");
    // Width and height are widened to int64_t so the product can't overflow: 1920×1080×4 =
    // 8,294,400 is taken, while 40000×20000×4 = 3.2e9 exceeds INT32_MAX and keeps the earlier
    // size.
    const int64_t nWidth = pHost->GetBufferWidth();
    const int64_t nHeight = pHost->GetBufferHeight();
    if (nWidth > 0 && nHeight > 0 && nWidth * nHeight * 4 <= INT32_MAX)
      m_nDecompBufferSize = static_cast<uint32_t>(nWidth * nHeight * 4);
    if (m_nDecompBufferSize > 0)
      CreateScratchBuffer(&m_pDecompBuffer, m_nDecompBufferSize,
                          "CKivTexMgr::Init : Decomp Scratch Buffer Allocated : size=%u\n");
  }
  // The global is published only after everything above has succeeded.
  g_TexMgr = this;
  return true;
}

void CKivTexMgr::CreateScratchBuffer(CKivScratchBuffer** ppBuffer, uint32_t nSize, const char* pszLogFormat) {
  // The new buffer is fully allocated before the old one is replaced. On failure the old buffer
  // stays and nothing is logged.
  auto* pBuffer = new (std::nothrow) CKivScratchBuffer();
  if (pBuffer == nullptr)
    return;
  if (!pBuffer->Allocate(nSize)) {
    delete pBuffer;
    return;
  }
  delete *ppBuffer;
  *ppBuffer = pBuffer;
  CKivLog::PrintfChecked(m_pLog, pszLogFormat, nSize);
}

void CKivTexMgr::Term() {
  if (!m_bInitialized)
    return;
  // Scratch buffers and loaders go before any texture is touched.
  delete m_pLoadBuffer;
  m_pLoadBuffer = nullptr;
  delete m_pDecompBuffer;
  m_pDecompBuffer = nullptr;
  m_Loaders.RemoveAll();
  // Masters go first: they release the atlas textures they own before the textures below are walked.
  if (m_pAtlasMgr != nullptr)
    m_pAtlasMgr->RemoveAllMasters();

  CKivCollectionList::CElem* pElem = m_Textures.GetHeadElem();
  // The next element is read first, because the current one is unlinked inside the loop.
  while (pElem != nullptr) {
    CKivCollectionList::CElem* pNext = pElem->m_pNext;
    auto* pTex = static_cast<CKivTex*>(pElem->m_pObject);
    if (pTex != nullptr && pTex->IsValid()) {
      pTex->SetMgrElem(nullptr);
      // A texture that someone still holds outlives this manager: it must not reach back into it.
      if (pTex->GetRefCount() > 1)
        pTex->SetMgr(nullptr);
      // Textures are unlinked here without being released.
      m_Textures.UnlinkElem(pElem);
    } else {
      CKivLog::PrintfChecked(m_pLog,
                             "CKivTexMgr::Term : Invalid texture found freeing textures (ignored) address = %x\n",
                             static_cast<unsigned>(reinterpret_cast<uintptr_t>(pTex)));
    }
    pElem = pNext;
  }
  // The platform goes after the textures are detached, and the atlas manager last, since its
  // masters were already emptied above.
  TermPlatform();
  if (m_pAtlasMgr != nullptr) {
    m_pAtlasMgr->Term();
    delete m_pAtlasMgr;
    m_pAtlasMgr = nullptr;
  }
  m_bInitialized = false;
}

// ---------------------------------------------------------------------------------------------------------
// Host answers

KivPixelFormat CKivTexMgr::GetDefaultTexFormat(bool bAlpha) const {
  if (m_pHost != nullptr)
    return m_pHost->GetDefaultTexFormat(bAlpha);
  // Without a host, the fallback is ARGB8888 for alpha and XRGB8888 otherwise.
  return bAlpha ? kKivPixelFormatARGB8888 : kKivPixelFormatXRGB8888;
}

int64_t CKivTexMgr::GetLastDrawTime() const {
  return m_pHost != nullptr ? m_pHost->GetLastDrawTime() : 0;
}

plat::GfxDevice* CKivTexMgr::GetGfxDevice() const {
  return m_pHost != nullptr ? m_pHost->GetGfxDevice() : nullptr;
}

void CKivTexMgr::OnDeviceError(const char* pszCall, const char* pszFile, uint32_t nLine, plat::GfxResult eResult,
                               EKivDeviceCounter eCounter) {
  if (m_pHost != nullptr)
    m_pHost->OnDeviceError(pszCall, pszFile, nLine, eResult, eCounter);
}

// ---------------------------------------------------------------------------------------------------------
// Create operations

CKivTex* CKivTexMgr::CreateSolidTex(int32_t nWidth, int32_t nHeight, uint32_t uColor, KivPixelFormat nFormat,
                                    uint32_t uFlags) {
  // Format 0 is refused, and so is any format that is negative as int32_t, so 0xFFFFFFFF, read as
  // -1, fails here.
  if (nWidth <= 0 || nHeight <= 0 || nFormat == 0 || static_cast<int32_t>(nFormat) < 0)
    return nullptr;
  // A failed new gives a null source, and LoadFromSource turns that into null.
  return LoadFromSource(new (std::nothrow) CKivTexLoaderSourceSolid(nWidth, nHeight, uColor, nFormat, uFlags));
}

CKivTex* CKivTexMgr::CreateEmptyTex(int32_t nWidth, int32_t nHeight, KivPixelFormat nFormat, uint32_t uFlags) {
  if (nWidth <= 0 || nHeight <= 0 || nFormat == 0 || static_cast<int32_t>(nFormat) < 0)
    return nullptr;
  return LoadFromSource(new (std::nothrow) CKivTexLoaderSourceEmpty(nWidth, nHeight, nFormat, uFlags));
}

CKivTex* CKivTexMgr::LoadFromSource(CKivTexLoaderSourceBase* pSource) {
  if (pSource == nullptr)
    return nullptr;
  // CreateTex consumes the source on every path, so the caller gives up its reference here.
  return pSource->CreateTex(this);
}

CKivTex* CKivTexMgr::CreateTexFromFile(const CKivStringX* pName, KivPixelFormat nFormat, uint32_t uFlags) {
  if (pName == nullptr)
    return nullptr;
  return LoadFromSource(new (std::nothrow) CKivTexLoaderSourceFile(pName->GetText(), nFormat, uFlags));
}

CKivTex* CKivTexMgr::CreateTexFromFile(const CKivString* pName, KivPixelFormat nFormat, uint32_t uFlags) {
  if (pName == nullptr)
    return nullptr;
  const std::string sName = Utf8Of(pName);
  return LoadFromSource(new (std::nothrow) CKivTexLoaderSourceFile(sName.c_str(), nFormat, uFlags));
}

CKivTex* CKivTexMgr::CreateTexFromFile(const char* pszName, KivPixelFormat nFormat, uint32_t uFlags) {
  if (pszName == nullptr)
    return nullptr;
  auto* pSource = new (std::nothrow) CKivTexLoaderSourceFile(pszName, nFormat, uFlags);
  if (pSource == nullptr)
    return nullptr;
  // Only this overload first offers the source to the extension's loader through
  // CreateTexFromSource, and falls back to the generic path when that gives nothing.
  const char* pszExt = ExtensionOf(pszName);
  // With no extension, no loader is tried and the file source later fails in its own LoadInto.
  if (CKivTexLoader* pLoader = pszExt != nullptr ? FindLoader(pszExt) : nullptr) {
    if (CKivTex* pTex = pLoader->CreateTexFromSource(pSource))
      return pTex;
  }
  return LoadFromSource(pSource);
}

CKivTex* CKivTexMgr::CreateTexFromRezItem(CKivRezMgr* pRezMgr, const char* pszPath, KivPixelFormat nFormat,
                                          uint32_t uFlags) {
  if (pRezMgr == nullptr || pszPath == nullptr || pRezMgr->GetRootDir() == nullptr)
    return nullptr;
  // The item is found under the root directory whatever its type, and its loader is chosen later
  // from the item's type code.
  CKivRezItem* pItem = pRezMgr->GetRootDir()->FindItemAnyType(pszPath);
  if (pItem == nullptr)
    return nullptr;
  CKivStringX xName;
  NormalizePathName(pszPath, &xName);
  return LoadFromSource(new (std::nothrow) CKivTexLoaderSourceRezItem(pItem, xName.GetText(), nFormat, uFlags));
}

CKivTex* CKivTexMgr::CreateTexFromRezItem(CKivRezItem* pItem, KivPixelFormat nFormat, uint32_t uFlags,
                                          const char* pszName) {
  if (pItem == nullptr)
    return nullptr;
  // Without a name, the item's own path name is used for the source.
  const std::string sName = pszName != nullptr ? std::string(pszName) : pItem->GetPathName();
  return LoadFromSource(new (std::nothrow) CKivTexLoaderSourceRezItem(pItem, sName.c_str(), nFormat, uFlags));
}

CKivTex* CKivTexMgr::CreateTexFromMemory(const uint8_t* pBytes, uint32_t nSize, const CKivStringX* pTypeName,
                                         bool bOwnsBytes, KivPixelFormat nFormat, uint32_t uFlags) {
  if (pBytes == nullptr || nSize == 0)
    return nullptr;
  // A null type name becomes "", which the memory source's LoadInto refuses.
  const char* pszType = pTypeName != nullptr ? pTypeName->GetText() : "";
  return LoadFromSource(new (std::nothrow)
                            CKivTexLoaderSourceMemory(pszType, pBytes, nSize, bOwnsBytes, nFormat, uFlags));
}

CKivTex* CKivTexMgr::CreateTexFromMemory(const uint8_t* pBytes, uint32_t nSize, const CKivString* pTypeName,
                                         bool bOwnsBytes, KivPixelFormat nFormat, uint32_t uFlags) {
  if (pBytes == nullptr || nSize == 0)
    return nullptr;
  const std::string sType = Utf8Of(pTypeName);
  return LoadFromSource(new (std::nothrow)
                            CKivTexLoaderSourceMemory(sType.c_str(), pBytes, nSize, bOwnsBytes, nFormat, uFlags));
}

CKivTex* CKivTexMgr::CreateTexFromCxImage(plat::KitImage* pImage, bool bOwnsImage, KivPixelFormat nFormat,
                                          uint32_t uFlags) {
  // Nothing is checked here; a null or invalid image reaches the source's LoadInto, which returns
  // false.
  return LoadFromSource(new (std::nothrow) CKivTexLoaderSourceCxImage(pImage, bOwnsImage, nFormat, uFlags));
}

// ---------------------------------------------------------------------------------------------------------
// Registration

bool CKivTexMgr::AddTex(CKivTex* pTex) {
  if (pTex == nullptr)
    return false;
  // Already listed: true is returned and no reference is taken or dropped.
  if (pTex->GetMgrElem() != nullptr)
    return true;
  // The manager is set before the add and stays set if AddEx fails.
  pTex->SetMgr(this);
  CKivCollectionBagInternalElem* pElem = nullptr;
  if (!m_Textures.AddEx(pTex, &pElem))
    return false;
  pTex->SetMgrElem(pElem);
  return true;
}

bool CKivTexMgr::AddTexOwned(CKivTex* pTex) {
  if (pTex == nullptr || !pTex->IsValid())
    return false;
  if (pTex->GetMgrElem() != nullptr) {
    // Already listed: the list keeps the one reference it has, the caller's goes.
    pTex->Release();
    return true;
  }
  // If listing fails, the caller keeps its reference.
  if (!AddTex(pTex))
    return false;
  pTex->Release();
  return true;
}

bool CKivTexMgr::RemoveTex(CKivTex* pTex) {
  if (pTex == nullptr || pTex->GetMgrElem() == nullptr)
    return false;
  auto* pElem = static_cast<CKivCollectionList::CElem*>(pTex->GetMgrElem());
  // The element is cleared first, so AddTex can list the texture again later.
  pTex->SetMgrElem(nullptr);
  return m_Textures.UnlinkElem(pElem);
}

bool CKivTexMgr::AddLoader(CKivTexLoader* pLoader) {
  // A second loader for an extension already present (compared case-insensitively) is refused.
  if (pLoader == nullptr || FindLoader(pLoader->GetExtension()) != nullptr)
    return false;
  return m_Loaders.AddTail(pLoader);
}

bool CKivTexMgr::AddLoaderOwned(CKivTexLoader* pLoader) {
  if (pLoader == nullptr)
    return false;
  pLoader->SetHeapOwned(true);
  const bool bAdded = AddLoader(pLoader);
  // The creation reference is dropped whether or not the add worked, so a refused loader is let go
  // here.
  pLoader->Release();
  return bAdded;
}

CKivTexLoader* CKivTexMgr::FindLoader(const char* pszExtension) const {
  if (pszExtension == nullptr || *pszExtension == '\0')
    return nullptr;
  for (CKivCollectionList::CElem* pElem = m_Loaders.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext) {
    auto* pLoader = static_cast<CKivTexLoader*>(pElem->m_pObject);
    // strcasecmp makes ".PNG" find the ".png" loader; the first match in list order wins.
    if (pLoader != nullptr && strcasecmp(pLoader->GetExtension(), pszExtension) == 0)
      return pLoader;
  }
  return nullptr;
}

CKivTexLoader* CKivTexMgr::FindLoader(const CKivStringX* pExtension) const {
  return pExtension != nullptr ? FindLoader(pExtension->GetText()) : nullptr;
}

CKivTexLoader* CKivTexMgr::FindLoader(const CKivString* pExtension) const {
  const std::string sExt = Utf8Of(pExtension);
  return FindLoader(sExt.c_str());
}

// ---------------------------------------------------------------------------------------------------------
// Purge

bool CKivTexMgr::IsEligibleForPurge(CKivTex* pTex, int64_t nMinSize, int64_t nMaxSize, int32_t nMaxPriority,
                                    int64_t nOldestTime, int64_t nNewestTime) const {
  const int64_t nSize = pTex->GetMemorySize();
  // Each window is inclusive: with min 1024 and max 4096, a texture of exactly 4096 bytes passes,
  // and priority passes when it is at most nMaxPriority.
  if (nSize < nMinSize || nSize > nMaxSize || pTex->GetPriority() > nMaxPriority)
    return false;
  if (!pTex->IsCreated() || pTex->IsLocked())
    return false;
  if (pTex->GetLastUseTime() < nOldestTime || pTex->GetLastUseTime() > nNewestTime)
    return false;
  const uint32_t uFlags = pTex->GetTexFlags();
  if ((uFlags & KivTexFlagNeverPurge) != 0)
    return false;
  // Display-mode-only textures are purged only when a host exists and allows it.
  if ((uFlags & KivTexFlagDisplayModeOnly) != 0 && (m_pHost == nullptr || !m_pHost->IsDisplayModePurgeAllowed()))
    return false;
  return (pTex->GetKeepFlags() & kKivTexKeepFromPurge) == 0;
}

int64_t CKivTexMgr::FreeTexMemoryPercent(int32_t nPercent, int32_t nReserved, int64_t nMinSize, int64_t nMaxSize,
                                         int32_t nMaxPriority, int64_t nOldestTime, int64_t nNewestTime) {
  // Rounded to the nearest byte: 25% of 1002 gives (25050 + 50) / 100 = 251.
  const int64_t nBytes = (m_nTexMemoryInUse * nPercent + 50) / 100;
  return FreeTexMemory(nBytes, nReserved, nMinSize, nMaxSize, nMaxPriority, nOldestTime, nNewestTime);
}

int64_t CKivTexMgr::FreeTexMemory(int64_t nBytes, int32_t nReserved, int64_t nMinSize, int64_t nMaxSize,
                                  int32_t nMaxPriority, int64_t nOldestTime, int64_t nNewestTime) {
  // Nothing is freed when nothing is asked for or nothing is counted as in use.
  if (nBytes <= 0 || m_nTexMemoryInUse <= 0)
    return 0;
  int64_t nFreed = 0;
  // A request for all memory or more frees every eligible texture in list order, with no sorting
  // and no early stop.
  if (nBytes >= m_nTexMemoryInUse) {
    for (CKivCollectionList::CElem* pElem = m_Textures.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext) {
      auto* pTex = static_cast<CKivTex*>(pElem->m_pObject);
      if (pTex != nullptr && IsEligibleForPurge(pTex, nMinSize, nMaxSize, nMaxPriority, nOldestTime, nNewestTime) &&
          pTex->Free())
        nFreed += pTex->GetMemorySize();
    }
    return nFreed;
  }
  // For a partial request, eligible textures go into a sorted list and are freed in its order.
  CKivCollectionListSorted sorted;
  for (CKivCollectionList::CElem* pElem = m_Textures.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext) {
    auto* pTex = static_cast<CKivTex*>(pElem->m_pObject);
    if (pTex != nullptr && IsEligibleForPurge(pTex, nMinSize, nMaxSize, nMaxPriority, nOldestTime, nNewestTime))
      sorted.Add(pTex);
  }
  // The loop stops once the total reaches nBytes, so it may overshoot: asking 300 and freeing 200
  // then 150 returns 350.
  for (CKivCollectionList::CElem* pElem = sorted.GetHeadElem(); pElem != nullptr && nFreed < nBytes;
       pElem = pElem->m_pNext) {
    auto* pTex = static_cast<CKivTex*>(pElem->m_pObject);
    if (pTex->Free())
      nFreed += pTex->GetMemorySize();
  }
  return nFreed;
}
