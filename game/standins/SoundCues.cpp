// Stand-in for the named sound cues and the music player.
#include "game/standins/SoundCues.h"

#include "game/world/MapTypes.h"

// One line per call, appended in call order; nothing in these functions removes or bounds the
// entries.
std::vector<std::string> g_SoundCueCalls;

void PlaySignGoOutSound() {
  g_SoundCueCalls.emplace_back("PlaySignGoOutSound");
}

void PlayBlueRibbonMissedSound() {
  g_SoundCueCalls.emplace_back("PlayBlueRibbonMissedSound");
}

void PlayNewBestTimeSound() {
  g_SoundCueCalls.emplace_back("PlayNewBestTimeSound");
}

// The flag is written as 1 or 0, so a looped call records "PlayGoalsCompletedSound 1".
void PlayGoalsCompletedSound(bool bLooped) {
  g_SoundCueCalls.push_back(std::string("PlayGoalsCompletedSound ") + (bLooped ? "1" : "0"));
}

// Both numbers follow the name in decimal: FadeMusicVolume(15, 3500) records "FadeMusicVolume 15
// 3500".
void FadeMusicVolume(int32_t nPercent, uint32_t nDurationMs) {
  g_SoundCueCalls.push_back("FadeMusicVolume " + std::to_string(nPercent) + " " + std::to_string(nDurationMs));
}

void PlayHousePlotSelectedSound() {
  g_SoundCueCalls.emplace_back("PlayHousePlotSelectedSound");
}

void StopJobSounds() {
  g_SoundCueCalls.emplace_back("StopJobSounds");
}

// A null plot is recorded as plot -1, and the answer is always false.
bool PlayJobSound(const PlotRecord* pPlot, int32_t nLevelPercent) {
  g_SoundCueCalls.push_back("PlayJobSound " + std::to_string(pPlot != nullptr ? pPlot->nPlot : -1) + " " +
                            std::to_string(nLevelPercent));
  return false;
}

// Same line shape as PlayJobSound, under its own name; also always false.
bool FadeJobSound(const PlotRecord* pPlot, int32_t nLevelPercent) {
  g_SoundCueCalls.push_back("FadeJobSound " + std::to_string(pPlot != nullptr ? pPlot->nPlot : -1) + " " +
                            std::to_string(nLevelPercent));
  return false;
}

void PlayHouseDamageCompoundSound() {
  g_SoundCueCalls.emplace_back("PlayHouseDamageCompoundSound");
}

void PlayHouseForSaleUnlistSound() {
  g_SoundCueCalls.emplace_back("PlayHouseForSaleUnlistSound");
}

void PlayHouseBuyPermitSound() {
  g_SoundCueCalls.emplace_back("PlayHouseBuyPermitSound");
}

// A null name records the bare prefix with its trailing space; the answer is always false.
bool PlayNamedSound(const char* pszName) {
  g_SoundCueCalls.push_back(std::string("PlayNamedSound ") + (pszName != nullptr ? pszName : ""));
  return false;
}

// Records nothing and answers false for every name, so a caller finds no name in the sound table.
bool HasNamedSound(const char* pszName) {
  (void)pszName;
  return false;
}

// Records the job type in decimal and always answers false.
bool StopJobSoundIfUnused(int32_t nType) {
  g_SoundCueCalls.push_back("StopJobSoundIfUnused " + std::to_string(nType));
  return false;
}

// Each truck cue records only its own name; the kind of job is carried by which function is
// called.
void PlayJobDriveStartSound() {
  g_SoundCueCalls.emplace_back("PlayJobDriveStartSound");
}

void PlayFireDriveStartSound() {
  g_SoundCueCalls.emplace_back("PlayFireDriveStartSound");
}

void PlayPoliceDriveStartSound() {
  g_SoundCueCalls.emplace_back("PlayPoliceDriveStartSound");
}

void PlayMedicDriveStartSound() {
  g_SoundCueCalls.emplace_back("PlayMedicDriveStartSound");
}

void PlayWorkerArriveSound() {
  g_SoundCueCalls.emplace_back("PlayWorkerArriveSound");
}
