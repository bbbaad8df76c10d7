// The invite-friends dialog (a grid of friends to tick, the reward, Invite and Unselect) and the tell-a-friend
// dialog (six fields handed to the tell-a-friend service).
#include "game/screens/FriendDialogs.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "game/base/DisplayGroup.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameSettings.h"
#include "game/base/NumberSprites.h"
#include "game/screens/DialogParams.h"
#include "game/screens/Dialogs.h"
#include "game/screens/StoreCredits.h"
#include "game/world/FriendMgr.h"
#include "online/KivTellAFriend.h"

// Shared by every tell-a-friend dialog in the run: each build seeds the first two fields with the
// sender's name and address from it, and each send writes all six fields back into it first.
TellAFriendEntry g_TellAFriendEntry;

namespace {

constexpr int32_t kIdInvite = 4001;
constexpr int32_t kIdUnselect = 4002;
constexpr int32_t kIdClose = 53105;
constexpr int32_t kIdOk = 53104;
constexpr int32_t kIdSend = 53111;
// Box ids 1002 to 1021 are 20 boxes, one for each friend that can be picked; box n has id
// kFirstBoxId + n.
constexpr int32_t kFirstBoxId = 1002;
constexpr int32_t kLastBoxId = 1021;
// Box n sends 2002 + n when it is unticked and 3002 + n when it is ticked.
constexpr int32_t kFirstUnselectCommand = 2002;
constexpr int32_t kFirstSelectCommand = 3002;
// OnCommand treats every id in 3001 to 3100 as a tick, which covers all 20 tick commands.
constexpr int32_t kAnySelectLow = 3001;
constexpr int32_t kAnySelectHigh = 3100;
constexpr int32_t kMaxInvited = 20;
// The first five friends in the grid start ticked.
constexpr int32_t kCheckedAtOpening = 5;
constexpr int32_t kRewardNumberId = 2101;
constexpr size_t kMaxShownNameChars = 31;
constexpr const char* kGameName = "Vellacor";

// dynamic_cast gives null when the id is absent or the control is not a radio control, so every
// caller checks for null.
CKivGuiRadioCtrl* FindBox(CKivGuiCtrlList& list, int32_t nId) {
  return dynamic_cast<CKivGuiRadioCtrl*>(list.FindCtrl(nId));
}

// pszTo must hold kTellAFriendTextSize bytes. snprintf cuts longer text and always ends it with a
// terminator, and a null source is stored as an empty string.
void CopyField(char* pszTo, const char* pszFrom) {
  std::snprintf(pszTo, kTellAFriendTextSize, "%s", pszFrom != nullptr ? pszFrom : "");
}

}  // namespace

bool PushInviteFriendsDialog() {
  auto pRecord = std::make_unique<DialogParams>();
  // Every record field that is not set below starts at zero.
  std::memset(static_cast<void*>(pRecord.get()), 0, sizeof(DialogParams));
  pRecord->nKind = kInviteFriendsDialogKind;
  pRecord->nCentreX = 512;
  pRecord->nCentreY = 350;
  pRecord->bDarken = 1;
  pRecord->bWaitCursor = 1;
  return PushDialog(*pRecord);
}

// ------------------------------------------------------------------------------------------------------------
// Invite friends

