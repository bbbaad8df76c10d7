// The named sound cues, the music player, the plots' job loops and the sound cache.
#include "game/world/SoundCues.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "Src/core/KivLookupMisses.h"
#include "Src/core/KivRandom.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/KivDirectSoundMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sound.h"
#include "Src/runtime/SoundMgr.h"
#include "game/base/GameSettings.h"
#include "game/base/MapTypes.h"
#include "game/world/MapMgr.h"
#include "game/world/PlotJobs.h"

// Names of sounds waiting to be released once silent: a slot is free when its first character is
// '\0', and nCount tracks the occupied slots. ReleaseSoundWhenDone fills slots, while
// ForgetCachedSound and UpdateSoundCache empty them.
SoundCache g_SoundCache;
std::vector<std::string>& g_SoundCueCalls = *new std::vector<std::string>;

namespace {

// When the trace reaches 4096 lines, the oldest 2048 are dropped in one erase before the new line
// is added, so it then holds 2049 lines. This keeps the cost of trimming to one erase per 2048
// calls.
constexpr size_t kTraceLimit = 4096;
// The looped goals-completed sound starts at 25 % of the effects volume and rises to the full
// effects volume over this time.
constexpr uint32_t kGoalsCompletedRiseMs = 2000;
// When the ratings sign appears, the confetti sound is cut short over this time.
constexpr uint32_t kConfettiCutMs = 333;
// The fade used when the sign's confetti or ratings sound is dismissed.
constexpr uint32_t kSignFadeMs = 750;
// The fade of the job loops, used for level changes as well as for stops.
constexpr uint32_t kJobFadeMs = 500;
// Level music starts at volume 1 and rises to the music option's volume over this time.
constexpr uint32_t kLevelMusicFadeInMs = 5000;

// The track last started by PlayMusicTrack. StopMusic and FadeMusicVolume rebuild its name to find
// the playing sound; 0 is the title track.
int32_t g_nMusicTrack = 0;
// Created on the first PlayLevelMusic and dropped by ResetLevelMusic.
std::unique_ptr<KivRandomPicker> g_pLevelMusicPicker;

}  // namespace

// The line is taken by value and moved into the trace, so a caller passing a temporary pays no
// extra copy.
void TraceSoundCue(std::string sLine) {
  if (g_SoundCueCalls.size() >= kTraceLimit)
    g_SoundCueCalls.erase(g_SoundCueCalls.begin(), g_SoundCueCalls.begin() + kTraceLimit / 2);
  g_SoundCueCalls.push_back(std::move(sLine));
}

