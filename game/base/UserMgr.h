// Player profiles: up to five named users in the settings file, the working copy of the current user, its
// store state in the profile file's user block and its level results of this run.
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
// The user block of the profile file.
inline constexpr size_t kUserBlockSize = 56;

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

// The list of users.
struct CUserMgr {
  UserProfile m_aUsers[kMaxUsers];
  int32_t m_nCount;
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
int32_t LoadUsers();
bool SaveUsers(const char* pszDefaultGuid);
bool AddUser(const char* pszName);
void EnsureDefaultUser();
bool DeleteUser(const char* pszGuid);
UserProfile* FindUserByGuid(const char* pszGuid);
// The listed player of that name, ignoring case, compared as a profile keeps it (its first kUserNameSize - 1
// characters).
UserProfile* FindUserByName(const char* pszName);
int32_t FindCurrentUserIndex();
bool IsCurrentUserListed();
void ClearUserList();
// Copies the current user back over its listed record and saves the list with its identifier.
bool StoreCurrentUserAndSaveUsers();
// The listed player becomes the current one: the player left keeps its record (its balances with it) in the list,
// and the profile's user block is written anew for the player now current.
void SwitchToUser(const UserProfile* pUser);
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
// The 56-byte user block; null when the block is shorter, else the position after it.
uint8_t* SaveUserBlock(uint8_t* pBlock, size_t nSize);
const uint8_t* LoadUserBlock(const uint8_t* pBlock, size_t nSize);

// --- Level results of the current user ---
bool RecordLevelResult(int32_t nResult);
bool RecordLevelResult(int32_t nResult, int32_t nTrack, int32_t nLevel);
int32_t GetReachedLevel();
int32_t GetReachedLevel(int32_t nTrack);
