// The friends list: made-up friends with their avatars, picks for the invite dialog, rests after a level and the
// jobs they help with on the plots.
#include "game/world/FriendMgr.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Src/core/KivInfo.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivRandom.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/core/KivTime.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivWap.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameUtils.h"
#include "game/world/MapMgr.h"
#include "game/world/PlotJobs.h"
#include "platform/os/Random.h"

CFriendMgr g_FriendMgr;

namespace {

constexpr int32_t kLowestFakeLevel = 4;
constexpr int32_t kHighestFakeLevel = 99;
constexpr size_t kMaxFirstNameChars = 31;

// True while some plot's job still carries this serial; a plot whose job type is kJobNone never
// counts, even with a matching serial. The scan stops at the map's plot count or kMaxPlots,
// whichever is smaller.
bool AnyPlotRunsJob(int32_t nSerial) {
  for (int32_t i = 0; i < g_MapMgr.m_nPlots && i < kMaxPlots; ++i)
    if (g_Plots[i].Job.nType != kJobNone && g_Plots[i].Job.nSerial == nSerial)
      return true;
  return false;
}

}  // namespace

int64_t GetFriendClockSeconds() {
  return static_cast<int64_t>(GetSystemTimeSeconds());
}

// ------------------------------------------------------------------------------------------------------------
// A friend

CFriend::~CFriend() {
  // The qualified call runs this class's own Reset; during destruction a derived override would
  // not be reached in any case.
  CFriend::Reset();
}

bool CFriend::Setup(const char* pszId, const char* pszFirstName, const char* pszLastName) {
  m_sId = pszId != nullptr ? pszId : "";
  m_sFirstName = pszFirstName != nullptr ? pszFirstName : "";
  m_sLastName = pszLastName != nullptr ? pszLastName : "";
  // Only the state is reset here; the numbers keep what the object held, which for a friend made
  // by AddFriend are the header's zeros.
  m_nState = kFriendFree;
  return true;
}

void CFriend::Reset() {
  m_sId.clear();
  m_sFirstName.clear();
  m_sLastName.clear();
  m_nState = kFriendFree;
  m_nAskTime = m_nRestLeft = 0;
  m_nAvatarIndex = m_nPickNumber = m_nInviteNumber = m_nJobSerial = m_nLevel = 0;
}

void CFriend::Update() {
  // Runs in every state: once no plot runs the job any more, the friend counts as jobless for
  // GetRandomAvailableFriend.
  if (m_nJobSerial > 0 && !AnyPlotRunsJob(m_nJobSerial))
    m_nJobSerial = 0;
  if (m_nState != kFriendAsked)
    return;
  // The rest length is widened to 64 bits before the multiply. Example: asked at 1000 with a
  // 30-minute rest, the friend is free at 1000 + 1800 = 2800; at 2000 the rest left is 800.
  const int64_t nFreeTime = m_nAskTime + static_cast<int64_t>(g_FeatureMgr.m_nFriendsRestTimeInMinutes) * 60;
  const int64_t nNow = GetFriendClockSeconds();
  if (nNow < nFreeTime) {
    m_nRestLeft = nFreeTime - nNow;
  } else {
    m_nState = kFriendFree;
    m_nRestLeft = 0;
  }
}

// ------------------------------------------------------------------------------------------------------------
// The manager

CFriend* CFriendMgr::AddFriend(const char* pszId, const char* pszFirstName, const char* pszLastName) {
  // Each friend lives on the heap under the list, so the pointer returned stays valid as the
  // vector grows, until Reset empties the list. A failed Setup destroys the new friend.
  auto pFriend = std::make_unique<CFriend>();
  if (!pFriend->Setup(pszId, pszFirstName, pszLastName))
    return nullptr;
  m_Friends.push_back(std::move(pFriend));
  return m_Friends.back().get();
}

CFriend* CFriendMgr::AddFakeFriend(const char* pszId, const char* pszFirstName, const char* pszLastName) {
  return AddFriend(pszId, pszFirstName, pszLastName);
}

int32_t CFriendMgr::AddFakeFriends() {
  return AddFakeFriends(LoadFakeFriendRows());
}