namespace {

// This may be null, and every helper below checks it before use.
CSoundMgr* SoundMgr() {
  return g_Wap.m_pSoundMgr;
}

// A null or empty name returns null without asking the manager.
CSound* FindSound(const char* pszName) {
  CSoundMgr* pMgr = SoundMgr();
  return pMgr != nullptr && pszName != nullptr && pszName[0] != '\0' ? pMgr->FindSound(pszName) : nullptr;
}

// The sound when it is loaded, noting no miss (music is loaded on first play).
CSound* ProbeSound(const char* pszName) {
  CSoundMgr* pMgr = SoundMgr();
  return pMgr != nullptr && pszName != nullptr && pszName[0] != '\0' ? pMgr->ProbeSound(pszName) : nullptr;
}

// Fades, loops and stops are attempted only when this is true: sound is enabled, a manager exists
// and it has an output device.
bool OutputWorks() {
  CSoundMgr* pMgr = SoundMgr();
  return g_bSoundEnabled && pMgr != nullptr && pMgr->HasDevice();
}

// A loaded sound plays on any of its instances; a looping sound is whichever one plays.
CKivDirectSoundBufferInst* PlayingInstance(CSound* pSound) {
  if (pSound == nullptr || pSound->GetBuffer() == nullptr)
    return nullptr;
  // Returns the first playing instance in the buffer's order.
  for (CKivDirectSoundBufferInst* pInst : pSound->GetBuffer()->GetInstances()) {
    if (pInst->IsPlaying())
      return pInst;
  }
  return nullptr;
}

// Starts a loop (mute flag and replay interval not consulted) and returns the instance it plays on.
CKivDirectSoundBufferInst* StartLoop(CSound* pSound, int32_t nVolumePercent) {
  if (pSound == nullptr || pSound->GetBuffer() == nullptr || !OutputWorks())
    return nullptr;
  // An older play of the same sound may still be fading out; the new loop is the instance that was silent.
  std::vector<CKivDirectSoundBufferInst*> playing;
  for (CKivDirectSoundBufferInst* pInst : pSound->GetBuffer()->GetInstances()) {
    if (pInst->IsPlaying())
      playing.push_back(pInst);
  }
  // This plays at pan 0 with looping on. The instance returned is the first one playing now that
  // was not playing before the call.
  if (!pSound->GetBuffer()->Play(nVolumePercent, 0, true))
    return nullptr;
  for (CKivDirectSoundBufferInst* pInst : pSound->GetBuffer()->GetInstances()) {
    if (pInst->IsPlaying() && std::find(playing.begin(), playing.end(), pInst) == playing.end())
      return pInst;
  }
  return nullptr;
}

// Returns true when at least one playing instance was stopped or set fading. It returns false for
// a null sound or buffer, or when nothing plays.
bool FadeOutAndStop(CSound* pSound, uint32_t nMs) {
  bool bAny = false;
  if (pSound == nullptr || pSound->GetBuffer() == nullptr)
    return false;
  // The output's fade of 0 ms only sets the volume; a stop without a fade must still stop.
  for (CKivDirectSoundBufferInst* pInst : pSound->GetBuffer()->GetInstances()) {
    if (pInst->IsPlaying())
      bAny = (nMs == 0 ? pInst->Stop() : pInst->FadeVolume(0, nMs, true)) || bAny;
  }
  return bAny;
}

// Maps a percentage of 1..100 onto 1..nVolume in a straight line. Percent 50 at volume 80 gives
// (49 * 79) / 99 + 1 = 39 + 1 = 40. A volume of zero or less always gives 0, and a percent of 1 or
// less gives 1, so a sound that is not muted never drops to silence.
int32_t ScaleVolume(int32_t nPercent, int32_t nVolume) {
  if (nVolume <= 0)
    return 0;
  if (nPercent <= 1)
    return 1;
  if (nPercent >= 100)
    return nVolume;
  return (nPercent - 1) * (nVolume - 1) / 99 + 1;
}

// snprintf truncates to nSize, so every track name fits a cache slot.
void MusicName(int32_t nTrack, char* pszName, size_t nSize) {
  if (nTrack == 0)
    std::snprintf(pszName, nSize, "MUSIC_TITLE");
  else if (nTrack == 98)
    std::snprintf(pszName, nSize, "MUSIC_PROGRESS");
  else if (nTrack == 99)
    std::snprintf(pszName, nSize, "MUSIC_INTRO");
  else
    std::snprintf(pszName, nSize, "MUSIC_PLAY%i", nTrack);
}

// Compares without case and ignores free slots.
bool IsCached(const char* pszName) {
  for (const auto& szSlot : g_SoundCache.aszNames) {
    if (szSlot[0] != '\0' && strcasecmp(szSlot, pszName) == 0)
      return true;
  }
  return false;
}

// Several job types share one loop (repair and power repair, upgrade and flip, staff shop and
// assign techs). An unknown type gives null, so it has no sound.
const char* JobSoundName(int32_t nJobType) {
  switch (nJobType) {
    case kJobRepair:
    case kJobPowerRepair:
      return "GAME_HOUSE_REPAIR";
    case kJobUpgrade:
    case kJobFlip:
      return "GAME_HOUSE_UPGRADE";
    case kJobConstruct:
      return "GAME_HOUSE_CONSTRUCT";
    case kJobDemolish:
      return "GAME_HOUSE_DEMOLISH";
    case kJobInspect:
      return "GAME_HOUSE_INSPECT";
    case kJobPaint:
      return "GAME_HOUSE_PAINT";
    case kJobLandscape:
      return "GAME_HOUSE_LANDSCAPE";
    case kJobStaffShop:
    case kJobAssignTechs:
      return "GAME_HOUSE_ASSIGN";
    case kJobRestore:
      return "GAME_HOUSE_RESTORE";
    case kJobReforest:
      return "GAME_HOUSE_REFOREST";
    case kJobHarvest:
      return "GAME_HOUSE_HARVEST";
    case kJobStage:
      return "GAME_HOUSE_STAGE";
    case kJobAppraise:
      return "GAME_HOUSE_APPRAISE";
    default:
      return nullptr;
  }
}

}  // namespace

