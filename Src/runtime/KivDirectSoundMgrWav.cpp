// WAV files: the RIFF chunk walk that finds the format and the samples, and conversion to 16-bit PCM.
#include <algorithm>
#include <cstring>

#include "Src/runtime/KivDirectSoundMgr.h"
#include "platform/audio/AudioConverter.h"

namespace {

constexpr uint32_t kRiffHeaderSize = 12;
constexpr uint32_t kChunkHeaderSize = 8;
constexpr uint32_t kFmtMinSize = 16;
// The extensible record: the 18-byte one, then valid bits (2), channel mask (4) and the sub-format GUID.
constexpr uint32_t kFmtExtensibleSize = 40;
constexpr uint16_t kExtensibleExtraMin = 22;
constexpr uint32_t kSubFormatOffset = 24;
// Every sub-format GUID of a plain format tag is the tag (as a 32-bit value) followed by these bytes.
constexpr uint8_t kSubFormatBaseTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// Slack the converter may write past its own size estimate.
constexpr uint32_t kConvertSlack = 4096;

uint16_t ReadU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

bool ParseWav(const uint8_t* pBytes, uint32_t nSize, plat::WaveFormat* pFormat, const uint8_t** ppData,
              uint32_t* pnDataSize) {
  if (pBytes == nullptr || pFormat == nullptr || ppData == nullptr || pnDataSize == nullptr)
    return false;
  if (nSize < kRiffHeaderSize || std::memcmp(pBytes, "RIFF", 4) != 0 || std::memcmp(pBytes + 8, "WAVE", 4) != 0)
    return false;
  // The walk ends at the RIFF length, and never past the bytes that are really there.
  const uint64_t nRiffEnd = static_cast<uint64_t>(ReadU32(pBytes + 4)) + kChunkHeaderSize;
  const uint32_t nEnd = static_cast<uint32_t>(std::min<uint64_t>(nRiffEnd, nSize));
  bool bFormatSeen = false;
  uint32_t nPos = kRiffHeaderSize;
  while (nPos < nEnd && nEnd - nPos >= kChunkHeaderSize) {
    const uint8_t* pChunk = pBytes + nPos;
    const uint32_t nChunkSize = ReadU32(pChunk + 4);
    const uint32_t nAvailable = nEnd - nPos - kChunkHeaderSize;
    if (nChunkSize > nAvailable)
      return false;  // a chunk that claims more than the file holds
    const uint8_t* pBody = pChunk + kChunkHeaderSize;
    if (std::memcmp(pChunk, "fmt ", 4) == 0) {
      if (nChunkSize < kFmtMinSize)
        return false;
      plat::WaveFormat format;
      format.nFormatTag = ReadU16(pBody);
      format.nChannels = ReadU16(pBody + 2);
      format.nSamplesPerSec = ReadU32(pBody + 4);
      format.nAvgBytesPerSec = ReadU32(pBody + 8);
      format.nBlockAlign = ReadU16(pBody + 12);
      format.nBitsPerSample = ReadU16(pBody + 14);
      format.nExtraSize = nChunkSize >= plat::kWaveFormatRecordSize ? ReadU16(pBody + 16) : 0;
      if (format.nFormatTag == plat::kWaveFormatExtensible && nChunkSize >= kFmtExtensibleSize &&
          format.nExtraSize >= kExtensibleExtraMin) {
        const uint8_t* pGuid = pBody + kSubFormatOffset;
        if (ReadU16(pGuid + 2) == 0 && std::memcmp(pGuid + 4, kSubFormatBaseTail, sizeof(kSubFormatBaseTail)) == 0)
          format.nSubFormatTag = ReadU16(pGuid);
      }
      *pFormat = format;
      bFormatSeen = true;
    } else if (std::memcmp(pChunk, "data", 4) == 0) {
      if (!bFormatSeen)
        return false;
      *ppData = pBody;
      *pnDataSize = nChunkSize;
      return true;
    }
    // Chunks are padded to an even size.
    const uint64_t nNext = static_cast<uint64_t>(nPos) + kChunkHeaderSize + nChunkSize + (nChunkSize & 1);
    if (nNext >= nEnd)
      break;
    nPos = static_cast<uint32_t>(nNext);
  }
  return false;
}

bool ConvertToPcm16(const plat::WaveFormat& source, const uint8_t* pData, uint32_t nSize, plat::WaveFormat* pDestFormat,
                    std::vector<uint8_t>* pDestData) {
  if (pDestFormat == nullptr || pDestData == nullptr || pData == nullptr)
    return false;
  plat::WaveFormat dest;
  dest.nFormatTag = plat::kWaveFormatPcm;
  dest.nChannels = source.nChannels;
  dest.nSamplesPerSec = source.nSamplesPerSec;
  dest.nBitsPerSample = 16;
  dest.nBlockAlign = static_cast<uint16_t>(source.nChannels * 2);
  dest.nAvgBytesPerSec = source.nSamplesPerSec * dest.nBlockAlign;
  dest.nExtraSize = 0;

  plat::AudioConverter converter;
  if (!converter.Open(source, dest))
    return false;
  // 8-bit data doubles; a result whose size (with the slack) a 32-bit count cannot hold is refused
  // rather than cut.
  const uint64_t nFullSize = uint64_t{nSize} / source.nBlockAlign * dest.nBlockAlign;
  if (nFullSize == 0 || nFullSize > UINT32_MAX - kConvertSlack)
    return false;
  const uint32_t nDestSize = converter.GetDestinationSize(nSize);
  std::vector<uint8_t> out(static_cast<size_t>(nDestSize) + kConvertSlack);
  uint32_t nWritten = 0;
  if (!converter.Convert(pData, nSize, out.data(), static_cast<uint32_t>(out.size()), &nWritten) || nWritten == 0)
    return false;
  out.resize(nWritten);
  *pDestData = std::move(out);
  *pDestFormat = dest;
  return true;
}
