// Player profiles and the list of users.
#include "game/base/UserMgr.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "Src/core/KivLog.h"
#include "Src/core/KivStringEncoding.h"
#include "Src/runtime/KivStartup.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameIni.h"
#include "game/base/GameUtils.h"
#include "game/base/PlayRun.h"
#include "platform/os/SystemInfo.h"

constinit CUserMgr g_UserMgr = {};
constinit UserProfile g_CurrentUser = {};

namespace {

// The OS name is taken at most this many characters long (and as many whole characters as the name field holds);
// the guest text at most a whole name.
constexpr size_t kOsUserNameChars = 24;
constexpr const char* kFallbackGuestName = "Guest";
// AllTips when the key is missing: a long run of "0".
constexpr size_t kAllTipsDefaultChars = 1023;

// A text longer than the field is cut before the character the field's end would split.
void CopyField(char* pDst, size_t nSize, std::string_view s) {
  const size_t n = Kiv_Utf8CutLength(s, nSize - 1);
  std::memcpy(pDst, s.data(), n);
  pDst[n] = '\0';
}

// A name that an earlier version cut inside a character ends in the first bytes of that character: they are
// dropped, so the name is whole again. Any other text is left as it is.
void DropCutCharacter(char* pszName) {
  constexpr size_t kMostFollowing = 3;
  const size_t nLength = std::strlen(pszName);
  size_t nStart = nLength;
  while (nStart > 0 && nLength - nStart < kMostFollowing &&
         (static_cast<unsigned char>(pszName[nStart - 1]) & 0xC0) == 0x80)
    --nStart;
  if (nStart == 0)
    return;
  --nStart;
  const auto uLead = static_cast<unsigned char>(pszName[nStart]);
  const size_t nNeeded = uLead >= 0xF0 ? 4 : uLead >= 0xE0 ? 3 : 2;
  // Only a lead byte (C2 to F4) whose character the end cut short; a well-formed start of it, as the cut left it.
  if (uLead < 0xC2 || uLead > 0xF4 || nLength - nStart >= nNeeded)
    return;
  // A lead alone is such a start; past the second byte, any following byte completes it.
  std::string sWhole(pszName + nStart, nLength - nStart);
  sWhole.append(nNeeded - sWhole.size(), '\x80');
  uint32_t uValue = 0;
  if (nLength - nStart == 1 || Kiv_DecodeUtf8Char(sWhole, &uValue) != 0)
    pszName[nStart] = '\0';
}

bool EqualsNoCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    const char ca = (*a >= 'A' && *a <= 'Z') ? char(*a + 32) : *a;
    const char cb = (*b >= 'A' && *b <= 'Z') ? char(*b + 32) : *b;
    if (ca != cb)
      return false;
  }
  return *a == *b;
}

void UserSectionName(int32_t nIndex, char* pBuffer, size_t nSize) {
  std::snprintf(pBuffer, nSize, "User%i", nIndex);
}

void PutLe32(uint8_t* p, uint32_t n) {
  p[0] = uint8_t(n);
  p[1] = uint8_t(n >> 8);
  p[2] = uint8_t(n >> 16);
  p[3] = uint8_t(n >> 24);
}

uint32_t GetLe32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

std::string OsUserName() {
  // Cut on a character, so the kept name is a well-formed start of the account's that the name field holds whole.
  std::string s = plat::GetOsUserName();
  s.resize(Kiv_Utf8FitLength(s, kUserNameSize - 1, kOsUserNameChars));
  return s;
}

// The localised guest name, empty when the text is missing.
std::string GuestText() {
  char szName[kUserNameSize];
  GetLocalizedText("", szName, sizeof(szName), "KIS_USER_GUEST");
  return szName;
}

// The store state of a user, field by field, as a 56-byte block.
void PutUserBalances(const UserProfile& u, uint8_t* pBlock) {
  const uint64_t nEarnings = static_cast<uint64_t>(u.WorldEarnings);
  PutLe32(pBlock + 0, uint32_t(u.GamePlays));
  PutLe32(pBlock + 4, uint32_t(nEarnings));
  PutLe32(pBlock + 8, uint32_t(nEarnings >> 32));
  PutLe32(pBlock + 12, uint32_t(u.WorldPoints));
  PutLe32(pBlock + 16, uint32_t(u.Jumpstarts));
  PutLe32(pBlock + 20, u.StartingGrantsGiven ? 1u : 0u);
  for (int32_t i = 0; i < kPurchasedFeatureCount; ++i)
    pBlock[24 + i] = u.PurchasedFeatures[i];
}

void GetUserBalances(UserProfile& u, const uint8_t* pBlock) {
  // Every count is bounded as it is read: the game counts on from these.
  u.GamePlays = std::max(int32_t(GetLe32(pBlock + 0)), 0);
  u.WorldEarnings = std::clamp(int64_t(uint64_t(GetLe32(pBlock + 4)) | (uint64_t(GetLe32(pBlock + 8)) << 32)),
                               int64_t{0}, kMaxWorldEarnings);
  u.WorldPoints = std::clamp(int32_t(GetLe32(pBlock + 12)), 0, kMaxWorldPoints);
  u.Jumpstarts = std::clamp(int32_t(GetLe32(pBlock + 16)), 0, kMaxJumpstarts);
  u.StartingGrantsGiven = GetLe32(pBlock + 20) != 0;
  for (int32_t i = 0; i < kPurchasedFeatureCount; ++i)
    u.PurchasedFeatures[i] = pBlock[24 + i];
}