// Only the manager and the name are checked here. Muting, unknown names and replay intervals are
// left to PlaySoundAt.
bool PlayNamedSoundAt(const char* pszName, int32_t nVolumePercent, int32_t nPan) {
  CSoundMgr* pMgr = SoundMgr();
  return pMgr != nullptr && pszName != nullptr && pMgr->PlaySoundAt(pszName, nVolumePercent, nPan);
}

bool PlayNamedSound(const char* pszName) {
  // A null name is traced as an empty one.
  TraceSoundCue(std::string("PlayNamedSound ") + (pszName != nullptr ? pszName : ""));
  return PlayNamedSoundAt(pszName, g_nEffectsVolume, 0);
}

// The name is the base followed by the decimal variant, so base "GAME_TONK" with variant 2 asks
// for "GAME_TONK2". It is truncated to fit the buffer.
bool PlaySoundVariantAt(int32_t nVariant, const char* pszBaseName, int32_t nVolumePercent, int32_t nPan) {
  if (pszBaseName == nullptr)
    return false;
  char szName[kSoundCacheNameChars];
  std::snprintf(szName, sizeof(szName), "%s%i", pszBaseName, nVariant);
  return PlayNamedSoundAt(szName, nVolumePercent, nPan);
}

bool PlaySoundVariant(int32_t nVariant, const char* pszBaseName) {
  return PlaySoundVariantAt(nVariant, pszBaseName, g_nEffectsVolume, 0);
}

bool HasNamedSound(const char* pszName) {
  CSoundMgr* pMgr = SoundMgr();
  return pMgr != nullptr && pszName != nullptr && pszName[0] != '\0' && pMgr->HasSound(pszName);
}

int32_t ScaleEffectsVolume(int32_t nPercent) {
  return ScaleVolume(nPercent, g_nEffectsVolume);
}

int32_t ScaleMusicVolume(int32_t nPercent) {
  return ScaleVolume(nPercent, g_GameOptions.m_nMusicVolume);
}

// Cues of the standard rule, centred.
#define KIV_CUE(FUNC, NAME)                      \
  void FUNC() {                                  \
    PlayNamedSoundAt(NAME, g_nEffectsVolume, 0); \
  }
