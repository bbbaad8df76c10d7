// The named sound cues, the music player, the plots' looping job sounds and the cache of sounds released once
// silent, all over the scene's sound manager.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CSound;
struct PlotRecord;

inline constexpr int32_t kSoundCacheSlots = 20;
inline constexpr int32_t kSoundCacheNameChars = 100;

// Sounds to release from memory once they have finished playing.
struct SoundCache {
  int32_t nCount = 0;
  char aszNames[kSoundCacheSlots][kSoundCacheNameChars] = {};
};
extern SoundCache g_SoundCache;

// A trace of the cues the world's rules ask for, one line per call ("FadeMusicVolume 15 3500"); bounded. It is
// never destroyed: a level ended by the state manager's destructor at exit still asks for cues.
extern std::vector<std::string>& g_SoundCueCalls;
void TraceSoundCue(std::string sLine);

// The standard rule of a cue: muted, unknown, no output or inside the sound's replay interval: nothing.
bool PlayNamedSound(const char* pszName);
bool PlayNamedSoundAt(const char* pszName, int32_t nVolumePercent, int32_t nPan);
bool PlaySoundVariant(int32_t nVariant, const char* pszBaseName);
bool PlaySoundVariantAt(int32_t nVariant, const char* pszBaseName, int32_t nVolumePercent, int32_t nPan);
bool HasNamedSound(const char* pszName);

// A cue's percentage mapped onto the option's volume.
int32_t ScaleEffectsVolume(int32_t nPercent);
int32_t ScaleMusicVolume(int32_t nPercent);

void PlayButtonGrowSound();
void PlayBadClickSound();
void PlayCheatSound();
void PlayLevelFailSound();
void PlayGoalsCompletedSound(bool bLooped);
// Fades the goals-completed sound out over nMs and stops it (0: stops at once).
void FadeOutGoalsCompletedSound(uint32_t nMs);
void PlayGoalRevealedSound();
void PlayBubbleAppearSound();
void PlayBubbleLeaveSound();
void PlayBubbleDismissSound();
void PlayPersonAppearSound();
void PlayPersonLeaveSound();
void PlayBadBarButtonClickSound();
void PlaySignFallSound();
void PlaySignConfettiSound();
void PlaySignRatingsSound();
void FadeSignConfettiSound();
void FadeSignRatingsSound();
void PlayStarburstLaunchSound();
void PlaySignGoAppearSound();
void PlaySignGoOutSound();
bool PlaySignGoOutSound2();
void PlayJobDriveStartSound();
void PlayFireDriveStartSound();
void PlayPoliceDriveStartSound();
void PlayMedicDriveStartSound();
void PlayWorkerArriveSound();
void PlayMoneyAddSound();
void PlayStarRatedSound();
void PlayDialogOpenSound();
void PlayDialogCloseSound();
void PlayBlueRibbonMissedSound();
void PlayNewBestTimeSound();
void PlayStarLostSound();
void PlayLogoIntroSound();
void PlayLogoPulseSound();
void PlayDragonRoarSound(bool bLeft);
void PlayDragonLeaveSound(bool bLeft);
void PlayDragonFireballSound(bool bLeft);
void PlayAwardReceiveSound();
void PlayAwardLeaveSound();
void PlayPrintedSound();
void PlayUnlockLevelMoveSound();
void PlayProgressIntroSound();
void PlayUnlockLevelSplashSound();
void PlayLockedGateSound();
void PlayUnlockGateSound();
void PlayAlertIntroSound();
void PlayAlertOutroSound();
void PlayTonkSound();
void PlaySpinnerTickSound();
void PlaySpinnerCheckmarkSound();
void PlaySpinnerWinSound();

// Music: track 0 title, 98 progress map, 99 intro, any other n "MUSIC_PLAY<n>".
void PlayMusicTrack(int32_t nTrack, uint32_t nFadeInMs);
void StopMusic(uint32_t nFadeOutMs);
void FadeMusicVolume(int32_t nPercent, uint32_t nDurationMs);
int32_t GetMusicTrack();
CSound* GetMusicSound(const char* pszPath, const char* pszName);
// The level's music: a track of 1..3 not played since the picker last reset; the current one keeps playing.
void PlayLevelMusic();
// Forgets the level music's picker and track, so a later start in the same process deals the tracks (and draws
// the generator) exactly as the first did.
void ResetLevelMusic();

bool ReleaseSoundWhenDone(const char* pszName);
bool ForgetCachedSound(const char* pszName);
void UpdateSoundCache();

// The plots' looping job sounds.
CSound* GetJobSound(int32_t nJobType);
bool PlayJobSound(const PlotRecord* pPlot, int32_t nLevelPercent);
bool FadeJobSound(const PlotRecord* pPlot, int32_t nLevelPercent);
bool StopJobSoundIfUnused(int32_t nType);
// Every job loop stops at once (the map is cleared).
void StopJobSounds();
