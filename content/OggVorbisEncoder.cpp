// Encodes float samples as an Ogg Vorbis file in memory with libvorbisenc.
#include "content/OggVorbisEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kivcontent {
namespace {

// Appends the page header and then its body, which together are the page's bytes as they stand in
// an Ogg file.
void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> EncodeOggVorbis(const OggVorbisParams& params, const std::function<float(long, int)>& pfnSample) {
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // If the mode can't be set up, the info is cleared and an empty vector is returned; nothing else
  // has been set up yet.
  if (vorbis_encode_init_vbr(&vi, params.nChannels, params.nRate, params.fQuality) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  for (const std::string& sComment : params.comments)
    vorbis_comment_add(&vc, sComment.c_str());

  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, params.nSerial);

  ogg_packet header, headerComment, headerCode;
  // The three header packets must lead the stream. Flushing writes them onto pages of their own
  // before any audio packet joins.
  vorbis_analysis_headerout(&vd, &vc, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &headerComment);
  ogg_stream_packetin(&os, &headerCode);
  ogg_page og;
  while (ogg_stream_flush(&os, &og) != 0)
    AppendPage(out, og);

  const long kChunk = 1024;
  long nDone = 0;
  bool bEos = false;
  while (!bEos) {
    // Samples go in chunks of 1024 frames: nFrames 2500 gives 1024, 1024 and 452, then a count of
    // 0. Writing 0 marks the end of input, so the encoder drains and marks its last page
    // end-of-stream.
    const long nCount = std::min(kChunk, params.nFrames - nDone);
    if (nCount <= 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      // The buffer holds one array per channel. pfnSample is called with the frame index and the
      // channel.
      float** ppBuffer = vorbis_analysis_buffer(&vd, static_cast<int>(nCount));
      for (long i = 0; i < nCount; ++i) {
        for (int c = 0; c < params.nChannels; ++c)
          ppBuffer[c][i] = pfnSample(nDone + i, c);
      }
      vorbis_analysis_wrote(&vd, static_cast<int>(nCount));
      nDone += nCount;
    }
    // Each ready block is analysed and passed through bitrate management, and every packet it
    // releases goes into the stream.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        // Stops at the page marked end-of-stream, which also ends the outer loop.
        while (!bEos && ogg_stream_pageout(&os, &og) != 0) {
          AppendPage(out, og);
          bEos = ogg_page_eos(&og) != 0;
        }
      }
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

// Answers the largest absolute decoded sample over all channels, or -1 when three valid headers
// can't be read.
float DecodedPeak(const std::vector<uint8_t>& ogg) {
  ogg_sync_state oy;
  ogg_sync_init(&oy);
  char* pBuffer = ogg_sync_buffer(&oy, static_cast<long>(ogg.size()));
  if (pBuffer == nullptr) {
    ogg_sync_clear(&oy);
    return -1;
  }
  if (!ogg.empty())
    std::memcpy(pBuffer, ogg.data(), ogg.size());
  ogg_sync_wrote(&oy, static_cast<long>(ogg.size()));

  vorbis_info vi;
  vorbis_comment vc;
  vorbis_info_init(&vi);
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  ogg_stream_state os;
  bool bStream = false, bFailed = false;
  int nHeaders = 0;
  float fPeak = 0;
  ogg_page og;
  while (!bFailed && ogg_sync_pageout(&oy, &og) == 1) {
    if (!bStream) {
      // The stream takes the first page's serial number. Pages with another serial fail pagein and
      // are skipped.
      ogg_stream_init(&os, ogg_page_serialno(&og));
      bStream = true;
    }
    if (ogg_stream_pagein(&os, &og) != 0)
      continue;
    ogg_packet op;
    while (!bFailed && ogg_stream_packetout(&os, &op) == 1) {
      if (nHeaders < 3) {
        bFailed = vorbis_synthesis_headerin(&vi, &vc, &op) != 0;
        // Decoding is set up only after the third header, once vi is complete.
        if (!bFailed && ++nHeaders == 3) {
          vorbis_synthesis_init(&vd, &vi);
          vorbis_block_init(&vd, &vb);
        }
        continue;
      }
      if (vorbis_synthesis(&vb, &op) == 0)
        vorbis_synthesis_blockin(&vd, &vb);
      float** ppPcm = nullptr;
      int nCount = 0;
      while ((nCount = vorbis_synthesis_pcmout(&vd, &ppPcm)) > 0) {
        for (int c = 0; c < vi.channels; ++c)
          for (int i = 0; i < nCount; ++i)
            fPeak = std::max(fPeak, std::fabs(ppPcm[c][i]));
        vorbis_synthesis_read(&vd, nCount);
      }
    }
  }
  // vd and vb are cleared only if they were set up.
  if (nHeaders == 3) {
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
  }
  if (bStream)
    ogg_stream_clear(&os);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  ogg_sync_clear(&oy);
  return bFailed || nHeaders < 3 ? -1 : fPeak;
}

std::vector<uint8_t> EncodeOggVorbisUnderPeak(const OggVorbisParams& params,
                                              const std::function<float(long, int)>& pfnSample, float fMaxPeak) {
  float fGain = 1;
  std::vector<uint8_t> out;
  // At most four encodings. A peak of 1.25 against a bound of 1 scales the gain by 0.97 / 1.25 =
  // 0.776. After the fourth try the last encoding is returned even if it is still over the bound.
  for (int nTry = 0; nTry < 4; ++nTry) {
    out = EncodeOggVorbis(params, [&](long nFrame, int nChannel) { return fGain * pfnSample(nFrame, nChannel); });
    // A failed decode gives -1, which is under any non-negative bound, so the loop stops there.
    const float fPeak = DecodedPeak(out);
    if (fPeak <= fMaxPeak)
      break;
    // The coding is near enough linear in level: a little under the plain ratio lands below the bound.
    fGain *= 0.97f * fMaxPeak / fPeak;
  }
  return out;
}

}  // namespace kivcontent