// The same, traced for the world's rules.
#define KIV_TRACED_CUE(FUNC, NAME)               \
  void FUNC() {                                  \
    TraceSoundCue(#FUNC);                        \
    PlayNamedSoundAt(NAME, g_nEffectsVolume, 0); \
  }

// Each line below defines a void cue function. The traced ones record only their own function
// name.
KIV_CUE(PlayButtonGrowSound, "GAME_BUTTONGROW")
KIV_TRACED_CUE(PlayBadClickSound, "GAME_BADCLICK")
KIV_CUE(PlayCheatSound, "GAME_CHEAT")
KIV_CUE(PlayLevelFailSound, "GAME_LEVELFAIL")
KIV_TRACED_CUE(PlayGoalRevealedSound, "GAME_GOALREVEALED")
KIV_CUE(PlayBadBarButtonClickSound, "GAME_BADBARBUTTONCLICK")
KIV_CUE(PlaySignFallSound, "GAME_SIGNFALL")
KIV_CUE(PlaySignConfettiSound, "GAME_SIGNCONFETTIAPPEAR")
KIV_CUE(PlayStarburstLaunchSound, "GAME_STARBURSTLAUNCH")
KIV_CUE(PlaySignGoAppearSound, "GAME_SIGNGOAPPEAR")
KIV_TRACED_CUE(PlaySignGoOutSound, "GAME_SIGNGOOUT")
KIV_TRACED_CUE(PlayJobDriveStartSound, "GAME_JOBDRIVESTART")
KIV_TRACED_CUE(PlayFireDriveStartSound, "GAME_JOBFIREDRIVESTART")
KIV_TRACED_CUE(PlayPoliceDriveStartSound, "GAME_JOBPOLICEDRIVESTART")
KIV_TRACED_CUE(PlayMedicDriveStartSound, "GAME_JOBMEDICDRIVESTART")
KIV_TRACED_CUE(PlayWorkerArriveSound, "GAME_JOBWORKERARRIVE")
KIV_CUE(PlayStarRatedSound, "GAME_STARRATED")
KIV_CUE(PlayDialogOpenSound, "GAME_DIALOGS_OPEN")
KIV_CUE(PlayDialogCloseSound, "GAME_DIALOGS_CLOSE")
KIV_TRACED_CUE(PlayBlueRibbonMissedSound, "GAME_TOPBAR_BLUERIBBONMISSED")
KIV_TRACED_CUE(PlayNewBestTimeSound, "GAME_TOPBAR_NEWBESTTIME")
KIV_CUE(PlayStarLostSound, "GAME_TOPBAR_STARLOST")
KIV_CUE(PlayLogoIntroSound, "TITLE_LOGOINTRO")
KIV_CUE(PlayLogoPulseSound, "TITLE_LOGOPULSE")
KIV_CUE(PlayAwardReceiveSound, "GAME_AWARDS_RECEIVE")
KIV_CUE(PlayAwardLeaveSound, "GAME_AWARDS_LEAVE")
KIV_CUE(PlayPrintedSound, "GAME_MISC_PRINTED")
KIV_CUE(PlayUnlockLevelMoveSound, "PROGRESS_UNLOCKLEVELMOVE")
KIV_CUE(PlayProgressIntroSound, "PROGRESS_INTRO")
KIV_CUE(PlayUnlockLevelSplashSound, "PROGRESS_UNLOCKLEVELSPLASH")
KIV_CUE(PlayLockedGateSound, "PROGRESS_LOCKEDGATE")
KIV_CUE(PlayUnlockGateSound, "PROGRESS_UNLOCKGATE")
KIV_CUE(PlayAlertIntroSound, "GAME_ALERTS_INTRO")
KIV_CUE(PlayAlertOutroSound, "GAME_ALERTS_OUTRO")
KIV_CUE(PlayTonkSound, "GAME_TONK")
KIV_CUE(PlaySpinnerTickSound, "GAME_SPINNER_TICK")
KIV_CUE(PlaySpinnerCheckmarkSound, "GAME_SPINNER_CHECKMARK")
KIV_CUE(PlaySpinnerWinSound, "GAME_SPINNER_WIN")

#undef KIV_CUE
#undef KIV_TRACED_CUE

void PlayBubbleAppearSound() {
  // The bubble and person cues sit at pan 80, the money cue at -80, and the dragon cues fully to
  // the side they come from.
  PlayNamedSoundAt("GAME_BUBBLEAPPEAR", g_nEffectsVolume, 80);
}
void PlayBubbleLeaveSound() {
  PlayNamedSoundAt("GAME_BUBBLELEAVE", g_nEffectsVolume, 80);
}
void PlayBubbleDismissSound() {
  PlayNamedSoundAt("GAME_BUBBLEDISMISS", g_nEffectsVolume, 80);
}
void PlayPersonAppearSound() {
  PlayNamedSoundAt("GAME_PERSONAPPEAR", g_nEffectsVolume, 80);
}
void PlayPersonLeaveSound() {
  PlayNamedSoundAt("GAME_PERSONLEAVE", g_nEffectsVolume, 80);
}
void PlayMoneyAddSound() {
  PlayNamedSoundAt("GAME_MONEYADD", g_nEffectsVolume, -80);
}
void PlayDragonRoarSound(bool bLeft) {
  PlayNamedSoundAt("GAME_DRAGON_DRAGONROAR", g_nEffectsVolume, bLeft ? -100 : 100);
}
void PlayDragonLeaveSound(bool bLeft) {
  PlayNamedSoundAt("GAME_DRAGON_DRAGONLEAVE", g_nEffectsVolume, bLeft ? -100 : 100);
}

// Plays the same sound as PlaySignGoOutSound, but without a trace line, and returns whether it
// played.
bool PlaySignGoOutSound2() {
  return PlayNamedSoundAt("GAME_SIGNGOOUT", g_nEffectsVolume, 0);
}

// Unlooped, this plays once under the standard rule. Looped, it starts only when no instance
// already plays, so repeated calls while the loop runs do nothing.
void PlayGoalsCompletedSound(bool bLooped) {
  TraceSoundCue(std::string("PlayGoalsCompletedSound ") + (bLooped ? "1" : "0"));
  if (!bLooped) {
    PlayNamedSoundAt("GAME_GOALSCOMPLETED", g_nEffectsVolume, 0);
    return;
  }
  CSound* pSound = FindSound("GAME_GOALSCOMPLETED");
  if (pSound == nullptr || PlayingInstance(pSound) != nullptr)
    return;
  // This starts at 25 % of the effects volume; with effects at 100, ScaleVolume gives 24 * 99 / 99
  // + 1 = 25.
  if (CKivDirectSoundBufferInst* pInst = StartLoop(pSound, ScaleEffectsVolume(25)))
    pInst->FadeVolume(g_nEffectsVolume, kGoalsCompletedRiseMs, false);
}

void FadeOutGoalsCompletedSound(uint32_t nMs) {
  TraceSoundCue("FadeOutGoalsCompletedSound " + std::to_string(nMs));
  if (OutputWorks())
    FadeOutAndStop(FindSound("GAME_GOALSCOMPLETED"), nMs);
}

// The confetti sound is cut over 333 ms first, so the ratings sound does not play over it.
void PlaySignRatingsSound() {
  CSound* pConfetti = FindSound("GAME_SIGNCONFETTIAPPEAR");
  if (pConfetti != nullptr && OutputWorks())
    FadeOutAndStop(pConfetti, kConfettiCutMs);
  PlayNamedSoundAt("GAME_SIGNRATINGSAPPEAR", g_nEffectsVolume, 0);
}

void FadeSignConfettiSound() {
  if (OutputWorks())
    FadeOutAndStop(FindSound("GAME_SIGNCONFETTIAPPEAR"), kSignFadeMs);
}

void FadeSignRatingsSound() {
  if (OutputWorks())
    FadeOutAndStop(FindSound("GAME_SIGNRATINGSAPPEAR"), kSignFadeMs);
}

// Only one fireball plays at a time. Its buffer is played directly, so the standard rule of
// PlayNamedSoundAt is not applied.
void PlayDragonFireballSound(bool bLeft) {
  CSound* pSound = FindSound("GAME_DRAGON_FIREBALLLAUNCH");
  if (pSound == nullptr || pSound->GetBuffer() == nullptr || !OutputWorks() || PlayingInstance(pSound) != nullptr)
    return;
  const int32_t nFrom = bLeft ? -100 : 100;
  if (!pSound->GetBuffer()->Play(g_nEffectsVolume, nFrom, false))
    return;
  // Nothing was playing before, so the first playing instance is the new one. Its pan then slides
  // across, from -100 to 100 when bLeft is true.
  if (CKivDirectSoundBufferInst* pInst = PlayingInstance(pSound))
    pInst->SlidePan(nFrom, -nFrom);
}

// Music.

int32_t GetMusicTrack() {
  return g_nMusicTrack;
}

// A loaded sound is returned as it is. Otherwise the resource root is searched for the path as
// WAV, then OGG, then PCM. The first item found is added under pszName and flagged as music. Its
// result is returned even when AddSound fails, and no later type is tried. A miss is noted only
// when an output device exists.
CSound* GetMusicSound(const char* pszPath, const char* pszName) {
  if (CSound* pSound = ProbeSound(pszName))
    return pSound;
  CSoundMgr* pMgr = SoundMgr();
  CKivRezDir* pRoot = g_RezMgr.GetRootDir();
  if (pMgr == nullptr || pRoot == nullptr || pszPath == nullptr || pszPath[0] == '\0' || pszName == nullptr)
    return nullptr;
  for (const char* pszType : {"WAV", "OGG", "PCM"}) {
    CKivRezItem* pItem = pRoot->FindItem(pszPath, PackTypeCode(pszType));
    if (pItem == nullptr)
      continue;
    CSound* pSound = pMgr->AddSound(pszName, pItem);
    if (pSound != nullptr)
      pSound->m_uSoundFlags |= kSoundFlagMusic;
    return pSound;
  }
  if (pMgr->HasDevice())
    Kiv_NoteLookupMiss(EKivLookupKind::Sound, pszName);
  return nullptr;
}

void StopMusic(uint32_t nFadeOutMs) {
  char szName[kSoundCacheNameChars];
  MusicName(g_nMusicTrack, szName, sizeof(szName));
  // A name already in the cache was stopped before and is waiting for release, so it is not faded
  // again.
  if (IsCached(szName))
    return;
  // Only a track that was loaded can be playing.
  CSound* pSound = ProbeSound(szName);
  if (pSound != nullptr && OutputWorks())
    FadeOutAndStop(pSound, nFadeOutMs);
  // The track stays loaded until UpdateSoundCache sees it silent. ReleaseSoundWhenDone refuses a
  // track that was never loaded.
  ReleaseSoundWhenDone(szName);
}

// The current track fades out over the same time the new one fades in, so the two overlap. If the
// new track cannot be found, the old one is still stopped and g_nMusicTrack is left unchanged.
void PlayMusicTrack(int32_t nTrack, uint32_t nFadeInMs) {
  StopMusic(nFadeInMs);
  char szName[kSoundCacheNameChars];
  MusicName(nTrack, szName, sizeof(szName));
  CSound* pSound = GetMusicSound(szName, szName);
  if (pSound == nullptr)
    return;
  // A track played again after its stop is wanted after all.
  ForgetCachedSound(szName);
  // The fade-in target is the music option's volume itself, not a scaled percentage.
  const int32_t nVolume = g_GameOptions.m_nMusicVolume;
  if (nFadeInMs > 0) {
    if (CKivDirectSoundBufferInst* pInst = StartLoop(pSound, 1))
      pInst->FadeVolume(nVolume, nFadeInMs, false);
  } else {
    StartLoop(pSound, nVolume);
  }
  g_nMusicTrack = nTrack;
}

// The target is a percentage of the music option's volume. Percent 15 at volume 80 gives (14 * 79)
// / 99 + 1 = 12, reached over nDurationMs by every playing instance.
void FadeMusicVolume(int32_t nPercent, uint32_t nDurationMs) {
  TraceSoundCue("FadeMusicVolume " + std::to_string(nPercent) + " " + std::to_string(nDurationMs));
  char szName[kSoundCacheNameChars];
  MusicName(g_nMusicTrack, szName, sizeof(szName));
  CSound* pSound = ProbeSound(szName);
  if (pSound == nullptr || pSound->GetBuffer() == nullptr || !OutputWorks())
    return;
  for (CKivDirectSoundBufferInst* pInst : pSound->GetBuffer()->GetInstances()) {
    if (pInst->IsPlaying())
      pInst->FadeVolume(ScaleMusicVolume(nPercent), nDurationMs, false);
  }
}

void ResetLevelMusic() {
  g_pLevelMusicPicker.reset();
  g_nMusicTrack = 0;
}

void PlayLevelMusic() {
  if (g_pLevelMusicPicker == nullptr) {
    g_pLevelMusicPicker = std::make_unique<KivRandomPicker>();
    // The picker deals the tracks 1 to 3.
    InitRandomPicker(g_pLevelMusicPicker.get(), 1, 3);
  }
  const int32_t nTrack = PickRandomUnused(g_pLevelMusicPicker.get(), 1, true);
  // When the pick matches the current track, that track keeps playing without a restart.
  if (nTrack != g_nMusicTrack)
    PlayMusicTrack(nTrack, kLevelMusicFadeInMs);
}

// Sound cache.

bool ReleaseSoundWhenDone(const char* pszName) {
  // This refuses an empty name, a full cache of 20 slots, or a sound that is not loaded. It does
  // not check whether the name is already present, so StopMusic checks IsCached first.
  if (pszName == nullptr || pszName[0] == '\0' || g_SoundCache.nCount >= kSoundCacheSlots ||
      ProbeSound(pszName) == nullptr)
    return false;
  for (auto& szSlot : g_SoundCache.aszNames) {
    if (szSlot[0] == '\0') {
      // Names longer than 99 characters are truncated here. IsCached and ForgetCachedSound then
      // compare against the truncated name.
      std::snprintf(szSlot, kSoundCacheNameChars, "%s", pszName);
      ++g_SoundCache.nCount;
      return true;
    }
  }
  return false;
}

// Clears only the first slot that matches, without case.
bool ForgetCachedSound(const char* pszName) {
  if (pszName == nullptr || pszName[0] == '\0')
    return false;
  for (auto& szSlot : g_SoundCache.aszNames) {
    if (szSlot[0] != '\0' && strcasecmp(szSlot, pszName) == 0) {
      szSlot[0] = '\0';
      if (g_SoundCache.nCount > 0)
        --g_SoundCache.nCount;
      return true;
    }
  }
  return false;
}

// Each call unloads every cached sound that is loaded and has no playing instance. A cached name
// whose sound is no longer loaded keeps its slot.
void UpdateSoundCache() {
  CSoundMgr* pMgr = SoundMgr();
  if (g_SoundCache.nCount <= 0 || pMgr == nullptr)
    return;
  for (auto& szSlot : g_SoundCache.aszNames) {
    if (szSlot[0] == '\0')
      continue;
    CSound* pSound = pMgr->ProbeSound(szSlot);
    if (pSound == nullptr || (pSound->GetBuffer() != nullptr && PlayingInstance(pSound) != nullptr))
      continue;
    pMgr->RemoveSound(szSlot);
    szSlot[0] = '\0';
    if (g_SoundCache.nCount > 0)
      --g_SoundCache.nCount;
  }
}

// Job sounds.

CSound* GetJobSound(int32_t nJobType) {
  // This only finds a loaded sound and never loads one.
  const char* pszName = JobSoundName(nJobType);
  return pszName != nullptr ? FindSound(pszName) : nullptr;
}

// Job types share sounds, so one loop serves every plot with such a job. A loop already playing
// only has its volume set to the scaled level; otherwise a new loop starts at that level.
bool PlayJobSound(const PlotRecord* pPlot, int32_t nLevelPercent) {
  TraceSoundCue("PlayJobSound " + std::to_string(pPlot != nullptr ? pPlot->nPlot : -1) + " " +
                std::to_string(nLevelPercent));
  CSound* pSound = pPlot != nullptr ? GetJobSound(pPlot->Job.nType) : nullptr;
  if (pSound == nullptr)
    return false;
  const int32_t nVolume = ScaleEffectsVolume(nLevelPercent);
  if (CKivDirectSoundBufferInst* pInst = PlayingInstance(pSound))
    return pInst->SetVolume(nVolume);
  return StartLoop(pSound, nVolume) != nullptr;
}

// Returns false when the sound is not playing or there is no output. Otherwise the loop slides to
// the scaled level over 500 ms.
bool FadeJobSound(const PlotRecord* pPlot, int32_t nLevelPercent) {
  TraceSoundCue("FadeJobSound " + std::to_string(pPlot != nullptr ? pPlot->nPlot : -1) + " " +
                std::to_string(nLevelPercent));
  CSound* pSound = pPlot != nullptr ? GetJobSound(pPlot->Job.nType) : nullptr;
  CKivDirectSoundBufferInst* pInst = PlayingInstance(pSound);
  if (pInst == nullptr || !OutputWorks())
    return false;
  return pInst->FadeVolume(ScaleEffectsVolume(nLevelPercent), kJobFadeMs, false);
}

// Any plot with nPlot >= 0 whose job has this type keeps the loop and makes the result false. Only
// this exact type is checked, not other types that JobSoundName maps to the same sound.
bool StopJobSoundIfUnused(int32_t nType) {
  TraceSoundCue("StopJobSoundIfUnused " + std::to_string(nType));
  for (const PlotRecord& plot : g_Plots) {
    if (plot.nPlot >= 0 && plot.Job.nType == nType)
      return false;
  }
  CSound* pSound = GetJobSound(nType);
  if (pSound != nullptr && OutputWorks())
    FadeOutAndStop(pSound, kJobFadeMs);
  return true;
}

// Each loop fades over kJobFadeMs. The first list is reached through JobSoundName. The second list
// is looked up by name, which also covers the restore, reforest and harvest loops whose types are
// not in the first list.
void StopJobSounds() {
  TraceSoundCue("StopJobSounds");
  if (!OutputWorks())
    return;
  for (int32_t nType :
       {kJobRepair, kJobUpgrade, kJobConstruct, kJobDemolish, kJobInspect, kJobPaint, kJobLandscape, kJobStaffShop})
    FadeOutAndStop(GetJobSound(nType), kJobFadeMs);
  for (const char* pszName :
       {"GAME_HOUSE_ASSIGN", "GAME_HOUSE_RESTORE", "GAME_HOUSE_REFOREST", "GAME_HOUSE_HARVEST", "GAME_HOUSE_UPGRADE"})
    FadeOutAndStop(FindSound(pszName), kJobFadeMs);
}
