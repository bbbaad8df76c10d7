// The cues of houses and plots, one per sound, each under the standard cue rule.
#pragma once

#include <cstdint>

void PlayHouseCollectRent1Sound();
void PlayHouseCollectRent2Sound();
void PlayHouseSoldSound();
void PlayHouseSorrySound();
void PlayHouseBuyOfferAppearSound();
void PlayHouseDamageAppearSound();
void PlayHouseForSaleAppearSound();
void PlayHouseForSaleUnlistSound();
void PlayHouseDemolishExploSound();
void PlayHouseJobStartSound();
void PlayHouseDoorbellSound();
void PlayHousePowerChargeSound();
void PlayHouseReverseSound();
void PlayHouseElevatorSound();
void PlayHousePlotSelectedSound();
void PlayHouseTaxesAppearSound();
void PlayHouseMailAppearSound();
void PlayHouseRoyaltyCheckAppearSound();
void PlayHouseFireworkLaunchSound(bool bFixedVolume = false);
void PlayHouseUpgradeStarLaunchSound();
void PlayHousePaintGlowLaunchSound();
void PlayHouseLandscapeFlowerLaunchSound();
void PlayHouseDamageCompoundSound();
void PlayHouseAddEarningsStartSound();
void PlayHouseAddEarningsFlySound();
void PlayHouseAddEarningsLandSound();
void PlayHouseBuyPermitSound();
void PlayHouseDonateSound();
void PlayHouseUndonateSound();
void PlayHouseLightningSound();
void PlayHouseHelpWantedAppearSound();
void PlayHouseParkDirtyAppearSound();
void PlayHouseRowdyAppearSound();
void PlayHouseSmokeAppearSound();
void PlayHouseMedicAppearSound();
void PlayHouseBlackoutEndSound();
void PlayHouseBreakdownAppearSound();
void PlayHouseBreakdownFixedSound();
void PlayHouseHarvestLaunchSound();
// "GAME_HOUSE_READY_MODEL<nn>": false without it, true while it plays, else whether it started.
bool PlayHouseReadySound(int32_t nModel);
// Quieter unless the plot is the bar's current plot.
void PlayHouseFlipUpgradeSound(bool bCurrentPlot);
// The flip cue's quiet volume for an effects volume of 0..100: 0 at 0, else 1..32.
int32_t QuietFlipVolume(int32_t nEffectsVolume);
