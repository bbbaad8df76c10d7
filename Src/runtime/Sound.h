// A named sound of the scene (CSound): one loaded sound buffer with its replay interval and music flag.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/core/KivString.h"
#include "Src/runtime/WapObj.h"

class CKivDirectSoundBuffer;
class CKivDirectSoundMgr;
class CSoundDecoderBase;

// Sound flag: the sound is music, follows the music volume and survives StopAllEffects.
inline constexpr uint32_t kSoundFlagMusic = 0x2;

class CSound : public CWapObj {
public:
  CSound(CKivWap* pWap, int32_t nId) : CWapObj(pWap, nId, 0) {}
  ~CSound() override;
  const CKivString* GetClassName() const override;
  CSound(const CSound&) = delete;
  CSound& operator=(const CSound&) = delete;
  // A sound is usable while it holds a buffer or the bytes it decodes on first use.
  bool IsValid() const override { return m_pBuffer != nullptr || m_pPending != nullptr; }
  uint32_t GetHashKey() const override { return m_sName.GetHashKey(); }

  // Gives the buffer back to the sound output that made it.
  void Term() override;
  int32_t GetType() const override { return kWapTypeDynamic; }

  // Fades the buffer to the volume over the duration (0: at once); false while sound is switched off.
  bool FadeVolume(uint32_t nDurationMs, int32_t nTargetPercent, bool bStopAtEnd);
  bool IsMusic() const { return (m_uSoundFlags & kSoundFlagMusic) != 0; }

  // The sound's buffer. A sound loaded to be decoded on first use is decoded here, once; when its bytes do
  // not decode, the failure is logged and the sound stays without a buffer (null).
  CKivDirectSoundBuffer* GetBuffer();
  // The buffer as it is, without decoding: a sound not decoded yet has none, and so nothing playing.
  CKivDirectSoundBuffer* PeekBuffer() const { return m_pBuffer; }
  bool IsDecodePending() const { return m_pPending != nullptr; }

  uint32_t m_uLastStart = 0;    // scene frame time of the last accepted play
  uint32_t m_uMinReplayMs = 0;  // plays sooner than this after the last start are refused
  uint32_t m_uSoundFlags = 0;
  CKivStringIgnoreCase m_sName;

private:
  friend class CSoundMgr;
  // Compressed bytes kept until the first use decodes them for the output.
  struct PendingDecode {
    CKivDirectSoundMgr* pOutput = nullptr;
    CSoundDecoderBase* pDecoder = nullptr;
    std::vector<uint8_t> bytes;
    std::string sName;  // for the log line of a failure
  };

  CKivDirectSoundBuffer* m_pBuffer = nullptr;
  std::unique_ptr<PendingDecode> m_pPending;
};

// Decodes the bytes with the decoder into a new buffer of the output; null when they do not decode.
CKivDirectSoundBuffer* Kiv_DecodeSoundBuffer(CKivDirectSoundMgr* pOutput, CSoundDecoderBase* pDecoder,
                                             const uint8_t* pBytes, uint32_t nSize);
