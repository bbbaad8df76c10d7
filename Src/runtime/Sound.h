// A named sound of the scene (CSound): one loaded sound buffer with its replay interval and music flag.
#pragma once

#include <cstdint>

#include "Src/core/KivString.h"
#include "Src/runtime/WapObj.h"

class CKivDirectSoundBuffer;

// Sound flag: the sound is music, follows the music volume and survives StopAllEffects.
inline constexpr uint32_t kSoundFlagMusic = 0x2;

class CSound : public CWapObj {
public:
  CSound(CKivWap* pWap, int32_t nId) : CWapObj(pWap, nId, 0) {}
  ~CSound() override;
  const CKivString* GetClassName() const override;
  // A sound is usable while it holds a buffer.
  bool IsValid() const override { return m_pBuffer != nullptr; }
  uint32_t GetHashKey() const override { return m_sName.GetHashKey(); }

  // Gives the buffer back to the sound output that made it.
  void Term() override;
  int32_t GetType() const override { return kWapTypeDynamic; }

  // Fades the buffer to the volume over the duration (0: at once); false while sound is switched off.
  bool FadeVolume(uint32_t nDurationMs, int32_t nTargetPercent, bool bStopAtEnd);
  bool IsMusic() const { return (m_uSoundFlags & kSoundFlagMusic) != 0; }

  CKivDirectSoundBuffer* m_pBuffer = nullptr;
  uint32_t m_uLastStart = 0;    // scene frame time of the last accepted play
  uint32_t m_uMinReplayMs = 0;  // plays sooner than this after the last start are refused
  uint32_t m_uSoundFlags = 0;
  CKivStringIgnoreCase m_sName;
};
