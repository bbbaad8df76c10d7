// The mixer's output against sums computed by hand: gains, pan, resampling, end and loop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/audio/AudioMixer.h"

namespace {

double Gain(int nHundredthsDb) {
  return nHundredthsDb <= -10000 ? 0.0 : std::pow(10.0, nHundredthsDb / 2000.0);
}

// Locks the whole buffer and requires a single region of exactly the vector's size, so callers
// must pass as many bytes as the buffer holds.
void Fill(plat::SoundBuffer& buffer, const std::vector<uint8_t>& bytes) {
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  ASSERT_TRUE(buffer.Lock(0, 0, &p1, &n1, &p2, &n2, plat::kLockEntireBuffer));
  ASSERT_EQ(n1, bytes.size());
  std::memcpy(p1, bytes.data(), n1);
  ASSERT_TRUE(buffer.Unlock(p1, n1, p2, n2));
}

// Little-endian, low byte first: -2 is 0xFFFE and becomes 0xFE, 0xFF.
std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> bytes;
  for (int16_t s : samples) {
    bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) & 0xFF));
    bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
  }
  return bytes;
}

// Setting volume, pan or frequency needs the matching flag at creation, so every buffer that is
// adjusted below is made with all three.
constexpr uint32_t kAllControls = plat::kBufferCtrlVolume | plat::kBufferCtrlPan | plat::kBufferCtrlFrequency;

TEST(AudioMixerTest, TwoOverlappingSoundsWithPanSumWithinOneLsb) {
  auto pMixer = plat::AudioMixer::Create(44100, 2);
  // A: mono 16-bit, quieter and panned left. B: stereo 8-bit, panned right, starts later.
  std::vector<int16_t> a;
  for (int n = 0; n < 400; ++n)
    a.push_back(static_cast<int16_t>(std::lround(20000.0 * std::sin(n * 0.05))));
  std::vector<uint8_t> b;
  for (int n = 0; n < 300; ++n) {
    b.push_back(static_cast<uint8_t>((n * 7) & 0xFF));
    b.push_back(static_cast<uint8_t>(255 - ((n * 3) & 0xFF)));
  }
  auto pA = pMixer->CreateBuffer(plat::MakePcmFormat(44100, 1, 16), 800, kAllControls);
  auto pB = pMixer->CreateBuffer(plat::MakePcmFormat(44100, 2, 8), 600, kAllControls);
  ASSERT_TRUE(pA && pB);
  Fill(*pA, Pcm16(a));
  Fill(*pB, b);
  ASSERT_TRUE(pA->SetVolume(-600));
  ASSERT_TRUE(pA->SetPan(-2000));
  ASSERT_TRUE(pB->SetVolume(-300));
  ASSERT_TRUE(pB->SetPan(1500));

  ASSERT_TRUE(pA->Play(0));
  // Holds 500 interleaved stereo frames, so float index 2n is frame n's left channel.
  std::vector<float> out(2 * 500);
  // Mixing 100 frames before B plays makes B start at output frame 100. The second Mix writes from
  // float 200, which is frame 100.
  pMixer->Mix(out.data(), 100);
  ASSERT_TRUE(pB->Play(0));
  pMixer->Mix(out.data() + 200, 400);

  // Pan only attenuates the far side. A panned left keeps its left gain of 0.501 and scales its
  // right by Gain(-2000) to about 0.050. B panned right scales its left by Gain(-1500) instead.
  const double gAL = Gain(-600), gAR = Gain(-600) * Gain(-2000);
  const double gBL = Gain(-300) * Gain(-1500), gBR = Gain(-300);
  for (int n = 0; n < 500; ++n) {
    double l = 0, r = 0;
    // A is 400 frames long. B is 600 bytes of 8-bit stereo, so 300 frames from frame 100, and it
    // also ends at 400.
    if (n < 400) {
      l += a[n] / 32768.0 * gAL;
      r += a[n] / 32768.0 * gAR;
    }
    if (n >= 100 && n < 400) {
      // Eight-bit samples are unsigned around 128 and are scaled by 1/128; 16-bit ones by 1/32768.
      l += (b[2 * (n - 100)] - 128) / 128.0 * gBL;
      r += (b[2 * (n - 100) + 1] - 128) / 128.0 * gBR;
    }
    // The tolerance is one 16-bit step after scaling back by 32768.
    ASSERT_NEAR(out[2 * n] * 32768.0, l * 32768.0, 1.0) << "frame " << n;
    ASSERT_NEAR(out[2 * n + 1] * 32768.0, r * 32768.0, 1.0) << "frame " << n;
  }
  // Starts non-zero so a GetStatus that wrote nothing cannot pass. A, played once, must report 0
  // after its end.
  uint32_t nStatus = 1;
  ASSERT_TRUE(pA->GetStatus(&nStatus));
  EXPECT_EQ(nStatus, 0u);
}

