// Stand-ins for what the play state's level start and end call of pieces that arrive later: the persons'
// set-up and refresh, the mayor's talk limit, the town's candy effects, the weather, the gnome's set-up and
// frame, the friends' picks and the chapter sign's refresh.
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

// For tests: one line per call ("SetupLevelPerson 3 0").
extern std::vector<std::string> g_PlayLevelCalls;
