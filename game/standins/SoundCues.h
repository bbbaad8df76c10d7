// Stand-in for the named sound cues and the music player until they arrive: every call is recorded, nothing
// plays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

void PlaySignGoOutSound();
void PlayBlueRibbonMissedSound();
void PlayNewBestTimeSound();
void PlayGoalsCompletedSound(bool bLooped);
void FadeMusicVolume(int32_t nPercent, uint32_t nDurationMs);

// For tests: one line per call, such as "FadeMusicVolume 15 3500".
extern std::vector<std::string> g_SoundCueCalls;

// The plots' looping job sounds and the plot cues.
struct PlotRecord;
void PlayHousePlotSelectedSound();
void StopJobSounds();
bool PlayJobSound(const PlotRecord* pPlot, int32_t nLevelPercent);
bool FadeJobSound(const PlotRecord* pPlot, int32_t nLevelPercent);

// A named effect under the cue rule; whether the sound table holds a name.
bool PlayNamedSound(const char* pszName);
bool HasNamedSound(const char* pszName);
// Fades out a job type's looping sound unless another plot still runs a job of that type.
bool StopJobSoundIfUnused(int32_t nType);

// The workers' trucks: leaving (by kind of job) and arriving.
void PlayJobDriveStartSound();
void PlayFireDriveStartSound();
void PlayPoliceDriveStartSound();
void PlayMedicDriveStartSound();
void PlayWorkerArriveSound();

// The cue of a house's damage compounding one stage further.
void PlayHouseDamageCompoundSound();

// The house cues of the market: a house taken off sale, a house permit bought.
void PlayHouseForSaleUnlistSound();
void PlayHouseBuyPermitSound();
