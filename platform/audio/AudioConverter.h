// Converts sample data (integer PCM of 8 to 32 bits, IEEE float) to 8- or 16-bit PCM, and between mono
// and stereo.
#pragma once

#include <cstdint>

#include "platform/audio/WaveFormat.h"

namespace plat {

// Used as open, size query, convert; a converter holds no buffers of its own.
class AudioConverter {
public:
  // The source a format IsConvertibleFormat takes, the destination a playable PCM format of the same
  // rate; false for anything else (compressed formats have no codec here).
  bool Open(const WaveFormat& source, const WaveFormat& destination);
  void Close() { m_bOpen = false; }
  bool IsOpen() const { return m_bOpen; }

  // Bytes the conversion of nSourceBytes source bytes writes (whole frames only); 0 when not open.
  uint32_t GetDestinationSize(uint32_t nSourceBytes) const;

  // Converts whole source frames while they fit into the destination; *pnWritten gets the bytes written.
  bool Convert(const uint8_t* pSource, uint32_t nSourceBytes, uint8_t* pDestination, uint32_t nCapacity,
               uint32_t* pnWritten) const;

private:
  bool m_bOpen = false;
  WaveFormat m_source;
  WaveFormat m_destination;
};

}  // namespace plat
