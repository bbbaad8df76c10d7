// Stand-ins for what the play state's level start and end call of pieces that arrive later: the persons'
// set-up and refresh, the mayor's talk limit, the friends' picks, the chapter sign's refresh and the data
// collector's groups.
// Each call is recorded and has no effect on the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The persons: the person of the level (id 1..17) with its images and sprite, the worker (id 17), the
// tutorial mark of the mayor.
void SetupLevelPerson(int32_t nPersonId, bool bTutorialMayor);
void SetupLevelWorker();
// The mayor's showing talk ends at most nMs from now.
void LimitMayorTalk(uint32_t nMs);
// The persons' sprites and the chapter sign made again after a screen change.
void RefreshPersonSprites();
void RefreshChapterSign();
// Friends to invite (up to nMax; answers how many) and the chosen ones marked asked.
int32_t PickFriends(int32_t nMax);
void MarkChosenFriendsAsked();

// The data collector: whether it runs, the remote variable's value (0 when absent), and a group of values
// sent in order.
bool IsDataCollectorEnabled();
int32_t GetCollectorRemoteValue(const char* pszPath);
struct CollectorGroup {
  std::string sName;
  // "key=value" in the order added.
  std::vector<std::string> Values;
  void AddText(const char* pszKey, const char* pszValue);
  void AddInt(const char* pszKey, int64_t nValue);
  void AddBool(const char* pszKey, bool bValue);
};
void SendCollectorGroup(const CollectorGroup& group);

// For tests: one line per call ("SetupLevelPerson 3 0", "SendCollectorGroup Level Pass"), the groups sent,
// the collector's switch and remote values.
extern std::vector<std::string> g_PlayLevelCalls;
extern std::vector<CollectorGroup> g_CollectorGroups;
extern bool g_bTestCollectorEnabled;
extern std::vector<std::pair<std::string, int32_t>> g_TestCollectorValues;
