// The level manager: which level is played, its settings from the level file, remote tuning, jump-start
// amounts and small questions about the current level and track.
#pragma once

#include <cstddef>
#include <cstdint>

class CKivInfo;
class CTownLevel;

inline constexpr size_t kLevelMgrRecordSize = 836;
inline constexpr size_t kLevelInfoRecordSize = 736;
inline constexpr int32_t kLevelGoalDefs = 5;
inline constexpr int32_t kLevelGoalDefFields = 5;
inline constexpr int32_t kLevelMapTextSize = 128;
inline constexpr int32_t kLevelBedroomSlots = 10;  // slot 0, the six bedroom counts, three spare
inline constexpr int32_t kLevelMaxStructures = 10;
inline constexpr int32_t kMaxLevelNumber = 999;

// One goal definition of the level file: type, then data 1 to 4.
struct LevelGoalDef {
  int32_t nType = 0;
  int32_t nData[4] = {};
};

// The tutorial's lesson levels: the first levels of town 1 on track 1.
inline constexpr int32_t kTutorialLevels = 3;

class CLevelMgr {
public:
  // Zeroes the whole record.
  void Reset();
  // Clamps n to 1..999, stores it with the track; when a town holds n, its town and level within the town
  // and the defaults of a level file that sets nothing.
  void SetLevel(int32_t nTrack, int32_t n);
  // Zeroes the level info and sets the defaults for world level n.
  void SetLevelInfoDefaults(int32_t n);

  // Goal index 0..4: its definition; false for another index.
  bool GetGoalDef(int32_t nIndex, int32_t* pnType, int32_t* pnData1, int32_t* pnData2, int32_t* pnData3,
                  int32_t* pnData4) const;

  // The 836-byte block: the position after it, or null for a null position or too few bytes left.
  uint8_t* Save(uint8_t* pBlock, size_t nSize) const;
  const uint8_t* Load(const uint8_t* pBlock, size_t nSize);

  // Track 1 of town 1: the tutorial (from the play state's track, town and level, which level start copies from
  // this record). Past its first kTutorialLevels levels (the lessons) the town's levels play as any other.
  static bool IsTrackOneTownOne();
  // The level within the town is the town's last.
  bool IsLastLevelOfTown() const;
  // The localised name of the current track; empty for a track without one.
  void GetTrackNameText(char* pBuffer, size_t nSize) const;
  bool IsModelAvailable(int32_t nModel) const;
  CTownLevel* GetCurrentTownLevel() const;
  bool HasAvailableStructures() const;
  // Puts the level clock and the level timer back to the start of the level.
  void ResetLevelTime();

  // The house model of an n-bedroom house (n 1..6) in this level; 0 outside 1..6.
  int32_t GetBedroomModel(int n) const;
  int32_t GetLevel() const { return m_nLevel; }
  // The play state's town and track: level start copies them from this record, and a resumed game's track
  // comes from it.
  int32_t GetTown() const;
  int32_t GetTrack() const;
  int32_t GetTownLevelIndex() const { return m_nTownLevel; }
  int32_t GetMapID() const { return m_nMapID; }
  const char* GetMapTheme() const { return m_szMapTheme; }
  int32_t GetSellFirstTimeSecs() const { return m_nSellFirstTimeSecs; }
  int32_t GetDamageFirstTimeSecs() const { return m_nDamageFirstTimeSecs; }
  int32_t GetDamageGameIntervalSecs() const { return m_nDamageGameIntervalSecs; }
  int32_t GetDamageHouseIntervalSecs() const { return m_nDamageHouseIntervalSecs; }
  int32_t GetDamageCompoundIntervalSecs() const { return m_nDamageCompoundIntervalSecs; }
  int32_t GetHelpWantedFirstTimeSecs() const { return m_nHelpWantedFirstTimeSecs; }
  int32_t GetHelpWantedIntervalSecs() const { return m_nHelpWantedIntervalSecs; }
  int32_t GetHelpWantedMaxEvents() const { return m_nHelpWantedMaxEvents; }
  int32_t GetParkDirtyFirstTimeSecs() const { return m_nParkDirtyFirstTimeSecs; }
  int32_t GetParkDirtyIntervalSecs() const { return m_nParkDirtyIntervalSecs; }
  int32_t GetLevelSeed() const { return m_nLevelSeed; }

