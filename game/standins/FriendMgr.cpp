// Stand-in for the friends list.
#include "game/standins/FriendMgr.h"

CFriendMgr g_FriendMgr;

FriendRecord* CFriendMgr::GetRandomAvailableFriend() {
  return nullptr;
}
