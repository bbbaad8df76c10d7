// The archives and info files the game manager opens at start-up, the marks it puts on archive folders,
// the server updates it waits for, and the town map's cover sprites.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "Src/core/KivInfo.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/core/KivRezWrapRezMgr.h"
#include "Src/core/KivTextUtil.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivTexD3DWin.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivGameWnd.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Page.h"
#include "Src/runtime/PageMgr.h"
#include "game/base/ContentFiles.h"
#include "game/base/GameUtils.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayRun.h"
#include "game/interface/SpriteSets.h"
#include "game/play/GameMgr.h"
#include "game/screens/LoadingScreen.h"
#include "game/screens/StateMgr.h"
#include "online/UpdateMgr.h"
#include "platform/os/Clock.h"
#include "platform/os/FileLookup.h"
#include "platform/window/ActiveWindow.h"

namespace {

constexpr int32_t kLoadingStateType = 18;
// The update fetches are given up after this long without any progress, so no start waits on a silent server.
constexpr uint32_t kUpdateStallLimitMs = 10000;
constexpr const char* kMapCoverGroup = "MAPCOVERSPRITES";

// The real path of a file of the folder, names compared ignoring case, "\" read as a separator.
std::optional<std::string> FindInFolder(const std::string& sPath) {
  return plat::FindPathIgnoreCase(sPath);
}

bool IsRegularFile(const std::string& sPath) {
  std::error_code error;
  return std::filesystem::is_regular_file(sPath, error);
}

bool IsFolder(const std::string& sPath) {
  std::error_code error;
  return std::filesystem::is_directory(sPath, error);
}

// An overlay read from a file when there is one; a damaged file is refused by the archive manager (logged).
bool TryOverlayFile(const std::string& sPath) {
  const std::optional<std::string> found = FindInFolder(sPath);
  return found && IsRegularFile(*found) && g_RezMgr.OpenOverlay(found->c_str());
}

bool TryOpenFile(const std::string& sPath) {
  const std::optional<std::string> found = FindInFolder(sPath);
  return found && IsRegularFile(*found) && g_RezMgr.Open(found->c_str());
}

// The first of the overlay's names that is a file of the content folder.
template <size_t N>
bool TryOverlayNames(const char* const (&apszNames)[N]) {
  const std::string sFolder = GetContentFolder();
  for (const char* pszName : apszNames)
    if (TryOverlayFile(sFolder + pszName))
      return true;
  return false;
}

// One info file read from disk; a file that does not parse is read into a scratch database first, so a broken
// file adds nothing to the real one.
bool LoadInfoFromDisk(const std::string& sPath) {
  const std::optional<std::string> found = FindInFolder(sPath);
  if (!found || !IsRegularFile(*found))
    return false;
  CKivInfo scratch;
  if (!scratch.Load(found->c_str(), nullptr, nullptr))
    return false;
  return g_StringTableInfo.Load(found->c_str(), nullptr, nullptr);
}

bool LoadInfoFromArchive(const std::string& sName, const char* pszMeta) {
  return g_StringTableInfo.Load(sName.c_str(), &g_RezWrapRezMgr, pszMeta);
}

uint16_t g_aTranslationTable[kKivTranslationTableSize];

}  // namespace

std::string GetContentFolder() {
  if (g_sContentFolder[0] != '\0') {
    std::string sFolder = g_sContentFolder;
    if (sFolder.back() != '/' && sFolder.back() != '\\')
      sFolder += '/';
    return sFolder;
  }
  if (g_sExeFolder[0] == '\0')
    FindExeFolder();
  return g_sExeFolder;
}

// ------------------------------------------------------------------------------------------------------------
// Archives

bool CGameMgr::OpenPreRez() {
  const std::string sFolder = GetContentFolder();
  if (TryOpenFile(sFolder + kPreRezFileName))
    return true;
  return g_RezMgr.OpenPreResource();
}

bool CGameMgr::OpenMainRez() {
  const std::string sFolder = GetContentFolder();
  if (g_RezMgr.IsOpen()) {
    // The loading screen's pictures come from the pre archive and are decoded at their first draw, which for
    // some comes only after this: they are decoded before their archive goes.
    if (auto* pTexMgr = dynamic_cast<CKivTexMgrD3DWin*>(Kiv_GetSceneTexMgr(&g_Wap)))
      pTexMgr->FillPendingTextures();
    g_RezMgr.CloseAll();
  }
  bool bOpen = TryOpenFile(sFolder + kMainRezFileName) || TryOpenFile(sFolder + kMainRezOtherFileName);
  if (!bOpen) {
    const std::optional<std::string> found = FindInFolder(sFolder + kDevelopmentContentFolder);
    if (found && IsFolder(*found) && g_RezMgr.Open(found->c_str())) {
      LogPrintf(
          "Running in development (debug) mode. Assets are read from Org directory instead of a resource file.\n");
      bOpen = true;
    }
  }
  if (!bOpen)
    return false;
  TryOverlayFile(sFolder + kPlatformRezFileName);
  return true;
}