// Copies the current user back over its listed record; nothing when it is not listed.
void StoreCurrentUser() {
  if (g_CurrentUser.Guid[0] == '\0')
    return;
  if (UserProfile* pListed = FindUserByGuid(g_CurrentUser.Guid))
    CopyUserProfile(pListed, &g_CurrentUser);
}

// Gives every listed user an identifier no other listed user has.
void GiveEveryUserItsOwnGuid() {
  const int32_t nCount = std::clamp(g_UserMgr.m_nCount, 0, kMaxUsers);
  for (int32_t i = 0; i < nCount; ++i) {
    UserProfile& user = g_UserMgr.m_aUsers[i];
    bool bTaken = user.Guid[0] == '\0';
    for (int32_t k = 0; k < i && !bTaken; ++k)
      bTaken = std::strcmp(g_UserMgr.m_aUsers[k].Guid, user.Guid) == 0;
    if (bTaken) {
      // The identifier is what keeps a user's balances apart: two users never share one.
      LogPrintf("Users : user %i (%s) has no identifier of its own; it is given a new one\n", i,
                Kiv_EscapeLogText(user.Name).c_str());
      MakeUserGuid(user.Guid);
    }
  }
}

// Writes one key of the current user's section; nothing when the current user is not listed.
void WriteCurrentUserKey(const char* pszKey, int32_t nValue) {
  const int32_t nIndex = FindCurrentUserIndex();
  if (nIndex < 0)
    return;
  char szSection[16];
  UserSectionName(nIndex, szSection, sizeof(szSection));
  CGameIniFile ini(g_sIniFile);
  ini.SetInt(szSection, pszKey, nValue);
  ini.Save();
}

// The list when the settings give no count of it (their [Misc] section lost or hidden by damage before its header):
// every player whose section is there, from User0 up. A list read as nothing here would give the first player's
// section to a new player at the next write. A section that holds nothing of a player is none; one of the same name
// and identifier as an earlier one is what a deletion left behind of a player who moved down, not a second player.
void ReadUsersOfSections(const CGameIniFile& ini) {
  int32_t nCount = 0, nLeftBehind = 0;
  for (int32_t i = 0; i < kMaxUsers; ++i) {
    char szSection[16];
    UserSectionName(i, szSection, sizeof(szSection));
    if (!ini.GetDocument().HasSection(szSection))
      continue;
    UserProfile& user = g_UserMgr.m_aUsers[nCount];
    ReadUserSection(&user, ini, szSection);
    const bool bSame = std::any_of(g_UserMgr.m_aUsers, g_UserMgr.m_aUsers + nCount, [&user](const UserProfile& o) {
      return std::strcmp(o.Name, user.Name) == 0 && std::strcmp(o.Guid, user.Guid) == 0;
    });
    if (bSame)
      ++nLeftBehind;
    if (bSame || (user.Name[0] == '\0' && user.Guid[0] == '\0'))
      ResetUserProfile(&user);
    else
      ++nCount;
  }
  g_UserMgr.m_nCount = nCount;
  if (nCount > 0)
    LogPrintf(
        "LoadUsers : the settings file gives no count of players; %i player(s) read from its sections User0 to "
        "User%i (%i section(s) repeating an earlier player skipped)\n",
        nCount, kMaxUsers - 1, nLeftBehind);
}

}  // namespace

void ClearUserBalances(UserProfile& u) {
  u.GamePlays = 0;
  u.WorldEarnings = 0;
  u.WorldPoints = 0;
  u.Jumpstarts = 0;
  u.StartingGrantsGiven = 0;
  std::memset(u.PurchasedFeatures, 0, sizeof(u.PurchasedFeatures));
}

// --- Records ------------------------------------------------------------------------------------------------

void ResetUserProfile(UserProfile* pUser) {
  if (pUser != nullptr)
    *pUser = UserProfile{};
}

bool MakeUserGuid(char* pBuffer) {
  pBuffer[0] = '\0';
  plat::Guid g;
  if (!plat::CreateGuid(g))
    return false;
  std::snprintf(pBuffer, kUserGuidSize, "%X-%X-%X-%X-%X-%X-%X-%X-%X-%X-%X", g.nData1, unsigned(g.nData2),
                unsigned(g.nData3), unsigned(g.aData4[0]), unsigned(g.aData4[1]), unsigned(g.aData4[2]),
                unsigned(g.aData4[3]), unsigned(g.aData4[4]), unsigned(g.aData4[5]), unsigned(g.aData4[6]),
                unsigned(g.aData4[7]));
  return true;
}

bool InitUserProfile(UserProfile* pUser, const char* pszName) {
  if (pUser == nullptr || pszName == nullptr)
    return false;
  ResetUserProfile(pUser);
  CopyField(pUser->Name, sizeof(pUser->Name), pszName);
  CopyField(pUser->ScoreName, sizeof(pUser->ScoreName), pszName);
  CopyField(pUser->SubmitName, sizeof(pUser->SubmitName), pszName);
  MakeUserGuid(pUser->Guid);
  return true;
}

void CopyUserProfile(UserProfile* pDst, const UserProfile* pSrc) {
  if (pDst != nullptr && pSrc != nullptr && pDst != pSrc)
    *pDst = *pSrc;
}

void FormatTipStates(const UserProfile* pUser, char* pBuffer, size_t nSize) {
  std::string s;
  for (int32_t i = 0; i < kUserTipCount; ++i) {
    char sz[16];
    std::snprintf(sz, sizeof(sz), "%02i", pUser->TipStates[i]);
    s += sz;
  }
  CopyField(pBuffer, nSize, s);
}

