// The structure rules of a house record: value, rent, upgrades, damage, the structure events, the saved form.
#include "game/world/StructureRules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Src/core/KivFileBytes.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameUtils.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/MapTypes.h"
#include "game/base/PlayRun.h"
#include "game/world/HouseSounds.h"
#include "game/world/MapMgr.h"
#include "game/world/MapQueries.h"
#include "game/world/PlotAnis.h"
#include "game/world/SoundCues.h"
#include "game/world/WorldHost.h"
#include "platform/os/Random.h"

namespace {

// The timed commands that belong to a house's damage icons.
constexpr int32_t kTimedDamageCommandKinds[] = {50, 51};
// Milliseconds per compound stage, used when the level's DamageCompoundIntervalSecs is 0 or below.
constexpr int32_t kDefaultCompoundIntervalMs = 30000;
// The first draw counts too, so PickHouseDamage draws at most six times; if all six repeat the
// previous category, that repeat is kept.
constexpr int32_t kMaxDamageDraws = 6;
// Byte cap for an upgrade name, applied by CutUtf8 after localisation.
constexpr size_t kUpgradeNameMax = 125;
// The services whose ownership the rules ask about.
constexpr int32_t kCleaningServiceModel = 202;
constexpr int32_t kStaffingServiceModel = 206;
constexpr int32_t kPowerServiceModel = 207;

// Takes int64 so that appeal plus an adjustment cannot overflow before the clamp; for example 90 +
// 20 gives 95, and -200 gives -95.
int32_t ClampAppeal(int64_t nAppeal) {
  return static_cast<int32_t>(std::clamp<int64_t>(nAppeal, -kHouseAppealLimit, kHouseAppealLimit));
}

// Null for a null record or an undefined model, which is why the value, rent and power functions
// answer 0 in those cases.
const HouseData* DefinedEntry(const HouseRecord* pHouse) {
  return pHouse != nullptr && IsModelDefined(pHouse->nModel) ? GetHouseData(pHouse->nModel) : nullptr;
}

bool IsPrime(const PlotRecord* pPlot) {
  return pPlot != nullptr && pPlot->Prime > 0;
}

// The record's plot number names a plot of the map, and that plot is prime.
bool StandsOnPrimePlot(const HouseRecord* pHouse) {
  return IsPrime(GetPlot(pHouse->nPlot));
}

// False when no plot is selected.
bool IsSelectedPlot(int32_t nPlot) {
  const PlotRecord* pSelected = GetSelectedPlot();
  return pSelected != nullptr && pSelected->nPlot == nPlot;
}

bool OwnsService(int32_t nModel) {
  return CountOwnedModel(nModel) > 0;
}

// Appeal 0 leaves the value exact, without rounding to the multiple. Otherwise the value is scaled
// to 100 + appeal percent. Example: 72000 with appeal 10 and multiple 50 gives 79200; with appeal
// -95 it gives 3600.
int32_t AppealStep(int32_t nValue, int32_t nAppeal, int32_t nMultiple) {
  return nAppeal != 0 ? PercentStep(nValue, 100 + nAppeal, nMultiple) : nValue;
}

// Cuts a text to at most nMax bytes at a whole UTF-8 character.
void CutUtf8(std::string& sText, size_t nMax) {
  if (sText.size() <= nMax)
    return;
  // Starting at index nMax, the loop steps back over continuation bytes (10xxxxxx), so the kept
  // bytes end just before a lead byte. Example: with nMax 5, where bytes 4 and 5 are one two-byte
  // character, it stops at 4 and keeps four bytes.
  size_t n = nMax;
  while (n > 0 && (static_cast<unsigned char>(sText[n]) & 0xC0) == 0x80)
    --n;
  sText.resize(n);
}

std::string LocalizedOr(const char* pszKey, const char* pszDefault) {
  char szText[kLocalizedCopySize] = {};
  GetLocalizedText(pszDefault, szText, sizeof(szText), pszKey);
  return szText;
}

}  // namespace

int32_t PercentStep(int32_t nValue, int32_t nPercent, int32_t nMultiple) {
  // Both the double product and the integer division truncate toward zero. Example: 12345 at 120 %
  // is 14814.0, which becomes 14800 with multiple 100. A multiple of 0 or below skips the
  // rounding.
  const int32_t nStep = Kiv_TruncToInt32(static_cast<double>(nValue) * nPercent / 100);
  return nMultiple > 0 ? nStep / nMultiple * nMultiple : nStep;
}

