// The tip rules of every level: the general tips, the explanations and the feature scripts of levels 4 and on.
// Every rule advances its cell only when its talk starts; one whose talk cannot start is tried again later.
#include "game/screens/TipScripts.h"

#include <cstdio>

#include "Src/runtime/KivGuiCtrlList.h"

#include "game/base/FeatureMgr.h"
#include "game/base/GameStats.h"
#include "game/base/HouseData.h"
#include "game/base/InterfaceIds.h"
#include "game/base/LevelMgr.h"
#include "game/base/LevelTimer.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/base/UserMgr.h"
#include "game/interface/Bar.h"
#include "game/interface/TopBar.h"
#include "game/screens/ScreensHost.h"
#include "game/screens/TipMgr.h"
#include "game/screens/TipSteps.h"
#include "game/screens/TutorialLessons.h"
#include "game/world/EventMgr.h"
#include "game/world/GnomeMgr.h"
#include "game/world/MapMgr.h"
#include "game/world/MapQueries.h"
#include "game/world/PersonList.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotStates.h"
#include "game/world/StructureRules.h"
#include "game/world/WorldHost.h"

using namespace tips;

namespace {

// The wait passed to Quiet, and so to IsMayorQuiet, by most rules here; kLongQuietMs is used for
// the worker-menu tips and all of level 7.
constexpr uint32_t kQuietMs = 2200;
constexpr uint32_t kLongQuietMs = 3500;
// Owner numbers compared with House.nOwner; the player's 1 is the same owner IsOwnEmptyLot tests
// for.
constexpr int32_t kPlayer = 1;
constexpr int32_t kNobody = 0;
constexpr int32_t kUntilClick = kTipArrowUntilClick;
constexpr int32_t kWhileTalking = kTipArrowWhileTalking;
// The plot kind counted for broken power in the explanations' GoalMetWithBreakdown rule.
constexpr int32_t kKindPower = 5;

// Statistics words of the level.
constexpr int32_t kStatDemolished = 4;
// Indices into the statistics counters; LevelStat returns 0 for any index outside the counter
// array.
constexpr int32_t kStatRepaired = 5;
constexpr int32_t kStatUpgraded = 6;
// The general tips read this counter straight from g_GameStats, while level 9 reads it through
// LevelStat.
constexpr int32_t kStatInspected = 10;
constexpr int32_t kStatPainted = 12;
constexpr int32_t kStatLandscaped = 13;
constexpr int32_t kStatRestored = 17;
constexpr int32_t kStatStaged = 29;
constexpr int32_t kStatAppraised = 30;
constexpr int32_t kStatFlipped = 31;
constexpr int32_t kStatJumpstarts = 33;

// Models.
constexpr int32_t kWorkshop = 200;
constexpr int32_t kSawmill = 201;
constexpr int32_t kGardenCentre = 202;
constexpr int32_t kRealEstateOffice = 203;
// Used as the model in level 15's PointToConstruct, the way the other model numbers are in levels
// 7 and 10.
constexpr int32_t kFirstStructure = 241;

// Both the bar command that closes the GoalMetWithDamage talk and the control level 6 points at on
// a damaged house.
constexpr int32_t kRepairCommand = 3028;

// A() and B() hand out the tips manager's arrays of cells; each rule owns the cell at its fixed
// index and steps it 0, 1, 2 as it goes.
int32_t* A() {
  return g_TipMgr.m_A;
}
int32_t* B() {
  return g_TipMgr.m_B;
}

// A once-rule: talks when the cell is 0 and raises it when the talk starts.
bool Once(int32_t& nCell, const char* pszTopic, uint32_t nDelayMs, bool bHeld = false) {
  // A failed Talk leaves the cell at 0, so the same rule is tried again on a later call.
  if (nCell != 0 || !Talk(pszTopic, nDelayMs, bHeld))
    return false;
  // The value 1 is what the follow-up PointAt steps look for before moving a cell on to 2.
  nCell = 1;
  return true;
}

int32_t Elapsed() {
  // Level time is narrowed to int32 so it can be compared with the millisecond thresholds below.
  return static_cast<int32_t>(g_nLevelElapsedMs);
}

bool AnyJob() {
  return CountPlotsWithAnyJob() > 0;
}

// Only the player's plots of the house kind are counted.
int32_t OwnHousesIn(int32_t nState) {
  return CountPlotsOfKindInState(kHouseKindHouse, nState, kPlayer);
}

int32_t OwnEmptyLots() {
  int32_t n = 0;
  // Bounded by both the map's plot count and kMaxPlots; records with a negative nPlot are skipped.
  for (int32_t i = 0; i < g_MapMgr.m_nPlots && i < kMaxPlots; ++i)
    if (g_Plots[i].nPlot >= 0 && IsOwnEmptyLot(&g_Plots[i]))
      ++n;
  return n;
}

int32_t OwnRundownHouses() {
  int32_t n = 0;
  // Counts the player's run-down plots, and only those whose house kind is a house, so run-down
  // lots of other kinds are ignored.
  for (int32_t i = 0; i < g_MapMgr.m_nPlots && i < kMaxPlots; ++i) {
    const PlotRecord& plot = g_Plots[i];
    if (plot.nPlot >= 0 && plot.House.nOwner == kPlayer && plot.House.bRundown &&
        GetHouseKind(&plot.House) == kHouseKindHouse)
      ++n;
  }
  return n;
}

bool SelectedIs(int32_t nOwner, int32_t nModel, int32_t nState) {
  const PlotRecord* pSel = Selected();
  // A negative model or state matches anything; for example, SelectedIs(kNobody, -1,
  // kPlotStateForSale) accepts any unowned for-sale plot.
  return pSel != nullptr && pSel->House.nOwner == nOwner && (nModel < 0 || pSel->House.nModel == nModel) &&
         (nState < 0 || pSel->nState == nState);
}

// A random own plot in the state that has been in it at least nMinMs and is not the selected one.
PlotRecord* OwnPlotInState(int32_t nState, uint32_t nMinMs) {
  // Only one random candidate is tried: if that pick is too new or is the selected plot, the
  // result is null for this call even when another plot would pass.
  PlotRecord* pPlot = RandomPlot(-1, kPlayer, nState);
  if (pPlot == nullptr || pPlot->nTimeInState < nMinMs || pPlot == Selected())
    return nullptr;
  return pPlot;
}

// A worker's bubble, for the workers' own tips.
bool WorkerTalk(const char* pszTopic, uint32_t nDelayMs) {
  const bool bWasTalking = g_Worker.m_bTalking;
  // Counts as started when ShowTalk reports it or when the worker went from silent to talking, the
  // same test TipSteps uses for the mayor.
  return g_Worker.ShowTalk(pszTopic, nDelayMs, false) || (!bWasTalking && g_Worker.m_bTalking);
}

bool IsTutorialTown() {
  return CLevelMgr::IsTrackOneTownOne();
}

bool WorkerHelpMenu() {
  const int32_t n = MenuType();
  // True only for the listed menu type numbers.
  return n == 2 || n == 3 || n == 4 || n == 5 || n == 10 || n == 12 || n == 13;
}

// Rules 7-20 of the general tips.
bool GeneralTipsAfterCellPhone() {
  // Computed once so every rule below sees the same quiet state in this call.
  const bool q = Quiet(kQuietMs);
  if (UserTip(19) == 0 && g_GameStats.m_anCounters[kStatInspected] > 0 && !Talking() &&
      Once(UserTip(19), "FirstInspection", 500))
    return true;
  const PlotRecord* pSel = Selected();
  // Needs a selected unowned plot that is for sale or has an offer, outside the tutorial, on a
  // track other than 1 or from level 4 on, with enough money for the offer price.
  if (UserTip(21) == 0 && q && !g_TipMgr.m_bTutorial && (g_Track != 1 || g_nCurrentLevel >= 4) && pSel != nullptr &&
      IsOnMarket(pSel) && pSel->House.nOwner == kNobody && g_Player.m_nMoney >= GetHouseOfferPrice(&pSel->House) &&
      Once(UserTip(21), "OfferLessButton", 500)) {
    const HouseData* pData = GetHouseData(pSel->House.nModel);
    // A house whose data has a nonzero kind gets the first pair of control arrows, any other gets
    // the second pair; both stay until clicked.
    const bool bKind = pData != nullptr && pData->nKind != 0;
    ShowControlTopArrow(bKind ? 3032 : 3048, kUntilClick, 0);
    ShowControlTopArrow(bKind ? 3033 : 3049, kUntilClick, 0);
    return true;
  }
  char szTopic[48];
  // Steps by 2 while below 3, so the topics are "WhyOfferLessFailed0" then "WhyOfferLessFailed2";
  // after that the cell is 4 and the rule stops.
  if (UserTip(27) < 3 && g_TipMgr.m_bOffer85Refused && q) {
    std::snprintf(szTopic, sizeof(szTopic), "WhyOfferLessFailed%i", static_cast<int>(UserTip(27)));
    if (Talk(szTopic, 1750)) {
      UserTip(27) += 2;
      return true;
    }
  }
  // Same two-step counting as above, for the refused 70 offer.
  if (UserTip(28) < 3 && g_TipMgr.m_bOffer70Refused && q) {
    std::snprintf(szTopic, sizeof(szTopic), "WhyLowBallFailed%i", static_cast<int>(UserTip(28)));
    if (Talk(szTopic, 1750)) {
      UserTip(28) += 2;
      return true;
    }
  }
  const PlotRecord* pPaint = FindPlotWithPaintJob();
  // Fires only for a paint job that carries a nonzero colour.
  if (UserTip(23) == 0 && pPaint != nullptr && pPaint->House.nPaintColour != 0 && q &&
      Once(UserTip(23), "FirstRepaint", 1000))
    return true;
  // Own plots in a state of trouble: a once-tip with an arrow on the plot.
  const struct {
    int32_t nCounter;
    int32_t nState;
    const char* pszTopic;
  } kTroubles[] = {{24, kPlotStateParkDirty, "FirstDirtyPark"},
                   {25, kPlotStateHelpWanted, "FirstHelpWanted"},
                   {29, kPlotStatePowerBroken, "FirstPowerBreakdown"}};
  // Tried in table order; only the first trouble whose talk starts gets an arrow in this call.
  for (const auto& trouble : kTroubles) {
    if (UserTip(trouble.nCounter) != 0 || !q)
      continue;
    // Any model will do; only owner and state are matched.
    PlotRecord* pPlot = RandomPlot(-1, kPlayer, trouble.nState);
    if (pPlot != nullptr && Once(UserTip(trouble.nCounter), trouble.pszTopic, 1000)) {
      ShowPlotArrow(pPlot, kUntilClick, 1000);
      return true;
    }
  }
  // Needs no quiet wait, only that the optional goals are met.
  if (UserTip(12) == 0 && ScreensHost().AreOptionalGoalsMet() && Once(UserTip(12), "WorldGoalCompleted", 1000))
    return true;
  // The gnome: once it shows, an arrow points at it; once found, one points at the top bar's world points.
  if (UserTip(13) == 0 && q && g_GnomeMgr.m_bIconPlaced && !g_GnomeMgr.m_bCollected &&
      Once(UserTip(13), "GnomeTriggered", 1000)) {
    // With nCx and nCy at -1, ShowFixedArrow subtracts the arrow's centre for direction 3 from
    // these offsets from the gnome's position.
    ShowFixedArrow(3, g_GnomeMgr.m_nX - 14, -1, g_GnomeMgr.m_nY - 26, -1, kUntilClick, 1500);
    return true;
  }
  if (UserTip(14) == 0 && q && g_GnomeMgr.m_bCollected && Once(UserTip(14), "GnomeFound", 500)) {
    ShowTopBarItemArrow(kTopBarPointsKind, kUntilClick, 1000);
    return true;
  }
  if (UserTip(15) == 0 && LevelStat(kStatJumpstarts) >= 1 && Once(UserTip(15), "JumpstartUsed", 500))
    return true;
  // Read once for the two world-point rules, which split on whether any points are held.
  const int32_t nWorldPoints = g_CurrentUser.WorldPoints;
  // From level 5 on, after a minute, when money is under 20000 and the points would pay for the
  // conversion.
  if (UserTip(16) == 0 && g_nCurrentLevel >= 5 && g_Player.m_nMoney < 20000 && Elapsed() > 60000 &&
      nWorldPoints >= g_FeatureMgr.m_nWorldPointsConvertCost && q && Once(UserTip(16), "SpendWorldPoints", 500)) {
    ShowTipArrow(605, 107, 2, kUntilClick, 1000);
    return true;
  }
  if (UserTip(17) == 0 && g_nCurrentLevel >= 6 && Elapsed() > 30000 && nWorldPoints == 0 && q &&
      Once(UserTip(17), "BuyWorldPoints", 1000)) {
    ShowTipArrow(605, 107, 2, kUntilClick, 1500);
    return true;
  }
  return false;
}

}  // namespace

