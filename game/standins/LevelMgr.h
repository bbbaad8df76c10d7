// Stand-in for the level manager until the levels arrive: only the tutorial test, from the play state's
// track and town.
#pragma once

class CLevelMgr {
public:
  // Track 1 of town 1: the tutorial levels.
  static bool IsTrackOneTownOne();
};

extern CLevelMgr g_LevelMgr;
