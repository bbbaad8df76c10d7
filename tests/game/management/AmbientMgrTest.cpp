// The ambient sound player: one looping sound at a time, cross-fades that release the old sound once silent,
// WAV before OGG from the archives, audio switched off, and the save block. Volumes read back through the
// output's decibel table, within a percent.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Src/core/KivFileBytes.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/KivDirectSoundMgr.h"
#include "Src/runtime/KivOggVorbisDecoder.h"
#include "Src/runtime/KivSoundDecoder.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/SoundMgr.h"
#include "game/base/AmbientMgr.h"
#include "game/base/GameSettings.h"
#include "game/base/PlayRun.h"
#include "tests/runtime/SoundTestFixtures.h"
#include "tests/support/FakeClock.h"
#include "tools/rezpack/RezWriter.h"

namespace {

// Fixture for the ambient tests. It builds a null sound output, a sound manager with a decoder
// that counts its calls, and an in-memory archive, then points the global sound manager at them;
// TearDown restores the globals it changes.
class AmbientMgrTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The "null" backend needs no audio device. Failing here stops the test before any global is
    // swapped.
    ASSERT_TRUE(m_DirectSound.Init(0, kKivCoopLevelNormal, "null"));
    m_Sounds.SetDirectSoundMgr(&m_DirectSound);
    // m_Decoder counts its calls in m_nCalls, so a test can tell whether an OGG item was decoded.
    ASSERT_TRUE(m_Sounds.RegisterDecoder(&m_Decoder));
    // The previous global manager is kept so TearDown can put it back.
    m_pSavedSounds = g_Wap.m_pSoundMgr;
    g_Wap.m_pSoundMgr = &m_Sounds;
    g_bSoundEnabled = true;
    g_WapFrameTime = 0;
    g_GameOptions = GameOptions{};
    // Fades in these tests end at this volume, which is why they expect 80 within 1.
    g_GameOptions.m_nAmbientVolume = 80;
    g_nCurrentTown = 1;
    rezpack::CRezWriter writer;
    // RAIN has both a WAV and an OGG to show which one wins. CITY02 exists only as OGG, which the
    // silent decoder accepts. No SNOW or CITY07 item exists, so those plays fail.
    const std::pair<const char*, std::string> kItems[] = {
        {"AMBIENTS/TITLE.WAV", kivtest::MonoWav16(8000)},
        {"AMBIENTS/CITY01.WAV", kivtest::MonoWav16(8000)},
        {"AMBIENTS/CITY02.OGG", "any bytes"},
        {"AMBIENTS/RAIN.WAV", kivtest::MonoWav16(8000)},
        {"AMBIENTS/RAIN.OGG", "unused"},
    };
    for (const auto& [pszPath, sData] : kItems)
      ASSERT_TRUE(writer.AddItem(pszPath, sData)) << pszPath;
    ASSERT_TRUE(writer.Build(m_sArchive));
    // Archives opened by earlier tests are closed, so only this one is searched.
    g_RezMgr.CloseAll();
    ASSERT_TRUE(g_RezMgr.OpenMemory(m_sArchive.data(), m_sArchive.size()));
    // Init runs after the archive is open and clears any ambient state left by an earlier test.
    g_AmbientMgr.Init();
  }
  void TearDown() override {
    // The ambient manager is reset before the sound manager is terminated and before the global
    // pointer is restored.
    g_AmbientMgr.Init();
    m_Sounds.Term();
    g_Wap.m_pSoundMgr = m_pSavedSounds;
    g_RezMgr.CloseAll();
    // Tests switch audio off and change the town, so both are restored here for the next test.
    g_bSoundEnabled = true;
    g_nCurrentTown = 1;
  }
  // Time passes for the sound output's fades.
  void Pass(uint32_t nMs) {
    m_Clock.Advance(nMs);
    m_DirectSound.StepEffects();
  }
  // Returns the first playing instance of the named sound. It returns nullptr both when the sound
  // is not loaded and when it is loaded but stopped.
  CKivDirectSoundBufferInst* Playing(const char* pszName) {
    CSound* pSound = m_Sounds.FindSound(pszName);
    if (pSound == nullptr)
      return nullptr;
    for (CKivDirectSoundBufferInst* pInst : pSound->GetBuffer()->GetInstances())
      if (pInst->IsPlaying())
        return pInst;
    return nullptr;
  }
  // A count of 1 after a repeated play shows that no second instance was started.
  int32_t PlayingCount(const char* pszName) {
    int32_t n = 0;
    if (CSound* pSound = m_Sounds.FindSound(pszName))
      for (CKivDirectSoundBufferInst* pInst : pSound->GetBuffer()->GetInstances())
        n += pInst->IsPlaying();
    return n;
  }

  kivtest::FakeClock m_Clock{5000};
  CKivDirectSoundMgr m_DirectSound;
  CSoundMgr m_Sounds{nullptr};
  kivtest::SilentOggDecoder m_Decoder;
  CSoundMgr* m_pSavedSounds = nullptr;
  std::string m_sArchive;
};

