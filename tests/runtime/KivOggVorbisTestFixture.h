// Builds small Ogg Vorbis files in memory for tests and benchmarks, with chosen comments.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kivtest {

// nFrames frames of nChannels channels at nRate Hz; pfnSample (frame, channel) gives -1..1 (a sine by
// default). Each comment is "NAME=value" text.
std::vector<uint8_t> MakeOggVorbis(int nChannels, long nRate, long nFrames, const std::vector<std::string>& comments,
                                   const std::function<float(long, int)>& pfnSample = {});

}  // namespace kivtest
