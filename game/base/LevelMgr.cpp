// The level manager and the level file reader.
#include "game/base/LevelMgr.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "Src/core/KivFileBytes.h"
#include "Src/core/KivInfo.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/KivStartup.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameMessageBox.h"
#include "game/base/GameUtils.h"
#include "game/base/HouseData.h"
#include "game/base/LevelTimer.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "online/LeanplumMgr.h"
#include "platform/os/IniFile.h"

#ifndef VELLACOR_DEV_SOURCE_PATH
// The build may define the developer source path; GetDevLevelSourcePath passes this macro as the
// default for its ini key, so the key still has a default when the build does not define it.
#define VELLACOR_DEV_SOURCE_PATH ""
#endif

// constinit sets the manager at compile time, so it exists before any dynamic initialiser runs;
// the free functions below all read and write this one instance.
constinit CLevelMgr g_LevelMgr;

namespace {

// Three-star time of a level with no file value: SetLevelInfoDefaults gives 120, 240 and 360
// seconds for three, two and one star.
constexpr int32_t kDefault3StarSecs = 120;
// Used both as the default and as the replacement when a level file sets PowerMax to 0.
constexpr int32_t kDefaultPowerMax = 100000;
// The floor for the three-star time in ClampLevelStarTimes.
constexpr int32_t kMinStarGapSecs = 30;
// Jumpstart shares are rounded down to multiples of these steps and are never below one step.
constexpr int32_t kJumpstartMoneyStep = 2500;
constexpr int32_t kJumpstartMaterialsStep = 10;
// Structure ids above this are not accepted as list entries, and this id itself is refused
// outright.
constexpr int32_t kMaxStructureModel = 502;

// The level event defaults: key, A (f at most 1) and B (the ramp's drop over 44 levels).
struct LevelRamp {
  const char* pszKey;
  // A member pointer, so one table drives the defaults, the file reading and the saved record
  // alike.
  int32_t CLevelMgr::*pField;
  // nA is the value at level 1 or below; nB is the total drop reached at level 45 and beyond.
  int32_t nA;
  int32_t nB;
};

// The table order is also the order of these fields in the saved record, so reordering rows
// changes the block layout. Traced for SellFirstTimeSecs (45, 15): level 1 gives 45, level 23
// gives 45 + (15 - 345) / 44 = 45 - 7 = 38, level 45 gives 30. A negative B makes the value rise:
// HelpWantedMaxEvents goes from 1 to 5.
constexpr LevelRamp kLevelRamps[] = {
    {"SellFirstTimeSecs", &CLevelMgr::m_nSellFirstTimeSecs, 45, 15},
    {"DamageFirstTimeSecs", &CLevelMgr::m_nDamageFirstTimeSecs, 100, 45},
    {"DamageGameIntervalSecs", &CLevelMgr::m_nDamageGameIntervalSecs, 75, 30},
    {"DamageHouseIntervalSecs", &CLevelMgr::m_nDamageHouseIntervalSecs, 75, 20},
    {"DamageCompoundIntervalSecs", &CLevelMgr::m_nDamageCompoundIntervalSecs, 45, 30},
    {"HelpWantedFirstTimeSecs", &CLevelMgr::m_nHelpWantedFirstTimeSecs, 110, 40},
    {"HelpWantedIntervalSecs", &CLevelMgr::m_nHelpWantedIntervalSecs, 300, 60},
    {"HelpWantedMaxEvents", &CLevelMgr::m_nHelpWantedMaxEvents, 1, -4},
    {"ParkDirtyFirstTimeSecs", &CLevelMgr::m_nParkDirtyFirstTimeSecs, 120, 60},
    {"ParkDirtyIntervalSecs", &CLevelMgr::m_nParkDirtyIntervalSecs, 240, 120},
};

// The integer keys of section Goals before the map texts, in record order (the ramp keys among them).
struct IntKey {
  const char* pszKey;
  int32_t CLevelMgr::*pField;
};

// These keys are read first in ReadLevelGoals; VisitRecord lists its fields itself, so this order
// does not set the record layout.
constexpr IntKey kHeadKeys[] = {
    {"LevelTimeSecs_3Stars", &CLevelMgr::m_nLevelTimeSecs3Stars},
    {"LevelTimeSecs_2Stars", &CLevelMgr::m_nLevelTimeSecs2Stars},
    {"LevelTimeSecs_1Star", &CLevelMgr::m_nLevelTimeSecs1Star},
    {"LevelSeed", &CLevelMgr::m_nLevelSeed},
    {"LevelExtension", &CLevelMgr::m_nLevelExtension},
    {"MapID", &CLevelMgr::m_nMapID},
    {"MapRain", &CLevelMgr::m_nMapRain},
    {"PowerStart", &CLevelMgr::m_nPowerStart},
    {"PowerMax", &CLevelMgr::m_nPowerMax},
};

// Read after the map texts and zeroed by SetLevelInfoDefaults.
constexpr IntKey kTailKeys[] = {
    {"PlayerStartMoney", &CLevelMgr::m_nPlayerStartMoney},
    {"PlayerStartWorkers", &CLevelMgr::m_nPlayerStartWorkers},
    {"PlayerStartMaterials", &CLevelMgr::m_nPlayerStartMaterials},
    {"PlayerStartTechs", &CLevelMgr::m_nPlayerStartTechs},
    {"PersonID", &CLevelMgr::m_nPersonID},
    {"CityID", &CLevelMgr::m_nCityID},
    {"HoodID", &CLevelMgr::m_nHoodID},
};

struct TextKey {
  const char* pszKey;
  // A member pointer to a fixed array of kLevelMapTextSize chars, so the text is copied into the
  // manager and never points into the file.
  char (CLevelMgr::*pField)[kLevelMapTextSize];
};

// Table order is the order of the texts in the record and in reading.
constexpr TextKey kTextKeys[] = {
    {"MapTheme", &CLevelMgr::m_szMapTheme},
    {"MapImageRez", &CLevelMgr::m_szMapImageRez},
    {"MapPlotRez", &CLevelMgr::m_szMapPlotRez},
    {"MapLayoutRez", &CLevelMgr::m_szMapLayoutRez},
};

// A decimal int32 (leading white space and a sign allowed); false without digits or out of range, so the
// caller keeps its default.
bool ParseDecimal(const char* psz, int32_t* pnValue) {
  // A null value, as from a parameter with no value, counts as no digits.
  if (psz == nullptr)
    return false;
  // The cast to unsigned char keeps isspace defined for chars with the high bit set.
  while (*psz != '\0' && std::isspace(static_cast<unsigned char>(*psz)) != 0)
    ++psz;
  // from_chars accepts a minus but not a plus, so a leading plus is stepped over here; "  +42"
  // parses as 42.
  if (*psz == '+')
    ++psz;
  int32_t n = 0;
  const char* pEnd = psz + std::strlen(psz);
  // from_chars stops at the first non-digit, so trailing text is ignored: "12abc" gives 12.
  const auto result = std::from_chars(psz, pEnd, n, 10);
  // A value with no digits, or one past the int32 range such as "3000000000", fails here and
  // leaves *pnValue untouched.
  if (result.ec != std::errc())
    return false;
  *pnValue = n;
  return true;
}

void ReadIntKey(const CKivInfoElem* pElem, const char* pszKey, int32_t* pnField) {
  // A missing key or a value that does not parse leaves the field as it was.
  const CKivInfoElemParam* pParam = pElem->FindParam(pszKey);
  if (pParam != nullptr)
    ParseDecimal(pParam->GetValue(), pnField);
}

void CopyText(char* pDest, const char* pszSource) {
  // strncpy pads the rest of the buffer with zeros; the next line ends a text that fills the
  // buffer, cutting it to kLevelMapTextSize - 1 chars.
  std::strncpy(pDest, pszSource, kLevelMapTextSize);
  pDest[kLevelMapTextSize - 1] = '\0';
}

// The remote variable at that path, when it exists.
bool FindRemoteInt(const char* pszPath, int32_t* pnValue) {
  // HasVar is checked first so an absent variable is told apart from one set to 0.
  if (!g_LeanplumMgr.HasVar(pszPath))
    return false;
  *pnValue = g_LeanplumMgr.GetVarInt(pszPath, 0);
  return true;
}

bool FindLevelRemoteInt(int32_t nLevel, const char* pszName, int32_t* pnValue) {
  char szPath[96];
  // Level 7 with name StartingMoneyAdjust gives "Levels/Level007/StartingMoneyAdjust".
  std::snprintf(szPath, sizeof(szPath), "Levels/Level%03i/%s", nLevel, pszName);
  return FindRemoteInt(szPath, pnValue);
}

void AddSaturated(int32_t* pnField, int32_t nAdd) {
  // The sum is taken in 64 bits so it cannot overflow; INT32_MAX - 10 plus 100 is held at
  // INT32_MAX.
  const int64_t nSum = static_cast<int64_t>(*pnField) + nAdd;
  *pnField = static_cast<int32_t>(std::clamp<int64_t>(nSum, INT32_MIN, INT32_MAX));
}

// The level file of the developer's source tree, read from disk.
bool LoadDevLevelFile(CKivInfo* pInfo, std::string* psPath) {
  char szTail[128];
  // Town 1, track 1, town level 3 gives ".../common/towns/town001/tracks/track1/goals/level03.kif"
  // under the source path.
  std::snprintf(szTail, sizeof(szTail), "/common/towns/town%03i/tracks/track%i/goals/level%02i.kif", g_LevelMgr.m_nTown,
                g_LevelMgr.m_nTrack, g_LevelMgr.m_nTownLevel);
  *psPath = std::string(GetDevLevelSourcePath()) + szTail;
  return pInfo->Load(psPath->c_str(), nullptr, nullptr);
}

// Keeps the dev-file warning to one box per run.
bool g_bDevLevelWarningShown = false;

// Writes and reads the record field by field, in block order.
template <typename Io>
void VisitRecord(CLevelMgr& mgr, Io&& io) {
  // Save and Load both walk this one function, so the layout cannot drift between them. Each Int
  // takes 4 bytes and each Text kLevelMapTextSize bytes; the first four ints put level, track,
  // town and town level at offsets 0, 4, 8 and 12, which Load checks before visiting, so they must
  // stay first.
  io.Int(mgr.m_nLevel);
  io.Int(mgr.m_nTrack);
  io.Int(mgr.m_nTown);
  io.Int(mgr.m_nTownLevel);
  io.Int(mgr.m_nInfoSpare0);
  io.Int(mgr.m_nLevelTimeSecs3Stars);
  io.Int(mgr.m_nLevelTimeSecs2Stars);
  io.Int(mgr.m_nLevelTimeSecs1Star);
  io.Int(mgr.m_nJumpstartExtraMoneyPercent);
  io.Int(mgr.m_nJumpstartExtraWorkers);
  io.Int(mgr.m_nJumpstartExtraMaterialsPercent);
  io.Int(mgr.m_nLevelSeed);
  io.Int(mgr.m_nLevelExtension);
  io.Int(mgr.m_nMapID);
  io.Int(mgr.m_nMapRain);
  io.Int(mgr.m_nPowerStart);
  io.Int(mgr.m_nPowerMax);
  for (const LevelRamp& ramp : kLevelRamps)
    io.Int(mgr.*ramp.pField);
  for (const TextKey& text : kTextKeys)
    io.Text(mgr.*text.pField);
  io.Int(mgr.m_nPlayerStartMoney);
  io.Int(mgr.m_nPlayerStartWorkers);
  io.Int(mgr.m_nPlayerStartMaterials);
  io.Int(mgr.m_nInfoSpare1);
  io.Int(mgr.m_nPlayerStartTechs);
  io.Int(mgr.m_nPersonID);
  io.Int(mgr.m_nCityID);
  io.Int(mgr.m_nHoodID);
  // Every goal slot is visited, its type then its data words, whether or not the level uses it.
  for (LevelGoalDef& goal : mgr.m_Goals) {
    io.Int(goal.nType);
    for (int32_t& n : goal.nData)
      io.Int(n);
  }
  for (int32_t& n : mgr.m_BedroomModels)
    io.Int(n);
  for (int32_t& n : mgr.m_StructureModels)
    io.Int(n);
  // The count comes last and is not checked here; Load clamps it afterwards.
  io.Int(mgr.m_nStructureCount);
}

// Writes each int low byte first whatever the host order: 0x01020304 becomes 04 03 02 01, and -1
// becomes four FF bytes.
struct RecordWriter {
  uint8_t* p;
  void Int(int32_t n) {
    const auto u = static_cast<uint32_t>(n);
    for (int i = 0; i < 4; ++i)
      *p++ = static_cast<uint8_t>(u >> (8 * i));
  }
  // The whole buffer is copied, padding included, so every text takes the same room.
  void Text(const char (&sz)[kLevelMapTextSize]) {
    std::memcpy(p, sz, kLevelMapTextSize);
    p += kLevelMapTextSize;
  }
};

struct RecordReader {
  const uint8_t* p;
  void Int(int32_t& n) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
      u |= static_cast<uint32_t>(*p++) << (8 * i);
    n = static_cast<int32_t>(u);
  }
  // The last byte is set to zero because the block may hold a text without a terminator.
  void Text(char (&sz)[kLevelMapTextSize]) {
    std::memcpy(sz, p, kLevelMapTextSize);
    sz[kLevelMapTextSize - 1] = '\0';
    p += kLevelMapTextSize;
  }
};

}  // namespace

