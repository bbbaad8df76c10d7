// The features table and its remote overrides.
#include "game/base/FeatureMgr.h"

#include <string>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "game/base/GameUtils.h"
#include "online/LeanplumMgr.h"

constinit CFeatureMgr g_FeatureMgr;

namespace {

// Section and key names plus a pointer to member, so one loop can clear, read or override any
// field by table.
struct IntRow {
  const char* pszSection;
  const char* pszKey;
  int32_t CFeatureMgr::*pField;
};
struct FlagRow {
  const char* pszSection;
  const char* pszKey;
  bool CFeatureMgr::*pField;
};

// Each X entry is stringised into its section and key names and pasted into the member name. The
// same list in FeatureMgr.h declares the fields, so one new entry adds both the field and its row.
#define KIV_FEATURE_INT_ROW(section, key) {#section, #key, &CFeatureMgr::m_n##section##key},
#define KIV_FEATURE_FLAG_ROW(section, key) {#section, #key, &CFeatureMgr::m_b##section##key},
constexpr IntRow kIntRows[] = {KIV_FEATURE_INTS(KIV_FEATURE_INT_ROW)};
constexpr FlagRow kFlagRows[] = {KIV_FEATURE_FLAGS(KIV_FEATURE_FLAG_ROW)};
#undef KIV_FEATURE_INT_ROW
#undef KIV_FEATURE_FLAG_ROW

// The values that remote tuning may replace, in the order they are applied.
constexpr IntRow kOverrides[] = {
    {"WorldPoints", "Starting", &CFeatureMgr::m_nWorldPointsStarting},
    {"WorldPoints", "Gnome", &CFeatureMgr::m_nWorldPointsGnome},
    {"WorldPoints", "WorldGoal", &CFeatureMgr::m_nWorldPointsWorldGoal},
    {"WorldPoints", "FriendInvite", &CFeatureMgr::m_nWorldPointsFriendInvite},
    {"WorldPoints", "ConvertCost", &CFeatureMgr::m_nWorldPointsConvertCost},
    {"WorldPoints", "ConvertCash", &CFeatureMgr::m_nWorldPointsConvertCash},
    {"Jumpstarts", "Starting", &CFeatureMgr::m_nJumpstartsStarting},
    {"Jumpstarts", "ExtraMoneyPercent", &CFeatureMgr::m_nJumpstartsExtraMoneyPercent},
    {"Jumpstarts", "ExtraWorkers", &CFeatureMgr::m_nJumpstartsExtraWorkers},
    {"Jumpstarts", "ExtraMaterialsPercent", &CFeatureMgr::m_nJumpstartsExtraMaterialsPercent},
    {"Energy", "RegenDurationInMinutes", &CFeatureMgr::m_nEnergyRegenDurationInMinutes},
    {"Energy", "Max", &CFeatureMgr::m_nEnergyMax},
    {"Energy", "RegenAmount", &CFeatureMgr::m_nEnergyRegenAmount},
    {"Energy", "CostForNewLevel", &CFeatureMgr::m_nEnergyCostForNewLevel},
    {"Energy", "CostForReplayLevel", &CFeatureMgr::m_nEnergyCostForReplayLevel},
    {"Bank", "InterestRate", &CFeatureMgr::m_nBankInterestRate},
    {"Bank", "AdvisorInterestRate", &CFeatureMgr::m_nBankAdvisorInterestRate},
    {"Bank", "InterestPeriodInSeconds", &CFeatureMgr::m_nBankInterestPeriodInSeconds},
};

// One item name is looked up under two type codes, the KEF form first and KIF as the fallback.
constexpr const char* kFeaturesItem = "INFO_FEATURES";

}  // namespace

void CFeatureMgr::Clear() {
  for (const IntRow& row : kIntRows)
    this->*row.pField = 0;
  for (const FlagRow& row : kFlagRows)
    this->*row.pField = false;
}

// Clear runs first, so every failure path returns false with all values at 0 and no remote
// overrides applied.
bool CFeatureMgr::LoadFeatures() {
  Clear();
  CKivRezDir* pRoot = g_RezMgr.GetRootDir();
  if (pRoot == nullptr)
    return false;
  CKivRezItem* pItem = pRoot->FindItem(kFeaturesItem, PackTypeCode("KEF"));
  if (pItem != nullptr)
    LogPrintf("CFeatureMgr::LoadFeatures() - Using .kef file\n");
  else
    pItem = pRoot->FindItem(kFeaturesItem, PackTypeCode("KIF"));
  if (pItem == nullptr)
    return false;
  CKivInfo info;
  if (!info.LoadFromRezItem(pItem)) {
    LogPrintf("CFeatureMgr::LoadFeatures() - could not read %s\n", kFeaturesItem);
    return false;
  }
  // A key missing from the table reads as the default 0.
  for (const IntRow& row : kIntRows)
    this->*row.pField = info.GetParamInt(row.pszSection, nullptr, nullptr, row.pszKey, 0);
  // A flag reads "true"/"false" or a number (any value but 0 is on).
  for (const FlagRow& row : kFlagRows)
    this->*row.pField = info.GetParamBool(row.pszSection, nullptr, nullptr, row.pszKey, false) ||
                        info.GetParamInt(row.pszSection, nullptr, nullptr, row.pszKey, 0) != 0;
  // Overrides run after the table, so a remote value wins. The table value is passed as the
  // fallback, and the path reads like "Features/Energy/Max".
  for (const IntRow& row : kOverrides) {
    const std::string sPath = std::string("Features/") + row.pszSection + "/" + row.pszKey;
    this->*row.pField = g_LeanplumMgr.GetVarInt(sPath.c_str(), this->*row.pField);
  }
  return true;
}
