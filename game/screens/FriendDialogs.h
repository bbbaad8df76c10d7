// The invite-friends and tell-a-friend dialogs' pushers and the tell-a-friend entry kept for the run.
#pragma once

#include <cstdint>

class CKivTellAFriend;

inline constexpr int32_t kInviteFriendsDialogKind = 78;
inline constexpr int32_t kTellFriendDialogKind = 59;
// The tell-a-friend dialog's result for the title screen.
inline constexpr int32_t kTellFriendResultCommand = 40218;
inline constexpr int32_t kTellAFriendTextSize = 99;

// Refused (false) while a dialog is open; else pushes kind 78 centred at (512, 350) over a darkened screen.
bool PushInviteFriendsDialog();

// What the last tell-a-friend entry held; the sender's two values fill the next opening of the run.
struct TellAFriendEntry {
  char szSenderName[kTellAFriendTextSize] = {};
  char szSenderEmail[kTellAFriendTextSize] = {};
  char aszFriends[4][kTellAFriendTextSize] = {};
  // Set by an incomplete entry; a complete entry clears it again.
  bool bInvalid = false;
};
extern TellAFriendEntry g_TellAFriendEntry;

// The request's fields as the game knows them: "Vellacor", the version text, Misc/AppGuid, the language word and
// the region word.
void SetTellAFriendGameName(CKivTellAFriend* pRequest);
void SetTellAFriendVersion(CKivTellAFriend* pRequest);
void SetTellAFriendInstallGuid(CKivTellAFriend* pRequest);
void SetTellAFriendLanguage(CKivTellAFriend* pRequest);
void SetTellAFriendRegion(CKivTellAFriend* pRequest);
