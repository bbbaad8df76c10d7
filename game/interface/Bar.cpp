// The bottom bar: its tab records and display sprites, the header numbers, the slide, header hover and click,
// flash, splash, locks, the tutorial's focus on bar controls, the bar's sounds and its save block.
#include "game/interface/Bar.h"

#include <algorithm>
#include <cstring>

#include "Src/core/KivNamedVars.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivTextUtil.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivDirectSoundMgr.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sound.h"
#include "Src/runtime/SoundMgr.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameDrawUtils.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSettings.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameUtils.h"
#include "game/base/LevelMgr.h"
#include "game/base/LogicTween.h"
#include "game/base/MapTypes.h"
#include "game/base/PlayGuiList.h"
#include "game/interface/BarMenuBase.h"
#include "game/interface/InterfaceHost.h"
#include "game/world/ImageNumber.h"
#include "game/world/MapMgr.h"
#include "game/world/Player.h"
#include "game/world/SoundCues.h"
#include "game/world/WorldHost.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

// constinit makes the language require constant initialization, so the bar's member defaults are
// in place before any dynamic initializer in another file can read g_Bar.
constinit CBar g_Bar;

namespace {

// Every tab display shares one id. The side and highlight ids are what KillSideSprites kills by
// kind, and the splash and the flash share kEffectId.
constexpr int32_t kTabDisplayId = 29601;
constexpr int32_t kSideLeftId = 29602;
constexpr int32_t kSideRightId = 29603;
constexpr int32_t kHeaderHiliteId = 29604;
constexpr int32_t kEffectId = 2101;
// Depths grow toward the front: a tab display sits at 2540 minus its kind (2539 for kind 1), the
// current tab rises to 2550, and the highlight sits just below it at 2549. The sides (2551) and
// splash (2555) are above all of them.
constexpr int32_t kTabDepthBase = 2540;
constexpr int32_t kCurrentTabDepth = 2550;
constexpr int32_t kSideDepth = 2551;
constexpr int32_t kHeaderHiliteDepth = 2549;
constexpr int32_t kSplashDepth = 2555;
// Displays wait at y 900 while slid out. In view they rest 72 pixels above the view's bottom, and
// each slide between the two takes 1000 ms on eased curve 9.
constexpr int32_t kBarOutY = 900;
constexpr int32_t kBarAboveViewBottom = 72;
constexpr int32_t kSlideMs = 1000;
constexpr int32_t kSlideCurve = 9;
// kStateIn also serves as the running state of the side, highlight and flash logics, not only the
// slid-in state of a display.
constexpr int32_t kStateIn = 15;
constexpr int32_t kStateOut = 34784;
constexpr int32_t kStateHiliteIdle = 5;
constexpr int32_t kSubStatePlaying = 2;
// Clicking a header posts command 2999 plus the tab's kind.
constexpr int32_t kTabCommandBase = 2999;
// Tab pictures are 1024 wide and each display is created at x 512, its centre. A record's x turns
// into screen x as display x + x − 512, so the money header at 162 stays at 162 while its display
// is at 512.
constexpr int32_t kTabImageCentreX = 512;
constexpr int32_t kTabImageWidth = 1024;
// A header's centre lies this far above its display's y, less the record's y.
constexpr int32_t kHeaderAboveDisplay = 82 + 3;
// Used only as the y bound when a saved record is checked.
constexpr int32_t kTabImageHeight = 168;
constexpr int32_t kFlashMs = 95;
// The splash's tween runs from 50 ms to 550 ms after it is created; a tab flash lasts 95 ms.
constexpr uint32_t kSplashShowMs = 50;
constexpr uint32_t kSplashHideMs = 550;
constexpr uint32_t kLoopFadeInMs = 500;
// Pixels between the end of the drawn worker count and the start of its caption.
constexpr int32_t kWorkersCaptionGap = 75;
// Words of the bar logics' second work area (the first holds the shared tweens).
constexpr int kWordTabKind = 0;
constexpr int kWordSeenTab = 1;
constexpr int kWordSideFrame = 2;
constexpr int kWordFlashEnd = 3;

// One row of the layout: which record, where its header sits in the tab picture, and its image
// set's name.
struct TabPlace {
  int32_t nTab;
  int32_t x;
  int32_t y;
  const char* pszSet;
};

// Tab 7 shares the plot set with the object tab. The three rows at 0,0 have no header, because
// header hit tests and header points reject a record whose x or y is 0.
constexpr TabPlace kTabPlaces[] = {
    {kBarTabMoney, 162, 23, "GAME_BAR_TABS_MONEY"},
    {kBarTabWorkers, 442, 23, "GAME_BAR_TABS_WORKERS"},
    {kBarTabMaterials, 722, 23, "GAME_BAR_TABS_MATERIALS"},
    {kBarTabPartnerships, 912, 23, "GAME_BAR_TABS_PARTNERSHIPS"},
    {kBarTabObject, 0, 0, "GAME_BAR_TABS_PLOT"},
    {7, 0, 0, "GAME_BAR_TABS_PLOT"},
    {kBarTabTree, 0, 0, "GAME_BAR_TABS_TREE"},
};

// Cleared at the start of every UpdateBar and set by UpdateTabHeader while the cursor is over an
// unlocked, non-current header; the highlight logic follows it.
int32_t g_nHoveredTab = 0;
// Each tab number's set, kept as a hint: the image manager answers it without a lookup while it lists it.
CImageSet* g_apTabSets[9] = {};

// Linear search of the layout; the first matching row wins, and numbers not in the table get null,
// which makes TabSet fail.
const char* TabSetName(int32_t nTab) {
  for (const TabPlace& place : kTabPlaces) {
    if (place.nTab == nTab)
      return place.pszSet;
  }
  return nullptr;
}

// Null while the runtime is not valid; callers then create or kill nothing.
CDynamicMgr* Sprites() {
  return g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
}

// When the manager answers a different set, the new one gains a reference before the old hint
// loses its own, and a null answer releases and clears the hint. An unchanged answer touches no
// counts.
CImageSet* TabSet(int32_t nTab) {
  const char* pszName = TabSetName(nTab);
  if (pszName == nullptr || !g_Wap.IsValid() || g_Wap.m_pImageMgr == nullptr)
    return nullptr;
  // The hint holds a reference, so a set whose scene went is still there for the manager to compare.
  CImageSet* pFound = g_Wap.m_pImageMgr->FindImageSet(pszName, g_apTabSets[nTab]);
  if (pFound != g_apTabSets[nTab]) {
    if (pFound != nullptr)
      pFound->AddRef();
    if (g_apTabSets[nTab] != nullptr)
      g_apTabSets[nTab]->Release();
    g_apTabSets[nTab] = pFound;
  }
  return pFound;
}

// Frame 0 is a tab's clean picture and frame 1 its working copy. Both are loaded here before use,
// and a missing set or frame gives null.
CImage* TabImage(int32_t nTab, int32_t nFrame) {
  CImageSet* pSet = TabSet(nTab);
  CImage* pImage = pSet != nullptr ? pSet->GetImage(nFrame) : nullptr;
  if (pImage != nullptr)
    pImage->Load();
  return pImage;
}

// Serial 0 means the record has no display. Looking it up by serial turns a display that was
// killed elsewhere into null rather than a stale pointer.
CSprite* DisplayOf(const BarTab* pTab) {
  CDynamicMgr* pMgr = Sprites();
  if (pTab == nullptr || pTab->nDisplaySerial == 0 || pMgr == nullptr)
    return nullptr;
  return pMgr->FindSpriteBySerial(static_cast<uint32_t>(pTab->nDisplaySerial));
}

// The sides and the header highlight exist only alongside the money tab's display, so they always
// go together.
void KillSideSprites() {
  KillAndHideSpritesOfKind(kSideLeftId);
  KillAndHideSpritesOfKind(kSideRightId);
  KillAndHideSpritesOfKind(kHeaderHiliteId);
}

// The serial is cleared even when the runtime is gone, so a record never points at a sprite from
// an earlier scene.
void KillDisplay(BarTab* pTab) {
  if (pTab->nDisplaySerial != 0 && Sprites() != nullptr)
    KillSprite(static_cast<uint32_t>(pTab->nDisplaySerial));
  if (pTab->nKind == kBarTabMoney && Sprites() != nullptr)
    KillSideSprites();
  pTab->nDisplaySerial = 0;
}

int32_t PlaySubState() {
  return WorldHost().GetPlaySubState();
}

bool IsBarOff() {
  return InterfaceHost().IsBarOff();
}

// In tab-picture coordinates around the header centre: 100 wide for partnerships, 275 wide for the
// rest, 36 tall. The money header at (162, 23) gives {25, 5, 300, 41}.
KivRect HeaderRect(const BarTab& tab) {
  if (tab.nKind == kBarTabPartnerships)
    return {tab.x - 50, tab.y - 18, tab.x + 50, tab.y + 18};
  return {tab.x - 137, tab.y - 18, tab.x + 138, tab.y + 18};
}

// Puts frame 0's header back into the working frame, so the next number lands on a clean header.
bool EraseHeader(const BarTab& tab) {
  CImage* pClean = TabImage(tab.nKind, 0);
  CImage* pWork = TabImage(tab.nKind, 1);
  if (pClean == nullptr || pWork == nullptr || pClean->GetTexture() == nullptr || pWork->GetTexture() == nullptr)
    return false;
  const KivRect rc = HeaderRect(tab);
  // Source and destination rectangles are the same, so only the header area of the working frame
  // is overwritten.
  return pWork->GetTexture()->CopyRect(pClean->GetTexture(), &rc, rc.nLeft, rc.nTop, 0xFFFFFFFFu, 0, false);
}

// Empty or null text counts as drawn. The text goes into the working frame inside the header
// rectangle, moved right by nLeftOffset and up by 2.
bool DrawTabCaption(const BarTab& tab, const char* pszText, int32_t nLeftOffset) {
  if (pszText == nullptr || pszText[0] == '\0')
    return true;
  CImage* pWork = TabImage(tab.nKind, 1);
  if (pWork == nullptr)
    return false;
  GameTextLayout layout;
  std::snprintf(layout.m_Text.m_szFontName, sizeof(layout.m_Text.m_szFontName), "Primary");
  layout.m_Text.m_nSizeY = 1100;
  layout.m_Text.m_nColor = 0xFFDEE1;
  layout.m_Text.m_uAlpha = 255;
  layout.m_Text.m_uShadowAlpha = 128;
  layout.m_Text.m_nFlags = 1028;
  KivRect rc = HeaderRect(tab);
  rc.nLeft += nLeftOffset;
  rc.nTop -= 2;
  rc.nBottom -= 2;
  layout.m_rc = rc;
  return DrawTextInImage(pszText, pWork, layout);
}

// Numbers are placed left of the header centre and 2 pixels up; kinds without a number draw
// nothing and report success.
bool DrawHeaderNumber(const BarTab& tab) {
  CImage* pWork = TabImage(tab.nKind, 1);
  if (pWork == nullptr)
    return false;
  ImageNumber number;
  switch (tab.nKind) {
    case kBarTabMoney:
      if (!InitImageNumber(tab.x - 55, tab.y - 2, &number, "GAME_BAR_NUMBERS_TABS_MONEY", 416))
        return false;
      number.nValue = g_Player.m_nMoney;
      return DrawImageNumber(pWork, &number);
    case kBarTabWorkers: {
      if (!InitImageNumber(tab.x - 65, tab.y - 2, &number, "GAME_BAR_NUMBERS_TABS_WORKERS", kImageNumberSeparators))
        return false;
      number.nValue = g_Player.m_nWorkers;
      if (!DrawImageNumber(pWork, &number))
        return false;
      // The caption follows the worker count: its left edge is shifted past the number's drawn
      // width plus the gap.
      char szTemplate[kLocalizedCopySize] = {};
      GetLocalizedTextCopy("KIS_BAR_RES_WORKERS_TEMPLATE", szTemplate);
      CKivNamedVars vars;
      vars.AddInt("AvailableWorkers", g_Player.GetFreeWorkers());
      char szText[65] = {};
      FormatTextWithVars(szTemplate, &vars, szText, static_cast<int32_t>(sizeof(szText)));
      return DrawTabCaption(tab, szText, number.nDrawnWidth + kWorkersCaptionGap);
    }
    case kBarTabMaterials:
      if (!InitImageNumber(tab.x - 50, tab.y - 2, &number, "GAME_BAR_NUMBERS_TABS_MATERIALS", kImageNumberSeparators))
        return false;
      number.nValue = g_Player.m_nMaterials;
      return DrawImageNumber(pWork, &number);
    default:
      return true;
  }
}

// Empty and object records have no number. The erase must come first, or the new digits would land
// on top of the old ones.
void RedrawTabHeader(int32_t nTab) {
  const BarTab* pTab = GetBarTab(nTab);
  if (pTab == nullptr || pTab->nKind == 0 || pTab->nKind == kBarTabObject)
    return;
  EraseHeader(*pTab);
  DrawHeaderNumber(*pTab);
}

// Workers not on a running job; the special structure's job holds none.
int32_t CountFreeWorkers(int32_t nTotal) {
  int64_t nBusy = 0;
  // Only plots with a non-negative number and a job type count. The 64-bit sum cannot overflow
  // however many plots there are.
  for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i) {
    const PlotRecord& plot = g_Plots[i];
    if (plot.nPlot >= 0 && plot.Job.nType != 0)
      nBusy += plot.Job.nWorkers;
  }
  // Clamped to 0..max(total, 0): a total of 10 with 12 busy gives 0, and a negative total gives 0.
  // This count only decides whether the header is redrawn; the caption asks the player for its own
  // figure.
  return static_cast<int32_t>(std::clamp<int64_t>(nTotal - nBusy, 0, std::max(nTotal, 0)));
}

