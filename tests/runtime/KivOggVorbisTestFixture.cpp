// Ogg Vorbis fixtures through the content generator's encoder.
#include "tests/runtime/KivOggVorbisTestFixture.h"

#include <cmath>

#include "content/OggVorbisEncoder.h"

namespace kivtest {

// Without pfnSample, channel c gets 0.5 × sin(frame × (0.03 + 0.01c)). Channel 0 is then the sine
// the decoder test checks, and the channels of a stereo file differ.
std::vector<uint8_t> MakeOggVorbis(int nChannels, long nRate, long nFrames, const std::vector<std::string>& comments,
                                   const std::function<float(long, int)>& pfnSample) {
  kivcontent::OggVorbisParams params;
  params.nChannels = nChannels;
  params.nRate = nRate;
  params.nFrames = nFrames;
  params.comments = comments;
  return kivcontent::EncodeOggVorbis(params, [&](long nFrame, int nChannel) {
    return pfnSample ? pfnSample(nFrame, nChannel)
                     : 0.5f * static_cast<float>(std::sin(nFrame * (0.03 + 0.01 * nChannel)));
  });
}

}  // namespace kivtest
