// Checks and construction of PCM wave formats.
#include "platform/audio/WaveFormat.h"

namespace plat {

// Only 8- or 16-bit PCM passes, and the derived fields must agree: 22050 Hz stereo 16-bit needs
// nBlockAlign 4 and nAvgBytesPerSec 88200.
bool IsPlayablePcmFormat(const WaveFormat& format) {
  if (format.nFormatTag != kWaveFormatPcm)
    return false;
  if (format.nChannels != 1 && format.nChannels != 2)
    return false;
  if (format.nBitsPerSample != 8 && format.nBitsPerSample != 16)
    return false;
  if (format.nSamplesPerSec < kMinSampleRate || format.nSamplesPerSec > kMaxSampleRate)
    return false;
  // Bytes per frame are the channel count times whole bytes per sample.
  const uint32_t nBlockAlign = format.nChannels * (format.nBitsPerSample / 8u);
  return format.nBlockAlign == nBlockAlign && format.nAvgBytesPerSec == format.nSamplesPerSec * nBlockAlign;
}

// An extensible format yields its nSubFormatTag, which is 0 when unrecognised, so such a format
// fails IsConvertibleFormat.
uint16_t GetSampleFormatTag(const WaveFormat& format) {
  return format.nFormatTag == kWaveFormatExtensible ? format.nSubFormatTag : format.nFormatTag;
}

bool IsConvertibleFormat(const WaveFormat& format) {
  const uint16_t nTag = GetSampleFormatTag(format);
  const uint16_t nBits = format.nBitsPerSample;
  // The allowed bit depths depend on the resolved tag, and any other tag is rejected outright.
  if (nTag == kWaveFormatPcm) {
    if (nBits != 8 && nBits != 16 && nBits != 24 && nBits != 32)
      return false;
  } else if (nTag == kWaveFormatIeeeFloat) {
    if (nBits != 32 && nBits != 64)
      return false;
  } else {
    return false;
  }
  if (format.nChannels != 1 && format.nChannels != 2)
    return false;
  if (format.nSamplesPerSec < kMinSampleRate || format.nSamplesPerSec > kMaxSampleRate)
    return false;
  const uint32_t nBlockAlign = format.nChannels * (nBits / 8u);
  return format.nBlockAlign == nBlockAlign && format.nAvgBytesPerSec == format.nSamplesPerSec * nBlockAlign;
}

// No validation is done, and bits that are not a multiple of 8 are truncated by the division;
// 44100 Hz, 2 channels, 16 bits gives nBlockAlign 4 and nAvgBytesPerSec 176400.
WaveFormat MakePcmFormat(uint32_t nSamplesPerSec, uint16_t nChannels, uint16_t nBitsPerSample) {
  WaveFormat format;
  format.nFormatTag = kWaveFormatPcm;
  format.nChannels = nChannels;
  format.nSamplesPerSec = nSamplesPerSec;
  format.nBitsPerSample = nBitsPerSample;
  format.nBlockAlign = static_cast<uint16_t>(nChannels * (nBitsPerSample / 8));
  format.nAvgBytesPerSec = nSamplesPerSec * format.nBlockAlign;
  format.nExtraSize = 0;
  return format;
}

}  // namespace plat