// Each header is redrawn only when its cached figure changes. InitBar seeds the cache with −1, so
// the first update redraws every header whose figure is not −1.
void RefreshTabNumbers() {
  BarTabNumbers& numbers = g_Bar.m_TabNumbers;
  if (g_Player.m_nMoney != numbers.nMoney) {
    numbers.nMoney = g_Player.m_nMoney;
    RedrawTabHeader(kBarTabMoney);
  }
  const int32_t nTotal = g_Player.m_nWorkers;
  const int32_t nFree = CountFreeWorkers(nTotal);
  if (nTotal != numbers.nWorkers || nFree != numbers.nFreeWorkers) {
    numbers.nWorkers = nTotal;
    numbers.nFreeWorkers = nFree;
    RedrawTabHeader(kBarTabWorkers);
  }
  if (g_Player.m_nMaterials != numbers.nMaterials) {
    numbers.nMaterials = g_Player.m_nMaterials;
    RedrawTabHeader(kBarTabMaterials);
  }
}

// Resets the working frame from the clean one, so the next header draw starts from the untouched
// picture.
bool RefreshWorkingFrame(int32_t nTab) {
  return CImage::CopyPixels(TabImage(nTab, 0), TabImage(nTab, 1));
}

// Kinds outside 1..8 are refused. The old display is killed first, so a record has at most one.
// The display starts slid out, at x 512 and the kind's base depth.
bool CreateTabDisplay(BarTab* pTab) {
  if (pTab == nullptr || pTab->nKind < 1 || pTab->nKind > 8)
    return false;
  KillDisplay(pTab);
  CDynamicMgr* pMgr = Sprites();
  if (pMgr == nullptr || TabSet(pTab->nKind) == nullptr)
    return false;
  CSprite* pDisplay = pMgr->CreateSpriteWithLogicName("BarCenterDisplayLogic", kTabDisplayId, kTabImageCentreX,
                                                      kBarOutY, kTabDepthBase - pTab->nKind, 0);
  if (pDisplay == nullptr || pDisplay->m_pLogic == nullptr)
    return false;
  // The display's logic finds its record through this word, which must be set before the logic
  // first runs.
  pDisplay->m_pLogic->m_nWorkB[kWordTabKind] = pTab->nKind;
  pTab->nDisplaySerial = static_cast<int32_t>(pDisplay->GetSerial());
  if (pTab->nKind == kBarTabMoney) {
    // Only the money tab makes the sides, at x −100 and 1124 just past the picture's edges, plus
    // the header highlight. Their failure does not fail the display.
    for (const auto& [nId, x] : {std::pair{kSideLeftId, -100}, std::pair{kSideRightId, 1124}}) {
      CSprite* pSide = pMgr->CreateSpriteWithLogicName("BarSideDisplayLogic", nId, x, -999, kSideDepth, 0);
      // Running the side logic once at creation picks its frame and y before the next frame.
      if (pSide != nullptr)
        RunSpriteLogic(pSide);
    }
    pMgr->CreateSpriteWithLogicName("BarHeaderHiliteLogic", kHeaderHiliteId, -999, -999, kHeaderHiliteDepth, 0);
  }
  return true;
}

