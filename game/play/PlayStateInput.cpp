// The play state's keys, mouse and touches: the typed cheat words, the player's keys, the developer's keys in
// cheat mode, the persons' hit sprites, the play screen's controls, the map and the best time's clear question.
#include <strings.h>

#include <algorithm>

#include "Src/core/KivDeviceKind.h"
#include "Src/core/KivRandom.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sprite.h"
#include "game/base/AmbientMgr.h"
#include "game/base/BestTimesMgr.h"
#include "game/base/EnergyMgr.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameUtils.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/MainWindow.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/base/UserMgr.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenus.h"
#include "game/interface/SignEffects.h"
#include "game/interface/TopBar.h"
#include "game/play/CheatMgr.h"
#include "game/play/GameMgr.h"
#include "game/play/GoalEditor.h"
#include "game/play/PlayAnalytics.h"
#include "game/play/PlayState.h"
#include "game/screens/DevDialogs.h"
#include "game/screens/DialogParams.h"
#include "game/screens/TalkTestMenu.h"
#include "game/world/CandyMgr.h"
#include "game/world/EventMgr.h"
#include "game/world/HardhatDrive.h"
#include "game/world/MapMgr.h"
#include "game/world/PersonList.h"
#include "game/world/Player.h"
#include "game/world/StructureRules.h"
#include "game/world/Weather.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