// --- The record ---

void InitHouseRecord(HouseRecord* pHouse) {
  if (pHouse != nullptr)
    *pHouse = HouseRecord{};
}

bool CreateHouseRecord(HouseRecord* pHouse, int32_t nModel, int32_t nPlot, int32_t nOwner) {
  // Validation comes before InitHouseRecord, so a rejected call leaves the record untouched.
  if (pHouse == nullptr || nPlot < 0 || !IsModelDefined(nModel) || (nOwner != 0 && nOwner != 1))
    return false;
  InitHouseRecord(pHouse);
  pHouse->nPlot = nPlot;
  pHouse->nModel = nModel;
  pHouse->nOwner = nOwner;
  // Must follow setting nModel, since the upgrade ids are derived from the model.
  AssignUpgradeIds(pHouse);
  return true;
}

void AssignUpgradeIds(HouseRecord* pHouse) {
  // Records of other kinds return before the loop and keep their ids and fill flags as they were.
  if (pHouse == nullptr || GetHouseKind(pHouse) != kHouseKindHouse)
    return;
  // The model number itself serves as the bedroom count. Example: model 2 gets ids 5, 6, 7 and 8;
  // a model outside 1..kMaxBedrooms gets 0 in every slot.
  const int32_t nBedrooms = pHouse->nModel;
  for (int32_t i = 0; i < kHouseUpgradeSlots; ++i) {
    pHouse->Upgrades[i].nItemID = nBedrooms >= 1 && nBedrooms <= kMaxBedrooms ? 4 * (nBedrooms - 1) + i + 1 : 0;
    pHouse->Upgrades[i].bFilled = false;
  }
}

// --- Upgrades ---

int32_t CountHouseUpgrades(const HouseRecord* pHouse) {
  if (pHouse == nullptr)
    return 0;
  int32_t n = 0;
  // Counts only the leading run of done slots; a done slot after an empty one is not counted.
  while (n < kHouseUpgradeSlots && pHouse->Upgrades[n].bFilled)
    ++n;
  return n;
}

int32_t GetLastUpgradeId(const HouseRecord* pHouse) {
  const int32_t n = CountHouseUpgrades(pHouse);
  // n - 1 is the last slot of the leading run, so a slot filled past a gap is never reported.
  return n > 0 ? pHouse->Upgrades[n - 1].nItemID : 0;
}

bool AddHouseUpgrade(HouseRecord* pHouse) {
  if (GetHouseKind(pHouse) != kHouseKindHouse)
    return false;
  const int32_t n = CountHouseUpgrades(pHouse);
  if (n >= kMaxHouseUpgradesInPlay)
    return false;
  // Slot n is the first empty one, which keeps the done slots a contiguous run from slot 0.
  pHouse->Upgrades[n].bFilled = true;
  return true;
}

bool CanUpgradeHouse(const HouseRecord* pHouse) {
  // Only owner 1 may upgrade. The cap is the same three as in AddHouseUpgrade, so a true answer
  // here means AddHouseUpgrade will succeed.
  return pHouse != nullptr && pHouse->nOwner == 1 && GetHouseKind(pHouse) == kHouseKindHouse &&
         CountHouseUpgrades(pHouse) < kMaxHouseUpgradesInPlay;
}

bool IsHouseFullyUpgraded(const HouseRecord* pHouse) {
  return CountHouseUpgrades(pHouse) >= kMaxHouseUpgradesInPlay;
}

std::string GetHouseUpgradeName(int32_t nUpgradeId) {
  char szKey[64];
  // Ids run four per bedroom count. Example: id 7 gives 6 / 4 + 1 = 2 bedrooms and 6 % 4 + 1 = 3
  // stars, the key KIS_HOUSE_UPGRADE_2BR_3STAR.
  if (nUpgradeId >= 1 && nUpgradeId <= 4 * kMaxBedrooms)
    std::snprintf(szKey, sizeof(szKey), "KIS_HOUSE_UPGRADE_%iBR_%iSTAR", (nUpgradeId - 1) / 4 + 1,
                  (nUpgradeId - 1) % 4 + 1);
  else
    std::snprintf(szKey, sizeof(szKey), "KIS_HOUSE_UPGRADE_DEFAULT");
  std::string sName = LocalizedOr(szKey, "");
  // An empty localisation becomes the literal "None".
  if (sName.empty())
    sName = "None";
  CutUtf8(sName, kUpgradeNameMax);
  return sName;
}

