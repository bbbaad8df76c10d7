// Stand-in for the friends list: the friends a test lists.
#include "game/standins/FriendMgr.h"

FriendRecord* CFriendMgr::GetRandomAvailableFriend() {
  for (FriendRecord& record : m_Friends)
    if (record.nJobSerial == 0)
      return &record;
  return nullptr;
}
