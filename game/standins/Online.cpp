// Stand-ins for the online services: calls recorded, nothing sent.
#include "game/standins/Online.h"

CEmailServerPost g_EmailPost;
CFriendMgr g_FriendMgr;
CStoreMgr g_StoreMgr;

bool CEmailServerPost::Init() {
  m_Calls.push_back("Init");
  m_bRunning = true;
  return true;
}

void CEmailServerPost::Term() {
  m_Calls.push_back("Term");
  m_bRunning = false;
}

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

bool CStoreMgr::AddItemsFromRez() {
  m_Calls.push_back("AddItemsFromRez");
  return true;
}

void CStoreMgr::RemoveAllItems() {
  m_Calls.push_back("RemoveAllItems");
  m_nItems = 0;
}
