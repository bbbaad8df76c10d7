// Ogg Vorbis decoding through libogg and libvorbis, page by page, into a buffer sized by ORIGSIZE.
#include "Src/runtime/KivOggVorbisDecoder.h"

#include <ogg/ogg.h>
#include <strings.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Src/core/KivLog.h"

// Read by Decode on each call, so changing it affects only sounds decoded afterwards.
bool g_bConvertSoundsTo8Bit = false;

namespace {

// Bytes handed to the sync layer at a time.
constexpr uint32_t kFeedBytes = 4096;
// Samples (all channels together) converted per step.
constexpr int kStepSamples = 4096;
constexpr char kOrigSizeKey[] = "ORIGSIZE=";
// Equals the number of characters in kOrigSizeKey, without its terminator.
constexpr int kOrigSizeKeyLength = 9;
// The most of a refused ORIGSIZE value the log shows.
constexpr size_t kOrigSizeShown = 32;
// Silence of 8-bit output as this decoder writes it.
constexpr uint8_t kSilence8 = 127;

// Every libogg/libvorbis state with a flag for whether it was set up, so any exit frees exactly those.
class COggVorbisState {
public:
  // Sync, info and comment are set up unconditionally, so the destructor always clears them. Only
  // the stream, dsp and block carry flags.
  COggVorbisState(const uint8_t* pData, uint32_t nSize) : m_pData(pData), m_nSize(nSize) {
    ogg_sync_init(&m_Sync);
    vorbis_info_init(&m_Info);
    vorbis_comment_init(&m_Comment);
  }
  // Clears in reverse order of setup: the block before the dsp state it was made from.
  ~COggVorbisState() {
    if (m_bBlock)
      vorbis_block_clear(&m_Block);
    if (m_bDsp)
      vorbis_dsp_clear(&m_Dsp);
    if (m_bStream)
      ogg_stream_clear(&m_Stream);
    vorbis_comment_clear(&m_Comment);
    vorbis_info_clear(&m_Info);
    ogg_sync_clear(&m_Sync);
  }
  COggVorbisState(const COggVorbisState&) = delete;
  COggVorbisState& operator=(const COggVorbisState&) = delete;

  // Hands the next piece of the data to the sync layer; false at the end of the data.
  bool Feed() {
    if (m_nFed >= m_nSize)
      return false;
    // Feeds at most 4096 bytes at a time. 10000 bytes go in as 4096, 4096 and 1808.
    const uint32_t nPiece = std::min(kFeedBytes, m_nSize - m_nFed);
    char* pBuffer = ogg_sync_buffer(&m_Sync, static_cast<long>(nPiece));
    if (pBuffer == nullptr)
      return false;
    std::memcpy(pBuffer, m_pData + m_nFed, nPiece);
    ogg_sync_wrote(&m_Sync, static_cast<long>(nPiece));
    m_nFed += nPiece;
    return true;
  }

  int ReadHeaders();
  void DecodeInto(uint8_t* pOut, size_t nOutSize, bool b8Bit);