// The record's index is its tab number. It is wiped and placed before its display is made, and the
// working frame is reset only when that display exists.
void SetUpTab(const TabPlace& place) {
  BarTab* pTab = &g_Bar.m_Tabs.Tabs[place.nTab];
  KillDisplay(pTab);
  *pTab = BarTab{};
  pTab->nKind = place.nTab;
  pTab->x = place.x;
  pTab->y = place.y;
  if (CreateTabDisplay(pTab))
    RefreshWorkingFrame(place.nTab);
}

// Each display is killed before its record is wiped, because wiping loses the serial that finds
// the sprite.
void ResetBarTabs() {
  for (BarTab& tab : g_Bar.m_Tabs.Tabs) {
    KillDisplay(&tab);
    tab = BarTab{};
  }
  g_Bar.m_Tabs = BarTabs{};
}

bool LayOutBarTabs() {
  ResetBarTabs();
  // On track one, town one, the partnerships record stays empty, so it gets no display, header or
  // hit test.
  const bool bNoPartnerships = CLevelMgr::IsTrackOneTownOne();
  for (const TabPlace& place : kTabPlaces) {
    if (place.nTab == kBarTabPartnerships && bNoPartnerships)
      continue;
    SetUpTab(place);
  }
  g_Bar.m_Tabs.bLaidOut = true;
  return true;
}