bool CGameMgr::AddPartnerRez() {
  return TryOverlayNames(kPartnerRezFileNames) || g_RezMgr.OpenFromResource("PARTNER");
}

bool CGameMgrBase::AddEditionRez() {
  return TryOverlayNames(kEditionRezFileNames) || g_RezMgr.OpenFromResource("EDITION");
}

bool CGameMgr::AddLocalizeRez() {
  return TryOverlayNames(kLocalizeRezFileNames) || g_RezMgr.OpenFromResource("VellacorL");
}

bool CGameMgr::AddExtraRez() {
  return TryOverlayNames(kExtraRezFileNames) || g_RezMgr.OpenFromResource("EXTRA");
}

bool CGameMgrBase::AddUpdateRezFiles() {
  // Each archive the update manager counted is mounted from the very file whose bytes it checked (data folder or
  // content folder, by its exact name), and only while that file is unchanged: no name is looked up again, so a
  // file of another case or one put in its place since is never what is mounted.
  bool bAny = false;
  for (const CUpdateLocalFile& file : g_UpdateMgr.GetLocalUpdateFiles()) {
    if (g_RezMgr.OpenCheckedOverlay(file.sPath.c_str(), file.identity))
      bAny = true;
  }
  return bAny;
}

void CGameMgrBase::MarkArchiveFolders() {
  CKivRezDir* pRoot = g_RezMgr.GetRootDir();
  if (pRoot == nullptr)
    return;
  enum class EFlag { kLeft, kSet, kCleared };
  struct FolderMark {
    const char* pszFolder;
    EFlag eFlag1;
    EFlag eFlag2;
    int32_t nValue;  // 0: left
  };
  static constexpr FolderMark kMarks[] = {
      {"GAME_IMAGES", EFlag::kLeft, EFlag::kCleared, 0},
      {"GAME_IMAGES_ACTIVITY", EFlag::kLeft, EFlag::kSet, 3},
      {"DIALOGS_STORE_PARTNERSHIPS_SINGLE_IMAGES_PANES", EFlag::kLeft, EFlag::kCleared, 0},
      {"LEVEL_IMAGES_DIALOG", EFlag::kSet, EFlag::kLeft, 0},
      {"LEVEL_IMAGES_STATUS", EFlag::kSet, EFlag::kLeft, 0},
      {"GAME_IMAGES_BAR", EFlag::kSet, EFlag::kLeft, 0},
      {"GAME_IMAGES_TOPBAR", EFlag::kSet, EFlag::kLeft, 0},
      {"GAME_IMAGES_SIGNS", EFlag::kSet, EFlag::kLeft, 0},
      {"TOWNS", EFlag::kSet, EFlag::kLeft, 0},
      {"PROGRESS_IMAGES", EFlag::kLeft, EFlag::kCleared, 0},
      {"PROGRESS_IMAGES_BACKGROUND", EFlag::kLeft, EFlag::kSet, 0},
      {"PROGRESS_IMAGES_BORDER", EFlag::kLeft, EFlag::kSet, 0},
      {"PROGRESS_IMAGES_ICONS", EFlag::kLeft, EFlag::kSet, 0},
      {"PROGRESS_IMAGES_TOKENS", EFlag::kLeft, EFlag::kSet, 0},
      {"PROGRESS_IMAGES_TOPBAR", EFlag::kLeft, EFlag::kSet, 0},
      {"GAME_IMAGES_DUMMY", EFlag::kLeft, EFlag::kSet, 0},
      {"GAME_IMAGES_FADE", EFlag::kLeft, EFlag::kSet, 0},
      {"GAME_IMAGES_MAP", EFlag::kLeft, EFlag::kSet, 0},
  };
  for (const FolderMark& mark : kMarks) {
    CKivRezDir* pDir = pRoot->FindDir(mark.pszFolder);
    if (pDir == nullptr)
      continue;
    pDir->SetItemAttributes(kRezKindImage, false, 0, mark.eFlag1 != EFlag::kLeft, mark.eFlag1 == EFlag::kSet,
                            mark.eFlag2 != EFlag::kLeft, mark.eFlag2 == EFlag::kSet);
    if (mark.nValue != 0)
      pDir->SetItemAttributes(kRezKindImage, true, mark.nValue, false, false, false, false);
  }
}

