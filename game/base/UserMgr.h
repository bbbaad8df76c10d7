// Player profiles: up to five named users in the settings file, the working copy of the current user, every
// user's store state in the profile file's user area and the current user's level results of this run.
#pragma once

#include <cstddef>
#include <cstdint>

class CGameIniFile;

inline constexpr int32_t kMaxUsers = 5;
inline constexpr int32_t kUserNameSize = 26;
inline constexpr int32_t kUserScoreNameSize = 32;
inline constexpr int32_t kUserGuidSize = 80;
inline constexpr int32_t kUserTipCount = 36;
inline constexpr int32_t kPurchasedFeatureCount = 32;
inline constexpr int32_t kFirstTimeFlagCount = 50;
inline constexpr int32_t kJobDoneFlagCount = 28;
inline constexpr int32_t kLevelResultCount = 50;
inline constexpr int64_t kMaxWorldEarnings = 999999999999LL;
inline constexpr int32_t kMaxWorldPoints = 99999999;
inline constexpr int32_t kMaxJumpstarts = 99999;
// One user's store state as the profile file keeps it.
inline constexpr size_t kUserBlockSize = 56;
// The profile's user area: the current user's block first (the whole of what older profiles hold), then a tag, a
// count and every user's block under its identifier. The tag's place is zero in those older profiles, so an area
// holds one layout or the other, never both.
inline constexpr size_t kUserAreaTagOffset = kUserBlockSize;
inline constexpr uint32_t kUserAreaTag = 0x53524C50;  // "PLRS"
inline constexpr size_t kUserAreaCountOffset = kUserAreaTagOffset + 4;
inline constexpr size_t kUserAreaEntriesOffset = kUserAreaCountOffset + 4;
inline constexpr size_t kUserAreaEntrySize = kUserGuidSize + kUserBlockSize;
// Every listed user and a current one who is not listed.
inline constexpr int32_t kMaxUserAreaEntries = kMaxUsers + 1;
inline constexpr size_t kUserAreaSize = kUserAreaEntriesOffset + kMaxUserAreaEntries * kUserAreaEntrySize;

struct UserProfile {
  char Name[kUserNameSize];
  char ScoreName[kUserScoreNameSize];
  char SubmitName[kUserScoreNameSize];
  char Guid[kUserGuidSize];
  uint8_t DisableTips;
  int32_t TipStates[kUserTipCount];
  uint8_t MusicMute;
  uint8_t DidSaveGameWarning;
  uint8_t DidRateApp;
  uint8_t DidVisitFacebook;
  uint8_t DidAskInvite;
  uint8_t DidAppInvite;
  uint8_t DidAskConnect;
  uint8_t DontShowInviteConnectDialog;
  int32_t NumInviteConnectAsks;
  int32_t DidAllDailySpinExitReminders;
  int32_t GamePlays;
  int64_t WorldEarnings;
  int32_t WorldPoints;
  int32_t Jumpstarts;
  uint8_t StartingGrantsGiven;
  uint8_t PurchasedFeatures[kPurchasedFeatureCount];
  // Not stored in any file: cleared at every start of the program.
  uint8_t FirstTimeFlags[kFirstTimeFlagCount];
  uint8_t JobDoneFlags[kJobDoneFlagCount];
  int32_t LevelResults[2][kLevelResultCount];  // tracks 0 and 1, by level
  uint8_t ForceCasualUnlock;
  uint8_t CampaignEnded[2];
  uint8_t CampaignEndedAllStars[2];
  uint8_t UserBlockDirty;
};

// One entry of the profile's user area as it lies there: an identifier, then a block.
struct UserAreaEntry {
  uint8_t Bytes[kUserAreaEntrySize];
};

// The list of users.
struct CUserMgr {
  UserProfile m_aUsers[kMaxUsers];
  int32_t m_nCount;
  // The profile's blocks under identifiers no listed or current user has (players the settings no longer list, as
  // after a settings file was put back), in the order read: each is written back behind the users' own blocks while
  // a slot is free, so that the player's balances come back if the settings list it again.
  UserAreaEntry m_aUnlisted[kMaxUserAreaEntries];
  int32_t m_nUnlisted;
};

extern CUserMgr g_UserMgr;
extern UserProfile g_CurrentUser;

// --- Records ---
void ResetUserProfile(UserProfile* pUser);
bool InitUserProfile(UserProfile* pUser, const char* pszName);
void CopyUserProfile(UserProfile* pDst, const UserProfile* pSrc);
void ReadUserSection(UserProfile* pUser, const CGameIniFile& ini, const char* pszSection);
void WriteUserSection(const UserProfile* pUser, CGameIniFile& ini, const char* pszSection);
// A fresh user identifier, "%X-%X-..." of its eleven parts, into a buffer of kUserGuidSize.
bool MakeUserGuid(char* pBuffer);
// The 36 tip states as "%02i" pairs into a buffer of at least 73 bytes.
void FormatTipStates(const UserProfile* pUser, char* pBuffer, size_t nSize);

