// Stand-ins for the online services until they arrive: the update manager, the tell-a-friend manager, the
// friends and the store. Nothing leaves the machine; each records the
// calls made of it, and the update manager's fetches can be held open by tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CKivLog;

// Downloads of the control file and of update archives.
inline constexpr int32_t kUpdateStateIdle = 0;
inline constexpr int32_t kUpdateStateGetControlFile = 2;
inline constexpr int32_t kUpdateStateGetRezFiles = 3;

class CUpdateMgr {
public:
  // Starts fetching the control file (unless updates are ignored).
  void Start();
  void Term();
  // The step of the current state.
  void Update();
  void Update_GetControlFile();
  void Update_GetRezFiles();
  // 0..100 of the current fetch.
  int32_t GetProgressPercent() const { return m_nProgressPercent; }
  // Gives up the fetches in progress.
  void Finish();
  // The number of update archives downloaded earlier (named "..._Update1.rez" and up).
  int32_t CountLocalUpdates() const { return m_nLocalUpdates; }
  // Advances the manager's clock to the time (a clock that went back counts 0).
  void AdvanceClock(uint32_t nNowMs);

  int32_t m_nState = kUpdateStateIdle;
  int32_t m_nProgressPercent = 0;
  bool m_bGivenUp = false;
  uint32_t m_nElapsedMs = 0;
  uint32_t m_nLastTimeMs = 0;
  bool m_bClockStarted = false;
  // For tests: the number of local archives, and fetches that never end (no progress either).
  int32_t m_nLocalUpdates = 0;
  bool m_bTestNeverEnds = false;
  std::vector<std::string> m_Calls;
};
extern CUpdateMgr g_UpdateMgr;

class CKivTellAFriendMgr {
public:
  void Term();
  std::vector<std::string> m_Calls;
};
extern CKivTellAFriendMgr g_TellAFriendMgr;

struct FriendRecord {
  int32_t nAvatarFrame = 0;  // the friend's frame in "GAME_FRIENDS_AVATARS"
  int32_t nJobSerial = 0;    // the job the friend is helping with, written by the caller
};

class CFriendMgr {
public:
  void CreateIterator();
  void AddFakeFriends();
  void Reset();
  void Update();
  // A random chosen friend not yet busy, or null (FriendMgr.cpp).
  FriendRecord* GetRandomAvailableFriend();
  std::vector<std::string> m_Calls;
  // For tests: the friends; the first one without a job is the one given. Nobody is available by default.
  std::vector<FriendRecord> m_Friends;
};
extern CFriendMgr g_FriendMgr;

class CStoreMgr {
public:
  // Loads the store catalogue from the archive.
  bool AddItemsFromRez();
  void RemoveAllItems();
  int32_t m_nItems = 0;
  std::vector<std::string> m_Calls;
};
extern CStoreMgr g_StoreMgr;
