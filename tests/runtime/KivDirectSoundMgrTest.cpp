// The sound manager on the null output and a fake clock: tables, play instances, effects and WAV files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Src/core/KivLog.h"
#include "Src/runtime/KivDirectSoundMgr.h"
#include "tests/support/FakeClock.h"

namespace {

// A mono 16-bit 22,050 Hz sound of nMs milliseconds.
constexpr uint32_t kRate = 22050;
// The one format every sound in these tests uses.
plat::WaveFormat Mono16() {
  return plat::MakePcmFormat(kRate, 1, 16);
}
uint32_t BytesFor(uint32_t nMs) {
  // Two bytes per mono 16-bit frame; for example 100 ms gives 22050 * 2 * 100 / 1000 = 4410 bytes.
  return kRate * 2 * nMs / 1000;
}

class KivDirectSoundMgrTest : public ::testing::Test {
protected:
  // Each test starts from a manager on the "null" output at the normal level; tests that need
  // another level call Term and Init again.
  void SetUp() override { ASSERT_TRUE(m_Mgr.Init(0, kKivCoopLevelNormal, "null")); }

  CKivDirectSoundBuffer* MakeSound(uint32_t nMs) {
    // Only the length, and so the duration, matters; the bytes are a fixed 0x11. The tests release
    // such buffers only through DestroyBuffer or Term.
    std::vector<uint8_t> data(BytesFor(nMs), 0x11);
    return m_Mgr.CreateBufferFromPcm(Mono16(), data.data(), static_cast<uint32_t>(data.size()));
  }

  uint32_t Position(CKivDirectSoundBufferBase* pBuffer) {
    // Starts from 0xFFFFFFFF so a GetPosition that writes nothing cannot pass for position 0.
    uint32_t nPosition = 0xFFFFFFFF;
    pBuffer->GetSoundBuffer()->GetPosition(&nPosition, nullptr);
    return nPosition;
  }

  int32_t RawVolume(CKivDirectSoundBufferBase* pBuffer) {
    // Starts at 1, a value none of the expected volume or pan entries has, so an unwritten result
    // fails the check; RawPan uses the same guard.
    int32_t nVolume = 1;
    pBuffer->GetSoundBuffer()->GetVolume(&nVolume);
    return nVolume;
  }

  int32_t RawPan(CKivDirectSoundBufferBase* pBuffer) {
    int32_t nPan = 1;
    pBuffer->GetSoundBuffer()->GetPan(&nPan);
    return nPan;
  }

  // The fake clock starts at 5000 ms and moves only through Advance; it is declared before m_Mgr
  // so it exists for the manager's whole life.
  kivtest::FakeClock m_Clock{5000};
  CKivDirectSoundMgr m_Mgr;
};

TEST_F(KivDirectSoundMgrTest, VolumeAndPanTablesWithClamps) {
  // Percent to hundredths of a decibel: 0 is -10000, 100 is 0, and values outside 0..100 clamp, so
  // 150 gives 0 and -5 gives -10000.
  const struct {
    int32_t nPercent;
    int32_t nVolume;
  } kVolumes[] = {{0, -10000}, {1, -6643}, {25, -2000}, {50, -1000}, {70, -514}, {100, 0}, {150, 0}, {-5, -10000}};
  CKivDirectSoundBuffer* pSound = MakeSound(100);
  ASSERT_NE(pSound, nullptr);
  for (const auto& c : kVolumes) {
    EXPECT_EQ(m_Mgr.GetVolumeTableEntry(c.nPercent), c.nVolume) << c.nPercent;
    ASSERT_TRUE(pSound->SetVolume(c.nPercent));
    EXPECT_EQ(RawVolume(pSound), c.nVolume) << c.nPercent;
  }

  // Pan p takes the volume entry of 100 - |p| with the sign of p: -30 uses the entry for 70, -514,
  // and 50 gives +1000; beyond ±100 it clamps.
  const struct {
    int32_t nPercent;
    int32_t nPan;
    int32_t nBack;  // GetPanPercent of the pan set
  } kPans[] = {{-100, -10000, -100}, {-150, -10000, -100}, {-50, -1000, -50}, {0, 0, 0},
               {50, 1000, 50},       {100, 10000, 100},    {150, 10000, 100}, {-30, -514, -30}};
  for (const auto& c : kPans) {
    ASSERT_TRUE(pSound->SetPanPercent(c.nPercent));
    EXPECT_EQ(RawPan(pSound), c.nPan) << c.nPercent;
    EXPECT_EQ(pSound->GetPanPercent(), c.nBack) << c.nPercent;
  }

  // The inverse mapping rounds to the nearest table percent (-99 gives 100) and mirrors positive
  // values, so +1000 gives -50.
  const struct {
    int32_t nHundredthsDb;
    int32_t nPercent;
  } kBack[] = {{0, 100}, {-1000, 50}, {-2000, 25}, {-6643, 1}, {-10000, 0}, {1000, -50}, {-99, 100}, {-514, 70}};
  for (const auto& c : kBack)
    EXPECT_EQ(HundredthsDbToPercent(c.nHundredthsDb), c.nPercent) << c.nHundredthsDb;
}

TEST_F(KivDirectSoundMgrTest, OverlappingPlaysDuplicateAndIdleInstancesAreReused) {
  CKivDirectSoundBuffer* pSound = MakeSound(1000);
  ASSERT_NE(pSound, nullptr);
  // Three plays at volume 80 and pan -20, 100 ms apart, on a 1000 ms sound: each play after the
  // first finds every instance busy and adds a duplicate.
  for (int n = 0; n < 3; ++n) {
    ASSERT_TRUE(pSound->Play(80, -20, false)) << n;
    m_Clock.Advance(100);
  }
  const std::vector<CKivDirectSoundBufferInst*> three = pSound->GetInstances();
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three[0], pSound);  // the sound itself took the first play
  for (CKivDirectSoundBufferInst* pInst : three) {
    EXPECT_TRUE(pInst->IsPlaying());
    EXPECT_EQ(RawVolume(pInst), m_Mgr.GetVolumeTableEntry(80));
    EXPECT_EQ(RawPan(pInst), m_Mgr.GetVolumeTableEntry(80));  // left: the right side at 80 %
    EXPECT_EQ(pInst->GetDurationMs(), 1000u);
    EXPECT_EQ(pInst->GetCurrentFrequency(), kRate);
  }

