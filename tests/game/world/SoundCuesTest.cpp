// The cues, music player, sound cache and job loops over the engine's sound manager with the null audio output
// and a fake clock. Volumes read back through the output's decibel table, within a percent.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/KivDirectSoundMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/SoundMgr.h"
#include "game/base/GameSettings.h"
#include "game/screens/TitleScreen.h"
#include "game/world/HouseSounds.h"
#include "game/world/MapMgr.h"
#include "game/world/PlotJobs.h"
#include "game/world/SoundCues.h"
#include "tests/runtime/SoundTestFixtures.h"
#include "tests/support/FakeClock.h"
#include "tools/rezpack/RezWriter.h"

namespace {

// Each name is packed into the test archive and added as a sound in SetUp. Cues for names not
// listed here, such as the doorbell, find no sound.
const char* const kEffects[] = {"GAME_HOUSE_SOLD",         "GAME_HOUSE_FLIPUPGRADE", "GAME_HOUSE_READY_MODEL205",
                                "GAME_HOUSE_CONSTRUCT",    "GAME_HOUSE_PAINT",       "GAME_GOALSCOMPLETED",
                                "GAME_SIGNCONFETTIAPPEAR", "GAME_SIGNRATINGSAPPEAR", "GAME_DRAGON_FIREBALLLAUNCH"};

class SoundCuesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The null output must be up before the sound manager is pointed at it. The global manager is
    // swapped for this one and the old one is kept so TearDown can restore it.
    ASSERT_TRUE(m_DirectSound.Init(0, kKivCoopLevelNormal, "null"));
    m_Sounds.SetDirectSoundMgr(&m_DirectSound);
    m_pSavedSounds = g_Wap.m_pSoundMgr;
    g_Wap.m_pSoundMgr = &m_Sounds;
    g_bSoundEnabled = true;
    // Scene time 0 and the defaults for volume, options and the cache are reset so each test
    // starts the same way. Effects are at 100 and music at 60.
    g_WapFrameTime = 0;
    g_nEffectsVolume = 100;
    g_GameOptions = GameOptions{};
    g_GameOptions.m_nMusicVolume = 60;
    g_SoundCache = SoundCache{};
    rezpack::CRezWriter writer;
    for (const char* pszName : kEffects)
      ASSERT_TRUE(writer.AddItem(PathOf(pszName), kivtest::MonoWav16(8000)));
    // The music tracks are only packed, not added. The tests show that PlayMusicTrack finds them
    // itself and that the cache later removes them.
    for (const char* pszName : {"MUSIC_TITLE", "MUSIC_PLAY1", "MUSIC_PLAY2", "MUSIC_PLAY3"})
      ASSERT_TRUE(writer.AddItem(PathOf(pszName), kivtest::MonoWav16(16000)));
    // The archive bytes stay in m_sArchive. g_RezMgr is opened over that memory and closed only in
    // TearDown.
    ASSERT_TRUE(writer.Build(m_sArchive));
    g_RezMgr.CloseAll();
    ASSERT_TRUE(g_RezMgr.OpenMemory(m_sArchive.data(), m_sArchive.size()));
    for (const char* pszName : kEffects)
      ASSERT_NE(m_Sounds.AddSound(pszName, g_RezMgr.GetRootDir()->FindItem(pszName, PackTypeCode("WAV"))), nullptr);
  }
  void TearDown() override {
    // Music stops first, and plots are cleared because the job-loop tests put jobs on g_Plots. The
    // sounds are terminated before the old manager is restored and the archives closed.
    StopMusic(0);
    g_SoundCache = SoundCache{};
    for (PlotRecord& plot : g_Plots)
      plot = PlotRecord{};
    m_Sounds.Term();
    g_Wap.m_pSoundMgr = m_pSavedSounds;
    g_RezMgr.CloseAll();
    g_bSoundEnabled = true;
    g_WapFrameTime = 0;
  }
  // Underscores become folders: GAME_HOUSE_SOLD is packed as GAME/HOUSE/SOLD.WAV.
  static std::string PathOf(const char* pszName) {
    std::string s(pszName);
    for (char& c : s)
      c = c == '_' ? '/' : c;
    return s + ".WAV";
  }
  // The clock moves first, then StepEffects applies fades and pan sweeps for that much time.
  void Pass(uint32_t nMs) {
    m_Clock.Advance(nMs);
    m_DirectSound.StepEffects();
  }
  // Returns the first playing instance of the named sound, or nullptr if the name is not loaded or
  // nothing plays.
  CKivDirectSoundBufferInst* Playing(const char* pszName) {
    if (CSound* pSound = m_Sounds.FindSound(pszName))
      for (CKivDirectSoundBufferInst* pInst : pSound->GetBuffer()->GetInstances())
        if (pInst->IsPlaying())
          return pInst;
    return nullptr;
  }
  int32_t PlayingCount(const char* pszName) {
    int32_t n = 0;
    if (CSound* pSound = m_Sounds.FindSound(pszName))
      for (CKivDirectSoundBufferInst* pInst : pSound->GetBuffer()->GetInstances())
        n += pInst->IsPlaying();
    return n;
  }
  // Stops the effects only; music tracks keep playing.
  void StopAll() {
    for (const char* pszName : kEffects)
      m_Sounds.FindSound(pszName)->GetBuffer()->StopAll();
  }

  // The fake clock starts at 5,000 ms.
  kivtest::FakeClock m_Clock{5000};
  CKivDirectSoundMgr m_DirectSound;
  CSoundMgr m_Sounds{nullptr};
  CSoundMgr* m_pSavedSounds = nullptr;
  std::string m_sArchive;
};

