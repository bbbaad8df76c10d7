// The game-data block: the play state writes every manager into it between name tags and reads them back
// in the same order when a saved game resumes.
#include "game/play/GameDataBlock.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "Src/core/KivFileBytes.h"
#include "game/base/AmbientMgr.h"
#include "game/base/GameFrame.h"
#include "game/base/GameStats.h"
#include "game/base/GameUtils.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/interface/Bar.h"
#include "game/interface/TopBar.h"
#include "game/play/ActionMgr.h"
#include "game/play/CheatMgr.h"
#include "game/play/GoalMgr.h"
#include "game/play/PlayAnalytics.h"
#include "game/play/PlayState.h"
#include "game/screens/TipMgr.h"
#include "game/world/CandyMgr.h"
#include "game/world/EventMgr.h"
#include "game/world/GnomeMgr.h"
#include "game/world/HouseImages.h"
#include "game/world/MapMgr.h"
#include "game/world/PersonList.h"
#include "game/world/Player.h"
#include "game/world/RadiusMgr.h"
#include "game/world/SoundCues.h"
#include "game/world/Talks.h"

// These six play-run values live only in this file's trailer: the ints at t + 4, t + 8, t + 68 and
// t + 188 and the flags at t + 44 and t + 48, where SaveGameData writes and LoadGameData reads
// them.
constinit int32_t g_nPlayRunInt4 = 0;
constinit int32_t g_nPlayRunInt8 = 0;
constinit bool g_bPlayRunFlag44 = false;
constinit bool g_bPlayRunFlag48 = false;
constinit int32_t g_nPlayRunInt68 = 0;
constinit int32_t g_nLevelCounter188 = 0;

// The tags are stored as text around each manager's block, so renaming or reordering one makes
// older saved games fail at that tag; each must be shorter than kSaveBlockTagSize, since a longer
// one is cut on saving and the full name then never matches on loading.
const char* const kGameDataTags[kGameDataManagerCount] = {
    "g_LevelMgr", "g_CheatMgr",   "g_GameStats", "g_LevelStats",    "g_MapMgr",    "g_Player",   "g_Person",
    "g_Worker",   "g_Bar",        "g_TopBar",    "g_EventMgr",      "g_GoalMgr",   "g_TalkMgr",  "g_TipMgr",
    "g_SignMgr",  "g_AmbientMgr", "g_RadiusMgr", "g_HouseImageMgr", "g_ActionMgr", "g_CandyMgr", "g_GnomeMgr"};

