// Stand-in for the friends list until it arrives: nobody is ever available.
#pragma once

#include <cstdint>

struct FriendRecord {
  int32_t nAvatarFrame = 0;  // the friend's frame in "GAME_FRIENDS_AVATARS"
  int32_t nJobSerial = 0;    // the job the friend is helping with, written by the caller
};

class CFriendMgr {
public:
  // A random chosen friend not yet busy, or null.
  FriendRecord* GetRandomAvailableFriend();
};

extern CFriendMgr g_FriendMgr;
