// The play state's analytics events: each one's parameters in their fixed order and JSON types, printed
// unformatted and handed to the analytics client.
#include "game/play/PlayAnalytics.h"

#include <cJSON.h>

#include <memory>

#include "game/base/EnergyMgr.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameUtils.h"
#include "game/base/LevelMgr.h"
#include "game/base/LevelTimer.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/base/UserMgr.h"
#include "game/play/GoalMgr.h"
#include "game/world/Player.h"
#include "online/LeanplumMgr.h"

// constinit makes the counters constant-initialized to their member defaults, so they already hold
// zeros before any dynamic initializer in another file can touch them.
constinit LevelAnalyticsCounters g_LevelAnalytics;

namespace {

// cJSON_Delete frees the root together with every item added to it, so whoever owns the root owns
// the whole event object.
struct JsonDeleter {
  void operator()(cJSON* p) const { cJSON_Delete(p); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;

// One event's parameters; any failed addition spoils the event, which is then not sent.
class CEventParams {
public:
  // m_bOk is initialized from m_pRoot, which works only because m_pRoot is declared before it. If
  // cJSON_CreateObject fails, m_bOk starts false, every later addition is skipped, and Print
  // answers empty.
  CEventParams() : m_pRoot(cJSON_CreateObject()), m_bOk(m_pRoot != nullptr) {}

  // Each addition returns the object for chaining. After the first failure, later keys are not
  // even tried, since one missing key spoils the whole event. cJSON keeps keys in the order they
  // were added, which fixes the printed order, and integer values reach JSON as doubles.
  CEventParams& Number(const char* pszName, double d) {
    if (m_bOk && cJSON_AddNumberToObject(m_pRoot.get(), pszName, d) == nullptr)
      m_bOk = false;
    return *this;
  }
  CEventParams& Bool(const char* pszName, bool b) {
    if (m_bOk && cJSON_AddBoolToObject(m_pRoot.get(), pszName, b ? 1 : 0) == nullptr)
      m_bOk = false;
    return *this;
  }
  // "NumPlays" only for a level with a town level record; GnomeFound beside it when asked.
  CEventParams& Plays(bool bWithGnome = false) {
    // The record is read at the time of the call. Without a current town level, neither NumPlays
    // nor GnomeFound is added, and the event goes out without them.
    const CTownLevel* pLevel = g_LevelMgr.GetCurrentTownLevel();
    if (pLevel == nullptr)
      return *this;
    Number("NumPlays", pLevel->m_nPlayCount);
    if (bWithGnome)
      Bool("GnomeFound", pLevel->m_bGnomeFound);
    return *this;
  }
  // The text, or empty when the object could not be built.
  std::string Print() const {
    if (!m_bOk)
      return "";
    // cJSON allocates the printed text, so it is copied into the string and then released with
    // cJSON_free. Even an empty object prints as {}, so an empty answer can only mean failure.
    char* psz = cJSON_PrintUnformatted(m_pRoot.get());
    if (psz == nullptr)
      return "";
    std::string s = psz;
    cJSON_free(psz);
    return s;
  }

private:
  JsonPtr m_pRoot;
  bool m_bOk;
};

// The flag is checked on each call, so switching tracking off stops the very next event.
bool AnalyticsOn() {
  return !g_LeanplumMgr.m_bEventTrackingOff;
}

// An event whose parameters could not be built is logged and dropped; it is never sent without
// parameters.
void Send(const char* pszEvent, const CEventParams& params) {
  const std::string sParams = params.Print();
  if (sParams.empty()) {
    LogPrintf("Analytics : the parameters of %s could not be built\n", pszEvent);
    return;
  }
  g_LeanplumMgr.TrackEventWithParams(pszEvent, sParams.c_str());
}

// Converts milliseconds to seconds and keeps the fraction: 61500 ms reports 61.5.
double SecondsUsed() {
  return g_nLevelCompletionMs / 1000.0;
}
double SecondsRemaining() {
  return g_nLevelRemainingMs / 1000.0;
}

}  // namespace

// Value-initializing the struct sets every count to 0 and both flags to false.
void ResetLevelAnalytics() {
  g_LevelAnalytics = LevelAnalyticsCounters{};
}

void TrackLevelStarted() {
  if (!AnalyticsOn())
    return;
  CEventParams params;
  // UsedJumpstart reports bJumpstartPending, the choice made for this level, rather than
  // bJumpstartUsed, which marks that the jump-start was applied.
  params.Number("Level", g_nCurrentLevel)
      .Number("WorldPointsOwned", g_CurrentUser.WorldPoints)
      .Number("Energy", g_EnergyMgr.GetEnergy())
      .Number("TotalStars", g_TownMgr.CountStars())
      .Number("SecondsAllowed", (g_nLevelRemainingMs + 500.0) / 1000.0)
      .Bool("UsedJumpstart", g_LevelAnalytics.bJumpstartPending)
      .Plays();
  Send("LevelStarted", params);
}

void TrackLevelPassed() {
  if (!AnalyticsOn())
    return;
  CEventParams params;
  // WorldGoalCompleted comes from AreOptionalGoalsMet, because StartLevelGoals marks the world
  // goal as optional. Plays(true) adds GnomeFound beside NumPlays, and only this event carries it.
  params.Number("Level", g_nCurrentLevel)
      .Number("WorldPointsOwned", g_CurrentUser.WorldPoints)
      .Number("WorldPointsPurchased", g_LevelAnalytics.nWorldPointsPurchased)
      .Number("WorldPointsSpent", g_LevelAnalytics.nWorldPointsSpent)
      .Number("WorldPointsEarned", g_LevelAnalytics.nWorldPointsEarned)
      .Number("NumberOfWorldPointConversions", g_LevelAnalytics.nWorldPointConversions)
      .Number("Energy", g_EnergyMgr.GetEnergy())
      .Number("StarsEarned", g_LevelTimer.GetStars())
      .Number("TotalStars", g_TownMgr.CountStars())
      .Number("SecondsRemaining", SecondsRemaining())
      .Number("SecondsUsed", SecondsUsed())
      .Number("SecondsToLoseStar", g_LevelTimer.GetSecondsToNextStar())
      .Number("NumProjectExtensions", g_LevelAnalytics.nProjectExtensions)
      .Number("TotalMoney", g_Player.m_nMoney)
      .Bool("JumpstartWasUsed", g_LevelAnalytics.bJumpstartUsed)
      .Bool("WorldGoalCompleted", g_GoalMgr.AreOptionalGoalsMet())
      .Plays(true);
  Send("LevelPassed", params);
}

void TrackLevelFailed() {
  if (!AnalyticsOn())
    return;
  CEventParams params;
  // Unlike LevelPassed, NumProjectExtensions goes out here as a boolean that is true after one or
  // more extensions. WorldPointsEarned, stars and money are not reported.
  params.Number("Level", g_nCurrentLevel)
      .Number("WorldPointsOwned", g_CurrentUser.WorldPoints)
      .Number("WorldPointsPurchased", g_LevelAnalytics.nWorldPointsPurchased)
      .Number("WorldPointsSpent", g_LevelAnalytics.nWorldPointsSpent)
      .Number("NumberOfWorldPointConversions", g_LevelAnalytics.nWorldPointConversions)
      .Number("Energy", g_EnergyMgr.GetEnergy())
      .Number("SecondsUsed", SecondsUsed())
      .Bool("JumpstartWasUsed", g_LevelAnalytics.bJumpstartUsed)
      .Bool("WorldGoalCompleted", g_GoalMgr.AreOptionalGoalsMet())
      .Bool("NumProjectExtensions", g_LevelAnalytics.nProjectExtensions > 0)
      .Plays();
  Send("LevelFailed", params);
}

void TrackGnomeFound() {
  if (!AnalyticsOn())
    return;
  CEventParams params;
  params.Number("Level", g_nCurrentLevel)
      .Number("SecondsUsed", SecondsUsed())
      .Number("SecondsRemaining", SecondsRemaining())
      .Plays();
  Send("GnomeFound", params);
}

void TrackWorldGoalCompleted() {
  if (!AnalyticsOn())
    return;
  CEventParams params;
  params.Number("Level", g_nCurrentLevel)
      .Number("SecondsUsed", SecondsUsed())
      .Number("SecondsRemaining", SecondsRemaining())
      .Plays();
  Send("WorldGoalCompleted", params);
}

void TrackJumpstartUsed() {
  if (!AnalyticsOn())
    return;
  CEventParams params;
  params.Number("Level", g_nCurrentLevel).Number("JumpstartsRemaining", g_CurrentUser.Jumpstarts).Plays();
  Send("JumpstartUsed", params);
}

void TrackPartnershipTabClicked() {
  if (!AnalyticsOn())
    return;
  CEventParams params;
  params.Number("Level", g_nCurrentLevel)
      .Number("PartnershipsOwned", CountPurchasedFeatures())
      .Number("SecondsUsed", SecondsUsed())
      .Number("SecondsRemaining", SecondsRemaining())
      .Plays();
  Send("PartnershipTabClicked", params);
}

void TrackWorldPointConversion() {
  // The conversion is counted before the analytics check, so LevelPassed and LevelFailed see every
  // conversion, including those made while tracking was off.
  ++g_LevelAnalytics.nWorldPointConversions;
  if (!AnalyticsOn())
    return;
  const int32_t nCost = g_FeatureMgr.m_nWorldPointsConvertCost;
  CEventParams params;
  params.Number("Level", g_nCurrentLevel)
      .Number("SecondsUsed", SecondsUsed())
      .Number("SecondsRemaining", SecondsRemaining())
      .Number("PointsCost", nCost)
      .Number("CashValue", g_FeatureMgr.m_nWorldPointsConvertCash)
      .Number("TotalMoney", g_Player.m_nMoney)
      .Plays();
  const std::string sParams = params.Print();
  if (sParams.empty()) {
    LogPrintf("Analytics : the parameters of WorldPointsConverted could not be built\n");
    return;
  }
  // This goes through the client's own conversion call, with the point cost passed beside the
  // parameter text, instead of through Send. A build failure is logged the same way Send logs it.
  g_LeanplumMgr.TrackWorldPointsConverted(sParams.c_str(), nCost);
}

void TrackOutOfEnergy() {
  if (!AnalyticsOn())
    return;
  CEventParams params;
  // This and TrackProgressMapOutOfEnergy both send the name OutOfEnergy; only OnProgressMap tells
  // them apart.
  params.Number("Level", g_nCurrentLevel).Bool("OnProgressMap", false).Plays();
  Send("OutOfEnergy", params);
}

void TrackOutOfTime() {
  if (!AnalyticsOn())
    return;
  CEventParams params;
  params.Number("Level", g_nCurrentLevel).Plays();
  Send("OutOfTime", params);
}

void TrackProgressMapOutOfEnergy() {
  if (!AnalyticsOn())
    return;
  CEventParams params;
  params.Number("Level", g_nCurrentLevel).Bool("OnProgressMap", true).Plays();
  Send("OutOfEnergy", params);
}

void TrackPassportGateLocked() {
  if (!AnalyticsOn())
    return;
  // A level with no town reports Town 0. This event carries no NumPlays.
  const CTown* pTown = g_TownMgr.FindTownOfLevel(g_nCurrentLevel);
  CEventParams params;
  params.Number("Town", pTown != nullptr ? static_cast<double>(pTown->m_nTown) : 0.0)
      .Number("Gate", g_TownMgr.GetGateNumberOfCurrentTown());
  Send("PassportGateLocked", params);
}
