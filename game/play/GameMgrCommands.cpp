// Commands: the dispatch order, the manager's own table, the store and social hook, and the close flow.
#include <cstdio>

#include "Src/core/KivLog.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivGameWnd.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/DailySpinMgr.h"
#include "game/base/GameUtils.h"
#include "game/base/MainWindow.h"
#include "game/base/UserMgr.h"
#include "game/play/BedMgr.h"
#include "game/play/GameApp.h"
#include "game/play/GameMgr.h"
#include "game/play/SaveGame.h"
#include "game/screens/DialogBase.h"
#include "game/screens/DialogDailySpin.h"
#include "game/screens/DialogParams.h"
#include "game/screens/MenuDialogs.h"
#include "game/screens/MessageDialogs.h"
#include "game/screens/PaymentDialogs.h"
#include "game/screens/StateMgr.h"
#include "game/screens/WebLinks.h"
#include "online/LeanplumMgr.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

namespace {

// State types passed to the state manager's SwitchState and compared with the current state's
// GetType(). CurrentStateType returns 0 when no state is current, so it then matches none of them.
constexpr int32_t kStateLogo = 1;
constexpr int32_t kStateTitle = 3;
constexpr int32_t kStatePlay = 4;
constexpr int32_t kStateSecondLogo = 2;
constexpr int32_t kStateLoading = 18;

// Dialog kinds for PushDialogOfKind or PushState. kDialogOptions goes both ways: 40012 pushes it
// as a dialog and 40064 pushes it as a state.
constexpr int32_t kDialogOptions = 61;
constexpr int32_t kDialogEmailCapture = 58;
constexpr int32_t kDialogNoState = 65;
constexpr int32_t kDialogDailySpin = 87;

// Button ids given to the message dialogs. Case 40054 under kCmdDialogResult compares
// g_LastDialogButton against kButtonYes.
constexpr int32_t kButtonOk = 53104;
constexpr int32_t kButtonYes = 53106;
constexpr int32_t kButtonNo = 53107;

// kCmdDialogResult is the command whose parameter carries a dialog's result code. None of its
// cases acts on kResultNothing, so dialogs given that result close with no follow-up.
constexpr int32_t kCmdDialogResult = 53000;
constexpr int32_t kResultNothing = 53011;

// The maker's pages. The Facebook page is not set by default; an empty link opens nothing.
constexpr const char* kFacebookPageUrl = "";
constexpr const char* kTwitterPageUrl = "https://twitter.com/vellacorgames";
// The review page of the game's store entry (app id 604218377). The store's own scheme is not opened here,
// so the web form serves every platform.
constexpr const char* kReviewPageUrl = "https://apps.apple.com/app/id604218377?action=write-review";

// The sprite id and the logic delay, in milliseconds, used by case 43182.
constexpr int32_t kFacebookConnectSpriteId = 2133;
constexpr int32_t kFacebookConnectDelayMs = 250;

int32_t CurrentStateType() {
  const CKivGameState* pState = g_StateMgr.GetCurState();
  return pState != nullptr ? pState->GetType() : 0;
}

// The main window: the manager's when it has one, else the window system's.
plat::WindowHandle MainWindow(const CKivGameMgr& mgr) {
  // The manager's own handle wins whenever it is nonzero; otherwise the window system's main
  // window is used.
  if (mgr.m_pWnd != nullptr && mgr.m_pWnd->m_hWnd != 0)
    return mgr.m_pWnd->m_hWnd;
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  return pSystem != nullptr ? pSystem->GetMainWindow() : 0;
}

// With no window system or a zero handle the message is only logged and dropped, so the caller is
// not told that a close or command was lost.
void PostToMain(const CKivGameMgr& mgr, uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  const plat::WindowHandle hWnd = MainWindow(mgr);
  if (pSystem == nullptr || hWnd == 0) {
    LogPrintf("CGameMgrBase::OnCommand : no window to post message %u to\n", nMsg);
    return;
  }
  pSystem->PostMessage(hWnd, nMsg, wParam, lParam);
}

// A link that fails to launch is tried once more.
bool LaunchUrlTwice(const char* pszUrl) {
  // Short-circuit: the second launch runs only when the first returns false, and the result is
  // true if either launch succeeded.
  return LaunchUrl(pszUrl) || LaunchUrl(pszUrl);
}

// The window whose hold-close flag the close flow reads: the manager's own game window.
CGameWnd& HoldCloseWindow(const CKivGameMgr& mgr) {
  // A null window or one that is not a CGameWnd falls back to g_GameWnd, so the close flow always
  // has a flag to set.
  auto* pWnd = dynamic_cast<CGameWnd*>(mgr.m_pWnd);
  return pWnd != nullptr ? *pWnd : g_GameWnd;
}

// A saved game that could not be resumed: one that was read and refused is moved aside (its bytes kept for the
// player); any other (there but unreadable, or a resume that failed for another reason) is left as it is.
void ReportSaveNotResumed(bool bDamaged) {
  // bDamaged comes from ESaveLoadFailure::Damaged (case 40150) or from kResumeFailedDamaged
  // (kCmdResumeFailed), and it also picks the dialog's text key.
  if (bDamaged) {
    MoveDamagedSaveAside();
  } else {
    LogPrintf("CGameMgrBase::OnCommand() - the saved game was not resumed; it is left as it is: %s\n",
              Kiv_EscapeLogText(GetSaveFilePath()).c_str());
  }
  // The result code 40303 matches no kCmdDialogResult case, so the dialog only informs.
  ShowImageHeaderMessageDialog(bDamaged ? "KIS_ERROR_LOADGAME" : "KIS_ERROR_LOADGAME_KEPT", "GAME_DIALOGS_HEADERS_LOGO",
                               40303, kButtonOk, 0, 0);
}

// When the tracking manager has event tracking off, the event is skipped entirely.
void TrackUnlessOff(const char* pszEvent) {
  if (!g_LeanplumMgr.m_bEventTrackingOff)
    g_LeanplumMgr.TrackEvent(pszEvent);
}

}  // namespace