namespace {

// The persons' hit sprites: the mayor's two and the worker's two.
constexpr int32_t kMayorHitImageId = 5701;
constexpr int32_t kMayorHitBoxId = 5703;
constexpr int32_t kWorkerHitImageId = 5704;
constexpr int32_t kWorkerHitBoxId = 5706;
// The bubble's logic states while it fades out.
constexpr int32_t kBubbleFadeOutStart = 12049;
constexpr int32_t kBubbleFadingOut = 12050;

// Commands posted through PostCommand: the in-game menu for Escape, and for Pause outside cheat
// mode; the title screen for F9; and the one for Shift+Q in cheat mode.
constexpr int32_t kCmdInGameMenu = 40017;
constexpr int32_t kCmdTitle = 40010;
constexpr int32_t kCmdPlayLevelMode0Key = 43320;

// The developer keys' amounts.
constexpr int32_t kDevMoney = 100000;
constexpr int32_t kDevBigMoney = 500000;
constexpr int32_t kDevMaterials = 2500;
constexpr int32_t kDevSmallMaterials = 250;
constexpr uint32_t kDevTimeStepMs = 10000;
constexpr int32_t kDevWorldEarnings = 1500000;
constexpr uint32_t kDevWinDelayMs = 250;
// Ctrl+1..9 and Ctrl+B..Z drive the hardhat truck to plots 0..8 and 9..33.
constexpr int32_t kFirstLetterPlot = 9;
// A structure event's wait taken as over.
constexpr uint32_t kAtOnceMs = 0xFFFFFFFFu;

// A failed post is only logged. The key handlers calling this still report the key as handled.
void PostCommand(int32_t nId, intptr_t nParam = 0) {
  if (!PostGameCommand(nId, nParam))
    LogPrintf("CPlayState::OnKeyDown() - no window to post command %i to\n", nId);
}

// Yields null when the wap is not valid, when no sprite has the id, or when the sprite is flagged
// for deletion. Callers never hit-test a sprite on its way out.
CSprite* FindLiveSprite(int32_t nId) {
  if (!g_Wap.IsValid())
    return nullptr;
  CSprite* pSprite = g_Wap.m_pDynamicMgr->FindSpriteById(nId);
  return pSprite != nullptr && !pSprite->HasWapFlags(kDynFlagDelete) ? pSprite : nullptr;
}

// The first hit sprite is tested on its picture's pixels on a computer and on its rectangle elsewhere; the
// second on both.
bool HitsPerson(int32_t nImageId, int32_t nBoxId, int32_t x, int32_t y) {
  if (const CSprite* pFirst = FindLiveSprite(nImageId)) {
    const bool bHit = GetDeviceKind() == kDeviceKindComputer ? IsPointOnSpriteOpaque(pFirst, x, y)
                                                             : IsPointOnSpriteImage(pFirst, x, y);
    if (bHit)
      return true;
  }
  // Reached when the first sprite is absent or was missed. The second sprite must pass both the
  // rectangle and the pixel test.
  const CSprite* pSecond = FindLiveSprite(nBoxId);
  return pSecond != nullptr && IsPointOnSpriteImage(pSecond, x, y) && IsPointOnSpriteOpaque(pSecond, x, y);
}

// The sprite a button of the play screen is drawn with, or null.
const CSprite* ButtonSprite(const CKivGuiCtrl* pCtrl) {
  // Only these two control kinds give a sprite. Any other control yields null, which IsButtonPress
  // treats as lying under every person.
  if (const auto* pButton = dynamic_cast<const CKivGuiWapButtonCtrl*>(pCtrl))
    return pButton->GetSprite();
  if (const auto* pRadio = dynamic_cast<const CKivGuiWapRadioCtrl*>(pCtrl))
    return pRadio->GetSprite();
  return nullptr;
}

// A press on a button is the button's, wherever the talking persons' touch areas reach (away from a computer
// they take their whole picture's rectangle), unless a person's own pixels are drawn over the button there.
bool IsButtonPress(int32_t x, int32_t y) {
  // HitTest works in the list's own coordinates, so the list's offset is taken off the screen
  // point first.
  const CKivGuiCtrl* pCtrl = g_PlayGuiList.HitTest(x - g_PlayGuiList.m_nOffsetX, y - g_PlayGuiList.m_nOffsetY);
  if (pCtrl == nullptr)
    return false;
  const CSprite* pButton = ButtonSprite(pCtrl);
  // A person takes the press only where its pixel at the point is opaque and its m_nZ is above the
  // button's. For example, a button at z 10 loses to an opaque person pixel at z 12. With no
  // button sprite, any opaque person pixel wins.
  for (int32_t nId : {kMayorHitImageId, kMayorHitBoxId, kWorkerHitImageId, kWorkerHitBoxId}) {
    const CSprite* pPerson = FindLiveSprite(nId);
    if (pPerson != nullptr && IsPointOnSpriteOpaque(pPerson, x, y) &&
        (pButton == nullptr || pPerson->m_nZ > pButton->m_nZ))
      return false;
  }
  return true;
}

// The mayor's bubble fading out after its line ended: the talk is not over until it has gone.
bool IsMayorTalkClosing() {
  // The mayor's second hit sprite is the bubble. Its logic's state tells whether it is fading out.
  const CSprite* pBubble = FindLiveSprite(kMayorHitBoxId);
  if (pBubble == nullptr || pBubble->m_pLogic == nullptr)
    return false;
  const int32_t nState = pBubble->m_pLogic->m_nState;
  return nState == kBubbleFadeOutStart || nState == kBubbleFadingOut;
}

void CutShortWhenTalking(CPersonList& person) {
  if (person.IsTalking())
    person.CutTalkShort();
}

bool IsPlaying(const CPlayState& state) {
  return state.m_nSubState == kPlaySubPlaying;
}

// Takes time from the clock as if it had passed.
void SkipLevelTime(uint32_t nMs) {
  // All three clocks move by the same amount, so they stay in step as if play had run. The caller
  // checks that more than nMs remains.
  g_nLevelRemainingMs -= nMs;
  g_nLevelCompletionMs += nMs;
  g_nLevelElapsedMs += nMs;
}

PlotRecord* RandomOwnedPlotOfKind(int32_t nKind) {
  // Gathers the plots whose owner field is 1 and whose kind matches, bounded by both the map's
  // count and the array. It then picks one of them at random, or null when none match.
  PlotRecord* apPlots[kMaxPlots] = {};
  int32_t nCount = 0;
  for (int32_t i = 0; i < g_MapMgr.m_nPlots && i < kMaxPlots; ++i)
    if (g_Plots[i].House.nOwner == 1 && GetHouseKind(&g_Plots[i].House) == nKind)
      apPlots[nCount++] = &g_Plots[i];
  return nCount > 0 ? apPlots[RandomRange(0, nCount - 1)] : nullptr;
}

void DriveHardhatTo(int32_t nPlot) {
  // Plot numbers outside the map or the array are ignored. For example, Ctrl+Z asks for plot 33
  // and does nothing on a smaller map.
  if (nPlot >= 0 && nPlot < g_MapMgr.m_nPlots && nPlot < kMaxPlots)
    StartPlotHardhatDrive(&g_Plots[nPlot]);
}

}  // namespace

