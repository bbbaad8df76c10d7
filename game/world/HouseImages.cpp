// The house images and their theme: names built from the model and kind, loaded from the archive on first use.
#include "game/world/HouseImages.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include <strings.h>

#include "Src/core/KivLog.h"
#include "Src/core/KivLookupMisses.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivWap.h"
#include "game/base/HouseData.h"

// The one manager that FindHoverImageSet and the house logics go through; it holds the current
// theme name and the buffer of the last built image-set name.
CHouseImageMgr g_HouseImageMgr;

namespace {

// 49 characters leave index 49 for the terminator. strncpy into a zeroed 50-byte buffer with this
// limit therefore always ends in '\0', even when the source is longer.
constexpr int32_t kMaxThemeChars = kHouseImageThemeSize - 1;
// Kinds 15 and 16 (the plants' on and off pictures) do not depend on the theme and stay loaded.
constexpr int32_t kLastThemedKind = kHouseImageButton;

// Pairs a kind's name suffix with whether its folder is named by the theme or by "COMMON".
struct HouseImageKindName {
  const char* pszSuffix;
  bool bThemed;  // false: the "COMMON" folder
};

// Indexed by kind number, so its order must follow HouseImageKind. For example, kind 7 gives
// "_HOVER" under "COMMON", and kind 0 gives "_DISPLAY" under the theme.
constexpr HouseImageKindName kKindNames[kHouseImageKinds] = {
    {"_DISPLAY", true},  {"_CONSTRUCT", true},  {"_DAMAGE", true},   {"_LANDSCAPE", true}, {"_LANDSCAPEGLOW", true},
    {"_ANI", false},     {"_RESTORE", true},    {"_HOVER", false},   {"_SELECTED", false}, {"_DEMOLISH", false},
    {"_PAINT", false},   {"_PAINTGLOW", false}, {"_UPGRADE", false}, {"_PICTURES", false}, {"_BUTTON", false},
    {"_POWERON", false}, {"_POWEROFF", false},
};

bool IsImageKind(int32_t nKind) {
  return nKind >= 0 && nKind < kHouseImageKinds;
}

CImageMgr* SceneImages() {
  return g_Wap.m_pImageMgr;
}

}  // namespace

// Copies, upper-cases and compares the name. When it matches the current theme (for example
// "winter" against a stored "WINTER"), it returns true and unloads nothing.
bool CHouseImageMgr::SetHouseImageTheme(const char* pszName) {
  if (pszName == nullptr || pszName[0] == '\0')
    return false;
  // Zeroed so that a name cut at 49 characters still ends in a terminator.
  char szTheme[kHouseImageThemeSize] = {};
  std::strncpy(szTheme, pszName, kMaxThemeChars);
  for (char* p = szTheme; *p != '\0'; ++p)
    *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  if (strcasecmp(szTheme, m_szTheme) == 0)
    return true;
  // The old theme's names are needed to find what to unload.
  UnloadAllHouseImages();
  // Copies all 50 bytes, so the stored theme is the zero-padded, upper-cased copy.
  std::memcpy(m_szTheme, szTheme, sizeof(m_szTheme));
  return true;
}

// Needs at least 50 bytes between the cursor and the end; any shorter block is refused before
// anything is read.
const uint8_t* CHouseImageMgr::LoadHouseImageData(const uint8_t* p, const uint8_t* pEnd) {
  if (p == nullptr || pEnd == nullptr || pEnd < p || pEnd - p < kHouseImageBlockSize) {
    g_Log.Printf("LoadHouseImageData() - the theme block is missing or short\n");
    return nullptr;
  }
  // A saved name need not carry its terminator.
  char szTheme[kHouseImageThemeSize];
  std::memcpy(szTheme, p, sizeof(szTheme));
  // Forces the terminator at index 49, since the saved 50 bytes may have none.
  szTheme[kMaxThemeChars] = '\0';
  // The result is ignored. An empty saved name makes SetHouseImageTheme return false, which leaves
  // the current theme as it is, but the cursor still moves past the block.
  SetHouseImageTheme(szTheme);
  return p + kHouseImageBlockSize;
}

uint8_t* CHouseImageMgr::SaveHouseImageData(uint8_t* p, const uint8_t* pEnd) const {
  if (p == nullptr || pEnd == nullptr || pEnd < p || pEnd - p < kHouseImageBlockSize)
    return nullptr;
  // Writes the whole 50-byte array, including the terminator and any bytes after it.
  std::memcpy(p, m_szTheme, kHouseImageBlockSize);
  return p + kHouseImageBlockSize;
}