// The current state sees each command first, then the store and social table, then this switch.
// The first to return true ends the search, so a state can take over any id below. A false return
// means nobody handled it.
bool CGameMgrBase::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  if (CKivGameState* pState = g_StateMgr.GetCurState(); pState != nullptr && pState->OnCommand(nCode, nId, lParam))
    return true;
  if (OnStoreAndSocialCommand(nId, lParam))
    return true;

  // Commands carry one 32-bit value.
  const int32_t nParam = static_cast<int32_t>(lParam);
  switch (nId) {
    case 40002:
      SwitchStateByCommand(kStateLogo);
      return true;
    case 40003:
      // In the play state the player must confirm. That dialog's result 40054 comes back through
      // kCmdDialogResult, where Yes posts WM_CLOSE. In any other state the close is posted at
      // once.
      OnFrame();
      if (CurrentStateType() == kStatePlay)
        ShowImageHeaderMessageDialog("MSG_QUITCONFIRMATION_PLAY", "GAME_DIALOGS_HEADERS_QUITCONFIRMATION", 40054,
                                     kButtonYes, kButtonNo, 1);
      else
        PostToMain(*this, plat::WM_CLOSE, 0, 0);
      return true;
    case kCmdStartPlay:
    case 40129:
      OnFrame();
      SwitchStateByCommand(kStatePlay);
      return true;
    case 40007:
      ShowAboutDialog();
      return true;
    case 40008:
      if (!OnScreenChange())
        LogPrintf("Toggle Screen failed!!!\n");
      return true;
    case 40010:
      SwitchStateByCommand(kStateTitle);
      return true;
    case 40012:
      PushDialogOfKind(kDialogOptions, 1, 0);
      return true;
    // kCmdSwitchState and 40038 take the target state type from the parameter. The first replaces
    // the current state; the second pushes on top of it.
    case kCmdSwitchState:
      g_StateMgr.SwitchState(nParam, 0, 0, 0);
      return true;
    case 40038:
      g_StateMgr.PushState(nParam, 0, 0, 0);
      return true;
    case 40062:
      // Only parameter 40081 gets the clear-scores prompt. Parameters 43182 and 43183 were already
      // taken by OnStoreAndSocialCommand, and any other value is consumed with no effect.
      if (nParam == 40081)
        ShowMessageDialog("KIS_CLEAR_SCORES_TITLE", "KIS_CLEAR_SCORES_BODY", 40319, kButtonYes, kButtonNo);
      return true;
    case 40064:
      OnFrame();
      g_StateMgr.PushState(kDialogOptions, 0, 0, 0);
      return true;
    case 40066:
      if (CKivGameState* pState = g_StateMgr.GetCurState())
        pState->Redraw();
      return true;
    case 40069:
      // The poster copied the body text into the dialog text buffer: a pointer in a posted message could
      // be gone by the time it arrives.
      ShowLogoMessageDialog(true, kResultNothing, g_szDialogText);
      return true;
    case 40075:
      OnFrame();
      PushDialogOfKind(kDialogNoState, 1, 0);
      return true;
    case 40076:
      OnFrame();
      return true;
    case 40079:
      // As in 40069, the text is read from g_szDialogText, which the poster filled.
      ShowImageHeaderMessageDialog(g_szDialogText, "GAME_DIALOGS_HEADERS_LOGO", kResultNothing, kButtonOk, 0, 1);
      return true;
    case 40082:
      if (CurrentStateType() != kStateTitle)
        SwitchStateByCommand(kStateTitle);
      return true;
    case 40087:
      PostEmailCapture();
      return true;
    case 40088:
      // The dialog opens only when the build enables email capture, and m_bDidEmailDlg is set only
      // in that case.
      if (g_BuildSettings.m_bDoEmailCapture) {
        PushDialogOfKind(kDialogEmailCapture, 1, 0);
        g_GameOptions.m_bDidEmailDlg = true;
      }
      return true;
    case 40089:
      // Consumed with no action, so it is never reported as unhandled.
      return true;
    case 40096:
    case 40277:
      OnFrame();
      OpenWebLink(g_BuildSettings.m_szMoreGamesUrl);
      return true;
    case 40104:
      // 40104 sets the hold-close flag and 40105 clears it. CheckExitReminder posts 40105 to
      // release its own hold.
      HoldCloseWindow(*this).m_bHoldClose = true;
      return true;
    case 40105:
      HoldCloseWindow(*this).m_bHoldClose = false;
      return true;
    case 40150:
      // A successful LoadGame ends here; otherwise the last failure kind decides whether the file
      // is moved aside.
      if (LoadGame())
        return true;
      ReportSaveNotResumed(GetLastSaveLoadFailure() == ESaveLoadFailure::Damaged);
      return true;
    case kCmdProgressNotSaved:
      ShowImageHeaderMessageDialog(nParam == kProgressNotSavedProfile ? "KIS_ERROR_SAVEPROFILE" : "KIS_ERROR_SAVEGAME",
                                   "GAME_DIALOGS_HEADERS_LOGO", kResultNothing, kButtonOk, 0, 1);
      return true;
    case kCmdResumeFailed:
      ReportSaveNotResumed(nParam == kResumeFailedDamaged);
      return true;
    case 40249:
      ReapplyScreenSettings();
      return true;
    case 40267: {
      // Low 16 bits are the width and high 16 the height. For example, 0x03200500 gives 1280 by
      // 800. The unsigned copy keeps the shift from carrying a sign bit into the height.
      const auto uParam = static_cast<uint32_t>(nParam);
      if (!ChangeWindowSize(static_cast<int32_t>(uParam & 0xFFFF), static_cast<int32_t>(uParam >> 16)))
        LogPrintf("Change Window Size failed!!!\n");
      return true;
    }
    case 40314:
      OnFrame();
      // 43135 shows a server error whose result, 43138, posts 40076 later. Any other value posts
      // 40076 now, so both paths end in the same bare frame step.
      if (nParam == 43135)
        ShowImageHeaderMessageDialog("KIS_SERVER_ERROR", "GAME_DIALOGS_HEADERS_LOGO", 43138, kButtonOk, 0, 1);
      else
        PostToMain(*this, plat::WM_COMMAND, 40076, 0);
      return true;
    case 40320:
      OnFrame();
      PushAwardsDialog();
      return true;
    case 43136:
      OnFrame();
      PostToMain(*this, plat::WM_COMMAND, 40076, 0);
      return true;
    case 43345:
      PostToMain(*this, plat::WM_CLOSE, 0, 0);
      return true;
    case kCmdDialogResult:
      // Dialog results: Yes on the quit prompt (40054) closes, 40106 refreshes the title, 43138
      // continues after the server error, and 43345 closes. Every other result is consumed.
      switch (nParam) {
        case 40054:
          if (g_LastDialogButton == kButtonYes)
            PostToMain(*this, plat::WM_CLOSE, 0, 0);
          break;
        case 40106:
          UpdateWindowTitle();
          break;
        case 43138:
          PostToMain(*this, plat::WM_COMMAND, 40076, 0);
          break;
        case 43345:
          PostToMain(*this, plat::WM_CLOSE, 0, 0);
          break;
        default:
          break;
      }
      return true;
    default:
      // Unknown ids return false to the window's caller.
      return false;
  }
}