bool CPlayState::OnChar(uintptr_t /*wParam*/, intptr_t /*lParam*/) {
  // Reports every typed character as unhandled.
  return false;
}

bool CPlayState::OnKeyDown(uintptr_t wParam, intptr_t /*lParam*/) {
  const int nKey = static_cast<int>(wParam);
  m_bKeyPress = true;
  // Every key reaches the cheat manager before any handling below, even keys that are then
  // consumed here.
  g_CheatMgr.OnCheatKey(nKey);

  if (nKey == plat::VK_SPACE) {
    // The mayor is cut short first. The worker is cut only when the mayor is silent, so one press
    // cuts one person.
    if (g_Person.IsTalking())
      g_Person.CutTalkShort();
    else
      CutShortWhenTalking(g_Worker);
    return true;
  }
  if (nKey == plat::VK_ESCAPE || nKey == plat::VK_PAUSE) {
    // Escape and Pause do not count as a key press, unlike every other key.
    m_bKeyPress = false;
    // In cheat mode the game manager pauses on Pause.
    if (nKey == plat::VK_PAUSE && g_bCheatMode)
      return false;
    PostCommand(kCmdInGameMenu);
    return true;
  }
  // R replays the talk only while playing, with the mayor silent and his bubble not fading out. In
  // cheat mode, Shift+R is left to the developer reload below.
  if (nKey == 'R' && !g_Person.IsTalking() && !IsMayorTalkClosing() && IsPlaying(*this) &&
      !(g_bCheatMode && IsGameShiftDown())) {
    PostCommand(kPlayCmdReplayTalk);
    return true;
  }
  if (!g_bCheatMode)
    return false;
  return OnDeveloperKey(nKey);
}

