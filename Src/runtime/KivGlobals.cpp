// The program's global objects, built before main in one fixed order and destroyed in the reverse order.
//
// Every entry of the table below is either defined here, at its place, or marked here when it is defined
// beside its class. Marked entries are constant-initialised (a virtual table, zeros and constant pointers are
// laid out in the program's data), so no construction order can touch them; their destructors only release
// what they themselves hold and tolerate an object that was never initialised, so where they run at exit
// does not matter either. Everything that starts devices, opens files or links objects together happens in
// the objects' Init and is undone by their Term while the program still runs.
//
// The game's own globals join the table at the places marked "game:"; they are listed so that the order is
// kept when they arrive.
#include "Src/runtime/KivGlobals.h"

#include <atomic>
#include <cstdio>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivInfo.h"
#include "Src/runtime/KivCheckScreen.h"

namespace {

#define KIV_HERE kKivGlobalsHere
#define KIV_ELSEWHERE kKivGlobalsElsewhere
#define KIV_CONSTANT kKivGlobalsConstant
#define KIV_GAME kKivGlobalsGame

constexpr KivGlobalsEntry kEntries[kKivGlobalsEntryCount] = {
    {1, "g_ActionMgr", KIV_ELSEWHERE},
    {2, "g_BedMgr", KIV_ELSEWHERE},
    {3, "g_BestTimesMgr", KIV_ELSEWHERE},
    {4, "g_BillingMgr", KIV_GAME},
    {5, "g_CandyMgr", KIV_GAME},
    {6, "g_DailySpinMgr", KIV_ELSEWHERE},
    {7, "g_DialogParams", KIV_GAME},
    {8, "g_EnergyMgr", KIV_ELSEWHERE},
    {9, "g_FeatureMgr", KIV_ELSEWHERE},
    {10, "g_FriendMgr", KIV_GAME},
    {11, "g_GameApp", KIV_ELSEWHERE},
    {12, "g_GameWnd", KIV_ELSEWHERE},
    {13, "g_GameMgr", KIV_ELSEWHERE},
    {14, "g_Wap", KIV_ELSEWHERE},
    {15, "g_RezMgr", KIV_ELSEWHERE},
    {16, "g_RezWrapRezMgr", KIV_ELSEWHERE},
    {17, "g_StringTableInfo", KIV_HERE},
    {18, "g_TextFonts", KIV_ELSEWHERE},
    {19, "g_StateMgr", KIV_ELSEWHERE},
    {20, "g_StringFormatter", KIV_ELSEWHERE},
    {21, "g_Log", KIV_ELSEWHERE},
    {22, "g_DisplayBackFrameMgr", KIV_ELSEWHERE},
    {23, "g_DevSourcePath", KIV_GAME},
    {24, "g_TellAFriendName", KIV_GAME},
    {25, "g_EmailPost", KIV_GAME},
    {26, "g_TellAFriendLock", KIV_GAME},
    {27, "g_LeanplumPost", KIV_GAME},
    {28, "g_GnomeMgr", KIV_GAME},
    {29, "g_GoalEditorText", KIV_GAME},
    {30, "g_LeanplumMgr", KIV_GAME},
    {31, "g_LevelMgr", KIV_GAME},
    {32, "g_LivesMgr", KIV_GAME},
    {33, "g_SoundCache", KIV_GAME},
    {34, "g_HouseImageMgr", KIV_GAME},
    {35, "g_CheatMgr", KIV_GAME},
    {36, "g_TouchGameHelper", KIV_GAME},
    {37, "g_GameStats", KIV_ELSEWHERE},
    {38, "g_LevelStats", KIV_ELSEWHERE},
    {39, "g_AwardStats", KIV_ELSEWHERE},
    {40, "g_MapMgr", KIV_GAME},
    {41, "g_Player", KIV_GAME},
    {42, "g_Person", KIV_GAME},
    {43, "g_Worker", KIV_GAME},
    {44, "g_Bar", KIV_ELSEWHERE},
    {45, "g_EventMgr", KIV_GAME},
    {46, "g_GoalMgr", KIV_GAME},
    {47, "g_TalkMgr", KIV_ELSEWHERE},
    {48, "g_TipMgr", KIV_ELSEWHERE},
    {49, "g_SignMgr", KIV_ELSEWHERE},
    {50, "g_AmbientMgr", KIV_ELSEWHERE},
    {51, "g_TopBar", KIV_ELSEWHERE},
    {52, "g_RadiusMgr", KIV_GAME},
    {53, "g_AwardMgr", KIV_ELSEWHERE},
    {54, "g_PlayGuiList", KIV_ELSEWHERE},
    {55, "g_ProgressGuiList", KIV_ELSEWHERE},
    {56, "g_ProMgr", KIV_ELSEWHERE},
    {57, "g_StoreMgr", KIV_GAME},
    {58, "g_TalkTestMenu", KIV_GAME},
    {59, "g_MoreGamesGuiList", KIV_GAME},
    {60, "g_TitleGuiList", KIV_GAME},
    {61, "g_TownMgr", KIV_ELSEWHERE},
    {62, "g_UpdateMgr", KIV_GAME},
    {63, "g_CurrentUser", KIV_ELSEWHERE},
    {64, "g_UserMgr", KIV_ELSEWHERE},
    {65, "g_StartupInfo", KIV_ELSEWHERE},
    {66, "class names, first group", KIV_HERE},
    {67, "g_DefaultCharRangeSet", KIV_ELSEWHERE},
    {68, "class names, second group", KIV_HERE},
    {69, "g_Log2", KIV_ELSEWHERE},
    {70, "g_Localizer", KIV_ELSEWHERE},
    {71, "g_LevenshteinCompare", KIV_ELSEWHERE},
    {72, "class names, third group", KIV_HERE},
    {73, "kKivDisplayOpaqueBlack", KIV_CONSTANT},
    {74, "class names, fourth group", KIV_HERE},
    {75, "g_ThreadLock", KIV_ELSEWHERE},
    {76, "class names, fifth group", KIV_HERE},
    {77, "the HTTP read-chunk limit", KIV_GAME},
    {78, "the HTTP request locks' clean-up", KIV_GAME},
    {79, "the window-size rule's offset", KIV_CONSTANT},
    {80, "class names, last group", KIV_HERE},
};

#undef KIV_HERE
#undef KIV_ELSEWHERE
#undef KIV_CONSTANT
#undef KIV_GAME

// Constant-initialised, so the marks below can use them from the first construction on.
constinit int32_t s_anConstructed[kKivGlobalsEntryCount] = {};
constinit int32_t s_nConstructed = 0;
constinit std::atomic<KivGlobalsTraceFunc> s_pfnTrace{nullptr};

void Trace(const char* pszLine) {
  if (KivGlobalsTraceFunc pfn = s_pfnTrace.load())
    pfn(pszLine);
}

// Placed right before its entry: constructed just before it, destroyed just after it.
class CKivGlobalsMark {
public:
  explicit CKivGlobalsMark(int32_t nNumber) : m_nNumber(nNumber) {
    if (s_nConstructed < kKivGlobalsEntryCount)
      s_anConstructed[s_nConstructed++] = nNumber;
  }
  ~CKivGlobalsMark() {
    char szLine[96];
    std::snprintf(szLine, sizeof(szLine), "destroyed %s", kEntries[m_nNumber - 1].pszName);
    Trace(szLine);
    // The first mark built is the last one destroyed.
    if (s_nConstructed > 0 && m_nNumber == s_anConstructed[0])
      Trace("globals gone");
  }
  CKivGlobalsMark(const CKivGlobalsMark&) = delete;
  CKivGlobalsMark& operator=(const CKivGlobalsMark&) = delete;

private:
  int32_t m_nNumber;
};

// One group of class-name strings: built at its place in the table, freed at its place at exit.
class CKivClassNameGroup {
public:
  CKivClassNameGroup(const CKivClassName* pFirst, const CKivClassName* pLast) {
    int nCount = 0;
    CKivClassName* const* ppTable = Kiv_GetClassNameTable(&nCount);
    for (int i = 0; i < nCount; ++i) {
      if (ppTable[i] == pFirst)
        m_nFirst = i;
      if (ppTable[i] == pLast)
        m_nLast = i;
    }
    for (int i = m_nFirst; i >= 0 && i <= m_nLast; ++i)
      Kiv_BuildClassName(*ppTable[i]);
  }
  ~CKivClassNameGroup() {
    int nCount = 0;
    CKivClassName* const* ppTable = Kiv_GetClassNameTable(&nCount);
    for (int i = m_nLast; i >= 0 && i >= m_nFirst; --i)
      Kiv_FreeClassName(*ppTable[i]);
  }
  CKivClassNameGroup(const CKivClassNameGroup&) = delete;
  CKivClassNameGroup& operator=(const CKivClassNameGroup&) = delete;

private:
  int m_nFirst = -1;
  int m_nLast = -1;
};

}  // namespace

