// The structure rules: a house record's value, rent, offer and power, its upgrade slots, its damage and
// compounding, the dirty-park and help-wanted events, and its saved form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/world/PlotStates.h"

struct HouseRecord;
struct PlotRecord;

// The saved form of a house record.
inline constexpr size_t kHouseRecordBytes = 152;
// A house takes at most this many upgrades in play; the fourth slot stays empty.
inline constexpr int32_t kMaxHouseUpgradesInPlay = 3;
inline constexpr int32_t kMaxCompoundStage = 3;
inline constexpr int32_t kHouseAppealLimit = 95;

enum DamageCategory : int32_t {
  kDamageNone = 0,
  kDamagePlumbing = 1,
  kDamageElectrical = 2,
  kDamageStructural = 3,
  kDamagePest = 4,
};

// v x p / 100 in double precision, truncated toward zero, then down to a multiple of m.
int32_t PercentStep(int32_t nValue, int32_t nPercent, int32_t nMultiple);

// --- The record ---
// Plot -1, everything else 0 or false.
void InitHouseRecord(HouseRecord* pHouse);
// Needs plot >= 0, a defined model and owner 0 or 1; otherwise false and the record is untouched.
bool CreateHouseRecord(HouseRecord* pHouse, int32_t nModel, int32_t nPlot, int32_t nOwner);
// A House named by a bedroom id n (1..6) gets the upgrade ids 4(n-1)+1 .. 4(n-1)+4, none done; any other
// model keeps ids 0.
void AssignUpgradeIds(HouseRecord* pHouse);

// --- Upgrades ---
// Done slots from the first up to the first not done.
int32_t CountHouseUpgrades(const HouseRecord* pHouse);
// The id of the last done slot; 0 without upgrades.
int32_t GetLastUpgradeId(const HouseRecord* pHouse);
// A House with fewer than three upgrades marks its next slot done; false otherwise.
bool AddHouseUpgrade(HouseRecord* pHouse);
bool CanUpgradeHouse(const HouseRecord* pHouse);
bool IsHouseFullyUpgraded(const HouseRecord* pHouse);
// The localised name of an upgrade id (1..24; any other id the default key's), "None" without a text.
std::string GetHouseUpgradeName(int32_t nUpgradeId);

// --- Value, rent and power (0 for an undefined model) ---
// The adjustment is added to the record's appeal before clamping; the bar menus pass a planned job's appeal.
int32_t GetHouseValue(const HouseRecord* pHouse, int32_t nAppealAdjust);
// The value with three upgrades.
int32_t GetHouseTopValue(const HouseRecord* pHouse);
// The value and rent with one upgrade more (never run down); the current ones once fully upgraded.
int32_t GetHouseNextValue(const HouseRecord* pHouse);
int32_t GetHouseNextRent(const HouseRecord* pHouse);
// What a private party offers: 85 % of the value.
int32_t GetHouseOfferPrice(const HouseRecord* pHouse);
int32_t GetHouseRent(const HouseRecord* pHouse, int32_t nAppealAdjust);
// A model before it stands anywhere: on a prime plot when one is given.
int32_t GetHouseBaseValue(int32_t nModel, const PlotRecord* pPlot);
int32_t GetHouseBaseRent(int32_t nModel, const PlotRecord* pPlot, int32_t nAppeal);
// A power plant's output, doubled while the player owns the repair service (model 207).
int32_t GetStructurePower(const HouseRecord* pHouse);

// --- Damage ---
// A House without damage gets a category other than its previous one (six draws at most); false otherwise.
bool PickHouseDamage(HouseRecord* pHouse);
// The localised category name; "" for no category.
std::string GetDamageCategoryName(int32_t nCategory);
// Per frame for a damaged house: the compound stage follows the time in the damaged state, one stage per
// DamageCompoundIntervalSecs (30 s when not above 0), up to 3; each change plays its cue, starts the
// compound animation and refreshes the bar when the plot is the selected one.
void UpdateCompoundDamage(HouseRecord* pHouse, uint32_t nMsInState);
// Removes the damage icons and their timed commands; the category and compound stage go back to 0.
void ClearHouseDamage(HouseRecord* pHouse);

// --- Structure events (the per-plot update calls them once the features table unlocks them) ---
// An idle park of the plot gets dirty after its first-time or interval seconds, unless the player owns
// the cleaning service (model 202).
void CheckParkDirtyEvent(HouseRecord* pHouse, PlotRecord* pPlot, uint32_t nMsInState);
// An idle shop asks for help (up to the level's maximum), unless the player owns the staffing service
// (model 206); its running job's elapsed time is kept and the job cleared.
void CheckHelpWantedEvent(HouseRecord* pHouse, PlotRecord* pPlot, uint32_t nMsInState);

// --- Saved form (152 bytes, little-endian) ---
// The cursor must have room for kHouseRecordBytes; answers the position after them.
uint8_t* SaveHouseRecord(uint8_t* pCursor, const HouseRecord* pHouse);
// Every field as stored (a boolean word other than 0 is true); the caller checks the ranges.
const uint8_t* LoadHouseRecord(const uint8_t* pCursor, HouseRecord* pHouse);
