// The in-game menu, quit, help, awards, walkthrough, social and connect dialogs, and their pushers.
#include "game/screens/MenuDialogs.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "Src/core/KivInfo.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivGuiCtrlButton.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/Sprite.h"
#include "game/base/FeatureMgr.h"
#include "game/base/MainWindow.h"
#include "game/base/PlayRun.h"
#include "game/base/UserMgr.h"
#include "game/interface/BarMeters.h"
#include "game/interface/InterfaceHost.h"
#include "game/screens/DialogParams.h"
#include "game/screens/Dialogs.h"
#include "game/screens/ScreensHost.h"
#include "game/screens/StateMgr.h"
#include "game/world/SoundCues.h"
#include "platform/window/Window.h"

// The help page on show. PushHelpDialog sets it back to the first page, BuildControls clamps it
// into the dialog's page range, and OnCommand moves it one page at a time.
int32_t g_HelpPage = kHelpFirstPage;

namespace {

// Page p shows frame kHelpFrames[p - 1], so the 22 entries match the pages 1 to 22. For example,
// page 5 reads index 4 and shows frame 21.
constexpr int32_t kHelpFrames[kHelpLastPage] = {1,  2,  3,  4,  21, 20, 5,  6,  7,  8,  9,
                                                10, 11, 12, 23, 13, 14, 15, 16, 18, 22, 19};

// Fifteen awards in columns of five give a grid of three columns and five rows.
constexpr int32_t kAwardCount = 15;
constexpr int32_t kAwardsPerColumn = 5;

// The close button in the pane's top-right corner sits kCloseCornerDx to the left of the pane's
// width, at y 19. The menu dialog uses it here and the connect dialog uses it below.
constexpr const char* kCloseCornerSet = "GAME_STORE_BUTTONS_CLOSE";
constexpr int32_t kCloseCornerDx = 18;
constexpr int32_t kCloseCornerY = 19;

// Scans the award manager's list for an entry with this number and skips null slots. The count is
// clamped to 0..kMaxAwards, so a negative count scans nothing and an oversized one never reads
// past the array.
bool IsAwardEarned(int32_t nAward) {
  for (int32_t i = 0; i < std::clamp(g_AwardMgr.m_nCount, 0, kMaxAwards); ++i)
    if (g_AwardMgr.m_pAwards[i] != nullptr && g_AwardMgr.m_pAwards[i]->m_nNumber == nAward)
      return true;
  return false;
}

// A suspended state under the current one counts as an open dialog. Each pusher below refuses
// while there is one.
bool IsDialogUp() {
  return g_StateMgr.GetSuspendedState() != nullptr;
}

}  // namespace

// Pages outside 1..22 give frame 0, so the table index nPage - 1 always stays inside the table.
// Page 1 gives frame 1 and page 22 gives frame 19.
int32_t GetHelpPaneFrame(int32_t nPage) {
  return nPage >= kHelpFirstPage && nPage <= kHelpLastPage ? kHelpFrames[nPage - 1] : 0;
}

// Needs a non-empty "WindowTitleSuffix" in the EDITION parameters and g_Track equal to 1. A
// missing parameter falls back to the empty default and gives false.
bool IsWalkthroughAvailable() {
  const char* pszSuffix = g_StringTableInfo.GetParamStr("EDITION", nullptr, nullptr, "WindowTitleSuffix", "");
  return pszSuffix != nullptr && pszSuffix[0] != '\0' && g_Track == 1;
}

// The page is reset before the push, so help always opens on page 1, wherever it was left last
// time.
bool PushHelpDialog() {
  if (IsDialogUp())
    return false;
  g_HelpPage = kHelpFirstPage;
  auto pRecord = std::make_unique<DialogParams>();
  pRecord->nKind = kDialogKindHelp;
  pRecord->nCentreX = 512;
  pRecord->nCentreY = 350;
  pRecord->bDarken = 1;
  pRecord->bRestorePaneFirst = 1;
  pRecord->nOpenKind = kDialogSlideRight;
  pRecord->nCloseKind = kDialogSlideRight;
  return PushDialog(*pRecord);
}