// A straight ramp from nA at level 1 to nA - nB at level 45, with integer division truncating
// toward zero between; level 12 of (1, -4) gives 1 + 44 / 44 = 2.
int32_t LevelRampValue(int32_t nA, int32_t nB, int32_t n) {
  if (n <= 1)
    return nA;
  if (n >= 45)
    return nA - nB;
  return nA + (nB - nB * n) / 44;
}

// --- CLevelMgr ----------------------------------------------------------------------------------------------

void CLevelMgr::Reset() {
  *this = CLevelMgr{};
}

// Only per-level data is set here; level, track, town, bedroom models and the structure list keep
// their values. The seed becomes the level number and the star times 120, 240 and 360 seconds.
void CLevelMgr::SetLevelInfoDefaults(int32_t n) {
  m_nInfoSpare0 = 0;
  m_nJumpstartExtraMoneyPercent = 0;
  m_nJumpstartExtraWorkers = 0;
  m_nJumpstartExtraMaterialsPercent = 0;
  m_nLevelExtension = 0;
  m_nMapID = 0;
  m_nMapRain = 0;
  m_nPowerStart = 0;
  for (const TextKey& text : kTextKeys)
    std::memset(this->*text.pField, 0, kLevelMapTextSize);
  for (const IntKey& key : kTailKeys)
    this->*key.pField = 0;
  m_nInfoSpare1 = 0;
  std::fill(std::begin(m_Goals), std::end(m_Goals), LevelGoalDef{});
  m_nLevelSeed = n;
  m_nPowerMax = kDefaultPowerMax;
  m_nLevelTimeSecs3Stars = kDefault3StarSecs;
  m_nLevelTimeSecs2Stars = kDefault3StarSecs * 2;
  m_nLevelTimeSecs1Star = kDefault3StarSecs * 3;
  for (const LevelRamp& ramp : kLevelRamps)
    this->*ramp.pField = LevelRampValue(ramp.nA, ramp.nB, n);
}