// Same name while playing: the sound keeps playing at its volume, and the name match ignores case
// ("rain" matches "RAIN").
TEST_F(AmbientMgrTest, TheSameNameKeepsPlayingWithoutARestart) {
  ASSERT_TRUE(g_AmbientMgr.PlayAmbient("RAIN", "AMBIENTS_RAIN", 5000));
  EXPECT_STREQ(g_AmbientMgr.GetCurrentName(), "RAIN");
  EXPECT_EQ(m_Decoder.m_nCalls, 0);  // the WAV is taken before the OGG of the same path
  ASSERT_NE(Playing("RAIN"), nullptr);
  // A 5000 ms fade starts at 0 and reaches 80 after 5001 ms.
  EXPECT_EQ(Playing("RAIN")->GetVolumePercent(), 0);
  Pass(5001);
  EXPECT_NEAR(Playing("RAIN")->GetVolumePercent(), 80, 1);

  EXPECT_TRUE(g_AmbientMgr.PlayAmbient("rain", "AMBIENTS_RAIN", 5000));
  EXPECT_EQ(PlayingCount("RAIN"), 1);
  EXPECT_NEAR(Playing("RAIN")->GetVolumePercent(), 80, 1);  // a restart would fade in from 0 again
  // Only one sound is loaded, so the repeat loaded nothing new.
  EXPECT_EQ(m_Sounds.GetSoundCount(), 1);

  // The options' volume reaches the playing sound at once.
  g_AmbientMgr.SetVolume(30);
  EXPECT_NEAR(Playing("RAIN")->GetVolumePercent(), 30, 1);
}

// The old sound fades out over the new sound's fade time. It is released only by Update, and only
// after it has gone silent.
TEST_F(AmbientMgrTest, AFadingSoundIsReleasedOnceSilentOrWhenAThirdStarts) {
  ASSERT_TRUE(g_AmbientMgr.PlayAmbient("TITLE", "AMBIENTS_TITLE", 0));
  ASSERT_TRUE(g_AmbientMgr.PlayAmbient("CITY01", "AMBIENTS_CITY01", 1000));
  EXPECT_STREQ(g_AmbientMgr.GetPreviousName(), "TITLE");
  EXPECT_NE(Playing("TITLE"), nullptr);
  Pass(500);
  g_AmbientMgr.Update();
  EXPECT_NE(m_Sounds.FindSound("TITLE"), nullptr);  // still fading
  Pass(501);
  // After 1001 ms the fade is over and nothing plays. The sound stays loaded until the next
  // Update.
  EXPECT_EQ(Playing("TITLE"), nullptr);
  g_AmbientMgr.Update();
  EXPECT_EQ(m_Sounds.FindSound("TITLE"), nullptr);
  EXPECT_STREQ(g_AmbientMgr.GetPreviousName(), "");

  // A third while the second is fading: the first fading one goes at once.
  ASSERT_TRUE(g_AmbientMgr.PlayAmbient("TITLE", "AMBIENTS_TITLE", 1000));
  // Before this line CITY01 was fading and TITLE was current. RAIN drops CITY01 at once, and TITLE
  // becomes the fading one, leaving two sounds.
  ASSERT_TRUE(g_AmbientMgr.PlayAmbient("RAIN", "AMBIENTS_RAIN", 1000));
  EXPECT_EQ(m_Sounds.FindSound("CITY01"), nullptr);
  EXPECT_STREQ(g_AmbientMgr.GetPreviousName(), "TITLE");
  EXPECT_EQ(m_Sounds.GetSoundCount(), 2);

  // Stopped at once, a sound is released at once.
  EXPECT_TRUE(g_AmbientMgr.StopAmbient(0));
  EXPECT_EQ(m_Sounds.FindSound("RAIN"), nullptr);
  EXPECT_STREQ(g_AmbientMgr.GetCurrentName(), "");
  // With nothing current, a second stop returns false.
  EXPECT_FALSE(g_AmbientMgr.StopAmbient(0));
}