  // The plays started at 0, 100 and 200 ms; the clock is now at 1300 ms, so even the last one has
  // run 1100 ms of its 1000.
  m_Clock.Advance(1000);  // every play has ended
  EXPECT_FALSE(pSound->IsPlaying());
  // A play on an idle sound reuses an instance instead of adding a fourth.
  ASSERT_TRUE(pSound->Play(100, 0, true));
  const std::vector<CKivDirectSoundBufferInst*> after = pSound->GetInstances();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after.back(), pSound);  // the first idle one, moved to the tail
  EXPECT_TRUE(pSound->IsPlaying());
  // Only one idle instance is taken; the others stay stopped.
  EXPECT_FALSE(three[1]->IsPlaying());

  // The loop plays on; StopAll stops and rewinds every instance.
  m_Clock.Advance(2500);
  // 2500 ms into a 1000 ms sound, only the looping flag keeps it playing.
  EXPECT_TRUE(pSound->IsPlaying());
  // The looping instance is busy, so this play takes one of the idle ones.
  ASSERT_TRUE(pSound->Play(100, 0, false));
  EXPECT_TRUE(pSound->StopAll());
  for (CKivDirectSoundBufferInst* pInst : pSound->GetInstances()) {
    EXPECT_FALSE(pInst->IsPlaying());
    EXPECT_EQ(Position(pInst), 0u);
  }
}

TEST_F(KivDirectSoundMgrTest, FadeWithStopAtEndLeavesTheSoundStoppedAtPositionZero) {
  CKivDirectSoundBuffer* pSound = MakeSound(2000);
  ASSERT_TRUE(pSound->Play(100, 0, false));
  // A fade from 100 to 0 over 500 ms with stop at the end registers one effect in the manager.
  ASSERT_TRUE(pSound->FadeVolume(0, 500, true));
  EXPECT_EQ(m_Mgr.GetEffectCount(), 1);

  m_Clock.Advance(250);
  EXPECT_TRUE(m_Mgr.StepEffects());
  // The fade is linear in percent: half of 500 ms gives 100 - 50 = 50.
  EXPECT_EQ(pSound->GetVolumePercent(), 50);
  EXPECT_TRUE(m_Mgr.StepEffects());  // the same millisecond: nothing is stepped again
  EXPECT_EQ(m_Mgr.GetEffectCount(), 1);

  m_Clock.Advance(250);
  EXPECT_TRUE(m_Mgr.StepEffects());
  // At 500 ms the effect is done and removed; the stop flag stops the sound, rewinds it to 0 and
  // leaves it at -10000.
  EXPECT_EQ(m_Mgr.GetEffectCount(), 0);
  EXPECT_FALSE(pSound->IsPlaying());
  EXPECT_EQ(Position(pSound), 0u);
  EXPECT_EQ(RawVolume(pSound), -10000);
  EXPECT_FALSE(m_Mgr.StepEffects());  // nothing left to step

  // A fade on a sound that is not playing is dropped at the next step; a new fade replaces the old one.
  ASSERT_TRUE(pSound->FadeVolume(100, 1000, false));
  // The second fade on the same sound replaces the first, so only one effect is counted.
  ASSERT_TRUE(pSound->FadeVolume(80, 1000, false));
  EXPECT_EQ(m_Mgr.GetEffectCount(), 1);
  m_Clock.Advance(10);
  // The sound is stopped, so the first step that sees the effect drops it.
  EXPECT_TRUE(m_Mgr.StepEffects());
  EXPECT_EQ(m_Mgr.GetEffectCount(), 0);

  // Duration 0 sets the volume at once.
  ASSERT_TRUE(pSound->FadeVolume(50, 0, false));
  // 50 percent is -1000, the same entry the volume table gives.
  EXPECT_EQ(RawVolume(pSound), -1000);
  EXPECT_EQ(m_Mgr.GetEffectCount(), 0);
}

