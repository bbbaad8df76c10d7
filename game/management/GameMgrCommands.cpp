// Commands: the dispatch order, the manager's own table, the store and social hook, and the close flow.
#include "game/management/GameMgr.h"

bool CGameMgrBase::OnCommand(int32_t, int32_t, intptr_t) {
  return false;
}
bool CGameMgrBase::OnStoreAndSocialCommand(int32_t, intptr_t) {
  return false;
}
bool CGameMgrBase::CheckExitReminder() {
  return true;
}
void CGameMgrBase::SwitchStateByCommand(int32_t) {}
