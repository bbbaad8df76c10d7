// Sounds by name: replay intervals in scene frame time, random picks, music spared by StopAllEffects, and
// loading archive trees through WAV and registered decoders.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Src/core/KivLog.h"
#include "Src/core/KivLookupMisses.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/KivDirectSoundMgr.h"
#include "Src/runtime/KivSoundDecoder.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sound.h"
#include "Src/runtime/SoundMgr.h"
#include "platform/os/Random.h"
#include "tests/runtime/SoundTestFixtures.h"
#include "tests/support/FakeClock.h"
#include "tools/rezpack/RezWriter.h"

namespace {

// Each test gets a CSoundMgr attached to a direct sound manager on the "null" output and an
// archive held in memory. The globals g_WapFrameTime and g_bSoundEnabled are reset so that every
// test starts at frame time 0 with sound on.
class SoundMgrTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The "null" output lets buffers start and report playing without a device. SetDirectSoundMgr
    // must come after Init, because a manager with no output refuses every add (see
    // WithoutADeviceEverythingIsRefused).
    ASSERT_TRUE(m_DirectSound.Init(0, kKivCoopLevelNormal, "null"));
    m_Sounds.SetDirectSoundMgr(&m_DirectSound);
    g_WapFrameTime = 0;
    g_bSoundEnabled = true;
  }
  void TearDown() override {
    // The sounds were added from items of m_Rez, so they are released before the archive is
    // closed.
    m_Sounds.Term();
    m_Rez.Term();
    // Frame time is a global, so it is cleared here to keep the next test from inheriting it.
    g_WapFrameTime = 0;
  }
  // Builds the archive into m_sArchive and opens it from those bytes. The bytes live in a member
  // so they stay around as long as the fixture does.
  void OpenArchive(const std::vector<std::pair<std::string, std::string>>& items) {
    rezpack::CRezWriter writer;
    for (const auto& [sPath, sData] : items)
      ASSERT_TRUE(writer.AddItem(sPath, sData)) << sPath;
    ASSERT_TRUE(writer.Build(m_sArchive));
    ASSERT_TRUE(m_Rez.OpenMemory(m_sArchive.data(), m_sArchive.size()));
  }
  // Opens a default archive the first time it is needed. Every name added here uses the same
  // CLICK.WAV item, so AddWav("MUSIC") still holds CLICK's bytes under the name MUSIC.
  CSound* AddWav(const char* pszName) {
    if (!m_Rez.IsOpen())
      OpenArchive({{"S/CLICK.WAV", kivtest::MonoWav16(4000)}, {"S/MUSIC.WAV", kivtest::MonoWav16(4000)}});
    return m_Sounds.AddSound(pszName, m_Rez.GetRootDir()->FindItemByPath("S/CLICK.WAV"));
  }
  // A sound counts as playing if any one of its buffer instances is playing.
  bool IsPlaying(CSound* pSound) {
    for (CKivDirectSoundBufferInst* pInst : pSound->GetBuffer()->GetInstances()) {
      if (pInst->IsPlaying())
        return true;
    }
    return false;
  }

  kivtest::FakeClock m_Clock{1000};
  CKivDirectSoundMgr m_DirectSound;
  CSoundMgr m_Sounds{nullptr};
  CKivRezMgr m_Rez;
  std::string m_sArchive;
};

TEST_F(SoundMgrTest, ReplayIntervalCountsInSceneFrameTime) {
  // The manager's default is copied into each sound when it is added, as the check below shows.
  m_Sounds.m_uDefaultReplayMs = 100;
  CSound* pSound = AddWav("Click");
  ASSERT_NE(pSound, nullptr);
  EXPECT_EQ(pSound->m_uMinReplayMs, 100u);

  const struct {
    uint32_t uFrameTime;
    bool bPlays;
  } kPlays[] = {{1000, true}, {1050, false}, {1099, false}, {1100, true}, {1150, false}};
  for (const auto& c : kPlays) {
    g_WapFrameTime = c.uFrameTime;
    EXPECT_EQ(m_Sounds.PlaySound("CLICK"), c.bPlays) << c.uFrameTime;
  }
  EXPECT_EQ(pSound->m_uLastStart, 1100u);

  // Before the first scene update every play starts and none is remembered.
  g_WapFrameTime = 0;
  // With frame time 0 the interval is not checked at all. Both plays start, and m_uLastStart keeps
  // 1100. Names also match regardless of case.
  EXPECT_TRUE(m_Sounds.PlaySound("click"));
  EXPECT_TRUE(m_Sounds.PlaySound("click"));
  EXPECT_EQ(pSound->m_uLastStart, 1100u);

  EXPECT_FALSE(m_Sounds.PlaySound("missing"));
  // With sound switched off globally, even a known name fails to play, and so does a fade.
  g_bSoundEnabled = false;
  EXPECT_FALSE(m_Sounds.PlaySound("click"));
  EXPECT_FALSE(pSound->FadeVolume(0, 50, false));
}

