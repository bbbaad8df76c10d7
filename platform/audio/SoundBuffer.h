// One sound buffer of PCM data with its own play cursor, volume, pan and frequency.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/WaveFormat.h"

namespace plat {

class AudioMixer;

// Creation flags and capabilities of a buffer; a control is usable only when its flag was given.
inline constexpr uint32_t kBufferPrimary = 0x1;
inline constexpr uint32_t kBufferStatic = 0x2;
inline constexpr uint32_t kBufferLocSoftware = 0x8;
inline constexpr uint32_t kBufferCtrlFrequency = 0x20;
inline constexpr uint32_t kBufferCtrlPan = 0x40;
inline constexpr uint32_t kBufferCtrlVolume = 0x80;
inline constexpr uint32_t kBufferGetCurrentPosition2 = 0x10000;

// Play flags.
inline constexpr uint32_t kPlayLooping = 0x1;

// Status bits.
inline constexpr uint32_t kStatusPlaying = 0x1;
inline constexpr uint32_t kStatusLooping = 0x4;

// Lock flags.
inline constexpr uint32_t kLockEntireBuffer = 0x2;

// Volume in hundredths of a decibel (kVolumeMin is silence) and pan in hundredths of a decibel
// of attenuation of the other side (negative: left).
inline constexpr int32_t kVolumeMin = -10000;
inline constexpr int32_t kVolumeMax = 0;
inline constexpr int32_t kPanLeft = -10000;
inline constexpr int32_t kPanRight = 10000;

// Buffer sizes in bytes.
inline constexpr uint32_t kMinBufferBytes = 4;
inline constexpr uint32_t kMaxBufferBytes = 0x0FFFFFFF;

// Samples shared by a buffer and its duplicates.
struct SoundData {
  WaveFormat format;
  std::vector<uint8_t> bytes;
};

class SoundBuffer {
public:
  ~SoundBuffer();
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  // Starts from the current position; with kPlayLooping it wraps to the start at the end,
  // otherwise it stops and rewinds there.
  bool Play(uint32_t nPlayFlags);
  bool Stop();  // keeps the position
  bool SetPosition(uint32_t nByteOffset);
  bool GetPosition(uint32_t* pnPlayCursor, uint32_t* pnWriteCursor);
  bool GetStatus(uint32_t* pnStatus);

  bool SetVolume(int32_t nVolume);
  bool GetVolume(int32_t* pnVolume);
  bool SetPan(int32_t nPan);
  bool GetPan(int32_t* pnPan);
  // 0 restores the buffer's own rate.
  bool SetFrequency(uint32_t nHz);
  bool GetFrequency(uint32_t* pnHz);

  bool GetFormat(WaveFormat* pFormat) const;
  uint32_t GetCaps() const { return m_nFlags; }
  uint32_t GetSize() const;

  // Hands out one or two regions (the second when the range wraps to the start); the bytes reach
  // the buffer, and every duplicate of it, at Unlock. One lock at a time.
  bool Lock(uint32_t nOffset, uint32_t nBytes, void** ppPart1, uint32_t* pnBytes1, void** ppPart2, uint32_t* pnBytes2,
            uint32_t nLockFlags);
  bool Unlock(void* pPart1, uint32_t nBytes1, void* pPart2, uint32_t nBytes2);

private:
  friend class AudioMixer;
  SoundBuffer(std::shared_ptr<AudioMixer> pMixer, std::shared_ptr<SoundData> pData, uint32_t nFlags);

  uint32_t GetFrameCount() const;

  std::shared_ptr<AudioMixer> m_pMixer;
  std::shared_ptr<SoundData> m_pData;
  uint32_t m_nFlags;

  // Guarded by the mixer's lock.
  bool m_bPlaying = false;
  bool m_bLooping = false;
  uint64_t m_nPosition = 0;  // source frames, 32.32 fixed point
  int32_t m_nVolume = kVolumeMax;
  int32_t m_nPan = 0;
  uint32_t m_nFrequency;

  // The region handed out by Lock, written back by Unlock.
  bool m_bLocked = false;
  uint32_t m_nLockOffset = 0;
  uint32_t m_nLockBytes1 = 0;
  uint32_t m_nLockBytes2 = 0;
  std::vector<uint8_t> m_staging;
};

}  // namespace plat