void CLevelMgr::SetLevel(int32_t nTrack, int32_t n) {
  // Level numbers outside 1..kMaxLevelNumber are pulled in, so 0 becomes 1.
  n = std::clamp(n, 1, kMaxLevelNumber);
  m_nLevel = n;
  m_nTrack = nTrack;
  const CTown* pTown = g_TownMgr.FindTownOfLevel(n);
  // With no town for the level, town, town level and the level data keep their earlier values.
  if (pTown == nullptr)
    return;
  m_nTown = static_cast<int32_t>(pTown->m_nTown);
  // One-based place within the town: a town whose first level is 21 gives level 23 the town level
  // 3.
  m_nTownLevel = n >= pTown->m_nFirstLevel ? n - pTown->m_nFirstLevel + 1 : 0;
  SetLevelInfoDefaults(n);
}

bool CLevelMgr::GetGoalDef(int32_t nIndex, int32_t* pnType, int32_t* pnData1, int32_t* pnData2, int32_t* pnData3,
                           int32_t* pnData4) const {
  // An index out of range returns false and writes no output.
  if (nIndex < 0 || nIndex >= kLevelGoalDefs)
    return false;
  const LevelGoalDef& goal = m_Goals[nIndex];
  int32_t* pOut[5] = {pnType, pnData1, pnData2, pnData3, pnData4};
  const int32_t nIn[5] = {goal.nType, goal.nData[0], goal.nData[1], goal.nData[2], goal.nData[3]};
  // Null output pointers are skipped, so a caller asks only for the fields it needs.
  for (int i = 0; i < 5; ++i) {
    if (pOut[i] != nullptr)
      *pOut[i] = nIn[i];
  }
  return true;
}