const char* CHouseImageMgr::GetHouseImageName(int32_t nKind, int32_t nModel) {
  if (m_szTheme[0] == '\0' || !IsImageKind(nKind))
    return nullptr;
  const HouseImageKindName& kind = kKindNames[nKind];
  // The model part is the remapped id in three digits. For example, a remapped 12 with theme
  // "WINTER" and kind 0 gives "HOUSES_HOUSE012_WINTER_DISPLAY". snprintf cuts any longer result to
  // 95 characters.
  std::snprintf(m_szName, sizeof(m_szName), "HOUSES_HOUSE%03i_%s%s", RemapModelID(nModel),
                kind.bThemed ? m_szTheme : "COMMON", kind.pszSuffix);
  return m_szName;
}

const char* CHouseImageMgr::GetHouseImageSuffix(int32_t nKind) {
  // An out-of-range kind gets the display suffix instead of null.
  return IsImageKind(nKind) ? kKindNames[nKind].pszSuffix : kKindNames[kHouseImageDisplay].pszSuffix;
}

bool CHouseImageMgr::LoadHouseImage(int32_t nModel, int32_t nKind) {
  if (m_szTheme[0] == '\0' || !IsModelDefined(nModel))
    return false;
  const char* pszName = GetHouseImageName(nKind, nModel);
  CImageMgr* pImages = SceneImages();
  if (pszName == nullptr || pImages == nullptr)
    return false;
  // A set already in the image manager counts as loaded without touching the archive.
  if (pImages->HasImageSet(pszName))
    return true;
  CKivRezDir* pRoot = g_RezMgr.GetRootDir();
  CKivRezDir* pDir = pRoot != nullptr ? pRoot->FindDir(pszName) : nullptr;
  if (pDir == nullptr)
    return false;
  // True only when the archive folder gave at least one image.
  return pImages->AddImagesFromRezDir(pDir, pszName) > 0;
}

// The names are built from m_szTheme, so this has to run while the old theme is still stored. That
// is why SetHouseImageTheme calls it before overwriting the name.
void CHouseImageMgr::UnloadAllHouseImages() {
  CImageMgr* pImages = SceneImages();
  if (m_szTheme[0] == '\0' || pImages == nullptr)
    return;
  for (int32_t nModel = 0; nModel < kHouseDataCount; ++nModel) {
    if (!IsModelDefined(nModel))
      continue;
    // Kinds 0-14 include the COMMON-folder kinds such as _ANI and _HOVER, so those are removed as
    // well; only kinds 15 and 16 survive a theme change.
    for (int32_t nKind = 0; nKind <= kLastThemedKind; ++nKind)
      pImages->RemoveImageSetByName(GetHouseImageName(nKind, nModel));
  }
}

CImageSet* CHouseImageMgr::FindHouseImageSet(int32_t nModel, int32_t nKind) {
  if (!LoadHouseImage(nModel, nKind)) {
    // A house without an animation has no _ANI folder by design: asking is a probe, not a miss.
    if (m_szTheme[0] != '\0' && IsModelDefined(nModel) && nKind != kHouseImageAni)
      Kiv_NoteLookupMiss(EKivLookupKind::Image, GetHouseImageName(nKind, nModel));
    return nullptr;
  }
  // A true load means the image manager exists, so this call has one to use. The name is rebuilt
  // because FindHouseImageSet may be reached with m_szName holding another name.
  return SceneImages()->FindImageSet(GetHouseImageName(nKind, nModel));
}

namespace {

// Indexed by the remapped model id; ids 0-255 fit.
constexpr int32_t kHoverCacheSize = 256;
CImageSet* g_HoverCache[kHoverCacheSize] = {};

}  // namespace

CImageSet* FindHoverImageSet(int32_t nModel) {
  // By the model's own id: the bedroom ids name other models on other levels.
  const int32_t nKey = RemapModelID(nModel);
  // Ids outside the cache are looked up through the manager on every call.
  if (nKey < 0 || nKey >= kHoverCacheSize)
    return g_HouseImageMgr.FindHouseImageSet(nModel, kHouseImageHover);
  CImageSet*& pCached = g_HoverCache[nKey];
  // A set the manager has removed (for example, on a theme change) is let go, and the lookup below
  // finds the current one.
  if (pCached != nullptr && pCached->IsRemoved()) {
    pCached->Release();
    pCached = nullptr;
  }
  if (pCached == nullptr) {
    pCached = g_HouseImageMgr.FindHouseImageSet(nModel, kHouseImageHover);
    // The cache's own reference keeps the pointer readable until ClearHoverImageCache or the
    // removal check above lets it go.
    if (pCached != nullptr)
      pCached->AddRef();
  }
  return pCached;
}

// Releases each held set once and empties every entry, so a second call does nothing.
void ClearHoverImageCache() {
  for (CImageSet*& pSet : g_HoverCache) {
    if (pSet != nullptr)
      pSet->Release();
    pSet = nullptr;
  }
}
