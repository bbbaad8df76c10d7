// The shipped cue sounds, job loops and music, read from the archive the build packs: each name the game plays
// is there where the start-up and the music player look, and decodes to sound of a sensible length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/AniProgData.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/KivOggVorbisDecoder.h"
#include "tests/game/management/GameTestFixture.h"

namespace {

class CueContentTest : public kivtest::GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    // The archive must open before any test runs. An ASSERT in SetUp stops the test, so no test
    // body runs against an unopened archive.
    ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
  }
  void TearDown() override {
    // The archive is closed before the base fixture tears down, undoing SetUp in reverse order.
    g_RezMgr.CloseAll();
    GameTest::TearDown();
  }

  // Decodes the OGG item at the path (names split at '_', as the archive's folders are); the length in
  // seconds, or -1 when it is missing or does not decode.
  double DecodedSeconds(const std::string& sPath, uint16_t nChannels) {
    // A null item and an item with no data are both reported as -1, the same as a failed decode.
    CKivRezItem* pItem = g_RezMgr.GetRootDir()->FindItem(sPath.c_str(), PackTypeCode("OGG"));
    if (pItem == nullptr || pItem->GetData() == nullptr)
      return -1;
    CKivOggVorbisDecoderWap32 decoder;
    plat::WaveFormat format;
    std::vector<uint8_t> pcm;
    // The channel count must match the one asked for, so a stereo file in a mono slot fails. The
    // zero checks on nBlockAlign and nSamplesPerSec guard the division below. An empty PCM buffer
    // also counts as failure, so a sound that decodes to nothing never passes as zero seconds.
    if (!decoder.Decode(pItem->GetData(), pItem->GetSize(), &format, &pcm) || format.nChannels != nChannels ||
        format.nBlockAlign == 0 || format.nSamplesPerSec == 0 || pcm.empty())
      return -1;
    // Bytes divided by the block alignment give whole sample frames (integer division), and frames
    // divided by the rate give seconds. For example, 88200 bytes of 16-bit mono at 44100 Hz is
    // 88200 / 2 = 44100 frames, which is 1.0 s.
    return static_cast<double>(pcm.size() / format.nBlockAlign) / format.nSamplesPerSec;
  }
};