TEST_F(KivDirectSoundMgrTest, PanSlideRunsFromStartToTargetAndStops) {
  CKivDirectSoundBuffer* pSound = MakeSound(3000);
  ASSERT_TRUE(pSound->Play(100, 0, true));
  // The slide sets the start pan at once, so the raw pan is already -10000 before any step.
  ASSERT_TRUE(pSound->SlidePan(-100, 100));
  EXPECT_EQ(RawPan(pSound), -10000);
  m_Clock.Advance(900);
  m_Mgr.StepEffects();
  // 150 of the 200 points in 900 ms, one point per 6 ms, so the slide reaches +100 at 1200 ms.
  EXPECT_EQ(pSound->GetPanPercent(), 50);
  m_Clock.Advance(300);
  m_Mgr.StepEffects();
  EXPECT_EQ(RawPan(pSound), 10000);
  // At its end the slide also stops the sound, although it was started looping.
  EXPECT_FALSE(pSound->IsPlaying());
  EXPECT_EQ(m_Mgr.GetEffectCount(), 0);
}

TEST_F(KivDirectSoundMgrTest, FrequencyControlDisabledStillReportsTheStartedPlay) {
  CKivDirectSoundBuffer* pSound = MakeSound(500);
  // SetFrequency changes the current rate and RestoreFrequency goes back to the sound's own 22050.
  ASSERT_TRUE(pSound->SetFrequency(44100));
  EXPECT_EQ(pSound->GetCurrentFrequency(), 44100u);
  ASSERT_TRUE(pSound->RestoreFrequency());
  EXPECT_EQ(pSound->GetCurrentFrequency(), kRate);

  // With frequency control disabled both calls fail, but playing does not depend on it.
  m_Mgr.DisableFrequencyControl(true);
  EXPECT_FALSE(pSound->RestoreFrequency());
  EXPECT_FALSE(pSound->SetFrequency(44100));
  EXPECT_TRUE(pSound->Play(100, 0, false));
  EXPECT_TRUE(pSound->IsPlaying());
}

TEST_F(KivDirectSoundMgrTest, CreationDestructionAndTerm) {
  // A zero size is refused, and so is a non-PCM tag even with a size.
  EXPECT_EQ(m_Mgr.CreateBuffer(Mono16(), 0), nullptr);
  plat::WaveFormat adpcm = Mono16();
  adpcm.nFormatTag = 2;
  EXPECT_EQ(m_Mgr.CreateBuffer(adpcm, 100), nullptr);

  const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  CKivDirectSoundBuffer* pSound = m_Mgr.CreateBufferFromPcm(Mono16(), data, sizeof(data));
  ASSERT_NE(pSound, nullptr);
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  // The PCM bytes are copied into the buffer; locking the whole of it gives back the same 8 bytes.
  ASSERT_TRUE(pSound->GetSoundBuffer()->Lock(0, 0, &p1, &n1, &p2, &n2, plat::kLockEntireBuffer));
  ASSERT_EQ(n1, 8u);
  EXPECT_EQ(std::memcmp(p1, data, 8), 0);
  pSound->GetSoundBuffer()->Unlock(p1, n1, p2, n2);
  plat::WaveFormat format;
  ASSERT_TRUE(pSound->GetFormat(&format));
  EXPECT_EQ(format.nSamplesPerSec, kRate);

  CKivDirectSoundBuffer* pOther = MakeSound(100);
  ASSERT_TRUE(pOther->Play(100, 0, true));
  ASSERT_TRUE(pOther->Play(100, 0, true));  // a duplicate
  ASSERT_TRUE(pOther->FadeVolume(0, 1000, false));
  // Duplicates are not counted here: only pSound and pOther make the two.
  EXPECT_EQ(m_Mgr.GetBufferCount(), 2);
  m_Mgr.DestroyBuffer(pOther);  // takes its duplicate and its fade along
  EXPECT_EQ(m_Mgr.GetBufferCount(), 1);
  EXPECT_EQ(m_Mgr.GetEffectCount(), 0);
  // The mixer holds one buffer per instance, so after pOther and its duplicate go, only pSound's
  // remains.
  EXPECT_EQ(m_Mgr.GetDevice()->GetMixer().GetBufferCount(), 1u);

  ASSERT_TRUE(pSound->FadeVolume(0, 1000, false));
  // Term drops the remaining buffers and effects; until Init succeeds again steps report false and
  // creation is refused.
  m_Mgr.Term();
  EXPECT_FALSE(m_Mgr.IsInitialized());
  EXPECT_EQ(m_Mgr.GetBufferCount(), 0);
  EXPECT_EQ(m_Mgr.GetEffectCount(), 0);
  EXPECT_FALSE(m_Mgr.StepEffects());
  EXPECT_EQ(m_Mgr.CreateBuffer(Mono16(), 100), nullptr);
  EXPECT_TRUE(m_Mgr.Init(0, kKivCoopLevelNormal, "null"));
}