// The header takes the current tab display's height so that every header slides with the bar.
bool IsCursorOverHeader(const BarTab& tab) {
  if (tab.nKind == 0 || tab.x == 0 || tab.y == 0)
    return false;
  const CSprite* pDisplay = DisplayOf(&tab);
  if (pDisplay == nullptr)
    return false;
  const CSprite* pCurrent = GetCurrentTabDisplaySprite();
  const int32_t sx = pDisplay->m_nX;
  const int32_t sy = pCurrent != nullptr ? pCurrent->m_nY : pDisplay->m_nY;
  // The hit box is in screen coordinates: h pixels either side of the header centre (tab.x + sx −
  // 512), and from 100 to 64 pixels above the display's y plus the record's y. For the money
  // header that band runs from sy − 77 to sy − 41.
  const int32_t h = tab.nKind == kBarTabPartnerships ? 50 : 137;
  return tab.x + sx - h - kTabImageCentreX <= g_MouseX && g_MouseX <= tab.x + sx + h - kTabImageCentreX &&
         tab.y + sy - 100 <= g_MouseY && g_MouseY <= tab.y + sy - 64;
}

// Posted, not sent, so the tab change is handled later from the window's queue. Nothing happens
// without an active window system.
void PostTabCommand(int32_t nTab) {
  if (plat::WindowSystem* pSystem = plat::GetActiveWindowSystem())
    pSystem->PostMessage(InterfaceHost().GetGameWindow(), plat::WM_COMMAND,
                         static_cast<uintptr_t>(kTabCommandBase + nTab), 0);
}

// The current tab is never hit-tested. Other headers sit 2 pixels below the current display's y
// plus 2 and rise by those 2 pixels while hovered. A locked header never hovers or clicks.
void UpdateTabHeader(CDynamic* pDisplay, const BarTab& tab) {
  if (pDisplay == nullptr || IsCurrentBarTab(&tab))
    return;
  const CSprite* pCurrent = GetCurrentTabDisplaySprite();
  const int32_t nBaseY = (pCurrent != nullptr ? pCurrent->m_nY : pDisplay->m_nY) + 2;
  if (IsCursorOverHeader(tab) && !tab.bLocked) {
    // A press posts the command and clicks but does not record the hover, so the highlight stays
    // where it was that frame.
    if (WorldHost().IsPlayLeftDownThisFrame()) {
      PostTabCommand(tab.nKind);
      PlayBarTabClickSound();
    } else {
      g_nHoveredTab = tab.nKind;
    }
    pDisplay->m_nY = nBaseY;
    return;
  }
  pDisplay->m_nY = nBaseY + 2;
}

// Kind 0 without a logic; GetBarTab then answers null, and the callers stop.
int32_t TabKindOfLogic(const CDynamic* pObject) {
  return pObject->m_pLogic != nullptr ? pObject->m_pLogic->m_nWorkB[kWordTabKind] : 0;
}

// The resort flag is raised only on a real change, so unchanged depths cost no resort every frame.
void SetDepth(CDynamic* pObject, int32_t z) {
  if (pObject->m_nZ == z)
    return;
  pObject->m_nZ = z;
  pObject->AddWapFlags(kDynFlagResort);
}

// These helpers skip silently any id the play GUI list does not hold.
void SetCtrlInert(int32_t nId) {
  if (CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(nId))
    pCtrl->AddFlags(kKivGuiInert);
}

void ClearCtrlInert(int32_t nId) {
  if (CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(nId))
    pCtrl->ClearFlags(kKivGuiInert);
}

void SetCtrlHighlight(int32_t nId, bool bOn) {
  if (CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(nId))
    SetBarCtrlHighlight(pCtrl, bOn);
}

void SetInert(std::initializer_list<int32_t> ids) {
  for (int32_t nId : ids)
    SetCtrlInert(nId);
}

void SetInertRange(int32_t nFirst, int32_t nLast) {
  for (int32_t nId = nFirst; nId <= nLast; ++nId)
    SetCtrlInert(nId);
}

// Only records 1..8 are touched; record 0 keeps its lock flag.
void SetLocks(bool bLocked) {
  for (int32_t n = 1; n <= 8; ++n)
    g_Bar.m_Tabs.Tabs[n].bLocked = bLocked;
}

// The save block's cursor: every read and write checks the room left first.
void PutInt(uint8_t*& p, int32_t n) {
  // Four little-endian bytes per value, and the cursor moves past them. Flags go out as 0 or 1
  // through the integer conversion.
  Kiv_WriteLE32(p, static_cast<uint32_t>(n));
  p += 4;
}

// On a null cursor or fewer than 4 bytes left it fails without moving the cursor or writing the
// output.
bool GetInt(const uint8_t*& p, const uint8_t* pEnd, int32_t* pn) {
  if (p == nullptr || pEnd - p < 4)
    return false;
  *pn = static_cast<int32_t>(Kiv_ReadLE32(p));
  p += 4;
  return true;
}

// Any non-zero word reads as true.
bool GetFlag(const uint8_t*& p, const uint8_t* pEnd, bool* pb) {
  int32_t n = 0;
  if (!GetInt(p, pEnd, &n))
    return false;
  *pb = n != 0;
  return true;
}

// Resets pan and frequency, starts the buffer looping, then fades it to the effects volume over
// 500 ms. A missing buffer or a failed play gives false before any fade.
bool StartLoop(CSound* pSound) {
  CKivDirectSoundBuffer* pBuffer = pSound != nullptr ? pSound->GetBuffer() : nullptr;
  if (pBuffer == nullptr)
    return false;
  pBuffer->SetVolume(0);
  pBuffer->SetPanPercent(0);
  pBuffer->RestoreFrequency();
  if (!pBuffer->Play(0, 0, true))
    return false;
  return pSound->FadeVolume(kLoopFadeInMs, g_nEffectsVolume, false);
}

}  // namespace

// --- Life -----------------------------------------------------------------------------------------------

bool InitBar(int32_t nMode) {
  // Resetting first means a bad mode or a failed layout leaves a cleared bar; only modes 1 and 2
  // are accepted.
  ResetBar();
  if (nMode < 1 || nMode > 2)
    return false;
  g_Bar.m_nMode = nMode;
  g_Bar.m_bTabsDirty = true;
  g_Bar.m_bLevelFlag = true;
  g_Bar.m_bFlag2 = true;
  // Figures of −1 differ from almost any real value, so the first RefreshTabNumbers redraws the
  // headers.
  g_Bar.m_TabNumbers = BarTabNumbers{true, -1, -1, -1, -1};
  if (!CloseBarMenu(&g_Bar.m_Holder) || !LayOutBarTabs()) {
    ResetBar();
    return false;
  }
  g_Bar.m_bStarted = true;
  return true;
}

