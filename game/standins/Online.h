// Stand-ins for the online services until they arrive: the e-mail post, the friends and the store. Nothing
// leaves the machine; each records the calls made of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CKivLog;

class CEmailServerPost {
public:
  bool Init();
  void Term();
  void SetLog(CKivLog* pLog) { m_pLog = pLog; }
  CKivLog* m_pLog = nullptr;
  bool m_bRunning = false;
  std::vector<std::string> m_Calls;
};
// The e-mail capture's server post.
extern CEmailServerPost g_EmailPost;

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