// --- Value, rent and power ---

int32_t GetHouseValue(const HouseRecord* pHouse, int32_t nAppealAdjust) {
  const HouseData* pEntry = DefinedEntry(pHouse);
  if (pEntry == nullptr)
    return 0;
  // The value table is indexed by the number of done upgrades, 0 to 3.
  int32_t v = pEntry->nValues[CountHouseUpgrades(pHouse)];
  // Each step rounds on its own, so their order matters. Example: 100000 run down gives 50000,
  // then 60000 on a prime plot, 72000 appraised, and 79200 with appeal 10.
  if (pHouse->bRundown)
    v = PercentStep(v, 50, 50);
  if (StandsOnPrimePlot(pHouse))
    v = PercentStep(v, 120, 100);
  if (pHouse->bAppraised)
    v = PercentStep(v, 120, 100);
  // Only kind House has appeal applied to its value; other kinds keep the stepped value.
  if (pEntry->nKind == kHouseKindHouse)
    v = AppealStep(v, ClampAppeal(int64_t{pHouse->nAppeal} + nAppealAdjust), 50);
  return v;
}

int32_t GetHouseTopValue(const HouseRecord* pHouse) {
  if (DefinedEntry(pHouse) == nullptr)
    return 0;
  // The same steps over a copy that stands with three upgrades done.
  HouseRecord top = *pHouse;
  // Fills slots 0 to 2 and clears slot 3, so CountHouseUpgrades on the copy gives 3. Run down,
  // prime and appraisal carry over from the record.
  for (int32_t i = 0; i < kHouseUpgradeSlots; ++i)
    top.Upgrades[i].bFilled = i < kMaxHouseUpgradesInPlay;
  // Adjustment 0: a planned job's appeal is not part of the top value.
  return GetHouseValue(&top, 0);
}

int32_t GetHouseNextValue(const HouseRecord* pHouse) {
  const HouseData* pEntry = DefinedEntry(pHouse);
  if (pEntry == nullptr)
    return 0;
  const int32_t n = CountHouseUpgrades(pHouse);
  // Once the house is fully upgraded, the answer is the current value, which does include the
  // run-down halving.
  if (n >= kMaxHouseUpgradesInPlay)
    return GetHouseValue(pHouse, 0);
  // Unlike GetHouseValue there is no run-down step here, and appeal applies to every kind.
  int32_t v = pEntry->nValues[n + 1];
  if (StandsOnPrimePlot(pHouse))
    v = PercentStep(v, 120, 100);
  if (pHouse->bAppraised)
    v = PercentStep(v, 120, 100);
  return AppealStep(v, ClampAppeal(pHouse->nAppeal), 50);
}

int32_t GetHouseOfferPrice(const HouseRecord* pHouse) {
  // Example: a value of 79200 gives 67320, rounded down to 67300.
  return PercentStep(GetHouseValue(pHouse, 0), 85, 50);
}

int32_t GetHouseRent(const HouseRecord* pHouse, int32_t nAppealAdjust) {
  const HouseData* pEntry = DefinedEntry(pHouse);
  // A run-down house earns no rent at all.
  if (pEntry == nullptr || pHouse->bRundown)
    return 0;
  int32_t r = pEntry->nRents[CountHouseUpgrades(pHouse)];
  if (StandsOnPrimePlot(pHouse))
    r = PercentStep(r, 120, 100);
  // Staging raises rent by half. The rent steps round to 100 and the appeal step rounds to 25.
  if (pHouse->bStaged)
    r = PercentStep(r, 150, 100);
  return AppealStep(r, ClampAppeal(int64_t{pHouse->nAppeal} + nAppealAdjust), 25);
}

