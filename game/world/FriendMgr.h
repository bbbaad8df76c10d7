// The friends list: the made-up friends the player can invite, their picks, rests and jobs on the plots.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/core/KivObject.h"

class CImageSet;

// A friend's states.
inline constexpr int32_t kFriendFree = 0;
inline constexpr int32_t kFriendChosen = 1;
inline constexpr int32_t kFriendAsked = 2;

// The image set of the friends' avatars; each made-up friend's picture is appended to it.
inline constexpr const char* kFriendAvatarSet = "GAME_FRIENDS_AVATARS";
// The made-up friends' table in the archive: one [Friend] element each with First and Last.
inline constexpr const char* kFakeFriendsInfoName = "INFO_FRIENDS";
inline constexpr int32_t kMaxFakeFriends = 20;
// GetRandomAvailableFriend looks at no more friends than this.
inline constexpr int32_t kMaxFriendCandidates = 100;

class CFriend : public CKivObject {
public:
  ~CFriend() override;
  // Copies the three texts and makes the friend free; true.
  virtual bool Setup(const char* pszId, const char* pszFirstName, const char* pszLastName);
  // Empties the texts and clears every number.
  virtual void Reset();
  // Frees a job serial no plot runs any more and ends a rest whose time is up.
  void Update();

  std::string m_sId;
  std::string m_sFirstName;
  std::string m_sLastName;
  int32_t m_nState = kFriendFree;
  int64_t m_nAskTime = 0;       // whole seconds since 1601 (UTC) when the friend became asked
  int64_t m_nRestLeft = 0;      // seconds until an asked friend is free again
  int32_t m_nAvatarIndex = 0;   // frame of GAME_FRIENDS_AVATARS
  int32_t m_nPickNumber = 0;    // stamp of the last offer for picking (0: never)
  int32_t m_nInviteNumber = 0;  // stamp of the last invitation (0: never)
  int32_t m_nJobSerial = 0;     // the plot job the friend helps with (0: none)
  int32_t m_nLevel = 0;         // the level the friend has reached
};

struct FakeFriendRow {
  std::string sFirstName;
  std::string sLastName;
};

class CFriendMgr {
public:
  CFriend* AddFriend(const char* pszId, const char* pszFirstName, const char* pszLastName);
  CFriend* AddFakeFriend(const char* pszId, const char* pszFirstName, const char* pszLastName);
  // The made-up friends of the archive's table ("FAKE0001" on), each with its avatar and a level from 4 to 99;
  // answers how many were added.
  int32_t AddFakeFriends();
  int32_t AddFakeFriends(const std::vector<FakeFriendRow>& rows);
  bool CreateIterator();
  // Empties the list and starts both counters again at 1.
  void Reset();
  // Once a frame of the play state.
  void Update();
  CFriend* FindByAvatar(int32_t nAvatarIndex);
  // Up to n friends not resting, those offered longest ago (then invited longest ago) first; each gets the next
  // pick number. Answers out's count.
  int32_t PickFriends(int32_t n, std::vector<CFriend*>& out);
  // A friend invited: the next invite number and chosen.
  void Invite(CFriend* pFriend);
  // After a passed level: every chosen friend rests from now on.
  void MarkChosenAsked();
  // A random chosen friend without a job, or null.
  CFriend* GetRandomAvailableFriend();

  int32_t GetCount() const { return static_cast<int32_t>(m_Friends.size()); }
  CFriend* GetFriend(int32_t nIndex) const;
  int32_t GetPickCounter() const { return m_nPickCounter; }
  int32_t GetInviteCounter() const { return m_nInviteCounter; }

private:
  std::vector<std::unique_ptr<CFriend>> m_Friends;
  bool m_bIterator = false;
  int32_t m_nPickCounter = 1;
  int32_t m_nInviteCounter = 1;
};

extern CFriendMgr g_FriendMgr;

// Appends the archive image of that name to GAME_FRIENDS_AVATARS as its next frame, which becomes the friend's
// avatar index; false (the index unchanged) without archive, item, set or room.
bool LoadFriendAvatar(const char* pszImageName, CFriend* pFriend);
// The rows of the archive's made-up friends table (at most 20; rows without a first name are skipped, first
// names are cut to 31 characters).
std::vector<FakeFriendRow> LoadFakeFriendRows();
class CKivInfo;
std::vector<FakeFriendRow> ReadFakeFriendRows(const CKivInfo& info);
// Whole seconds since 1601 (UTC) by the platform's clock.
int64_t GetFriendClockSeconds();

// The social network notices' sprite logics.
class CDynamic;
int32_t FacebookConnectLogic(CDynamic* pObject);
int32_t FacebookConnectDoneLogic(CDynamic* pObject);
int32_t FacebookPublishRequestLogic(CDynamic* pObject);