// The same pattern as help: refuse while a dialog is up, otherwise fill a record and return what
// PushDialog gives.
bool PushAwardsDialog() {
  if (IsDialogUp())
    return false;
  auto pRecord = std::make_unique<DialogParams>();
  pRecord->nKind = kDialogKindAwards;
  pRecord->nCentreX = 512;
  pRecord->nCentreY = 383;
  pRecord->bDarken = 1;
  pRecord->bWaitCursor = 1;
  pRecord->nOpenKind = kDialogSlideLeft;
  pRecord->nCloseKind = kDialogSlideLeft;
  return PushDialog(*pRecord);
}

bool PushWalkthroughDialog() {
  if (IsDialogUp())
    return false;
  auto pRecord = std::make_unique<DialogParams>();
  pRecord->nKind = kDialogKindWalkthrough;
  pRecord->nCentreX = 512;
  pRecord->nCentreY = 384;
  pRecord->bDarken = 1;
  pRecord->nOpenKind = kDialogSlideLeft;
  pRecord->nCloseKind = kDialogSlideLeft;
  return PushDialog(*pRecord);
}

// ---- the in-game menu

void CDialogInGameMenuState::FillParams(DialogParams& record) {
  // With the walkthrough on offer, the menu uses clean frame 3 and pane frame 4. Otherwise the
  // record keeps the frames it came with.
  if (IsWalkthroughAvailable()) {
    record.nCleanFrame = 3;
    record.nPaneFrame = 4;
  }
}

// Play sub-state 2 adds Quit Level at y 186 and pushes the other buttons down one 86-pixel slot.
// While playing, that gives Quit Level at 186, Options at 272, Help at 358 and Walkthrough at 444.
// Otherwise Options starts at 186. The &= tries every button and returns false if any of them
// failed.
bool CDialogInGameMenuState::BuildControls() {
  const bool bPlaying = g_nPlaySubState == 2;
  const int32_t b = bPlaying ? 272 : 186;
  bool bAll = AddButton(kDialogButtonClose, GetPaneWidth() - kCloseCornerDx, kCloseCornerY, kCloseCornerSet, false,
                        kDialogButtonFlags);
  if (bPlaying)
    bAll &= AddButton(kMenuIdQuitLevel, 195, 186, "GAME_DIALOGS_BUTTONS_QUITLEVEL", false, kDialogButtonFlags);
  bAll &= AddButton(kMenuIdOptions, 195, b, "GAME_DIALOGS_BUTTONS_OPTIONS", false, kDialogButtonFlags);
  bAll &= AddButton(kMenuIdHelp, 195, b + 86, "GAME_DIALOGS_BUTTONS_HELP", false, kDialogButtonFlags);
  if (IsWalkthroughAvailable())
    bAll &= AddButton(kMenuIdWalkthrough, 195, b + 172, "GAME_DIALOGS_BUTTONS_WALKTHROUGH", false, kDialogButtonFlags);
  return bAll;
}

// Each listed id closes the menu and hands the id to Close. The list includes the menu's own
// buttons: Options 53102, Help 53103, Quit Level 53115 and Walkthrough 53125. Any other id, such
// as the close button 53113 the header names, goes to the base handler.
bool CDialogInGameMenuState::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  switch (nId) {
    case 53101:
    case 53102:
    case 53103:
    case 53108:
    case 53115:
    case 53116:
    case 53120:
    case 53121:
    case 53125:
      Close(nId);
      return true;
    default:
      return CDialogBaseState::OnCommand(nCode, nId, lParam);
  }
}

// ---- quit

void CDialogQuitState::FillParams(DialogParams& record) {
  record.bNoEnter = 1;
}