int32_t GetHouseNextRent(const HouseRecord* pHouse) {
  const HouseData* pEntry = DefinedEntry(pHouse);
  if (pEntry == nullptr)
    return 0;
  const int32_t n = CountHouseUpgrades(pHouse);
  // At the cap this returns the current rent, so a run-down house answers 0 here too.
  if (n >= kMaxHouseUpgradesInPlay)
    return GetHouseRent(pHouse, 0);
  int32_t r = pEntry->nRents[n + 1];
  if (StandsOnPrimePlot(pHouse))
    r = PercentStep(r, 120, 100);
  if (pHouse->bStaged)
    r = PercentStep(r, 150, 100);
  return AppealStep(r, ClampAppeal(pHouse->nAppeal), 25);
}

int32_t GetHouseBaseValue(int32_t nModel, const PlotRecord* pPlot) {
  if (!IsModelDefined(nModel))
    return 0;
  const int32_t v = GetHouseData(nModel)->nValues[0];
  // Uses the first table entry, the value with no upgrades; no appraisal or appeal applies.
  return IsPrime(pPlot) ? PercentStep(v, 120, 100) : v;
}

int32_t GetHouseBaseRent(int32_t nModel, const PlotRecord* pPlot, int32_t nAppeal) {
  if (!IsModelDefined(nModel))
    return 0;
  int32_t r = GetHouseData(nModel)->nRents[0];
  if (IsPrime(pPlot))
    r = PercentStep(r, 120, 100);
  // The appeal is passed in rather than read from a record, since no record exists yet.
  return AppealStep(r, ClampAppeal(nAppeal), 25);
}

int32_t GetStructurePower(const HouseRecord* pHouse) {
  const HouseData* pEntry = DefinedEntry(pHouse);
  if (pEntry == nullptr || pEntry->nKind != kHouseKindPower)
    return 0;
  // Owning the service doubles the table output through a double product that is truncated back to
  // int32.
  return OwnsService(kPowerServiceModel) ? Kiv_TruncToInt32(2.0 * pEntry->nPower) : pEntry->nPower;
}

// --- Damage ---

bool PickHouseDamage(HouseRecord* pHouse) {
  if (GetHouseKind(pHouse) != kHouseKindHouse || pHouse->nDamageCategory != kDamageNone)
    return false;
  // Categories 1 to 4, matching kDamagePlumbing through kDamagePest.
  int32_t c = plat::Random() % 4 + 1;
  // Redraws only while the draw equals the previous category.
  for (int32_t nDraws = 1; c == pHouse->nPrevDamageCategory && nDraws < kMaxDamageDraws; ++nDraws)
    c = plat::Random() % 4 + 1;
  // Storing the new category as the previous one makes the next pick avoid it.
  pHouse->nPrevDamageCategory = c;
  pHouse->nDamageCategory = c;
  pHouse->nDamageFlag = 1;
  return true;
}

std::string GetDamageCategoryName(int32_t nCategory) {
  static constexpr struct {
    const char* pszKey;
    const char* pszDefault;
  } kNames[] = {
      {"KIS_DAMAGE_CATEGORY_PLUMBING", "plumbing"},
      {"KIS_DAMAGE_CATEGORY_ELECTRICAL", "electrical"},
      {"KIS_DAMAGE_CATEGORY_STRUCTURAL", "structural"},
      {"KIS_DAMAGE_CATEGORY_PEST", "pest"},
  };
  // Checks the range before indexing, since kNames is indexed by category minus one.
  if (nCategory < kDamagePlumbing || nCategory > kDamagePest)
    return "";
  const auto& name = kNames[nCategory - 1];
  std::string sName = LocalizedOr(name.pszKey, name.pszDefault);
  // Falls back to the default text when the localisation is empty.
  return sName.empty() ? name.pszDefault : sName;
}

void UpdateCompoundDamage(HouseRecord* pHouse, uint32_t nMsInState) {
  // Once the stage reaches 3, the update returns at once without reading the level.
  if (pHouse == nullptr || pHouse->nCompoundStage >= kMaxCompoundStage)
    return;
  const int32_t nSecs = g_LevelMgr.GetDamageCompoundIntervalSecs();
  // Seconds past what an int32 of milliseconds holds are held there.
  const int64_t nInterval =
      nSecs > 0 ? std::min<int64_t>(int64_t{nSecs} * 1000, INT32_MAX) : kDefaultCompoundIntervalMs;
  // A long jump in time (a loaded game) still ends at the last stage.
  const int32_t nStage = static_cast<int32_t>(std::min<int64_t>(nMsInState / nInterval, kMaxCompoundStage));
  // Only a change of stage triggers the cue, the animation and the bar refresh. Example: with a 20
  // s interval, 45000 ms in state gives stage 2, and 100000 ms gives 5, capped to 3.
  if (nStage == pHouse->nCompoundStage)
    return;
  pHouse->nCompoundStage = nStage;
  PlayHouseDamageCompoundSound();
  StartCompoundAni(GetPlot(pHouse->nPlot));
  if (IsSelectedPlot(pHouse->nPlot))
    WorldHost().RequestBarReopen();
}

