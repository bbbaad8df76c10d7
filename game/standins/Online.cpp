// Stand-ins for the online services: calls recorded, nothing sent.
#include "game/standins/Online.h"

#include "game/management/GameSettings.h"

CUpdateMgr g_UpdateMgr;
CKivTellAFriendMgr g_TellAFriendMgr;
CFriendMgr g_FriendMgr;
CStoreMgr g_StoreMgr;

void CUpdateMgr::Start() {
  m_Calls.push_back("Start");
  m_bGivenUp = false;
  m_nProgressPercent = 0;
  m_nState = g_GameOptions.m_bIgnoreUpdates ? kUpdateStateIdle : kUpdateStateGetControlFile;
}

void CUpdateMgr::Term() {
  m_Calls.push_back("Term");
  m_nState = kUpdateStateIdle;
}

void CUpdateMgr::Update() {
  if (m_nState == kUpdateStateGetControlFile)
    Update_GetControlFile();
  else if (m_nState == kUpdateStateGetRezFiles)
    Update_GetRezFiles();
}

void CUpdateMgr::Update_GetControlFile() {
  m_Calls.push_back("Update_GetControlFile");
  if (m_bTestNeverEnds)
    return;
  // Nothing answers offline: there is no control file, so nothing to fetch.
  m_nProgressPercent = 100;
  m_nState = kUpdateStateIdle;
}

void CUpdateMgr::Update_GetRezFiles() {
  m_Calls.push_back("Update_GetRezFiles");
  if (m_bTestNeverEnds)
    return;
  m_nProgressPercent = 100;
  m_nState = kUpdateStateIdle;
}

void CUpdateMgr::Finish() {
  m_Calls.push_back("Finish");
  m_bGivenUp = true;
  m_nState = kUpdateStateIdle;
}

void CUpdateMgr::AdvanceClock(uint32_t nNowMs) {
  if (m_bClockStarted) {
    const int32_t nStep = static_cast<int32_t>(nNowMs - m_nLastTimeMs);
    if (nStep > 0)
      m_nElapsedMs += static_cast<uint32_t>(nStep);
  }
  m_bClockStarted = true;
  m_nLastTimeMs = nNowMs;
}

void CKivTellAFriendMgr::Term() {
  m_Calls.push_back("Term");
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