void ReadUserSection(UserProfile* pUser, const CGameIniFile& ini, const char* pszSection) {
  ini.GetString(pszSection, "Name", "", pUser->Name, sizeof(pUser->Name));
  ini.GetString(pszSection, "ScoreName", "", pUser->ScoreName, sizeof(pUser->ScoreName));
  ini.GetString(pszSection, "SubmitName", "", pUser->SubmitName, sizeof(pUser->SubmitName));
  for (char* pszName : {pUser->Name, pUser->ScoreName, pUser->SubmitName})
    DropCutCharacter(pszName);
  ini.GetString(pszSection, "Guid", "", pUser->Guid, sizeof(pUser->Guid));
  auto Flag = [&](const char* pszKey) { return uint8_t(ini.GetInt(pszSection, pszKey, 0) != 0); };
  pUser->DisableTips = Flag("DisableTips");
  pUser->MusicMute = Flag("MusicMute");
  pUser->DidSaveGameWarning = Flag("DidSaveGameWarning");
  pUser->ForceCasualUnlock = Flag("ForceCasualUnlock");
  pUser->DidRateApp = Flag("DidRateApp");
  pUser->DidVisitFacebook = Flag("DidVisitFacebook");
  pUser->DidAskInvite = Flag("DidAskInvite");
  pUser->DidAppInvite = Flag("DidAppInvite");
  pUser->DidAskConnect = Flag("DidAskConnect");
  pUser->DontShowInviteConnectDialog = Flag("DontShowInviteConnectDialog");
  pUser->DidAllDailySpinExitReminders = Flag("DidAllDailySpinExitReminders");
  pUser->NumInviteConnectAsks = ini.GetInt(pszSection, "NumInviteConnectAsks", 0);
  char szTips[kAllTipsDefaultChars + 1];
  const std::string sDefault(kAllTipsDefaultChars, '0');
  ini.GetString(pszSection, "AllTips", sDefault.c_str(), szTips, sizeof(szTips));
  const size_t nLength = std::strlen(szTips);
  for (int32_t i = 0; i < kUserTipCount; ++i) {
    int32_t nValue = 0;
    const size_t nPos = size_t(i) * 2;
    for (size_t k = nPos; k < nPos + 2 && k < nLength && szTips[k] >= '0' && szTips[k] <= '9'; ++k)
      nValue = nValue * 10 + (szTips[k] - '0');
    pUser->TipStates[i] = nValue;
  }
}

void WriteUserSection(const UserProfile* pUser, CGameIniFile& ini, const char* pszSection) {
  ini.SetString(pszSection, "Name", pUser->Name);
  ini.SetString(pszSection, "Guid", pUser->Guid);
  ini.SetInt(pszSection, "DidRateApp", pUser->DidRateApp ? 1 : 0);
  ini.SetInt(pszSection, "DidVisitFacebook", pUser->DidVisitFacebook ? 1 : 0);
  ini.SetInt(pszSection, "DidAskInvite", pUser->DidAskInvite ? 1 : 0);
  ini.SetInt(pszSection, "DidAppInvite", pUser->DidAppInvite ? 1 : 0);
  ini.SetInt(pszSection, "DidAskConnect", pUser->DidAskConnect ? 1 : 0);
  ini.SetInt(pszSection, "DontShowInviteConnectDialog", pUser->DontShowInviteConnectDialog ? 1 : 0);
  ini.SetInt(pszSection, "DidAllDailySpinExitReminders", pUser->DidAllDailySpinExitReminders ? 1 : 0);
  ini.SetInt(pszSection, "NumInviteConnectAsks", pUser->NumInviteConnectAsks);
  char szTips[kUserTipCount * 2 + 1];
  FormatTipStates(pUser, szTips, sizeof(szTips));
  ini.SetString(pszSection, "AllTips", szTips);
}

// --- The list -----------------------------------------------------------------------------------------------

int32_t LoadUsers() {
  const CGameIniFile ini(g_sIniFile);
  ClearUserList();
  if (ini.HasNumber("Misc", "NumUsers")) {
    const int32_t nCount = std::clamp(ini.GetInt("Misc", "NumUsers", 0), 0, kMaxUsers);
    for (int32_t i = 0; i < nCount; ++i) {
      char szSection[16];
      UserSectionName(i, szSection, sizeof(szSection));
      ReadUserSection(&g_UserMgr.m_aUsers[i], ini, szSection);
    }
    g_UserMgr.m_nCount = nCount;
  } else {
    ReadUsersOfSections(ini);
  }
  GiveEveryUserItsOwnGuid();
  ResetUserProfile(&g_CurrentUser);
  char szGuid[kUserGuidSize];
  ini.GetString("Misc", "DefaultUserGuid", "None", szGuid, sizeof(szGuid));
  if (const UserProfile* pUser = FindUserByGuid(szGuid))
    CopyUserProfile(&g_CurrentUser, pUser);
  return g_UserMgr.m_nCount;
}

bool SaveUsers(const char* pszDefaultGuid) {
  CGameIniFile ini(g_sIniFile);
  const int32_t nCount = std::clamp(g_UserMgr.m_nCount, 0, kMaxUsers);
  ini.SetInt("Misc", "NumUsers", nCount);
  ini.SetString("Misc", "DefaultUserGuid", pszDefaultGuid != nullptr ? pszDefaultGuid : "None");
  for (int32_t i = 0; i < nCount; ++i) {
    char szSection[16];
    UserSectionName(i, szSection, sizeof(szSection));
    WriteUserSection(&g_UserMgr.m_aUsers[i], ini, szSection);
  }
  if (ini.Save())
    return true;
  LogPrintf("SaveUsers : could not write %s\n", Kiv_EscapeLogText(g_sIniFile).c_str());
  return false;
}

