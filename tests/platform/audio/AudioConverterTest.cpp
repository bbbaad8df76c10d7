// PCM conversion between 8 and 16 bits and between mono and stereo.
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/AudioConverter.h"

namespace {

// Opens a converter, sizes the output with GetDestinationSize for the whole input, and expects
// Convert to fill exactly that many bytes, which it returns.
std::vector<uint8_t> Convert(const plat::WaveFormat& from, const plat::WaveFormat& to, const std::vector<uint8_t>& in) {
  plat::AudioConverter converter;
  EXPECT_TRUE(converter.Open(from, to));
  // The size counts whole source frames only. For example, 5 bytes of 16-bit stereo (4-byte
  // frames) hold one frame, giving 2 bytes of 8-bit stereo.
  std::vector<uint8_t> out(converter.GetDestinationSize(static_cast<uint32_t>(in.size())));
  uint32_t nWritten = 0;
  EXPECT_TRUE(converter.Convert(in.data(), static_cast<uint32_t>(in.size()), out.data(),
                                static_cast<uint32_t>(out.size()), &nWritten));
  EXPECT_EQ(nWritten, out.size());
  return out;
}

TEST(AudioConverterTest, SampleConversionTable) {
  const plat::WaveFormat m8 = plat::MakePcmFormat(22050, 1, 8);
  const plat::WaveFormat s8 = plat::MakePcmFormat(22050, 2, 8);
  const plat::WaveFormat m16 = plat::MakePcmFormat(22050, 1, 16);
  const plat::WaveFormat s16 = plat::MakePcmFormat(22050, 2, 16);
  // The rows trace one rule. Eight-bit bytes are unsigned around 128 and become (b - 128) << 8:
  // 255 gives 0x7F00 and 1 gives 0x8100. Sixteen to eight keeps the high byte plus 128: -1 has
  // high byte 0xFF and gives 127. Stereo 8 frame 128, 130 averages 0 and 2 to 1, giving 256.
  const struct {
    const char* pszName;
    plat::WaveFormat from;
    plat::WaveFormat to;
    std::vector<uint8_t> in;
    std::vector<uint8_t> out;
  } kCases[] = {
      // 16-bit samples 0, 32767, -32768, -1, 256 (little-endian).
      {"16 to 8 bits", m16, m8, {0x00, 0x00, 0xFF, 0x7F, 0x00, 0x80, 0xFF, 0xFF, 0x00, 0x01}, {128, 255, 0, 127, 129}},
      {"8 to 16 bits", m8, m16, {128, 255, 0, 1}, {0x00, 0x00, 0x00, 0x7F, 0x00, 0x80, 0x00, 0x81}},
      {"mono to stereo", m16, s16, {0x34, 0x12, 0xFE, 0xFF}, {0x34, 0x12, 0x34, 0x12, 0xFE, 0xFF, 0xFE, 0xFF}},
      // (100 + 301) / 2 = 200; (-3 + 0) / 2 floors to -2.
      {"stereo to mono", s16, m16, {100, 0, 0x2D, 0x01, 0xFD, 0xFF, 0, 0}, {200, 0, 0xFE, 0xFF}},
      {"stereo 8 to mono 16", s8, m16, {128, 130, 0, 0}, {0x00, 0x01, 0x00, 0x80}},
      {"mono 8 to stereo 16", m8, s16, {192}, {0x00, 0x40, 0x00, 0x40}},
      {"a partial frame is dropped", s16, s8, {1, 0, 2, 0, 3}, {128, 128}},
  };
  // The case name is streamed so a failing row is identified.
  for (const auto& c : kCases)
    EXPECT_EQ(Convert(c.from, c.to, c.in), c.out) << c.pszName;
}

TEST(AudioConverterTest, RefusesWhatItCannotDoAndStopsAtCapacity) {
  plat::AudioConverter converter;
  plat::WaveFormat adpcm = plat::MakePcmFormat(22050, 1, 16);
  // Changing only the format tag from what MakePcmFormat sets is enough for Open to refuse.
  adpcm.nFormatTag = 2;
  EXPECT_FALSE(converter.Open(adpcm, plat::MakePcmFormat(22050, 1, 16)));
  // Differing sample rates are refused; the converter does not resample.
  EXPECT_FALSE(converter.Open(plat::MakePcmFormat(22050, 1, 16), plat::MakePcmFormat(44100, 1, 16)));
  // With no successful Open, the size is zero and Convert fails even with valid pointers.
  EXPECT_EQ(converter.GetDestinationSize(100), 0u);
  uint32_t nWritten = 7;
  uint8_t out[4];
  const uint8_t in[4] = {1, 2, 3, 4};
  EXPECT_FALSE(converter.Convert(in, 4, out, 4, &nWritten));

  ASSERT_TRUE(converter.Open(plat::MakePcmFormat(22050, 1, 8), plat::MakePcmFormat(22050, 1, 16)));
  EXPECT_EQ(converter.GetDestinationSize(4), 8u);
  // Mono 8 to 16 turns each input byte into a 2-byte frame, so 3 bytes of room hold one whole
  // frame. Convert still returns true and reports 2 bytes.
  ASSERT_TRUE(converter.Convert(in, 4, out, 3, &nWritten));
  EXPECT_EQ(nWritten, 2u);  // one whole frame fits
}

}  // namespace
