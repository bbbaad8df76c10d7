// Stand-ins for the online services until they arrive: the friends. Nothing leaves the machine;
// each records the calls made of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FriendRecord {
  int32_t nAvatarFrame = 0;  // the friend's frame in "GAME_FRIENDS_AVATARS"
  int32_t nJobSerial = 0;    // the job the friend is helping with, written by the caller
  int32_t nLevel = 0;        // the friend's level on the progress map (0: none shown)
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
