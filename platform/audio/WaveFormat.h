// The description of PCM sample data that sound buffers, the converter and the decoders share.
#pragma once

#include <cstdint>

namespace plat {

// Field for field the 18-byte wave-format record of WAV files; stored files are read field by field.
struct WaveFormat {
  uint16_t nFormatTag = 0;
  uint16_t nChannels = 0;
  uint32_t nSamplesPerSec = 0;
  uint32_t nAvgBytesPerSec = 0;
  uint16_t nBlockAlign = 0;
  uint16_t nBitsPerSample = 0;
  uint16_t nExtraSize = 0;
  // Extensible formats only, and not a field of the record: the plain tag their sub-format GUID stands
  // for (PCM or IEEE float), or 0 when it names nothing this layer knows.
  uint16_t nSubFormatTag = 0;
};

inline constexpr uint16_t kWaveFormatPcm = 1;
inline constexpr uint16_t kWaveFormatIeeeFloat = 3;
inline constexpr uint16_t kWaveFormatExtensible = 0xFFFE;
inline constexpr uint32_t kWaveFormatRecordSize = 18;

// Rates a buffer may be created with or played at; outside them resampling makes no sense.
inline constexpr uint32_t kMinSampleRate = 100;
inline constexpr uint32_t kMaxSampleRate = 100000;

// A format this layer can play: PCM, 8 or 16 bits, one or two channels, a sane rate and
// block alignment and byte rate that agree with the rest.
bool IsPlayablePcmFormat(const WaveFormat& format);

// How the samples are stored: an extensible format's sub-format tag, any other format's own tag.
uint16_t GetSampleFormatTag(const WaveFormat& format);

// A format the converter reads: integer PCM of 8, 16, 24 or 32 bits or IEEE float of 32 or 64 bits,
// plain or extensible, one or two channels, a sane rate, and block alignment and byte rate that agree
// with the rest. Wider containers keep their samples in the high bits, so the high 16 are what plays.
bool IsConvertibleFormat(const WaveFormat& format);

// A PCM format built from its three free values, the others derived.
WaveFormat MakePcmFormat(uint32_t nSamplesPerSec, uint16_t nChannels, uint16_t nBitsPerSample);

}  // namespace plat