TEST_F(SoundMgrTest, StopAllEffectsSparesMusic) {
  CSound* pEffect = AddWav("EFFECT");
  CSound* pMusic = AddWav("MUSIC");
  ASSERT_NE(pEffect, nullptr);
  ASSERT_NE(pMusic, nullptr);
  // The music flag makes StopAllEffects skip this sound, and the volume call below applies to it.
  pMusic->m_uSoundFlags |= kSoundFlagMusic;
  ASSERT_TRUE(m_Sounds.PlaySound("EFFECT"));
  ASSERT_TRUE(m_Sounds.PlaySound("MUSIC"));
  EXPECT_TRUE(m_Sounds.StopAllEffects());
  EXPECT_FALSE(IsPlaying(pEffect));
  EXPECT_TRUE(IsPlaying(pMusic));
  EXPECT_TRUE(m_Sounds.SetVolumeOfMarkedSounds(40));
  EXPECT_EQ(pMusic->GetBuffer()->GetVolumePercent(), 40);
}

TEST_F(SoundMgrTest, RandomPickUsesTheProgramGeneratorAndAnEmptyEntryPlaysNothing) {
  CSound* pSound = AddWav("A");
  ASSERT_NE(pSound, nullptr);
  CSound* list[2] = {pSound, nullptr};
  // Each seed is drawn once to learn the pick and then reseeded, so PlayRandomSound sees the same
  // draw. Entry 0 is the sound and entry 1 is null, so a play succeeds only when Random() % 2 is
  // 0.
  for (uint32_t uSeed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    plat::SeedRandom(uSeed);
    const int nExpected = plat::Random() % 2;
    plat::SeedRandom(uSeed);
    // Earlier instances are stopped so that IsPlaying reflects only this pick.
    pSound->GetBuffer()->StopAll();
    EXPECT_EQ(m_Sounds.PlayRandomSound(list, 2), nExpected == 0) << uSeed;
    EXPECT_EQ(IsPlaying(pSound), nExpected == 0) << uSeed;
    // The generator moved exactly one step.
    plat::SeedRandom(uSeed);
    plat::Random();
    const uint32_t uAfterOne = plat::GetRandomState();
    plat::SeedRandom(uSeed);
    // AdvanceRandom has to use up the same single draw as one Random() call; comparing the
    // generator states proves it.
    m_Sounds.AdvanceRandom(list, 2);
    EXPECT_EQ(plat::GetRandomState(), uAfterOne);
  }
  // A list of length 0 has nothing to pick from and fails.
  EXPECT_FALSE(m_Sounds.PlayRandomSound(list, 0));
}