bool CDialogQuitState::BuildControls() {
  // The && chain stops at the first failed button, so no later button is added after a failure.
  // The buttons stand 56 pixels apart in one column at x 242.
  return AddButton(kQuitIdToTitle, 242, 180, "GAME_DIALOGS_BUTTONS_QUITTOTITLE", false, kDialogButtonFlags) &&
         AddButton(kQuitIdToDesktop, 242, 236, "GAME_DIALOGS_BUTTONS_QUITTODESKTOP", false, kDialogButtonFlags) &&
         AddButton(kDialogButtonCancel, 242, 292, "GAME_DIALOGS_BUTTONS_QUITCANCEL", false, kDialogButtonFlags);
}

bool CDialogQuitState::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  // Both quit choices close with their own id as the result. Cancel and everything else go to the
  // base handler.
  if (nId == kQuitIdToTitle || nId == kQuitIdToDesktop) {
    Close(nId);
    return true;
  }
  return CDialogBaseState::OnCommand(nCode, nId, lParam);
}

// ---- help

void CDialogHelpState::FillParams(DialogParams& record) {
  // Help draws from frame 0 of the record and adds three buttons in the order Prev, Close, Next.
  record.nPaneFrame = 0;
  AddDialogButtons(&record, kHelpIdPrev, kDialogButtonClose, kHelpIdNext);
}

// Sets the page bounds and clamps the shared page into them. It then marks Prev or Next disabled
// in the record's button items before those buttons exist. For example, page 1 disables Prev and
// page 22 disables Next. The loop is bounded by both the item count and the array size.
bool CDialogHelpState::BuildControls() {
  m_nFirstPage = kHelpFirstPage;
  m_nLastPage = kHelpLastPage;
  g_HelpPage = std::clamp(g_HelpPage, m_nFirstPage, m_nLastPage);
  // The record's buttons are made after this: their first state is set in the record.
  for (int32_t i = 0; i < g_DialogParams.nButtonCount && i < kDialogMaxButtons; ++i) {
    DialogButtonItem& item = g_DialogParams.buttons[i];
    if (item.nCommand == kHelpIdPrev)
      item.bDisabled = g_HelpPage <= m_nFirstPage ? 1 : 0;
    else if (item.nCommand == kHelpIdNext)
      item.bDisabled = g_HelpPage >= m_nLastPage ? 1 : 0;
  }
  return true;
}

// Updates the live controls after a page change by setting or clearing kKivGuiInert. A control
// that cannot be found is skipped.
void CDialogHelpState::EnablePageButtons() {
  const struct {
    int32_t nId;
    bool bDisabled;
  } buttons[] = {{kHelpIdPrev, g_HelpPage <= m_nFirstPage}, {kHelpIdNext, g_HelpPage >= m_nLastPage}};
  for (const auto& button : buttons)
    if (CKivGuiCtrl* pCtrl = m_CtrlList.FindCtrl(button.nId)) {
      if (button.bDisabled)
        pCtrl->AddFlags(kKivGuiInert);
      else
        pCtrl->ClearFlags(kKivGuiInert);
    }
}

// Next and OK both advance a page, and Prev goes back one. Both stop at the bounds. Pressing Next
// on page 22 leaves the page at 22 and skips the redraw, but the command still counts as handled.
bool CDialogHelpState::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  int32_t nPage = g_HelpPage;
  if (nId == kHelpIdNext || nId == kDialogButtonOk) {
    if (nPage < m_nLastPage)
      ++nPage;
  } else if (nId == kHelpIdPrev) {
    if (nPage > m_nFirstPage)
      --nPage;
  } else {
    return CDialogBaseState::OnCommand(nCode, nId, lParam);
  }
  if (nPage != g_HelpPage) {
    g_HelpPage = nPage;
    RestorePane();
    EnablePageButtons();
  }
  return true;
}