  // For tests: the record of a first level whose file sets nothing, with the bedroom models 37..42.
  void ResetForTests();

  // --- the record, in block order ---
  int32_t m_nLevel = 0;
  int32_t m_nTrack = 0;
  int32_t m_nTown = 0;
  int32_t m_nTownLevel = 0;  // 0 when the level lies below the town's first level
  // Level info (736 bytes).
  int32_t m_nInfoSpare0 = 0;
  int32_t m_nLevelTimeSecs3Stars = 0;
  int32_t m_nLevelTimeSecs2Stars = 0;
  int32_t m_nLevelTimeSecs1Star = 0;
  int32_t m_nJumpstartExtraMoneyPercent = 0;
  int32_t m_nJumpstartExtraWorkers = 0;
  int32_t m_nJumpstartExtraMaterialsPercent = 0;
  int32_t m_nLevelSeed = 0;
  int32_t m_nLevelExtension = 0;
  int32_t m_nMapID = 0;
  int32_t m_nMapRain = 0;
  int32_t m_nPowerStart = 0;
  int32_t m_nPowerMax = 0;
  int32_t m_nSellFirstTimeSecs = 0;
  int32_t m_nDamageFirstTimeSecs = 0;
  int32_t m_nDamageGameIntervalSecs = 0;
  int32_t m_nDamageHouseIntervalSecs = 0;
  int32_t m_nDamageCompoundIntervalSecs = 0;
  int32_t m_nHelpWantedFirstTimeSecs = 0;
  int32_t m_nHelpWantedIntervalSecs = 0;
  int32_t m_nHelpWantedMaxEvents = 0;
  int32_t m_nParkDirtyFirstTimeSecs = 0;
  int32_t m_nParkDirtyIntervalSecs = 0;
  char m_szMapTheme[kLevelMapTextSize] = {};
  char m_szMapImageRez[kLevelMapTextSize] = {};
  char m_szMapPlotRez[kLevelMapTextSize] = {};
  char m_szMapLayoutRez[kLevelMapTextSize] = {};
  int32_t m_nPlayerStartMoney = 0;
  int32_t m_nPlayerStartWorkers = 0;
  int32_t m_nPlayerStartMaterials = 0;
  int32_t m_nInfoSpare1 = 0;
  int32_t m_nPlayerStartTechs = 0;
  int32_t m_nPersonID = 0;
  int32_t m_nCityID = 0;
  int32_t m_nHoodID = 0;
  LevelGoalDef m_Goals[kLevelGoalDefs] = {};
  // Slot 0 is always 0; slots 1..6 hold the 1- to 6-bedroom models; 7..9 stay 0.
  int32_t m_BedroomModels[kLevelBedroomSlots] = {};
  int32_t m_StructureModels[kLevelMaxStructures] = {};
  int32_t m_nStructureCount = 0;
};

extern CLevelMgr g_LevelMgr;

// Sets the level for g_Track, reads its level file, applies the remote tuning and clamps the star times.
bool LoadLevelInfo(int32_t n);
// Reads an opened level file into g_LevelMgr; false when the model lists are invalid.
bool ReadLevelGoals(const CKivInfo* pInfo);
// The analytics service's per-level and global adjustments of g_LevelMgr's record.
void ApplyLevelRemoteTuning();
// Clamps the star times: 3-star at least 30 s, each next star at least 30 s after the one before.
void ClampLevelStarTimes();
// The jump-start amounts of the current level.
void ComputeJumpstart(int32_t* pnMoney, int32_t* pnWorkers, int32_t* pnMaterials);
// The last level of the campaign; 0 when there is no town.
int32_t GetLastLevelNumber();
// The tree model of the town that holds the current level; 0 when no town holds it.
int32_t GetCurrentTownTreeModelId();
// The folder of the developer's level files ("" when none); the ini's Internal/DevSourcePath overrides the
// checkout's content folder.
const char* GetDevLevelSourcePath();
// A level event default for world level n: A at or below 1, A - B from 45 on, the ramp
// A + (B - B x n) / 44 between (truncated toward zero).
int32_t LevelRampValue(int32_t nA, int32_t nB, int32_t n);