bool CPlayState::OnDeveloperKey(int nKey) {
  const bool bShift = IsGameShiftDown();
  const bool bCtrl = IsGameCtrlDown();

  // A Ctrl+Shift key not matched here falls through the later tests and returns false.
  if (bCtrl && bShift) {
    switch (nKey) {
      case 'T':
        // The menu opens only once. Both persons are cut short before it opens.
        if (!IsTalkTestMenuOpen()) {
          g_Person.CutTalkShort();
          g_Worker.CutTalkShort();
          OpenTalkTestMenu(&g_PlayGuiList);
        }
        return true;
      case 'L':
        CloseGotoLevelDialog();
        return true;
      case 'G':
        OpenGoalEditor();
        return true;
      case 'P':
        g_TownMgr.ClearLevelFlags();
        g_TownMgr.m_bProgressDirty = true;
        return true;
      default:
        break;
    }
  }

  if (bCtrl && !bShift) {
    if (nKey == '0') {
      // Ctrl+0 sends the truck to every plot, and DriveHardhatTo drops any index past the array.
      for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i)
        DriveHardhatTo(i);
      return true;
    }
    if (nKey >= '1' && nKey <= '9') {
      // '1' maps to plot 0 and '9' to plot 8.
      DriveHardhatTo(nKey - '1');
      return true;
    }
    if (nKey >= 'B' && nKey <= 'Z') {
      // 'B' maps to plot 9 and 'Z' to plot 33. Ctrl+A drives nowhere.
      DriveHardhatTo(kFirstLetterPlot + (nKey - 'B'));
      return true;
    }
  }

  if (!bShift && !bCtrl) {
    switch (nKey) {
      case plat::VK_DOWN:
        // Down and Up force a fail or a pass only while playing. Either way the key counts as
        // handled.
        if (IsPlaying(*this))
          SetSub(kPlaySubFailed);
        return true;
      case plat::VK_UP:
        if (IsPlaying(*this))
          SetSub(kPlaySubPassed);
        return true;
      case plat::VK_LEFT:
        // Left never goes below level 1.
        if (IsPlaying(*this) && g_nCurrentLevel > 1) {
          --g_nCurrentLevel;
          SetSub(kPlaySubReset);
        }
        return true;
      case plat::VK_RIGHT:
        if (IsPlaying(*this)) {
          // Right moves one level, capped at g_nLastLevel, or at 1 when that is lower. With a last
          // level of 12, level 12 stays 12 and still resets. With a last level of 0, level 1 stays
          // 1.
          g_nCurrentLevel = std::min(g_nCurrentLevel + 1, std::max(g_nLastLevel, 1));
          ShowBusyIndicator(this);
          SetSub(kPlaySubReset);
        }
        return true;
      case plat::VK_F1 + 8:  // F9
        PostCommand(kCmdTitle);
        return true;
      case plat::VK_F1 + 1:  // F2
        AddMoneyCapped(kDevMoney);
        AddMaterials(kDevMaterials);
        // Workers rise by 5, up to kMaxWorkers, only while there are fewer than 50. For example,
        // 48 becomes 53. Techs follow the same below-50 rule.
        if (g_Player.m_nWorkers < 50)
          g_Player.m_nWorkers = std::min(kMaxWorkers, g_Player.m_nWorkers + 5);
        if (g_Player.m_nTechs < 50)
          g_Player.AddTechs(5);
        return true;
      case plat::VK_F1 + 2:  // F3
        AddMoneyCapped(kDevBigMoney);
        return true;
      case plat::VK_F4:
        AddMaterials(kDevSmallMaterials);
        if (g_Player.m_nWorkers < 75)
          g_Player.m_nWorkers = std::min(kMaxWorkers, g_Player.m_nWorkers + 1);
        if (g_Player.m_nTechs < 75)
          g_Player.AddTechs(1);
        return true;
      case plat::VK_F5:
        // The map is redrawn, yet the key is reported unhandled.
        RedrawDummyMap();
        return false;
      case plat::VK_F1 + 5:  // F6
        g_EventMgr.ForceDamageHouse();
        return true;
      case plat::VK_F1 + 6:  // F7
        g_EventMgr.ForceOffer();
        return true;
      case plat::VK_F1 + 7:  // F8
        g_EventMgr.PutRandomHouseUpForSale();
        return true;
      default:
        return false;
    }
  }

  // Only Shift without Ctrl reaches the switch below.
  if (!bShift || bCtrl)
    return false;
  switch (nKey) {
    case 'A':
      // The skip runs only while more than the step remains, so the remaining time stays above
      // zero. With 10000 ms left, nothing happens; with 10001 ms, 1 ms is left.
      if (g_nLevelRemainingMs > kDevTimeStepMs)
        SkipLevelTime(kDevTimeStepMs);
      return true;
    case 'B':
      g_EventMgr.ForcePowerBreakdown();
      return true;
    case 'C':
      LoadTownCandies(g_nCurrentLevel, g_nCurrentTown);
      UpdateCandies();
      return true;
    case 'D':
      if (PlotRecord* pPark = RandomOwnedPlotOfKind(kHouseKindPark))
        CheckParkDirtyEvent(&pPark->House, pPark, kAtOnceMs);
      return true;
    case 'E':
      SetPendingEnd(kPlaySubGoalsMet, kDevWinDelayMs);
      return true;
    case 'F':
      SpawnSignStarBursts();
      return true;
    case 'G':
      g_CurrentUser.WorldPoints =
          std::clamp(g_CurrentUser.WorldPoints + g_FeatureMgr.m_nDevWorldPointsIncrement, 0, kMaxWorldPoints);
      g_CurrentUser.UserBlockDirty = 1;
      return true;
    case 'H':
      if (PlotRecord* pShop = RandomOwnedPlotOfKind(kHouseKindShop))
        CheckHelpWantedEvent(&pShop->House, pShop, kAtOnceMs);
      return true;
    case 'K':
      // K spends and V gives back the same amount, the energy cost of replaying a level.
      g_EnergyMgr.SpendEnergy(g_FeatureMgr.m_nEnergyCostForReplayLevel);
      return true;
    case 'V':
      g_EnergyMgr.AddEnergy(g_FeatureMgr.m_nEnergyCostForReplayLevel);
      return true;
    case 'L':
      // Landscaping applies only when the selected plot is of the house kind.
      if (PlotRecord* pPlot = GetSelectedPlot(); pPlot != nullptr && GetHouseKind(&pPlot->House) == kHouseKindHouse)
        pPlot->House.bLandscaped = true;
      return true;
    case 'M':
      // m_bBarOff is flipped together with the bar's mode, so the two stay matched.
      m_bBarOff = !m_bBarOff;
      ToggleBarMode();
      return true;
    case 'N':
      // Only the busy workers are left. Techs and materials are spent down to their full current
      // counts.
      g_Player.m_nWorkers -= g_Player.GetFreeWorkers();
      SpendTechs(g_Player.m_nTechs);
      SpendMaterials(g_Player.m_nMaterials);
      return true;
    case 'P':
      if (CTownLevel* pLevel = g_LevelMgr.GetCurrentTownLevel()) {
        // Clears only the current town level's progress. Ctrl+Shift+P clears every level's flags
        // instead.
        pLevel->m_bGnomeFound = false;
        pLevel->m_bWorldGoalTaken = false;
        pLevel->m_nStars = 0;
        g_TownMgr.m_bProgressDirty = true;
      }
      return true;
    case 'R':
      // The reload flag is set first. The reset is then posted to run later rather than switched
      // to here.
      g_bDevReloadLayout = true;
      PostCommand(kPlayCmdSetSubLater, kPlaySubReset);
      return true;
    case 'S':
      AddWorldEarnings(kDevWorldEarnings);
      return true;
    case 'T':
      g_Person.ShowTalk("DeadlineApproaching", 0, false);
      return true;
    case 'U':
      MarkBarTabsDirty();
      return true;
    case 'W':
      // Rain never falls with snow. Stopping brings the town's ambience back and starting plays the rain's.
      if (strcasecmp(g_LevelMgr.GetMapTheme(), "Snow") == 0)
        return false;
      if (IsRaining())
        StopRain();
      else
        StartRain();
      // Both the stop and the start report the key as unhandled.
      return false;
    case 'Z':
      SpendAllStoreItems();
      return true;
    case 'Q':
      PostCommand(kCmdPlayLevelMode0Key);
      return true;
    default:
      return false;
  }
}

