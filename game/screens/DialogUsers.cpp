// The player dialogs: the e-mail capture, the new player's name and the list of players with its name buttons.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "Src/graphics/KivText.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivStartup.h"
#include "game/base/GameDrawUtils.h"
#include "game/base/GameSettings.h"
#include "game/base/GameUtils.h"
#include "game/base/MainWindow.h"
#include "game/base/UserMgr.h"
#include "game/screens/Dialogs.h"
#include "game/world/SoundCues.h"
#include "platform/os/Clock.h"
#include "platform/window/Window.h"

namespace {

constexpr int32_t kFieldId = 1;
constexpr int32_t kIdSubmit = 53112;
constexpr int32_t kIdNoThanks = 53117;
constexpr int32_t kIdNew = 53118;
constexpr int32_t kIdDelete = 53119;
constexpr int32_t kCmdEmailCaptured = 40087;
constexpr int32_t kCmdUserNameResult = 40179;
constexpr int32_t kUserNameChosen = 40180;
constexpr int32_t kUserNameBackToList = 40042;
constexpr int32_t kCmdUserListResult = 40184;
constexpr int32_t kUserListNew = 40183;
constexpr int32_t kUserListDelete = 40182;
constexpr int32_t kUserButtonFirstId = 37501;
constexpr int32_t kUserButtonFlags = 0x10080;
constexpr int32_t kUserButtonX = 253;
constexpr int32_t kUserButtonY = 202;
constexpr int32_t kUserButtonStep = 60;
// A second click on the same player within this time accepts the list.
constexpr uint32_t kDoubleClickMs = 349;
constexpr uint32_t kOkBlinkMs = 3000;
constexpr uint32_t kOkBlinkPeriodMs = 333;
constexpr size_t kEmailKept = 255;

bool IsBlank(const char* pszText) {
  for (const char* p = pszText; p != nullptr && *p != '\0'; ++p)
    if (*p != ' ' && *p != '\t')
      return false;
  return true;
}

// The layout a player's name is drawn with into frame 1, 2 or 4 of its button (w x h). A name that fits the plate
// clear of the person icon at its left is centred on the whole plate as it always was (a long one a size
// smaller); one that does not goes on one line, centred in the room between the icon and the plate's right end,
// its size lowered until it fits there.
GameTextLayout UserNameLayout(int32_t nFrame, bool bCurrent, const char* pszName, int32_t w, int32_t h) {
  // The plate's picture: the person icon ends at x 35, the face 6 pixels inside the right edge.
  constexpr int32_t kIconRight = 35;
  constexpr int32_t kIconGap = 5;
  constexpr int32_t kRightInset = 12;
  // Names of this many characters or more start a size smaller (in the font list's units).
  constexpr size_t kLongNameChars = 23;
  constexpr int32_t kLongNameSizeDrop = 250;
  GameTextLayout layout;
  std::snprintf(layout.m_Text.m_szFontName, sizeof(layout.m_Text.m_szFontName), "%s", "Primary");
  const bool bLit = nFrame != 1;
  int32_t nSize = bLit ? 1475 : 1400;
  layout.m_Text.m_nColor = bLit ? 0x323232 : 0x191919;
  layout.m_Text.m_uAlpha = 128;
  if (bCurrent) {
    nSize += 75;
    layout.m_Text.m_nColor = 0xFFFFFF;
    layout.m_Text.m_uAlpha = 255;
    layout.m_Text.m_nShadowOffsetX = 1;
    layout.m_Text.m_nShadowOffsetY = 1;
    layout.m_Text.m_nShadowColor = 0;
    layout.m_Text.m_uShadowAlpha = 200;
  }
  // Long names start a size smaller.
  if (pszName != nullptr && std::strlen(pszName) >= kLongNameChars)
    nSize -= kLongNameSizeDrop;
  layout.m_Text.m_nSizeX = nSize;
  layout.m_Text.m_nSizeY = nSize;
  layout.m_Text.m_nFlags = kKivTextClipToRect;
  layout.m_rc = {4, 4, w - 5, h - 5};
  // The pressed picture shows the name a little lower and to the right.
  int32_t dx = 0;
  if (nFrame == 2) {
    layout.m_rc = {6, 5, w - 3, h - 4};
    dx = 2;
  }
  const KivRect rcRoom{kIconRight + kIconGap + dx, layout.m_rc.nTop, w - kRightInset + dx, layout.m_rc.nBottom};
  if (pszName == nullptr || pszName[0] == '\0' || TextFitsInRect(layout, pszName, rcRoom))
    return layout;
  layout.m_rc.nLeft = rcRoom.nLeft;
  layout.m_rc.nRight = rcRoom.nRight;
  layout.m_Text.m_nFlags |= kKivTextNoWordWrap;
  ShrinkTextToFit(&layout, pszName, kShrinkTextStep);
  return layout;
}

}  // namespace