// Fails when the pane set, the page's image or the frame sprite is missing. An image whose width
// is not positive is loaded first. The frame sprite is then switched to the page's frame and the
// texts are drawn again over it.
bool CDialogHelpState::RestorePane() {
  if (m_pPaneSet == nullptr)
    return false;
  CImage* pPage = m_pPaneSet->GetImage(GetHelpPaneFrame(g_HelpPage));
  CSprite* pFrame = GetFrameSprite();
  if (pPage == nullptr || pFrame == nullptr)
    return false;
  if (pPage->m_nWidth <= 0)
    pPage->Load();
  pFrame->SetImageSet(m_pPaneSet, GetHelpPaneFrame(g_HelpPage));
  return DrawTexts();
}

// ---- awards

void CDialogAwardsState::FillParams(DialogParams& record) {
  // Award n goes to column (n - 1) / 5 and row (n - 1) % 5, at x 160 + 264 * column and y 127 +
  // 120 * row. For example, award 7 lands in column 1, row 1, at (424, 247). Earned awards use
  // "GAME_AWARDS" and the rest use "GAME_AWARDS_DIM". The item id is the award number.
  for (int32_t nAward = 1; nAward <= kAwardCount; ++nAward) {
    const int32_t nColumn = (nAward - 1) / kAwardsPerColumn;
    const int32_t nRow = (nAward - 1) % kAwardsPerColumn;
    AddDialogImageItem(IsAwardEarned(nAward) ? "GAME_AWARDS" : "GAME_AWARDS_DIM", &record, nAward, 160 + 264 * nColumn,
                       127 + 120 * nRow);
  }
  AddDialogButtons(&record, kDialogButtonOk, 0, 0);
}

bool CDialogAwardsState::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  if (nId == kDialogButtonOk) {
    Close(nId);
    return true;
  }
  return CDialogBaseState::OnCommand(nCode, nId, lParam);
}

// ---- walkthrough

void CDialogWalkthroughState::FillParams(DialogParams& record) {
  // The clean frame follows the current level number. nFirst records the button count before the
  // add, so the loop restyles only the two buttons added here. If the add fails, the record keeps
  // whatever it already had.
  record.nPaneFrame = 0;
  record.nCleanFrame = g_nCurrentLevel;
  const int32_t nFirst = record.nButtonCount;
  if (!AddDialogButtons(&record, kDialogButtonClose, kWalkthroughIdPrint, 0))
    return;
  for (int32_t i = nFirst; i < record.nButtonCount; ++i) {
    DialogButtonItem& item = record.buttons[i];
    const bool bPrint = item.nCommand == kWalkthroughIdPrint;
    // The snprintf is bounded by the field size, so a set name longer than the field is cut and
    // still terminated. Print moves 10 pixels right and Close 10 pixels left.
    std::snprintf(item.szImageSet, sizeof(item.szImageSet), "%s",
                  bPrint ? "DIALOGS_WALKTHROUGH_BUTTONS_PRINT" : "DIALOGS_WALKTHROUGH_BUTTONS_CLOSE");
    item.x += bPrint ? 10 : -10;
  }
}

bool CDialogWalkthroughState::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  if (nId != kWalkthroughIdPrint)
    return CDialogBaseState::OnCommand(nCode, nId, lParam);
  // While no play run is going, Print is swallowed and the dialog stays open.
  if (!InterfaceHost().IsPlayRunning())
    return true;
  // Printing sets the result to printed or failed, plays the matching sound, and then closes with
  // the Print id either way.
  if (ScreensHost().PrintWalkthrough()) {
    PlayPrintedSound();
    SetResult(kDialogResultCommand, kWalkthroughPrinted);
  } else {
    PlayBadClickSound();
    SetResult(kDialogResultCommand, kWalkthroughPrintFailed);
  }
  Close(nId);
  return true;
}

// ---- social links