// Returns the byte just past the record so the caller can write the next block there, or null when
// the block cannot hold kLevelMgrRecordSize bytes.
uint8_t* CLevelMgr::Save(uint8_t* pBlock, size_t nSize) const {
  if (pBlock == nullptr || nSize < kLevelMgrRecordSize)
    return nullptr;
  RecordWriter writer{pBlock};
  // RecordWriter takes every field by value or by const reference, so the record is not changed.
  VisitRecord(const_cast<CLevelMgr&>(*this), writer);
  return writer.p;
}

const uint8_t* CLevelMgr::Load(const uint8_t* pBlock, size_t nSize) {
  if (pBlock == nullptr || nSize < kLevelMgrRecordSize) {
    LogPrintf("CLevelMgr::Load() - the level record needs %zu bytes, %zu left\n", kLevelMgrRecordSize, nSize);
    return nullptr;
  }
  // The level, its town and its place in the town come first; a record that names no level of ours is
  // refused before anything of it is taken.
  const int32_t nLevel = Kiv_GetI32(pBlock + 0);
  // Offset 4 holds the track, which needs no check here.
  const int32_t nTown = Kiv_GetI32(pBlock + 8);
  const int32_t nTownLevel = Kiv_GetI32(pBlock + 12);
  if (nLevel < 1 || nLevel > kMaxLevelNumber || nTown < 0 || nTown > kMaxTownNumber || nTownLevel < 0 ||
      nTownLevel > kMaxTownLevels) {
    LogPrintf("CLevelMgr::Load() - level %i (town %i, level %i of it) is out of range\n", nLevel, nTown, nTownLevel);
    return nullptr;
  }
  RecordReader reader{pBlock};
  VisitRecord(*this, reader);
  // A stored count outside 0..kLevelMaxStructures is pulled in before the list is used.
  m_nStructureCount = std::clamp(m_nStructureCount, 0, kLevelMaxStructures);
  return reader.p;
}

