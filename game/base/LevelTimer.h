// The level timer (the top bar's meter, stars and seconds to the next star) and the lives counter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Src/runtime/Logic.h"
#include "game/base/LogicTween.h"

inline constexpr size_t kLevelTimerBlockSize = 68;
inline constexpr int32_t kLevelTimerThresholds = 3;
// The sprite kinds of the timer's pictures.
inline constexpr int32_t kLevelTimerFirstKind = 29701;
inline constexpr int32_t kLevelTimerLastKind = 29705;
// Where the star of the last stretch (the 1-star limit) stands on the meter.
inline constexpr int32_t kLevelTimerLastStarX = 46;

// The top bar logics' own work-area words, after the tween's (saved with the logic record); the timer's star
// sprites are top bar pieces and keep their index in the slot word. The numbers' parent logics and the play
// screen's buttons 40017 and 40032 keep their follow offset in the same word.
enum : int {
  kWordTopBarOffset = kWordTweenCount,  // the follow offset from the centre plate's y
  kWordTopBarSlot,                      // goal slot or star index
  kWordTopBarLink,                      // a linked piece's serial
  kWordTopBarX0,                        // the deadline bar's resting x
  kWordTopBarShown,                     // a goal check's offset is set
  kWordTopBarCount
};
static_assert(kWordTopBarCount <= kLogicWorkValuesA);

struct LevelTimerThreshold {
  int32_t nElapsedMs = 0;  // the level clock, the same in all three
  int32_t nLimitMs = 0;
  int32_t nStars = 0;
  int32_t nMarkerPos = 0;
  int32_t nConst9 = 0;  // stored, not used
};

class CLevelTimer {
public:
  // Index 0 is the 1-star limit (the total), 1 the 2-star, 2 the 3-star; creates the timer's sprites (none in
  // the tutorial levels, where no time runs).
  bool Init(uint32_t nTotalMs, uint32_t n2StarMs, uint32_t n3StarMs);
  // Removes the sprites; total and elapsed 0.
  void Clear();
  // The 68-byte block; the position after it, or null for a null position or too few bytes.
  uint8_t* Save(uint8_t* pBlock, size_t nSize) const;
  const uint8_t* Load(const uint8_t* pBlock, size_t nSize);
  // The top bar's feed: the level clock, outside the tutorial levels.
  void Update();
  // Every elapsed value back to 0.
  void ResetElapsed();

  // The meter's display state: 2, 3, 4, 5 (under a minute left) or 9 (time is up).
  int32_t GetState() const;
  int32_t GetStars() const;
  int32_t GetMarkerPosition() const;
  int32_t GetSecondsToNextStar() const;

  LevelTimerThreshold m_Thresholds[kLevelTimerThresholds] = {};
  uint32_t m_nTotalMs = 0;
  uint32_t m_nElapsedMs = 0;

private:
  void CreateSprites() const;
  void RemoveSprites() const;
};

// The top bar's level timer.
extern CLevelTimer g_LevelTimer;

class CLivesMgr {
public:
  // One life less (never below 0), then the regeneration starts when it can.
  void UseLife();
  // Nothing while the lives are at the maximum or a regeneration runs, or when the regeneration period is
  // not positive; else the next life is due a period from now.
  void StartRegenTimer();

  int32_t m_nLives = 0;
  int32_t m_nMaxLives = 0;
  int64_t m_nRegenStart = 0;  // seconds since 1601 (UTC); 0: no regeneration running
  int64_t m_nNextLife = 0;
};

extern CLivesMgr g_LivesMgr;
