// The house data table: read from HOUSES_HOUSES, looked up through the level's bedroom models.
#include "game/base/HouseData.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>

#include <strings.h>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "game/base/GameUtils.h"
#include "game/base/LevelMgr.h"
#include "game/base/MapTypes.h"

// Indexed by the id an element's ID names (0..kHouseDataCount-1). ReadHouseElement writes entries;
// every lookup below reaches them through RemapModelID.
HouseData g_HouseData[kHouseDataCount];

// The order must follow HouseJobSlot, because ReadJob looks up a key by indexing this array with a
// slot number.
const char* const kHouseJobKeys[kHouseJobCount] = {
    "Upgrade1Job",  "Upgrade2Job",   "Upgrade3Job", "Upgrade4Job",  "RepairJob",  "DemolishJob",
    "ConstructJob", "InspectionJob", "PaintJob",    "LandscapeJob", "RestoreJob", "StageJob",
    "AppraiseJob",  "FlipJob",       "HarvestJob",  "ReforestJob",
};

namespace {

constexpr const char* kHousesItem = "HOUSES_HOUSES";

// Saturates instead of wrapping: 5000000000 becomes INT32_MAX and -5000000000 becomes INT32_MIN.
int32_t ClampToInt32(long long n) {
  if (n > std::numeric_limits<int32_t>::max())
    return std::numeric_limits<int32_t>::max();
  if (n < std::numeric_limits<int32_t>::min())
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(n);
}

// A decimal integer: leading blanks, an optional sign, then digits up to the first other character
// (saturating). False when no digit follows.
bool ParseDecimal(const char* psz, int32_t* pnOut) {
  if (psz == nullptr)
    return false;
  while (*psz == ' ' || *psz == '\t' || *psz == '\r' || *psz == '\n' || *psz == '\v' || *psz == '\f')
    ++psz;
  bool bNegative = false;
  if (*psz == '+' || *psz == '-')
    bNegative = *psz++ == '-';
  if (*psz < '0' || *psz > '9')
    return false;
  long long n = 0;
  for (; *psz >= '0' && *psz <= '9'; ++psz) {
    // Digits stop being added once n passes 0xFFFFFFFF, so a long run of digits cannot overflow
    // long long. The saturating clamp below still gives the right bound; for example,
    // "-99999999999" yields INT32_MIN.
    if (n <= 0xFFFFFFFFLL)
      n = n * 10 + (*psz - '0');
  }
  *pnOut = ClampToInt32(bNegative ? -n : n);
  return true;
}

// A missing key and a text with no digits both give 0. Trailing text is ignored, so "12abc" gives
// 12.
int32_t GetInt(const CKivInfoElem* pElem, const char* pszKey) {
  const CKivInfoElemParam* pParam = pElem->FindParam(pszKey);
  int32_t n = 0;
  return pParam != nullptr && ParseDecimal(pParam->GetValue(), &n) ? n : 0;
}

// Up to nMax integer literals of a text, each read as C's %i reads one (0x hex, leading-0 octal, sign);
// the scan stops at the first text that is no number. Answers how many were stored.
int32_t ScanInts(const char* psz, int32_t* pOut, int32_t nMax) {
  int32_t nRead = 0;
  while (psz != nullptr && nRead < nMax) {
    char* pEnd = nullptr;
    errno = 0;
    // Base 0 reads literals as %i does, and strtoll skips leading blanks. pEnd marks where the
    // next literal starts: "10 0x1F x" stores 10 and 31, then stops at "x".
    const long long n = std::strtoll(psz, &pEnd, 0);
    if (pEnd == psz)
      break;
    pOut[nRead++] = ClampToInt32(n);
    psz = pEnd;
  }
  return nRead;
}

void ReadJob(const CKivInfoElem* pElem, HouseData* pEntry, int32_t nSlot) {
  const CKivInfoElemParam* pParam = pElem->FindParam(kHouseJobKeys[nSlot]);
  if (pParam == nullptr)
    return;
  HouseJobTriple& job = pEntry->Jobs[nSlot];
  // The triple starts from the entry's current values, so a short text changes only its leading
  // fields: "5 30" sets workers and seconds and keeps the materials already held.
  int32_t triple[3] = {job.nWorkers, job.nSeconds, job.nMaterials};
  ScanInts(pParam->GetValue(), triple, 3);
  job.nWorkers = triple[0];
  job.nSeconds = triple[1];
  job.nMaterials = triple[2];
}

void ReadJobs(const CKivInfoElem* pElem, HouseData* pEntry, std::initializer_list<int32_t> slots) {
  for (int32_t nSlot : slots)
    ReadJob(pElem, pEntry, nSlot);
}

// The key's text cut to fit the name field at a whole UTF-8 character; empty when the key has none.
void ReadName(const char* pszKey, char* pszName) {
  // The localized copy is cut to kHouseNameSize-1 bytes so that the terminator written at the end
  // still fits.
  char szText[kLocalizedCopySize] = {};
  GetLocalizedText("", szText, sizeof(szText), pszKey);
  size_t n = std::strlen(szText);
  if (n > kHouseNameSize - 1) {
    n = kHouseNameSize - 1;
    // Step back over continuation bytes so a multi-byte character is never split.
    while (n > 0 && (static_cast<unsigned char>(szText[n]) & 0xC0) == 0x80)
      --n;
  }
  std::memcpy(pszName, szText, n);
  pszName[n] = '\0';
}

}  // namespace

