// The game's named sprite logics: the fixed table of names and callbacks, and its registration.
#include "game/play/LogicRegistry.h"

#include "Src/runtime/KivWap.h"
#include "Src/runtime/LogicMgr.h"
#include "game/base/GameUtils.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMeters.h"
#include "game/interface/SignEffects.h"
#include "game/interface/SignMgr.h"
#include "game/interface/TopBar.h"
#include "game/play/GoalMiniDisplay.h"
#include "game/screens/DialogBase.h"
#include "game/screens/LogoScreens.h"
#include "game/screens/ProLogics.h"
#include "game/screens/TipMgr.h"
#include "game/screens/TitleLogos.h"
#include "game/world/Candies.h"
#include "game/world/FriendMgr.h"
#include "game/world/GenericLogics.h"
#include "game/world/GnomeMgr.h"
#include "game/world/HardhatDrive.h"
#include "game/world/HouseLogics.h"
#include "game/world/PersonList.h"
#include "game/world/PlotAnis.h"
#include "game/world/RadiusMgr.h"
#include "game/world/Weather.h"

namespace {

// Each entry pairs the name a sprite is created with and the callback that runs it, and the table
// order is the registration order that GetGameLogicNames exposes. Most names equal their
// callback's name, but BarTabHeaderLogic runs DoNothing and FacebookPublishRequestDoneLogic runs
// FacebookConnectDoneLogic, so a change to either callback reaches both names. A new logic needs
// its header included above, one entry here, and kGameLogicCount raised by one; otherwise the
// static_assert below stops the build.
constexpr GameLogicName kGameLogics[] = {
    // Generic animation logics.
    {"AniCycle", &AniCycle},
    {"DoNothing", &DoNothing},
    {"FadeInDoNothing", &FadeInDoNothing},
    {"AniCycleRemove", &AniCycleRemove},
    {"DoNothingRemove", &DoNothingRemove},
    {"AlphaCycle", &AlphaCycle},
    {"FlyingObjectLogic", &FlyingObjectLogic},
    {"DirectFlyingObjectLogic", &DirectFlyingObjectLogic},
    {"AniAlphaForwardLogic", &AniAlphaForwardLogic},
    {"AniAlphaForwardCustomLogic", &AniAlphaForwardCustomLogic},
    {"FadeInOutSignLogic", &FadeInOutSignLogic},
    {"AttentionFlashLogic", &AttentionFlashLogic},
    {"AttentionContinueFlashLogic", &AttentionContinueFlashLogic},
    {"FlashLogic", &FlashLogic},
    {"TileFadeInLogic", &TileFadeInLogic},
    {"GenericKivFuncBaseTXYLogic", &GenericKivFuncBaseTXYLogic},
    {"AlphaTrailLogic", &AlphaTrailLogic},
    {"PopupPartyHintLogic", &PopupPartyHintLogic},
    {"DemolishCheatLogic", &DemolishCheatLogic},
    {"MenuButtonLogic", &MenuButtonLogic},
    {"MiscTestLogic", &MiscTestLogic},
    {"TabSplashParticleLogic", &TabSplashParticleLogic},
    {"WorldPointSplashParticleLogic", &WorldPointSplashParticleLogic},
    {"StarSplashParticleLogic", &StarSplashParticleLogic},
    {"BankInterestIconLogic", &BankInterestIconLogic},
    {"RotationLogic", &RotationLogic},
    // Logo screens.
    {"LogoBallLogic", &LogoBallLogic},
    {"LogoStarLogic", &LogoStarLogic},
    {"LogoUrlLogic", &LogoUrlLogic},
    // Plot logics.
    {"PlotSelectionLogic", &PlotSelectionLogic},
    {"PlotHoverLogic", &PlotHoverLogic},
    {"PlotCollectRentAniLogic", &PlotCollectRentAniLogic},
    {"PlotSoldAniLogic", &PlotSoldAniLogic},
    {"PlotHardhatDriveLogic", &PlotHardhatDriveLogic},
    {"PlotHardhatParticleLogic", &PlotHardhatParticleLogic},
    {"PlotFireworkLogic", &PlotFireworkLogic},
    {"PlotCompoundAniLogic", &PlotCompoundAniLogic},
    {"PlotStarLogic", &PlotStarLogic},
    {"PlotGlowLogic", &PlotGlowLogic},
    {"PlotRejectOfferAniLogic", &PlotRejectOfferAniLogic},
    {"PlotPaintGlowLogic", &PlotPaintGlowLogic},
    {"PlotFlowerLogic", &PlotFlowerLogic},
    {"PlotLandscapeGlowLogic", &PlotLandscapeGlowLogic},
    {"PlotHarvestLogic", &PlotHarvestLogic},
    {"PlotHardhatDriveBorderLogic", &PlotHardhatDriveBorderLogic},
    // House logics.
    {"HouseBaseLogic", &HouseBaseLogic},
    {"HouseJobLogic", &HouseJobLogic},
    {"HouseJobBarLogic", &HouseJobBarLogic},
    {"HouseJobIconLogic", &HouseJobIconLogic},
    {"HouseStateLogic", &HouseStateLogic},
    {"HouseUpgradeLogic", &HouseUpgradeLogic},
    {"HouseWorkersLogic", &HouseWorkersLogic},
    {"HouseConstructLogic", &HouseConstructLogic},
    {"HouseDemolishLogic", &HouseDemolishLogic},
    {"HouseDemolishExploLogic", &HouseDemolishExploLogic},
    {"HousePriceLogic", &HousePriceLogic},
    {"HousePrimeLogic", &HousePrimeLogic},
    {"HouseInspectedLogic", &HouseInspectedLogic},
    {"HousePermitLogic", &HousePermitLogic},
    {"HouseDonateLogic", &HouseDonateLogic},
    {"HouseAddValueToEarningsLogic", &HouseAddValueToEarningsLogic},
    {"HouseAppealLogic", &HouseAppealLogic},
    {"HouseAppealRingLogic", &HouseAppealRingLogic},
    {"HousePaintLogic", &HousePaintLogic},
    {"HousePaintedLogic", &HousePaintedLogic},
    {"HouseLandscapeLogic", &HouseLandscapeLogic},
    {"HouseLandscapedLogic", &HouseLandscapedLogic},
    {"HouseTouchLogic", &HouseTouchLogic},
    {"HouseLightningLogic", &HouseLightningLogic},
    {"HouseAniLogic", &HouseAniLogic},
    {"HouseRestoreLogic", &HouseRestoreLogic},
    {"HousePowerLogic", &HousePowerLogic},
    {"HousePowerRatingLogic", &HousePowerRatingLogic},
    {"HouseBlackoutLogic", &HouseBlackoutLogic},
    {"HouseReforestLogic", &HouseReforestLogic},
    {"HouseHarvestLogic", &HouseHarvestLogic},
    {"HouseStagedLogic", &HouseStagedLogic},
    {"HouseAppraisedLogic", &HouseAppraisedLogic},
    {"HouseLandscapeAniLogic", &HouseLandscapeAniLogic},
    {"HouseBurnedLogic", &HouseBurnedLogic},
    {"HouseFlippingLogic", &HouseFlippingLogic},
    // The bottom bar and its menus.
    {"BarMenuResGetMeterLogic", &BarMenuResGetMeterLogic},
    {"BarMenuJobMeterLogic", &BarMenuJobMeterLogic},
    {"BarMenuSpecialJobMeterLogic", &BarMenuSpecialJobMeterLogic},
    {"BarMenuBankJobMeterLogic", &BarMenuBankJobMeterLogic},
    {"BarMenuTabFlashLogic", &BarMenuTabFlashLogic},
    {"BarHeaderHiliteLogic", &BarHeaderHiliteLogic},
    {"BarTabHeaderLogic", &DoNothing},
    {"BarCenterDisplayLogic", &BarCenterDisplayLogic},
    {"BarSideDisplayLogic", &BarSideDisplayLogic},
    // Tutorial tips.
    {"TipArrowLogic", &TipArrowLogic},
    // Persons.
    {"PersonLogic", &PersonLogic},
    {"PersonBlinkLogic", &PersonBlinkLogic},
    {"PersonFrogBlinkLogic", &PersonFrogBlinkLogic},
    {"PersonBubbleLogic", &PersonBubbleLogic},
    // Level signs.
    {"SignLogic", &SignLogic},
    {"SignPersonLogic", &SignPersonLogic},
    {"SignPersonBlinkLogic", &SignPersonBlinkLogic},
    {"SignPersonFrogBlinkLogic", &SignPersonFrogBlinkLogic},
    {"SignButtonLogic", &SignButtonLogic},
    {"SignConfettiLogic", &SignConfettiLogic},
    {"SignRatingLogic", &SignRatingLogic},
    {"SignBalloonLogic", &SignBalloonLogic},
    {"SignStarBurstLogic", &SignStarBurstLogic},
    {"SignQuickPlayGoLogic", &SignQuickPlayGoLogic},
    {"SignButterflyBurstLogic", &SignButterflyBurstLogic},
    {"SignLevelStarLogic", &SignLevelStarLogic},
    // Title screen.
    {"TitleLogoVellacorLogic", &TitleLogoVellacorLogic},
    {"TitleLogoWorldLogic", &TitleLogoWorldLogic},
    // The mini goal display.
    {"GoalMiniLogic", &GoalMiniLogic},
    {"GoalMiniBarLogic", &GoalMiniBarLogic},
    // The top bar.
    {"TopBarDeadlineMeterLogic", &TopBarDeadlineMeterLogic},
    {"TopBarDeadlineBarLogic", &TopBarDeadlineBarLogic},
    {"TopBarDeadlineNotchLogic", &TopBarDeadlineNotchLogic},
    {"TopBarGoalCheckLogic", &TopBarGoalCheckLogic},
    {"TopBarSmileyLogic", &TopBarSmileyLogic},
    {"TopBarAwardsLogic", &TopBarAwardsLogic},
    {"TopBarGoalsLogic", &TopBarGoalsLogic},
    {"TopBarNewDeadlineMeterLogic", &TopBarNewDeadlineMeterLogic},
    {"TopBarNewDeadlineBlueBarLogic", &TopBarNewDeadlineBlueBarLogic},
    {"TopBarNewDeadlineGreenBarLogic", &TopBarNewDeadlineGreenBarLogic},
    {"TopBarNewDeadlineHourglassLogic", &TopBarNewDeadlineHourglassLogic},
    {"TopBarNewDeadlineBlueRibbonLogic", &TopBarNewDeadlineBlueRibbonLogic},
    {"TopBarCenterDisplayLogic", &TopBarCenterDisplayLogic},
    {"TopBarSideDisplayLogic", &TopBarSideDisplayLogic},
    {"TopBarPowerLogic", &TopBarPowerLogic},
    {"TopBarGnomeLogic", &TopBarGnomeLogic},
    {"TopBarPointsLogic", &TopBarPointsLogic},
    {"TopBarLevelLogic", &TopBarLevelLogic},
    {"TopBarLivesLogic", &TopBarLivesLogic},
    {"TopBarWorldDeadlineMeterLogic", &TopBarWorldDeadlineMeterLogic},
    {"TopBar_LevelTimer_Icon", &TopBar_LevelTimer_Icon},
    {"TopBar_LevelTimer_MeterSocket", &TopBar_LevelTimer_MeterSocket},
    {"TopBar_LevelTimer_MeterBar", &TopBar_LevelTimer_MeterBar},
    {"TopBar_LevelTimer_FadeStar", &TopBar_LevelTimer_FadeStar},
    {"TopBar_LevelTimer_SpinStar", &TopBar_LevelTimer_SpinStar},
    // Radius circle.
    {"RadiusCircleLogic", &RadiusCircleLogic},
    // Weather.
    {"EffectRainDropLogic", &EffectRainDropLogic},
    {"EffectSnowFlakeLogic", &EffectSnowFlakeLogic},
    // Awards bar.
    {"AwardBarLogic", &AwardBarLogic},
    {"AwardItemLogic", &AwardItemLogic},
    // Dialog frames.
    {"DialogBaseLogic", &DialogBaseLogic},
    {"DialogDarkenLogic", &DialogDarkenLogic},
    // Decorative candy effects.
    {"CandyLogic", &CandyLogic},
    {"CandyRenderLogic", &CandyRenderLogic},
    // The social network connection.
    {"FacebookConnectLogic", &FacebookConnectLogic},
    {"FacebookConnectDoneLogic", &FacebookConnectDoneLogic},
    {"FacebookPublishRequestLogic", &FacebookPublishRequestLogic},
    {"FacebookPublishRequestDoneLogic", &FacebookConnectDoneLogic},
    // Gnome.
    {"GnomeIconLogic", &GnomeIconLogic},
    // Progress map.
    {"ProGateLockLogic", &ProGateLockLogic},
    {"ProFaderLogic", &ProFaderLogic},
    // Alerts.
    {"AlertJumpstartLogic", &AlertJumpstartLogic},
    {"AlertWorldGoalLogic", &AlertWorldGoalLogic},
};
// Only the entry count is checked against kGameLogicCount, so adding or dropping an entry without
// changing the constant fails to compile. A name entered twice still passes, since nothing here
// compares names.
static_assert(sizeof(kGameLogics) / sizeof(kGameLogics[0]) == kGameLogicCount, "every named logic, once");

}  // namespace

