// Whole-file Ogg Vorbis decoding: ORIGSIZE sizing, 8-bit output, padding, cutting and bad input.
#include <gtest/gtest.h>

#include <vorbis/codec.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Src/runtime/KivOggVorbisDecoder.h"
#include "tests/runtime/KivOggVorbisTestFixture.h"

namespace {

struct Decoded {
  int nResult = -1;
  plat::WaveFormat format;
  std::vector<uint8_t> pcm;
};

// The size is narrowed to uint32_t for the decoder's signature, which holds for these fixtures,
// all far below 4 GiB.
Decoded Decode(const std::vector<uint8_t>& file, bool b8Bit) {
  Decoded d;
  d.nResult = DecodeOggVorbis(file.data(), static_cast<uint32_t>(file.size()), &d.format, &d.pcm, b8Bit);
  return d;
}

// Reads sample n as little-endian 16-bit: byte 2n is the low byte and 2n+1 the high one. Going
// through uint16_t before int16_t turns, for example, the bytes 0x00, 0x80 into -32768.
int16_t Sample16(const std::vector<uint8_t>& pcm, size_t n) {
  return static_cast<int16_t>(static_cast<uint16_t>(pcm[2 * n] | (pcm[2 * n + 1] << 8)));
}

// 22,050 mono frames at 16 bits are 44,100 bytes, so ORIGSIZE is exactly the 16-bit size. The
// 8-bit decode of the same file gives 22,050 bytes, which shows ORIGSIZE is read as the 16-bit
// byte count and halved for 8 bits.
TEST(KivOggVorbisDecoderTest, OrigSizeGivesTheExactSizeIn16And8Bits) {
  // One second of mono at 22,050 Hz.
  const std::vector<uint8_t> file = kivtest::MakeOggVorbis(1, 22050, 22050, {"ORIGSIZE=44100"});
  ASSERT_FALSE(file.empty());

  const Decoded d16 = Decode(file, false);
  ASSERT_EQ(d16.nResult, 0);
  EXPECT_EQ(d16.pcm.size(), 44100u);
  // The fields follow WAVEFORMATEX naming, where tag 1 is plain PCM.
  EXPECT_EQ(d16.format.nFormatTag, 1);
  EXPECT_EQ(d16.format.nChannels, 1);
  EXPECT_EQ(d16.format.nSamplesPerSec, 22050u);
  EXPECT_EQ(d16.format.nBitsPerSample, 16);
  EXPECT_EQ(d16.format.nBlockAlign, 2);
  // 22,050 samples per second times a block of 2 bytes gives 44,100.
  EXPECT_EQ(d16.format.nAvgBytesPerSec, 44100u);
  EXPECT_EQ(d16.format.nExtraSize, 0);
  // The decoded sine is really there: 0.5 x sin(0.03 n), within the codec's error.
  for (size_t n = 1000; n < 1010; ++n)
    EXPECT_NEAR(Sample16(d16.pcm, n), 32767 * 0.5 * std::sin(n * 0.03), 1500) << n;

  const Decoded d8 = Decode(file, true);
  ASSERT_EQ(d8.nResult, 0);
  EXPECT_EQ(d8.pcm.size(), 22050u);
  EXPECT_EQ(d8.format.nBitsPerSample, 8);
  EXPECT_EQ(d8.format.nBlockAlign, 1);
  EXPECT_EQ(d8.format.nAvgBytesPerSec, 22050u);
  // Each 8-bit byte must equal Kiv_Pcm16ToPcm8 of the 16-bit sample at the same index, so the
  // 8-bit output is the 16-bit decode converted sample by sample.
  for (size_t n = 0; n < d8.pcm.size(); ++n)
    ASSERT_EQ(d8.pcm[n], Kiv_Pcm16ToPcm8(Sample16(d16.pcm, n))) << n;
}

// 4,410 frames times 2 channels times 2 bytes is 17,640. With ORIGSIZE 40,000 the 16-bit output is
// padded from byte 17,640 and the 8-bit output from byte 8,820 of 20,000. With 1,001 the last byte
// kept is the low byte of sample 500.
TEST(KivOggVorbisDecoderTest, PadsWithSilenceAndCutsAtOrigSize) {
  // 0.1 s of stereo at 44.1 kHz (17,640 bytes of 16-bit PCM).
  const long kFrames = 4410;
  const std::vector<uint8_t> exact = kivtest::MakeOggVorbis(2, 44100, kFrames, {"ORIGSIZE=17640"});
  const std::vector<uint8_t> padded = kivtest::MakeOggVorbis(2, 44100, kFrames, {"ORIGSIZE=40000"});
  const std::vector<uint8_t> cut = kivtest::MakeOggVorbis(2, 44100, kFrames, {"ORIGSIZE=1001"});
  const Decoded dExact = Decode(exact, false);
  const Decoded dPadded = Decode(padded, false);
  const Decoded dCut = Decode(cut, false);
  const Decoded dPadded8 = Decode(padded, true);
  ASSERT_EQ(dExact.nResult, 0);
  ASSERT_EQ(dPadded.nResult, 0);
  ASSERT_EQ(dCut.nResult, 0);
  ASSERT_EQ(dPadded8.nResult, 0);
  ASSERT_EQ(dPadded.pcm.size(), 40000u);
  ASSERT_EQ(dCut.pcm.size(), 1001u);  // odd: ends on a low byte
  ASSERT_EQ(dPadded8.pcm.size(), 20000u);

  // std::equal walks only the first range, so the shorter output, exact or cut, is compared
  // against the start of the longer one.
  EXPECT_TRUE(std::equal(dExact.pcm.begin(), dExact.pcm.end(), dPadded.pcm.begin()));
  EXPECT_TRUE(std::equal(dCut.pcm.begin(), dCut.pcm.end(), dExact.pcm.begin()));
  for (size_t n = dExact.pcm.size(); n < dPadded.pcm.size(); ++n)
    ASSERT_EQ(dPadded.pcm[n], 0) << n;
  // 127 is the 8-bit silence, the same value Kiv_Pcm16ToPcm8(0) gives in the conversion table.
  for (size_t n = dExact.pcm.size() / 2; n < dPadded8.pcm.size(); ++n)
    ASSERT_EQ(dPadded8.pcm[n], 127) << n;
}

// Every case encodes 800 mono frames (1,600 bytes of PCM), so the accepted sizes 1,000 and 2,000
// also exercise cutting and padding. Result 4 comes with empty PCM whenever no usable ORIGSIZE is
// found.
TEST(KivOggVorbisDecoderTest, OrigSizeCommentTable) {
  const struct {
    std::vector<std::string> comments;
    int nResult;
    size_t nSize;
  } kCases[] = {
      {{"origsize=1000"}, 0, 1000},                           // lower case is found
      {{"TITLE=x", "OrigSize=2000", "ORIGSIZE=8"}, 0, 2000},  // the first one counts
      {{"ORIGSIZE=300junk"}, 0, 300},                         // read as a decimal number, like atol
      {{}, 4, 0},                                             // no comment
      {{"ORIGSIZEX=1000"}, 4, 0},
      {{"ORIGSIZE="}, 4, 0},
      {{"ORIGSIZE=0"}, 4, 0},
      {{"ORIGSIZE=-44100"}, 4, 0},
      {{"ORIGSIZE=abc"}, 4, 0},
      {{"ORIGSIZE=268435457"}, 4, 0},  // above 256 MiB: refused before allocating
      {{"ORIGSIZE=99999999999999999999999"}, 4, 0},
  };
  for (const auto& c : kCases) {
    const std::vector<uint8_t> file = kivtest::MakeOggVorbis(1, 8000, 800, c.comments);
    const Decoded d = Decode(file, false);
    // The last comment names the failing case, or "none" for an empty list.
    EXPECT_EQ(d.nResult, c.nResult) << (c.comments.empty() ? "none" : c.comments.back());
    EXPECT_EQ(d.pcm.size(), c.nSize);
  }
}

// Each input here fails before a usable stream is set up, giving result 1 and no PCM.
TEST(KivOggVorbisDecoderTest, BadInputIsNotVorbis) {
  const std::vector<uint8_t> good = kivtest::MakeOggVorbis(1, 8000, 8000, {"ORIGSIZE=16000"});
  std::vector<uint8_t> junk(5000, 0x5A);
  std::vector<uint8_t> truncatedInHeaders(good.begin(), good.begin() + 200);
  std::vector<uint8_t> brokenIdentification = good;
  brokenIdentification[40] ^= 0xFF;  // inside the identification packet: the page checksum fails
  const struct {
    const char* pszName;
    std::vector<uint8_t> bytes;
  } kCases[] = {
      {"empty", {}},
      {"junk", junk},
      {"ends inside the headers", truncatedInHeaders},
      {"damaged first page", brokenIdentification},
  };
  for (const auto& c : kCases) {
    const Decoded d = Decode(c.bytes, false);
    EXPECT_EQ(d.nResult, 1) << c.pszName;
    EXPECT_TRUE(d.pcm.empty()) << c.pszName;
  }

  // Audio pages cut off after the headers: what arrived is decoded and the rest is silence.
  // The headers fill the first two pages; the audio pages follow.
  size_t nAudioStart = 0;
  // The && only counts a page when "OggS" matches, and n + 4 <= size keeps the four-byte compare
  // inside the vector.
  for (size_t n = 0, nPages = 0; n + 4 <= good.size(); ++n) {
    if (std::equal(good.begin() + static_cast<long>(n), good.begin() + static_cast<long>(n) + 4, "OggS") &&
        ++nPages == 3) {
      nAudioStart = n;
      break;
    }
  }
  // Page one always starts at offset 0, so 0 can only mean a third page was never found.
  ASSERT_NE(nAudioStart, 0u);
  // Cutting halfway between the first audio page and the end keeps some audio pages and drops the
  // rest.
  std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>((nAudioStart + good.size()) / 2));
  const Decoded d = Decode(truncated, false);
  ASSERT_EQ(d.nResult, 0);
  // The size still comes from ORIGSIZE (8,000 frames times 2 bytes). The last byte is 0, the
  // 16-bit padding.
  ASSERT_EQ(d.pcm.size(), 16000u);
  EXPECT_EQ(d.pcm[15999], 0);
}