void HD_Clear() {
  // Value-initialising every entry leaves nValues[0] at 0, so IsModelDefined is false for every id
  // until an element is read.
  for (HouseData& entry : g_HouseData)
    entry = HouseData{};
}

bool HD_Setup() {
  // The table is cleared first, so each failing return below leaves it empty.
  HD_Clear();
  CKivRezDir* pRoot = g_RezMgr.GetRootDir();
  if (pRoot == nullptr)
    return false;
  // The KEF item is tried before the KIF one; the KIF item is searched only when no KEF item
  // exists.
  CKivRezItem* pItem = pRoot->FindItem(kHousesItem, PackTypeCode("KEF"));
  if (pItem != nullptr)
    LogPrintf("HD_Setup() - Using .kef file\n");
  else
    pItem = pRoot->FindItem(kHousesItem, PackTypeCode("KIF"));
  if (pItem == nullptr)
    return false;
  CKivInfo info;
  if (!info.LoadFromRezItem(pItem)) {
    LogPrintf("HD_Setup() - could not read %s\n", kHousesItem);
    return false;
  }
  // Only types whose name matches "House" are read. Each element's result is ignored, so setup
  // returns true even when every element was skipped.
  for (const CKivInfoType* pType = info.GetFirstType(); pType != nullptr; pType = pType->GetNext()) {
    if (!Kiv_InfoNamesEqual(pType->GetName(), "House"))
      continue;
    for (const CKivInfoElem* pElem = pType->GetFirstElem(); pElem != nullptr; pElem = pElem->GetNext())
      ReadHouseElement(pElem);
  }
  return true;
}

bool ReadHouseElement(const CKivInfoElem* pElem) {
  if (pElem == nullptr)
    return false;
  const CKivInfoElemParam* pID = pElem->FindParam("ID");
  int32_t nID = 0;
  // The ID must parse as decimal and fall within 0..kHouseDataCount-1; otherwise no entry is
  // touched.
  if (pID == nullptr || !ParseDecimal(pID->GetValue(), &nID) || nID < 0 || nID >= kHouseDataCount)
    return false;
  // A later element with the same id writes into the same entry. Fields it does not read, such as
  // job slots its kind skips, keep the values the earlier element left.
  HouseData& entry = g_HouseData[nID];
  entry.nModelID = nID;
  entry.nBedrooms = nID;
  entry.nAppeal = GetInt(pElem, "Appeal");
  entry.nUnlockLevel = GetInt(pElem, "UnlockLevel");
  entry.nRectWidth = GetInt(pElem, "RectWidth");
  entry.nRectHeight = GetInt(pElem, "RectHeight");
  entry.nRectAddY = GetInt(pElem, "RectAddY");
  // For id 7 the key is "KIS_HOUSE_007_NAME_SINGULAR"; %03i pads to three digits, and larger ids
  // simply grow longer.
  std::snprintf(entry.szNameKeySingular, sizeof(entry.szNameKeySingular), "KIS_HOUSE_%03i_NAME_SINGULAR", nID);
  std::snprintf(entry.szNameKeyPlural, sizeof(entry.szNameKeyPlural), "KIS_HOUSE_%03i_NAME_PLURAL", nID);
  ReadName(entry.szNameKeySingular, entry.szNameSingular);
  ReadName(entry.szNameKeyPlural, entry.szNamePlural);

  // Bedrooms were just set to the id, so an entry an earlier element of the same id made a House must not stay
  // one unless this element reads valid bedrooms again.
  const CKivInfoElemParam* pType = pElem->FindParam("Type");
  // With no Type, or an empty one, the entry becomes a Lot and false is returned before any Value
  // is read.
  if (pType == nullptr || pType->GetValue()[0] == '\0') {
    entry.nKind = kHouseKindLot;
    return false;
  }
  entry.nKind = ParseHouseKind(pType->GetValue());
  // Building, Service and every other kind go to the default reader, which reads Value and the
  // construct and demolish jobs.
  switch (entry.nKind) {
    case kHouseKindLot:
      entry.nValues[0] = GetInt(pElem, "Value");
      return true;
    case kHouseKindHouse:
      if (!ReadHouseKindHouse(pElem, &entry)) {
        // Like a House that never read its values: no model.
        std::fill(std::begin(entry.nValues), std::end(entry.nValues), 0);
        return false;
      }
      return true;
    case kHouseKindShop:
      return ReadHouseKindShop(pElem, &entry);
    case kHouseKindPark:
      return ReadHouseKindPark(pElem, &entry);
    case kHouseKindPower:
      return ReadHouseKindPower(pElem, &entry);
    case kHouseKindTree:
      return ReadHouseKindTree(pElem, &entry);
    default:
      return ReadHouseKindDefault(pElem, &entry);
  }
}