TEST_F(SoundMgrTest, ArchiveTreesLoadThroughWavAndRegisteredDecoders) {
  // CLICK exists as both WAV and OGG, THEME exists only as OGG, and BROKEN.WAV holds nothing but a
  // "RIFF" header, so it never loads.
  OpenArchive({{"SFX/UI/CLICK.WAV", kivtest::MonoWav16(100)},
               {"SFX/UI/CLICK.OGG", "ogg bytes"},
               {"SFX/THEME.OGG", "ogg bytes"},
               {"SFX/BROKEN.WAV", "RIFF"}});
  CKivRezDir* pDir = m_Rez.GetRootDir()->FindDir("SFX");
  // Without a decoder only the WAV loads.
  EXPECT_EQ(m_Sounds.AddSoundsFromRezDir(pDir, "SFX", "_"), 1);
  EXPECT_NE(m_Sounds.FindSound("sfx_ui_click"), nullptr);
  EXPECT_EQ(m_Sounds.FindSound("SFX_THEME"), nullptr);

  kivtest::SilentOggDecoder decoder;
  ASSERT_TRUE(m_Sounds.RegisterDecoder(&decoder));
  // The OGG of a name already loaded is skipped; THEME now loads.
  EXPECT_EQ(m_Sounds.AddSoundsFromRezDir(pDir, "SFX", "_"), 1);
  EXPECT_EQ(decoder.m_nCalls, 1);
  EXPECT_NE(m_Sounds.FindSound("SFX_THEME"), nullptr);
  EXPECT_EQ(m_Sounds.GetSoundCount(), 2);

  // The count returned is the number of sounds removed. Removing a name a second time fails.
  EXPECT_EQ(m_Sounds.RemoveSoundsByPrefix("sfx_ui"), 1);
  EXPECT_TRUE(m_Sounds.RemoveSound("sfx_theme"));
  EXPECT_FALSE(m_Sounds.RemoveSound("sfx_theme"));
  EXPECT_EQ(m_Sounds.GetSoundCount(), 0);

  // The first registration already took one slot, so this fills the rest with the same pointer;
  // once every slot is taken, registering fails.
  for (int i = 1; i < kSoundMgrDecoderSlots; ++i)
    EXPECT_TRUE(m_Sounds.RegisterDecoder(&decoder));
  EXPECT_FALSE(m_Sounds.RegisterDecoder(&decoder));
}

// A found name, a HasSound probe and a RemoveSound do not record misses. A PlaySound and a
// FindSound of the same missing name each count, which gives 2 for GAME_NOSUCH.
TEST_F(SoundMgrTest, MissedNamesAreCountedOnlyWithAnOutputAndNotForProbes) {
  ASSERT_NE(AddWav("CLICK"), nullptr);
  Kiv_ResetLookupMisses();
  EXPECT_NE(m_Sounds.FindSound("click"), nullptr);
  EXPECT_FALSE(m_Sounds.HasSound("PROBE"));
  EXPECT_FALSE(m_Sounds.RemoveSound("GONE"));
  EXPECT_TRUE(Kiv_GetLookupMisses(EKivLookupKind::Sound).empty());
  EXPECT_FALSE(m_Sounds.PlaySound("GAME_NOSUCH"));
  EXPECT_EQ(m_Sounds.FindSound("GAME_NOSUCH"), nullptr);
  const std::vector<SKivLookupMiss> misses = Kiv_GetLookupMisses(EKivLookupKind::Sound);
  ASSERT_EQ(misses.size(), 1u);
  EXPECT_EQ(misses[0].sName, "GAME_NOSUCH");
  EXPECT_EQ(misses[0].nCount, 2);

  // Without an output no sound is ever loaded: nothing it is asked for counts.
  CSoundMgr muted(nullptr);
  // With no output the lookup is not recorded, so the total stays at 2.
  muted.SetDirectSoundMgr(nullptr);
  EXPECT_EQ(muted.FindSound("GAME_OTHER"), nullptr);
  EXPECT_EQ(Kiv_GetLookupMissTotal(EKivLookupKind::Sound), 2);
  // Misses are global, so they are cleared to keep them from leaking into later tests.
  Kiv_ResetLookupMisses();
}

TEST_F(SoundMgrTest, WithoutADeviceEverythingIsRefused) {
  // A manager with no output still reports itself valid, yet refuses every add, play and stop.
  CSoundMgr muted(nullptr);
  muted.SetDirectSoundMgr(nullptr);
  EXPECT_TRUE(muted.IsValid());
  OpenArchive({{"S/CLICK.WAV", kivtest::MonoWav16(100)}});
  EXPECT_EQ(muted.AddSound("CLICK", m_Rez.GetRootDir()->FindItemByPath("S/CLICK.WAV")), nullptr);
  EXPECT_EQ(muted.AddSoundsFromRezDir(m_Rez.GetRootDir(), "", "_"), 0);
  EXPECT_FALSE(muted.PlaySound("CLICK"));
  EXPECT_FALSE(muted.StopAllEffects());
}