int32_t CFriendMgr::AddFakeFriends(const std::vector<FakeFriendRow>& rows) {
  int32_t nAdded = 0;
  // Ids advance only for friends actually added, so they stay consecutive: FAKE0001, FAKE0002 and
  // on. The 16-byte buffer holds the eight characters of a four-digit id.
  int32_t nNumber = 1;
  // Rows past kMaxFakeFriends are ignored even when the caller passes more.
  for (size_t i = 0; i < rows.size() && i < static_cast<size_t>(kMaxFakeFriends); ++i) {
    char szId[16];
    std::snprintf(szId, sizeof(szId), "FAKE%04i", static_cast<int>(nNumber));
    CFriend* pFriend = AddFakeFriend(szId, rows[i].sFirstName.c_str(), rows[i].sLastName.c_str());
    if (pFriend == nullptr)
      continue;
    ++nNumber;
    ++nAdded;
    // The image name is the first name upper-cased in ASCII only: Mia looks up FRIENDS_FAKE_MIA,
    // and other characters pass unchanged.
    std::string sImage = "FRIENDS_FAKE_" + rows[i].sFirstName;
    for (char& c : sImage)
      if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    // A missing avatar is only logged; the friend stays in the list with avatar index 0 and still
    // gets a level.
    if (!LoadFriendAvatar(sImage.c_str(), pFriend))
      LogPrintf("CFriendMgr::AddFakeFriends() - no avatar %s\n", Kiv_EscapeLogText(sImage).c_str());
    pFriend->m_nLevel = RandomRange(kLowestFakeLevel, kHighestFakeLevel);
  }
  return nAdded;
}

bool CFriendMgr::CreateIterator() {
  // PickFriends answers nothing until this flag is set, and Reset clears it again.
  m_bIterator = true;
  return true;
}

void CFriendMgr::Reset() {
  m_bIterator = false;
  // Destroys every friend, so pointers from AddFriend, GetFriend or PickFriends must not be used
  // afterwards.
  m_Friends.clear();
  m_nPickCounter = 1;
  m_nInviteCounter = 1;
}

void CFriendMgr::Update() {
  for (const auto& pFriend : m_Friends)
    pFriend->Update();
}

// First match in list order; every friend whose avatar failed to load keeps 0, so a search for 0
// finds the first of those.
CFriend* CFriendMgr::FindByAvatar(int32_t nAvatarIndex) {
  for (const auto& pFriend : m_Friends)
    if (pFriend->m_nAvatarIndex == nAvatarIndex)
      return pFriend.get();
  return nullptr;
}

CFriend* CFriendMgr::GetFriend(int32_t nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_Friends[static_cast<size_t>(nIndex)].get() : nullptr;
}

int32_t CFriendMgr::PickFriends(int32_t n, std::vector<CFriend*>& out) {
  // With no friends or before CreateIterator, out is left as it came and its size is answered.
  if (m_Friends.empty() || !m_bIterator)
    return static_cast<int32_t>(out.size());
  // At most n rounds, capped by the list size. out is appended to and never cleared, and the
  // answer counts entries the caller put there too.
  const int32_t m = std::min(n, GetCount());
  for (int32_t k = 0; k < m; ++k) {
    CFriend* pBest = nullptr;
    for (const auto& pFriend : m_Friends) {
      // Resting friends are skipped; free and chosen ones are both eligible.
      if (pFriend->m_nState == kFriendAsked)
        continue;
      bool bTaken = false;
      // Friends already in out, from the caller or an earlier round, are not picked twice.
      for (const CFriend* pOut : out)
        bTaken = bTaken || pOut == pFriend.get();
      if (bTaken)
        continue;
      // Lowest pick number wins, then lowest invite number; on a full tie the earlier friend stays
      // best. Example: pick numbers 0, 5 and 3 with n = 2 yield the 0 friend, then the 3 friend.
      if (pBest == nullptr || pFriend->m_nPickNumber < pBest->m_nPickNumber ||
          (pFriend->m_nPickNumber == pBest->m_nPickNumber && pFriend->m_nInviteNumber < pBest->m_nInviteNumber))
        pBest = pFriend.get();
    }
    if (pBest == nullptr)
      break;
    out.push_back(pBest);
    // The stamp is the highest so far, which sends this friend to the back of the next call and
    // rotates the offers.
    pBest->m_nPickNumber = m_nPickCounter++;
  }
  return static_cast<int32_t>(out.size());
}

void CFriendMgr::Invite(CFriend* pFriend) {
  if (pFriend == nullptr)
    return;
  pFriend->m_nInviteNumber = m_nInviteCounter++;
  // Any state becomes chosen, a resting one included; MarkChosenAsked later turns chosen friends
  // into resting ones.
  pFriend->m_nState = kFriendChosen;
}

