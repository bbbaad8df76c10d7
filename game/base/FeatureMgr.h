// The features table: economy and unlock values read once at start-up from "INFO_FEATURES", some of them
// replaced by remote tuning variables.
#pragma once

#include <cstdint>

// Every value in table order: section (info type), key (param of its first element).
#define KIV_FEATURE_INTS(X)                     \
  X(UnlockLevels, Damage)                       \
  X(UnlockLevels, CompoundDamage)               \
  X(UnlockLevels, Inspection)                   \
  X(UnlockLevels, FastWorkers)                  \
  X(UnlockLevels, Landscaping)                  \
  X(UnlockLevels, Staging)                      \
  X(UnlockLevels, Appraisals)                   \
  X(UnlockLevels, HelpWanted)                   \
  X(UnlockLevels, BankAdvisors)                 \
  X(UnlockLevels, DirtyParks)                   \
  X(UnlockLevels, OfferDouble)                  \
  X(UnlockLevels, FlipIt)                       \
  X(UnlockLevels, Permits)                      \
  X(UnlockLevels, Paint)                        \
  X(UnlockLevels, PowerBreakdowns)              \
  X(WorldPoints, Starting)                      \
  X(WorldPoints, Gnome)                         \
  X(WorldPoints, WorldGoal)                     \
  X(WorldPoints, FriendInvite)                  \
  X(WorldPoints, ConvertCost)                   \
  X(WorldPoints, ConvertCash)                   \
  X(Jumpstarts, Starting)                       \
  X(Jumpstarts, ExtraMoneyPercent)              \
  X(Jumpstarts, ExtraMaterialsPercent)          \
  X(Jumpstarts, ExtraWorkers)                   \
  X(Friends, RestTimeInMinutes)                 \
  X(Lives, RegenDurationInMinutes)              \
  X(Lives, RegenDurationMaxForCheatersInHours)  \
  X(Lives, Max)                                 \
  X(Energy, RegenAmount)                        \
  X(Energy, RegenDurationInMinutes)             \
  X(Energy, RegenDurationMaxForCheatersInHours) \
  X(Energy, Max)                                \
  X(Energy, CostForNewLevel)                    \
  X(Energy, CostForReplayLevel)                 \
  X(Bank, InterestRate)                         \
  X(Bank, AdvisorInterestRate)                  \
  X(Bank, InterestPeriodInSeconds)              \
  X(Facebook, MaxInviteConnectAsks)             \
  X(Dev, WorldPointsIncrement)

#define KIV_FEATURE_FLAGS(X)      \
  X(Dev, SkipInviteDialog)        \
  X(Dev, ForceInviteDialog)       \
  X(Dev, PlayButtonDoesGotoLevel) \
  X(Dev, SkipProgressMapBetweenLevels)

class CFeatureMgr {
public:
  // Clears every value, reads the table (the enciphered form first) and applies the remote overrides.
  // Answers whether a table was read.
  bool LoadFeatures();
  // Every value 0 (false).
  void Clear();

#define KIV_FEATURE_INT_FIELD(section, key) int32_t m_n##section##key = 0;
#define KIV_FEATURE_FLAG_FIELD(section, key) bool m_b##section##key = false;
  KIV_FEATURE_INTS(KIV_FEATURE_INT_FIELD)
  KIV_FEATURE_FLAGS(KIV_FEATURE_FLAG_FIELD)
#undef KIV_FEATURE_INT_FIELD
#undef KIV_FEATURE_FLAG_FIELD
};

extern CFeatureMgr g_FeatureMgr;