bool CLevelMgr::IsTrackOneTownOne() {
  // Reads the game's current track, town and level globals rather than this manager's fields.
  if (g_Track != 1 || g_nCurrentTown != 1)
    return false;
  // The lessons are the first town's first levels; the town's later levels play as every other level does
  // (their bar and plots are never held for a lesson that does not come).
  if (g_nCurrentLevel <= kTutorialLevels)
    return true;
  const CTown* pTown = g_TownMgr.FindTownOfLevel(g_nCurrentLevel);
  // On town 1 past the lessons this is false when the level belongs to town 1; it is true when no
  // town holds the level or the level's town is another one.
  return pTown == nullptr || pTown != g_TownMgr.GetTown(1);
}

bool CLevelMgr::IsLastLevelOfTown() const {
  const CTown* pTown = g_TownMgr.GetTown(m_nTown);
  // False when the town is unknown.
  return pTown != nullptr && m_nTownLevel == pTown->m_nLevelCount;
}

void CLevelMgr::GetTrackNameText(char* pBuffer, size_t nSize) const {
  if (pBuffer == nullptr || nSize == 0)
    return;
  // The buffer is emptied first, so a track with no name key yields an empty text.
  pBuffer[0] = '\0';
  if ((m_nTrack < 1 || m_nTrack > 5) && m_nTrack != 7)
    return;
  char szKey[32];
  // Only tracks 1 to 5 and 7 get a key, such as "KIS_LEVELMGR_TRACK_3".
  std::snprintf(szKey, sizeof(szKey), "KIS_LEVELMGR_TRACK_%i", m_nTrack);
  GetLocalizedText("", pBuffer, nSize, szKey);
}

bool CLevelMgr::IsModelAvailable(int32_t nModel) const {
  // Decisions use the remapped id throughout.
  const int32_t nID = RemapModelID(nModel);
  const int32_t nKind = GetModelKind(nID);
  if (nKind == kHouseKindHouse || nKind == kHouseKindBuilding)
    return true;
  if (nKind == kHouseKindTree) {
    const CTown* pTown = g_TownMgr.FindTownOfLevel(m_nLevel);
    // A tree is offered only when the level's town has tree lots and the model's nBedrooms field
    // equals the town's tree model id.
    return pTown != nullptr && pTown->m_bTreeLots && GetHouseData(nID)->nBedrooms == GetCurrentTownTreeModelId();
  }
  // Any other model must be one of the listed structures, scanning only up to the clamped count.
  for (int32_t i = 0; i < std::clamp(m_nStructureCount, 0, kLevelMaxStructures); ++i) {
    if (m_StructureModels[i] == nID)
      return true;
  }
  return false;
}

CTownLevel* CLevelMgr::GetCurrentTownLevel() const {
  const CTown* pTown = g_TownMgr.GetTown(m_nTown);
  // Null when the town is unknown; otherwise whatever the town returns for that level.
  return pTown != nullptr ? pTown->GetLevel(m_nTownLevel) : nullptr;
}

bool CLevelMgr::HasAvailableStructures() const {
  for (int32_t i = 0; i < std::clamp(m_nStructureCount, 0, kLevelMaxStructures); ++i) {
    const HouseData* pData = GetHouseData(m_StructureModels[i]);
    // A listed structure counts only when it has house data with positive power.
    if (pData != nullptr && pData->nPower > 0)
      return true;
  }
  return false;
}

void CLevelMgr::ResetLevelTime() {
  g_nLevelElapsedMs = 0;
  // The one-star time in milliseconds, computed in 64 bits and floored at 0: 360 seconds gives
  // 360000, a negative time gives 0.
  g_nLevelRemainingMs = static_cast<uint32_t>(std::max<int64_t>(0, int64_t{m_nLevelTimeSecs1Star} * 1000));
  g_LevelTimer.ResetElapsed();
}

int32_t CLevelMgr::GetBedroomModel(int n) const {
  // Slots 1 to 6 only; any other number gives 0.
  return n >= 1 && n <= 6 ? m_BedroomModels[n] : 0;
}

int32_t CLevelMgr::GetTown() const {
  // Returns the game's current-town global, which need not match m_nTown that SetLevel fills.
  return g_nCurrentTown;
}

int32_t CLevelMgr::GetTrack() const {
  return g_Track;
}

void CLevelMgr::ResetForTests() {
  // Defaults for level 1 follow the reset, before the bedroom models are filled.
  Reset();
  SetLevelInfoDefaults(1);
  // The shipped houses of one to six bedrooms, as the levels of the default content list them.
  constexpr int32_t kShippedBedroomModels[7] = {0, 37, 38, 39, 40, 35, 36};
  for (int n = 1; n <= 6; ++n)
    m_BedroomModels[n] = kShippedBedroomModels[n];
}

// --- The level file -----------------------------------------------------------------------------------------