void ClearHouseDamage(HouseRecord* pHouse) {
  if (pHouse == nullptr)
    return;
  // Icons and timed commands are removed only when the house was damaged; the stage and category
  // are reset in every case.
  if (pHouse->nDamageCategory != kDamageNone) {
    for (int32_t nKind = kFirstDamageIconKind; nKind <= kLastDamageIconKind; ++nKind)
      KillSpritesOfKind(nKind, false);
    for (int32_t nKind : kTimedDamageCommandKinds)
      WorldHost().RemoveCommandsOfKind(nKind);
  }
  pHouse->nCompoundStage = 0;
  pHouse->nDamageCategory = kDamageNone;
}

// --- Structure events ---

void CheckParkDirtyEvent(HouseRecord* pHouse, PlotRecord* pPlot, uint32_t nMsInState) {
  // The plot's own House must be this record, the plot must be idle, and play must be in its
  // playing sub-state.
  if (pHouse == nullptr || pPlot == nullptr || &pPlot->House != pHouse || GetHouseKind(pHouse) != kHouseKindPark ||
      pPlot->nState != kPlotStateIdle || g_nPlaySubState != kPlaySubPlaying)
    return;
  const int32_t nSecs =
      pHouse->nParkDirtyCount > 0 ? g_LevelMgr.GetParkDirtyIntervalSecs() : g_LevelMgr.GetParkDirtyFirstTimeSecs();
  if (OwnsService(kCleaningServiceModel))
    return;
  // The time must be strictly longer: at exactly nSecs * 1000 ms nothing happens. The int64
  // product cannot overflow.
  if (int64_t{nMsInState} <= int64_t{nSecs} * 1000)
    return;
  pPlot->nState = kPlotStateParkDirty;
  // Zeroing the time in state starts the dirty state's own clock.
  pPlot->nTimeInState = 0;
  ++pHouse->nParkDirtyCount;
  WorldHost().RequestBarReopen();
}

void CheckHelpWantedEvent(HouseRecord* pHouse, PlotRecord* pPlot, uint32_t nMsInState) {
  if (pHouse == nullptr || pPlot == nullptr || &pPlot->House != pHouse || GetHouseKind(pHouse) != kHouseKindShop ||
      pPlot->nState != kPlotStateIdle || g_nPlaySubState != kPlaySubPlaying)
    return;
  // The cap is checked first, so once the level's maximum is reached no further event can occur,
  // whatever is owned.
  if (pHouse->nHelpWantedCount >= g_LevelMgr.GetHelpWantedMaxEvents())
    return;
  if (OwnsService(kStaffingServiceModel))
    return;
  const int32_t nSecs =
      pHouse->nHelpWantedCount > 0 ? g_LevelMgr.GetHelpWantedIntervalSecs() : g_LevelMgr.GetHelpWantedFirstTimeSecs();
  if (int64_t{nMsInState} <= int64_t{nSecs} * 1000)
    return;
  // The job's elapsed time is stored before ClearPlotJob wipes it.
  pHouse->nSavedJobTime = pPlot->Job.nElapsed;
  ClearPlotJob(pPlot);
  pPlot->nState = kPlotStateHelpWanted;
  pPlot->nTimeInState = 0;
  ++pHouse->nHelpWantedCount;
  WorldHost().RequestBarReopen();
}

// --- Saved form ---