// Callers index the result from 0 to kGameLogicCount - 1. The table has no terminating entry, and
// it lives for the whole program, so the pointer stays valid.
const GameLogicName* GetGameLogicNames() {
  return kGameLogics;
}

// Registers every entry in table order, with one CreateTemplate call each and user value 0. A
// refused entry is logged by name and skipped while the rest still go in, so the answer ranges
// from 0 to kGameLogicCount. Comparing it with kGameLogicCount tells whether every name went in.
int32_t RegisterLogicsInto(CLogicMgr* pMgr) {
  // A null manager registers nothing and answers 0 without logging.
  if (pMgr == nullptr)
    return 0;
  int32_t nRegistered = 0;
  for (const GameLogicName& logic : kGameLogics) {
    // A null template counts as a refusal. The log line names RegisterLogics even when this
    // function is called directly.
    if (pMgr->CreateTemplate(logic.pfnCallback, logic.pszName, 0) != nullptr)
      ++nRegistered;
    else
      LogPrintf("RegisterLogics() - the logic \"%s\" could not be registered\n", logic.pszName);
  }
  return nRegistered;
}

// Registers into the scene's logic manager held by g_Wap. The count from RegisterLogicsInto is
// dropped, so refused names show only in the log.
void RegisterLogics() {
  // Without a manager nothing is registered, and the logged line is the only sign of it.
  if (g_Wap.m_pLogicMgr == nullptr) {
    LogPrintf("RegisterLogics() - no logic manager\n");
    return;
  }
  RegisterLogicsInto(g_Wap.m_pLogicMgr);
}