bool CDialogInviteFriendsState::BuildControls() {
  // The buttons are placed from the pane's size: Invite 145 pixels left of the right edge and 40
  // above the bottom, and Close near the top-right corner.
  const int32_t w = GetPaneWidth(), h = GetPaneHeight();
  AddDialogButtonItem(kIdInvite, w - 145, h - 40, "DIALOGS_INVITEFRIENDS_BUTTONS_INVITE", false);
  AddDialogButtonItem(kIdClose, w - 18, 19, "GAME_STORE_BUTTONS_CLOSE", false);
  AddDialogButtonItem(kIdUnselect, 90, 440, "DIALOGS_INVITEFRIENDS_BUTTONS_UNSELECT", false);
  std::vector<CFriend*> friends;
  // Up to 20 friends are picked; fewer friends means fewer boxes, and their ids stay unused.
  g_FriendMgr.PickFriends(kMaxInvited, friends);
  for (size_t k = 0; k < friends.size(); ++k) {
    const CFriend* pFriend = friends[k];
    const auto n = static_cast<int32_t>(k);
    // A grid of four columns 152 pixels apart, with rows 58 pixels apart; for example, k = 5 is
    // column 1, row 1, so x = 204 and y = 223.
    const int32_t x = 52 + 152 * (n % 4), y = 165 + 58 * (n / 4);
    CKivGuiWapRadioCtrl* pBox = AddRadio(kFirstBoxId + n, x, y - 2, kFirstUnselectCommand + n, kFirstSelectCommand + n,
                                         "GAME_DIALOGS_CHECKBOXES", 0);
    if (pBox != nullptr) {
      // The name beside the box takes the click too.
      pBox->m_nTop -= 12;
      pBox->m_nBottom += 12;
      pBox->m_nRight += 100;
      // Invite later finds the friend by this avatar index through FindByAvatar.
      pBox->m_nUserValue = pFriend->m_nAvatarIndex;
      pBox->m_nSelected = n < kCheckedAtOpening ? 1 : 0;
    }
    AddDialogImageItem("GAME_FRIENDS_AVATARBORDER", &g_DialogParams, 1, x + 34, y + 1);
    AddDialogImageItem(kFriendAvatarSet, &g_DialogParams, pFriend->m_nAvatarIndex, x + 33, y);
    const std::string sName = pFriend->m_sFirstName.substr(0, kMaxShownNameChars);
    AddDialogTextItem(sName.c_str(), &g_DialogParams, 10, 3076, {x + 57, y - 12, x + 135, y + 14});
  }
  g_NumberSpriteTargetPage = m_Wap.m_pDynamicMgr;
  m_pRewardNumber = CreateSpriteNum(kRewardNumberId, 100, "DIALOGS_INVITEFRIENDS_NUMBERS", 210, 492, 2011, 4, 0, 96);
  if (m_pRewardNumber != nullptr) {
    m_Group.AddSpriteNum(m_pRewardNumber, -132, 224, 10);
    // Set here so the reward is right before the first Update.
    m_pRewardNumber->m_nValue = GetReward();
  }
  return true;
}

void CDialogInviteFriendsState::Reset() {
  // The sprite is forgotten on reset, so Update skips it until BuildControls creates a new one.
  m_pRewardNumber = nullptr;
  CDialogBaseState::Reset();
}

// Every id in the range is checked, and a missing box is skipped. For example, 3 ticked boxes at
// 50 points per invite give 150.
int32_t CDialogInviteFriendsState::GetReward() {
  int32_t nChecked = 0;
  for (int32_t nId = kFirstBoxId; nId <= kLastBoxId; ++nId)
    if (CKivGuiRadioCtrl* pBox = FindBox(m_CtrlList, nId); pBox != nullptr && pBox->m_nSelected != 0)
      ++nChecked;
  return nChecked * g_FeatureMgr.m_nWorldPointsFriendInvite;
}

bool CDialogInviteFriendsState::Update() {
  // The reward is refreshed every frame, so a tick or an Unselect shows at once.
  if (m_pRewardNumber != nullptr) {
    m_pRewardNumber->m_nValue = GetReward();
    m_pRewardNumber->UpdateDigits();
  }
  return CDialogBaseState::Update();
}

bool CDialogInviteFriendsState::Invite() {
  // The reward goes once, only when this press is the one that closes the dialog.
  if (!IsInteractive() || m_bCloseRequested)
    return false;
  // Each ticked box's friend is invited, found through the avatar index stored on the box.
  for (int32_t nId = kFirstBoxId; nId <= kLastBoxId; ++nId) {
    CKivGuiRadioCtrl* pBox = FindBox(m_CtrlList, nId);
    if (pBox != nullptr && pBox->m_nSelected != 0)
      g_FriendMgr.Invite(g_FriendMgr.FindByAvatar(pBox->m_nUserValue));
  }
  // The reward is counted from the same boxes that were just invited, before Close.
  AddWorldPoints(GetReward());
  return Close(kIdInvite);
}

bool CDialogInviteFriendsState::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  // A tick makes Unselect usable again; untick commands (2002 and up) do not.
  if (nId >= kAnySelectLow && nId <= kAnySelectHigh) {
    if (CKivGuiCtrl* pUnselect = m_CtrlList.FindCtrl(kIdUnselect))
      pUnselect->ClearFlags(kKivGuiInert);
    return CDialogBaseState::OnCommand(nCode, nId, lParam);
  }
  switch (nId) {
    case kIdInvite:
      // The command is taken whether or not the invite went ahead.
      Invite();
      return true;
    case kIdUnselect:
      // Every box is unticked, and Unselect stays inert until the next tick.
      for (int32_t nBox = kFirstBoxId; nBox <= kLastBoxId; ++nBox)
        if (CKivGuiRadioCtrl* pBox = FindBox(m_CtrlList, nBox))
          pBox->m_nSelected = 0;
      if (CKivGuiCtrl* pUnselect = m_CtrlList.FindCtrl(kIdUnselect))
        pUnselect->AddFlags(kKivGuiInert);
      return CDialogBaseState::OnCommand(nCode, nId, lParam);
    default:
      return CDialogBaseState::OnCommand(nCode, nId, lParam);
  }
}

// ------------------------------------------------------------------------------------------------------------
// Tell a friend