// --- General tips ----------------------------------------------------------------------------------------

bool UpdateGeneralTipRules() {
  // The tutorial town gets none of the general tips.
  if (IsTutorialTown())
    return false;
  // The bar's last command is read before any rule talks, so the repair closes the damage tip this frame.
  const int32_t nLastCommand = g_Bar.m_Holder.nLastCommand;
  int32_t* b = B();
  const bool q = Quiet(kQuietMs);
  // The worker tips need the longer quiet wait, one of the worker-help menus open and no plot job
  // running.
  const bool bWorkerMenu = Quiet(kLongQuietMs) && WorkerHelpMenu() && !AnyJob();
  // UserTip(9) goes 0 to 1 after two minutes; the second tip needs four minutes and a worker who
  // has talked at most once.
  if (UserTip(9) == 0 && bWorkerMenu && Elapsed() > 120000 && WorkerTalk("Worker_GeneralButtonHelp", 1000)) {
    UserTip(9) = 1;
    return true;
  }
  if (UserTip(9) == 1 && bWorkerMenu && Elapsed() > 240000 && g_Worker.m_nTalkCount <= 1 &&
      WorkerTalk("Worker_GeneralButtonHelp2", 1000)) {
    UserTip(9) = 2;
    return true;
  }
  // Suggests selling when an own house is idle, nothing is being built, and both materials and
  // money are low.
  if (UserTip(18) == 0 && q && OwnHousesIn(kPlotStateIdle) >= 1 && CountPlotsWithJob(kJobConstruct) == 0 &&
      g_Player.m_nMaterials < 150 && g_Player.m_nMoney < 10000 && Once(UserTip(18), "TrySelling", 500))
    return true;
  // b[3]: 0 not yet said, 1 said and held with arrows on damaged houses, 2 closed by a repair.
  if (b[3] == 0 && q && WorldHost().AreRequiredGoalsMet() &&
      OwnHousesIn(kPlotStateDamaged) + OwnHousesIn(kPlotStateRepairing) > 0 &&
      OwnHousesIn(kPlotStateSmoking) + OwnHousesIn(kPlotStateEmergency) + OwnHousesIn(kPlotStateRowdy) == 0 &&
      Talk("GoalMetWithDamage", 1000, true)) {
    ShowArrowsOnPlotsInState(kWhileTalking, 0, kPlotStateDamaged, kPlayer);
    // Clearing the command means a repair issued before this talk cannot close it on the next
    // call; only a new repair command does.
    g_Bar.m_Holder.nLastCommand = 0;
    b[3] = 1;
    return true;
  }
  // Fade and HideTalk end the held bubble and its arrows together.
  if (b[3] == 1 && nLastCommand == kRepairCommand) {
    Fade();
    g_Person.HideTalk();
    b[3] = 2;
  }
  if (A()[2] == 0 && !g_TipMgr.m_bTutorial && q) {
    // Needs an own plot that has had an offer for over 15 seconds, for example one at 15001 ms.
    const PlotRecord* pPlot = OwnPlotInState(kPlotStateOffer, 15001);
    if (pPlot != nullptr && Once(A()[2], OfferReminderTopic(*pPlot), 0))
      return true;
  }
  // Only reached when none of the rules above talked.
  return GeneralTipsAfterCellPhone();
}

