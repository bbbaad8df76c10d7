// The SDL output drives the mixer from its callback: a short sound plays to its end and stops.
#include <gtest/gtest.h>

#include "platform/audio/AudioDevice.h"
#include "platform/os/Clock.h"

namespace {

TEST(SdlAudioDeviceTest, CallbackPlaysASoundToItsEnd) {
  auto pDevice = plat::CreateAudioDevice("sdl");
  ASSERT_NE(pDevice, nullptr);
  if (!pDevice->Open(44100, 2))
    GTEST_SKIP() << "no SDL audio output here";
  auto pBuffer = pDevice->CreateBuffer(plat::MakePcmFormat(22050, 1, 16), 441, 0);  // 10 ms
  ASSERT_NE(pBuffer, nullptr);
  ASSERT_TRUE(pBuffer->Play(0));
  uint32_t nStatus = plat::kStatusPlaying;
  for (int n = 0; n < 200 && (nStatus & plat::kStatusPlaying) != 0; ++n) {
    plat::GetSystemClock().SleepMs(10);
    pBuffer->GetStatus(&nStatus);
  }
  EXPECT_EQ(nStatus, 0u);

  EXPECT_TRUE(pDevice->SetOutputFormat(plat::MakePcmFormat(22050, 1, 16)));  // reopens
  EXPECT_TRUE(pDevice->IsOpen());
  pDevice->Close();
  EXPECT_FALSE(pDevice->IsOpen());
  EXPECT_EQ(pDevice->CreateBuffer(plat::MakePcmFormat(22050, 1, 16), 441, 0), nullptr);
}

}  // namespace