// ------------------------------------------------------------------------------------------------------------
// Info files

bool CGameMgrBase::LoadInfoFiles() {
  // Loose files beside the archives (the content folder) come first; nothing is read from the working folder,
  // so a stray file there cannot change the game's links or texts.
  const std::string sFolder = GetContentFolder();
  bool bAll = true;
  for (const char* pszName : {"game.kif", "build.kif", "config.kif", "partner.kif", "localize.kif", "ingamead.kif"}) {
    if (LoadInfoFromDisk(sFolder + pszName))
      continue;
    if (!LoadInfoFromArchive(std::string("info\\") + pszName, nullptr))
      bAll = false;
  }
  if (LoadInfoFromDisk(sFolder + "language.kif")) {
    LogPrintf("loaded info\\language.kif from file in exe directory\n");
  } else if (LoadInfoFromArchive("info\\language.kif", nullptr)) {
    LogPrintf("loaded info\\language.kif\n");
  } else {
    LogPrintf("failed to load info\\language.kif\n");
    bAll = false;
  }
  return bAll;
}

bool CGameMgrBase::LoadLanguageInfoFiles() {
  const std::string sFolder = GetContentFolder();
  std::snprintf(g_szLanguage, sizeof(g_szLanguage), "%s",
                g_StringTableInfo.GetParamStr("language", nullptr, nullptr, "default", "english"));
  g_bLanguageIsEnglish = strcasecmp(g_szLanguage, "english") == 0;
  const std::string sLang = std::string("lang-") + g_szLanguage + ".kif";
  const std::string sSection = "info\\" + sLang;
  std::string sMeta = std::string("meta-") + g_szLanguage + ".kif";
  // The language is a value of an info file that a loose file can set: its log lines show it escaped.
  const std::string sShownLanguage = Kiv_EscapeLogText(g_szLanguage);
  const char* pszShown = sShownLanguage.c_str();
  // The section of the loose meta file, read from disk.
  if (const std::optional<std::string> meta = FindInFolder(sFolder + sMeta);
      meta && IsRegularFile(*meta) && g_StringTableInfo.Load(sSection.c_str(), nullptr, meta->c_str())) {
    LogPrintf("loaded info\\lang-%s.kif section from meta file meta-%s.kif in exe directory\n", pszShown, pszShown);
    m_bMetaFromExeFolder = true;
    return true;
  }
  m_bMetaFromExeFolder = false;
  sMeta = "info\\" + sMeta;
  if (LoadInfoFromDisk(sFolder + sLang)) {
    LogPrintf("loaded lang-%s.kif from file in exe directory\n", pszShown);
    return true;
  }
  if (LoadInfoFromArchive(sSection, sMeta.c_str())) {
    LogPrintf("loaded info\\lang-%s.kif section from meta file info\\meta-%s.kif\n", pszShown, pszShown);
    return true;
  }
  if (LoadInfoFromArchive(sSection, nullptr)) {
    LogPrintf("loaded info\\lang-%s.kif\n", pszShown);
    return true;
  }
  LogPrintf("failed to load info\\lang-%s.kif\n", pszShown);
  return false;
}

bool CGameMgrBase::LoadTranslationTable() {
  const int32_t nLow = g_StringTableInfo.GetParamInt("TRANSLATIONTABLE", nullptr, nullptr, "VERSION_LOW", 0);
  const int32_t nHigh = g_StringTableInfo.GetParamInt("TRANSLATIONTABLE", nullptr, nullptr, "VERSION_HIGH", 0);
  char szFile[1024];
  std::snprintf(szFile, sizeof(szFile), "%s",
                g_StringTableInfo.GetParamStr("TRANSLATIONTABLE", nullptr, nullptr, "FILE", ""));
  LogPrintf("translation table low = %i high = %i file = %s\n", static_cast<int>(nLow), static_cast<int>(nHigh),
            Kiv_EscapeLogText(szFile).c_str());
  if (g_nWindowsVersion < nLow || g_nWindowsVersion > nHigh || szFile[0] == '\0')
    return false;
  for (int32_t i = 0; i < kKivTranslationTableSize; ++i)
    g_aTranslationTable[i] = static_cast<uint16_t>(i);
  g_pTranslationTable = g_aTranslationTable;
  // The table is read from the archives only: an info text never names a file on disk.
  if (::LoadTranslationTable(szFile)) {
    LogPrintf("Translation table loaded successfully.\n");
    return true;
  }
  LogPrintf("Translation table failed to load!\n");
  g_pTranslationTable = nullptr;
  return false;
}