  ogg_sync_state m_Sync;
  ogg_stream_state m_Stream;
  vorbis_info m_Info;
  vorbis_comment m_Comment;
  vorbis_dsp_state m_Dsp;
  vorbis_block m_Block;
  bool m_bStream = false;
  bool m_bDsp = false;
  bool m_bBlock = false;

private:
  const uint8_t* m_pData;
  uint32_t m_nSize;
  uint32_t m_nFed = 0;
};

int COggVorbisState::ReadHeaders() {
  ogg_page page;
  ogg_packet packet;
  // The first page must carry the identification header in its first packet.
  if (!Feed() || ogg_sync_pageout(&m_Sync, &page) != 1)
    return kKivOggNotVorbis;
  // The stream takes the first page's serial number, so pagein refuses pages of other logical
  // streams.
  ogg_stream_init(&m_Stream, ogg_page_serialno(&page));
  m_bStream = true;
  if (ogg_stream_pagein(&m_Stream, &page) < 0 || ogg_stream_packetout(&m_Stream, &packet) != 1 ||
      vorbis_synthesis_headerin(&m_Info, &m_Comment, &packet) < 0)
    return kKivOggNotVorbis;

  // The comment and setup headers follow, possibly over several pages.
  int nHeaders = 0;
  // The inner loop drains the pages already synced. When fewer than two more headers have come,
  // the outer loop feeds more data and tries again.
  while (nHeaders < 2) {
    while (nHeaders < 2) {
      const int nPage = ogg_sync_pageout(&m_Sync, &page);
      if (nPage == 0)
        break;
      // A negative result means the sync layer skipped damaged bytes; reading goes on.
      if (nPage < 0)
        continue;
      if (ogg_stream_pagein(&m_Stream, &page) < 0)
        continue;  // a page of another logical stream
      while (nHeaders < 2) {
        const int nPacket = ogg_stream_packetout(&m_Stream, &packet);
        if (nPacket == 0)
          break;
        if (nPacket < 0 || vorbis_synthesis_headerin(&m_Info, &m_Comment, &packet) < 0)
          return kKivOggNotVorbis;
        ++nHeaders;
      }
    }
    if (nHeaders < 2 && !Feed())
      return kKivOggNotVorbis;  // the data ends inside the headers
  }
  return kKivOggOk;
}

void COggVorbisState::DecodeInto(uint8_t* pOut, size_t nOutSize, bool b8Bit) {
  const int nChannels = m_Info.channels;
  // Frames per step. Stereo gives 2048, so the interleaved scratch holds 4096 values.
  const int nStepLimit = kStepSamples / nChannels;
  std::vector<int16_t> scratch(static_cast<size_t>(nStepLimit) * nChannels);
  size_t nWritten = 0;
  bool bEnd = false;
  ogg_page page;
  ogg_packet packet;
  while (!bEnd) {
    while (!bEnd) {
      const int nPage = ogg_sync_pageout(&m_Sync, &page);
      if (nPage == 0)
        break;
      if (nPage < 0)
        continue;  // a gap in the data; decoding goes on after it
      if (ogg_stream_pagein(&m_Stream, &page) < 0)
        continue;
      for (;;) {
        const int nPacket = ogg_stream_packetout(&m_Stream, &packet);
        if (nPacket == 0)
          break;
        if (nPacket < 0)
          continue;
        // Only packets that decode into a block reach the dsp state; others are passed over.
        if (vorbis_synthesis(&m_Block, &packet) == 0)
          vorbis_synthesis_blockin(&m_Dsp, &m_Block);
        float** ppPcm = nullptr;
        int nSamples;
        // Reads back only nTake frames, so pcmout returns the rest on the next pass.
        while ((nSamples = vorbis_synthesis_pcmout(&m_Dsp, &ppPcm)) > 0) {
          const int nTake = std::min(nSamples, nStepLimit);
          for (int c = 0; c < nChannels; ++c) {
            const float* pChannel = ppPcm[c];
            for (int i = 0; i < nTake; ++i)
              scratch[static_cast<size_t>(i) * nChannels + c] = Kiv_FloatToPcm16(pChannel[i]);
          }
          const size_t nCount = static_cast<size_t>(nTake) * nChannels;
          if (b8Bit) {
            // Output stops at ORIGSIZE; samples beyond the buffer are dropped.
            const size_t nFit = std::min(nCount, nOutSize - nWritten);
            for (size_t i = 0; i < nFit; ++i)
              pOut[nWritten + i] = Kiv_Pcm16ToPcm8(scratch[i]);
            nWritten += nFit;
          } else {
            // Little-endian; an odd ORIGSIZE ends on the low byte of a sample.
            const size_t nFit = std::min(nCount * 2, nOutSize - nWritten);
            uint8_t* pDest = pOut + nWritten;
            for (size_t i = 0; i < nFit / 2; ++i) {
              const uint16_t n = static_cast<uint16_t>(scratch[i]);
              pDest[2 * i] = static_cast<uint8_t>(n & 0xFF);
              pDest[2 * i + 1] = static_cast<uint8_t>(n >> 8);
            }
            if ((nFit & 1) != 0)
              pDest[nFit - 1] = static_cast<uint8_t>(static_cast<uint16_t>(scratch[nFit / 2]) & 0xFF);
            nWritten += nFit;
          }
          vorbis_synthesis_read(&m_Dsp, nTake);
        }
      }
      // An end-of-stream page ends decoding, even if more data follows.
      if (ogg_page_eos(&page))
        bEnd = true;
    }
    if (!bEnd && !Feed())
      break;  // no end-of-stream page: what was decoded is kept
  }
  // Further chained streams are not read: a sound is one stream.
  std::fill(pOut + nWritten, pOut + nOutSize, b8Bit ? kSilence8 : 0);
}

// ORIGSIZE as a byte count, or -1 when it is not a plausible one.
int64_t ParseOrigSize(const char* pszValue) {
  // Clearing errno makes ERANGE reflect only this strtoll call.
  errno = 0;
  char* pEnd = nullptr;
  const long long nValue = std::strtoll(pszValue, &pEnd, 10);
  // Requires digits at the start and a value in 1..kKivOggMaxOrigSize. Text after the digits is
  // not checked.
  if (pEnd == pszValue || errno == ERANGE || nValue <= 0 || nValue > kKivOggMaxOrigSize)
    return -1;
  return nValue;
}

}  // namespace

int16_t Kiv_FloatToPcm16(float fSample) {
  // 0.5 scales to 16383.5 and truncates to 16383. Values at or beyond the ends clamp.
  const float v = fSample * 32767.0f;
  if (v >= 32767.0f)
    return 32767;
  if (v <= -32768.0f)
    return -32768;
  // NaN fails both comparisons above, so only this self-comparison catches it.
  if (!(v == v))
    return 0;                      // a damaged stream may produce NaN
  return static_cast<int16_t>(v);  // truncation towards zero
}

uint8_t Kiv_Pcm16ToPcm8(int16_t nSample) {
  // Division truncates towards zero. -32768 maps to -128 + 127 = -1 and clamps to 0; 0 maps to
  // 127; 32767 maps to 254.
  return static_cast<uint8_t>(std::max(nSample / 256 + kSilence8, 0));
}