bool StoreCurrentUserAndSaveUsers() {
  StoreCurrentUser();
  return SaveUsers(g_CurrentUser.Guid);
}

void SwitchToUser(const UserProfile* pUser) {
  if (pUser == nullptr)
    return;
  // Stored first: when the chosen record is the current user's own, it is read after it was brought up to date.
  StoreCurrentUser();
  CopyUserProfile(&g_CurrentUser, pUser);
  // The area is written with every user's balances, the one left included.
  g_CurrentUser.UserBlockDirty = 1;
}

bool AddUser(const char* pszName) {
  if (pszName == nullptr || pszName[0] == '\0' || g_UserMgr.m_nCount >= kMaxUsers || g_UserMgr.m_nCount < 0)
    return false;
  UserProfile added;
  if (!InitUserProfile(&added, pszName))
    return false;
  UserProfile* pUser = &g_UserMgr.m_aUsers[g_UserMgr.m_nCount];
  *pUser = added;
  ++g_UserMgr.m_nCount;
  SwitchToUser(pUser);
  return true;
}

void EnsureDefaultUser() {
  if (g_UserMgr.m_nCount <= 0) {
    std::string sName = OsUserName();
    bool bGuest = false;
    if (sName.empty()) {
      sName = GuestText();
      bGuest = true;
    }
    // Before the texts load there is no guest text either; a first start still gets a user.
    if (sName.empty())
      sName = kFallbackGuestName;
    // The added user is the first and the current one.
    if (AddUser(sName.c_str()) && bGuest)
      g_UserMgr.m_aUsers[0].ScoreName[0] = g_CurrentUser.ScoreName[0] = '\0';
  }
  if (g_CurrentUser.Name[0] != '\0')
    return;
  if (g_UserMgr.m_nCount > 0) {
    SwitchToUser(&g_UserMgr.m_aUsers[0]);
    g_UserMgr.m_aUsers[0].ScoreName[0] = g_CurrentUser.ScoreName[0] = '\0';
    return;
  }
  const std::string sName = OsUserName();
  if (sName.empty() || !AddUser(sName.c_str())) {
    std::string sGuest = GuestText();
    if (sGuest.empty())
      sGuest = kFallbackGuestName;
    AddUser(sGuest.c_str());
    g_CurrentUser.ScoreName[0] = '\0';
  }
}

bool DeleteUser(const char* pszGuid) {
  if (pszGuid == nullptr || g_UserMgr.m_nCount <= 0)
    return false;
  const int32_t nCount = std::min(g_UserMgr.m_nCount, kMaxUsers);
  for (int32_t i = 0; i < nCount; ++i) {
    if (std::strcmp(g_UserMgr.m_aUsers[i].Guid, pszGuid) != 0)
      continue;
    for (int32_t k = i; k + 1 < nCount; ++k)
      g_UserMgr.m_aUsers[k] = g_UserMgr.m_aUsers[k + 1];
    ResetUserProfile(&g_UserMgr.m_aUsers[nCount - 1]);
    g_UserMgr.m_nCount = nCount - 1;
    g_CurrentUser.UserBlockDirty = 1;
    return true;
  }
  return false;
}

UserProfile* FindUserByGuid(const char* pszGuid) {
  if (pszGuid == nullptr)
    return nullptr;
  const int32_t nCount = std::clamp(g_UserMgr.m_nCount, 0, kMaxUsers);
  for (int32_t i = 0; i < nCount; ++i)
    if (std::strcmp(g_UserMgr.m_aUsers[i].Guid, pszGuid) == 0)
      return &g_UserMgr.m_aUsers[i];
  return nullptr;
}

UserProfile* FindUserByName(const char* pszName) {
  if (pszName == nullptr)
    return nullptr;
  // The name as a profile would keep it: a longer one typed again is the same player.
  char szKept[kUserNameSize];
  CopyField(szKept, sizeof(szKept), pszName);
  const int32_t nCount = std::clamp(g_UserMgr.m_nCount, 0, kMaxUsers);
  for (int32_t i = 0; i < nCount; ++i)
    if (EqualsNoCase(g_UserMgr.m_aUsers[i].Name, szKept))
      return &g_UserMgr.m_aUsers[i];
  return nullptr;
}

int32_t FindCurrentUserIndex() {
  const int32_t nCount = std::clamp(g_UserMgr.m_nCount, 0, kMaxUsers);
  for (int32_t i = 0; i < nCount; ++i)
    if (std::strcmp(g_UserMgr.m_aUsers[i].Guid, g_CurrentUser.Guid) == 0)
      return i;
  return -1;
}

bool IsCurrentUserListed() {
  return FindCurrentUserIndex() >= 0;
}

void ClearUserList() {
  for (UserProfile& user : g_UserMgr.m_aUsers)
    ResetUserProfile(&user);
  g_UserMgr.m_nCount = 0;
  g_UserMgr.m_nUnlisted = 0;
}

void WriteUserDidRateApp() {
  WriteCurrentUserKey("DidRateApp", g_CurrentUser.DidRateApp ? 1 : 0);
}

void WriteUserDidVisitFacebook() {
  WriteCurrentUserKey("DidVisitFacebook", g_CurrentUser.DidVisitFacebook ? 1 : 0);
}

