// Start-up and shutdown of the game manager in their fixed order, the archives and info files it opens,
// and the game's own start and stop sequences.
#include "game/management/GameMgr.h"

// The array is sized by kVersionWithTimeSize; InstallGameOnlineHost copies it into the host's
// time-stamped version string.
char g_sVersionWithTime[kVersionWithTimeSize];
// Starts off. The online host's is-online callback reads it each time it is called, so a later
// change takes effect without reinstalling the host.
bool g_bDataCollection = false;
int32_t g_nWindowsVersion = 0;
uint64_t g_nStartTime100ns = 0;
bool g_bModeFlag = true;
// The region, high-score server and content folder are fixed 1024-byte buffers, so a string
// written into one must fit within that size, terminator included.
char g_sRegion[1024];
char g_sHighScoreServer[1024];
char g_sContentFolder[1024];

// Init, Term and Reset each pass straight to the engine manager, so start-up and shutdown follow
// the engine's order.
bool CGameMgrBase::Init(CKivGameWnd* pWnd, const char* pszCmdLine) {
  return CKivGameMgr::Init(pWnd, pszCmdLine);
}

void CGameMgrBase::Term() {
  CKivGameMgr::Term();
}

void CGameMgrBase::Reset() {
  CKivGameMgr::Reset();
}

void CGameMgrBase::SetUpLogging() {}
bool CGameMgrBase::AddEditionRez() {
  return false;
}
bool CGameMgrBase::AddUpdateRezFiles() {
  return false;
}
bool CGameMgrBase::LoadInfoFiles() {
  return false;
}
bool CGameMgrBase::LoadLanguageInfoFiles() {
  return false;
}
bool CGameMgrBase::LoadTranslationTable() {
  return false;
}
void CGameMgrBase::GameSpecificPreInit() {}
void CGameMgrBase::GameSpecificInit() {}
void CGameMgrBase::GameSpecificPostInit() {}
void CGameMgrBase::GameSpecificTerm() {}
void CGameMgrBase::MarkArchiveFolders() {}
void CGameMgrBase::SetSoundNoReplayTimes() {}
void CGameMgrBase::ProcessServerUpdates() {}
void CGameMgrBase::SetMapCovers(int32_t) {}
void CGameMgrBase::ReloadMapCovers() {}
void CGameMgrBase::FreeMapCovers() {}
int32_t CGameMgrBase::GetStartingState() {
  return 1;
}

void CGameMgr::SetUpLogging() {}
bool CGameMgr::OpenMainRez() {
  return false;
}
bool CGameMgr::OpenPreRez() {
  return false;
}
bool CGameMgr::AddPartnerRez() {
  return false;
}
bool CGameMgr::AddLocalizeRez() {
  return false;
}
bool CGameMgr::AddExtraRez() {
  return false;
}
void CGameMgr::ReadWindowsVersion() {}
void CGameMgr::DeleteSoundDecoder() {}

void ParseCommandLineTrackMode(const char*) {}
bool ShouldResumeSavedGame() {
  return false;
}
bool IsPlatformKindFlagged() {
  return false;
}