// ---- e-mail capture

bool CDialogEmailCaptureState::BuildControls() {
  if (!AddDialogButtons(&g_DialogParams, kIdSubmit, kIdNoThanks, 0))
    return false;
  return AddField(kFieldId, 243, 231, nullptr);
}

bool CDialogEmailCaptureState::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  if (nId != kDialogButtonOk && nId != kIdSubmit)
    return CDialogEditBase::OnCommand(nCode, nId, lParam);
  if (!IsInteractive())
    return true;
  const char* pszEmail = GetFieldText(kFieldId);
  if (pszEmail == nullptr || !IsValidEmail(pszEmail)) {
    PlayBadClickSound();
    return true;
  }
  SetResult(kCmdEmailCaptured, 0);
  std::snprintf(g_GameOptions.m_szEmail, std::min(sizeof(g_GameOptions.m_szEmail), kEmailKept + 1), "%s", pszEmail);
  Close(nId);
  return true;
}

// ---- the new player's name

bool CDialogUserNameState::BuildControls() {
  if (!AddDialogButtons(&g_DialogParams, kDialogButtonOk, kDialogButtonCancel, 0))
    return false;
  if (!AddField(kFieldId, 244, 167, nullptr))
    return false;
  // The field takes no more than a profile keeps, so the name typed is the name the list shows.
  GetField(GetFieldCount() - 1)->nMaxLength = kUserNameSize - 1;
  return true;
}

bool CDialogUserNameState::OnOK() {
  const char* pszName = GetFieldText(kFieldId);
  if (pszName == nullptr || IsBlank(pszName)) {
    PlayBadClickSound();
    SetResult(kCmdUserNameResult, kUserNameBackToList);
    return true;
  }
  // Either way the player left is stored first, its balances with it.
  if (const UserProfile* pUser = FindUserByName(pszName))
    SwitchToUser(pUser);
  else
    AddUser(pszName);
  SetResult(kCmdUserNameResult, kUserNameChosen);
  return true;
}

bool CDialogUserNameState::OnCancel() {
  SetResult(kCmdUserNameResult, kUserNameBackToList);
  return true;
}

// ---- the list of players

void CDialogUserListState::Reset() {
  m_uLastUserClick = 0;
  m_nLastUserIndex = 0;
  m_nSelections = 0;
  CDialogBaseState::Reset();
}

// Enter chooses nothing here: a player is picked by a click on the name.
void CDialogUserListState::FillParams(DialogParams& record) {
  record.bNoEnter = 1;
}

bool CDialogUserListState::BuildControls() {
  m_uLastUserClick = 0;
  m_nLastUserIndex = 0;
  m_nSelections = 0;
  const struct {
    int32_t nId;
    int32_t x;
    const char* pszSet;
  } kButtons[] = {{kIdNew, 93, "DIALOGS_USERLIST_BUTTONS_NEW"},
                  {kIdDelete, 253, "DIALOGS_USERLIST_BUTTONS_DELETE"},
                  {kDialogButtonOk, 413, "DIALOGS_USERLIST_BUTTONS_OK"}};
  for (const auto& button : kButtons)
    if (!AddButton(button.nId, button.x, 528, button.pszSet, false, kDialogButtonFlags))
      return false;
  return BuildUserButtons();
}

