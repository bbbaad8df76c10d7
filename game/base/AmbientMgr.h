// The ambient sound player: one looping background sound at a time (the title, a town's city, rain), started,
// cross-faded, stopped and released through the scene's sound manager, and kept in the saved game.
#pragma once

#include <cstddef>
#include <cstdint>

class CSound;

inline constexpr int32_t kAmbientNameChars = 64;  // 63 characters and the terminator
// The save block: archive path, current name, playing flag, city number.
inline constexpr size_t kAmbientBlockBytes = 136;
// Sound kind of ambient sounds in the sound manager.
inline constexpr int32_t kSoundKindAmbient = 4;

class CAmbientMgr {
public:
  // The start-up state: the ambience stopped at once, every name cleared, no city, the volume of the options.
  void Init();
  // Starts a looping ambience, fading in over the time (0: at once at the volume); true when it plays. The
  // same name (case ignored) only resumes what is registered.
  bool PlayAmbient(const char* pszName, const char* pszArchivePath, uint32_t nFadeMs);
  // Stops the current ambience at once (0) or fading to silence; a fading sound is released once silent.
  // False when nothing current is registered.
  bool StopAmbient(uint32_t nFadeMs);
  // Fades the current ambience out and stops it (the name stays), or starts it again with a fade in.
  void ToggleAmbient();
  // The options' ambient volume in percent; applied at once to the playing sound when it changed.
  void SetVolume(int32_t nPercent);
  // Per frame: a fading sound that has fallen silent is removed from the sound manager.
  void Update();

  // The save block; the position after it, or null for a null cursor or too little room.
  uint8_t* SaveBlock(uint8_t* pBlock, size_t nRoom);
  // Reads the block and, when its sound was playing, starts it again with a 3,000 ms fade in. A null or short
  // block is refused with a log line (null) and changes nothing.
  const uint8_t* LoadBlock(const uint8_t* pBlock, size_t nAvailable);

  // Whether the current sound is registered and plays.
  bool IsCurrentPlaying() const;
  const char* GetCurrentName() const { return m_szCurrentName; }
  const char* GetArchivePath() const { return m_szArchivePath; }
  const char* GetPreviousName() const { return m_szPreviousName; }

  char m_szArchivePath[kAmbientNameChars] = {};
  char m_szCurrentName[kAmbientNameChars] = {};
  int32_t m_nVolume = 0;
  char m_szPreviousName[kAmbientNameChars] = {};
  int32_t m_nCityNumber = -1;

private:
  // Steps 5-8 of a start: the volume, the audio switch, the replay interval, then a looping play.
  bool StartSound(CSound* pSound, uint32_t nFadeMs);
  void ReleaseSound(const char* pszName);
};

extern CAmbientMgr g_AmbientMgr;

// The current town's city ambience, unless it already plays.
void PlayCityAmbient();