TEST_F(SoundCuesTest, TheStandardRuleHonoursTheIntervalSceneTimeZeroMuteAndMissingSounds) {
  CSound* pSold = m_Sounds.FindSound("GAME_HOUSE_SOLD");
  // Repeats within 500 ms of the last start are dropped, but only once scene time is not 0.
  pSold->m_uMinReplayMs = 500;

  // Scene time 0: every call plays and none is remembered.
  PlayHouseSoldSound();
  PlayHouseSoldSound();
  EXPECT_EQ(PlayingCount("GAME_HOUSE_SOLD"), 2);
  EXPECT_EQ(pSold->m_uLastStart, 0u);
  StopAll();

  // 1,200 is within 500 ms of the start at 1,000, so the second call is dropped and the last start
  // stays 1,000.
  g_WapFrameTime = 1000;
  PlayHouseSoldSound();
  g_WapFrameTime = 1200;
  PlayHouseSoldSound();
  EXPECT_EQ(PlayingCount("GAME_HOUSE_SOLD"), 1);
  EXPECT_EQ(pSold->m_uLastStart, 1000u);
  StopAll();

  // With sound disabled, nothing plays and the last start is not updated.
  g_bSoundEnabled = false;
  g_WapFrameTime = 5000;
  PlayHouseSoldSound();
  EXPECT_EQ(PlayingCount("GAME_HOUSE_SOLD"), 0);
  EXPECT_EQ(pSold->m_uLastStart, 1000u);
  g_bSoundEnabled = true;

  EXPECT_FALSE(PlayNamedSound("GAME_NO_SUCH_SOUND"));
  PlayHouseDoorbellSound();  // not loaded: nothing happens
  // A name with no loaded sound makes PlaySoundVariant report false.
  EXPECT_FALSE(PlaySoundVariant(7, "GAME_HOUSE_SOL"));
}

TEST_F(SoundCuesTest, VolumeScalesAndTheQuietFlipStayInRange) {
  struct Case {
    int32_t nPercent, nVolume, nScaled;
  };
  // Scaling never turns a nonzero volume into 0: 0 % or 1 % of 80 gives 1. Over 100 % is held at
  // 100 %, so 150 % of 80 gives 80. 25 % of 60 gives 15, and anything of 0 stays 0.
  for (const Case& c : {Case{50, 0, 0}, Case{0, 80, 1}, Case{1, 80, 1}, Case{100, 80, 80}, Case{150, 80, 80},
                        Case{50, 100, 50}, Case{25, 60, 15}}) {
    g_nEffectsVolume = c.nVolume;
    g_GameOptions.m_nMusicVolume = c.nVolume;
    EXPECT_EQ(ScaleEffectsVolume(c.nPercent), c.nScaled) << c.nPercent << " of " << c.nVolume;
    EXPECT_EQ(ScaleMusicVolume(c.nPercent), c.nScaled) << c.nPercent << " of " << c.nVolume;
  }
  EXPECT_EQ(QuietFlipVolume(0), 0);
  EXPECT_EQ(QuietFlipVolume(1), 1);
  // The quiet flip maps 1..100 onto 1..32 and keeps 0 at 0.
  EXPECT_EQ(QuietFlipVolume(100), 32);
  for (int32_t v = 1; v <= 100; ++v)
    ASSERT_TRUE(QuietFlipVolume(v) >= 1 && QuietFlipVolume(v) <= 32) << v;

  g_nEffectsVolume = 100;
  // false plays the quiet flip: at effects volume 100 that is 32 %. true plays at full volume.
  PlayHouseFlipUpgradeSound(false);
  ASSERT_NE(Playing("GAME_HOUSE_FLIPUPGRADE"), nullptr);
  EXPECT_NEAR(Playing("GAME_HOUSE_FLIPUPGRADE")->GetVolumePercent(), 32, 1);
  StopAll();
  PlayHouseFlipUpgradeSound(true);
  EXPECT_NEAR(Playing("GAME_HOUSE_FLIPUPGRADE")->GetVolumePercent(), 100, 1);
}

