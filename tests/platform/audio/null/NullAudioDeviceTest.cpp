// The null output moves cursors by the fake clock, so position, looping and ends can be observed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "tests/support/FakeClock.h"

namespace {

TEST(NullAudioDeviceTest, CursorsFollowTheClock) {
  kivtest::FakeClock clock(1000);
  auto pDevice = plat::CreateAudioDevice("null");
  const plat::WaveFormat format = plat::MakePcmFormat(22050, 1, 16);
  EXPECT_EQ(pDevice->CreateBuffer(format, 44100, 0), nullptr);  // not open yet
  ASSERT_TRUE(pDevice->Open(44100, 2));
  auto pOnce = pDevice->CreateBuffer(format, 44100, plat::kBufferCtrlFrequency);  // one second
  auto pLoop = pDevice->DuplicateBuffer(*pOnce);
  ASSERT_TRUE(pOnce && pLoop);

  clock.Advance(5000);  // silence moves nothing
  pOnce->Play(0);
  pLoop->Play(plat::kPlayLooping);
  clock.Advance(500);
  uint32_t nPosition = 0, nStatus = 0;
  pOnce->GetPosition(&nPosition, nullptr);
  EXPECT_EQ(nPosition, 22050u);

  // Twice the rate: the rest of the sound takes 250 ms.
  ASSERT_TRUE(pOnce->SetFrequency(44100));
  clock.Advance(249);
  pOnce->GetStatus(&nStatus);
  EXPECT_EQ(nStatus, plat::kStatusPlaying);
  clock.Advance(1);
  pOnce->GetStatus(&nStatus);
  pOnce->GetPosition(&nPosition, nullptr);
  EXPECT_EQ(nStatus, 0u);
  EXPECT_EQ(nPosition, 0u);

  // The looping copy has played 750 ms of its 1000 ms; 600 ms more wrap it to 350 ms.
  clock.Advance(600);
  pLoop->GetStatus(&nStatus);
  pLoop->GetPosition(&nPosition, nullptr);
  EXPECT_EQ(nStatus, plat::kStatusPlaying | plat::kStatusLooping);
  EXPECT_EQ(nPosition, 2u * (22050u * 350u / 1000u));  // whole frames of 2 bytes
}

TEST(NullAudioDeviceTest, OutputFormatAndEnumeration) {
  auto pDevice = plat::CreateAudioDevice("null");
  EXPECT_FALSE(pDevice->SetOutputFormat(plat::MakePcmFormat(22050, 2, 16)));  // not open
  ASSERT_TRUE(pDevice->Open(44100, 2));
  EXPECT_TRUE(pDevice->SetOutputFormat(plat::MakePcmFormat(22050, 1, 16)));
  EXPECT_EQ(pDevice->GetMixer().GetOutputRate(), 22050u);
  EXPECT_EQ(pDevice->GetMixer().GetOutputChannels(), 1u);
  EXPECT_FALSE(pDevice->SetOutputFormat(plat::MakePcmFormat(22050, 4, 16)));

  std::vector<std::string> modules;
  pDevice->EnumerateOutputs(
      [](const char*, const char* pszModule, void* pContext) {
        static_cast<std::vector<std::string>*>(pContext)->push_back(pszModule);
        return true;
      },
      &modules);
  EXPECT_EQ(modules, (std::vector<std::string>{"", "null"}));
}

}  // namespace