// Marks an entry's place; the object follows the mark (or is defined beside its class).
#define KIV_GLOBALS_MARK(number) CKivGlobalsMark g_GlobalsMark##number(number)

// ------------------------------------------------------------------------------------------------------------
// 1-10 game: g_ActionMgr, g_BedMgr, g_BestTimesMgr, g_BillingMgr, g_CandyMgr, g_DailySpinMgr, g_DialogParams
//      (never destroyed), g_EnergyMgr, g_FeatureMgr, g_FriendMgr. g_BestTimesMgr (all times "none"),
//      g_DailySpinMgr and g_FeatureMgr (zeros) are constant-initialised beside their classes in
//      game/management; their destructors do nothing. g_BedMgr (empty until its Reset) and g_EnergyMgr
//      (zeros) are constant-initialised there too; the profile manager's destructor only frees its buffers.
//      g_ActionMgr (every record free) is constant-initialised in game/management/ActionMgr.cpp and has no
//      destructor.
namespace {
KIV_GLOBALS_MARK(1);
KIV_GLOBALS_MARK(2);
KIV_GLOBALS_MARK(3);
KIV_GLOBALS_MARK(6);
KIV_GLOBALS_MARK(8);
KIV_GLOBALS_MARK(9);
}  // namespace
// 11-13: the application g_GameApp (CGameApp), its window g_GameWnd (CGameWnd) and its manager g_GameMgr
// (CGameMgr), defined in game/management/GameApp.cpp. The window is constant-initialised; the application's
// and the manager's construction only empty their texts, so their place in the order does not matter. The
// manager's destructor runs its Term once more, which finds nothing left after the window's destruction. g_pGameWnd
// stays the constant null of KivGameWnd.cpp until a window is created. The engine's check screen keeps its own objects
// outside the table, at its end.
namespace {
KIV_GLOBALS_MARK(11);
KIV_GLOBALS_MARK(12);
KIV_GLOBALS_MARK(13);
}  // namespace