void WriteUserDontShowInviteConnectDialog() {
  WriteCurrentUserKey("DontShowInviteConnectDialog", g_CurrentUser.DontShowInviteConnectDialog ? 1 : 0);
}

void WriteUserNumInviteConnectAsks() {
  WriteCurrentUserKey("NumInviteConnectAsks", g_CurrentUser.NumInviteConnectAsks);
}

void WriteServerMessageSerial(int32_t nSerial) {
  CGameIniFile ini(g_sIniFile);
  ini.SetInt("Misc", "ServerMessageSerial", nSerial);
  ini.Save();
}

// --- Store state --------------------------------------------------------------------------------------------

void ClearPurchasedFeatures() {
  std::memset(g_CurrentUser.PurchasedFeatures, 0, sizeof(g_CurrentUser.PurchasedFeatures));
  g_CurrentUser.UserBlockDirty = 1;
}

int32_t CountPurchasedFeatures() {
  int32_t n = 0;
  for (uint8_t b : g_CurrentUser.PurchasedFeatures)
    n += b != 0;
  return n;
}

namespace {
constexpr int32_t kPartnershipItemIds[] = {200, 201, 202, 203, 207, 206, 204};
constexpr const char* kPartnershipNames[] = {"Workshop", "Sawmill", "Garden", "RealEstate", "Tech", "Business", "Bank"};
}  // namespace

int32_t GetPartnershipFeatureIndex(int32_t nItemId) {
  for (int32_t i = 0; i < 7; ++i)
    if (kPartnershipItemIds[i] == nItemId)
      return i + 1;
  return 0;
}

const char* GetPartnershipName(int32_t nItemId) {
  const int32_t nIndex = GetPartnershipFeatureIndex(nItemId);
  return nIndex > 0 ? kPartnershipNames[nIndex - 1] : nullptr;
}

int32_t GetPartnershipItemId(int32_t n) {
  return n >= 0 && n < 7 ? kPartnershipItemIds[n] : 200;
}

int32_t GetPartnershipFeatureOfModel(int32_t nModel) {
  switch (nModel) {
    case 200:
      return 1;
    case 201:
      return 2;
    case 202:
      return 3;
    case 203:
      return 4;
    case 207:
      return 5;
    case 206:
      return 6;
    case 204:
      return 7;
    default:
      return 0;
  }
}

bool IsPartnershipOwned(int32_t nModel) {
  return g_CurrentUser.PurchasedFeatures[GetPartnershipFeatureOfModel(nModel)] != 0;
}

void AddWorldEarnings(int64_t nAmount) {
  if (g_Track != 1)
    return;
  const int64_t nOld = std::clamp<int64_t>(g_CurrentUser.WorldEarnings, 0, kMaxWorldEarnings);
  // Both terms are held to the cap first, so the sum cannot overflow.
  const int64_t nAdd = std::clamp<int64_t>(nAmount, -kMaxWorldEarnings, kMaxWorldEarnings);
  const int64_t nNew = std::clamp<int64_t>(nOld + nAdd, 0, kMaxWorldEarnings);
  if (nNew != g_CurrentUser.WorldEarnings) {
    g_CurrentUser.WorldEarnings = nNew;
    g_CurrentUser.UserBlockDirty = 1;
  }
}

void ApplyStartingGrants() {
  if (g_CurrentUser.StartingGrantsGiven)
    return;
  if (g_CurrentUser.WorldPoints == 0)
    g_CurrentUser.WorldPoints = std::clamp(g_FeatureMgr.m_nWorldPointsStarting, 0, kMaxWorldPoints);
  if (g_CurrentUser.Jumpstarts == 0)
    g_CurrentUser.Jumpstarts = std::clamp(g_FeatureMgr.m_nJumpstartsStarting, 0, kMaxJumpstarts);
  g_CurrentUser.StartingGrantsGiven = 1;
  g_CurrentUser.UserBlockDirty = 1;
}

uint8_t* SaveUserBlock(uint8_t* pBlock, size_t nSize) {
  if (pBlock == nullptr || nSize < kUserBlockSize)
    return nullptr;
  PutUserBalances(g_CurrentUser, pBlock);
  return pBlock + kUserBlockSize;
}

const uint8_t* LoadUserBlock(const uint8_t* pBlock, size_t nSize) {
  if (pBlock == nullptr || nSize < kUserBlockSize)
    return nullptr;
  GetUserBalances(g_CurrentUser, pBlock);
  return pBlock + kUserBlockSize;
}