// The sounds loaded at start-up under "GAME" from the GAME_SOUNDS folder, so GAME_X lives at GAME_SOUNDS_X.
const char* const kCueNames[] = {
    "GAME_BUTTONCLICK",
    "GAME_BUTTONGROW",
    "GAME_BADCLICK",
    "GAME_CHEAT",
    "GAME_LEVELFAIL",
    "GAME_GOALSCOMPLETED",
    "GAME_GOALREVEALED",
    "GAME_BUBBLEAPPEAR",
    "GAME_BUBBLELEAVE",
    "GAME_BUBBLEDISMISS",
    "GAME_PERSONAPPEAR",
    "GAME_PERSONLEAVE",
    "GAME_BADBARBUTTONCLICK",
    "GAME_SIGNFALL",
    "GAME_SIGNCONFETTIAPPEAR",
    "GAME_SIGNRATINGSAPPEAR",
    "GAME_STARBURSTLAUNCH",
    "GAME_SIGNGOAPPEAR",
    "GAME_SIGNGOOUT",
    "GAME_JOBDRIVESTART",
    "GAME_JOBFIREDRIVESTART",
    "GAME_JOBPOLICEDRIVESTART",
    "GAME_JOBMEDICDRIVESTART",
    "GAME_JOBWORKERARRIVE",
    "GAME_MONEYADD",
    "GAME_STARRATED",
    "GAME_DIALOGS_OPEN",
    "GAME_DIALOGS_CLOSE",
    "GAME_TOPBAR_BLUERIBBONMISSED",
    "GAME_TOPBAR_NEWBESTTIME",
    "GAME_TOPBAR_STARLOST",
    "GAME_DRAGON_DRAGONROAR",
    "GAME_DRAGON_DRAGONLEAVE",
    "GAME_DRAGON_FIREBALLLAUNCH",
    "GAME_AWARDS_RECEIVE",
    "GAME_AWARDS_LEAVE",
    "GAME_MISC_PRINTED",
    "GAME_ALERTS_INTRO",
    "GAME_ALERTS_OUTRO",
    "GAME_TONK",
    "GAME_SPINNER_TICK",
    "GAME_SPINNER_CHECKMARK",
    "GAME_SPINNER_WIN",
    // The houses.
    "GAME_HOUSE_SOLD",
    "GAME_HOUSE_SORRY",
    "GAME_HOUSE_BUYOFFERAPPEAR",
    "GAME_HOUSE_DAMAGEAPPEAR",
    "GAME_HOUSE_FORSALEAPPEAR",
    "GAME_HOUSE_FORSALEUNLIST",
    "GAME_HOUSE_DEMOLISHEXPLO",
    "GAME_HOUSE_JOBSTART",
    "GAME_HOUSE_DOORBELL",
    "GAME_HOUSE_POWERCHARGE",
    "GAME_HOUSE_REVERSE",
    "GAME_HOUSE_ELEVATOR",
    "GAME_HOUSE_PLOTSELECTED",
    "GAME_HOUSE_TAXESAPPEAR",
    "GAME_HOUSE_MAILAPPEAR",
    "GAME_HOUSE_ROYALTYCHECKAPPEAR",
    "GAME_HOUSE_FIREWORKLAUNCH",
    "GAME_HOUSE_FIREWORKEXPLODE1",
    "GAME_HOUSE_FIREWORKEXPLODE2",
    "GAME_HOUSE_FIREWORKEXPLODE3",
    "GAME_HOUSE_UPGRADESTARLAUNCH",
    "GAME_HOUSE_PAINTGLOWLAUNCH",
    "GAME_HOUSE_LANDSCAPEFLOWERLAUNCH",
    "GAME_HOUSE_DAMAGECOMPOUND",
    "GAME_HOUSE_ADDEARNINGSSTART",
    "GAME_HOUSE_ADDEARNINGSFLY",
    "GAME_HOUSE_ADDEARNINGSLAND",
    "GAME_HOUSE_BUYPERMIT",
    "GAME_HOUSE_DONATE",
    "GAME_HOUSE_UNDONATE",
    "GAME_HOUSE_LIGHTNING",
    "GAME_HOUSE_HELPWANTEDAPPEAR",
    "GAME_HOUSE_PARKDIRTYAPPEAR",
    "GAME_HOUSE_ROWDYAPPEAR",
    "GAME_HOUSE_SMOKEAPPEAR",
    "GAME_HOUSE_MEDICAPPEAR",
    "GAME_HOUSE_BLACKOUTEND",
    "GAME_HOUSE_BREAKDOWNAPPEAR",
    "GAME_HOUSE_BREAKDOWNFIXED",
    "GAME_HOUSE_HARVESTLAUNCH",
    "GAME_HOUSE_FLIPUPGRADE",
    "GAME_HOUSE_READY_MODEL204",
};

// These are looped sounds, checked separately because they must last between one and two seconds
// instead of being short cues.
const char* const kJobLoopNames[] = {
    "GAME_HOUSE_REPAIR",  "GAME_HOUSE_UPGRADE",   "GAME_HOUSE_CONSTRUCT", "GAME_HOUSE_DEMOLISH", "GAME_HOUSE_INSPECT",
    "GAME_HOUSE_PAINT",   "GAME_HOUSE_LANDSCAPE", "GAME_HOUSE_ASSIGN",    "GAME_HOUSE_RESTORE",  "GAME_HOUSE_REFOREST",
    "GAME_HOUSE_HARVEST", "GAME_HOUSE_STAGE",     "GAME_HOUSE_APPRAISE",
};

// The four-character "GAME" prefix is swapped for the folder name, so "GAME_HOUSE_SOLD" becomes
// "_HOUSE_SOLD" and then "GAME_SOUNDS_HOUSE_SOLD". Every name in both tables starts with "GAME_".
std::string GlobalSoundPath(const std::string& sName) {
  return "GAME_SOUNDS" + sName.substr(4);
}

// A missing or undecodable cue gives -1, which fails the lower bound. EXPECT rather than ASSERT
// lets every bad name in the table be reported in one run, each tagged with its name.
TEST_F(CueContentTest, EveryCueDecodesToAShortMonoSound) {
  for (const char* pszName : kCueNames) {
    const double dSeconds = DecodedSeconds(GlobalSoundPath(pszName), 1);
    EXPECT_GT(dSeconds, 0.02) << pszName;
    EXPECT_LE(dSeconds, 3.0) << pszName;
  }
}

