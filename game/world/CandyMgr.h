// The candy manager: loads the scenery animations of a level or of the title, steps them each frame and keeps
// them in the saved game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/world/Candies.h"

inline constexpr int32_t kCandyFirstId = 50000;
inline constexpr size_t kCandyHeaderSize = 24;
// A saved block never lists more candies than this.
inline constexpr int32_t kCandyMaxSaved = 1024;

class CCandyMgr {
public:
  // Frees every candy (their sprites go with them) and zeroes the counters.
  void Reset();
  // Reset, then the candies of the info file pszName (none when it is missing); active afterwards.
  void LoadFile(const char* pszName, int32_t nTown, int32_t nLevel);
  // Makes the candies of every element of a parsed file, each type naming a kind.
  void AddFromInfo(const class CKivInfo& info);
  void Update();
  // The next id (incremented before use).
  int32_t TakeId() { return ++m_nNextId; }

  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);

  bool m_bActive = false;
  int32_t m_nTown = 0;
  int32_t m_nLevel = 0;
  int32_t m_nNextId = kCandyFirstId;
  uint32_t m_nElapsedMs = 0;
  std::vector<std::unique_ptr<CCandyBase>> m_Candies;
};

extern CCandyMgr g_CandyMgr;

void ConstructCandyMgr();
void ResetCandyMgr();
// The candies of the world level nLevel in town nTown; the file is picked by the level's place in its town.
void LoadTownCandies(int32_t nLevel, int32_t nTown);
void LoadTitleCandies();
void UpdateCandies();
// One step, then the candy sprites' logics run once so that new sprites draw at their float position at once.
void RestartCandies();
// The saved block between the manager's tags: the 24-byte header, then per candy its 64-byte kind name and
// its record. The cursor after it, or null.
uint8_t* SaveCandyData(uint8_t* p, const uint8_t* pEnd);
const uint8_t* LoadCandyData(const uint8_t* p, const uint8_t* pEnd);

// The file's name for the level's place in its town (0 before the town's first level).
void GetTownCandyFileName(int32_t nLevel, int32_t nTown, char* pszOut, size_t nSize);

// For the benchmarks: nCount twinkling candies spread over the screen, replacing any loaded ones.
int32_t MakeBenchCandies(int32_t nCount);
