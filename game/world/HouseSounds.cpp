// The cues of houses and plots.
#include "game/world/HouseSounds.h"

#include <cstdio>

#include "Src/runtime/KivDirectSoundMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sound.h"
#include "Src/runtime/SoundMgr.h"
#include "game/world/SoundCues.h"

namespace {

// Every plain cue goes through here at the current effects volume, with 0 as the third argument.
// It returns what PlayNamedSoundAt returns, and every wrapper below ignores that result.
bool Cue(const char* pszName) {
  return PlayNamedSoundAt(pszName, g_nEffectsVolume, 0);
}

}  // namespace

void PlayHouseCollectRent1Sound() {
  Cue("GAME_HOUSE_COLLECTRENT1");
}
void PlayHouseCollectRent2Sound() {
  Cue("GAME_HOUSE_COLLECTRENT2");
}
void PlayHouseSoldSound() {
  Cue("GAME_HOUSE_SOLD");
}
void PlayHouseSorrySound() {
  Cue("GAME_HOUSE_SORRY");
}
void PlayHouseBuyOfferAppearSound() {
  Cue("GAME_HOUSE_BUYOFFERAPPEAR");
}
void PlayHouseDamageAppearSound() {
  Cue("GAME_HOUSE_DAMAGEAPPEAR");
}
void PlayHouseForSaleAppearSound() {
  Cue("GAME_HOUSE_FORSALEAPPEAR");
}
void PlayHouseForSaleUnlistSound() {
  // Only a few wrappers trace their cue. The trace is written before playback, so it appears even
  // when the cue then fails to play.
  TraceSoundCue("PlayHouseForSaleUnlistSound");
  Cue("GAME_HOUSE_FORSALEUNLIST");
}
void PlayHouseDemolishExploSound() {
  Cue("GAME_HOUSE_DEMOLISHEXPLO");
}
void PlayHouseJobStartSound() {
  Cue("GAME_HOUSE_JOBSTART");
}
void PlayHouseDoorbellSound() {
  Cue("GAME_HOUSE_DOORBELL");
}
void PlayHousePowerChargeSound() {
  Cue("GAME_HOUSE_POWERCHARGE");
}
void PlayHouseReverseSound() {
  Cue("GAME_HOUSE_REVERSE");
}
void PlayHouseElevatorSound() {
  Cue("GAME_HOUSE_ELEVATOR");
}
void PlayHousePlotSelectedSound() {
  TraceSoundCue("PlayHousePlotSelectedSound");
  Cue("GAME_HOUSE_PLOTSELECTED");
}
void PlayHouseTaxesAppearSound() {
  Cue("GAME_HOUSE_TAXESAPPEAR");
}
void PlayHouseMailAppearSound() {
  Cue("GAME_HOUSE_MAILAPPEAR");
}
void PlayHouseRoyaltyCheckAppearSound() {
  Cue("GAME_HOUSE_ROYALTYCHECKAPPEAR");
}
void PlayHouseFireworkLaunchSound(bool bFixedVolume) {
  // With bFixedVolume the launch plays at 50 whatever the player's effects volume is. The header
  // defaults the flag to false, so plain calls follow the effects volume like the other cues.
  PlayNamedSoundAt("GAME_HOUSE_FIREWORKLAUNCH", bFixedVolume ? 50 : g_nEffectsVolume, 0);
}
void PlayHouseUpgradeStarLaunchSound() {
  Cue("GAME_HOUSE_UPGRADESTARLAUNCH");
}
void PlayHousePaintGlowLaunchSound() {
  Cue("GAME_HOUSE_PAINTGLOWLAUNCH");
}
void PlayHouseLandscapeFlowerLaunchSound() {
  Cue("GAME_HOUSE_LANDSCAPEFLOWERLAUNCH");
}
void PlayHouseDamageCompoundSound() {
  TraceSoundCue("PlayHouseDamageCompoundSound");
  Cue("GAME_HOUSE_DAMAGECOMPOUND");
}
void PlayHouseAddEarningsStartSound() {
  Cue("GAME_HOUSE_ADDEARNINGSSTART");
}
void PlayHouseAddEarningsFlySound() {
  Cue("GAME_HOUSE_ADDEARNINGSFLY");
}
void PlayHouseAddEarningsLandSound() {
  Cue("GAME_HOUSE_ADDEARNINGSLAND");
}
void PlayHouseBuyPermitSound() {
  TraceSoundCue("PlayHouseBuyPermitSound");
  Cue("GAME_HOUSE_BUYPERMIT");
}
void PlayHouseDonateSound() {
  TraceSoundCue("PlayHouseDonateSound");
  Cue("GAME_HOUSE_DONATE");
}
void PlayHouseUndonateSound() {
  Cue("GAME_HOUSE_UNDONATE");
}
void PlayHouseLightningSound() {
  TraceSoundCue("PlayHouseLightningSound");
  Cue("GAME_HOUSE_LIGHTNING");
}
void PlayHouseHelpWantedAppearSound() {
  Cue("GAME_HOUSE_HELPWANTEDAPPEAR");
}
void PlayHouseParkDirtyAppearSound() {
  Cue("GAME_HOUSE_PARKDIRTYAPPEAR");
}
void PlayHouseRowdyAppearSound() {
  Cue("GAME_HOUSE_ROWDYAPPEAR");
}
void PlayHouseSmokeAppearSound() {
  Cue("GAME_HOUSE_SMOKEAPPEAR");
}
void PlayHouseMedicAppearSound() {
  Cue("GAME_HOUSE_MEDICAPPEAR");
}
void PlayHouseBlackoutEndSound() {
  Cue("GAME_HOUSE_BLACKOUTEND");
}
void PlayHouseBreakdownAppearSound() {
  Cue("GAME_HOUSE_BREAKDOWNAPPEAR");
}
void PlayHouseBreakdownFixedSound() {
  Cue("GAME_HOUSE_BREAKDOWNFIXED");
}
void PlayHouseHarvestLaunchSound() {
  Cue("GAME_HOUSE_HARVESTLAUNCH");
}