void ResetBar() {
  // The menu is closed while the holder still points at it; ClearBarState afterwards only forgets
  // it. Sprites are killed before the fields that find them are wiped.
  CloseBarMenu(&g_Bar.m_Holder);
  StopBarLoopSounds();
  ResetBarTabs();
  ClearBarState();
}

// Kills no sprites and closes nothing. Any display still alive is only reachable through the
// record serials it wipes, so it belongs after ResetBarTabs.
void ClearBarState() {
  g_Bar.m_bStarted = false;
  g_Bar.m_bTabsDirty = false;
  g_Bar.m_bTabsLocked = false;
  g_Bar.m_bHouseHint = false;
  g_Bar.m_bLevelFlag = false;
  g_Bar.m_TabNumbers = BarTabNumbers{};
  g_Bar.m_bFlag2 = false;
  // A menu still held here is the caller's to close; clearing only forgets it.
  g_Bar.m_Holder = BarMenuHolder{};
  g_Bar.m_Tabs = BarTabs{};
  g_Bar.m_nMode = 1;
  g_nHoveredTab = 0;
}

int32_t UpdateBar() {
  // Cleared before anything else, so a hover from an earlier frame never lingers.
  g_nHoveredTab = 0;
  RefreshTabNumbers();
  BarMenuHolder& holder = g_Bar.m_Holder;
  // Goals are re-evaluated before the menu is rebuilt, and the request is dropped even when no
  // menu is open.
  if (holder.bReopenRequested) {
    InterfaceHost().UpdateGoals();
    if (holder.pMenu != nullptr)
      holder.pMenu->Reopen();
    holder.bReopenRequested = false;
  }
  if (holder.pMenu != nullptr)
    holder.pMenu->Update();
  // Headers are redrawn before the menu, and the flag drops only after both.
  if (g_Bar.m_bTabsDirty) {
    RedrawBarTabs();
    if (holder.pMenu != nullptr)
      holder.pMenu->Redraw();
    g_Bar.m_bTabsDirty = false;
  }
  return 1;
}

// Negative modes are refused. Otherwise 1 becomes 2 and every other value becomes 1. Either way
// the headers and menu are marked for a redraw.
bool ToggleBarMode() {
  if (g_Bar.m_nMode < 0)
    return false;
  g_Bar.m_nMode = g_Bar.m_nMode == 1 ? 2 : 1;
  g_Bar.m_bTabsDirty = true;
  return true;
}

void RequestBarReopen() {
  g_Bar.m_Holder.bReopenRequested = true;
}

void MarkBarTabsDirty() {
  g_Bar.m_bTabsDirty = true;
}

// --- Save block -----------------------------------------------------------------------------------------

uint8_t* SaveBarState(uint8_t* pCursor) {
  // Writes 12 words, the menu's block, the laid-out flag, then 4 words for each of the 9 records:
  // 196 bytes plus the menu's. The caller must provide that room. Display serials are not written.
  if (pCursor == nullptr)
    return nullptr;
  uint8_t* p = pCursor;
  PutInt(p, g_Bar.m_bStarted);
  PutInt(p, g_Bar.m_bTabsDirty);
  PutInt(p, g_Bar.m_bTabsLocked);
  PutInt(p, g_Bar.m_bHouseHint);
  PutInt(p, g_Bar.m_nMode);
  PutInt(p, g_Bar.m_bLevelFlag);
  PutInt(p, g_Bar.m_TabNumbers.bValid);
  PutInt(p, g_Bar.m_TabNumbers.nMoney);
  PutInt(p, g_Bar.m_TabNumbers.nWorkers);
  PutInt(p, g_Bar.m_TabNumbers.nFreeWorkers);
  PutInt(p, g_Bar.m_TabNumbers.nMaterials);
  PutInt(p, g_Bar.m_bFlag2);
  // A failed menu block fails the whole save; the words already written stay in the buffer.
  p = SaveBarMenu(p, &g_Bar.m_Holder);
  if (p == nullptr)
    return nullptr;
  PutInt(p, g_Bar.m_Tabs.bLaidOut);
  for (const BarTab& tab : g_Bar.m_Tabs.Tabs) {
    PutInt(p, tab.nKind);
    PutInt(p, tab.x);
    PutInt(p, tab.y);
    PutInt(p, tab.bLocked);
  }
  return p;
}

const uint8_t* RestoreBarState(const uint8_t* pCursor, const uint8_t* pEnd) {
  // The reset kills the live displays first, because their serials are about to be overwritten.
  ResetBar();
  if (pCursor == nullptr || pEnd == nullptr || pEnd < pCursor)
    return nullptr;
  const uint8_t* p = pCursor;
  // Fields are read into a local bar, so g_Bar is not touched until the whole block has checked
  // out. The menu alone is restored straight into g_Bar's holder.
  CBar bar;
  bool bOk = GetFlag(p, pEnd, &bar.m_bStarted) && GetFlag(p, pEnd, &bar.m_bTabsDirty) &&
             GetFlag(p, pEnd, &bar.m_bTabsLocked) && GetFlag(p, pEnd, &bar.m_bHouseHint) &&
             GetInt(p, pEnd, &bar.m_nMode) && GetFlag(p, pEnd, &bar.m_bLevelFlag) &&
             GetFlag(p, pEnd, &bar.m_TabNumbers.bValid) && GetInt(p, pEnd, &bar.m_TabNumbers.nMoney) &&
             GetInt(p, pEnd, &bar.m_TabNumbers.nWorkers) && GetInt(p, pEnd, &bar.m_TabNumbers.nFreeWorkers) &&
             GetInt(p, pEnd, &bar.m_TabNumbers.nMaterials) && GetFlag(p, pEnd, &bar.m_bFlag2);
  if (bOk) {
    p = RestoreBarMenu(p, pEnd, &g_Bar.m_Holder);
    bOk = p != nullptr;
  }
  bOk = bOk && GetFlag(p, pEnd, &bar.m_Tabs.bLaidOut);
  // Records are read and checked one at a time, and reading stops at the first short or bad one.
  for (int32_t n = 0; bOk && n < 9; ++n) {
    BarTab& tab = bar.m_Tabs.Tabs[n];
    bOk = GetInt(p, pEnd, &tab.nKind) && GetInt(p, pEnd, &tab.x) && GetInt(p, pEnd, &tab.y) &&
          GetFlag(p, pEnd, &tab.bLocked);
    // A header lies inside the tab image; anything else is not a block this program wrote.
    bOk = bOk && tab.nKind >= 0 && tab.nKind <= 8 && tab.x >= 0 && tab.x <= kTabImageWidth && tab.y >= 0 &&
          tab.y <= kTabImageHeight;
  }
  if (!bOk) {
    LogPrintf("RestoreBarState() - the bar's block is short or holds a bad record\n");
    // Resetting again also closes any menu RestoreBarMenu already opened.
    ResetBar();
    return nullptr;
  }
  // The menu just restored lives only in g_Bar's holder, so it is carried into the local copy
  // before that copy replaces g_Bar.
  bar.m_Holder = g_Bar.m_Holder;
  g_Bar = bar;
  // Serials from the save name sprites that no longer exist, so every one is dropped before
  // displays are made again.
  for (BarTab& tab : g_Bar.m_Tabs.Tabs)
    tab.nDisplaySerial = 0;
  // Record 0 never gets a display, and empty records are skipped.
  for (int32_t n = 1; n <= 8; ++n) {
    BarTab& tab = g_Bar.m_Tabs.Tabs[n];
    if (tab.nKind >= 1 && CreateTabDisplay(&tab))
      RefreshWorkingFrame(tab.nKind);
  }
  // The mode read back is not otherwise checked; only mode 1 or 2 asks for a redraw at the next
  // update.
  if (g_Bar.m_nMode == 1 || g_Bar.m_nMode == 2)
    g_Bar.m_bTabsDirty = true;
  return p;
}

