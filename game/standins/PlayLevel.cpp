// Stand-ins for the level start's and end's later pieces: recorded, without effect.
#include "game/standins/PlayLevel.h"

#include <utility>

std::vector<std::string> g_PlayLevelCalls;

namespace {

void Record(std::string sLine) {
  // Bounded: a long run records only its first calls.
  if (g_PlayLevelCalls.size() < 4096)
    g_PlayLevelCalls.push_back(std::move(sLine));
}

}  // namespace

void SetupLevelPerson(int32_t nPersonId, bool bTutorialMayor) {
  Record("SetupLevelPerson " + std::to_string(nPersonId) + " " + (bTutorialMayor ? "1" : "0"));
}

void SetupLevelWorker() {
  Record("SetupLevelWorker");
}

void LimitMayorTalk(uint32_t nMs) {
  Record("LimitMayorTalk " + std::to_string(nMs));
}

void RefreshPersonSprites() {
  Record("RefreshPersonSprites");
}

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