// The comparison uses strcasecmp, so "house" and "HOUSE" both select kHouseKindHouse.
int32_t ParseHouseKind(const char* pszText) {
  static constexpr struct {
    const char* pszName;
    int32_t nKind;
  } kKinds[] = {
      {"Lot", kHouseKindLot},   {"House", kHouseKindHouse},     {"Building", kHouseKindBuilding},
      {"Park", kHouseKindPark}, {"Power", kHouseKindPower},     {"Tree", kHouseKindTree},
      {"Shop", kHouseKindShop}, {"Service", kHouseKindService},
  };
  if (pszText == nullptr)
    return kHouseKindLot;
  for (const auto& kind : kKinds) {
    if (strcasecmp(pszText, kind.pszName) == 0)
      return kind.nKind;
  }
  return kHouseKindLot;
}

bool ReadFourInts(const CKivInfoElem* pElem, const char* pszKey, int32_t* pOut) {
  const CKivInfoElemParam* pParam = pElem != nullptr ? pElem->FindParam(pszKey) : nullptr;
  if (pParam == nullptr || pOut == nullptr)
    return false;
  // True only when all four numbers were read. A shorter text still fills its leading slots,
  // leaving the remaining slots unchanged.
  return ScanInts(pParam->GetValue(), pOut, 4) == 4;
}

bool ReadHouseKindHouse(const CKivInfoElem* pElem, HouseData* pEntry) {
  const int32_t nBedrooms = GetInt(pElem, "NumBedrooms");
  // Bedrooms outside 1..kMaxBedrooms fail the element. The caller then zeroes nValues, so the
  // model reads as undefined.
  if (nBedrooms < 1 || nBedrooms > kMaxBedrooms)
    return false;
  pEntry->nBedrooms = nBedrooms;
  pEntry->nPermitCost = GetInt(pElem, "PermitCost");
  // The result is ignored, so a partial Values or Rents list is kept. Index 4 of each array is
  // never written here.
  ReadFourInts(pElem, "Values", pEntry->nValues);
  ReadFourInts(pElem, "Rents", pEntry->nRents);
  // These are the fourteen house jobs; the harvest and reforest slots are not read for a House.
  ReadJobs(pElem, pEntry,
           {kHouseJobUpgrade1, kHouseJobUpgrade2, kHouseJobUpgrade3, kHouseJobUpgrade4, kHouseJobRepair,
            kHouseJobDemolish, kHouseJobConstruct, kHouseJobInspection, kHouseJobPaint, kHouseJobLandscape,
            kHouseJobRestore, kHouseJobStage, kHouseJobAppraise, kHouseJobFlip});
  return true;
}

bool ReadHouseKindShop(const CKivInfoElem* pElem, HouseData* pEntry) {
  pEntry->nValues[0] = GetInt(pElem, "Value");
  pEntry->nProfitBase = GetInt(pElem, "ProfitBase");
  pEntry->nProfitPerHouse = GetInt(pElem, "ProfitPerHouse");
  // The shop upgrade job is priced by the shop's own Upgrade1Job, so a shop reads it too.
  ReadJobs(pElem, pEntry, {kHouseJobConstruct, kHouseJobDemolish, kHouseJobUpgrade1});
  return true;
}

