// Stand-ins for what the play state's level start and end call of pieces that arrive later: the town's candy
// effects, the weather, the gnome's set-up and frame, the friends' picks, the chapter sign's refresh and the
// data collector's groups.
// Each call is recorded and has no effect on the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The chapter sign made again after a screen change.
void RefreshChapterSign();
// The town's candy effects of the level.
void LoadTownCandies(int32_t nTown, int32_t nLevel);
// Weather: snowfall and rain start and stop.
void StartSnowfall();
void StartRain();
void StopRain();
// The gnome of the level and its frame.
void SetupGnomeForLevel();
void UpdateGnome();
void ResetGnome();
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

// For tests: one line per call ("StartRain", "SendCollectorGroup Level Pass"), the groups sent,
// the collector's switch and remote values.
extern std::vector<std::string> g_PlayLevelCalls;
extern std::vector<CollectorGroup> g_CollectorGroups;
extern bool g_bTestCollectorEnabled;
extern std::vector<std::pair<std::string, int32_t>> g_TestCollectorValues;