TEST(KivOggVorbisDecoderTest, SampleConversionTable) {
  const struct {
    float f;
    int16_t n;
  } kFloats[] = {{0.0f, 0},     {1.0f, 32767},   {1.5f, 32767}, {-1.0f, -32767},   {-1.5f, -32768},
                 {0.5f, 16383}, {-0.5f, -16383}, {NAN, 0},      {INFINITY, 32767}, {-INFINITY, -32768}};
  for (const auto& c : kFloats)
    EXPECT_EQ(Kiv_FloatToPcm16(c.f), c.n) << c.f;
  const struct {
    int16_t n;
    uint8_t b;
  } kTo8[] = {{0, 127}, {32767, 254}, {-32767, 0}, {-32768, 0}, {255, 127}, {256, 128}, {-255, 127}, {-256, 126}};
  for (const auto& c : kTo8)
    EXPECT_EQ(Kiv_Pcm16ToPcm8(c.n), c.b) << c.n;
}

// Decode reads g_bConvertSoundsTo8Bit when it is called. The global is reset straight after, so
// later tests decode at 16 bits; the 1,600-byte ORIGSIZE becomes 800 bytes.
TEST(KivOggVorbisDecoderTest, DecoderObjectFollowsThe8BitSwitch) {
  CKivOggVorbisDecoderWap32 decoder;
  EXPECT_STREQ(decoder.GetTypeCode(), "OGG");
  EXPECT_STREQ(decoder.GetExtension(), ".OGG");
  const std::vector<uint8_t> file = kivtest::MakeOggVorbis(1, 8000, 800, {"ORIGSIZE=1600"});
  plat::WaveFormat format;
  std::vector<uint8_t> pcm;
  g_bConvertSoundsTo8Bit = true;
  EXPECT_TRUE(decoder.Decode(file.data(), static_cast<uint32_t>(file.size()), &format, &pcm));
  g_bConvertSoundsTo8Bit = false;
  EXPECT_EQ(pcm.size(), 800u);
  EXPECT_EQ(format.nBitsPerSample, 8);
  const uint8_t junk[16] = {};
  EXPECT_FALSE(decoder.Decode(junk, sizeof(junk), &format, &pcm));
  EXPECT_EQ(pcm.size(), 800u);  // untouched on failure
}

// The match ignores case and the first matching comment wins; the returned text is what follows
// '='. "ORIGSIZ" has neither the full name nor '=' and is skipped. vorbis_comment_clear frees the
// added comments.
TEST(KivOggVorbisDecoderTest, QueryOrigSizeReadsTheFirstMatchingComment) {
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  EXPECT_EQ(QueryOrigSize(&vc), nullptr);
  EXPECT_EQ(QueryOrigSize(nullptr), nullptr);
  vorbis_comment_add(&vc, "ORIGSIZ");
  vorbis_comment_add(&vc, "oRiGsIzE=123");
  vorbis_comment_add(&vc, "ORIGSIZE=456");
  ASSERT_NE(QueryOrigSize(&vc), nullptr);
  EXPECT_STREQ(QueryOrigSize(&vc), "123");
  vorbis_comment_clear(&vc);
}

}  // namespace