// Sets an environment variable for the life of the object, then puts back what was there.
class ScopedEnv {
public:
  // Remembers whether the variable existed and its old value before changing it; a null value
  // unsets it.
  ScopedEnv(const char* pszName, const char* pszValue) : m_sName(pszName) {
    const char* pszOld = std::getenv(pszName);
    m_bHad = pszOld != nullptr;
    m_sOld = m_bHad ? pszOld : "";
    if (pszValue != nullptr)
      setenv(pszName, pszValue, 1);
    else
      unsetenv(pszName);
  }
  // Puts back the old value, or unsets the variable if it did not exist before.
  ~ScopedEnv() {
    if (m_bHad)
      setenv(m_sName.c_str(), m_sOld.c_str(), 1);
    else
      unsetenv(m_sName.c_str());
  }

private:
  std::string m_sName;
  std::string m_sOld;
  bool m_bHad = false;
};

TEST_F(KivDirectSoundMgrTest, AnOutputThatCannotOpenFallsBackToTheSilentOneWithOneLogLine) {
  const std::string sLogPath = ::testing::TempDir() + "kiv-sound-fallback.log";
  // Removes any older log first so lines from an earlier run cannot satisfy the search.
  std::remove(sLogPath.c_str());
  ASSERT_TRUE(g_Log.Open(sLogPath.c_str()));
  struct Case {
    const char* pszDriver;
    const char* pszDevice;
    const char* pszLine;
  };
  // A driver SDL does not have, and a device its sound-library driver cannot find.
  const Case kCases[] = {
      {"kiv-no-such-driver", nullptr,
       "CKivDirectSoundMgr: the sdl sound output could not open (audio start-up failed: "},
      {"alsa", "kiv-no-such-device",
       "CKivDirectSoundMgr: the sdl sound output could not open (opening output failed: "},
  };
  for (const Case& c : kCases) {
    // Both variables and the manager live inside the loop, so each case's environment is restored
    // before the next case starts.
    ScopedEnv driver("SDL_AUDIODRIVER", c.pszDriver);
    ScopedEnv device("AUDIODEV", c.pszDevice);
    CKivDirectSoundMgr mgr;
    ASSERT_TRUE(mgr.Init(0, kKivCoopLevelNormal, "sdl")) << c.pszDriver;
    // Asked for "sdl", the manager ends up on the "null" output once that output cannot open.
    EXPECT_STREQ(mgr.GetDevice()->GetName(), "null");
    std::vector<uint8_t> data(BytesFor(50), 0x11);
    CKivDirectSoundBuffer* pSound = mgr.CreateBufferFromPcm(Mono16(), data.data(), static_cast<uint32_t>(data.size()));
    ASSERT_NE(pSound, nullptr);
    // The fallback output still creates and plays sounds.
    EXPECT_TRUE(pSound->Play(100, 0, false));
  }
  // The silent output chosen outright is no fallback and says nothing; an unknown name is refused.
  CKivDirectSoundMgr silent;
  EXPECT_TRUE(silent.Init(0, kKivCoopLevelNormal, "null"));
  CKivDirectSoundMgr unknown;
  EXPECT_FALSE(unknown.Init(0, kKivCoopLevelNormal, "kiv-no-such-output"));
  g_Log.Close();
  std::ifstream in(sLogPath);
  const std::string sLog((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const Case& c : kCases) {
    const size_t nAt = sLog.find(c.pszLine);
    EXPECT_NE(nAt, std::string::npos) << sLog;
    // A second search from one past the first hit proves each case logged its line exactly once.
    EXPECT_EQ(sLog.find(c.pszLine, nAt + 1), std::string::npos) << "one line per start\n" << sLog;
  }
  // Neither the explicit null output nor the refused unknown name adds a line about the null
  // output.
  EXPECT_EQ(sLog.find("the null sound output"), std::string::npos) << sLog;
  std::remove(sLogPath.c_str());
}

TEST_F(KivDirectSoundMgrTest, PrimaryFormatNeedsMoreThanTheNormalLevelAndEnumerationFindsTheModule) {
  // At the normal level the primary format is refused; after Init at the priority level it is
  // accepted and the mixer's output rate follows it.
  EXPECT_FALSE(m_Mgr.SetPrimaryFormat(plat::MakePcmFormat(22050, 2, 16)));
  m_Mgr.Term();
  ASSERT_TRUE(m_Mgr.Init(0, kKivCoopLevelPriority, "null"));
  EXPECT_TRUE(m_Mgr.SetPrimaryFormat(plat::MakePcmFormat(22050, 2, 16)));
  EXPECT_EQ(m_Mgr.GetDevice()->GetMixer().GetOutputRate(), 22050u);

  // After enumeration the module name is "null", and Term clears it back to null.
  ASSERT_NE(m_Mgr.EnumerateDevices(), nullptr);
  EXPECT_STREQ(m_Mgr.GetModuleName(), "null");  // the first non-empty module
  m_Mgr.Term();
  EXPECT_EQ(m_Mgr.GetModuleName(), nullptr);

  CKivDirectSoundMgr unopened;
  EXPECT_FALSE(unopened.Init(0, kKivCoopLevelNormal, "no-such-output"));
  // A manager whose Init failed can still look an output up by name through EnumerateDevices.
  EXPECT_STREQ(unopened.EnumerateDevices("null"), "null");
}

// ---------------------------------------------------------------------------------------------
// WAV files

void Put16(std::vector<uint8_t>& v, uint16_t n) {
  // Little-endian: low byte first.
  v.push_back(static_cast<uint8_t>(n));
  v.push_back(static_cast<uint8_t>(n >> 8));
}

void Put32(std::vector<uint8_t>& v, uint32_t n) {
  // Little-endian: byte i holds bits 8i to 8i+7.
  for (int i = 0; i < 4; ++i)
    v.push_back(static_cast<uint8_t>(n >> (8 * i)));
}

// Writes the four-character id, the size (nClaimed, when non-zero, overrides the real length) and
// the body, then one pad byte for an odd body; for "abc" the size stays 3 while four bytes follow.
void PutChunk(std::vector<uint8_t>& v, const char* pszId, const std::vector<uint8_t>& body, uint32_t nClaimed = 0) {
  v.insert(v.end(), pszId, pszId + 4);
  Put32(v, nClaimed != 0 ? nClaimed : static_cast<uint32_t>(body.size()));
  v.insert(v.end(), body.begin(), body.end());
  if (body.size() % 2 != 0)
    v.push_back(0);
}

// The 16-byte base format record: tag, channels, rate, bytes per second and block alignment, then
// bits; for mono 16-bit 22050 Hz that gives 44100 bytes per second and alignment 2.
std::vector<uint8_t> FmtBody(uint16_t nTag, uint16_t nChannels, uint32_t nRate, uint16_t nBits) {
  std::vector<uint8_t> b;
  Put16(b, nTag);
  Put16(b, nChannels);
  Put32(b, nRate);
  Put32(b, nRate * nChannels * nBits / 8);
  Put16(b, static_cast<uint16_t>(nChannels * nBits / 8));
  Put16(b, nBits);
  return b;
}

std::vector<uint8_t> Riff(const std::vector<uint8_t>& chunks, int32_t nLengthAdjust = 0) {
  std::vector<uint8_t> v = {'R', 'I', 'F', 'F'};
  // The RIFF length counts the "WAVE" tag plus the chunks. For cutByRiff that is 4 + 24 + 14 = 42;
  // an adjustment of -14 leaves 28, which ends right after the fmt chunk.
  Put32(v, static_cast<uint32_t>(static_cast<int32_t>(chunks.size() + 4) + nLengthAdjust));
  v.insert(v.end(), {'W', 'A', 'V', 'E'});
  v.insert(v.end(), chunks.begin(), chunks.end());
  return v;
}

TEST_F(KivDirectSoundMgrTest, ParseWavTable) {
  const std::vector<uint8_t> samples = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
  std::vector<uint8_t> ok, withList, dataFirst, truncated, adpcm, shortFmt, noData, cutByRiff;
  PutChunk(ok, "fmt ", FmtBody(1, 1, 22050, 16));
  PutChunk(ok, "data", samples);
  PutChunk(withList, "fmt ", FmtBody(1, 1, 22050, 16));
  PutChunk(withList, "LIST", {'a', 'b', 'c'});  // odd size, padded
  PutChunk(withList, "data", samples);
  PutChunk(dataFirst, "data", samples);
  PutChunk(dataFirst, "fmt ", FmtBody(1, 1, 22050, 16));
  PutChunk(truncated, "fmt ", FmtBody(1, 1, 22050, 16));
  // The data size claims 600 bytes while only 6 follow.
  PutChunk(truncated, "data", samples, 600);  // claims more than there is
  PutChunk(adpcm, "fmt ", FmtBody(2, 1, 22050, 4));
  PutChunk(adpcm, "data", samples);
  // 14 bytes, two short of the 16 the base record needs.
  PutChunk(shortFmt, "fmt ", std::vector<uint8_t>(14, 1));
  PutChunk(shortFmt, "data", samples);
  PutChunk(noData, "fmt ", FmtBody(1, 1, 22050, 16));
  PutChunk(cutByRiff, "fmt ", FmtBody(1, 1, 22050, 16));
  PutChunk(cutByRiff, "data", samples);
  std::vector<uint8_t> notRiff = Riff(ok);
  notRiff[0] = 'X';
  // whole is 12 + 24 + 14 = 50 bytes; dropping the last 3 cuts into the samples, and its first 12
  // bytes are the header alone.
  const std::vector<uint8_t> whole = Riff(ok);

  const struct {
    const char* pszName;
    std::vector<uint8_t> file;
    bool bParses;
    bool bLoads;
  } kCases[] = {
      {"ok", Riff(ok), true, true},
      {"ok with an odd chunk before the data", Riff(withList), true, true},
      {"data before fmt", Riff(dataFirst), false, false},
      {"truncated data", Riff(truncated), false, false},
      {"truncated file", std::vector<uint8_t>(whole.begin(), whole.end() - 3), false, false},
      {"non-PCM", Riff(adpcm), true, false},
      {"fmt too short", Riff(shortFmt), false, false},
      {"no data chunk", Riff(noData), false, false},
      {"RIFF length ends before the data", Riff(cutByRiff, -14), false, false},
      {"not RIFF", notRiff, false, false},
      {"header only", std::vector<uint8_t>(whole.begin(), whole.begin() + 12), false, false},
      {"empty", {}, false, false},
  };
  for (const auto& c : kCases) {
    plat::WaveFormat format;
    const uint8_t* pData = nullptr;
    uint32_t nDataSize = 0;
    const uint32_t nSize = static_cast<uint32_t>(c.file.size());
    // Parsing and loading can differ: a non-PCM file parses but makes no buffer.
    EXPECT_EQ(ParseWav(c.file.data(), nSize, &format, &pData, &nDataSize), c.bParses) << c.pszName;
    if (c.bParses) {
      EXPECT_EQ(nDataSize, samples.size()) << c.pszName;
      // The data pointer has to point into the caller's bytes, within the file's bounds.
      ASSERT_TRUE(pData >= c.file.data() && pData + nDataSize <= c.file.data() + nSize) << c.pszName;
      EXPECT_EQ(std::memcmp(pData, samples.data(), samples.size()), 0) << c.pszName;
    }
    CKivDirectSoundBuffer* pBuffer = m_Mgr.CreateBufferFromWav(c.file.data(), nSize);
    EXPECT_EQ(pBuffer != nullptr, c.bLoads) << c.pszName;
    if (pBuffer != nullptr) {
      EXPECT_EQ(pBuffer->GetSize(), 6u);
      EXPECT_EQ(pBuffer->GetBaseFrequency(), 22050u);
      m_Mgr.DestroyBuffer(pBuffer);
    }
  }
}

TEST_F(KivDirectSoundMgrTest, ConvertToPcm16RefusesFormatsWithoutAConverter) {
  plat::WaveFormat adpcm = Mono16();
  adpcm.nFormatTag = 2;
  const uint8_t data[4] = {};
  plat::WaveFormat out;
  std::vector<uint8_t> converted;
  // ADPCM has no converter and is refused.
  EXPECT_FALSE(ConvertToPcm16(adpcm, data, sizeof(data), &out, &converted));

  const uint8_t pcm8[4] = {0, 128, 255, 64};
  // Four 8-bit samples become 8 bytes; the output rate of 11025 frames at 2 bytes each gives 22050
  // bytes per second.
  ASSERT_TRUE(ConvertToPcm16(plat::MakePcmFormat(11025, 1, 8), pcm8, sizeof(pcm8), &out, &converted));
  EXPECT_EQ(converted.size(), 8u);
  EXPECT_EQ(out.nBitsPerSample, 16);
  EXPECT_EQ(out.nBlockAlign, 2);
  EXPECT_EQ(out.nAvgBytesPerSec, 22050u);
  EXPECT_EQ(converted[1], 0x80);  // 0 as 8 bits is -32768
}

void PutSample(std::vector<uint8_t>& v, int64_t nValue, int nBytes) {
  // Writes the lowest nBytes bytes of the two's-complement value, low first, so -1 in 3 bytes is
  // FF FF FF.
  for (int i = 0; i < nBytes; ++i)
    v.push_back(static_cast<uint8_t>(static_cast<uint64_t>(nValue) >> (8 * i)));
}

template <class TFloat>
void PutFloat(std::vector<uint8_t>& v, TFloat value) {
  // Copies the value's bytes as they sit in memory, so the file takes the host's byte order.
  uint8_t aBytes[sizeof(TFloat)];
  std::memcpy(aBytes, &value, sizeof(TFloat));
  v.insert(v.end(), aBytes, aBytes + sizeof(TFloat));
}

// The 40-byte extensible record; the sub-format GUID is a plain tag's (the tag, then the fixed tail)
// unless bKnownGuid is false.
std::vector<uint8_t> ExtensibleFmtBody(uint16_t nSubTag, uint16_t nChannels, uint32_t nRate, uint16_t nBits,
                                       bool bKnownGuid = true) {
  // Extends the 16-byte base record with tag 0xFFFE by a 22-byte extension: the size field, the
  // valid bits, the channel mask, and the sub-format as a 32-bit tag followed by a fixed 12-byte
  // tail, 40 bytes in all.
  std::vector<uint8_t> b = FmtBody(0xFFFE, nChannels, nRate, nBits);
  Put16(b, 22);
  Put16(b, nBits);                   // valid bits
  Put32(b, nChannels == 2 ? 3 : 4);  // front left and right, or front centre
  Put32(b, nSubTag);
  b.insert(b.end(), {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
  // Flipping the last byte makes the sub-format one the loader does not recognise.
  if (!bKnownGuid)
    b.back() ^= 0xFF;
  return b;
}

std::vector<uint8_t> Wav(const std::vector<uint8_t>& fmtBody, const std::vector<uint8_t>& samples) {
  std::vector<uint8_t> chunks;
  PutChunk(chunks, "fmt ", fmtBody);
  PutChunk(chunks, "data", samples);
  return Riff(chunks);
}

// Wide integer, float and extensible files reach the buffers as the 16-bit samples the mixer plays;
// wider integers keep their high 16 bits, floats are scaled by 32768, clipped, and a NaN is silence.
TEST_F(KivDirectSoundMgrTest, WideFloatAndExtensibleWavsLoadAsSixteenBitPcm) {
  std::vector<uint8_t> pcm24, pcm32, float32, ext24, ext64, ext16;
  // Each 24-bit value keeps its high 16 bits: 0x123456 gives 0x1234, 0x7FFFFF gives 32767, and
  // both -1 and -0x800000 keep their sign as -1 and -32768.
  for (int32_t n : {0x123456, -1, 0x7FFFFF, -0x800000})
    PutSample(pcm24, n, 3);
  // 0x12345678 keeps 0x1234, and -0x10000 (0xFFFF0000) keeps 0xFFFF, which is -1.
  for (int64_t n : {0x12345678LL, -0x80000000LL, -0x10000LL})
    PutSample(pcm32, n, 4);
  // Scaling by 32768: 0.5 gives 16384 and -0.25 gives -8192, 1.0 and 2.0 clip to 32767, -1.0 is
  // exactly -32768, and NaN becomes 0.
  for (float f : {0.5f, -0.25f, 1.0f, -1.0f, 2.0f, std::nanf("")})
    PutFloat(float32, f);
  for (int32_t n : {0x123456, -0x800000})
    PutSample(ext24, n, 3);
  // The same rule on doubles: -4.0 clips to -32768.
  for (double d : {0.5, -0.5, 0.0, -4.0})
    PutFloat(ext64, d);
  // 16-bit samples inside an extensible record pass through unchanged.
  for (int32_t n : {0x1234, -2})
    PutSample(ext16, n, 2);
  const struct {
    const char* pszName;
    std::vector<uint8_t> file;
    uint16_t nChannels;
    std::vector<int16_t> want;
  } kCases[] = {
      {"24-bit stereo", Wav(FmtBody(1, 2, 22050, 24), pcm24), 2, {0x1234, -1, 32767, -32768}},
      {"32-bit mono", Wav(FmtBody(1, 1, 22050, 32), pcm32), 1, {0x1234, -32768, -1}},
      {"float mono", Wav(FmtBody(3, 1, 22050, 32), float32), 1, {16384, -8192, 32767, -32768, 32767, 0}},
      {"extensible 24-bit PCM", Wav(ExtensibleFmtBody(1, 1, 22050, 24), ext24), 1, {0x1234, -32768}},
      {"extensible 64-bit float", Wav(ExtensibleFmtBody(3, 2, 22050, 64), ext64), 2, {16384, -16384, 0, -32768}},
      {"extensible 16-bit PCM", Wav(ExtensibleFmtBody(1, 2, 22050, 16), ext16), 2, {0x1234, -2}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszName);
    CKivDirectSoundBuffer* pBuffer = m_Mgr.CreateBufferFromWav(c.file.data(), static_cast<uint32_t>(c.file.size()));
    ASSERT_NE(pBuffer, nullptr);
    plat::WaveFormat format;
    ASSERT_TRUE(pBuffer->GetFormat(&format));
    EXPECT_EQ(format.nFormatTag, plat::kWaveFormatPcm);
    EXPECT_EQ(format.nBitsPerSample, 16);
    EXPECT_EQ(format.nChannels, c.nChannels);
    EXPECT_EQ(format.nSamplesPerSec, 22050u);
    // Two bytes per 16-bit sample after conversion.
    ASSERT_EQ(pBuffer->GetSize(), c.want.size() * 2);
    void* pPart1 = nullptr;
    void* pPart2 = nullptr;
    uint32_t nBytes1 = 0;
    uint32_t nBytes2 = 0;
    ASSERT_TRUE(pBuffer->GetSoundBuffer()->Lock(0, 0, &pPart1, &nBytes1, &pPart2, &nBytes2, plat::kLockEntireBuffer));
    // Only the first part of the lock is read; the checks above have already fixed the buffer's
    // size.
    std::vector<int16_t> got(nBytes1 / 2);
    std::memcpy(got.data(), pPart1, got.size() * 2);
    pBuffer->GetSoundBuffer()->Unlock(pPart1, nBytes1, pPart2, nBytes2);
    EXPECT_EQ(got, c.want);
    EXPECT_TRUE(pBuffer->Play(100, 0, false));
    m_Mgr.DestroyBuffer(pBuffer);
  }
}

TEST_F(KivDirectSoundMgrTest, WavLayoutsWithoutAConversionAreRefused) {
  const std::vector<uint8_t> samples(24, 0x40);
  std::vector<uint8_t> oddAlign = FmtBody(1, 2, 22050, 24);
  // Byte 12 is the low byte of the block alignment; 2 channels of 3 bytes need 6.
  oddAlign[12] = 5;  // block alignment 5 for 6-byte frames
  std::vector<uint8_t> cutExtensible = ExtensibleFmtBody(1, 1, 22050, 24);
  // Keeps the base record and the extension size, which still says 22, but none of the extension's
  // 22 bytes.
  cutExtensible.resize(18);
  const struct {
    const char* pszName;
    std::vector<uint8_t> fmtBody;
  } kCases[] = {
      {"unknown extensible sub-format", ExtensibleFmtBody(1, 1, 22050, 24, false)},
      {"extensible ADPCM", ExtensibleFmtBody(2, 1, 22050, 24)},
      {"extensible record cut short", cutExtensible},
      {"zero channels", FmtBody(1, 0, 22050, 24)},
      {"three channels", FmtBody(1, 3, 22050, 24)},
      {"odd block alignment", oddAlign},
      {"20 bits in 20", FmtBody(1, 1, 22050, 20)},
      {"16-bit float", FmtBody(3, 1, 22050, 16)},
      {"no rate", FmtBody(3, 1, 0, 32)},
  };
  for (const auto& c : kCases) {
    const std::vector<uint8_t> file = Wav(c.fmtBody, samples);
    EXPECT_EQ(m_Mgr.CreateBufferFromWav(file.data(), static_cast<uint32_t>(file.size())), nullptr) << c.pszName;
  }
  // No refused file leaves a buffer behind in the manager.
  EXPECT_EQ(m_Mgr.GetBufferCount(), 0);
}

}  // namespace
