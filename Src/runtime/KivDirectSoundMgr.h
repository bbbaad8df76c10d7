// Sound output: the manager of loaded sounds, their play instances, and time-based volume and pan effects.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/core/KivObject.h"
#include "platform/audio/AudioDevice.h"

class CKivDirectSoundMgr;
class CKivDirectSoundBuffer;
class CKivDirectSoundBufferInst;

// Percent 0..100 maps through a table of 101 volumes in hundredths of a decibel.
inline constexpr int kKivVolumeTableSize = 101;
inline constexpr int32_t kKivVolumeSilent = -10000;

// Every loaded sound is static, in software, with volume, pan and frequency control.
inline constexpr uint32_t kKivSoundBufferFlags = plat::kBufferCtrlVolume | plat::kBufferCtrlPan |
                                                 plat::kBufferCtrlFrequency | plat::kBufferLocSoftware |
                                                 plat::kBufferStatic | plat::kBufferGetCurrentPosition2;
static_assert(kKivSoundBufferFlags == 0x100EA);

// Frequencies the base rate is held to when it is restored.
inline constexpr uint32_t kKivMinRestoreFrequency = 101;
inline constexpr uint32_t kKivMaxRestoreFrequency = 99999;

// Play flag bit 0: loop.
inline constexpr uint32_t kKivPlayFlagLoop = 0x1;

// Cooperative levels; the primary buffer is never touched at the normal level.
inline constexpr int kKivCoopLevelNormal = 1;
inline constexpr int kKivCoopLevelPriority = 2;

// Output format opened by Init until a sound's format is set as the primary one.
inline constexpr int kKivDefaultOutputRate = 44100;
inline constexpr int kKivDefaultOutputChannels = 2;
// The output every machine has, taken when the chosen one cannot open.
inline constexpr const char* kKivSilentOutput = "null";

// A pan slide always runs this long and stops its sound at the end.
inline constexpr uint32_t kKivSlidePanMs = 1200;

// Hundredths of a decibel back to a percentage: 100 for 0, else trunc (100 x 2^(-d/10)) with d the
// whole decibels of |v|; negative for a positive v (a pan to the right).
int32_t HundredthsDbToPercent(int32_t nHundredthsDb);

// Device enumeration callback: keeps the first non-empty driver module name in the manager given as
// context and stops the enumeration there.
bool EnumModuleCallback(const char* pszDescription, const char* pszModule, void* pContext);

// A WAV file's format and sample data (pointing into pBytes). Every chunk is bounded by the real size;
// false for anything that is not a RIFF WAVE with a "fmt " chunk before its "data" chunk.
bool ParseWav(const uint8_t* pBytes, uint32_t nSize, plat::WaveFormat* pFormat, const uint8_t** ppData,
              uint32_t* pnDataSize);

// Converts sample data to 16-bit PCM of the same channels and rate; false when no converter handles it.
bool ConvertToPcm16(const plat::WaveFormat& source, const uint8_t* pData, uint32_t nSize, plat::WaveFormat* pDestFormat,
                    std::vector<uint8_t>* pDestData);

class CKivDirectSoundBufferBase : public CKivBaseListElem {
public:
  CKivDirectSoundBufferBase(CKivDirectSoundMgr* pMgr, std::unique_ptr<plat::SoundBuffer> pBuffer);
  ~CKivDirectSoundBufferBase() override;

  // Plays on a free play instance at the volume and pan percentages, looped or once.
  bool Play(int32_t nVolumePercent, int32_t nPanPercent, bool bLoop);
  bool StartPlayback();
  // Stops and rewinds.
  bool Stop();
  bool IsPlaying();

  bool SetVolume(int32_t nPercent);
  bool SetVolumeRaw(int32_t nHundredthsDb);
  // 100 when the volume cannot be read.
  int32_t GetVolumePercent();
  bool SetPan(int32_t nHundredthsDb);
  // -100 (left) .. 100 (right), clamped.
  bool SetPanPercent(int32_t nPercent);
  int32_t GetPanPercent();
  bool SetFrequency(uint32_t nHz);
  // Back to the base rate (held to 101..99999 Hz); the byte rate and the duration follow.
  bool RestoreFrequency();

  // Cancels the running fade; duration 0 sets the volume at once.
  bool FadeVolume(int32_t nTargetPercent, uint32_t nDurationMs, bool bStopAtEnd);
  // Sets the start pan and slides to the target over kKivSlidePanMs, stopping the sound at the end.
  bool SlidePan(int32_t nStartPercent, int32_t nTargetPercent);

