// The software mixer: owns the list of sound buffers and sums the playing ones into float output.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/SoundBuffer.h"
#include "platform/audio/WaveFormat.h"

namespace plat {

inline constexpr uint32_t kDefaultOutputRate = 44100;
inline constexpr uint16_t kDefaultOutputChannels = 2;

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
public:
  static std::shared_ptr<AudioMixer> Create(uint32_t nOutputRate = kDefaultOutputRate,
                                            uint16_t nOutputChannels = kDefaultOutputChannels);
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // A silent, stopped buffer of nBytes bytes; null for a format that cannot be played or a bad size.
  std::unique_ptr<SoundBuffer> CreateBuffer(const WaveFormat& format, uint32_t nBytes, uint32_t nFlags);
  // A new buffer over the same samples, stopped at position 0, with the source's controls and settings.
  std::unique_ptr<SoundBuffer> DuplicateBuffer(SoundBuffer& source);

  // Rate 100..100000 Hz, one or two channels.
  bool SetOutputFormat(uint32_t nRate, uint16_t nChannels);
  uint32_t GetOutputRate() const;
  uint16_t GetOutputChannels() const;

  // Writes nFrames interleaved frames of the output format: the sum of the playing buffers,
  // each scaled by its volume and pan and resampled from its frequency, clamped to -1..1.
  // Cursors move on; buffers that reach their end stop and rewind (or wrap when looping).
  void Mix(float* pOut, uint32_t nFrames);

  // Null output: cursors move with plat::GetTickMs() instead of Mix, caught up whenever a buffer
  // is asked or told something, so a fake clock decides when a sound ends.
  void SetClockDriven(bool bClockDriven);

  size_t GetBufferCount() const;

private:
  friend class SoundBuffer;
  AudioMixer(uint32_t nOutputRate, uint16_t nOutputChannels);

  void Register(SoundBuffer* pBuffer);
  void Unregister(SoundBuffer* pBuffer);
  void SyncLocked();
  void AdvanceLocked(SoundBuffer& buffer, uint64_t nOutputFrames);
  void MixBufferLocked(SoundBuffer& buffer, float* pOut, uint32_t nFrames);

  mutable std::mutex m_mutex;
  std::vector<SoundBuffer*> m_buffers;
  uint32_t m_nOutputRate;
  uint16_t m_nOutputChannels;
  bool m_bClockDriven = false;
  uint32_t m_nLastTickMs = 0;
  uint64_t m_nTickRemainder = 0;  // frame-milliseconds not yet turned into whole frames
};

// Gain factor of a volume or pan attenuation in hundredths of a decibel; kVolumeMin is silence.
float HundredthsDbToGain(int32_t nHundredthsDb);

}  // namespace plat