// --- Explanations ----------------------------------------------------------------------------------------

bool UpdateExplanationTipRules() {
  int32_t* b = B();
  const bool q = Quiet(kQuietMs);
  // b[2] shows the next item of "Intro2" through TalkText, so it advances only when that talk
  // starts.
  if (b[2] == 0 && q) {
    // Its next item, shown without holding the bubble.
    CTalkTopic* pTopic = FindTalkTopic("Intro2");
    CTalkItem* pItem = pTopic != nullptr ? GetNextTalkItem(pTopic) : nullptr;
    if (TalkText(pTopic, pItem, 2000)) {
      b[2] = 1;
      return true;
    }
  }
  // Only when under a minute remains and the level timer shows a single star.
  if (b[24] == 0 && g_nLevelRemainingMs < 60000 && !IsTutorialTown() && g_LevelTimer.GetStars() == 1 && q &&
      Once(b[24], "DeadlineApproaching", 0))
    return true;
  if (b[50] == 0 && !IsTutorialTown() && q) {
    // Waiting means no damaged or repairing own houses, a rent goal, and all required goals met
    // except rent.
    const bool bWaiting = OwnHousesIn(kPlotStateDamaged) + OwnHousesIn(kPlotStateRepairing) == 0 &&
                          ScreensHost().HasRentGoal() && WorldHost().AreRequiredGoalsMetExceptRent();
    // b[81] is reset whenever the wait breaks, so the talk needs 3500 ms of unbroken waiting, for
    // example 219 frames at 16 ms.
    if (!bWaiting)
      b[81] = 0;
    else if (Grow(b[81]) > 3500 && Talk("GoalMetExceptRent", 0)) {
      b[50] = 1;
      return true;
    }
  }
  const int32_t nBroken = CountPlotsOfKindInState(kKindPower, kPlotStatePowerBroken, kPlayer);
  // Two or more broken power plots pick the "GoalMetWithBreakdown2" topic.
  if (b[97] == 0 && q && WorldHost().AreRequiredGoalsMet() && nBroken > 0 &&
      Once(b[97], nBroken >= 2 ? "GoalMetWithBreakdown2" : "GoalMetWithBreakdown", 1000, true)) {
    ShowArrowsOnPlotsInState(kUntilClick, 0, kPlotStatePowerBroken, kPlayer);
    // Cleared for the same reason as in the damage tip, so a stale command is not taken for a
    // reply.
    g_Bar.m_Holder.nLastCommand = 0;
    return true;
  }
  // Waits for "GoalMetExceptRent" to have been said, and for all of the player's workers to be
  // idle.
  return UserTip(5) == 0 && q && b[50] > 0 && CountBusyWorkers(kPlayer) == 0 &&
         Once(UserTip(5), "HowToIncreaseRent", 0);
}