// --- The list (settings file g_sIniFile) ---
// Reads the list and makes the user of the default identifier current. A listed user without an identifier, or
// with one an earlier user has, is given a new one: the profile keeps each user's balances under it.
int32_t LoadUsers();
bool SaveUsers(const char* pszDefaultGuid);
// A new user of that name becomes current (through SwitchToUser, so the user left keeps its balances).
bool AddUser(const char* pszName);
// Makes sure a named user is current; every change of the current user goes through SwitchToUser.
void EnsureDefaultUser();
// Removes the listed user; its balances leave the profile with the next write of the user area (it is not kept as
// an unlisted block).
bool DeleteUser(const char* pszGuid);
UserProfile* FindUserByGuid(const char* pszGuid);
// The listed player of that name, ignoring case, compared as a profile keeps it (its first kUserNameSize - 1
// characters).
UserProfile* FindUserByName(const char* pszName);
int32_t FindCurrentUserIndex();
bool IsCurrentUserListed();
// Empties the list and forgets the unlisted blocks kept from the profile.
void ClearUserList();
// Copies the current user back over its listed record and saves the list with its identifier.
bool StoreCurrentUserAndSaveUsers();
// The one way a user becomes current: the user left is first copied back over its listed record (its balances
// with it), then the chosen one is copied in and the profile's user area is marked to be written. Choosing the
// current user again keeps the working copy.
void SwitchToUser(const UserProfile* pUser);
// Zeroes what a player owns: plays, world earnings and points, jump-starts, the starting grant, bought features.
void ClearUserBalances(UserProfile& u);
void WriteUserDidRateApp();
void WriteUserDidVisitFacebook();
void WriteUserDontShowInviteConnectDialog();
void WriteUserNumInviteConnectAsks();
void WriteServerMessageSerial(int32_t nSerial);

// --- Store state of the current user ---
void ClearPurchasedFeatures();
int32_t CountPurchasedFeatures();
// Feature index 1..7 of a partnership's store item id; 0 for any other id.
int32_t GetPartnershipFeatureIndex(int32_t nItemId);
const char* GetPartnershipName(int32_t nItemId);
int32_t GetPartnershipItemId(int32_t n);
// The store's owned flag of a model's partnership: models 200-204, 206 and 207 each read their own flag of the
// current user's bought features (1-7); any other model reads flag 0.
bool IsPartnershipOwned(int32_t nModel);
// The bought-feature flag a model's partnership reads.
int32_t GetPartnershipFeatureOfModel(int32_t nModel);
// The world earnings of track 1 (other tracks add nothing); the total stays in 0..kMaxWorldEarnings.
void AddWorldEarnings(int64_t nAmount);
// While the grants were never given, fills a zero world-point balance and a zero jump-start count from the
// features table, then marks them given.
void ApplyStartingGrants();
// The current user's 56-byte block; null when the block is shorter, else the position after it.
uint8_t* SaveUserBlock(uint8_t* pBlock, size_t nSize);
const uint8_t* LoadUserBlock(const uint8_t* pBlock, size_t nSize);
// The whole user area: the current user's block, then the current and every listed user's block under its
// identifier, then the unlisted blocks while slots are left; the rest of the area is cleared, so a deleted user's
// block goes. Null when the area is shorter than kUserAreaSize, else the position after the last block.
uint8_t* SaveUserArea(uint8_t* pArea, size_t nSize);
// The unlisted blocks that SaveUserArea has no slot for, as a user area of their own (no current user's block, the
// tag, the count and the entries) in pArea; answers how many, 0 when every one has a slot (pArea is then
// untouched) or the area is shorter than kUserAreaSize. Once they are kept elsewhere DropUnplacedUserEntries
// forgets them.
int32_t SaveUnplacedUserEntries(uint8_t* pArea, size_t nSize);
void DropUnplacedUserEntries();
// What a user area holds, as its loader takes it.
enum EUserAreaState : int32_t {
  kUserAreaAsWritten = 0,  // as a write leaves it (either layout)
  // Its tag, count or size is not as written, but each user's block is found under its identifier in the whole
  // entry slots (or the user never had one), so no balance is lost: it is written anew.
  kUserAreaRepaired,
  // Whose balances are whose cannot be told from its own bytes: one identifier twice, bytes behind a missing tag
  // where no user's block is found, or, when no checksum vouches for the bytes, a block under no user's identifier
  // while a user has none (a damaged identifier).
  kUserAreaUntrusted,
};
// Reads the area against the current and the listed users without changing anything. Every entry slot that lies
// whole in the area is looked at, whatever its count and tag say. bChecksumHeld: the profile's checksum vouches for
// the area's bytes, so an identifier no listed user has is a real player's the settings do not list, never damage.
// An area shorter than a block is untrusted.
EUserAreaState CheckUserArea(const uint8_t* pArea, size_t nSize, bool bChecksumHeld);
// Gives the current and every listed user its balances from the area (the list is first made to give every user an
// identifier of its own). An area of the older layout (no tag and nothing behind the first block) gives its one
// block to the current user. In the newer layout each user takes the block of its identifier from any whole entry
// slot and a user without one starts with none (logged), except that when none of the listed users has a block
// (the settings were lost or replaced) the current user takes the first block, as from an older profile, and the
// entry it was written from. Every other block is kept as an unlisted one (logged). Null when the area is shorter
// than a block or is not as written (it is then to be written anew); an untrusted area gives the current user the
// first block, leaves the others as they are and keeps nothing.
const uint8_t* LoadUserArea(const uint8_t* pArea, size_t nSize, bool bChecksumHeld);

// --- Level results of the current user ---
bool RecordLevelResult(int32_t nResult);
bool RecordLevelResult(int32_t nResult, int32_t nTrack, int32_t nLevel);
int32_t GetReachedLevel();
int32_t GetReachedLevel(int32_t nTrack);