bool PlayHouseReadySound(int32_t nModel) {
  char szName[64];
  // %02i sets a minimum width, so model 7 gives "GAME_HOUSE_READY_MODEL07" and model 123 gives
  // "GAME_HOUSE_READY_MODEL123".
  std::snprintf(szName, sizeof(szName), "GAME_HOUSE_READY_MODEL%02i", nModel);
  CSoundMgr* pMgr = g_Wap.m_pSoundMgr;
  // A missing manager and a missing sound both give a null pSound, so the later call through pMgr
  // only runs when the manager exists.
  CSound* pSound = pMgr != nullptr ? pMgr->FindSound(szName) : nullptr;
  if (pSound == nullptr)
    return false;
  // Repeated calls while any instance of the buffer is still playing return true without starting
  // another copy. A sound with no buffer skips this check and is played.
  if (pSound->GetBuffer() != nullptr) {
    for (CKivDirectSoundBufferInst* pInst : pSound->GetBuffer()->GetInstances()) {
      if (pInst->IsPlaying())
        return true;
    }
  }
  // Unlike the other cues, this goes straight to the manager by name and passes no effects volume.
  return pMgr->PlaySound(szName);
}

// (v - 1) x 31 / 99 + 1 keeps 1..32 over 1..100; the flip icon steps often, so off the current plot it murmurs.
int32_t QuietFlipVolume(int32_t nEffectsVolume) {
  if (nEffectsVolume <= 0)
    return 0;
  if (nEffectsVolume > 100)
    nEffectsVolume = 100;
  // Worked values: 1 gives 1, 50 gives 49*31/99 = 15, plus 1 = 16, and 100 gives 32. An input of
  // 250 is first held to 100, so it also gives 32.
  return (nEffectsVolume - 1) * 31 / 99 + 1;
}

void PlayHouseFlipUpgradeSound(bool bCurrentPlot) {
  // Only the bar's current plot plays at the full effects volume. Every other plot uses
  // QuietFlipVolume, which is 0 when effects are off.
  PlayNamedSoundAt("GAME_HOUSE_FLIPUPGRADE", bCurrentPlot ? g_nEffectsVolume : QuietFlipVolume(g_nEffectsVolume), 0);
}