void CFriendMgr::MarkChosenAsked() {
  // One clock reading for all, so friends asked together are freed by Update at the same moment.
  const int64_t nNow = GetFriendClockSeconds();
  for (const auto& pFriend : m_Friends) {
    if (pFriend->m_nState != kFriendChosen)
      continue;
    pFriend->m_nState = kFriendAsked;
    pFriend->m_nJobSerial = 0;
    pFriend->m_nAskTime = nNow;
  }
}

CFriend* CFriendMgr::GetRandomAvailableFriend() {
  CFriend* candidates[kMaxFriendCandidates];
  int32_t nCount = 0;
  for (const auto& pFriend : m_Friends) {
    // Collection stops once the array is full, so friends later in the list are not considered.
    if (nCount >= kMaxFriendCandidates)
      break;
    // Only chosen friends with a job serial of 0 or below qualify.
    if (pFriend->m_nState == kFriendChosen && pFriend->m_nJobSerial < 1)
      candidates[nCount++] = pFriend.get();
  }
  if (nCount == 0)
    return nullptr;
  return candidates[plat::Random() % nCount];
}

// ------------------------------------------------------------------------------------------------------------
// The archive's made-up friends

bool LoadFriendAvatar(const char* pszImageName, CFriend* pFriend) {
  if (pszImageName == nullptr || pFriend == nullptr)
    return false;
  CKivRezDir* pRoot = g_RezMgr.GetRootDir();
  if (pRoot == nullptr)
    return false;
  CKivRezItem* pItem = pRoot->FindItemAnyType(pszImageName);
  if (pItem == nullptr)
    return false;
  CImageSet* pSet =
      g_Wap.IsValid() && g_Wap.m_pImageMgr != nullptr ? g_Wap.m_pImageMgr->FindImageSet(kFriendAvatarSet) : nullptr;
  if (pSet == nullptr)
    return false;
  // New frames follow the set's current count: a set of 5 images gets frame 6, which becomes the
  // avatar index only if adding succeeds.
  const int32_t nFrame = pSet->CountImages() + 1;
  if (pSet->AddImageFromRezItem(pItem, nFrame, 0, false) == nullptr)
    return false;
  pFriend->m_nAvatarIndex = nFrame;
  return true;
}

std::vector<FakeFriendRow> ReadFakeFriendRows(const CKivInfo& info) {
  std::vector<FakeFriendRow> rows;
  for (CKivInfoType* pType = info.GetFirstType(); pType != nullptr; pType = pType->GetNext()) {
    // Several Friend types add up toward the one limit of 20 rows.
    if (!Kiv_InfoNamesEqual(pType->GetName(), "Friend"))
      continue;
    for (CKivInfoElem* pElem = pType->GetFirstElem(); pElem != nullptr; pElem = pElem->GetNext()) {
      if (rows.size() >= static_cast<size_t>(kMaxFakeFriends))
        return rows;
      const char* pszFirst = pElem->GetParamStr("First", nullptr);
      const char* pszLast = pElem->GetParamStr("Last", "");
      // First has a null default, so a missing First and an empty one are both skipped.
      if (pszFirst == nullptr || pszFirst[0] == '\0')
        continue;
      // Both texts are copied into std::string, so the rows keep them after the info is cleared.
      rows.push_back({std::string(pszFirst).substr(0, kMaxFirstNameChars), pszLast != nullptr ? pszLast : ""});
    }
  }
  return rows;
}

std::vector<FakeFriendRow> LoadFakeFriendRows() {
  CKivRezDir* pRoot = g_RezMgr.GetRootDir();
  if (pRoot == nullptr)
    return {};
  // Lookup is by name and the packed KIF type code; a missing archive or item answers an empty
  // list without logging.
  CKivRezItem* pItem = pRoot->FindItem(kFakeFriendsInfoName, PackTypeCode("KIF"));
  if (pItem == nullptr)
    return {};
  CKivInfo info;
  if (!info.LoadFromRezItem(pItem)) {
    LogPrintf("LoadFakeFriendRows() - could not read %s\n", kFakeFriendsInfoName);
    return {};
  }
  std::vector<FakeFriendRow> rows = ReadFakeFriendRows(info);
  info.Clear();
  return rows;
}