bool CPlayState::OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) {
  // The GUI sees every move. The plot under the cursor becomes current unless the map or that plot
  // is locked, in which case the previous current plot stays. Off every plot, the current plot
  // becomes -1.
  g_PlayGuiList.OnMouseMove(nKeys, x, y);
  PlotRecord* pPlot = FindPlotAt(x, y);
  if (pPlot == nullptr)
    g_MapMgr.m_nCurrentPlot = -1;
  else if (!g_MapMgr.m_bPlotsLocked && !pPlot->bLocked)
    SetCurrentPlot(pPlot);
  return true;
}

bool CPlayState::OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) {
  // Both flags are set on every press, before any hit test.
  m_bLeftDownThisFrame = true;
  g_bPlayClicked = true;
  // Worked out once: a press on a button is never taken by a talking person.
  const bool bButton = IsButtonPress(x, y);
  if (!bButton && HitsPerson(kMayorHitImageId, kMayorHitBoxId, x, y)) {
    CutShortWhenTalking(g_Person);
    return true;
  }
  if (!bButton && HitsPerson(kWorkerHitImageId, kWorkerHitBoxId, x, y)) {
    CutShortWhenTalking(g_Worker);
    return true;
  }
  // Any other click cuts the worker short, unless the talk test menu is open. The mayor is left
  // talking.
  if (g_Worker.IsTalking() && !IsTalkTestMenuOpen())
    g_Worker.CutTalkShort();
  if (g_PlayGuiList.OnLButtonDown(nKeys, x, y)) {
    // The GUI took the click, so the map must not see it. A click inside the tip panel (bounds
    // inclusive) does not count as a GUI click.
    m_bLeftDownThisFrame = false;
    const bool bInTipPanel = x >= kTipPanelLeft && x <= kTipPanelRight && y >= kTipPanelTop && y <= kTipPanelBottom;
    m_bGuiClick = !bInTipPanel;
    m_nGuiClickX = x;
    m_nGuiClickY = y;
    return true;
  }
  // The map gets the click only when its plots are unlocked.
  if (!g_MapMgr.m_bPlotsLocked) {
    m_bMapLeftClick = true;
    OnMapClick(x, y);
  }
  return true;
}

