// Encodes float samples as an Ogg Vorbis file in memory with libvorbisenc: the generator's sounds and test fixtures.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kivcontent {

struct OggVorbisParams {
  int nChannels = 1;
  long nRate = 22050;
  long nFrames = 0;
  float fQuality = 0.3f;              // libvorbisenc's VBR quality, -0.1..1
  int nSerial = 12345;                // a fixed stream serial keeps the bytes reproducible
  std::vector<std::string> comments;  // "NAME=value" texts
};

// pfnSample (frame, channel) gives -1..1. An empty vector when the encoder refuses the settings.
std::vector<uint8_t> EncodeOggVorbis(const OggVorbisParams& params, const std::function<float(long, int)>& pfnSample);

// The largest sample magnitude an encoded file decodes to, before a player clamps it to full scale; -1 when the
// bytes are not an Ogg Vorbis stream.
float DecodedPeak(const std::vector<uint8_t>& ogg);

// Encodes as EncodeOggVorbis; where the coding overshoots fMaxPeak (noise does: its peaks come back higher than
// they went in), encodes again with the samples scaled down until the decoded sound stays under it.
std::vector<uint8_t> EncodeOggVorbisUnderPeak(const OggVorbisParams& params,
                                              const std::function<float(long, int)>& pfnSample, float fMaxPeak);

}  // namespace kivcontent