namespace {

// The talks of the level are loaded from their files just before the talk block, which only restores the
// reading positions.
constexpr int32_t kTalkManagerIndex = 12;
// The bar's block is small (its state, the open menu's few fields and the tab records); it is written into
// this scratch first so that it never runs past the block's end.
constexpr size_t kBarScratchSize = 16384;
// The replay button's timed command waits this long after a resume.
constexpr uint32_t kReplayButtonDelayMs = 1000;

// Null or reversed pointers count as no room, so every size test below fails for them rather than
// working out a huge size.
size_t Room(const uint8_t* p, const uint8_t* pEnd) {
  return p != nullptr && pEnd != nullptr && pEnd >= p ? static_cast<size_t>(pEnd - p) : 0;
}

// The stats record has a fixed size, checked here before WriteStatsRecord or ReadStatsRecord runs,
// since neither is given the end.
uint8_t* SaveStats(uint8_t* p, const uint8_t* pEnd, const CGameStats* pStats) {
  return Room(p, pEnd) >= kGameStatsRecordSize ? WriteStatsRecord(p, pStats) : nullptr;
}

const uint8_t* LoadStats(const uint8_t* p, const uint8_t* pEnd, CGameStats* pStats) {
  return Room(p, pEnd) >= kGameStatsRecordSize ? ReadStatsRecord(p, pStats) : nullptr;
}

// A null from SaveBarState, or a bar state larger than what is left of the block, fails the whole
// save; the scratch is static, so every call shares it.
uint8_t* SaveBar(uint8_t* p, const uint8_t* pEnd) {
  static std::array<uint8_t, kBarScratchSize> s_Scratch;
  if (p == nullptr)
    return nullptr;
  const uint8_t* pWritten = SaveBarState(s_Scratch.data());
  if (pWritten == nullptr)
    return nullptr;
  const size_t nSize = static_cast<size_t>(pWritten - s_Scratch.data());
  if (nSize > Room(p, pEnd))
    return nullptr;
  std::memcpy(p, s_Scratch.data(), nSize);
  return p + nSize;
}

// The level manager comes first in the table because later loads read these globals before the
// trailer sets them: the talks, loaded just before tag 12, use g_nCurrentLevel and g_Track.
const uint8_t* LoadLevelMgr(const uint8_t* p, const uint8_t* pEnd) {
  p = g_LevelMgr.Load(p, Room(p, pEnd));
  if (p != nullptr) {
    // The record's own numbers: the accessors answer the play state's globals.
    g_nCurrentLevel = g_LevelMgr.m_nLevel;
    g_Track = g_LevelMgr.m_nTrack;
    g_nCurrentTown = g_LevelMgr.m_nTown;
  }
  return p;
}

// Each function returns the position just after its bytes, or null when they did not fit or could
// not be read; a null stops the whole save or load.
struct ManagerBlock {
  uint8_t* (*pfnSave)(uint8_t* p, const uint8_t* pEnd);
  const uint8_t* (*pfnLoad)(const uint8_t* p, const uint8_t* pEnd);
};

// One entry per tag of kGameDataTags, in the same order.
const ManagerBlock kManagerBlocks[kGameDataManagerCount] = {
    {[](uint8_t* p, const uint8_t* pEnd) { return g_LevelMgr.Save(p, Room(p, pEnd)); }, LoadLevelMgr},
    {[](uint8_t* p, const uint8_t* pEnd) { return g_CheatMgr.SaveCheated(p, pEnd); },
     [](const uint8_t* p, const uint8_t* pEnd) { return g_CheatMgr.LoadCheated(p, pEnd); }},
    {[](uint8_t* p, const uint8_t* pEnd) { return SaveStats(p, pEnd, &g_GameStats); },
     [](const uint8_t* p, const uint8_t* pEnd) { return LoadStats(p, pEnd, &g_GameStats); }},
    {[](uint8_t* p, const uint8_t* pEnd) { return SaveStats(p, pEnd, &g_LevelStats); },
     [](const uint8_t* p, const uint8_t* pEnd) { return LoadStats(p, pEnd, &g_LevelStats); }},
    {SaveMapData, LoadMapData},
    {[](uint8_t* p, const uint8_t* pEnd) { return g_Player.Save(p, pEnd); },
     [](const uint8_t* p, const uint8_t* pEnd) { return g_Player.Load(p, pEnd); }},
    {[](uint8_t* p, const uint8_t* pEnd) { return g_Person.Save(p, pEnd); },
     [](const uint8_t* p, const uint8_t* pEnd) { return g_Person.Load(p, pEnd); }},
    {[](uint8_t* p, const uint8_t* pEnd) { return g_Worker.Save(p, pEnd); },
     [](const uint8_t* p, const uint8_t* pEnd) { return g_Worker.Load(p, pEnd); }},
    {SaveBar, RestoreBarState},
    {[](uint8_t* p, const uint8_t* pEnd) { return SaveTopBar(p, Room(p, pEnd)); },
     [](const uint8_t* p, const uint8_t* pEnd) { return RestoreTopBar(p, Room(p, pEnd)); }},
    {[](uint8_t* p, const uint8_t* pEnd) { return g_EventMgr.Save(p, pEnd); },
     [](const uint8_t* p, const uint8_t* pEnd) { return g_EventMgr.Load(p, pEnd); }},
    {[](uint8_t* p, const uint8_t* pEnd) { return g_GoalMgr.Save(p, pEnd); },
     [](const uint8_t* p, const uint8_t* pEnd) { return g_GoalMgr.Load(p, pEnd); }},
    {[](uint8_t* p, const uint8_t* pEnd) { return SaveTalks(p, Room(p, pEnd)); },
     [](const uint8_t* p, const uint8_t* pEnd) { return RestoreTalks(p, Room(p, pEnd)); }},
    {[](uint8_t* p, const uint8_t* pEnd) { return SaveTips(p, Room(p, pEnd)); },
     [](const uint8_t* p, const uint8_t* pEnd) { return RestoreTips(p, Room(p, pEnd)); }},
    // The signs keep nothing: the closing tag follows the opening one.
    {[](uint8_t* p, const uint8_t*) { return p; }, [](const uint8_t* p, const uint8_t*) { return p; }},
    {[](uint8_t* p, const uint8_t* pEnd) { return g_AmbientMgr.SaveBlock(p, Room(p, pEnd)); },
     [](const uint8_t* p, const uint8_t* pEnd) { return g_AmbientMgr.LoadBlock(p, Room(p, pEnd)); }},
    {[](uint8_t* p, const uint8_t* pEnd) { return g_RadiusMgr.Save(p, pEnd); },
     [](const uint8_t* p, const uint8_t* pEnd) { return g_RadiusMgr.Load(p, pEnd); }},
    {[](uint8_t* p, const uint8_t* pEnd) { return g_HouseImageMgr.SaveHouseImageData(p, pEnd); },
     [](const uint8_t* p, const uint8_t* pEnd) { return g_HouseImageMgr.LoadHouseImageData(p, pEnd); }},
    {[](uint8_t* p, const uint8_t* pEnd) { return g_ActionMgr.Save(p, Room(p, pEnd)); },
     [](const uint8_t* p, const uint8_t* pEnd) { return g_ActionMgr.Load(p, Room(p, pEnd)); }},
    {SaveCandyData, LoadCandyData},
    {SaveGnomeData, LoadGnomeData},
};

// A flag takes four bytes as int32 1 or 0, which keeps every trailer field on a four-byte offset;
// the reads treat any nonzero value as set.
uint8_t* PutFlag(uint8_t* p, bool bValue) {
  return Kiv_PutI32(p, bValue ? 1 : 0);
}

}  // namespace