bool CPlayState::OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) {
  g_PlayGuiList.OnLButtonUp(nKeys, x, y);
  return true;
}

bool CPlayState::OnRButtonDown(uint32_t nKeys, int32_t x, int32_t y) {
  m_bRightClick = true;
  if (g_PlayGuiList.OnRButtonDown(nKeys, x, y))
    return true;
  // Without a best time for the current track there is nothing to clear, and the press is still
  // taken.
  if (!g_BestTimesMgr.HasBestTime(g_Track))
    return true;
  const int32_t nTop = g_GameViewRect.nTop;
  // The area's x bounds are fixed, while its y bounds are offsets from the game view's top. All
  // bounds are inclusive.
  if (x >= kBestTimeAreaLeft && x <= kBestTimeAreaRight && y >= nTop + kBestTimeAreaDy1 && y <= nTop + kBestTimeAreaDy2)
    ShowMessageDialog("KIS_CLEAR_BEST_TIME_TITLE", "KIS_CLEAR_BEST_TIME_BODY", 53017, kDialogButtonYes,
                      kDialogButtonNo);
  return true;
}

bool IsPlayTouchAllowed(int32_t a, int32_t b) {
  // True only with a play state and both values nonzero; either one being zero refuses.
  return g_pPlayState != nullptr && a != 0 && b != 0;
}

bool MapPlayTouchPoint(int32_t nScreenX, int32_t nScreenY, int32_t* pnX, int32_t* pnY) {
  // The screen point goes to client coordinates of the main window, then to game coordinates. The
  // outputs are written only on success. It fails with no window system, a null output, no main
  // window (handle 0) or a failed conversion.
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (pSystem == nullptr || pnX == nullptr || pnY == nullptr)
    return false;
  const plat::WindowHandle hWnd = GameMainWindow();
  plat::Point pt{nScreenX, nScreenY};
  if (hWnd == 0 || !pSystem->ScreenToClient(hWnd, pt))
    return false;
  int32_t x = pt.nX, y = pt.nY;
  g_GameMgr.MapToGameCoords(x, y);
  *pnX = x;
  *pnY = y;
  return true;
}