void CDialogSocialState::FillParams(DialogParams& record) {
  record.bNoEnter = 1;
  AddDialogButtons(&record, kDialogButtonCancel, 0, 0);
}

bool CDialogSocialState::BuildControls() {
  // The three link buttons are centred across the pane at y 60, 150 and 240. The && chain stops at
  // the first one that fails.
  const int32_t x = GetPaneWidth() / 2;
  return AddButton(kSocialIdPage, x, 60, "DIALOGS_SOCIAL_BUTTONS_FACEBOOK", false, kDialogButtonFlags) &&
         AddButton(kSocialIdMessage, x, 150, "DIALOGS_SOCIAL_BUTTONS_TWITTER", false, kDialogButtonFlags) &&
         AddButton(kSocialIdRateApp, x, 240, "DIALOGS_SOCIAL_BUTTONS_RATEAPP", false, kDialogButtonFlags);
}

bool CDialogSocialState::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  // Each link closes the dialog with its own id as the result.
  if (nId == kSocialIdPage || nId == kSocialIdMessage || nId == kSocialIdRateApp) {
    Close(nId);
    return true;
  }
  return CDialogBaseState::OnCommand(nCode, nId, lParam);
}

// ---- social-network connect

bool CDialogFacebookConnectState::BuildControls() {
  // Every build of this dialog counts as one more ask and is written out at once. The check box
  // appears only once the count passes the feature limit. With a limit of 3, the fourth showing
  // makes the count 4, which is greater than 3, so the box appears. The Connect button then sits
  // at h/2 + 35 instead of h/2 + 60.
  ++g_CurrentUser.NumInviteConnectAsks;
  WriteUserNumInviteConnectAsks();
  m_bCheckBox = g_CurrentUser.NumInviteConnectAsks > g_FeatureMgr.m_nFacebookMaxInviteConnectAsks;
  const int32_t w = GetPaneWidth();
  const int32_t h = GetPaneHeight();
  if (!AddButton(kOutOfIdBuy, w / 2, h / 2 + (m_bCheckBox ? 35 : 60), "GAME_SOCIAL_FACEBOOK_BUTTONS_CONNECT", false,
                 kDialogButtonFlags) ||
      !AddButton(kDialogButtonCancel, w - kCloseCornerDx, kCloseCornerY, kCloseCornerSet, false, kDialogButtonFlags))
    return false;
  if (!m_bCheckBox)
    return true;
  CKivGuiWapRadioCtrl* pBox =
      AddRadio(kConnectIdCheckBox, 45, 275, 2001, 3001, "GAME_DIALOGS_CHECKBOXES", kDialogButtonFlags);
  if (pBox == nullptr)
    return false;
  // The box's label is part of what a click may hit.
  pBox->m_nRight += 250;
  AddDialogTextKeyItem("KIS_DIALOG_DONT_SHOW_AGAIN", 1, 0x804, {58, 268, 308, 288});
  return true;
}

bool CDialogFacebookConnectState::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  if (nId == kOutOfIdBuy) {
    // One connect per dialog: a second press before it has closed finds it closing.
    if (!IsInteractive() || m_bCloseRequested)
      return true;
    PostGameCommand(kCmdConnectSocial);
    Close(nId);
    return true;
  }
  if (nId == kDialogButtonCancel) {
    // Without a check box, FindCtrl finds nothing and the cast yields null. Cancel then just
    // closes and leaves the don't-show flag as it was.
    auto* pBox = dynamic_cast<CKivGuiRadioCtrl*>(m_CtrlList.FindCtrl(kConnectIdCheckBox));
    if (pBox != nullptr && pBox->m_nSelected != 0) {
      g_CurrentUser.DontShowInviteConnectDialog = 1;
      WriteUserDontShowInviteConnectDialog();
    }
    Close(nId);
    return true;
  }
  return CDialogBaseState::OnCommand(nCode, nId, lParam);
}