TEST_F(AmbientMgrTest, AudioOffKeepsTheNamesForALaterStartAndAMissingItemForgetsThem) {
  g_bSoundEnabled = false;
  // With audio off the play fails, but the name and path are kept for ToggleAmbient.
  EXPECT_FALSE(g_AmbientMgr.PlayAmbient("TITLE", "AMBIENTS_TITLE", 3000));
  EXPECT_STREQ(g_AmbientMgr.GetCurrentName(), "TITLE");
  EXPECT_STREQ(g_AmbientMgr.GetArchivePath(), "AMBIENTS_TITLE");
  g_bSoundEnabled = true;
  g_AmbientMgr.ToggleAmbient();
  ASSERT_NE(Playing("TITLE"), nullptr);
  // The toggled start reaches full volume within 251 ms, not the 3000 ms passed to PlayAmbient.
  Pass(251);
  EXPECT_NEAR(Playing("TITLE")->GetVolumePercent(), 80, 1);
  // Toggled off, it fades out and stops, and stays current.
  g_AmbientMgr.ToggleAmbient();
  Pass(251);
  EXPECT_EQ(Playing("TITLE"), nullptr);
  EXPECT_STREQ(g_AmbientMgr.GetCurrentName(), "TITLE");

  // SNOW has no archive item, so the failed play clears both names and loads nothing.
  EXPECT_FALSE(g_AmbientMgr.PlayAmbient("SNOW", "AMBIENTS_SNOW", 1000));
  EXPECT_STREQ(g_AmbientMgr.GetCurrentName(), "");
  EXPECT_STREQ(g_AmbientMgr.GetArchivePath(), "");
  EXPECT_EQ(m_Sounds.FindSound("SNOW"), nullptr);
}

TEST_F(AmbientMgrTest, TheCityAmbienceFollowsTheTownAndFallsBackToOgg) {
  // Town 2 gives "CITY02" and "AMBIENTS_CITY02". Only the OGG exists, so the decoder is called
  // once.
  g_nCurrentTown = 2;
  PlayCityAmbient();
  EXPECT_STREQ(g_AmbientMgr.GetCurrentName(), "CITY02");
  EXPECT_STREQ(g_AmbientMgr.GetArchivePath(), "AMBIENTS_CITY02");
  EXPECT_EQ(g_AmbientMgr.m_nCityNumber, 2);
  EXPECT_EQ(m_Decoder.m_nCalls, 1);
  // Playing the same city again leaves a single instance.
  PlayCityAmbient();
  EXPECT_EQ(PlayingCount("CITY02"), 1);

  g_nCurrentTown = 7;  // no such ambience: the city number stays
  PlayCityAmbient();
  EXPECT_EQ(g_AmbientMgr.m_nCityNumber, 2);
  EXPECT_STREQ(g_AmbientMgr.GetCurrentName(), "");
}