bool CGameMgrBase::OnStoreAndSocialCommand(int32_t nId, intptr_t lParam) {
  const int32_t nParam = static_cast<int32_t>(lParam);
  switch (nId) {
    case 31467: {
      // The parameter is the refund count. 0 shows nothing, 1 uses the single text, and any other
      // value (negatives too) is formatted into the multi-refund text.
      if (nParam == 0)
        return true;
      char szHeader[64];
      char szBody[256];
      GetLocalizedText("", szHeader, sizeof(szHeader), "KIS_BILLING_REFUND_HEADER");
      if (nParam == 1)
        GetLocalizedText("", szBody, sizeof(szBody), "KIS_BILLING_SINGLE_REFUND");
      else
        FormatLocalizedText(szBody, sizeof(szBody), "KIS_BILLING_MULTI_REFUND", {GameTextArg(nParam)});
      PushGenericDialog(szHeader, false, nullptr, 0, szBody, kCmdDialogResult, kResultNothing, kButtonOk, 0, true);
      return true;
    }
    case 40062:
      // Only 43182 and 43183 are re-posted as commands of their own. Any other parameter returns
      // false so that OnCommand's own 40062 case sees it.
      if (nParam != 43182 && nParam != 43183)
        return false;
      PostToMain(*this, plat::WM_COMMAND, static_cast<uintptr_t>(nParam), 0);
      return true;
    case 40320:
      OnFrame();
      PushAwardsDialog();
      return true;
    case 43182: {
      OnFrame();
      CSprite* pSprite = g_Wap.m_pDynamicMgr != nullptr
                             ? g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName(
                                   "FacebookConnectLogic", kFacebookConnectSpriteId, -999, -999, 1000, 0)
                             : nullptr;
      // The delay is set only when the sprite and its logic both exist, but the started flag is
      // set even when no sprite could be made.
      if (pSprite != nullptr && pSprite->m_pLogic != nullptr)
        pSprite->m_pLogic->m_uDelay = kFacebookConnectDelayMs;
      m_bFacebookAutoConnectStarted = true;
      return true;
    }
    case 43183:
      return true;
    case 43188:
      if (*kFacebookPageUrl != '\0')
        LaunchUrlTwice(kFacebookPageUrl);
      TrackUnlessOff("FacebookPageLaunch");
      // The visit flag is set and written whether or not the launch succeeded.
      g_CurrentUser.DidVisitFacebook = 1;
      WriteUserDidVisitFacebook();
      return true;
    case 43189:
      LaunchUrlTwice(kTwitterPageUrl);
      TrackUnlessOff("TwitterPageLaunch");
      return true;
    case 43290:
      LaunchUrlTwice(kReviewPageUrl);
      TrackUnlessOff("RateAppPageLaunch");
      // As with the page visit, the rating flag is stored regardless of the launch result.
      g_CurrentUser.DidRateApp = 1;
      WriteUserDidRateApp();
      return true;
    case 43329:
      ShowBedLoadError();
      return true;
    case 43331:
      ShowMessageDialog("KIS_STORE_NOT_AVAILABLE_TITLE", "KIS_STORE_NOT_AVAIABLE_BODY", kResultNothing, kButtonOk, 0);
      return true;
    case 43336:
      PushPaymentDialog(nParam);
      return true;
    case 43338:
      // The daily spin dialog needs the DIALOGS_DAILYSPIN_IMAGES_PANES folder in the archive;
      // without it the command is consumed silently.
      if (g_RezMgr.GetRootDir() != nullptr &&
          g_RezMgr.GetRootDir()->FindDir("DIALOGS_DAILYSPIN_IMAGES_PANES") != nullptr)
        PushDialogOfKind(kDialogDailySpin, 1, 0);
      return true;
    case 43344:
      PushRestoreDialog();
      return true;
    default:
      return false;
  }
}