// --- Tabs -----------------------------------------------------------------------------------------------

BarTab* GetBarTab(int32_t n) {
  return n >= 1 && n <= 8 ? &g_Bar.m_Tabs.Tabs[n] : nullptr;
}

BarTab* GetCurrentBarTab() {
  const CBarMenuBase* pMenu = g_Bar.m_Holder.pMenu;
  // GetTab is called through a const_cast, and without a menu the object tab counts as current.
  return GetBarTab(pMenu != nullptr ? const_cast<CBarMenuBase*>(pMenu)->GetTab() : kBarTabObject);
}

int32_t GetCurrentBarTabKind() {
  const BarTab* pTab = GetCurrentBarTab();
  return pTab != nullptr ? pTab->nKind : 0;
}

CImageSet* GetBarTabImageSet(const BarTab* pTab) {
  return pTab != nullptr && pTab->nKind >= 1 && pTab->nKind <= 8 ? TabSet(pTab->nKind) : nullptr;
}

CSprite* GetCurrentTabDisplaySprite() {
  return DisplayOf(GetCurrentBarTab());
}

bool IsCurrentBarTab(const BarTab* pTab) {
  return pTab != nullptr && pTab->nKind != 0 && pTab->nKind == GetCurrentBarTabKind();
}

// For the money record at (162, 23) with its display at (512, Y), the point is (162, Y − 62).
bool GetBarTabHeaderPoint(const BarTab* pTab, int32_t* px, int32_t* py) {
  const CSprite* pDisplay = DisplayOf(pTab);
  if (pDisplay == nullptr || pTab->x == 0 || pTab->y == 0)
    return false;
  *px = pDisplay->m_nX + pTab->x - kTabImageCentreX;
  *py = pDisplay->m_nY + pTab->y - kHeaderAboveDisplay;
  return true;
}

int32_t GetBarRestY() {
  return g_GameViewRect.nBottom - kBarAboveViewBottom;
}

// The header rectangle is moved from picture coordinates by the same offset as its point. For
// money at rest y Y it is {25, Y − 80, 300, Y − 44}.
bool GetBarTabHeaderRect(const BarTab* pTab, KivRect* pRect) {
  int32_t x = 0, y = 0;
  if (pRect == nullptr || !GetBarTabHeaderPoint(pTab, &x, &y))
    return false;
  const KivRect rc = HeaderRect(*pTab);
  *pRect = {rc.nLeft - pTab->x + x, rc.nTop - pTab->y + y, rc.nRight - pTab->x + x, rc.nBottom - pTab->y + y};
  return true;
}

int32_t GetHoveredBarTab() {
  return g_nHoveredTab;
}

// Covers every number from money through materials; RedrawTabHeader skips empty and object records
// among them.
void RedrawBarTabs() {
  for (int32_t n = kBarTabMoney; n <= kBarTabMaterials; ++n)
    RedrawTabHeader(n);
}

bool LockBarTabs() {
  SetLocks(true);
  g_Bar.m_bTabsLocked = true;
  return true;
}

bool UnlockBarTabs() {
  SetLocks(false);
  g_Bar.m_bTabsLocked = false;
  return false;
}

// Clears the records' flags but leaves m_bTabsLocked as it was.
void ClearBarTabLockFlags() {
  SetLocks(false);
}

void LockBarAndPlots() {
  LockBarTabs();
  SetPlotsLocked(true);
}

void UnlockBarAndPlots() {
  UnlockBarTabs();
  SetPlotsLocked(false);
}

// --- Effects and sounds ---------------------------------------------------------------------------------

bool ShowWhiteBarSplash(int32_t x, int32_t y) {
  // The splash's logic reads its tween window from the first work area, set right after creation:
  // it shows 50 ms from now and ends at 550 ms.
  CDynamicMgr* pMgr = Sprites();
  if (pMgr == nullptr)
    return false;
  CSprite* pSplash = pMgr->CreateSpriteWithLogicName("AniAlphaForwardCustomLogic", kEffectId, x, y, kSplashDepth, 0);
  if (pSplash == nullptr || pSplash->m_pLogic == nullptr)
    return false;
  pSplash->SetImageSetByNameFirst("GAME_BAR_SPLASH_WHITE");
  pSplash->StartAniByName("GAME_FORWARD100");
  LogicTweenWords words(*pSplash->m_pLogic);
  words.m_nTweenStart = g_GameTime + kSplashShowMs;
  words.m_nTweenEnd = g_GameTime + kSplashHideMs;
  return true;
}