void SetTellAFriendGameName(CKivTellAFriend* pRequest) {
  if (pRequest != nullptr)
    pRequest->SetGameName(kGameName);
}

void SetTellAFriendVersion(CKivTellAFriend* pRequest) {
  if (pRequest != nullptr)
    pRequest->SetVersion(g_sVersion);
}

void SetTellAFriendInstallGuid(CKivTellAFriend* pRequest) {
  if (pRequest != nullptr)
    pRequest->SetInstallGuid(g_GameOptions.m_szAppGuid);
}

void SetTellAFriendLanguage(CKivTellAFriend* pRequest) {
  // An empty language setting falls back to "english".
  if (pRequest != nullptr)
    pRequest->SetLanguage(g_szLanguage[0] != '\0' ? g_szLanguage : "english");
}

void SetTellAFriendRegion(CKivTellAFriend* pRequest) {
  // An empty region setting falls back to "northamerica".
  if (pRequest != nullptr)
    pRequest->SetRegion(g_sRegion[0] != '\0' ? g_sRegion : "northamerica");
}

bool CDialogTellFriendState::BuildControls() {
  AddDialogButtons(&g_DialogParams, kIdSend, kIdClose, 0);
  // There are two columns, at x 227 and 639, and three rows 79 pixels apart. The tag is the field
  // id: 0 is the sender's name, 1 the sender's address, and 2 to 5 the friends.
  const int32_t aPoints[6][2] = {{227, 178}, {639, 178}, {227, 257}, {639, 257}, {227, 336}, {639, 336}};
  for (int32_t nTag = 0; nTag < 6; ++nTag) {
    const char* pszInitial = nTag == 0   ? g_TellAFriendEntry.szSenderName
                             : nTag == 1 ? g_TellAFriendEntry.szSenderEmail
                                         : "";
    if (!AddField(nTag, aPoints[nTag][0], aPoints[nTag][1], pszInitial))
      return false;
  }
  return true;
}

bool CDialogTellFriendState::SendTellAFriend() {
  TellAFriendEntry& entry = g_TellAFriendEntry;
  // The fields are copied before the check, so even an incomplete entry is kept, and its name and
  // address seed the next dialog.
  CopyField(entry.szSenderName, GetFieldText(0));
  CopyField(entry.szSenderEmail, GetFieldText(1));
  bool bAnyFriend = false;
  for (int32_t i = 0; i < 4; ++i) {
    CopyField(entry.aszFriends[i], GetFieldText(2 + i));
    // A friend slot counts only if its text holds an '@'.
    bAnyFriend = bAnyFriend || std::strchr(entry.aszFriends[i], '@') != nullptr;
  }
  // A send needs at least one friend with an '@', a sender address with an '@' and a sender name
  // that is not empty. Otherwise the entry is marked invalid and nothing is sent.
  if (!bAnyFriend || std::strchr(entry.szSenderEmail, '@') == nullptr || entry.szSenderName[0] == '\0') {
    entry.bInvalid = true;
    return false;
  }
  // A complete entry is sent even after an earlier incomplete one of the same run.
  entry.bInvalid = false;
  // The manager is initialized lazily and checked again, since Init can leave it uninitialized.
  if (!g_TellAFriendMgr.IsInitialized())
    g_TellAFriendMgr.Init();
  if (!g_TellAFriendMgr.IsInitialized())
    return false;
  std::shared_ptr<CKivTellAFriend> pRequest = g_TellAFriendMgr.Create();
  if (pRequest == nullptr)
    return false;
  SetTellAFriendGameName(pRequest.get());
  SetTellAFriendVersion(pRequest.get());
  SetTellAFriendInstallGuid(pRequest.get());
  SetTellAFriendLanguage(pRequest.get());
  SetTellAFriendRegion(pRequest.get());
  pRequest->SetSender(entry.szSenderEmail, entry.szSenderName);
  // All four friend slots are passed as they are, including empty ones.
  for (const char* pszFriend : entry.aszFriends)
    CKivTellAFriend::AddRecipient(pRequest.get(), pszFriend);
  return CKivTellAFriend::StartComm(pRequest.get());
}

bool CDialogTellFriendState::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  // Any other id, such as typing or focus handling, goes to the edit base.
  if (nId != kIdOk && nId != kIdSend)
    return CDialogEditBase::OnCommand(nCode, nId, lParam);
  // One entry is sent once, by the press that closes the dialog.
  if (!IsInteractive() || m_bCloseRequested)
    return true;
  // The result is set before sending, and the send's outcome does not change it or stop the close,
  // so an incomplete entry still closes the dialog.
  SetResult(kTellFriendResultCommand, 0);
  SendTellAFriend();
  Close(nId);
  return true;
}