// A tag fills a fixed, zero-padded field of kSaveBlockTagSize bytes; at most all but one byte is
// copied, so the field always holds a terminator.
uint8_t* SaveBlockTag(uint8_t* p, const uint8_t* pEnd, const char* pszName) {
  if (Room(p, pEnd) < kSaveBlockTagSize || pszName == nullptr)
    return nullptr;
  std::memset(p, 0, kSaveBlockTagSize);
  std::memcpy(p, pszName, std::min(std::strlen(pszName), kSaveBlockTagSize - 1));
  return p + kSaveBlockTagSize;
}

// The field must hold a terminator and its text must equal the name in full, so g_Bar does not
// match a field holding g_BarX, nor the other way round.
const uint8_t* MatchBlockTag(const uint8_t* p, const uint8_t* pEnd, const char* pszName) {
  if (Room(p, pEnd) < kSaveBlockTagSize || pszName == nullptr)
    return nullptr;
  const void* pNul = std::memchr(p, 0, kSaveBlockTagSize);
  if (pNul == nullptr)
    return nullptr;
  const size_t nLength = static_cast<size_t>(static_cast<const uint8_t*>(pNul) - p);
  if (nLength != std::strlen(pszName) || std::memcmp(p, pszName, nLength) != 0)
    return nullptr;
  return p + kSaveBlockTagSize;
}