// The sprite starts at 0,0; its logic moves it onto the header at its first run. The kind word is
// how it finds its record.
bool FlashBarTab(BarTab* pTab) {
  CDynamicMgr* pMgr = Sprites();
  if (pTab == nullptr || pMgr == nullptr)
    return false;
  // Drawn where the header highlight goes and at its depth: below the tab displays it could not be seen.
  CSprite* pFlash = pMgr->CreateSpriteWithLogicName("BarMenuTabFlashLogic", kEffectId, 0, 0, kHeaderHiliteDepth, 0);
  if (pFlash == nullptr || pFlash->m_pLogic == nullptr)
    return false;
  pFlash->m_pLogic->m_nWorkB[kWordTabKind] = pTab->nKind;
  return true;
}

void PlayBarResGetDoneSound() {
  PlayNamedSound("GAME_BAR_RESGETDONE");
}

void PlayBarGoalCheckSound() {
  PlayNamedSound("GAME_BAR_GOALCHECK");
}

void PlayBarGoalUncheckSound() {
  PlayNamedSound("GAME_BAR_GOALUNCHECK");
}

void PlayBarTabClickSound() {
  PlayNamedSound("GAME_BAR_TABCLICK");
}

// Returns quietly with sound off, no name, no manager or no device, and a failed start is not
// reported.
void StartBarLoopSound(const char* pszSound) {
  if (!g_bSoundEnabled || pszSound == nullptr || !g_Wap.IsValid() || g_Wap.m_pSoundMgr == nullptr ||
      !g_Wap.m_pSoundMgr->HasDevice())
    return;
  StartLoop(g_Wap.m_pSoundMgr->FindSound(pszSound));
}

// --- The tutorial's focus -------------------------------------------------------------------------------

void TutFocusPlotConstructHouse() {
  // Unfocusing removes only the highlight, so these controls stay inert.
  SetInert({3042, 3046, 3052, 3051, 3050, 3053, 3054});
  SetCtrlHighlight(3045, true);
}

void TutUnfocusPlotConstructHouse() {
  SetCtrlHighlight(3045, false);
}

void TutFocusLotConstructHouse() {
  SetInert({3041, 3042, 3046, 3052, 3051, 3050, 3053});
  SetCtrlHighlight(3045, true);
}

void TutUnfocusLotConstructHouse() {
  SetInert({3041, 3042, 3046, 3052, 3051, 3050, 3053});
  SetCtrlHighlight(3045, false);
}

void TutHighlightHouseButtons() {
  // Highlights four controls and makes 3027 usable again if it was inert.
  for (int32_t nId : {3025, 3029, 3028, 3027})
    SetCtrlHighlight(nId, true);
  ClearCtrlInert(3027);
}

void TutUnfocusHouseUpgrade() {
  SetCtrlHighlight(3027, false);
  ClearCtrlInert(3027);
}

void TutFocusHouseListButton() {
  // This and the next three functions do nothing unless play is running.
  if (!InterfaceHost().IsPlayRunning())
    return;
  SetInert({3027, 3029});
  SetCtrlHighlight(3025, true);
}

void TutUnfocusHouseListButton() {
  if (!InterfaceHost().IsPlayRunning())
    return;
  SetCtrlHighlight(3025, false);
}

void TutDisableHouseListOptions() {
  if (!InterfaceHost().IsPlayRunning())
    return;
  SetInert({3026, 3029});
}

void TutDisableOfferReject() {
  if (!InterfaceHost().IsPlayRunning())
    return;
  SetInert({3352});
}

void TutDisableHouseButtons() {
  SetInert({3025, 3027, 3029, 3028});
}

void TutHighlightHouseBuyButtons() {
  for (int32_t nId : {3024, 3032, 3033})
    SetCtrlHighlight(nId, true);
}

void TutFocusHouseBuyButton() {
  SetCtrlHighlight(3024, false);
  SetInert({3032, 3033});
}

// The range is inclusive: controls 3010 to 3014, five in all.
void TutFocusMaterialsButton() {
  SetCtrlHighlight(3009, true);
  SetInertRange(3010, 3014);
}

void TutUnfocusMaterialsButton() {
  SetCtrlHighlight(3009, false);
  SetInertRange(3010, 3014);
}

// --- Logics ---------------------------------------------------------------------------------------------

int32_t BarCenterDisplayLogic(CDynamic* pObject) {
  // Runs every frame for each display; a display whose record is empty or missing does nothing.
  CLogic* pLogic = pObject->m_pLogic;
  const BarTab* pTab = GetBarTab(TabKindOfLogic(pObject));
  if (pLogic == nullptr || pTab == nullptr || pTab->nKind == 0)
    return 1;
  const bool bTween = RunLogicTween(pObject);
  const int32_t nSubState = PlaySubState();
  const int32_t nInY = GetBarRestY();
  // States change only between slides. The first run shows the working frame (frame 1) and starts
  // in view only in sub state 2.
  if (!bTween) {
    if (pLogic->m_nState == kLogicStateStart) {
      g_nHoveredTab = 0;
      if (pObject->GetType() == kWapTypeSprite)
        static_cast<CSprite*>(pObject)->SetImageSet(TabSet(pTab->nKind), 1);
      pLogic->m_nState = nSubState == kSubStatePlaying ? kStateIn : kStateOut;
    }
    if (pLogic->m_nState == kStateIn) {
      pObject->m_nY = nInY;
      // Sub states 2, 15 and 16 keep the bar in view, but only sub state 2 brings it back in. With
      // the bar switched off it always slides out.
      const bool bLevelOn = nSubState == kSubStatePlaying || nSubState == 15 || nSubState == 16;
      if (!bLevelOn || IsBarOff())
        StartLogicEasedMove(pObject, g_GameTime, kSlideMs, kSlideCurve, pObject->m_nX, nInY, pObject->m_nX, kBarOutY,
                            kStateOut);
    } else if (pLogic->m_nState == kStateOut) {
      pObject->m_nY = kBarOutY;
      if (nSubState == kSubStatePlaying && !IsBarOff())
        StartLogicEasedMove(pObject, g_GameTime, kSlideMs, kSlideCurve, pObject->m_nX, kBarOutY, pObject->m_nX, nInY,
                            kStateIn);
    }
  }
  const bool bCurrent = IsCurrentBarTab(pTab);
  SetDepth(pObject, bCurrent ? kCurrentTabDepth : kTabDepthBase - pTab->nKind);
  // While the current display slides, it places the other headers itself, so they follow its y.
  // Each non-current display places its own header only while it is not sliding.
  if (bTween && bCurrent) {
    for (int32_t n = 1; n <= 8; ++n) {
      const BarTab& other = g_Bar.m_Tabs.Tabs[n];
      if (n != pTab->nKind && other.nKind != 0)
        UpdateTabHeader(DisplayOf(&other), other);
    }
  } else if (!bTween && !bCurrent) {
    UpdateTabHeader(pObject, *pTab);
  }
  // A non-current display is cut off 40 pixels above its y, so only its header band shows beside
  // the current tab. The current tab is not clipped.
  pObject->m_rcClip = bCurrent ? KivRect{-2000, 0, 2000, 2000} : KivRect{-2000, 0, 2000, pObject->m_nY - 40};
  // Keeps the menu's controls on the current display every frame, including during a slide.
  if (bCurrent && g_Bar.m_Holder.pMenu != nullptr)
    g_Bar.m_Holder.pMenu->RepositionBarControls();
  return 1;
}