TEST_F(AmbientMgrTest, TheSaveBlockRestartsWhatWasPlaying) {
  g_nCurrentTown = 1;
  PlayCityAmbient();
  uint8_t block[kAmbientBlockBytes + 4];
  // The 0xEE filler shows that nothing is written past kAmbientBlockBytes.
  std::memset(block, 0xEE, sizeof(block));
  // The block holds the path in 64 bytes ending in a zero, the name at 64, a playing word at 128
  // and the city number at 132.
  EXPECT_EQ(g_AmbientMgr.SaveBlock(block, sizeof(block)), block + kAmbientBlockBytes);
  EXPECT_STREQ(reinterpret_cast<const char*>(block), "AMBIENTS_CITY01");
  EXPECT_EQ(block[63], 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(block + 64), "CITY01");
  EXPECT_EQ(Kiv_GetI32(block + 128), 1);
  EXPECT_EQ(Kiv_GetI32(block + 132), 1);
  EXPECT_EQ(block[kAmbientBlockBytes], 0xEE);
  // A null block or one byte too little returns nullptr.
  EXPECT_EQ(g_AmbientMgr.SaveBlock(nullptr, sizeof(block)), nullptr);
  EXPECT_EQ(g_AmbientMgr.SaveBlock(block, kAmbientBlockBytes - 1), nullptr);

  // Loaded over the title ambience: the title fades out, the city starts again from silence.
  g_AmbientMgr.Init();
  ASSERT_TRUE(g_AmbientMgr.PlayAmbient("TITLE", "AMBIENTS_TITLE", 0));
  EXPECT_EQ(g_AmbientMgr.LoadBlock(block, kAmbientBlockBytes), block + kAmbientBlockBytes);
  EXPECT_STREQ(g_AmbientMgr.GetCurrentName(), "CITY01");
  EXPECT_EQ(g_AmbientMgr.m_nCityNumber, 1);
  ASSERT_NE(Playing("CITY01"), nullptr);
  // The loaded city starts from silence and reaches 80 within 3001 ms, while TITLE fades out until
  // Update releases it.
  EXPECT_EQ(Playing("CITY01")->GetVolumePercent(), 0);
  EXPECT_STREQ(g_AmbientMgr.GetPreviousName(), "TITLE");
  Pass(3001);
  EXPECT_NEAR(Playing("CITY01")->GetVolumePercent(), 80, 1);
  g_AmbientMgr.Update();
  EXPECT_EQ(m_Sounds.FindSound("TITLE"), nullptr);

  // Not playing: only the names come back. Unterminated texts are cut to 63 characters.
  Kiv_PutI32(block + 128, 0);
  // Filling the first 64 bytes with 'A' removes the path's terminator, so the load cuts it to 63
  // characters.
  std::memset(block, 'A', 64);
  g_AmbientMgr.Init();
  EXPECT_EQ(g_AmbientMgr.LoadBlock(block, kAmbientBlockBytes), block + kAmbientBlockBytes);
  EXPECT_EQ(std::strlen(g_AmbientMgr.GetArchivePath()), 63u);
  EXPECT_EQ(Playing("CITY01"), nullptr);

  // A short or missing block is refused and changes nothing.
  g_AmbientMgr.Init();
  // Refused loads leave the Init values: an empty name and city number -1.
  EXPECT_EQ(g_AmbientMgr.LoadBlock(block, kAmbientBlockBytes - 1), nullptr);
  EXPECT_EQ(g_AmbientMgr.LoadBlock(nullptr, kAmbientBlockBytes), nullptr);
  EXPECT_STREQ(g_AmbientMgr.GetCurrentName(), "");
  EXPECT_EQ(g_AmbientMgr.m_nCityNumber, -1);
}

// The archive the build packs holds the four ambiences, and each decodes and loops.
TEST_F(AmbientMgrTest, TheShippedAmbiencesPlayFromTheCommonArchive) {
  CKivOggVorbisDecoderWap32 ogg;
  // Slot 0 is emptied before the real OGG decoder is registered. The ambiences then come from the
  // archive file named by VELLACOR_COMMON_REZ, not the in-memory one.
  m_Sounds.m_apDecoders[0] = nullptr;
  ASSERT_TRUE(m_Sounds.RegisterDecoder(&ogg));
  g_RezMgr.CloseAll();
  ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
  const char* kAmbiences[][2] = {{"TITLE", "AMBIENTS_TITLE"},
                                 {"CITY01", "AMBIENTS_CITY01"},
                                 {"CITY02", "AMBIENTS_CITY02"},
                                 {"RAIN", "AMBIENTS_RAIN"}};
  for (const auto& ambience : kAmbiences) {
    ASSERT_TRUE(g_AmbientMgr.PlayAmbient(ambience[0], ambience[1], 0)) << ambience[1];
    CSound* pSound = m_Sounds.FindSound(ambience[0]);
    ASSERT_NE(pSound, nullptr);
    // Each ambience lasts at least 4000 ms and plays with the loop flag set.
    EXPECT_GE(pSound->GetBuffer()->GetDurationMs(), 4000u) << ambience[1];
    EXPECT_NE(Playing(ambience[0])->GetPlayFlags() & kKivPlayFlagLoop, 0u);
  }
  g_AmbientMgr.StopAmbient(0);
  // Term runs while the local decoder ogg is still in scope. TearDown calls Term again later.
  m_Sounds.Term();
}

}  // namespace