uint8_t* SaveHouseRecord(uint8_t* p, const HouseRecord* pHouse) {
  const HouseRecord& h = *pHouse;
  // Every field, booleans included, takes one four-byte word: 30 field words plus two per upgrade
  // slot give the 152 bytes of kHouseRecordBytes with four slots.
  auto putBool = [](uint8_t* q, bool b) { return Kiv_PutI32(q, b ? 1 : 0); };
  // The order here must match LoadHouseRecord word for word; a change to one needs the same change
  // in the other.
  p = Kiv_PutI32(p, h.nPlot);
  p = Kiv_PutI32(p, h.nModel);
  p = Kiv_PutI32(p, h.nOwner);
  p = Kiv_PutI32(p, h.nDamageCategory);
  p = Kiv_PutI32(p, h.nDamageFlag);
  p = Kiv_PutI32(p, h.nPrevDamageCategory);
  p = Kiv_PutI32(p, h.nOfferPrice);
  p = Kiv_PutI32(p, h.nOfferOwner);
  // The age is stored before the compound stage, the other way round from the record.
  p = Kiv_PutU32(p, h.nAge);
  p = Kiv_PutI32(p, h.nCompoundStage);
  p = putBool(p, h.bInspected);
  p = putBool(p, h.bPermit);
  p = putBool(p, h.bBankAdvisor);
  p = Kiv_PutI32(p, h.nAppeal);
  p = Kiv_PutI32(p, h.nLotAppeal);
  p = Kiv_PutI32(p, h.nPaintColour);
  p = putBool(p, h.bLandscaped);
  p = putBool(p, h.bLightning200);
  p = putBool(p, h.bLightning207);
  p = Kiv_PutI32(p, h.nParkDirtyCount);
  p = Kiv_PutI32(p, h.nHelpWantedCount);
  p = Kiv_PutU32(p, h.nSavedJobTime);
  p = putBool(p, h.bRundown);
  p = putBool(p, h.bHasTech);
  p = putBool(p, h.bFancyShop);
  p = putBool(p, h.bStaged);
  p = putBool(p, h.bAppraised);
  p = Kiv_PutI32(p, h.nLandscapeGlowDelay);
  p = Kiv_PutI32(p, h.nReserved);
  p = Kiv_PutI32(p, h.nPowerUse);
  for (const HouseUpgradeSlot& slot : h.Upgrades) {
    p = Kiv_PutI32(p, slot.nItemID);
    p = putBool(p, slot.bFilled);
  }
  return p;
}

const uint8_t* LoadHouseRecord(const uint8_t* p, HouseRecord* pHouse) {
  HouseRecord& h = *pHouse;
  // Each reader takes the cursor by reference and advances it four bytes; nothing checks against
  // the end of the buffer.
  auto getI32 = [&p]() {
    const int32_t n = Kiv_GetI32(p);
    p += 4;
    return n;
  };
  auto getU32 = [&p]() {
    const uint32_t n = Kiv_GetU32(p);
    p += 4;
    return n;
  };
  auto getBool = [&p]() {
    // Any nonzero word reads as true, not only 1.
    const bool b = Kiv_GetU32(p) != 0;
    p += 4;
    return b;
  };
  h.nPlot = getI32();
  h.nModel = getI32();
  h.nOwner = getI32();
  h.nDamageCategory = getI32();
  h.nDamageFlag = getI32();
  h.nPrevDamageCategory = getI32();
  h.nOfferPrice = getI32();
  h.nOfferOwner = getI32();
  h.nAge = getU32();
  h.nCompoundStage = getI32();
  h.bInspected = getBool();
  h.bPermit = getBool();
  h.bBankAdvisor = getBool();
  h.nAppeal = getI32();
  h.nLotAppeal = getI32();
  h.nPaintColour = getI32();
  h.bLandscaped = getBool();
  h.bLightning200 = getBool();
  h.bLightning207 = getBool();
  h.nParkDirtyCount = getI32();
  h.nHelpWantedCount = getI32();
  h.nSavedJobTime = getU32();
  h.bRundown = getBool();
  h.bHasTech = getBool();
  h.bFancyShop = getBool();
  h.bStaged = getBool();
  h.bAppraised = getBool();
  h.nLandscapeGlowDelay = getI32();
  h.nReserved = getI32();
  h.nPowerUse = getI32();
  for (HouseUpgradeSlot& slot : h.Upgrades) {
    slot.nItemID = getI32();
    slot.bFilled = getBool();
  }
  // The returned cursor lies kHouseRecordBytes past the start.
  return p;
}
