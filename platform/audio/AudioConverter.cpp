// Sample conversion: 8-bit samples are unsigned around 128, wider integer ones signed little-endian,
// float ones IEEE little-endian with full scale at 1.0.
#include "platform/audio/AudioConverter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat {
namespace {

inline int Read16(const uint8_t* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

// Full scale is 32768, as for the integer samples; beyond it clips, and a NaN is silence.
inline int FloatTo16(double dValue) {
  if (std::isnan(dValue))
    return 0;
  const double dScaled = dValue * 32768.0;
  if (dScaled >= 32767.0)
    return 32767;
  if (dScaled <= -32768.0)
    return -32768;
  return static_cast<int>(std::lrint(dScaled));
}

// One sample of the source as a 16-bit value; wider integers keep their high 16 bits.
inline int ReadAs16(const uint8_t* p, uint16_t nTag, uint16_t nBits) {
  if (nTag == kWaveFormatIeeeFloat) {
    if (nBits == 32) {
      float fValue = 0;
      std::memcpy(&fValue, p, sizeof(fValue));
      return FloatTo16(fValue);
    }
    double dValue = 0;
    std::memcpy(&dValue, p, sizeof(dValue));
    return FloatTo16(dValue);
  }
  switch (nBits) {
    case 8:
      return (static_cast<int>(p[0]) - 128) * 256;
    case 16:
      return Read16(p);
    default:
      return Read16(p + nBits / 8 - 2);
  }
}

inline void WriteFrom16(uint8_t* p, int nSample, uint16_t nBits) {
  if (nBits == 16) {
    const uint16_t n = static_cast<uint16_t>(nSample);
    p[0] = static_cast<uint8_t>(n & 0xFF);
    p[1] = static_cast<uint8_t>(n >> 8);
  } else {
    // Floor division keeps -32768 at 0 and 32767 at 255.
    p[0] = static_cast<uint8_t>((nSample >> 8) + 128);
  }
}

}  // namespace

bool AudioConverter::Open(const WaveFormat& source, const WaveFormat& destination) {
  m_bOpen = IsConvertibleFormat(source) && IsPlayablePcmFormat(destination) &&
            source.nSamplesPerSec == destination.nSamplesPerSec;
  if (m_bOpen) {
    m_source = source;
    m_destination = destination;
  }
  return m_bOpen;
}

uint32_t AudioConverter::GetDestinationSize(uint32_t nSourceBytes) const {
  if (!m_bOpen)
    return 0;
  const uint64_t nFrames = nSourceBytes / m_source.nBlockAlign;
  return static_cast<uint32_t>(std::min<uint64_t>(nFrames * m_destination.nBlockAlign, UINT32_MAX));
}

bool AudioConverter::Convert(const uint8_t* pSource, uint32_t nSourceBytes, uint8_t* pDestination, uint32_t nCapacity,
                             uint32_t* pnWritten) const {
  if (!m_bOpen || pnWritten == nullptr || (nSourceBytes != 0 && (pSource == nullptr || pDestination == nullptr)))
    return false;
  const uint32_t nFrames =
      std::min<uint32_t>(nSourceBytes / m_source.nBlockAlign, nCapacity / m_destination.nBlockAlign);
  const uint16_t nSourceTag = GetSampleFormatTag(m_source);
  const uint16_t nSourceBits = m_source.nBitsPerSample;
  const uint16_t nSourceSampleBytes = nSourceBits / 8;
  const uint16_t nDestinationSampleBytes = m_destination.nBitsPerSample / 8;
  for (uint32_t n = 0; n < nFrames; ++n) {
    const uint8_t* pIn = pSource + static_cast<size_t>(n) * m_source.nBlockAlign;
    uint8_t* pOut = pDestination + static_cast<size_t>(n) * m_destination.nBlockAlign;
    const int nLeft = ReadAs16(pIn, nSourceTag, nSourceBits);
    const int nRight = m_source.nChannels == 2 ? ReadAs16(pIn + nSourceSampleBytes, nSourceTag, nSourceBits) : nLeft;
    if (m_destination.nChannels == 2) {
      WriteFrom16(pOut, nLeft, m_destination.nBitsPerSample);
      WriteFrom16(pOut + nDestinationSampleBytes, nRight, m_destination.nBitsPerSample);
    } else {
      // Floor of the mean, so two equal samples come back unchanged.
      WriteFrom16(pOut, (nLeft + nRight) >> 1, m_destination.nBitsPerSample);
    }
  }
  *pnWritten = nFrames * m_destination.nBlockAlign;
  return true;
}

}  // namespace plat