// ------------------------------------------------------------------------------------------------------------
// Server updates

namespace {

constexpr uint32_t kFirstKeyMessage = 0x0100;
constexpr uint32_t kLastKeyMessage = 0x0109;
constexpr uint32_t kFirstMouseMessage = 0x0200;
constexpr uint32_t kLastMouseMessage = 0x020E;

// What the player asked for while start-up waited, asked again once the wait is over.
struct StartupRequests {
  bool bClose = false;
  bool bQuit = false;
  int nQuitCode = 0;
};

// Takes the window's messages while start-up waits: input is dropped (nothing is up to take it), a request to
// close or quit gives the wait up. Answers whether one came.
bool PumpStartupMessages(StartupRequests& requests) {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (pSystem == nullptr)
    return false;
  bool bClose = false;
  plat::WindowMessage msg;
  while (pSystem->PeekMessage(msg)) {
    if (msg.nMsg == plat::WM_CLOSE) {
      requests.bClose = bClose = true;
      continue;
    }
    if (msg.nMsg == plat::WM_QUIT) {
      requests.bQuit = bClose = true;
      requests.nQuitCode = static_cast<int>(msg.wParam);
      continue;
    }
    if ((msg.nMsg >= kFirstKeyMessage && msg.nMsg <= kLastKeyMessage) ||
        (msg.nMsg >= kFirstMouseMessage && msg.nMsg <= kLastMouseMessage))
      continue;
    pSystem->DispatchMessage(msg);
  }
  return bClose;
}

bool ShouldDrawLoadingFrame(plat::WindowHandle hWnd, bool bFullScreen) {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (pSystem == nullptr || !g_Wap.IsValid())
    return false;
  if (pSystem->IsIconic(hWnd))
    return false;
  return !bFullScreen || pSystem->GetForegroundWindow() == hWnd;
}

// The update's own phase of the loading screen: its label follows the update manager's state.
void DrawLoadingFrame(int32_t nPercent) {
  DrawLoadingScreen(nPercent, -1);
}

}  // namespace

void CGameMgrBase::ProcessServerUpdates() {
  const plat::WindowHandle hWnd = m_pWnd != nullptr ? m_pWnd->m_hWnd : 0;
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  StartupRequests requests;
  g_UpdateMgr.Update();

  // One state's fetch, waited for while it lasts and moves.
  auto waitWhileIn = [&](int32_t nState, uint32_t nEndSleepMs) {
    if (g_UpdateMgr.m_nState != nState)
      return;
    if (nState == kUpdateStateGetControlFile) {
      plat::SleepMs(250);
      g_UpdateMgr.Update();
    }
    if (g_UpdateMgr.m_nState != nState || g_StateMgr.GetCurStateKind() != kLoadingStateType)
      return;
    int32_t nLastPercent = g_UpdateMgr.GetProgressPercent();
    uint32_t nLastProgressMs = plat::GetTickMs();
    while (g_UpdateMgr.m_nState == nState) {
      if (ShouldDrawLoadingFrame(hWnd, m_bStartFullScreen))
        DrawLoadingFrame(g_UpdateMgr.GetProgressPercent());
      g_UpdateMgr.Update();
      plat::SleepMs(100);
      const bool bClose = PumpStartupMessages(requests);
      if (bClose || (pSystem != nullptr && pSystem->IsKeyDown(plat::VK_ESCAPE))) {
        LogPrintf("ProcessServerUpdates : the update was given up by the player\n");
        g_UpdateMgr.Finish();
        break;
      }
      const uint32_t nNow = plat::GetTickMs();
      if (g_UpdateMgr.GetProgressPercent() != nLastPercent) {
        nLastPercent = g_UpdateMgr.GetProgressPercent();
        nLastProgressMs = nNow;
      } else if (nNow - nLastProgressMs >= kUpdateStallLimitMs) {
        LogPrintf("ProcessServerUpdates : no progress for %u ms; the update is given up\n",
                  static_cast<unsigned>(kUpdateStallLimitMs));
        g_UpdateMgr.Finish();
        break;
      }
    }
    if (!g_UpdateMgr.m_bAborted) {
      if (ShouldDrawLoadingFrame(hWnd, m_bStartFullScreen))
        DrawLoadingFrame(100);
      plat::SleepMs(nEndSleepMs);
    }
  };
  waitWhileIn(kUpdateStateGetControlFile, 350);
  waitWhileIn(kUpdateStateGetRezFiles, 50);
  // The player's close stands: it is asked again now that the wait is over.
  if (pSystem != nullptr && requests.bClose && hWnd != 0)
    pSystem->PostMessage(hWnd, plat::WM_CLOSE, 0, 0);
  if (pSystem != nullptr && requests.bQuit)
    pSystem->PostQuitMessage(requests.nQuitCode);
}