bool ReadLevelGoals(const CKivInfo* pInfo) {
  CLevelMgr& mgr = g_LevelMgr;
  // Sections are read in a fixed order: Goals is optional, BedroomModelIDs is required,
  // StructureModelIDs is optional. Whatever was read before a false return stays applied.
  const CKivInfoType* pGoalsType = pInfo != nullptr ? pInfo->FindType("Goals") : nullptr;
  const CKivInfoElem* pGoals = pGoalsType != nullptr ? pGoalsType->GetFirstElem() : nullptr;
  if (pGoals != nullptr) {
    for (const IntKey& key : kHeadKeys)
      ReadIntKey(pGoals, key.pszKey, &(mgr.*key.pField));
    for (const LevelRamp& ramp : kLevelRamps)
      ReadIntKey(pGoals, ramp.pszKey, &(mgr.*ramp.pField));
    for (const TextKey& text : kTextKeys)
      CopyText(mgr.*text.pField, pGoals->GetParamStr(text.pszKey, ""));
    for (const IntKey& key : kTailKeys)
      ReadIntKey(pGoals, key.pszKey, &(mgr.*key.pField));
    // Keys are built as "Goal1_Type", "Goal3_Data2" and so on, one-based.
    static const char* const kGoalFields[kLevelGoalDefFields] = {"Type", "Data1", "Data2", "Data3", "Data4"};
    for (int32_t k = 0; k < kLevelGoalDefs; ++k) {
      int32_t* pFields[kLevelGoalDefFields] = {&mgr.m_Goals[k].nType, &mgr.m_Goals[k].nData[0],
                                               &mgr.m_Goals[k].nData[1], &mgr.m_Goals[k].nData[2],
                                               &mgr.m_Goals[k].nData[3]};
      for (int32_t f = 0; f < kLevelGoalDefFields; ++f) {
        char szKey[24];
        std::snprintf(szKey, sizeof(szKey), "Goal%i_%s", k + 1, kGoalFields[f]);
        ReadIntKey(pGoals, szKey, pFields[f]);
      }
    }
  }

  const CKivInfoType* pBedType = pInfo != nullptr ? pInfo->FindType("BedroomModelIDs") : nullptr;
  const CKivInfoElem* pBeds = pBedType != nullptr ? pBedType->GetFirstElem() : nullptr;
  if (pBeds == nullptr) {
    LogPrintf("ReadLevelGoals() - no BedroomModelIDs\n");
    return false;
  }
  // Keys are "1BR" upward to kMaxBedrooms; the first bad slot ends the read with false, after
  // earlier slots were already stored.
  for (int32_t i = 1; i <= kMaxBedrooms; ++i) {
    char szKey[8];
    std::snprintf(szKey, sizeof(szKey), "%iBR", i);
    int32_t nModel = 0;
    const CKivInfoElemParam* pParam = pBeds->FindParam(szKey);
    // Ids 1..6 stand for the bedroom slots themselves, so a slot must name a real house model.
    if (pParam == nullptr || !ParseDecimal(pParam->GetValue(), &nModel) || nModel <= kMaxBedrooms ||
        nModel >= kHouseDataCount || g_HouseData[nModel].nValues[0] == 0 ||
        g_HouseData[nModel].nKind != kHouseKindHouse || g_HouseData[nModel].nBedrooms != i) {
      LogPrintf("ReadLevelGoals() - %s is no %i-bedroom house\n", szKey, i);
      return false;
    }
    mgr.m_BedroomModels[i] = nModel;
  }

  // pInfo cannot be null here, since a null pInfo finds no bedroom section and returns above.
  const CKivInfoType* pStructType = pInfo->FindType("StructureModelIDs");
  const CKivInfoElem* pStructs = pStructType != nullptr ? pStructType->GetFirstElem() : nullptr;
  // The list runs from Structure1 and ends quietly at the first missing, unparsable or
  // out-of-range entry; the count is the last entry taken.
  for (int32_t i = 1; pStructs != nullptr && i <= kLevelMaxStructures; ++i) {
    char szKey[16];
    std::snprintf(szKey, sizeof(szKey), "Structure%i", i);
    int32_t nModel = 0;
    const CKivInfoElemParam* pParam = pStructs->FindParam(szKey);
    if (pParam == nullptr || !ParseDecimal(pParam->GetValue(), &nModel) || nModel <= 0 || nModel > kMaxStructureModel)
      break;
    const int32_t nKind = GetModelKind(nModel);
    // Unlike an out-of-range id, a house, a building or the top id fails the whole read.
    if (nModel == kMaxStructureModel || nKind == kHouseKindHouse || nKind == kHouseKindBuilding) {
      LogPrintf("ReadLevelGoals() - %s may not be a house or building\n", szKey);
      return false;
    }
    mgr.m_StructureModels[i - 1] = nModel;
    mgr.m_nStructureCount = i;
  }

  if (mgr.m_nPowerMax == 0)
    mgr.m_nPowerMax = kDefaultPowerMax;
  return true;
}

