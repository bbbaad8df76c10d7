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

void RefreshChapterSign() {
  Record("RefreshChapterSign");
}

int32_t PickFriends(int32_t nMax) {
  Record("PickFriends " + std::to_string(nMax));
  return 0;
}

void MarkChosenFriendsAsked() {
  Record("MarkChosenFriendsAsked");
}