// Writes the header, then each manager between its opening and closing tag, then the fixed
// trailer, and returns the end of what was written. The block is bounded by kGameDataLimit
// whatever nSize says; on a failure the bytes already written stay and null is returned.
// m_nSaveCalls counts every call, failed ones included.
uint8_t* CPlayState::SaveGameData(uint8_t* pBlock, size_t nSize) {
  ++m_nSaveCalls;
  if (pBlock == nullptr) {
    LogPrintf("CPlayState::SaveGameData() - No block\n");
    return nullptr;
  }
  const uint8_t* const pEnd = pBlock + std::min(nSize, kGameDataLimit);
  if (Room(pBlock, pEnd) < kGameDataHeaderSize) {
    LogPrintf("CPlayState::SaveGameData() - The block is too small\n");
    return nullptr;
  }
  // LoadGameData reads these two words at offsets 0 and 4 and then jumps straight to
  // kGameDataHeaderSize, so the reserved bytes carry nothing.
  uint8_t* p = Kiv_PutU32(pBlock, g_GameTime);
  p = Kiv_PutU32(p, g_nPlayTimeTotal);
  std::memset(p, 0, kGameDataReservedSize);
  p += kGameDataReservedSize;

  // A manager that fails is named in the log, and nothing after it is written.
  for (int32_t i = 0; i < kGameDataManagerCount; ++i) {
    p = SaveBlockTag(p, pEnd, kGameDataTags[i]);
    if (p != nullptr)
      p = kManagerBlocks[i].pfnSave(p, pEnd);
    if (p != nullptr)
      p = SaveBlockTag(p, pEnd, kGameDataTags[i]);
    if (p == nullptr) {
      LogPrintf("CPlayState::SaveGameData() - Saving %s failed\n", kGameDataTags[i]);
      return nullptr;
    }
  }

  // One room check covers the whole trailer, so the puts that follow are unchecked; each must land
  // at the offset LoadGameData reads: nineteen four-byte values fill 0-75, so the 64-bit start
  // time goes to t + 76.
  if (Room(p, pEnd) < kGameDataTrailerSize) {
    LogPrintf("CPlayState::SaveGameData() - No room for the play state's values\n");
    return nullptr;
  }
  p = Kiv_PutI32(p, g_nCurrentLevel);
  p = Kiv_PutI32(p, g_nPlayRunInt4);
  p = Kiv_PutI32(p, g_nPlayRunInt8);
  p = Kiv_PutI32(p, g_nStartLevel);
  p = Kiv_PutI32(p, g_nLevelResetMark);
  p = Kiv_PutI32(p, g_Track);
  p = Kiv_PutI32(p, g_nLastLevel);
  p = Kiv_PutI32(p, g_nCurrentTown);
  p = Kiv_PutU32(p, g_nLevelStartTime);
  p = PutFlag(p, g_bRunCheatsUsed);
  p = PutFlag(p, g_bCheatMode);
  p = PutFlag(p, g_bPlayRunFlag44);
  p = PutFlag(p, g_bPlayRunFlag48);
  p = PutFlag(p, m_bLeftDownThisFrame);
  p = PutFlag(p, m_bRightClick);
  p = PutFlag(p, m_bKeyPress);
  p = PutFlag(p, g_bLevelDone);
  p = Kiv_PutI32(p, g_nPlayRunInt68);
  p = PutFlag(p, g_bNextLevelInPlace);
  p = Kiv_PutU64(p, g_nPlayRunStartTime);
  // The game's identifier is a fixed-width, zero-padded field; an identifier longer than
  // kTrailerGameGuidSize is cut to fit.
  std::memset(p, 0, kTrailerGameGuidSize);
  std::memcpy(p, g_sGameGuid, std::min(sizeof(g_sGameGuid), kTrailerGameGuidSize));
  p += kTrailerGameGuidSize;
  p = Kiv_PutU32(p, g_nLevelRemainingMs);
  p = Kiv_PutU32(p, g_nLevelCompletionMs);
  p = Kiv_PutU32(p, g_nLevelElapsedMs);
  p = Kiv_PutI32(p, GetMusicTrack());
  p = Kiv_PutI32(p, g_nAppeal);
  p = Kiv_PutI32(p, g_nPowerUse);
  p = PutFlag(p, g_bFastWorkers);
  p = Kiv_PutI32(p, g_LevelAnalytics.nWorldPointsSpent);
  p = Kiv_PutI32(p, g_LevelAnalytics.nWorldPointsPurchased);
  p = Kiv_PutI32(p, g_LevelAnalytics.nWorldPointsEarned);
  p = Kiv_PutI32(p, g_nLevelCounter188);
  p = PutFlag(p, g_LevelAnalytics.bJumpstartUsed);
  p = PutFlag(p, g_bWorldGoalCompleted);
  p = Kiv_PutI32(p, g_LevelAnalytics.nWorldPointConversions);
  // Reserved zeros keep the later fields at their fixed offsets, kTrailerReplayButton and
  // kTrailerSubState.
  std::memset(p, 0, kTrailerZerosSize);
  p += kTrailerZerosSize;
  // Only whether the replay button is shown is kept; loading brings it back through a timed
  // command rather than restoring the control.
  p = PutFlag(p, g_PlayGuiList.FindCtrl(kReplayButtonId) != nullptr);
  p = Kiv_PutI32(p, m_nSubState);
  p = Kiv_PutU32(p, m_nTimeInSub);
  p = Kiv_PutI32(p, m_nPendingEnd);
  p = Kiv_PutU32(p, m_nPendingEndDue);
  // The saved ints close the trailer from kTrailerSavedInts on, one int32 each in array order.
  for (int32_t nValue : m_aSavedInts)
    p = Kiv_PutI32(p, nValue);
  return p;
}

