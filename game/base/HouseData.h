// The house data table: every model that can stand on a plot of the town map.
#pragma once

#include <cstddef>
#include <cstdint>

class CKivInfoElem;
struct HouseRecord;

inline constexpr int32_t kHouseDataCount = 502;
inline constexpr int32_t kHouseJobCount = 16;
inline constexpr int32_t kHouseValueCount = 5;
inline constexpr size_t kHouseNameSize = 64;
// Ids 1..6 stand for the level's houses of that many bedrooms.
inline constexpr int32_t kMaxBedrooms = 6;
// A zero in the file means these.
inline constexpr int32_t kDefaultHouseRectWidth = 132;
inline constexpr int32_t kDefaultHouseRectHeight = 140;
inline constexpr int32_t kDefaultHouseRectAddY = 15;

// Structure kinds of the table. kHouseKindNone answers for a model the table does not define.
enum HouseKind : int32_t {
  kHouseKindNone = -1,
  kHouseKindLot = 0,
  kHouseKindHouse = 1,
  kHouseKindBuilding = 2,
  kHouseKindShop = 3,
  kHouseKindPark = 4,
  kHouseKindPower = 5,
  kHouseKindTree = 6,
  kHouseKindService = 7,
};

// Positions of the job triples in an entry.
enum HouseJobSlot : int32_t {
  kHouseJobUpgrade1 = 0,
  kHouseJobUpgrade2,
  kHouseJobUpgrade3,
  kHouseJobUpgrade4,
  kHouseJobRepair,
  kHouseJobDemolish,
  kHouseJobConstruct,
  kHouseJobInspection,
  kHouseJobPaint,
  kHouseJobLandscape,
  kHouseJobRestore,
  kHouseJobStage,
  kHouseJobAppraise,
  kHouseJobFlip,
  kHouseJobHarvest,
  kHouseJobReforest,
};

// The key of each job triple, by slot ("Upgrade1Job" ... "ReforestJob").
extern const char* const kHouseJobKeys[kHouseJobCount];

struct HouseJobTriple {
  int32_t nWorkers = 0;
  int32_t nSeconds = 0;
  int32_t nMaterials = 0;
};

struct HouseData {
  int32_t nModelID = 0;
  int32_t nBedrooms = 0;  // a House's bedrooms; every other kind holds its own id
  int32_t nKind = kHouseKindLot;
  int32_t nAppeal = 0;
  int32_t nPower = 0;
  int32_t nProfitBase = 0;
  int32_t nProfitPerHouse = 0;
  char szNameKeySingular[kHouseNameSize] = {};
  char szNameKeyPlural[kHouseNameSize] = {};
  char szNameSingular[kHouseNameSize] = {};
  char szNamePlural[kHouseNameSize] = {};
  // A House: value and rent by upgrades 0..4 (the fifth is never read from the file). Every other kind:
  // nValues[0] is its price. An entry whose nValues[0] is 0 is no model.
  int32_t nValues[kHouseValueCount] = {};
  int32_t nRents[kHouseValueCount] = {};
  int32_t nUnlockLevel = 0;
  int32_t nPermitCost = 0;
  int32_t nHarvestMoney = 0;
  int32_t nHarvestMaterials = 0;
  int32_t nRectWidth = 0;  // 0: kDefaultHouseRectWidth (likewise height and add y)
  int32_t nRectHeight = 0;
  int32_t nRectAddY = 0;
  HouseJobTriple Jobs[kHouseJobCount] = {};
};

// Indexed by model id; read once at start-up and never written afterwards.
extern HouseData g_HouseData[kHouseDataCount];

// Builds the table from the archive's HOUSES_HOUSES (the enciphered form first); false when it is missing or
// does not parse (the table is then all absent).
bool HD_Setup();
// Empties the table.
void HD_Clear();

// --- Reading ---
// One "House" element into the entry its ID names; false when skipped or partly read.
bool ReadHouseElement(const CKivInfoElem* pElem);
// The kind of a Type text, ignoring case; no text or an unknown one is a Lot.
int32_t ParseHouseKind(const char* pszText);
bool ReadHouseKindHouse(const CKivInfoElem* pElem, HouseData* pEntry);
bool ReadHouseKindShop(const CKivInfoElem* pElem, HouseData* pEntry);
bool ReadHouseKindPark(const CKivInfoElem* pElem, HouseData* pEntry);
bool ReadHouseKindPower(const CKivInfoElem* pElem, HouseData* pEntry);
bool ReadHouseKindTree(const CKivInfoElem* pElem, HouseData* pEntry);
bool ReadHouseKindDefault(const CKivInfoElem* pElem, HouseData* pEntry);
// The param's text as up to four integer literals (decimal, 0x hex, leading-0 octal) into the first slots;
// the slots past the numbers found keep their values. True only when all four were read.
bool ReadFourInts(const CKivInfoElem* pElem, const char* pszKey, int32_t* pOut);

// --- Lookups (every model id passes through RemapModelID first) ---
// Ids 1..6 become the level's bedroom models; every other id stays.
int32_t RemapModelID(int32_t nModel);
// The entry after the remap; null outside the table.
HouseData* GetHouseData(int32_t nModel);
// The entry exists and its first value is not 0.
bool IsModelDefined(int32_t nModel);
// The kind of a defined model; kHouseKindNone otherwise.
int32_t GetModelKind(int32_t nModel);
// The kind of the model standing in a record (kHouseKindNone for an undefined one or no record).
int32_t GetHouseKind(const HouseRecord* pHouse);
// The localised name of a defined model; "" otherwise.
const char* GetModelName(int32_t nModel, bool bPlural);
// The rectangle with its defaults put in for zeros; false (outputs untouched) for an absent model.
bool GetHouseRect(int32_t nModel, int32_t* pnWidth, int32_t* pnHeight, int32_t* pnAddY);
// The job triple of a slot of a defined model; null otherwise.
const HouseJobTriple* GetHouseJob(int32_t nModel, int32_t nSlot);