// Loaded to be decoded on first use, a sound's bytes are decoded when it first plays, once; bytes that do not
// decode are logged then, the play fails and later plays fail without decoding again. Stopping everything
// decodes nothing.
TEST_F(SoundMgrTest, DecodeOnFirstUseDecodesEachSoundOnceWhenFirstPlayed) {
  // Fails on bytes that begin with "BAD", like a damaged file.
  class PickyDecoder : public kivtest::SilentOggDecoder {
  public:
    // Failed attempts are counted too, so m_nCalls counts every decode attempt.
    bool Decode(const uint8_t* pData, uint32_t nSize, plat::WaveFormat* pFormat, std::vector<uint8_t>* pPcm) override {
      if (nSize >= 3 && std::memcmp(pData, "BAD", 3) == 0) {
        ++m_nCalls;
        return false;
      }
      return SilentOggDecoder::Decode(pData, nSize, pFormat, pPcm);
    }
  };
  const std::string sLogPath = ::testing::TempDir() + "kiv-sound-first-use.log";
  // The old log is removed so the checks below read only this run.
  std::remove(sLogPath.c_str());
  ASSERT_TRUE(g_Log.Open(sLogPath.c_str()));
  // BEEP.WAV is only a header and does not load, so 2 of the 3 items are added.
  OpenArchive({{"SFX/CLICK.OGG", "ogg bytes"}, {"SFX/CRACKED.OGG", "BAD bytes"}, {"SFX/BEEP.WAV", "RIFF"}});
  PickyDecoder decoder;
  ASSERT_TRUE(m_Sounds.RegisterDecoder(&decoder));
  m_Sounds.SetDecodeOnFirstUse(true);
  EXPECT_EQ(m_Sounds.AddSoundsFromRezDir(m_Rez.GetRootDir()->FindDir("SFX"), "SFX", "_"), 2);
  // Switching the option off after loading does not change sounds already added: they stay pending
  // and decode when first played.
  m_Sounds.SetDecodeOnFirstUse(false);
  EXPECT_EQ(decoder.m_nCalls, 0);
  CSound* pClick = m_Sounds.FindSound("SFX_CLICK");
  CSound* pCracked = m_Sounds.FindSound("SFX_CRACKED");
  ASSERT_NE(pClick, nullptr);
  ASSERT_NE(pCracked, nullptr);
  EXPECT_TRUE(pClick->IsDecodePending());
  // Stopping everything and setting the volume on pending sounds both succeed without decoding
  // anything.
  EXPECT_TRUE(m_Sounds.StopAllEffects());
  EXPECT_TRUE(m_Sounds.SetVolumeOfMarkedSounds(50));
  EXPECT_EQ(decoder.m_nCalls, 0);

  EXPECT_TRUE(m_Sounds.PlaySound("SFX_CLICK"));
  EXPECT_TRUE(m_Sounds.PlaySound("SFX_CLICK"));
  EXPECT_TRUE(IsPlaying(pClick));
  EXPECT_EQ(decoder.m_nCalls, 1);
  EXPECT_FALSE(pClick->IsDecodePending());

  // The first play decodes, which fails and is call 2. The second play and the random pick then
  // fail without decoding again. The sound drops its buffer and becomes invalid.
  EXPECT_FALSE(m_Sounds.PlaySound("SFX_CRACKED"));
  EXPECT_FALSE(m_Sounds.PlaySound("SFX_CRACKED"));
  CSound* const picks[] = {pCracked};
  EXPECT_FALSE(m_Sounds.PlayRandomSound(picks, 1));
  EXPECT_EQ(pCracked->GetBuffer(), nullptr);
  EXPECT_FALSE(pCracked->IsValid());
  EXPECT_EQ(decoder.m_nCalls, 2);
  // The log is closed before it is read, so the file holds everything that was written.
  g_Log.Close();
  std::ifstream in(sLogPath);
  const std::string sLog((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(sLog.find("CSoundMgr : sound \"SFX_CRACKED\" could not be loaded"), std::string::npos) << sLog;
  // A decode that succeeds writes nothing about that sound to the log.
  EXPECT_EQ(sLog.find("SFX_CLICK"), std::string::npos) << sLog;

  // Without the switch the same bytes decode at load, and the damaged one is not added.
  m_Sounds.Term();
  m_Sounds.SetDirectSoundMgr(&m_DirectSound);
  decoder.m_nCalls = 0;
  // With the option off, both OGGs decode at load (2 calls) and only CLICK is added. The decoder
  // registered before Term is still called.
  EXPECT_EQ(m_Sounds.AddSoundsFromRezDir(m_Rez.GetRootDir()->FindDir("SFX"), "SFX", "_"), 1);
  EXPECT_EQ(decoder.m_nCalls, 2);
  EXPECT_EQ(m_Sounds.FindSound("SFX_CRACKED"), nullptr);
}

}  // namespace