// Mirrors SaveGameData: the header, then each manager between matching tags, then the trailer by
// fixed offsets. Globals already changed before a failure keep their new values.
const uint8_t* CPlayState::LoadGameData(const uint8_t* pBlock, size_t nSize) {
  if (pBlock == nullptr) {
    LogPrintf("CPlayState::LoadGameData() - No block\n");
    return nullptr;
  }
  const uint8_t* const pEnd = pBlock + std::min(nSize, kGameDataLimit);
  if (Room(pBlock, pEnd) < kGameDataHeaderSize) {
    LogPrintf("CPlayState::LoadGameData() - The block is too short\n");
    return nullptr;
  }
  g_GameTime = Kiv_GetU32(pBlock);
  g_nPlayTimeTotal = Kiv_GetU32(pBlock + 4);
  const uint8_t* p = pBlock + kGameDataHeaderSize;

  for (int32_t i = 0; i < kGameDataManagerCount; ++i) {
    // The talks are read from the level's files with the level and track that LoadLevelMgr already
    // set; if that fails only a line is logged, and the talk block is still restored.
    if (i == kTalkManagerIndex && !LoadTalks(g_nCurrentLevel, g_Track))
      LogPrintf("CPlayState::LoadGameData() - The level's talks could not be loaded\n");
    const uint8_t* q = MatchBlockTag(p, pEnd, kGameDataTags[i]);
    if (q == nullptr) {
      LogPrintf("CPlayState::LoadGameData() - Expected the tag %s\n", kGameDataTags[i]);
      return nullptr;
    }
    q = kManagerBlocks[i].pfnLoad(q, pEnd);
    if (q == nullptr) {
      LogPrintf("CPlayState::LoadGameData() - Loading %s failed\n", kGameDataTags[i]);
      return nullptr;
    }
    // The closing tag proves that the manager consumed exactly the bytes it saved; one that read
    // too few or too many lands off the tag, and the load stops.
    p = MatchBlockTag(q, pEnd, kGameDataTags[i]);
    if (p == nullptr) {
      LogPrintf("CPlayState::LoadGameData() - Expected the closing tag %s\n", kGameDataTags[i]);
      return nullptr;
    }
  }

  if (Room(p, pEnd) < kGameDataTrailerSize) {
    LogPrintf("CPlayState::LoadGameData() - The play state's values are cut off\n");
    return nullptr;
  }
  // Every trailer field is read at its offset from t, so reordering the puts in SaveGameData must
  // change these offsets with them.
  const uint8_t* const t = p;
  g_nCurrentLevel = Kiv_GetI32(t + 0);
  g_nPlayRunInt4 = Kiv_GetI32(t + 4);
  g_nPlayRunInt8 = Kiv_GetI32(t + 8);
  g_nStartLevel = Kiv_GetI32(t + 12);
  g_nLevelResetMark = Kiv_GetI32(t + 16);
  g_Track = Kiv_GetI32(t + 20);
  g_nLastLevel = Kiv_GetI32(t + 24);
  g_nCurrentTown = Kiv_GetI32(t + 28);
  g_nLevelStartTime = Kiv_GetU32(t + 32);
  g_bRunCheatsUsed = Kiv_GetI32(t + 36) != 0;
  g_bCheatMode = Kiv_GetI32(t + 40) != 0;
  g_bPlayRunFlag44 = Kiv_GetI32(t + 44) != 0;
  g_bPlayRunFlag48 = Kiv_GetI32(t + 48) != 0;
  m_bLeftDownThisFrame = Kiv_GetI32(t + 52) != 0;
  m_bRightClick = Kiv_GetI32(t + 56) != 0;
  m_bKeyPress = Kiv_GetI32(t + 60) != 0;
  g_bLevelDone = Kiv_GetI32(t + 64) != 0;
  g_nPlayRunInt68 = Kiv_GetI32(t + 68);
  g_bNextLevelInPlace = Kiv_GetI32(t + 72) != 0;
  g_nPlayRunStartTime = Kiv_GetU64(t + 76);
  // The identifier is copied and its last byte is forced to the terminator, so even a field
  // without one leaves a terminated string.
  std::memcpy(g_sGameGuid, t + kTrailerGameGuid, std::min(sizeof(g_sGameGuid), kTrailerGameGuidSize));
  g_sGameGuid[sizeof(g_sGameGuid) - 1] = '\0';
  g_nLevelRemainingMs = Kiv_GetU32(t + kTrailerRemainingMs);
  g_nLevelCompletionMs = Kiv_GetU32(t + 152);
  g_nLevelElapsedMs = Kiv_GetU32(t + 156);
  g_nAppeal = Kiv_GetI32(t + 164);
  g_nPowerUse = Kiv_GetI32(t + 168);
  g_bFastWorkers = Kiv_GetI32(t + 172) != 0;
  g_LevelAnalytics.nWorldPointsSpent = Kiv_GetI32(t + 176);
  g_LevelAnalytics.nWorldPointsPurchased = Kiv_GetI32(t + 180);
  g_LevelAnalytics.nWorldPointsEarned = Kiv_GetI32(t + 184);
  g_nLevelCounter188 = Kiv_GetI32(t + 188);
  g_LevelAnalytics.bJumpstartUsed = Kiv_GetI32(t + 192) != 0;
  g_bWorldGoalCompleted = Kiv_GetI32(t + 196) != 0;
  g_LevelAnalytics.nWorldPointConversions = Kiv_GetI32(t + 200);
  // A saved replay button is shown again one second after the resume.
  if (Kiv_GetI32(t + kTrailerReplayButton) != 0)
    g_ActionMgr.AddTimedCommand(kTimedShowReplayButton, 0, 0, 0, kReplayButtonDelayMs);
  m_nSubState = Kiv_GetI32(t + kTrailerSubState);
  m_nTimeInSub = Kiv_GetU32(t + 276);
  m_nPendingEnd = Kiv_GetI32(t + 280);
  m_nPendingEndDue = Kiv_GetU32(t + 284);
  for (int32_t i = 0; i < kPlayStateSavedInts; ++i)
    m_aSavedInts[i] = Kiv_GetI32(t + kTrailerSavedInts + 4 * static_cast<size_t>(i));

  // After the trailer, the track and level are taken again from the level manager's record, which
  // overrides the trailer's values at t + 0 and t + 20.
  g_nPlaySubState = m_nSubState;
  g_Track = g_LevelMgr.m_nTrack;
  g_nCurrentLevel = g_LevelMgr.m_nLevel;
  // Images, the control list and the candies are refreshed only now that every manager and the
  // trailer are in.
  LoadLevelGoalSignImages();
  g_PlayGuiList.Update();
  UpdateCandies();
  // The autosave countdown restarts from the full interval: 60 s gives 60000 ms, and a negative
  // interval gives 0.
  g_nAutoSaveCountdownMs = static_cast<uint32_t>(std::max(0, g_nAutoSaveIntervalSecs)) * 1000U;
  // The position after the trailer; any bytes between it and the block's end are left unread.
  return t + kGameDataTrailerSize;
}
