// Towns: the campaign's runs of levels read from "TOWNS_TOWNS", the player's progress on every level, the
// entry gates, and the progress block of the profile file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Src/core/KivCollectionArray.h"
#include "Src/core/KivObject.h"

inline constexpr int32_t kMaxTownNumber = 999;
inline constexpr int32_t kMaxTownLevels = 10;
// The profile file's town area, which the progress block must fit.
inline constexpr size_t kTownProgressAreaSize = 131072;
inline constexpr size_t kTownProgressHeaderSize = 256;
inline constexpr int32_t kTownProgressVersion = 104;
inline constexpr size_t kTownProgressTownSize = 32;
inline constexpr size_t kTownProgressLevelSize = 56;

class CTownLevel : public CKivObject {
public:
  uint32_t m_nIndexInTown = 0;
  int32_t m_nLevel = 0;
  int32_t m_nButtonX = 0;
  int32_t m_nButtonY = 0;
  bool m_bGnomeFound = false;
  bool m_bWorldGoalTaken = false;
  int32_t m_nStars = 0;
  int32_t m_nPlayCount = 0;
  int32_t m_nBestTime = 0;  // seconds; 0 = none
};

class CTown : public CKivObject {
public:
  ~CTown() override;
  // Reads the town's element; false when a value is out of range or a level button is missing.
  bool Load(const class CKivInfoElem* pElem, uint32_t nTown, int32_t nFirstLevel);
  // Level 1..level count of the town, or null.
  CTownLevel* GetLevel(int32_t nIndex) const;
  int32_t GetLastLevel() const { return m_nFirstLevel + m_nLevelCount - 1; }
  // Whether the gate before this town still bars the player.
  bool IsGateLocked() const;

  char m_szName[64] = {};
  uint32_t m_nTown = 0;
  int32_t m_nLevelCount = 0;
  int32_t m_nFirstLevel = 0;
  bool m_bTreeLots = false;
  int32_t m_nTreeModelID = 0;
  int32_t m_nGateStars = 0;  // 0: no gate
  CKivCollectionArray m_Levels;
  bool m_bGateOpened = false;
  bool m_bRevealed = false;
};

class CTownMgr : public CKivObject {
public:
  ~CTownMgr() override;
  // True when loaded.
  bool IsValid() const override { return m_bLoaded; }

  // Reads the town table; true when every town was read.
  bool Init();
  // Releases the towns and forgets all progress.
  void Term();

  int32_t GetTownCount() const;
  // Town 1..count, or null.
  CTown* GetTown(int32_t nTown) const;
  CTown* FindTownOfLevel(int32_t nLevel) const;
  CTownLevel* FindLevel(int32_t nLevel) const;
  int32_t CountLevels() const;
  int32_t CountStars() const;
  // The gates are numbered from 1 over the towns with gate stars, in town order: the number of the current
  // level's town (0 when it has no gate), and the town of gate n (null when none).
  int32_t GetGateNumberOfCurrentTown() const;
  CTown* GetGatedTown(int32_t n) const;
  bool IsGateLockedAtLevel(int32_t nLevel) const;
  // Raises a level's best stars (held to 0..3); answers whether it stored.
  bool SetLevelStars(int32_t nLevel, int32_t nStars);
  void ClearLevelFlags();
  // Raises the highest unlocked level (never lowers it).
  void UnlockLevel(int32_t nLevel);

  // The progress block; null when it does not fit in nSize, else the end of what was written.
  uint8_t* SaveProgress(uint8_t* pBlock, size_t nSize) const;
  // Null (nothing changed) when refused; else the end of what was read. Never reads past nSize.
  const uint8_t* LoadProgress(const uint8_t* pBlock, size_t nSize);
  // Bytes the progress block of the towns takes.
  size_t GetProgressSize() const;

  CKivCollectionArray m_Towns;
  int32_t m_nHighestUnlockedLevel = 1;
  bool m_bNewLevelUnlocked = false;
  bool m_bLoaded = false;
  bool m_bProgressDirty = false;
};

extern CTownMgr g_TownMgr;

// Levels 1 to 3 at three stars and level 4 unlocked (skipping the tutorial).
void SkipOpeningLevels();
// Every level of the campaign at three stars, in track 1.
bool AreAllLevelsThreeStars();
// The energy the current level costs: the replay cost once it was played, else the new-level cost.
int32_t GetLevelPlayCost();
// The archive folder of a level's files.
const char* GetLevelRezFolderName(int32_t nLevel);