  bool GetFormat(plat::WaveFormat* pFormat);
  bool WriteData(uint32_t nSize, const void* pData);

  CKivDirectSoundMgr* GetMgr() const { return m_pMgr; }
  plat::SoundBuffer* GetSoundBuffer() const { return m_pBuffer.get(); }
  uint32_t GetPlayFlags() const { return m_nPlayFlags; }
  uint32_t GetBaseFrequency() const { return m_nBaseFrequency; }
  uint32_t GetCurrentFrequency() const { return m_nCurFrequency; }
  uint32_t GetDurationMs() const { return m_nDurationMs; }
  uint32_t GetSize() const { return m_nSize; }
  uint32_t GetCaps() const { return m_nCaps; }

protected:
  // The instance a play goes to: the object itself unless it is a loaded sound with several.
  virtual CKivDirectSoundBufferInst* GetFreeInstance() { return nullptr; }
  // Ready for device calls: an initialised manager and a device buffer.
  bool IsReady() const;
  bool HasControl(uint32_t nCap) const { return (m_nCaps & nCap) != 0; }
  void ComputeDuration();

  friend class CKivDirectSoundMgr;
  friend class CKivDirectSoundBuffer;

  std::unique_ptr<plat::SoundBuffer> m_pBuffer;
  CKivDirectSoundMgr* m_pMgr;
  uint32_t m_nPlayFlags = 0;
  uint32_t m_nBaseFrequency = 0;
  int32_t m_nPan = 0;
  int32_t m_nVolume = 0;
  uint32_t m_nCurFrequency = 0;
  uint32_t m_nDurationMs = 0;
  uint32_t m_nSize = 0;
  uint32_t m_nBaseAvgBytesPerSec = 0;
  uint32_t m_nCurAvgBytesPerSec = 0;
  uint32_t m_nCaps = 0;
};

// A play instance of a loaded sound (the sound itself or a duplicate sharing its samples).
class CKivDirectSoundBufferInst : public CKivDirectSoundBufferBase {
public:
  // Links an instance into its sound's instance list.
  struct CInstBufItem : public CKivBaseListElem {
    CKivDirectSoundBufferInst* m_pOwner = nullptr;
    bool m_bUsable = true;
    CKivDirectSoundBuffer* m_pParent = nullptr;
  };

  // A duplicate copies the parent's size, byte rates, duration and base frequency.
  CKivDirectSoundBufferInst(CKivDirectSoundMgr* pMgr, std::unique_ptr<plat::SoundBuffer> pBuffer,
                            CKivDirectSoundBuffer* pParent);

  CInstBufItem m_InstItem;

protected:
  CKivDirectSoundBufferInst* GetFreeInstance() override { return this; }
};

// A loaded sound: owns its duplicates, which live as long as it does.
class CKivDirectSoundBuffer : public CKivDirectSoundBufferInst {
public:
  CKivDirectSoundBuffer(CKivDirectSoundMgr* pMgr, std::unique_ptr<plat::SoundBuffer> pBuffer,
                        const plat::WaveFormat& format, uint32_t nSize);
  ~CKivDirectSoundBuffer() override;

  // Stops and rewinds every play instance.
  bool StopAll();
  int GetInstanceCount() const;
  // The instances in list order, the next one to be tried first.
  std::vector<CKivDirectSoundBufferInst*> GetInstances() const;

  CKivBaseList m_Instances;

protected:
  // The first usable instance that is not playing, else a new duplicate; moved to the list's tail.
  CKivDirectSoundBufferInst* GetFreeInstance() override;
};

class CKivDirectSoundMgr {
public:
  // Kinds of effects; kAnyEffect matches every kind when cancelling.
  static constexpr uint32_t kVolumeEffect = 1;
  static constexpr uint32_t kPanEffect = 2;
  static constexpr uint32_t kAnyEffect = 0xFFFF;

  class CBaseEffect : public CKivBaseListElem {
  public:
    CBaseEffect(uint32_t nKind, CKivDirectSoundBufferBase* pBuffer, bool bStopAtEnd, int32_t nTarget, int32_t nStart,
                uint32_t nDurationMs, uint32_t nStartMs);
    // Applies the value for this time; false when the effect has ended and is to be removed.
    virtual bool Step(uint32_t nNowMs);
    // Ends at once: stops the sound when asked to, else sets the target.
    virtual void Finish();

