// The house image theme block from any bytes: a short block is refused and keeps the theme; a whole one gives
// an upper-case theme of at most 49 characters, terminated, that saves back as it reads and names images that
// fit their buffer.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivWap.h"
#include "game/base/HouseData.h"
#include "game/world/HouseImages.h"

namespace {

bool SetUpOnce() {
  static CImageMgr s_Images{nullptr};
  g_Wap.m_pImageMgr = &s_Images;
  // A few defined models, so that a theme change walks real names through the image manager.
  for (int32_t nModel : {0, 7, 31, 260, 501}) {
    g_HouseData[nModel].nModelID = nModel;
    g_HouseData[nModel].nValues[0] = 1;
  }
  std::atexit([] { g_Wap.m_pImageMgr = nullptr; });
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  static const bool s_bReady = SetUpOnce();
  (void)s_bReady;
  g_HouseImageMgr.ClearThemeName();
  g_HouseImageMgr.SetHouseImageTheme("NORMAL");
  const uint8_t* pEnd = g_HouseImageMgr.LoadHouseImageData(pData, pData + nSize);
  const std::string sTheme = g_HouseImageMgr.GetTheme();
  if (nSize < kHouseImageBlockSize) {
    if (pEnd != nullptr || sTheme != "NORMAL")
      std::abort();
    return 0;
  }
  if (pEnd != pData + kHouseImageBlockSize || sTheme.empty() || sTheme.size() >= kHouseImageThemeSize)
    std::abort();
  for (char c : sTheme)
    if (std::islower(static_cast<unsigned char>(c)))
      std::abort();
  // An empty saved name leaves the theme; any other replaces it, cut at 49 characters and upper-cased.
  const size_t nName = strnlen(reinterpret_cast<const char*>(pData), kHouseImageThemeSize - 1);
  if (nName != 0 && sTheme.size() != nName)
    std::abort();
  uint8_t saved[kHouseImageBlockSize];
  if (g_HouseImageMgr.SaveHouseImageData(saved, saved + sizeof(saved)) != saved + sizeof(saved) ||
      std::strcmp(reinterpret_cast<const char*>(saved), sTheme.c_str()) != 0)
    std::abort();
  for (int32_t nKind = -1; nKind <= kHouseImageKinds; ++nKind) {
    const char* pszName = g_HouseImageMgr.GetHouseImageName(nKind, 501);
    if ((pszName != nullptr) != (nKind >= 0 && nKind < kHouseImageKinds))
      std::abort();
  }
  return 0;
}