TEST_F(SoundCuesTest, TheReadyCueWidensItsNumberAndReportsAPlayingSound) {
  // 204 has no loaded ready sound. 205 plays, and a second call reports true without starting
  // another instance.
  EXPECT_FALSE(PlayHouseReadySound(204));
  EXPECT_TRUE(PlayHouseReadySound(205));
  EXPECT_EQ(PlayingCount("GAME_HOUSE_READY_MODEL205"), 1);
  EXPECT_TRUE(PlayHouseReadySound(205));
  EXPECT_EQ(PlayingCount("GAME_HOUSE_READY_MODEL205"), 1);  // already playing: not started twice
}

TEST_F(SoundCuesTest, TheLoopedGoalsCueRisesAndIsLeftAloneWhilePlaying) {
  g_nEffectsVolume = 80;
  g_bSoundEnabled = true;
  PlayGoalsCompletedSound(true);
  ASSERT_NE(Playing("GAME_GOALSCOMPLETED"), nullptr);
  // At effects volume 80, the loop starts at ScaleEffectsVolume(25) = 20. It rises to 80 in about
  // 2 s.
  EXPECT_NEAR(Playing("GAME_GOALSCOMPLETED")->GetVolumePercent(), ScaleEffectsVolume(25), 1);
  Pass(2001);
  EXPECT_NEAR(Playing("GAME_GOALSCOMPLETED")->GetVolumePercent(), 80, 1);
  // Calling again while the loop plays neither restarts it nor adds an instance.
  PlayGoalsCompletedSound(true);
  EXPECT_EQ(PlayingCount("GAME_GOALSCOMPLETED"), 1);
}

TEST_F(SoundCuesTest, TheRatingsCueCutsTheConfettiAndTheFireballSweepsOnce) {
  PlaySignConfettiSound();
  ASSERT_EQ(PlayingCount("GAME_SIGNCONFETTIAPPEAR"), 1);
  PlaySignRatingsSound();
  EXPECT_EQ(PlayingCount("GAME_SIGNRATINGSAPPEAR"), 1);
  // Starting the ratings cue makes the confetti end within 334 ms. The ratings fade takes under
  // 751 ms to silence it.
  Pass(334);
  EXPECT_EQ(PlayingCount("GAME_SIGNCONFETTIAPPEAR"), 0);
  FadeSignRatingsSound();
  Pass(751);
  EXPECT_EQ(PlayingCount("GAME_SIGNRATINGSAPPEAR"), 0);

  PlayDragonFireballSound(true);
  ASSERT_NE(Playing("GAME_DRAGON_FIREBALLLAUNCH"), nullptr);
  // The fireball starts fully left (pan -100), sweeps to centre within 600 ms, and a second launch
  // while it flies is ignored.
  EXPECT_EQ(Playing("GAME_DRAGON_FIREBALLLAUNCH")->GetPanPercent(), -100);
  PlayDragonFireballSound(false);  // already flying: left alone
  EXPECT_EQ(PlayingCount("GAME_DRAGON_FIREBALLLAUNCH"), 1);
  Pass(600);
  EXPECT_NEAR(Playing("GAME_DRAGON_FIREBALLLAUNCH")->GetPanPercent(), 0, 5);
}

