// Stand-in for the level manager until the levels arrive: the tutorial test from the play state's track and
// town, and the level values the town map reads, settable by tests.
#pragma once

#include <cstdint>

class CLevelMgr {
public:
  // Track 1 of town 1: the tutorial levels.
  static bool IsTrackOneTownOne();
  // The house model of an n-bedroom house (n 1..6) in this level; 0 outside 1..6.
  int32_t GetBedroomModel(int n) const;
  int32_t GetLevel() const;
  int32_t GetTown() const;
  int32_t GetTrack() const;
  int32_t GetMapID() const { return m_nMapID; }
  const char* GetMapTheme() const { return m_szMapTheme; }
  int32_t GetDamageFirstTimeSecs() const { return m_nDamageFirstTimeSecs; }
  int32_t GetDamageGameIntervalSecs() const { return m_nDamageGameIntervalSecs; }
  int32_t GetDamageHouseIntervalSecs() const { return m_nDamageHouseIntervalSecs; }
  int32_t GetDamageCompoundIntervalSecs() const { return m_nDamageCompoundIntervalSecs; }
  int32_t GetHelpWantedFirstTimeSecs() const { return m_nHelpWantedFirstTimeSecs; }
  int32_t GetHelpWantedIntervalSecs() const { return m_nHelpWantedIntervalSecs; }
  int32_t GetHelpWantedMaxEvents() const { return m_nHelpWantedMaxEvents; }
  int32_t GetParkDirtyFirstTimeSecs() const { return m_nParkDirtyFirstTimeSecs; }
  int32_t GetParkDirtyIntervalSecs() const { return m_nParkDirtyIntervalSecs; }

  // Puts every value back to the stand-in's defaults (the defaults of a first-level level file).
  void ResetForTests();

  // Slot 0 is always 0; slots 1..6 hold the 1- to 6-bedroom models.
  int32_t m_BedroomModels[7] = {0, 37, 38, 39, 40, 41, 42};
  int32_t m_nMapID = 0;
  char m_szMapTheme[128] = {};
  int32_t m_nDamageFirstTimeSecs = 100;
  int32_t m_nDamageGameIntervalSecs = 75;
  int32_t m_nDamageHouseIntervalSecs = 75;
  int32_t m_nDamageCompoundIntervalSecs = 45;
  int32_t m_nHelpWantedFirstTimeSecs = 110;
  int32_t m_nHelpWantedIntervalSecs = 300;
  int32_t m_nHelpWantedMaxEvents = 1;
  int32_t m_nParkDirtyFirstTimeSecs = 120;
  int32_t m_nParkDirtyIntervalSecs = 240;
};

extern CLevelMgr g_LevelMgr;

// The tree model of the town that holds the current level; 0 when no town holds it.
int32_t GetCurrentTownTreeModelId();
