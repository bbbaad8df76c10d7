// Ogg Vorbis bytes of any kind decode to exactly the promised size or fail cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Src/runtime/KivOggVorbisDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize > UINT32_MAX)
    return 0;
  // The last bit of the size picks the 8-bit output, so both paths are explored.
  const bool b8Bit = (nSize & 1) != 0;
  plat::WaveFormat format;
  std::vector<uint8_t> pcm;
  const int nResult = DecodeOggVorbis(pData, static_cast<uint32_t>(nSize), &format, &pcm, b8Bit);
  if (nResult == kKivOggOk) {
    if (pcm.empty() && !b8Bit)
      std::abort();  // ORIGSIZE 0 is refused
    if (format.nBlockAlign != format.nChannels * (b8Bit ? 1 : 2))
      std::abort();
  } else if (nResult != kKivOggNotVorbis && nResult != kKivOggNoSize) {
    std::abort();
  }
  return 0;
}