TEST_F(SoundCuesTest, MusicFadesInRestartsStopsOnceAndIsReleasedWhenSilent) {
  PlayMusicTrack(1, 1000);
  EXPECT_EQ(GetMusicTrack(), 1);
  ASSERT_NE(Playing("MUSIC_PLAY1"), nullptr);
  EXPECT_TRUE(m_Sounds.FindSound("MUSIC_PLAY1")->IsMusic());
  // A 1,000 ms fade-in starts near 1 % and ends at the music volume of 60.
  EXPECT_NEAR(Playing("MUSIC_PLAY1")->GetVolumePercent(), 1, 1);
  Pass(1001);
  EXPECT_NEAR(Playing("MUSIC_PLAY1")->GetVolumePercent(), 60, 1);

  // The current track again: the old play fades out while a new one fades in.
  PlayMusicTrack(1, 1000);
  EXPECT_EQ(PlayingCount("MUSIC_PLAY1"), 2);
  Pass(1001);
  EXPECT_EQ(PlayingCount("MUSIC_PLAY1"), 1);
  UpdateSoundCache();
  // UpdateSoundCache keeps a track that is still playing.
  EXPECT_NE(m_Sounds.FindSound("MUSIC_PLAY1"), nullptr);

  StopMusic(500);
  // Stopping puts the track in the cache once. The second StopMusic neither adds a second entry
  // nor replaces the 500 ms fade.
  EXPECT_EQ(g_SoundCache.nCount, 1);
  Pass(200);
  const int32_t nFading = Playing("MUSIC_PLAY1")->GetVolumePercent();
  StopMusic(5000);  // already stopping: no second, slower fade
  EXPECT_EQ(g_SoundCache.nCount, 1);
  UpdateSoundCache();
  EXPECT_NE(m_Sounds.FindSound("MUSIC_PLAY1"), nullptr);  // still audible
  Pass(301);
  // nFading was read 200 ms into the 500 ms fade, already below 60. By 501 ms the play has ended.
  EXPECT_LT(nFading, 60);
  EXPECT_EQ(PlayingCount("MUSIC_PLAY1"), 0);
  UpdateSoundCache();
  // Once the track is silent, the cache update unloads it and empties the cache.
  EXPECT_EQ(m_Sounds.FindSound("MUSIC_PLAY1"), nullptr);
  EXPECT_EQ(g_SoundCache.nCount, 0);

  // A track without a sound still stops the current one (at once without a fade) but keeps its number.
  PlayMusicTrack(2, 0);
  // Track 7 has no packed sound. It stops track 2 at once, since the fade is 0, but GetMusicTrack
  // still reports 2.
  PlayMusicTrack(7, 0);
  EXPECT_EQ(GetMusicTrack(), 2);
  EXPECT_EQ(PlayingCount("MUSIC_PLAY2"), 0);
}

TEST_F(SoundCuesTest, TheTitlesMusicStartsOverWhileItsLastPlayStillFadesOut) {
  PlayMusicTrack(0, 0);
  ASSERT_NE(Playing("MUSIC_TITLE"), nullptr);
  // A 5,000 ms fade is 1,000 ms in when the title music is asked for again.
  StopMusic(5000);  // leaving the title
  Pass(1000);
  CTitleState title;
  title.StartTitleMusic();
  EXPECT_TRUE(title.IsTitleMusicStarted());
  EXPECT_EQ(PlayingCount("MUSIC_TITLE"), 1) << "the fading play ends at once";
  ASSERT_NE(Playing("MUSIC_TITLE"), nullptr);
  // The new play is at the full 60 at once, and it is still the only play 5,000 ms later. Nothing
  // went into the cache.
  EXPECT_NEAR(Playing("MUSIC_TITLE")->GetVolumePercent(), 60, 1);
  Pass(5000);
  EXPECT_EQ(PlayingCount("MUSIC_TITLE"), 1);
  EXPECT_EQ(g_SoundCache.nCount, 0);
}

TEST_F(SoundCuesTest, AFullCacheLeavesAStoppedTrackLoaded) {
  // The same name takes a new slot on every call, so kSoundCacheSlots calls fill the cache. After
  // that, other names and the empty name are refused.
  for (int32_t i = 0; i < kSoundCacheSlots; ++i)
    ASSERT_TRUE(ReleaseSoundWhenDone("GAME_HOUSE_SOLD"));
  EXPECT_FALSE(ReleaseSoundWhenDone("GAME_HOUSE_PAINT"));
  EXPECT_FALSE(ReleaseSoundWhenDone(""));
  PlayMusicTrack(2, 0);
  StopMusic(100);
  Pass(101);
  EXPECT_EQ(PlayingCount("MUSIC_PLAY2"), 0);
  // With the cache full, the stopped track has nowhere to go and stays loaded.
  EXPECT_NE(m_Sounds.FindSound("MUSIC_PLAY2"), nullptr);
  // The lookup ignores case, and it removes one of the duplicate entries.
  EXPECT_TRUE(ForgetCachedSound("game_house_sold"));
  EXPECT_EQ(g_SoundCache.nCount, kSoundCacheSlots - 1);
  // MUSIC_PLAY2 never got a cache slot, so there is nothing to forget.
  EXPECT_FALSE(ForgetCachedSound("MUSIC_PLAY2"));
}

