// Any bytes read as the progress map's info file over a fixed town table and blank pictures: loading never
// crashes or reads past the end, keeps its towns within the table and its tiles within their limit, places
// every level inside a known town, and unloading leaves neither items nor map buttons behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRezMgr.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivWap.h"
#include "bench/BenchScene.h"
#include "game/base/TownMgr.h"
#include "game/play/LogicRegistry.h"
#include "game/screens/ProMgr.h"
#include "game/screens/ProTown.h"
#include "tools/rezpack/RezWriter.h"

namespace {

bool SetUpOnce() {
  static CKivDisplayMgrD3DWin s_Display;
  static std::string s_sArchive;
  if (!InitBenchScene(s_Display, g_Wap) || RegisterLogicsInto(g_Wap.m_pLogicMgr) <= 0)
    return false;
  CImageMgr* pImages = g_Wap.m_pImageMgr;
  for (int32_t n = 1; n <= 3; ++n)
    pImages->AddImageBlank(200, 150, kProTownsSet, n, true);
  pImages->AddImageBlank(64, 64, kProBackgroundSet, 1, true);
  for (int32_t f = 1; f <= 9; ++f)
    pImages->AddImageBlank(16, 16, kProBorderSet, f, true);
  for (const char* pszSet : {"PROGRESS_BUTTONS_RED", "PROGRESS_BUTTONS_BLUE"})
    for (int32_t f = 1; f <= 4; ++f)
      pImages->AddImageBlank(32, 32, pszSet, f, true);
  for (const char* pszSet : {kProNumbersNormal, kProNumbersLocked, kProNumbersHighlight, kProNumbersGate})
    for (int32_t f = 0; f <= 9; ++f)
      pImages->AddImageBlank(8, 12, pszSet, f, true);
  for (int32_t f = 1; f <= 6; ++f)
    pImages->AddImageBlank(16, 16, kProIconsSet, f, true);
  pImages->AddImageBlank(40, 40, kProSelectionSet, 1, true);
  pImages->AddImageBlank(40, 40, kProGateButtonSet, 1, true);
  for (int32_t f = 1; f <= 3; ++f)
    pImages->AddImageBlank(20, 20, kProTokensSet, f, true);
  // Three towns of 3, 2 and 4 levels; the second and third behind gates.
  rezpack::CRezWriter writer;
  writer.AddItem("TOWNS/TOWNS.KIF",
                 "[Town 001]\nNumLevels=3\nButton1_Coord=1 1\nButton2_Coord=1 1\nButton3_Coord=1 1\n"
                 "[Town 002]\nNumLevels=2\nGateStars=4\nButton1_Coord=1 1\nButton2_Coord=1 1\n"
                 "[Town 003]\nNumLevels=4\nGateStars=9\nButton1_Coord=1 1\nButton2_Coord=1 1\n"
                 "Button3_Coord=1 1\nButton4_Coord=1 1\n");
  if (!writer.Build(s_sArchive) || !g_RezMgr.OpenMemory(s_sArchive.data(), s_sArchive.size()) || !g_TownMgr.Init())
    return false;
  g_TownMgr.m_nHighestUnlockedLevel = 4;
  // The scene goes before the display it draws on (a static of this function, destroyed before g_Wap).
  std::atexit([] {
    g_ProMgr.Unload();
    g_ProgressGuiList.RemoveAll();
    g_Wap.Term();
  });
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  static const bool s_bReady = SetUpOnce();
  if (!s_bReady)
    std::abort();
  // An exact copy, so that the sanitizer sees any read past the end.
  std::vector<char> bytes(pData, pData + nSize);
  CKivInfo info;
  if (nSize > 0 && !info.ParseMemory(static_cast<int32_t>(nSize), bytes.data()))
    return 0;
  if (!g_ProMgr.LoadFromInfo(info, 2, (nSize & 1) != 0))
    std::abort();
  int32_t nTiles = 0;
  for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirst(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNext())
    nTiles += p->m_nId == kProTileKind && p->m_nZ == kProTileZ;
  if (nTiles > kProMaxTiles)
    std::abort();
  for (int32_t i = 0; i < g_ProMgr.m_Towns.GetCount(); ++i) {
    const CProTown* pTown = g_ProMgr.GetTown(i);
    if (pTown == nullptr)
      continue;
    if (pTown->m_nTown != i || g_TownMgr.GetTown(i) == nullptr || pTown->GetLevelCount() < 1 ||
        pTown->GetLevelCount() > g_TownMgr.GetTown(i)->m_nLevelCount)
      std::abort();
  }
  for (int32_t nLevel = 1; nLevel <= g_TownMgr.CountLevels(); ++nLevel)
    if (const CProTownLevel* pLevel = g_ProMgr.FindLevelButton(nLevel);
        pLevel != nullptr && g_ProMgr.GetTown(pLevel->m_nTown) == nullptr)
      std::abort();
  g_ProMgr.SetView(static_cast<int32_t>(nSize) * 97, -static_cast<int32_t>(nSize));
  g_ProMgr.ScrollTo(0, 1, 0, 0, INT32_MAX, INT32_MIN);
  g_ProMgr.Update();
  if (g_ProMgr.m_nViewX < 0 || g_ProMgr.m_nViewY < 0)
    std::abort();
  g_ProMgr.Unload();
  if (g_ProMgr.GetItemCount() != 0 || g_ProgressGuiList.GetCount() != 0)
    std::abort();
  g_Wap.m_pDynamicMgr->Update(false);
  return 0;
}