int32_t BarSideDisplayLogic(CDynamic* pObject) {
  CLogic* pLogic = pObject->m_pLogic;
  if (pLogic == nullptr || pObject->GetType() != kWapTypeSprite)
    return 1;
  CSprite* pSprite = static_cast<CSprite*>(pObject);
  // The seen kind starts at 0, so the first update with a current tab loads its set; the left side
  // uses frame 2, the right side frame 3.
  if (pLogic->m_nState == kLogicStateStart) {
    pLogic->m_nWorkB[kWordSeenTab] = 0;
    pLogic->m_nWorkB[kWordSideFrame] = pObject->GetId() == kSideLeftId ? 2 : 3;
    pLogic->m_nState = kStateIn;
  }
  const int32_t nKind = GetCurrentBarTabKind();
  // The seen kind is updated even when that kind has no set, and then the old picture stays.
  if (nKind != pLogic->m_nWorkB[kWordSeenTab]) {
    pLogic->m_nWorkB[kWordSeenTab] = nKind;
    if (CImageSet* pSet = TabSet(nKind))
      pSprite->SetImageSet(pSet, pLogic->m_nWorkB[kWordSideFrame]);
  }
  if (const CSprite* pCurrent = GetCurrentTabDisplaySprite())
    pObject->m_nY = pCurrent->m_nY;
  return 1;
}

// Hidden while idle and no tab is hovered. It wakes when a tab is hovered and goes back to idle as
// soon as the hovered number has no record or display, including when it returns to 0.
int32_t BarHeaderHiliteLogic(CDynamic* pObject) {
  CLogic* pLogic = pObject->m_pLogic;
  if (pLogic == nullptr || pObject->GetType() != kWapTypeSprite)
    return 1;
  CSprite* pSprite = static_cast<CSprite*>(pObject);
  if (pLogic->m_nState == kLogicStateStart) {
    pSprite->SetImageSetByName("GAME_BAR_TABS_FLASH", 1);
    pObject->m_uDrawFlags |= kVisualDrawHidden;
    pLogic->m_nState = kStateHiliteIdle;
  }
  if (pLogic->m_nState == kStateHiliteIdle) {
    pObject->m_uDrawFlags |= kVisualDrawHidden;
    if (g_nHoveredTab == 0)
      return 1;
    pLogic->m_nState = kStateIn;
  }
  const BarTab* pTab = GetBarTab(g_nHoveredTab);
  const CSprite* pDisplay = DisplayOf(pTab);
  if (pTab == nullptr || pDisplay == nullptr) {
    pObject->m_uDrawFlags |= kVisualDrawHidden;
    pLogic->m_nState = kStateHiliteIdle;
    return 1;
  }
  pObject->m_uDrawFlags &= ~kVisualDrawHidden;
  // Placed at the header point, the same sum GetBarTabHeaderPoint makes, using frame 2 for
  // partnerships and frame 1 otherwise.
  pObject->m_nX = pDisplay->m_nX + pTab->x - kTabImageCentreX;
  pObject->m_nY = pDisplay->m_nY + pTab->y - kHeaderAboveDisplay;
  pSprite->SetFrame(pTab->nKind == kBarTabPartnerships ? 2 : 1);
  return 1;
}

int32_t BarMenuTabFlashLogic(CDynamic* pObject) {
  CLogic* pLogic = pObject->m_pLogic;
  if (pLogic == nullptr)
    return 1;
  const BarTab* pTab = GetBarTab(pLogic->m_nWorkB[kWordTabKind]);
  // The flash deletes itself once its record is gone or its tab becomes current, since the current
  // tab has no header to flash.
  if (pTab == nullptr || pTab->nKind == 0 || IsCurrentBarTab(pTab)) {
    pObject->AddWapFlags(kDynFlagDelete);
    return 0;
  }
  if (pLogic->m_nState == kLogicStateStart) {
    if (pObject->GetType() == kWapTypeSprite)
      static_cast<CSprite*>(pObject)->SetImageSetByName("GAME_BAR_TABS_FLASH",
                                                        pTab->nKind == kBarTabPartnerships ? 2 : 1);
    // Half-transparent at 128 of 255. Without a header point it falls back to the record's own
    // coordinates, 4 pixels lower.
    pObject->m_uDrawFlags |= kVisualDrawTransparency;
    pObject->m_byTransparency = 128;
    int32_t x = 0;
    int32_t y = 0;
    if (GetBarTabHeaderPoint(pTab, &x, &y)) {
      pObject->m_nX = x;
      pObject->m_nY = y;
    } else {
      pObject->m_nX = pTab->x;
      pObject->m_nY = pTab->y + 4;
    }
    pLogic->m_nWorkB[kWordFlashEnd] = static_cast<int32_t>(g_GameTime + kFlashMs);
    pLogic->m_nState = kStateIn;
    return 1;
  }
  // The signed difference keeps the timeout right when the game clock wraps; the flash is deleted
  // on the first frame 95 ms or more after its start.
  if (static_cast<int32_t>(g_GameTime - static_cast<uint32_t>(pLogic->m_nWorkB[kWordFlashEnd])) >= 0) {
    pObject->AddWapFlags(kDynFlagDelete);
    return 0;
  }
  return 1;
}