const char* GetDevLevelSourcePath() {
  // The ini is read again on each call; the returned pointer stays valid only until the next call
  // overwrites the string.
  static std::string s_sPath;
  s_sPath = plat::IniGetString("Internal", "DevSourcePath", VELLACOR_DEV_SOURCE_PATH, std::string(g_sIniFile));
  return s_sPath.c_str();
}

bool LoadLevelInfo(int32_t n) {
  // SetLevel lays down the defaults first, so any value missing from the file keeps its default.
  g_LevelMgr.SetLevel(g_Track, n);
  bool bRead = false;
  if (g_bCheatMode && g_bDevReloadLayout) {
    // The flag is cleared, so each request reloads the dev file once.
    g_bDevReloadLayout = false;
    CKivInfo info;
    std::string sPath;
    if (LoadDevLevelFile(&info, &sPath)) {
      ReadLevelGoals(&info);
      // A dev file that loads counts as read even when ReadLevelGoals returns false, so the packed
      // file is not tried.
      bRead = true;
    } else if (!g_bDevLevelWarningShown) {
      g_bDevLevelWarningShown = true;
      std::string sText = "WARNING! Unable to load levels using the debug level file path:\n\n" + sPath +
                          "\n\nLevels will be loaded using the normal method but cannot be edited in-game. Please "
                          "note that this is a debug-mode warning only and is not a problem for shipping/release "
                          "builds.";
      ShowPlainMessageBox(sText.c_str(), "Can't Load Level for Debug Editing", 0);
    }
  }
  if (!bRead) {
    char szName[96];
    // Town 1, track 1, town level 3 gives "TOWNS_TOWN001_TRACKS_TRACK1_GOALS_LEVEL03".
    std::snprintf(szName, sizeof(szName), "TOWNS_TOWN%03i_TRACKS_TRACK%i_GOALS_LEVEL%02i", g_LevelMgr.m_nTown,
                  g_LevelMgr.m_nTrack, g_LevelMgr.m_nTownLevel);
    CKivRezDir* pRoot = g_RezMgr.GetRootDir();
    CKivRezItem* pItem = pRoot != nullptr ? pRoot->FindItem(szName, PackTypeCode("KIF")) : nullptr;
    // With no such item the defaults stand without a log line.
    if (pItem != nullptr) {
      // LoadFromRezItem frees the item's cached bytes whether or not they parse.
      CKivInfo info;
      if (info.LoadFromRezItem(pItem))
        ReadLevelGoals(&info);
      else
        LogPrintf("LoadLevelInfo() - %s does not parse; the defaults stand\n", szName);
    }
  }
  // Remote tuning comes before the clamp, so adjusted star times are still put back in order; the
  // function reports true in every case.
  ApplyLevelRemoteTuning();
  ClampLevelStarTimes();
  return true;
}

void ClampLevelStarTimes() {
  CLevelMgr& mgr = g_LevelMgr;
  // Each star time is at least 30 seconds above the better one: 20, 40 and 50 become 30, 60 and
  // 90.
  mgr.m_nLevelTimeSecs3Stars = std::max(mgr.m_nLevelTimeSecs3Stars, kMinStarGapSecs);
  mgr.m_nLevelTimeSecs2Stars =
      static_cast<int32_t>(std::max<int64_t>(mgr.m_nLevelTimeSecs2Stars, int64_t{mgr.m_nLevelTimeSecs3Stars} + 30));
  mgr.m_nLevelTimeSecs1Star =
      static_cast<int32_t>(std::max<int64_t>(mgr.m_nLevelTimeSecs1Star, int64_t{mgr.m_nLevelTimeSecs2Stars} + 30));
}