bool CDialogUserListState::BuildUserButtons() {
  CImageMgr* pImages = m_Wap.m_pImageMgr;
  if (pImages == nullptr)
    return false;
  CImageSet* pNormal = pImages->FindImageSet("DIALOGS_USERLIST_BUTTONS_CLEANNORMAL");
  CImageSet* pSelected = pImages->FindImageSet("DIALOGS_USERLIST_BUTTONS_CLEANSELECTED");
  const int32_t nCount = std::clamp(g_UserMgr.m_nCount, 0, kMaxUsers);
  for (int32_t i = 0; i < nCount; ++i) {
    const UserProfile& user = g_UserMgr.m_aUsers[i];
    const bool bCurrent = std::strcmp(user.Guid, g_CurrentUser.Guid) == 0;
    char szSet[64];
    std::snprintf(szSet, sizeof(szSet), "DIALOGS_USERLIST_BUTTONS_USER%i", static_cast<int>(i));
    CImageSet* pClean = bCurrent ? pSelected : pNormal;
    CImageSet* pUser = pImages->FindImageSet(szSet);
    const std::string sName(user.Name, strnlen(user.Name, sizeof(user.Name)));
    for (const auto& [nFrame, nCleanFrame] : {std::pair{1, 1}, std::pair{2, 4}, std::pair{4, 4}}) {
      CImage* pFrame = pUser != nullptr ? pUser->GetImage(nFrame) : nullptr;
      if (pFrame == nullptr || CopyImageSetFrame(nCleanFrame, pClean, pFrame) == nullptr) {
        LogPrintf("CDialogUserListState : no picture for the player button %s frame %i\n", szSet,
                  static_cast<int>(nFrame));
        continue;
      }
      const GameTextLayout layout =
          UserNameLayout(nFrame, bCurrent, sName.c_str(), pFrame->m_nWidth, pFrame->m_nHeight);
      if (!sName.empty())
        DrawTextInImage(sName.c_str(), pFrame, layout);
    }
    // Pane coordinates, the first time and every rebuild alike.
    if (!AddButton(kUserButtonFirstId + i, kUserButtonX, kUserButtonY + kUserButtonStep * i, szSet, false,
                   kUserButtonFlags))
      return false;
  }
  return true;
}

void CDialogUserListState::RemoveUserButtons() {
  for (int32_t i = 0; i < kMaxUsers; ++i) {
    if (CKivGuiCtrl* pButton = m_CtrlList.FindCtrl(kUserButtonFirstId + i)) {
      m_Group.RemoveTarget(pButton);
      m_CtrlList.RemoveCtrl(pButton);
    }
  }
}

bool CDialogUserListState::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  switch (nId) {
    case kIdNew:
      SetResult(kCmdUserListResult, kUserListNew);
      Close(nId);
      return true;
    case kIdDelete:
      SetResult(kCmdUserListResult, kUserListDelete);
      Close(nId);
      return true;
    default:
      break;
  }
  const int32_t nIndex = nId - kUserButtonFirstId;
  if (nIndex < 0 || nIndex >= kMaxUsers)
    return CDialogBaseState::OnCommand(nCode, nId, lParam);
  if (nIndex >= std::clamp(g_UserMgr.m_nCount, 0, kMaxUsers) || !IsInteractive())
    return true;
  const uint32_t uNow = plat::GetTickMs();
  // Only the same player clicked again counts as a double click: a quick click on another player selects it.
  if (m_nSelections > 0 && nIndex == m_nLastUserIndex && uNow - m_uLastUserClick <= kDoubleClickMs) {
    PostGameCommand(kDialogButtonOk);
    return true;
  }
  m_uLastUserClick = uNow;
  m_nLastUserIndex = nIndex;
  SwitchToUser(&g_UserMgr.m_aUsers[nIndex]);
  RemoveUserButtons();
  BuildUserButtons();
  PlaceGroup();
  if (++m_nSelections == 1) {
    if (CKivGuiCtrl* pOk = m_CtrlList.FindCtrl(kDialogButtonOk))
      pOk->StartBlink(kOkBlinkMs, kOkBlinkPeriodMs);
  }
  return true;
}
