// Stand-ins for the online services: calls recorded, nothing sent.
#include "game/standins/Online.h"

CFriendMgr g_FriendMgr;

void CFriendMgr::CreateIterator() {
  m_Calls.push_back("CreateIterator");
}

void CFriendMgr::AddFakeFriends() {
  m_Calls.push_back("AddFakeFriends");
}

void CFriendMgr::Reset() {
  m_Calls.push_back("Reset");
}

void CFriendMgr::Update() {
  m_Calls.push_back("Update");
}