    uint32_t m_nKind;
    CKivDirectSoundBufferBase* m_pBuffer;
    bool m_bStopAtEnd;
    int32_t m_nTarget;
    int32_t m_nStart;
    uint32_t m_nDurationMs;
    uint32_t m_nStartMs;

  protected:
    virtual bool Apply(int32_t nValue) = 0;
  };

  class CVolumeEffect : public CBaseEffect {
  public:
    CVolumeEffect(CKivDirectSoundBufferBase* pBuffer, bool bStopAtEnd, int32_t nTarget, int32_t nStart,
                  uint32_t nDurationMs, uint32_t nStartMs)
        : CBaseEffect(kVolumeEffect, pBuffer, bStopAtEnd, nTarget, nStart, nDurationMs, nStartMs) {}

  protected:
    bool Apply(int32_t nValue) override { return m_pBuffer->SetVolume(nValue); }
  };

  class CPanEffect : public CBaseEffect {
  public:
    CPanEffect(CKivDirectSoundBufferBase* pBuffer, bool bStopAtEnd, int32_t nTarget, int32_t nStart,
               uint32_t nDurationMs, uint32_t nStartMs)
        : CBaseEffect(kPanEffect, pBuffer, bStopAtEnd, nTarget, nStart, nDurationMs, nStartMs) {}

  protected:
    bool Apply(int32_t nValue) override { return m_pBuffer->SetPanPercent(nValue); }
  };

  CKivDirectSoundMgr();
  ~CKivDirectSoundMgr();
  CKivDirectSoundMgr(const CKivDirectSoundMgr&) = delete;
  CKivDirectSoundMgr& operator=(const CKivDirectSoundMgr&) = delete;

  // Opens the sound output (the named back end, or the environment's, or the preferred one); when its
  // device cannot open, the silent output with one log line. False for an unknown back end's name, or
  // when no output opens at all.
  bool Init(uintptr_t hWnd, int nCoopLevel, const char* pszBackend = nullptr);
  void Term();
  bool IsInitialized() const { return m_bInitialized; }

  CKivDirectSoundBuffer* CreateBuffer(const plat::WaveFormat& format, uint32_t nSize);
  CKivDirectSoundBuffer* CreateBufferFromWav(const uint8_t* pBytes, uint32_t nSize);
  CKivDirectSoundBuffer* CreateBufferFromPcm(const plat::WaveFormat& format, const uint8_t* pData, uint32_t nSize);
  void DestroyBuffer(CKivDirectSoundBuffer* pBuffer);

  // Steps every effect, at most once per millisecond; false when there is nothing to step.
  bool StepEffects();
  void CancelEffects(uint32_t nKind, CKivDirectSoundBufferBase* pBuffer);
  void AddEffectAtHead(CBaseEffect* pEffect);
  int GetEffectCount() const;

  bool SetPrimaryFormat(const plat::WaveFormat& format);

  // Lists the output devices once and keeps the first driver module name; null when there is none.
  const char* EnumerateDevices(const char* pszBackend = nullptr);
  const char* GetModuleName() const { return m_pszModuleName.get(); }
  void SetModuleName(const char* pszModule);

  void DisableFrequencyControl(bool bDisabled) { m_bFreqControlDisabled = bDisabled; }
  bool IsFrequencyControlDisabled() const { return m_bFreqControlDisabled; }

  // The volume for a percentage, clamped to 0..100.
  int32_t GetVolumeTableEntry(int32_t nPercent) const;

  plat::AudioDevice* GetDevice() const { return m_pDevice.get(); }
  int GetBufferCount() const;

private:
  bool GetPrimaryBuffer();
  void ReleaseBuffer(CKivDirectSoundBuffer* pBuffer);

  int32_t m_anVolumeTable[kKivVolumeTableSize];
  CKivBaseList m_Buffers;
  CKivBaseList m_Effects;
  std::unique_ptr<plat::AudioDevice> m_pDevice;
  bool m_bInitialized = false;
  uint32_t m_nLastStepMs = 0;
  bool m_bPrimaryBuffer = false;
  int m_nCoopLevel = 0;
  uint32_t m_nPrimaryFlags = 0;
  std::unique_ptr<char[]> m_pszModuleName;
  bool m_bFreqControlDisabled = false;
};