// Returns the text after the first comment that starts with ORIGSIZE= in any letter case. It
// points into m_Comment, so it lasts only as long as the decoder state.
const char* QueryOrigSize(const vorbis_comment* pComments) {
  if (pComments == nullptr || pComments->user_comments == nullptr)
    return nullptr;
  for (int i = 0; i < pComments->comments; ++i) {
    const char* pszComment = pComments->user_comments[i];
    // Without a length array, every length counts as 0 and nothing matches.
    const int nLength = pComments->comment_lengths != nullptr ? pComments->comment_lengths[i] : 0;
    if (pszComment != nullptr && nLength >= kOrigSizeKeyLength &&
        strncasecmp(pszComment, kOrigSizeKey, kOrigSizeKeyLength) == 0)
      return pszComment + kOrigSizeKeyLength;
  }
  return nullptr;
}

// Headers, then ORIGSIZE, then format checks, then the buffer, then decoding. *pFormat and *pPcm
// change only on kKivOggOk.
int DecodeOggVorbis(const uint8_t* pData, uint32_t nSize, plat::WaveFormat* pFormat, std::vector<uint8_t>* pPcm,
                    bool b8Bit) {
  if (pData == nullptr || pFormat == nullptr || pPcm == nullptr)
    return kKivOggNotVorbis;
  COggVorbisState state(pData, nSize);
  const int nHeaders = state.ReadHeaders();
  if (nHeaders != kKivOggOk) {
    g_Log.Printf("DecodeOggVorbis: not an Ogg Vorbis stream (%u bytes)\n", nSize);
    return nHeaders;
  }
  const char* pszOrigSize = QueryOrigSize(&state.m_Comment);
  if (pszOrigSize == nullptr) {
    std::fputs("ORIGSIZE comment query failed!\n", stdout);
    g_Log.Printf("ORIGSIZE comment query failed!\n");
    return kKivOggNoSize;
  }
  const int64_t nOrigSize = ParseOrigSize(pszOrigSize);
  if (nOrigSize < 0) {
    g_Log.Printf("DecodeOggVorbis: ORIGSIZE \"%s\" refused\n", Kiv_EscapeLogText(pszOrigSize, kOrigSizeShown).c_str());
    return kKivOggNoSize;
  }
  const int nChannels = state.m_Info.channels;
  // These bounds keep nBlockAlign, at most channels * 2, within uint16. They also keep rate * 4,
  // the largest nAvgBytesPerSec, within uint32.
  if (nChannels < 1 || nChannels > UINT16_MAX / 2 || state.m_Info.rate < 1 || state.m_Info.rate > UINT32_MAX / 4)
    return kKivOggNotVorbis;

  // ORIGSIZE counts 16-bit bytes; 8-bit output needs half. ORIGSIZE 44100 gives 22050 bytes.
  const size_t nOutSize = static_cast<size_t>(b8Bit ? nOrigSize / 2 : nOrigSize);
  std::vector<uint8_t> pcm;
  try {
    // resize zero-fills. DecodeInto then overwrites or pads every byte.
    pcm.resize(nOutSize);
  } catch (const std::bad_alloc&) {
    g_Log.Printf("DecodeOggVorbis: no memory for %zu bytes\n", nOutSize);
    return kKivOggNoSize;
  }

  // Each flag is set right after its successful init, so an early return clears exactly what
  // exists.
  if (vorbis_synthesis_init(&state.m_Dsp, &state.m_Info) != 0)
    return kKivOggNotVorbis;
  state.m_bDsp = true;
  if (vorbis_block_init(&state.m_Dsp, &state.m_Block) != 0)
    return kKivOggNotVorbis;
  state.m_bBlock = true;
  state.DecodeInto(pcm.data(), pcm.size(), b8Bit);

  const uint16_t nBytesPerSample = b8Bit ? 1 : 2;
  plat::WaveFormat format;
  format.nFormatTag = plat::kWaveFormatPcm;
  format.nChannels = static_cast<uint16_t>(nChannels);
  format.nSamplesPerSec = static_cast<uint32_t>(state.m_Info.rate);
  format.nBitsPerSample = static_cast<uint16_t>(8 * nBytesPerSample);
  format.nBlockAlign = static_cast<uint16_t>(nChannels * nBytesPerSample);
  // Stereo 16-bit at 44100 Hz gives 44100 * 4 = 176400 bytes per second.
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  format.nExtraSize = 0;
  *pFormat = format;
  *pPcm = std::move(pcm);
  return kKivOggOk;
}

CKivOggVorbisDecoderWap32::CKivOggVorbisDecoderWap32() : CSoundDecoderBase("OGG", ".OGG") {}

bool CKivOggVorbisDecoderWap32::Decode(const uint8_t* pData, uint32_t nSize, plat::WaveFormat* pFormat,
                                       std::vector<uint8_t>* pPcm) {
  // Success only on kKivOggOk; every failure code becomes false.
  return DecodeOggVorbis(pData, nSize, pFormat, pPcm, g_bConvertSoundsTo8Bit) == kKivOggOk;
}