// ------------------------------------------------------------------------------------------------------------
// Map covers

namespace {

std::string CoverFolder(int32_t nTown, int32_t nMap) {
  char szFolder[96];
  std::snprintf(szFolder, sizeof(szFolder), "TOWNS_TOWN%03i_BACKGROUNDS_CUTOUTS%02i", static_cast<int>(nTown),
                static_cast<int>(nMap));
  return szFolder;
}

CKivRezDir* FindCoverDir(int32_t nTown, int32_t nMap) {
  CKivRezDir* pRoot = g_RezMgr.GetRootDir();
  return pRoot != nullptr ? pRoot->FindDir(CoverFolder(nTown, nMap).c_str()) : nullptr;
}

CImageMgr* SceneImages() {
  return g_Wap.IsValid() ? g_Wap.m_pImageMgr : nullptr;
}

// The cut-out folder's pictures become the cover group's sets: the folder's own frames the set of the group's
// name, each sub-folder a set of the group's name, "_" and its own.
void LoadCoverImages(CKivRezDir* pDir, bool bReload) {
  CImageMgr* pImages = SceneImages();
  if (pImages == nullptr)
    return;
  if (bReload)
    pImages->ReloadImageSets(pDir, kMapCoverGroup, "_");
  else
    pImages->AddImageSetsFromRezDir(pDir, kMapCoverGroup, "_");
}

void UnloadCoverImages() {
  CImageMgr* pImages = SceneImages();
  if (pImages == nullptr)
    return;
  pImages->RemoveImageSetByName(kMapCoverGroup);
  pImages->RemoveImageSetsByPrefix(kMapCoverGroup);
}

}  // namespace

void CGameMgrBase::SetMapCovers(int32_t nCoverId) {
  const int32_t nTown = g_LevelMgr.GetTown();
  const int32_t nMap = g_LevelMgr.GetMapID();
  // The same cover of another map is that map's own cut-outs, never the last map's.
  if (m_pMapCovers == nullptr ||
      (nCoverId == m_pMapCovers->nCurrentCoverId && nTown == m_pMapCovers->nTown && nMap == m_pMapCovers->nMap))
    return;
  FreeMapCovers();
  m_pMapCovers->nTown = nTown;
  m_pMapCovers->nMap = nMap;
  CKivRezDir* pDir = nCoverId != 0 && g_nCurrentLevel > 0 ? FindCoverDir(nTown, nMap) : nullptr;
  if (pDir == nullptr) {
    m_pMapCovers->nCurrentCoverId = 0;
    return;
  }
  LoadCoverImages(pDir, false);
  char szFolder[96];
  std::snprintf(szFolder, sizeof(szFolder), "towns/town%03i/backgrounds/cutouts%02i", static_cast<int>(nTown),
                static_cast<int>(nMap));
  m_pMapCovers->bLoaded = LoadSpriteSet(g_SpriteSet, "cutouts", szFolder, CoverFolder(nTown, nMap).c_str());
  m_pMapCovers->nCurrentCoverId = nCoverId;
}

void CGameMgrBase::ReloadMapCovers() {
  if (m_pMapCovers == nullptr)
    return;
  // A level of another map: its own covers replace the last map's.
  if (m_pMapCovers->nCurrentCoverId != 0 &&
      (m_pMapCovers->nTown != g_LevelMgr.GetTown() || m_pMapCovers->nMap != g_LevelMgr.GetMapID())) {
    SetMapCovers(m_pMapCovers->nCurrentCoverId);
    return;
  }
  CKivRezDir* pDir =
      m_pMapCovers->nCurrentCoverId != 0 ? FindCoverDir(g_LevelMgr.GetTown(), g_LevelMgr.GetMapID()) : nullptr;
  if (pDir == nullptr) {
    m_pMapCovers->nCurrentCoverId = 0;
    return;
  }
  LoadCoverImages(pDir, true);
}

void CGameMgrBase::FreeMapCovers() {
  if (m_pMapCovers == nullptr || !m_pMapCovers->bLoaded)
    return;
  ClearSpriteSet(g_SpriteSet, true);
  UnloadCoverImages();
  m_pMapCovers->bLoaded = false;
}