// Jumpstart values are replaced outright, start amounts and star times get a saturated additive
// adjust, then each star may be scaled by a global percent.
void ApplyLevelRemoteTuning() {
  CLevelMgr& mgr = g_LevelMgr;
  const int32_t nLevel = mgr.m_nLevel;
  FindLevelRemoteInt(nLevel, "JumpstartExtraMoneyPercent", &mgr.m_nJumpstartExtraMoneyPercent);
  FindLevelRemoteInt(nLevel, "JumpstartExtraWorkers", &mgr.m_nJumpstartExtraWorkers);
  FindLevelRemoteInt(nLevel, "JumpstartExtraMaterialsPercent", &mgr.m_nJumpstartExtraMaterialsPercent);

  const struct {
    const char* pszName;
    int32_t* pnField;
  } kAdjusts[] = {
      {"StartingMoneyAdjust", &mgr.m_nPlayerStartMoney},        {"StartingWorkerAdjust", &mgr.m_nPlayerStartWorkers},
      {"StartingMaterialAdjust", &mgr.m_nPlayerStartMaterials}, {"Star1AdjustInSeconds", &mgr.m_nLevelTimeSecs1Star},
      {"Star2AdjustInSeconds", &mgr.m_nLevelTimeSecs2Stars},    {"Star3AdjustInSeconds", &mgr.m_nLevelTimeSecs3Stars},
  };
  for (const auto& adjust : kAdjusts) {
    int32_t nAdd = 0;
    if (FindLevelRemoteInt(nLevel, adjust.pszName, &nAdd))
      AddSaturated(adjust.pnField, nAdd);
  }

  // Index 0 is the one-star time, so star number n maps to pStars[n - 1].
  int32_t* const pStars[3] = {&mgr.m_nLevelTimeSecs1Star, &mgr.m_nLevelTimeSecs2Stars, &mgr.m_nLevelTimeSecs3Stars};
  int32_t nMin = 0;
  int32_t nMax = 0;
  for (int32_t nStar = 1; nStar <= 3; ++nStar) {
    char szPath[64];
    int32_t nPercent = 0;
    std::snprintf(szPath, sizeof(szPath), "Levels/Global/Star%iAdjustInPercent", nStar);
    FindRemoteInt(szPath, &nPercent);
    // A missing bound keeps the one in force for the star before (none for star 1).
    std::snprintf(szPath, sizeof(szPath), "Levels/Global/Star%iAdjustMinLevel", nStar);
    FindRemoteInt(szPath, &nMin);
    std::snprintf(szPath, sizeof(szPath), "Levels/Global/Star%iAdjustMaxLevel", nStar);
    FindRemoteInt(szPath, &nMax);
    // Percents outside 1..1000 and exactly 100 leave the time alone.
    if (nPercent < 1 || nPercent > 1000 || nPercent == 100)
      continue;
    // A bound of 0 means no limit on that side.
    if ((nMin != 0 && nMin > nLevel) || (nMax != 0 && nMax < nLevel))
      continue;
    int32_t* pnTime = pStars[nStar - 1];
    *pnTime = static_cast<int32_t>(std::clamp<int64_t>(int64_t{*pnTime} * nPercent / 100, INT32_MIN, INT32_MAX));
  }
}

void ComputeJumpstart(int32_t* pnMoney, int32_t* pnWorkers, int32_t* pnMaterials) {
  const CLevelMgr& mgr = g_LevelMgr;
  // A positive level value overrides the feature manager's default; zero or below falls back to
  // it.
  const int32_t nMoneyPercent = mgr.m_nJumpstartExtraMoneyPercent > 0 ? mgr.m_nJumpstartExtraMoneyPercent
                                                                      : g_FeatureMgr.m_nJumpstartsExtraMoneyPercent;
  const int32_t nWorkers =
      mgr.m_nJumpstartExtraWorkers > 0 ? mgr.m_nJumpstartExtraWorkers : g_FeatureMgr.m_nJumpstartsExtraWorkers;
  const int32_t nMaterialsPercent = mgr.m_nJumpstartExtraMaterialsPercent > 0
                                        ? mgr.m_nJumpstartExtraMaterialsPercent
                                        : g_FeatureMgr.m_nJumpstartsExtraMaterialsPercent;
  // Percentages of huge start amounts stay in 64 bits until they are rounded and held to an int.
  auto Share = [](int32_t nStart, int32_t nPercent, int32_t nStep) {
    // At 100 percent the start amount is kept unrounded; otherwise it is cut to the percent and
    // rounded down to the step: money 12000 at 30 percent gives 3600, then 2500, and materials 45
    // at 50 percent gives 22, then 20.
    int64_t n = nPercent == 100 ? nStart : int64_t{nStart} * nPercent / 100 / nStep * nStep;
    // The floor of one step also covers a zero start or zero percent: both yield 2500 money or 10
    // materials.
    n = std::clamp<int64_t>(n, nStep, INT32_MAX);
    return static_cast<int32_t>(n);
  };
  if (pnMoney != nullptr)
    *pnMoney = Share(mgr.m_nPlayerStartMoney, nMoneyPercent, kJumpstartMoneyStep);
  if (pnWorkers != nullptr)
    *pnWorkers = nWorkers;
  if (pnMaterials != nullptr)
    *pnMaterials = Share(mgr.m_nPlayerStartMaterials, nMaterialsPercent, kJumpstartMaterialsStep);
}

int32_t GetLastLevelNumber() {
  // Towns are numbered from 1, so the last town is the one numbered with the count.
  const int32_t nCount = g_TownMgr.GetTownCount();
  const CTown* pTown = nCount > 0 ? g_TownMgr.GetTown(nCount) : nullptr;
  // A last town starting at level 41 with 10 levels gives 50; no towns give 0.
  return pTown != nullptr ? pTown->m_nFirstLevel + pTown->m_nLevelCount - 1 : 0;
}

int32_t GetCurrentTownTreeModelId() {
  // Uses the game's current-level global, and gives 0 when no town holds it.
  const CTown* pTown = g_TownMgr.FindTownOfLevel(g_nCurrentLevel);
  return pTown != nullptr ? pTown->m_nTreeModelID : 0;
}
