// The timed command queue of a level: short actions (a command, a splash, a sound, the replay button) run
// after a delay counted in game frame time, and saved with the game.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/base/InterfaceIds.h"

inline constexpr int32_t kTimedCommandCount = 4096;
// A record in the save image: six int32 fields, little-endian.
inline constexpr size_t kTimedCommandBytes = 24;
inline constexpr size_t kActionMgrSaveBytes = kTimedCommandCount * kTimedCommandBytes;  // 98,304

// The replay button's control and command id.
inline constexpr int32_t kReplayButtonId = 43141;

struct TimedCommand {
  int32_t nKind = 0;  // 0: free
  int32_t nArg1 = 0;
  int32_t nArg2 = 0;
  int32_t nArg3 = 0;
  uint32_t uDueTime = 0;  // game time at which it runs; 0: none
  uint32_t uDelay = 0;    // milliseconds left
};

class CActionMgr {
public:
  // Into the first free record with due time 0; false (the command dropped) when all are in use.
  bool AddTimedCommand(int32_t nKind, int32_t nArg1, int32_t nArg2, int32_t nArg3, uint32_t uDelayMs);
  // Clears every record of the kind (kind 0 removes nothing); answers how many.
  int32_t RemoveCommandsOfKind(int32_t nKind);
  // The per-frame step over g_FrameDelta and g_GameTime.
  void Update();
  // Runs one record's action, then clears the record.
  void RunCommand(TimedCommand* pCommand);
  void Clear();

  // The whole table in index order; the position after it, or null for a null cursor or too little room.
  uint8_t* Save(uint8_t* pCursor, size_t nRoom) const;
  // Replaces the table with the block's records; the position after them. A null cursor or a block shorter
  // than the table is refused with a log line (null) and leaves the table as it was.
  const uint8_t* Load(const uint8_t* pCursor, size_t nAvailable);

  const TimedCommand& GetCommand(int32_t nIndex) const { return m_aCommands[nIndex]; }
  int32_t GetPendingCount() const;

private:
  void ShowReplayButton();

  TimedCommand m_aCommands[kTimedCommandCount] = {};
};

extern CActionMgr g_ActionMgr;