// Both bounds are inclusive, so a loop of exactly 1.0 or 2.0 seconds passes.
TEST_F(CueContentTest, EveryJobLoopDecodesToOneToTwoSeconds) {
  for (const char* pszName : kJobLoopNames) {
    const double dSeconds = DecodedSeconds(GlobalSoundPath(pszName), 1);
    EXPECT_GE(dSeconds, 1.0) << pszName;
    EXPECT_LE(dSeconds, 2.0) << pszName;
  }
}

// The music player names its tracks and uses the name as the archive path too.
TEST_F(CueContentTest, EveryMusicTrackIsAStereoLoopOfTwentyToFortySeconds) {
  // Track names are looked up as they are, with no folder mapping, and must decode as two-channel
  // sound.
  for (const char* pszName :
       {"MUSIC_TITLE", "MUSIC_PROGRESS", "MUSIC_INTRO", "MUSIC_PLAY1", "MUSIC_PLAY2", "MUSIC_PLAY3"}) {
    const double dSeconds = DecodedSeconds(pszName, 2);
    EXPECT_GE(dSeconds, 20.0) << pszName;
    EXPECT_LE(dSeconds, 40.0) << pszName;
  }
}

// The shared programs load at start-up under "GAME" from GAME_ANIS: cycles step for ever, runs stop on the last frame.
TEST_F(CueContentTest, TheSharedAnimationProgramsParseWithTheirSteps) {
  // Each row holds a program's path, the frame step it must use in milliseconds, and whether it
  // runs once or cycles.
  struct Row {
    const char* pszPath;
    int32_t nStepMs;
    bool bOnce;
  };
  const Row kRows[] = {{"GAME_ANIS_CYCLE100", 100, false},
                       {"GAME_ANIS_CYCLE200", 200, false},
                       {"GAME_ANIS_FORWARD35", 35, true},
                       {"GAME_ANIS_FORWARD100", 100, true},
                       {"GAME_ANIS_FORWARD125", 125, true}};
  for (const Row& row : kRows) {
    CKivRezItem* pItem = g_RezMgr.GetRootDir()->FindItem(row.pszPath, PackTypeCode("ANI"));
    ASSERT_NE(pItem, nullptr) << row.pszPath;
    ASSERT_NE(pItem->GetData(), nullptr) << row.pszPath;
    CAni ani;
    ASSERT_TRUE(ani.Parse(pItem->GetData(), pItem->GetSize(), nullptr, nullptr)) << row.pszPath;
    ASSERT_GT(ani.GetCommandCount(), 0) << row.pszPath;
    // The step checked is the second command for a run and the first for a cycle. The null check
    // below catches a run program that has only one command.
    const CAniCmd* pStep = ani.GetCommand(row.bOnce ? 1 : 0);
    ASSERT_NE(pStep, nullptr) << row.pszPath;
    EXPECT_EQ(pStep->m_nFrameOp, kAniFrameNext) << row.pszPath;
    EXPECT_EQ(pStep->m_nTime, row.nStepMs) << row.pszPath;
    EXPECT_EQ(pStep->m_nEndCond, row.bOnce ? kAniEndAtLast : kAniEndStay) << row.pszPath;
    if (row.bOnce) {
      // Runs also need their final command to end with a stop, which is what holds the last frame.
      EXPECT_EQ(ani.GetCommand(ani.GetCommandCount() - 1)->m_nEndCond, kAniEndStop) << row.pszPath;
    }
  }
}

TEST_F(CueContentTest, TheBankIconAndTheBigStarsAreImageSets) {
  for (const char* pszSet : {"GAME_IMAGES_BAR_ICONS_BANK", "GAME_IMAGES_PARTICLES_STARS_BIGSTAR01",
                             "GAME_IMAGES_PARTICLES_STARS_BIGSTAR02", "GAME_IMAGES_PARTICLES_STARS_BIGSTAR03"}) {
    // Each set is a folder of PNG items, not a single item, and must hold at least one image.
    CKivRezDir* pDir = g_RezMgr.GetRootDir()->FindDir(pszSet);
    ASSERT_NE(pDir, nullptr) << pszSet;
    CKivRezType* pPngs = pDir->FindType(PackTypeCode("PNG"));
    ASSERT_NE(pPngs, nullptr) << pszSet;
    ASSERT_NE(pPngs->GetFirstItem(), nullptr) << pszSet;
    // The frame number is the name's first digits: frame 1, whatever the set's own name holds.
    EXPECT_EQ(Kiv_FrameNumberFromName(pPngs->GetFirstItem()->GetName().c_str()), 1) << pszSet;
  }
}

}  // namespace
