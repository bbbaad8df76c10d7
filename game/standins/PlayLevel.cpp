// Stand-ins for the level start's and end's later pieces: recorded, without effect.
#include "game/standins/PlayLevel.h"

#include <utility>

std::vector<std::string> g_PlayLevelCalls;
std::vector<CollectorGroup> g_CollectorGroups;
bool g_bTestCollectorEnabled = false;
std::vector<std::pair<std::string, int32_t>> g_TestCollectorValues;

namespace {

void Record(std::string sLine) {
  // Bounded: a long run records only its first calls.
  if (g_PlayLevelCalls.size() < 4096)
    g_PlayLevelCalls.push_back(std::move(sLine));
}

}  // namespace

void RefreshChapterSign() {
  Record("RefreshChapterSign");
}

void LoadTownCandies(int32_t nTown, int32_t nLevel) {
  Record("LoadTownCandies " + std::to_string(nTown) + " " + std::to_string(nLevel));
}

void StartSnowfall() {
  Record("StartSnowfall");
}

void StartRain() {
  Record("StartRain");
}

void StopRain() {
  Record("StopRain");
}

void SetupGnomeForLevel() {
  Record("SetupGnomeForLevel");
}

void UpdateGnome() {}

void ResetGnome() {
  Record("ResetGnome");
}

int32_t PickFriends(int32_t nMax) {
  Record("PickFriends " + std::to_string(nMax));
  return 0;
}

void MarkChosenFriendsAsked() {
  Record("MarkChosenFriendsAsked");
}

bool IsDataCollectorEnabled() {
  return g_bTestCollectorEnabled;
}

int32_t GetCollectorRemoteValue(const char* pszPath) {
  for (const auto& value : g_TestCollectorValues) {
    if (pszPath != nullptr && value.first == pszPath)
      return value.second;
  }
  return 0;
}

void CollectorGroup::AddText(const char* pszKey, const char* pszValue) {
  Values.push_back(std::string(pszKey) + "=" + (pszValue != nullptr ? pszValue : ""));
}

void CollectorGroup::AddInt(const char* pszKey, int64_t nValue) {
  Values.push_back(std::string(pszKey) + "=" + std::to_string(nValue));
}

void CollectorGroup::AddBool(const char* pszKey, bool bValue) {
  Values.push_back(std::string(pszKey) + "=" + (bValue ? "true" : "false"));
}

void SendCollectorGroup(const CollectorGroup& group) {
  Record("SendCollectorGroup " + group.sName);
  g_CollectorGroups.push_back(group);
}
