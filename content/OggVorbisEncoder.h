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

}  // namespace kivcontent