namespace {

// Whether an entry lies under the user's identifier. The comparison stops at the identifier's size, so an
// identifier without its end is read no further.
bool IsEntryOf(const uint8_t* pEntry, const UserProfile& user) {
  return std::strncmp(reinterpret_cast<const char*>(pEntry), user.Guid, kUserGuidSize) == 0;
}

// The users a write gives an entry, the current one first, each identifier once (the working copy of the current
// user stands for its listed record).
int32_t CollectWrittenUsers(const UserProfile* (&apUsers)[kMaxUserAreaEntries]) {
  int32_t nUsers = 0;
  const auto Add = [&apUsers, &nUsers](const UserProfile& user) {
    for (int32_t k = 0; k < nUsers; ++k)
      if (std::strncmp(apUsers[k]->Guid, user.Guid, kUserGuidSize) == 0)
        return;
    apUsers[nUsers++] = &user;
  };
  Add(g_CurrentUser);
  const int32_t nCount = std::clamp(g_UserMgr.m_nCount, 0, kMaxUsers);
  for (int32_t i = 0; i < nCount; ++i)
    Add(g_UserMgr.m_aUsers[i]);
  return nUsers;
}

enum class EUnlistedFate { kPlaced, kUnplaced, kShadowed };

// Where a write puts each unlisted block: in the slots the users leave, in the order read; one under a written
// user's identifier is shadowed by that user's own block. Answers the unplaced count.
int32_t PlaceUnlistedEntries(EUnlistedFate (&aeFates)[kMaxUserAreaEntries]) {
  const UserProfile* apUsers[kMaxUserAreaEntries] = {};
  const int32_t nUsers = CollectWrittenUsers(apUsers);
  int32_t nFree = kMaxUserAreaEntries - nUsers, nUnplaced = 0;
  const int32_t nUnlisted = std::clamp(g_UserMgr.m_nUnlisted, 0, kMaxUserAreaEntries);
  for (int32_t i = 0; i < nUnlisted; ++i) {
    const uint8_t* pEntry = g_UserMgr.m_aUnlisted[i].Bytes;
    aeFates[i] =
        std::any_of(apUsers, apUsers + nUsers, [pEntry](const UserProfile* p) { return IsEntryOf(pEntry, *p); })
            ? EUnlistedFate::kShadowed
        : nFree > 0 ? EUnlistedFate::kPlaced
                    : EUnlistedFate::kUnplaced;
    nFree -= aeFates[i] == EUnlistedFate::kPlaced;
    nUnplaced += aeFates[i] == EUnlistedFate::kUnplaced;
  }
  return nUnplaced;
}

}  // namespace

uint8_t* SaveUserArea(uint8_t* pArea, size_t nSize) {
  if (pArea == nullptr || nSize < kUserAreaSize)
    return nullptr;
  std::memset(pArea, 0, nSize);
  // Read by a program that knows only the one block, the profile still gives the current user its balances.
  PutUserBalances(g_CurrentUser, pArea);
  PutLe32(pArea + kUserAreaTagOffset, kUserAreaTag);
  const UserProfile* apUsers[kMaxUserAreaEntries] = {};
  const int32_t nUsers = CollectWrittenUsers(apUsers);
  uint32_t nEntries = 0;
  for (int32_t k = 0; k < nUsers; ++k, ++nEntries) {
    uint8_t* pEntry = pArea + kUserAreaEntriesOffset + nEntries * kUserAreaEntrySize;
    std::memcpy(pEntry, apUsers[k]->Guid, strnlen(apUsers[k]->Guid, kUserGuidSize - 1));
    PutUserBalances(*apUsers[k], pEntry + kUserGuidSize);
  }
  EUnlistedFate aeFates[kMaxUserAreaEntries] = {};
  PlaceUnlistedEntries(aeFates);
  for (int32_t i = 0; i < std::clamp(g_UserMgr.m_nUnlisted, 0, kMaxUserAreaEntries); ++i)
    if (aeFates[i] == EUnlistedFate::kPlaced)
      std::memcpy(pArea + kUserAreaEntriesOffset + nEntries++ * kUserAreaEntrySize, g_UserMgr.m_aUnlisted[i].Bytes,
                  kUserAreaEntrySize);
  PutLe32(pArea + kUserAreaCountOffset, nEntries);
  return pArea + kUserAreaEntriesOffset + nEntries * kUserAreaEntrySize;
}

int32_t SaveUnplacedUserEntries(uint8_t* pArea, size_t nSize) {
  EUnlistedFate aeFates[kMaxUserAreaEntries] = {};
  const int32_t nUnplaced = PlaceUnlistedEntries(aeFates);
  if (pArea == nullptr || nSize < kUserAreaSize || nUnplaced == 0)
    return 0;
  std::memset(pArea, 0, nSize);
  PutLe32(pArea + kUserAreaTagOffset, kUserAreaTag);
  PutLe32(pArea + kUserAreaCountOffset, uint32_t(nUnplaced));
  uint8_t* pEntry = pArea + kUserAreaEntriesOffset;
  for (int32_t i = 0; i < std::clamp(g_UserMgr.m_nUnlisted, 0, kMaxUserAreaEntries); ++i)
    if (aeFates[i] == EUnlistedFate::kUnplaced) {
      std::memcpy(pEntry, g_UserMgr.m_aUnlisted[i].Bytes, kUserAreaEntrySize);
      pEntry += kUserAreaEntrySize;
    }
  return nUnplaced;
}

void DropUnplacedUserEntries() {
  EUnlistedFate aeFates[kMaxUserAreaEntries] = {};
  PlaceUnlistedEntries(aeFates);
  int32_t nKept = 0;
  for (int32_t i = 0; i < std::clamp(g_UserMgr.m_nUnlisted, 0, kMaxUserAreaEntries); ++i)
    if (aeFates[i] != EUnlistedFate::kUnplaced)
      g_UserMgr.m_aUnlisted[nKept++] = g_UserMgr.m_aUnlisted[i];
  g_UserMgr.m_nUnlisted = nKept;
}

