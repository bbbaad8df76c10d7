// The profile's user area of any bytes gives the current and every listed player balances within their bounds,
// never reading past the area's end; a listed player whose identifier heads a whole entry slot takes that slot's
// block unless the area is reported untrusted (the profile is then set aside whole), whatever the count and tag
// say. Under a checksum that holds, the list of players never makes a tagged area untrusted: only its own bytes do.
// No block under an identifier no player has is lost: it is in the area written again or among the blocks handed
// out to be kept beside the profile. Written again and read back, every player has the same balances and the area
// is written the same. The first input byte picks the current player (bits 0-1: one of the three listed, or one
// who is not listed) and whether a checksum vouches for the area (bit 2); the rest is the area.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/base/UserMgr.h"

namespace {

// Short identifiers, so that the fuzzer finds them.
constexpr const char* kGuids[] = {"A", "B", "C", "D"};
constexpr int32_t kListed = 3;

void CheckBounds(const UserProfile& user) {
  if (user.GamePlays < 0 || user.WorldEarnings < 0 || user.WorldEarnings > kMaxWorldEarnings || user.WorldPoints < 0 ||
      user.WorldPoints > kMaxWorldPoints || user.Jumpstarts < 0 || user.Jumpstarts > kMaxJumpstarts ||
      user.StartingGrantsGiven > 1)
    std::abort();
}

bool SameBalances(const UserProfile& a, const UserProfile& b) {
  return a.GamePlays == b.GamePlays && a.WorldEarnings == b.WorldEarnings && a.WorldPoints == b.WorldPoints &&
         a.Jumpstarts == b.Jumpstarts && a.StartingGrantsGiven == b.StartingGrantsGiven &&
         std::memcmp(a.PurchasedFeatures, b.PurchasedFeatures, sizeof(a.PurchasedFeatures)) == 0;
}

// The balances of the first whole, non-empty entry slot under the identifier, as a player would take them; false
// when there is none.
bool BalancesUnder(const std::vector<uint8_t>& area, const char* pszGuid, UserProfile& out) {
  for (size_t nEntry = kUserAreaEntriesOffset;
       nEntry + kUserAreaEntrySize <= area.size() &&
       nEntry < kUserAreaEntriesOffset + kMaxUserAreaEntries * kUserAreaEntrySize;
       nEntry += kUserAreaEntrySize) {
    const uint8_t* pEntry = area.data() + nEntry;
    bool bEmpty = true;
    for (size_t i = 0; i < kUserAreaEntrySize && bEmpty; ++i)
      bEmpty = pEntry[i] == 0;
    if (bEmpty || std::strncmp(reinterpret_cast<const char*>(pEntry), pszGuid, kUserGuidSize) != 0)
      continue;
    const UserProfile saved = g_CurrentUser;
    LoadUserBlock(pEntry + kUserGuidSize, kUserBlockSize);
    out = g_CurrentUser;
    g_CurrentUser = saved;
    return true;
  }
  return false;
}

// Whether a whole slot of the area holds exactly these entry bytes.
bool HoldsEntryBytes(const uint8_t* pArea, size_t nSize, const uint8_t* pEntry) {
  for (size_t nEntry = kUserAreaEntriesOffset;
       nEntry + kUserAreaEntrySize <= nSize &&
       nEntry < kUserAreaEntriesOffset + kMaxUserAreaEntries * kUserAreaEntrySize;
       nEntry += kUserAreaEntrySize)
    if (std::memcmp(pArea + nEntry, pEntry, kUserAreaEntrySize) == 0)
      return true;
  return false;
}

bool IsAnyPlayers(const uint8_t* pEntry) {
  for (const char* pszGuid : kGuids)
    if (std::strncmp(reinterpret_cast<const char*>(pEntry), pszGuid, kUserGuidSize) == 0)
      return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize < 1)
    return 0;
  ClearUserList();
  ResetUserProfile(&g_CurrentUser);
  for (int32_t i = 0; i < kListed; ++i) {
    std::snprintf(g_UserMgr.m_aUsers[i].Name, sizeof(g_UserMgr.m_aUsers[i].Name), "P%i", i);
    std::snprintf(g_UserMgr.m_aUsers[i].Guid, sizeof(g_UserMgr.m_aUsers[i].Guid), "%s", kGuids[i]);
  }
  g_UserMgr.m_nCount = kListed;
  const int32_t nCurrent = pData[0] % 4;
  const bool bChecksumHeld = (pData[0] & 4) != 0;
  if (nCurrent < kListed)
    CopyUserProfile(&g_CurrentUser, &g_UserMgr.m_aUsers[nCurrent]);
  else
    std::snprintf(g_CurrentUser.Guid, sizeof(g_CurrentUser.Guid), "%s", kGuids[nCurrent]);

