// Stand-ins for what the play state's level start and end call of pieces that arrive later: the friends'
// picks and the chapter sign's refresh.
// Each call is recorded and has no effect on the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The chapter sign made again after a screen change.
void RefreshChapterSign();
// Friends to invite (up to nMax; answers how many) and the chosen ones marked asked.
int32_t PickFriends(int32_t nMax);
void MarkChosenFriendsAsked();

// For tests: one line per call ("RefreshChapterSign").
extern std::vector<std::string> g_PlayLevelCalls;