namespace {
// 14 g_Wap: the scene (KivWap.cpp). Its constructor only zeroes the frame clock's two constant-initialised
// values and its destructor runs its Term, which finds nothing left after the manager's Term.
KIV_GLOBALS_MARK(14);
// 15 g_RezMgr and 16 g_RezWrapRezMgr: constant-initialised in KivRezMgr.cpp and KivRezWrapRezMgr.cpp.
KIV_GLOBALS_MARK(15);
KIV_GLOBALS_MARK(16);
// 17 g_StringTableInfo, below.
KIV_GLOBALS_MARK(17);
}  // namespace
CKivInfo g_StringTableInfo;
namespace {
// 18 g_TextFonts: the font list (KivText.cpp); its destructor only deletes the fonts it holds.
KIV_GLOBALS_MARK(18);
// 19 g_StateMgr: the game's state manager, constant-initialised (no state) in game/screens/StateMgr.cpp; its
// destructor destroys whatever states Term left.
KIV_GLOBALS_MARK(19);
// 20 g_StringFormatter and 21 g_Log: constant-initialised in KivStringFormatter.cpp and KivLog.cpp; a closed
// log ignores lines, so nothing written during the exit can reach a log that is gone.
KIV_GLOBALS_MARK(20);
KIV_GLOBALS_MARK(21);
// 22 g_DisplayBackFrameMgr: constant-initialised in KivDisplayBackFrameMgr.cpp.
KIV_GLOBALS_MARK(22);
// 23-64 game: g_DevSourcePath, g_TellAFriendName, g_EmailPost (terminated when it was initialised),
//      g_TellAFriendLock (deleted when it was created), g_LeanplumPost, g_GnomeMgr, g_GoalEditorText,
//      g_LeanplumMgr, g_LevelMgr, g_LivesMgr, g_SoundCache, g_HouseImageMgr, g_CheatMgr, g_TouchGameHelper,
//      g_GameStats, g_LevelStats, g_AwardStats, g_MapMgr, g_Player, g_Person, g_Worker, g_Bar, g_EventMgr,
//      g_GoalMgr, g_TalkMgr, g_TipMgr, g_SignMgr, g_AmbientMgr, g_TopBar, g_RadiusMgr, g_AwardMgr,
//      g_PlayGuiList, g_ProgressGuiList, g_ProMgr, g_StoreMgr, g_TalkTestMenu, g_MoreGamesGuiList (which also
//      zeroes g_WapFrameTime and g_WapFrameDelta again), g_TitleGuiList, g_TownMgr, g_UpdateMgr,
//      g_CurrentUser, g_UserMgr.
// 37 g_GameStats, 38 g_LevelStats and 39 g_AwardStats: constant-initialised (zeros) in
// game/management/GameStats.cpp.
KIV_GLOBALS_MARK(37);
KIV_GLOBALS_MARK(38);
KIV_GLOBALS_MARK(39);
// 44 g_Bar: constant-initialised (reset: no tabs, no menu, mode 1) in game/interface/Bar.cpp; it has no
// destructor, its sprites belong to the scene and the play state closes its menu when a level ends.
KIV_GLOBALS_MARK(44);
// 47 g_TalkMgr and 48 g_TipMgr: constant-initialised (no talk groups; no tip mode, empty tables) in
// game/screens/Talks.cpp and game/screens/TipMgr.cpp; neither has a destructor or holds anything.
KIV_GLOBALS_MARK(47);
KIV_GLOBALS_MARK(48);
// 49 g_SignMgr: constant-initialised (no sign, nothing pending) in game/interface/SignMgr.cpp; it has no
// destructor, the play state destroys the shown sign when it starts and its sprites belong to the scene.
KIV_GLOBALS_MARK(49);
// 50 g_AmbientMgr: constant-initialised (nothing playing, no city) in game/management/AmbientMgr.cpp; it has no
// destructor, its sounds belong to the sound manager.
KIV_GLOBALS_MARK(50);
// 51 g_TopBar: constant-initialised (no sprites, mode 0) in game/interface/TopBar.cpp; it holds no resources of
// its own, its sprites belong to the scene.
KIV_GLOBALS_MARK(51);
// 53 g_AwardMgr (game/interface/BarMeters.cpp): its construction only zeroes the constant-initialised award
// statistics and its destructor does nothing, so its place in the order does not matter.
KIV_GLOBALS_MARK(53);
// 54 g_PlayGuiList (game/management/PlayGuiList.cpp): constructed empty; its destructor deletes only the controls
// still listed, and the play screen empties the list before the scene goes.
KIV_GLOBALS_MARK(54);
// 55 g_ProgressGuiList and 56 g_ProMgr (game/screens/ProMgr.cpp): constructed empty (the manager not loaded);
// the progress screen unloads the map and empties the list before the scene goes, so their destructors only
// release what is still held.
KIV_GLOBALS_MARK(55);
KIV_GLOBALS_MARK(56);
// 61 g_TownMgr: constant-initialised (no towns) in game/management/TownMgr.cpp; its destructor releases the
// towns that Term left.
KIV_GLOBALS_MARK(61);
// 63 g_CurrentUser and 64 g_UserMgr: constant-initialised (cleared) in game/management/UserMgr.cpp.
KIV_GLOBALS_MARK(63);
KIV_GLOBALS_MARK(64);
// 65 g_StartupInfo: the start-up options (KivStartup.cpp); its destructor only empties it.
KIV_GLOBALS_MARK(65);
// 66 class names: root, strings, collections and named variables.
KIV_GLOBALS_MARK(66);
CKivClassNameGroup g_ClassNames1(&g_ClassName_CKivObject, &g_ClassName_CKivNamedVarsGroupCollection);
// 67 g_DefaultCharRangeSet: the fonts' default character ranges (KivFontData.cpp).
KIV_GLOBALS_MARK(67);
// 68 class names: text services, files and threads.
KIV_GLOBALS_MARK(68);
CKivClassNameGroup g_ClassNames2(&g_ClassName_CKivStringLocalizer, &g_ClassName_CKivThreadMgr);
// 69 g_Log2: constant-initialised in KivLog.cpp; closed by its destructor.
KIV_GLOBALS_MARK(69);
// 70 g_Localizer and 71 g_LevenshteinCompare (KivLocalizer.cpp, KivStringLevenshteinCompare.cpp): each frees
// only its own number formats or matrix.
KIV_GLOBALS_MARK(70);
KIV_GLOBALS_MARK(71);
// 72 class names: fonts and images.
KIV_GLOBALS_MARK(72);
CKivClassNameGroup g_ClassNames3(&g_ClassName_CKivFontCharGlyphInfo, &g_ClassName_CKivPixel32ChannelBreakoutAsPixels);
// 73 the render view frame's opaque black: the constant kKivDisplayOpaqueBlack.
// 74 class names: display and textures.
KIV_GLOBALS_MARK(74);
CKivClassNameGroup g_ClassNames4(&g_ClassName_CKivDisplayRenderViewFrame, &g_ClassName_CKivTexLoaderPCX);
// 75 g_ThreadLock: the thread manager's lock record (KivThreadMgr.cpp), created and deleted by the thread
// manager's start and stop.
KIV_GLOBALS_MARK(75);
// 76 class names: atlases and image data.
KIV_GLOBALS_MARK(76);
CKivClassNameGroup g_ClassNames5(&g_ClassName_CKivImageAtlasElem, &g_ClassName_CKivCxImageWrap);
// 77-78 game (online services): the HTTP post's read-chunk limit (no limit until the update manager sets
// 1 MB) and the clean-up of the HTTP request contexts' locks.
// 79 the window-size rule's offset: a constant of KivStartupWindowSize.cpp.
// 80 class names: the scene.
KIV_GLOBALS_MARK(80);
CKivClassNameGroup g_ClassNames6(&g_ClassName_CKivWap, &g_ClassName_CViewPage);
}  // namespace

// Outside the table: the engine check screen's application, window and manager, built after every entry and
// destroyed before them.
CKivCheckApp g_KivCheckApp;
CKivCheckWnd g_KivCheckWnd;
CKivCheckMgr g_KivCheckMgr;

const KivGlobalsEntry* Kiv_GetGlobalsEntry(int32_t nNumber) {
  if (nNumber < 1 || nNumber > kKivGlobalsEntryCount)
    return nullptr;
  return &kEntries[nNumber - 1];
}

int32_t Kiv_GetGlobalsConstructedCount() {
  return s_nConstructed;
}

int32_t Kiv_GetGlobalsConstructedNumber(int32_t nIndex) {
  if (nIndex < 0 || nIndex >= s_nConstructed)
    return 0;
  return s_anConstructed[nIndex];
}

void Kiv_SetGlobalsTrace(KivGlobalsTraceFunc pfnTrace) {
  s_pfnTrace.store(pfnTrace);
}