  // A copy of exactly the input's size, so that a read past it is caught.
  const std::vector<uint8_t> area(pData + 1, pData + nSize);
  const bool bUntrusted = CheckUserArea(area.data(), area.size(), bChecksumHeld) == kUserAreaUntrusted;
  const bool bTagged = area.size() >= kUserAreaCountOffset && area[kUserAreaTagOffset] == 'P' &&
                       area[kUserAreaTagOffset + 1] == 'L' && area[kUserAreaTagOffset + 2] == 'R' &&
                       area[kUserAreaTagOffset + 3] == 'S';
  if (bChecksumHeld && bTagged) {
    // The same area read against settings that list no one of its players.
    const CUserMgr listed = g_UserMgr;
    const UserProfile current = g_CurrentUser;
    ClearUserList();
    ResetUserProfile(&g_CurrentUser);
    std::snprintf(g_CurrentUser.Guid, sizeof(g_CurrentUser.Guid), "Z");
    if ((CheckUserArea(area.data(), area.size(), true) == kUserAreaUntrusted) != bUntrusted)
      std::abort();
    g_UserMgr = listed;
    g_CurrentUser = current;
  }
  UserProfile expected[kListed];
  bool abHasBlock[kListed] = {};
  for (int32_t i = 0; i < kListed; ++i)
    abHasBlock[i] = BalancesUnder(area, kGuids[i], expected[i]);
  LoadUserArea(area.data(), area.size(), bChecksumHeld);
  if (!bUntrusted)
    for (int32_t i = 0; i < kListed; ++i)
      if (abHasBlock[i] && !SameBalances(expected[i], g_UserMgr.m_aUsers[i]))
        std::abort();
  CheckBounds(g_CurrentUser);
  for (const UserProfile& user : g_UserMgr.m_aUsers)
    CheckBounds(user);
  if (g_UserMgr.m_nCount != kListed)
    std::abort();

  std::vector<uint8_t> again(kUserAreaSize);
  if (SaveUserArea(again.data(), again.size()) == nullptr)
    std::abort();
  std::vector<uint8_t> unplaced(kUserAreaSize);
  SaveUnplacedUserEntries(unplaced.data(), unplaced.size());
  if (!bUntrusted) {
    // Every block under no player's identifier is kept (an identifier without its end with its last character
    // cut), but the one the current player took with the first block.
    for (size_t nEntry = kUserAreaEntriesOffset;
         nEntry + kUserAreaEntrySize <= area.size() &&
         nEntry < kUserAreaEntriesOffset + kMaxUserAreaEntries * kUserAreaEntrySize;
         nEntry += kUserAreaEntrySize) {
      uint8_t entry[kUserAreaEntrySize];
      std::memcpy(entry, area.data() + nEntry, sizeof(entry));
      entry[kUserGuidSize - 1] = 0;
      bool bEmpty = true;
      for (uint8_t b : entry)
        bEmpty = bEmpty && b == 0;
      if (bEmpty || IsAnyPlayers(entry) || std::memcmp(entry + kUserGuidSize, area.data(), kUserBlockSize) == 0)
        continue;
      if (!HoldsEntryBytes(again.data(), again.size(), entry) &&
          !HoldsEntryBytes(unplaced.data(), unplaced.size(), entry))
        std::abort();
    }
  }
  DropUnplacedUserEntries();
  const UserProfile current = g_CurrentUser;
  UserProfile listed[kListed];
  for (int32_t i = 0; i < kListed; ++i) {
    listed[i] = g_UserMgr.m_aUsers[i];
    ClearUserBalances(g_UserMgr.m_aUsers[i]);
  }
  ClearUserBalances(g_CurrentUser);
  if (LoadUserArea(again.data(), again.size(), true) == nullptr || !SameBalances(current, g_CurrentUser))
    std::abort();
  for (int32_t i = 0; i < kListed; ++i)
    if (!SameBalances(listed[i], g_UserMgr.m_aUsers[i]))
      std::abort();
  std::vector<uint8_t> third(kUserAreaSize);
  if (SaveUserArea(third.data(), third.size()) == nullptr || third != again)
    std::abort();
  return 0;
}