bool ReadHouseKindPark(const CKivInfoElem* pElem, HouseData* pEntry) {
  pEntry->nValues[0] = GetInt(pElem, "Value");
  ReadJobs(pElem, pEntry, {kHouseJobConstruct, kHouseJobDemolish, kHouseJobRepair});
  return true;
}

bool ReadHouseKindPower(const CKivInfoElem* pElem, HouseData* pEntry) {
  pEntry->nValues[0] = GetInt(pElem, "Value");
  pEntry->nPower = GetInt(pElem, "Power");
  ReadJobs(pElem, pEntry, {kHouseJobConstruct, kHouseJobDemolish, kHouseJobRepair});
  return true;
}

bool ReadHouseKindTree(const CKivInfoElem* pElem, HouseData* pEntry) {
  pEntry->nValues[0] = GetInt(pElem, "Value");
  pEntry->nHarvestMoney = GetInt(pElem, "HarvestMoney");
  pEntry->nHarvestMaterials = GetInt(pElem, "HarvestMaterials");
  ReadJobs(pElem, pEntry, {kHouseJobReforest, kHouseJobHarvest});
  return true;
}

bool ReadHouseKindDefault(const CKivInfoElem* pElem, HouseData* pEntry) {
  pEntry->nValues[0] = GetInt(pElem, "Value");
  ReadJobs(pElem, pEntry, {kHouseJobConstruct, kHouseJobDemolish});
  return true;
}

int32_t RemapModelID(int32_t nModel) {
  // Ids 1..kMaxBedrooms are replaced by the level's bedroom model of that count. Every other id,
  // including 0 and negatives, passes through unchanged.
  return nModel >= 1 && nModel <= kMaxBedrooms ? g_LevelMgr.GetBedroomModel(nModel) : nModel;
}

HouseData* GetHouseData(int32_t nModel) {
  const int32_t nID = RemapModelID(nModel);
  // A remapped id that is negative or kHouseDataCount or more gives null.
  return nID >= 0 && nID < kHouseDataCount ? &g_HouseData[nID] : nullptr;
}

bool IsModelDefined(int32_t nModel) {
  const HouseData* pEntry = GetHouseData(nModel);
  // An entry counts as a model only when its first value is nonzero, so a cleared entry or a House
  // that failed to read is excluded.
  return pEntry != nullptr && pEntry->nValues[0] != 0;
}

int32_t GetModelKind(int32_t nModel) {
  // GetHouseData runs twice here, so RemapModelID is consulted twice for one query.
  return IsModelDefined(nModel) ? GetHouseData(nModel)->nKind : kHouseKindNone;
}

int32_t GetHouseKind(const HouseRecord* pHouse) {
  return pHouse != nullptr ? GetModelKind(pHouse->nModel) : kHouseKindNone;
}

const char* GetModelName(int32_t nModel, bool bPlural) {
  if (!IsModelDefined(nModel))
    return "";
  const HouseData* pEntry = GetHouseData(nModel);
  return bPlural ? pEntry->szNamePlural : pEntry->szNameSingular;
}

bool GetHouseRect(int32_t nModel, int32_t* pnWidth, int32_t* pnHeight, int32_t* pnAddY) {
  if (!IsModelDefined(nModel))
    return false;
  const HouseData* pEntry = GetHouseData(nModel);
  // Each output pointer is optional. A zero field is replaced by its default; for example, a width
  // of 0 yields kDefaultHouseRectWidth (132).
  if (pnWidth != nullptr)
    *pnWidth = pEntry->nRectWidth != 0 ? pEntry->nRectWidth : kDefaultHouseRectWidth;
  if (pnHeight != nullptr)
    *pnHeight = pEntry->nRectHeight != 0 ? pEntry->nRectHeight : kDefaultHouseRectHeight;
  if (pnAddY != nullptr)
    *pnAddY = pEntry->nRectAddY != 0 ? pEntry->nRectAddY : kDefaultHouseRectAddY;
  return true;
}

const HouseJobTriple* GetHouseJob(int32_t nModel, int32_t nSlot) {
  // The slot is bounds-checked before the model lookup, so an out-of-range slot returns null
  // without touching the table.
  if (nSlot < 0 || nSlot >= kHouseJobCount || !IsModelDefined(nModel))
    return nullptr;
  return &GetHouseData(nModel)->Jobs[nSlot];
}