namespace {

bool IsAllZero(const uint8_t* p, size_t nSize) {
  return std::all_of(p, p + nSize, [](uint8_t b) { return b == 0; });
}

// The entry slots that lie whole in an area of that size.
uint32_t CountWholeEntrySlots(size_t nSize) {
  if (nSize < kUserAreaEntriesOffset)
    return 0;
  return uint32_t(std::min<size_t>((nSize - kUserAreaEntriesOffset) / kUserAreaEntrySize, kMaxUserAreaEntries));
}

const uint8_t* GetEntrySlot(const uint8_t* pArea, uint32_t nSlot) {
  return pArea + kUserAreaEntriesOffset + nSlot * kUserAreaEntrySize;
}

// A slot of nothing but zeros holds no one's block: a write clears the slots it does not use.
bool HoldsEntry(const uint8_t* pEntry) {
  return !IsAllZero(pEntry, kUserAreaEntrySize);
}

// The first whole slot that holds an entry under the user's identifier; -1 when there is none.
int32_t FindEntrySlot(const uint8_t* pArea, size_t nSize, const UserProfile& user) {
  const uint32_t nSlots = CountWholeEntrySlots(nSize);
  for (uint32_t i = 0; i < nSlots; ++i)
    if (HoldsEntry(GetEntrySlot(pArea, i)) && IsEntryOf(GetEntrySlot(pArea, i), user))
      return int32_t(i);
  return -1;
}

// Every user the area keeps a block for, as a write puts them in: the listed ones and a current one who is not
// listed.
int32_t CollectAreaUsers(const UserProfile* (&apUsers)[kMaxUserAreaEntries]) {
  int32_t nUsers = 0;
  const int32_t nCount = std::clamp(g_UserMgr.m_nCount, 0, kMaxUsers);
  for (int32_t i = 0; i < nCount; ++i)
    apUsers[nUsers++] = &g_UserMgr.m_aUsers[i];
  if (!IsCurrentUserListed())
    apUsers[nUsers++] = &g_CurrentUser;
  return nUsers;
}

struct UserAreaScan {
  EUserAreaState eState = kUserAreaAsWritten;
  bool bKeyed = false;  // false: the older layout of one block
  uint32_t nCount = 0;  // the count the area gives, which need not be right
};

UserAreaScan ScanUserArea(const uint8_t* pArea, size_t nSize, bool bChecksumHeld) {
  UserAreaScan scan;
  if (nSize < kUserAreaEntriesOffset)
    return scan;
  const bool bTagged = GetLe32(pArea + kUserAreaTagOffset) == kUserAreaTag;
  // An older profile holds nothing behind its one block.
  if (!bTagged && IsAllZero(pArea + kUserAreaTagOffset, nSize - kUserAreaTagOffset))
    return scan;
  scan.bKeyed = true;
  scan.nCount = GetLe32(pArea + kUserAreaCountOffset);
  const UserProfile* apUsers[kMaxUserAreaEntries] = {};
  const int32_t nUsers = CollectAreaUsers(apUsers);
  bool abFound[kMaxUserAreaEntries] = {};
  bool bForeign = false, bTwice = false, bEndless = false;
  uint32_t nHeld = 0, nEnd = 0;
  const uint32_t nSlots = CountWholeEntrySlots(nSize);
  for (uint32_t i = 0; i < nSlots; ++i) {
    const uint8_t* pEntry = GetEntrySlot(pArea, i);
    if (!HoldsEntry(pEntry))
      continue;
    ++nHeld;
    nEnd = i + 1;
    bool bMatched = false;
    if (std::memchr(pEntry, '\0', kUserGuidSize) == nullptr) {
      bEndless = true;
    } else {
      for (int32_t k = 0; k < nUsers; ++k) {
        if (!IsEntryOf(pEntry, *apUsers[k]))
          continue;
        bTwice = bTwice || abFound[k];
        abFound[k] = bMatched = true;
      }
    }
    // The same identifier twice among the blocks no user has contradicts the area as much as a user's twice (an
    // identifier without its end is kept with its last character cut, so that much of it is compared).
    for (uint32_t n = 0; n < i && !bMatched && !bTwice; ++n)
      bTwice = HoldsEntry(GetEntrySlot(pArea, n)) &&
               std::strncmp(reinterpret_cast<const char*>(GetEntrySlot(pArea, n)),
                            reinterpret_cast<const char*>(pEntry), kUserGuidSize - 1) == 0;
    bForeign = bForeign || !bMatched;
  }
  bool bAnyFound = false, bAnyMissing = false;
  for (int32_t k = 0; k < nUsers; ++k) {
    bAnyFound = bAnyFound || abFound[k];
    bAnyMissing = bAnyMissing || !abFound[k];
  }
  // With no user's block found, a tagged area is of players the settings no longer list (the current user then
  // takes the first block); an untagged one is of neither layout. Where no checksum vouches for the bytes, a block
  // of no one's while a user has none may be that user's under a damaged identifier; under a checksum that holds it
  // is the block of a player the settings do not list, and the user without one simply has none.
  if (bTwice || (!bAnyFound && !bTagged) || (!bChecksumHeld && bAnyFound && bForeign && bAnyMissing))
    scan.eState = kUserAreaUntrusted;
  else if (!bTagged || bEndless || nSize < kUserAreaSize || nHeld == 0 || scan.nCount != nHeld || nEnd != nHeld)
    scan.eState = kUserAreaRepaired;
  return scan;
}

}  // namespace

EUserAreaState CheckUserArea(const uint8_t* pArea, size_t nSize, bool bChecksumHeld) {
  if (pArea == nullptr || nSize < kUserBlockSize)
    return kUserAreaUntrusted;
  return ScanUserArea(pArea, nSize, bChecksumHeld).eState;
}