// --- The feature scripts of levels 4 and on --------------------------------------------------------------

namespace {

bool ControlExists(int32_t nControl) {
  return g_PlayGuiList.FindCtrl(nControl) != nullptr;
}

// A step without talk that points at a control once the player is where it shows.
bool PointAt(int32_t& nCell, int32_t nNext, bool bWhen, int32_t nControl, bool bTop, uint32_t nDelayMs) {
  // Needs no talk: when bWhen holds, the arrow is requested and the cell moves on, whatever the
  // arrow call returns.
  if (!bWhen)
    return false;
  if (bTop)
    ShowControlTopArrow(nControl, kUntilClick, nDelayMs);
  else
    ShowControlArrow(nControl, kUntilClick, nDelayMs);
  nCell = nNext;
  return true;
}

// The construct-building menus of levels 7, 10 and 15: the lot menu's button, then the building's.
void PointToConstruct(int32_t nModel, int32_t nMenuButton, int32_t nSecondMenu, int32_t nBuildingButton,
                      uint32_t nSecondDelay, uint32_t nQuietMs) {
  // B()[74] serves this helper in each of levels 7, 10 and 15.
  int32_t& c = B()[74];
  // Step 0 waits for quiet, none of the model owned and no job, then points once the plot menu is
  // open; step 1 points once the second menu opens.
  if (c == 0 && Quiet(nQuietMs) && CountOwnedModel(nModel) == 0 && !AnyJob())
    PointAt(c, 1, MenuType() == kMenuPlot, nMenuButton, false, 250);
  else if (c == 1 && CountOwnedModel(nModel) == 0)
    PointAt(c, 2, MenuType() == nSecondMenu, nBuildingButton, false, nSecondDelay);
}

bool Level4() {
  int32_t* b = B();
  const bool q = Quiet(kQuietMs);
  const int32_t nPainted = LevelStat(kStatPainted);
  // With appeal above 0 and something already painted, the "AlreadyPainted" variant is used.
  if (b[93] == 0 && q && Elapsed() > 5000 && CountPlotsWithJob(kJobPaint) == 0 &&
      Once(b[93], g_nAppeal > 0 && nPainted > 0 ? "ExplainHoodAppeal_AlreadyPainted" : "ExplainHoodAppeal", 500)) {
    ShowTopBarItemArrow(kTopBarSmileyKind, kWhileTalking, 750);
    return true;
  }
  // Step 2 points at the top control once an own house is selected, while nothing has been painted
  // yet.
  if (b[93] == 1 && nPainted == 0)
    PointAt(b[93], 2, IsSelectedPlotOwnHouse(), 3034, true, 250);
  // After two and a half minutes with nothing painted and no job running; b[70] then uses the same
  // pointing step.
  if (b[70] == 0 && Elapsed() > 150000 && nPainted == 0 && !AnyJob() && q && Once(b[70], "PaintReminder", 500))
    return true;
  if (b[70] == 1 && nPainted == 0)
    PointAt(b[70], 2, IsSelectedPlotOwnHouse(), 3034, true, 250);
  // Needs exactly one paint and appeal at 5.
  if (b[37] == 0 && nPainted == 1 && g_nAppeal == 5 && q && Once(b[37], "IncreasedHoodAppeal", 1500)) {
    ShowTopBarItemArrow(kTopBarSmileyKind, kWhileTalking, 1500);
    return true;
  }
  // The world-points talk comes after 30 s and the bonus-goal talk after 50 s, each once the mayor
  // is quiet.
  if (b[39] == 0 && q && Elapsed() > 30000 && Once(b[39], "WorldPointsExplanation", 0)) {
    ShowTopBarItemArrow(kTopBarPointsKind, kWhileTalking, 500);
    return true;
  }
  if (b[38] == 0 && !IsTutorialTown() && q && Elapsed() > 50000 && Once(b[38], "WorldGoalExplanation", 0)) {
    ShowTopBarGoalArrow(kBonusGoal, kWhileTalking, 500, true);
    return true;
  }
  return false;
}

void ArrowsOnHousesForSale(uint32_t nDelayMs) {
  // One call per model 1, 2 and 3.
  for (int32_t nModel : {1, 2, 3})
    ShowArrowsOnHousesForSale(nDelayMs, nModel);
}

bool Level5() {
  int32_t* b = B();
  const bool q = Quiet(kQuietMs);
  const int32_t nFlipped = LevelStat(kStatFlipped);
  // Once the talk starts, a random house is put up for sale, then arrows mark the houses for sale.
  if (b[90] == 0 && q && Elapsed() > 2000 && !AnyJob() && CountUnownedHouses() >= 1 &&
      Once(b[90], "ExplainFlip", 1000)) {
    g_EventMgr.PutRandomHouseUpForSale();
    ArrowsOnHousesForSale(500);
    return true;
  }
  // Moves to 2 when the player selects an unowned for-sale plot.
  if (b[90] == 1)
    PointAt(b[90], 2, SelectedIs(kNobody, -1, kPlotStateForSale), 3038, true, 250);
  // The reminder speaks of the player's empty lots: it waits until there is one (none at the start here).
  if (b[14] == 0 && q && Elapsed() > 45000 && !AnyJob() && CountOwnedModel(3) == 0 && OwnEmptyLots() > 0 &&
      Once(b[14], "ConstructRemind", 0))
    return true;
  // Said only while exactly one flip has been done.
  if (b[91] == 0 && nFlipped == 1 && q && Once(b[91], "FirstFlipCompleted", 1000))
    return true;
  // Needs an owned model 3 plot; the arrows go on the player's model 3 lots.
  if (b[56] == 0 && Elapsed() > 120000 && LevelStat(kStatUpgraded) == 0 && !AnyJob() && CountOwnedModel(3) > 0 && q &&
      Once(b[56], "UpgradeReminder", 500)) {
    ShowArrowsOnOwnLots(3, false, kUntilClick, 750);
    return true;
  }
  if (b[47] == 0 && q && Elapsed() > 70000 && nFlipped == 0 &&
      CountPlotsOfKindInState(kHouseKindHouse, kPlotStateForSale, kNobody) >= 1 && Once(b[47], "RemindFlipHouse", 0)) {
    ArrowsOnHousesForSale(750);
    return true;
  }
  if (b[47] == 1)
    PointAt(b[47], 2, SelectedIs(kNobody, -1, kPlotStateForSale), 3038, true, 250);
  // After three minutes without a flip, b[90] is set back to 0 so the ExplainFlip rule, with its
  // new house for sale, can run again; b[92] keeps this reset to one time.
  if (b[92] == 0 && nFlipped == 0 && Elapsed() > 180000) {
    // "ExplainFlip" may come once more.
    b[90] = 0;
    b[92] = 1;
  }
  return false;
}

bool Level6() {
  int32_t* b = B();
  const bool q = Quiet(kQuietMs);
  const int32_t nDemolished = LevelStat(kStatDemolished);
  // Tearing down is taught once a house is restored, on a run-down house still left: never on the one the
  // restoration goal waits for.
  if (b[67] == 0 && nDemolished == 0 && LevelStat(kStatRestored) >= 1 && Elapsed() > 20000 && !AnyJob() &&
      OwnRundownHouses() >= 1 && Once(b[67], "DemolishHouses", 0))
    return true;
  // Moves on when an own run-down house is selected, pointing at the demolish control with no
  // delay.
  if (b[67] == 1 && nDemolished == 0) {
    const PlotRecord* pSel = Selected();
    PointAt(b[67], 2, pSel != nullptr && pSel->House.nOwner == kPlayer && pSel->House.bRundown, 3029, true, 0);
  }
  // b[77]: if any plot is already damaged, no damage is caused; until b[77] is set, this level's
  // later rules do not run.
  if (b[77] == 0) {
    if (CountPlotsInState(kPlotStateDamaged) > 0) {
      b[77] = 1;
      return false;
    }
    // b[88] grows only on calls where the earlier conditions hold, and is never reset, so more
    // than 10 s of such calls must pass before a house is damaged.
    if (LevelStat(kStatRepaired) == 0 && Elapsed() > 20000 && q && CountOwnedPlotsOfKind(kHouseKindHouse) >= 1 &&
        OwnHousesIn(kPlotStateDamaged) == 0 && OwnHousesIn(kPlotStateRepairing) == 0 && Grow(b[88]) > 10000 &&
        g_EventMgr.DamageRandomHouse())
      b[77] = 1;
    return false;
  }
  if (b[53] == 0 && q) {
    // Leaving this state resets b[82], so the intro needs about two seconds of an own damaged
    // house that is not being repaired.
    if (!(OwnHousesIn(kPlotStateDamaged) >= 1 && OwnHousesIn(kPlotStateRepairing) == 0)) {
      b[82] = 0;
      return false;
    }
    if (Grow(b[82]) >= 2001 && Once(b[53], "DamageIntro", 0)) {
      ShowArrowsOnPlotsInState(kUntilClick, 0, kPlotStateDamaged, kPlayer);
      return true;
    }
  }
  // Points at the repair command once the house menu is open on the player's damaged house.
  if (b[53] == 1)
    PointAt(b[53], 2, MenuType() == kMenuHouse && SelectedIs(kPlayer, -1, kPlotStateDamaged), kRepairCommand, false, 0);
  return false;
}

bool Level7() {
  int32_t* b = B();
  // Level 7 uses the longer quiet wait throughout.
  const bool q = Quiet(kLongQuietMs);
  PointToConstruct(kWorkshop, 3046, kMenuConstructBuilding, 3202, 250, kLongQuietMs);
  const int32_t nWorkers = g_Player.m_nWorkers;
  const bool bWorkersTab = MenuTab() == kBarTabWorkers;
  // With four or fewer workers after two minutes, it points at the workers tab unless that tab is
  // already open.
  if (b[62] == 0 && nWorkers <= 4 && !bWorkersTab && q && Elapsed() > 120000 && Once(b[62], "BuyWorker", 0)) {
    ShowTabArrow(kBarTabWorkers, kUntilClick, 500);
    return true;
  }
  // With 4 workers only 3005 gets an arrow; with 3 or fewer, 3006 gets one too.
  if (b[62] == 1 && nWorkers < 5 && bWorkersTab) {
    ShowControlArrow(3005, kUntilClick, 500);
    if (nWorkers < 4)
      ShowControlArrow(3006, kUntilClick, 500);
    b[62] = 2;
  }
  if (b[17] == 0 && q && nWorkers < 5 && bWorkersTab && CountOwnedModel(kWorkshop) == 0 &&
      Once(b[17], "ConstructWorkshopFirst", 300))
    return true;
  if (b[73] == 0 && q && CountOwnedModel(kWorkshop) > 0 && Once(b[73], "WorkshopInfo", 1000))
    return true;
  // b[70] serves as the paint-reminder cell here as in level 4.
  return b[70] == 0 && q && LevelStat(kStatPainted) == 0 && Elapsed() > 120000 && Once(b[70], "RemindPaint", 0);
}

bool Level8() {
  int32_t* b = B();
  if (b[86] == 0 && Quiet(kQuietMs) && Elapsed() > 20000 && Once(b[86], "OfferDouble", 1000))
    return true;
  // The three controls are tried in order; if none shows an arrow, b[86] stays 1 and the loop runs
  // again next call.
  if (b[86] == 1) {
    // The rule waits while no offer-double button is listed.
    for (int32_t nControl : {3037, 3055, 4508})
      if (ShowControlArrow(nControl, kUntilClick, 500) != nullptr) {
        b[86] = 2;
        break;
      }
  }
  return false;
}

bool Level9() {
  int32_t* b = B();
  const bool q = Quiet(kQuietMs);
  const PlotRecord* pSel = Selected();
  // Points at the top control on an own uninspected house in the house menu, once a workshop
  // exists.
  if (b[73] == 0 && CountOwnedModel(kWorkshop) > 0 && MenuType() == kMenuHouse && pSel != nullptr &&
      pSel->House.nOwner == kPlayer && !pSel->House.bInspected)
    PointAt(b[73], 1, true, 3030, true, 250);
  const int32_t nInspected = LevelStat(kStatInspected);
  // When this reminder starts, b[73] goes back to 0 so the pointing step above can fire again.
  if (b[92] == 0 && CountOwnedModel(kWorkshop) >= 1 && q && Elapsed() > 120000 && nInspected == 0 &&
      CountOwnedPlotsOfKind(kHouseKindHouse) >= 1 && Talk("InspectReminder", 500)) {
    b[92] = 1;
    if (b[73] > 0)
      b[73] = 0;
    return true;
  }
  // Said only while no workshop is owned and an own idle house is selected.
  return b[91] == 0 && q && Elapsed() > 120000 && nInspected == 0 && CountOwnedModel(kWorkshop) == 0 &&
         IsSelectedPlotOwnIdleHouse() && Once(b[91], "WorkshopReminder", 500);
}

// An own plot of the model in state 0 with a zoned value above 0 (bZoned) or below 1.
bool OwnIdleOnZoned(int32_t nModel, bool bZoned) {
  // Returns on the first own idle plot of the model whose zoned value matches bZoned.
  for (int32_t i = 0; i < g_MapMgr.m_nPlots && i < kMaxPlots; ++i) {
    const PlotRecord& plot = g_Plots[i];
    if (plot.House.nOwner == kPlayer && plot.House.nModel == nModel && plot.nState == kPlotStateIdle &&
        (plot.Zoned > 0) == bZoned)
      return true;
  }
  return false;
}

bool Level10() {
  int32_t* b = B();
  const bool q = Quiet(kQuietMs);
  // After five seconds the zoned plots get arrows.
  if (b[93] == 0 && q && Elapsed() > 5000 && Once(b[93], "ExplainZonedLots", 0)) {
    ShowArrowsOnZonedPlots();
    return true;
  }
  PointToConstruct(kSawmill, 3046, kMenuConstructBuilding, 3203, 250, kQuietMs);
  // An idle sawmill on a zoned plot gets praise; one on an unzoned plot gets the other talk plus
  // arrows on zoned plots; each is said once.
  if (b[73] == 0 && !Talking() && OwnIdleOnZoned(kSawmill, true) && Once(b[73], "SawmillOnZonedLot", 750))
    return true;
  if (b[86] == 0 && !Talking() && OwnIdleOnZoned(kSawmill, false) && Once(b[86], "SawmillNotOnZonedLot", 750)) {
    ShowArrowsOnZonedPlots();
    return true;
  }
  // Only while the materials tab's menu is open and no sawmill is owned.
  return b[17] == 0 && q && MenuTab() == kBarTabMaterials && CountOwnedModel(kSawmill) == 0 &&
         Once(b[17], "ConstructSawmillFirst", 300);
}

bool Level11() {
  if (B()[96] == 0 && Elapsed() > 10000 && Quiet(kQuietMs) && Once(B()[96], "ExplainPremier", 500)) {
    ShowArrowsOnPremierPlots();
    return true;
  }
  return false;
}

bool Level12() {
  // Needs the selected plot to be the player's workshop and control 3365 to be listed.
  if (B()[92] == 0 && Quiet(kQuietMs) && SelectedIs(kPlayer, kWorkshop, -1) && ControlExists(3365) &&
      Once(B()[92], "FastWorkers", 500)) {
    ShowControlArrow(3365, kUntilClick, 1000);
    return true;
  }
  return false;
}

bool Level13() {
  int32_t* b = B();
  const bool q = Quiet(kQuietMs);
  // No demolition yet and no plot job running.
  const bool bNoDemolition = LevelStat(kStatDemolished) == 0 && !AnyJob();
  if (b[86] == 0 && q && Elapsed() > 25000 && bNoDemolition && Once(b[86], "DemolishHint", 500))
    return true;
  // The second hint needs at least 75001 ms and the same conditions, stepping b[86] from 1 to 2.
  if (b[86] == 1 && q && Elapsed() >= 75001 && bNoDemolition && Talk("DemolishHint2", 500)) {
    b[86] = 2;
    return true;
  }
  // Also false when nothing is selected.
  const bool bOwnLot = IsOwnEmptyLot(Selected());
  // After step 0 points, the function returns false, and the checks below wait for later calls.
  if (b[90] == 0 && PointAt(b[90], 1, MenuType() == kMenuPlot && bOwnLot, 3046, true, 250))
    return false;
  if (b[90] == 1)
    PointAt(b[90], 2, MenuType() == kMenuConstructBuilding && bOwnLot, 3203, true, 250);
  if (b[73] == 0 && CountOwnedModel(kSawmill) > 0 && !Talking() && Once(b[73], "BuildingConstructed", 1000))
    return true;
  // Said when the construct-building menu is open on an own empty lot.
  return b[72] == 0 && MenuType() == kMenuConstructBuilding && bOwnLot && Once(b[72], "HoverOverBuildingButton", 500);
}

bool Level14() {
  int32_t* b = B();
  if (b[73] == 0 && CountOwnedModel(kGardenCentre) >= 1 && !Talking() && Once(b[73], "BuildingConstructed", 1000))
    return true;
  // Unlike PointAt, b[86] moves on only when the top arrow was actually shown.
  if (b[86] == 0 && CountOwnedModel(kGardenCentre) > 0 && IsSelectedPlotOwnIdleHouse() &&
      ShowControlTopArrow(3035, kUntilClick, 250) != nullptr)
    b[86] = 1;
  // After two minutes with no landscaping and no garden centre, shown while an own idle house is
  // selected.
  return b[91] == 0 && Quiet(kQuietMs) && Elapsed() > 120000 && LevelStat(kStatLandscaped) == 0 &&
         CountOwnedModel(kGardenCentre) == 0 && IsSelectedPlotOwnIdleHouse() &&
         Once(b[91], "GardenCenterReminder", 500);
}

bool Level15() {
  int32_t* b = B();
  PointToConstruct(kFirstStructure, 3047, kMenuConstructStructure, 4600, 500, kQuietMs);
  // Only while the construct-structure menu is open on an own empty lot.
  return b[72] == 0 && MenuType() == kMenuConstructStructure && IsOwnEmptyLot(Selected()) &&
         Once(b[72], "HoverOverStructureButton", 250);
}

// Levels 16 and 18: the real estate office and what it offers (staging in 16, appraisals in 18).
bool Level16Or18(bool bLevel18) {
  int32_t* b = B();
  const bool q = Quiet(kQuietMs);
  if (b[73] == 0 && CountOwnedModel(kRealEstateOffice) >= 1 && !Talking() && Once(b[73], "BuildingConstructed", 1000))
    return true;
  // Level 18 points at control 3040 and counts appraisals; level 16 points at 3039 and counts
  // staging.
  const int32_t nControl = bLevel18 ? 3040 : 3039;
  if (b[86] == 0 && CountOwnedModel(kRealEstateOffice) > 0 && IsSelectedPlotOwnIdleHouse() &&
      ShowControlTopArrow(nControl, kUntilClick, 250) != nullptr)
    b[86] = 1;
  const int32_t nUsed = LevelStat(bLevel18 ? kStatAppraised : kStatStaged);
  if (b[91] == 0 && q && Elapsed() > 120000 && nUsed == 0 && CountOwnedModel(kRealEstateOffice) == 0 &&
      IsSelectedPlotOwnIdleHouse() && Once(b[91], "RealEstateOfficeReminder", 500))
    return true;
  // The sell-appraise reminder exists only in level 18.
  if (!bLevel18 || b[90] != 0 || !q)
    return false;
  for (int32_t i = 0; i < g_MapMgr.m_nPlots && i < kMaxPlots; ++i) {
    const PlotRecord& plot = g_Plots[i];
    const HouseData* pData = GetHouseData(plot.House.nModel);
    // The first own unappraised house for sale decides: the result of Once is returned, so a
    // failed talk is retried next call.
    if (plot.House.nOwner == kPlayer && plot.nState == kPlotStateForSale && !plot.House.bAppraised &&
        pData != nullptr && pData->nKind == kHouseKindHouse)
      return Once(b[90], "SellAppraiseReminder", 500);
  }
  return false;
}

bool Level33() {
  int32_t* b = B();
  const bool q = Quiet(kQuietMs);
  // Short-circuiting lets at most one of the two talks start per call, and either one gets the
  // power arrow.
  const bool bTalked = (b[86] == 0 && q && Once(b[86], "PowerInfo", 1000)) ||
                       (b[91] == 0 && q && g_nPowerUse >= 1 && Once(b[91], "PowerAdded", 1000));
  if (bTalked)
    ShowTopBarItemArrow(kTopBarPowerKind, kUntilClick, 1500);
  return bTalked;
}

}  // namespace

bool UpdateTipScript(int32_t nMode) {
  // Modes 1-3 are the lessons; any mode without a case, 17 among them, runs no script.
  switch (nMode) {
    case 1:
    case 2:
    case 3:
      return UpdateTutorialLesson(nMode);
    case 4:
      return Level4();
    case 5:
      return Level5();
    case 6:
      return Level6();
    case 7:
      return Level7();
    case 8:
      return Level8();
    case 9:
      return Level9();
    case 10:
      return Level10();
    case 11:
      return Level11();
    case 12:
      return Level12();
    case 13:
      return Level13();
    case 14:
      return Level14();
    case 15:
      return Level15();
    case 16:
      return Level16Or18(false);
    case 18:
      return Level16Or18(true);
    case 33:
      return Level33();
    default:
      return false;
  }
}

void InstallTipRules() {
  // Gives the tips manager the three update functions in this order: general, explanations,
  // scripts.
  SetTipRules(TipRules{&UpdateGeneralTipRules, &UpdateExplanationTipRules, &UpdateTipScript});
}