TEST(AudioMixerTest, SumIsClampedAndSilentExtremesAreSilent) {
  auto pMixer = plat::AudioMixer::Create(44100, 2);
  auto pLoud1 = pMixer->CreateBuffer(plat::MakePcmFormat(44100, 1, 16), 8, kAllControls);
  // The duplicate shares its source's data, so filling pLoud1 fills both.
  auto pLoud2 = pMixer->DuplicateBuffer(*pLoud1);
  Fill(*pLoud1, Pcm16({30000, -30000, 30000, -30000}));
  auto pMuted = pMixer->CreateBuffer(plat::MakePcmFormat(44100, 1, 16), 8, kAllControls);
  Fill(*pMuted, Pcm16({1000, 1000, 1000, 1000}));
  ASSERT_TRUE(pMuted->SetVolume(plat::kVolumeMin));
  ASSERT_TRUE(pLoud2->SetPan(plat::kPanLeft));  // right side fully off
  pLoud1->Play(0);
  pLoud2->Play(0);
  pMuted->Play(0);
  float out[8];
  pMixer->Mix(out, 4);
  // Left gets both loud copies, and 30000 + 30000 = 60000 is over 32768, so the sum clamps to 1.0.
  // Right gets only pLoud1, at 30000 / 32768. The muted buffer adds nothing on either side.
  const float expected[8] = {1.0f, 30000 / 32768.0f, -1.0f, -30000 / 32768.0f,
                             1.0f, 30000 / 32768.0f, -1.0f, -30000 / 32768.0f};
  for (int n = 0; n < 8; ++n)
    EXPECT_FLOAT_EQ(out[n], expected[n]) << n;
}

TEST(AudioMixerTest, ResamplesLinearlyAndFollowsFrequencyChanges) {
  auto pMixer = plat::AudioMixer::Create(44100, 1);
  // Four frames at 22050 Hz into a 44100 Hz mix advance half a source frame per output frame.
  // Frame 1 is (0 + 8000) / 2 = 4000 and frame 5 is (-8000 + 16000) / 2 = 4000.
  auto pBuffer = pMixer->CreateBuffer(plat::MakePcmFormat(22050, 1, 16), 8, kAllControls);
  Fill(*pBuffer, Pcm16({0, 8000, -8000, 16000}));
  pBuffer->Play(0);
  float out[8];
  pMixer->Mix(out, 8);
  // Half-rate source: every second output frame lies midway; the last frame holds past the end.
  const float expected[8] = {0, 4000, 8000, 0, -8000, 4000, 16000, 16000};
  for (int n = 0; n < 8; ++n)
    EXPECT_NEAR(out[n] * 32768.0f, expected[n], 0.5f) << n;
  uint32_t nStatus = 1;
  // Eight output frames cover the four source frames, so the sound has ended and stopped.
  pBuffer->GetStatus(&nStatus);
  EXPECT_EQ(nStatus, 0u);

  // At the output rate the samples pass through unchanged.
  ASSERT_TRUE(pBuffer->SetFrequency(44100));
  // Play again starts from position 0, because a finished sound rewinds; with a step of one,
  // output frames 1 and 3 are source samples 1 and 3.
  pBuffer->Play(0);
  pMixer->Mix(out, 4);
  EXPECT_NEAR(out[1] * 32768.0f, 8000, 0.5f);
  EXPECT_NEAR(out[3] * 32768.0f, 16000, 0.5f);
}

TEST(AudioMixerTest, OnceStopsAndRewindsAtTheEndWhileLoopWraps) {
  auto pMixer = plat::AudioMixer::Create(44100, 1);
  auto pOnce = pMixer->CreateBuffer(plat::MakePcmFormat(44100, 1, 16), 6, kAllControls);
  auto pLoop = pMixer->CreateBuffer(plat::MakePcmFormat(44100, 1, 16), 6, kAllControls);
  Fill(*pOnce, Pcm16({100, 200, 300}));
  Fill(*pLoop, Pcm16({1, 2, 3}));
  pOnce->Play(0);
  pLoop->Play(plat::kPlayLooping);
  float out[7];
  pMixer->Mix(out, 7);
  // In units of one 16-bit step: the first three frames sum both sounds (100 + 1 and so on). After
  // that the once-only sound is silent, and the loop wraps to 1, 2, 3, 1.
  const float expected[7] = {101, 202, 303, 1, 2, 3, 1};
  for (int n = 0; n < 7; ++n)
    EXPECT_NEAR(out[n] * 32768.0f, expected[n], 0.01f) << n;

  uint32_t nStatus = 0, nPosition = 99;
  pOnce->GetStatus(&nStatus);
  pOnce->GetPosition(&nPosition, nullptr);
  EXPECT_EQ(nStatus, 0u);
  EXPECT_EQ(nPosition, 0u);
  pLoop->GetStatus(&nStatus);
  pLoop->GetPosition(&nPosition, nullptr);
  EXPECT_EQ(nStatus, plat::kStatusPlaying | plat::kStatusLooping);
  // Seven frames of a three-frame loop leave it on frame 1, which is 2 bytes in.
  EXPECT_EQ(nPosition, 2u);  // one frame past the wrap
}

}  // namespace