const uint8_t* LoadUserArea(const uint8_t* pArea, size_t nSize, bool bChecksumHeld) {
  if (pArea == nullptr || nSize < kUserBlockSize)
    return nullptr;
  // Two users under one identifier would share one block from here on: the later one is given its own.
  GiveEveryUserItsOwnGuid();
  g_UserMgr.m_nUnlisted = 0;
  const UserAreaScan scan = ScanUserArea(pArea, nSize, bChecksumHeld);
  if (!scan.bKeyed) {
    // The older layout: one block, the current user's.
    LoadUserBlock(pArea, nSize);
    StoreCurrentUser();
    return pArea + kUserBlockSize;
  }
  if (scan.eState == kUserAreaUntrusted) {
    // The first block is the user last current in either layout; the others' balances are not guessed at.
    LogPrintf("LoadUserArea : the users' blocks cannot be told apart; the current user takes the first\n");
    LoadUserBlock(pArea, nSize);
    StoreCurrentUser();
    return nullptr;
  }
  bool abTaken[kMaxUserAreaEntries] = {};
  const auto Take = [pArea, nSize, &abTaken](UserProfile& user) {
    const int32_t nSlot = FindEntrySlot(pArea, nSize, user);
    if (nSlot < 0)
      return false;
    GetUserBalances(user, GetEntrySlot(pArea, uint32_t(nSlot)) + kUserGuidSize);
    abTaken[nSlot] = true;
    return true;
  };
  bool bAnyListedKept = false;
  const int32_t nCount = std::clamp(g_UserMgr.m_nCount, 0, kMaxUsers);
  const int32_t nCurrent = FindCurrentUserIndex();
  for (int32_t i = 0; i < nCount; ++i) {
    UserProfile& user = g_UserMgr.m_aUsers[i];
    if (Take(user)) {
      bAnyListedKept = true;
    } else {
      // The current user's line waits: it may yet take the first block below.
      if (i != nCurrent)
        LogPrintf("LoadUserArea : user %i (%s) has no block in the profile; it starts with none\n", i,
                  Kiv_EscapeLogText(user.Name).c_str());
      ClearUserBalances(user);
    }
  }
  const uint32_t nSlots = CountWholeEntrySlots(nSize);
  if (!Take(g_CurrentUser)) {
    const std::string sName = Kiv_EscapeLogText(g_CurrentUser.Name);
    const std::string sWho =
        nCurrent >= 0 ? "user " + std::to_string(nCurrent) + " (" + sName + ")" : "the current user (" + sName + ")";
    if (!bAnyListedKept) {
      // The user last current is the one whose block comes first: its entry goes with it.
      GetUserBalances(g_CurrentUser, pArea);
      for (uint32_t i = 0; i < nSlots; ++i)
        if (HoldsEntry(GetEntrySlot(pArea, i))) {
          abTaken[i] = std::memcmp(GetEntrySlot(pArea, i) + kUserGuidSize, pArea, kUserBlockSize) == 0;
          break;
        }
      LogPrintf(
          "LoadUserArea : %s has no block in the profile and no listed user has one; it takes the first "
          "block, the one of the user last current\n",
          sWho.c_str());
    } else {
      ClearUserBalances(g_CurrentUser);
      LogPrintf("LoadUserArea : %s has no block in the profile; it starts with none\n", sWho.c_str());
    }
  }
  // The listed record of the current user agrees with the working copy.
  StoreCurrentUser();
  // Every other block is a player's the settings do not list: kept, never dropped for a list that changed.
  for (uint32_t i = 0; i < nSlots; ++i) {
    if (abTaken[i] || !HoldsEntry(GetEntrySlot(pArea, i)))
      continue;
    UserAreaEntry& kept = g_UserMgr.m_aUnlisted[g_UserMgr.m_nUnlisted++];
    std::memcpy(kept.Bytes, GetEntrySlot(pArea, i), kUserAreaEntrySize);
    // Written back as a write leaves an identifier: with its end. What that leaves empty held nothing.
    kept.Bytes[kUserGuidSize - 1] = 0;
    if (!HoldsEntry(kept.Bytes))
      --g_UserMgr.m_nUnlisted;
  }
  if (g_UserMgr.m_nUnlisted > 0)
    LogPrintf("LoadUserArea : %i block(s) under identifiers no listed user has are kept in the profile\n",
              g_UserMgr.m_nUnlisted);
  if (scan.eState == kUserAreaRepaired) {
    LogPrintf(
        "LoadUserArea : the list of users' blocks is damaged (%u entries); every whole block was read under "
        "its user's identifier and the list is written anew\n",
        scan.nCount);
    return nullptr;
  }
  return pArea + kUserAreaEntriesOffset + scan.nCount * kUserAreaEntrySize;
}

// --- Level results ------------------------------------------------------------------------------------------

bool RecordLevelResult(int32_t nResult, int32_t nTrack, int32_t nLevel) {
  if (nLevel < 1 || nLevel >= kLevelResultCount)
    return false;
  int32_t nStored = 0;
  if (nTrack == 1) {
    nStored = g_CurrentUser.LevelResults[1][nLevel];
    if (nLevel == 1 && nStored == 0)
      nStored = 1;
  }
  if (nResult <= nStored)
    return true;
  if (nTrack != 1)
    return false;
  g_CurrentUser.LevelResults[1][nLevel] = nResult;
  return true;
}

bool RecordLevelResult(int32_t nResult) {
  return RecordLevelResult(nResult, g_Track, g_nCurrentLevel);
}

int32_t GetReachedLevel(int32_t nTrack) {
  if (nTrack != 1)
    return 1;
  int32_t nLevel = 1;
  while (nLevel + 1 < kLevelResultCount && g_CurrentUser.LevelResults[1][nLevel + 1] != 0)
    ++nLevel;
  return nLevel == kLevelResultCount - 1 ? 45 : nLevel;
}

int32_t GetReachedLevel() {
  return GetReachedLevel(g_Track);
}
