// The software mixer: resampling, volume and pan per buffer, summed and clamped into float output.
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/os/Clock.h"

namespace plat {
namespace {

// Cursor positions and steps are 32.32 fixed point: the high 32 bits are the frame index and the
// low 32 the fraction, which kFixedToFloat turns into 0..1 (a fraction of 0x80000000 gives 0.5).
constexpr uint64_t kFixedOne = uint64_t{1} << 32;
constexpr float kFixedToFloat = 1.0f / 4294967296.0f;
constexpr uint32_t kMsPerSecond = 1000;

// Signed little-endian 16-bit to -1..1: 0x8000 gives -1.0, 0 is silence, 0x7FFF gives just under
// 1.
inline float ReadSample16(const uint8_t* p) {
  const int16_t n = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
  return static_cast<float>(n) * (1.0f / 32768.0f);
}

// Unsigned 8-bit centred on 128: 0 gives -1.0, 128 gives silence, 255 gives 127/128.
inline float ReadSample8(const uint8_t* p) {
  return static_cast<float>(static_cast<int>(p[0]) - 128) * (1.0f / 128.0f);
}

// Chosen at compile time, so the per-frame loop in MixVoice does not branch on the sample width.
template <int kBits>
inline float ReadSample(const uint8_t* p) {
  if constexpr (kBits == 16)
    return ReadSample16(p);
  else
    return ReadSample8(p);
}

// What MixVoice needs of one buffer, gathered once per Mix call under the mixer lock: the samples,
// their frame count, the loop flag, the fixed-point step per output frame and the gain of each
// output side.
struct VoiceMix {
  const uint8_t* pBytes;
  uint32_t nFrames;
  bool bLoop;
  uint64_t nStep;
  float fGainL;
  float fGainR;
};

// Puts an index past the end back in range: wrapped when looping; false when the sound ended.
inline bool Normalise(uint64_t& nPosition, uint32_t nFrames, bool bLoop) {
  // nEnd is the frame count in fixed point. For 100 frames, a position of 100.25 frames wraps to
  // 0.25 when looping; without looping the function returns false and the cursor is left past the
  // end.
  const uint64_t nEnd = static_cast<uint64_t>(nFrames) << 32;
  if (nPosition < nEnd)
    return true;
  if (!bLoop)
    return false;
  nPosition %= nEnd;
  return true;
}

// Linear interpolation between neighbouring frames; the frame after the last is the first when
// looping and the last itself otherwise, so nothing past the data is read.
template <int kBits, int kChannels>
bool MixVoice(const VoiceMix& v, uint64_t& nPosition, float* pOut, uint32_t nOutFrames, uint16_t nOutChannels) {
  constexpr uint32_t kFrameBytes = kChannels * (kBits / 8);
  constexpr uint32_t kSampleBytes = kBits / 8;
  // The position is normalised before each frame is read, so the index i is always below nFrames.
  for (uint32_t n = 0; n < nOutFrames; ++n) {
    if (!Normalise(nPosition, v.nFrames, v.bLoop))
      return false;
    const uint32_t i = static_cast<uint32_t>(nPosition >> 32);
    const uint32_t j = i + 1 < v.nFrames ? i + 1 : (v.bLoop ? 0 : i);
    const float fFrac = static_cast<float>(nPosition & (kFixedOne - 1)) * kFixedToFloat;
    const uint8_t* p0 = v.pBytes + static_cast<size_t>(i) * kFrameBytes;
    const uint8_t* p1 = v.pBytes + static_cast<size_t>(j) * kFrameBytes;
    float fLeft = ReadSample<kBits>(p0);
    // With a fraction of 0.25 between samples 0.2 and 0.6 this gives 0.2 + 0.4 × 0.25 = 0.3.
    fLeft += (ReadSample<kBits>(p1) - fLeft) * fFrac;
    // A mono source copies left to right, so each output side still gets its own pan gain.
    float fRight = fLeft;
    if constexpr (kChannels == 2) {
      fRight = ReadSample<kBits>(p0 + kSampleBytes);
      fRight += (ReadSample<kBits>(p1 + kSampleBytes) - fRight) * fFrac;
    }
    if (nOutChannels == 2) {
      pOut[2 * n] += fLeft * v.fGainL;
      pOut[2 * n + 1] += fRight * v.fGainR;
    } else {
      // Mono output averages the two gain-scaled sides, so a centred buffer at full volume keeps
      // its level.
      pOut[n] += 0.5f * (fLeft * v.fGainL + fRight * v.fGainR);
    }
    nPosition += v.nStep;
  }
  // The position left after the last frame is checked too, so a sound played once that ends
  // exactly at the end of this block stops now, not on the next Mix.
  return Normalise(nPosition, v.nFrames, v.bLoop);
}

}  // namespace

// The gain is 10^(v/2000) for v in hundredths of a decibel: -600 gives about 0.5 and -2000 gives
// 0.1. Anything at or below kVolumeMin is exact silence and anything at or above 0 is full gain.
float HundredthsDbToGain(int32_t nHundredthsDb) {
  if (nHundredthsDb <= kVolumeMin)
    return 0.0f;
  if (nHundredthsDb >= 0)
    return 1.0f;
  return static_cast<float>(std::pow(10.0, nHundredthsDb / 2000.0));
}

std::shared_ptr<AudioMixer> AudioMixer::Create(uint32_t nOutputRate, uint16_t nOutputChannels) {
  // Built with the default format, then the requested one goes through SetOutputFormat's checks,
  // so a bad rate or channel count gives null. The constructor is private, which is why new is
  // used instead of make_shared.
  std::shared_ptr<AudioMixer> pMixer(new AudioMixer(kDefaultOutputRate, kDefaultOutputChannels));
  if (!pMixer->SetOutputFormat(nOutputRate, nOutputChannels))
    return nullptr;
  return pMixer;
}

AudioMixer::AudioMixer(uint32_t nOutputRate, uint16_t nOutputChannels)
    : m_nOutputRate(nOutputRate), m_nOutputChannels(nOutputChannels) {}

AudioMixer::~AudioMixer() = default;

std::unique_ptr<SoundBuffer> AudioMixer::CreateBuffer(const WaveFormat& format, uint32_t nBytes, uint32_t nFlags) {
  // A buffer carrying kBufferPrimary is refused here.
  if ((nFlags & kBufferPrimary) != 0 || !IsPlayablePcmFormat(format))
    return nullptr;
  // The size must be within the limits and hold at least one frame, so GetFrameCount is never 0
  // and MixVoice always has a frame to read.
  if (nBytes < kMinBufferBytes || nBytes > kMaxBufferBytes || nBytes < format.nBlockAlign)
    return nullptr;
  auto pData = std::make_shared<SoundData>();
  pData->format = format;
  pData->format.nExtraSize = 0;
  // Silence: unsigned 8-bit samples centre on 128, signed 16-bit ones on 0.
  pData->bytes.assign(nBytes, format.nBitsPerSample == 8 ? 0x80 : 0);
  // Each buffer holds the mixer through a shared pointer, so the mixer outlives every buffer whose
  // destructor unregisters it; shared_from_this works because Create always hands the mixer out in
  // a shared pointer.
  std::unique_ptr<SoundBuffer> pBuffer(new SoundBuffer(shared_from_this(), std::move(pData), nFlags));
  // From here Mix sees the buffer, but it stays silent until Play.
  Register(pBuffer.get());
  return pBuffer;
}

std::unique_ptr<SoundBuffer> AudioMixer::DuplicateBuffer(SoundBuffer& source) {
  // Only buffers of this mixer can be duplicated. The copy shares the source's SoundData, so data
  // written through either buffer's Unlock is heard in both.
  if (source.m_pMixer.get() != this)
    return nullptr;
  std::unique_ptr<SoundBuffer> pCopy(new SoundBuffer(shared_from_this(), source.m_pData, source.m_nFlags));
  {
    // The controls are copied under the lock, so a setter running on another thread cannot be seen
    // half done.
    std::lock_guard lock(m_mutex);
    pCopy->m_nVolume = source.m_nVolume;
    pCopy->m_nPan = source.m_nPan;
    pCopy->m_nFrequency = source.m_nFrequency;
  }
  Register(pCopy.get());
  return pCopy;
}

bool AudioMixer::SetOutputFormat(uint32_t nRate, uint16_t nChannels) {
  if (nRate < kMinSampleRate || nRate > kMaxSampleRate || (nChannels != 1 && nChannels != 2))
    return false;
  std::lock_guard lock(m_mutex);
  // Clock-driven cursors are caught up at the old rate before it changes, and the remainder is
  // dropped because it counts frame-milliseconds of the old rate.
  SyncLocked();
  m_nOutputRate = nRate;
  m_nOutputChannels = nChannels;
  m_nTickRemainder = 0;
  return true;
}

uint32_t AudioMixer::GetOutputRate() const {
  std::lock_guard lock(m_mutex);
  return m_nOutputRate;
}

uint16_t AudioMixer::GetOutputChannels() const {
  std::lock_guard lock(m_mutex);
  return m_nOutputChannels;
}

size_t AudioMixer::GetBufferCount() const {
  std::lock_guard lock(m_mutex);
  return m_buffers.size();
}

void AudioMixer::SetClockDriven(bool bClockDriven) {
  std::lock_guard lock(m_mutex);
  m_bClockDriven = bClockDriven;
  // The baseline restarts, so the time before switching on is not charged as one jump at the next
  // sync.
  m_nLastTickMs = GetTickMs();
  m_nTickRemainder = 0;
}

void AudioMixer::Register(SoundBuffer* pBuffer) {
  std::lock_guard lock(m_mutex);
  m_buffers.push_back(pBuffer);
}

void AudioMixer::Unregister(SoundBuffer* pBuffer) {
  std::lock_guard lock(m_mutex);
  std::erase(m_buffers, pBuffer);
}

void AudioMixer::SyncLocked() {
  if (!m_bClockDriven)
    return;
  const uint32_t nNow = GetTickMs();
  const uint32_t nElapsed = nNow - m_nLastTickMs;  // unsigned: survives the 32-bit wrap
  m_nLastTickMs = nNow;
  const bool bAnyPlaying =
      std::any_of(m_buffers.begin(), m_buffers.end(), [](SoundBuffer* p) { return p->m_bPlaying; });
  if (!bAnyPlaying) {
    // Time that passed in silence moves nothing, so a sound starts counting from its Play.
    m_nTickRemainder = 0;
    return;
  }
  // For 15 ms at 44100 Hz: 661500 frame-milliseconds give 661 frames and a remainder of 500, kept
  // for the next call so fractions of a frame are not lost.
  const uint64_t nFrameMs = static_cast<uint64_t>(nElapsed) * m_nOutputRate + m_nTickRemainder;
  m_nTickRemainder = nFrameMs % kMsPerSecond;
  const uint64_t nFrames = nFrameMs / kMsPerSecond;
  if (nFrames == 0)
    return;
  for (SoundBuffer* pBuffer : m_buffers) {
    if (pBuffer->m_bPlaying)
      AdvanceLocked(*pBuffer, nFrames);
  }
}

void AudioMixer::AdvanceLocked(SoundBuffer& buffer, uint64_t nOutputFrames) {
  // The step is frequency over output rate in 32.32: a 22050 Hz buffer into 44100 Hz output gives
  // 0x80000000, half a source frame per output frame.
  const uint64_t nStep = (static_cast<uint64_t>(buffer.m_nFrequency) << 32) / m_nOutputRate;
  // 128 bits because the step times a long stretch of elapsed frames can pass 64 bits.
  const unsigned __int128 nEnd = static_cast<unsigned __int128>(buffer.GetFrameCount()) << 32;
  unsigned __int128 nPosition = static_cast<unsigned __int128>(nStep) * nOutputFrames + buffer.m_nPosition;
  // As in MixBufferLocked, a sound played once stops and rewinds at its end, and a looping one
  // wraps.
  if (nPosition >= nEnd) {
    if (!buffer.m_bLooping) {
      buffer.m_bPlaying = false;
      buffer.m_nPosition = 0;
      return;
    }
    nPosition %= nEnd;
  }
  buffer.m_nPosition = static_cast<uint64_t>(nPosition);
}

void AudioMixer::MixBufferLocked(SoundBuffer& buffer, float* pOut, uint32_t nFrames) {
  const SoundData& data = *buffer.m_pData;
  const float fGain = HundredthsDbToGain(buffer.m_nVolume);
  VoiceMix v;
  v.pBytes = data.bytes.data();
  v.nFrames = buffer.GetFrameCount();
  v.bLoop = buffer.m_bLooping;
  v.nStep = (static_cast<uint64_t>(buffer.m_nFrequency) << 32) / m_nOutputRate;
  // Pan lowers only the opposite side: a pan of +1000 keeps the right at full gain and puts the
  // left at 10^-0.5, about 0.316.
  v.fGainL = fGain * (buffer.m_nPan > 0 ? HundredthsDbToGain(-buffer.m_nPan) : 1.0f);
  v.fGainR = fGain * (buffer.m_nPan < 0 ? HundredthsDbToGain(buffer.m_nPan) : 1.0f);
  const bool bStereo = data.format.nChannels == 2;
  bool bGoesOn;
  // Any width other than 16 bits is read as unsigned 8-bit.
  if (data.format.nBitsPerSample == 16)
    bGoesOn = bStereo ? MixVoice<16, 2>(v, buffer.m_nPosition, pOut, nFrames, m_nOutputChannels)
                      : MixVoice<16, 1>(v, buffer.m_nPosition, pOut, nFrames, m_nOutputChannels);
  else
    bGoesOn = bStereo ? MixVoice<8, 2>(v, buffer.m_nPosition, pOut, nFrames, m_nOutputChannels)
                      : MixVoice<8, 1>(v, buffer.m_nPosition, pOut, nFrames, m_nOutputChannels);
  if (!bGoesOn) {
    // The end of a sound played once: stopped and rewound, ready to be played again.
    buffer.m_bPlaying = false;
    buffer.m_nPosition = 0;
  }
}

void AudioMixer::Mix(float* pOut, uint32_t nFrames) {
  std::lock_guard lock(m_mutex);
  const size_t nSamples = static_cast<size_t>(nFrames) * m_nOutputChannels;
  // Cleared first because MixVoice adds into the output.
  std::fill(pOut, pOut + nSamples, 0.0f);
  for (SoundBuffer* pBuffer : m_buffers) {
    if (pBuffer->m_bPlaying)
      MixBufferLocked(*pBuffer, pOut, nFrames);
  }
  // Clamped after every buffer is summed, so sounds clip together rather than each on its own.
  for (size_t n = 0; n < nSamples; ++n)
    pOut[n] = std::clamp(pOut[n], -1.0f, 1.0f);
}

}  // namespace plat