TEST_F(SoundCuesTest, LevelMusicPlaysEachTrackBeforeRepeating) {
  // Three calls give tracks 1, 2 and 3 once each, in whatever order.
  std::set<int32_t> played;
  for (int i = 0; i < 3; ++i) {
    PlayLevelMusic();
    played.insert(GetMusicTrack());
  }
  EXPECT_EQ(played, (std::set<int32_t>{1, 2, 3}));
}

TEST_F(SoundCuesTest, JobLoopsAreLoudForTheSelectedPlotAndStopOnlyWhenUnused) {
  g_nEffectsVolume = 80;
  // nPlot gives each record its own index. Plots 0 and 1 share the construction loop; plot 2's
  // bank-interest job has none.
  g_Plots[0].nPlot = 0;
  g_Plots[0].Job.nType = kJobConstruct;
  g_Plots[1].nPlot = 1;
  g_Plots[1].Job.nType = kJobConstruct;
  g_Plots[2].nPlot = 2;
  g_Plots[2].Job.nType = kJobBankInterest;

  EXPECT_FALSE(PlayJobSound(&g_Plots[2], 100));  // a job without a loop
  ASSERT_TRUE(PlayJobSound(&g_Plots[0], 100));
  EXPECT_NEAR(Playing("GAME_HOUSE_CONSTRUCT")->GetVolumePercent(), 80, 1);
  // The second plot reuses the playing loop and only sets its volume: 40 % of 80 is 32.
  ASSERT_TRUE(PlayJobSound(&g_Plots[1], 40));  // already playing: volume only
  EXPECT_EQ(PlayingCount("GAME_HOUSE_CONSTRUCT"), 1);
  EXPECT_NEAR(Playing("GAME_HOUSE_CONSTRUCT")->GetVolumePercent(), ScaleEffectsVolume(40), 1);
  // The fade back up to 100 % reaches 80 within 501 ms.
  EXPECT_TRUE(FadeJobSound(&g_Plots[0], 100));
  Pass(501);
  EXPECT_NEAR(Playing("GAME_HOUSE_CONSTRUCT")->GetVolumePercent(), 80, 1);

  g_Plots[0].Job.nType = kJobNone;
  // StopJobSoundIfUnused refuses while any plot still runs the job, and reports true once none
  // does. The loop then fades out within 501 ms.
  EXPECT_FALSE(StopJobSoundIfUnused(kJobConstruct));  // plot 1 still builds
  EXPECT_EQ(PlayingCount("GAME_HOUSE_CONSTRUCT"), 1);
  g_Plots[1].Job.nType = kJobNone;
  EXPECT_TRUE(StopJobSoundIfUnused(kJobConstruct));
  Pass(501);
  EXPECT_EQ(PlayingCount("GAME_HOUSE_CONSTRUCT"), 0);
}

TEST_F(SoundCuesTest, TheJobLoopsFadeOutOverHalfASecondWhenAllStop) {
  g_Plots[0].nPlot = 0;
  // One plot switches job type to start both loops at effects volume 100.
  for (const int32_t nType : {kJobConstruct, kJobPaint}) {
    g_Plots[0].Job.nType = nType;
    ASSERT_TRUE(PlayJobSound(&g_Plots[0], 100));
  }
  StopJobSounds();
  // Halfway through the fade both loops still play, quieter. 550 ms after the stop both have
  // ended.
  Pass(250);
  for (const char* pszName : {"GAME_HOUSE_CONSTRUCT", "GAME_HOUSE_PAINT"}) {
    ASSERT_NE(Playing(pszName), nullptr) << pszName << " fades rather than stops";
    EXPECT_LT(Playing(pszName)->GetVolumePercent(), 100) << pszName;
  }
  Pass(300);
  EXPECT_EQ(PlayingCount("GAME_HOUSE_CONSTRUCT"), 0);
  EXPECT_EQ(PlayingCount("GAME_HOUSE_PAINT"), 0);
}

}  // namespace