bool CGameMgrBase::CheckExitReminder() {
  // Every path returns true, so a close is refused only through the hold-close flag. The reminder
  // is skipped once all reminders are done, in loading or logo states, under a suspended state, or
  // when the service variable is off.
  if (g_CurrentUser.DidAllDailySpinExitReminders != 0)
    return true;
  const int32_t nState = CurrentStateType();
  if (nState == kStateLoading || nState == kStateLogo || nState == kStateSecondLogo)
    return true;
  if (g_StateMgr.GetSuspendedState() != nullptr)
    return true;
  // Off unless the service asks for it.
  if (!g_LeanplumMgr.GetVarBool("DailySpin/ShowExitReminder"))
    return true;
  // The second close this run clears the hold so the window can close.
  if (m_bExitReminderShown) {
    HoldCloseWindow(*this).m_bHoldClose = false;
    return true;
  }
  m_bExitReminderShown = true;
  PushDailySpinExitReminderDialog();
  // Refuses this close; the posted command lets the next one through.
  HoldCloseWindow(*this).m_bHoldClose = true;
  PostToMain(*this, plat::WM_COMMAND, 40105, 0);
  // At a login streak of exactly 3 the user is marked done and saved, so later runs leave at the
  // first check.
  if (g_DailySpinMgr.m_nLoginStreak == 3) {
    g_CurrentUser.DidAllDailySpinExitReminders = 1;
    StoreCurrentUserAndSaveUsers();
  }
  return true;
}

void CGameMgrBase::SwitchStateByCommand(int32_t nType) {
  // A state that cannot be made or started leaves the command handled all the same.
  g_StateMgr.SwitchState(nType, 0, 0, 0);
}
