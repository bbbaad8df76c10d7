// The six kinds of level sign on the play screen: which buttons each puts where, the intro sign's jump-start
// offer turning into Play once one is bought, the passed sign's completion text, the campaign's end flags, and
// two signs at rest compared with golden pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/runtime/AniMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "game/base/LevelTimer.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/interface/SignEffects.h"
#include "game/interface/SignKinds.h"
#include "game/world/Talks.h"
#include "platform/image/ImageFixtures.h"
#include "platform/os/Random.h"
#include "tests/game/interface/SignTestScreen.h"
#include "tests/support/ImageCompare.h"

namespace kivtest {
namespace {

// Text and translucent pictures blended over the pane may round differently.
constexpr int kGoldenTolerance = 8;

std::vector<int32_t> SignButtonIds() {
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < g_PlayGuiList.GetCount(); ++i) {
    const int32_t nId = g_PlayGuiList.GetAt(i)->m_nId;
    if (nId >= kSignCmdFirst && nId <= kSignCmdLast)
      ids.push_back(nId);
  }
  return ids;
}

class SignKindsTest : public SignScreenTest {
protected:
  void SetUp() override {
    SignScreenTest::SetUp();
    g_CurrentUser.Jumpstarts = 0;
    g_LevelTimer = CLevelTimer{};
    g_nLevelRemainingMs = 0;
    g_nLevelCompletionMs = 0;
  }
  void TearDown() override {
    ClearTalks();
    g_LevelTimer = CLevelTimer{};
    g_CurrentUser.Jumpstarts = 0;
    g_CurrentUser.CampaignEnded[0] = g_CurrentUser.CampaignEndedAllStars[0] = 0;
    SignScreenTest::TearDown();
  }

  // The whole screen against tests/data/interface/<name>; KIV_UPDATE_GOLDEN=1 writes it anew.
  void ExpectScreenGolden(const char* pszName) {
    plat::GfxImage picture;
    ASSERT_EQ(m_pMgr->GetGfxDevice()->ReadBackBuffer(picture), plat::GfxResult::Ok);
    std::vector<uint32_t> pixels(picture.pixels.begin(), picture.pixels.end());
    for (uint32_t& u : pixels)
      u |= 0xFF000000u;
    const char* pszDir = std::getenv("KIV_TEST_DATA_DIR");
    const std::string sPath = std::string(pszDir != nullptr ? pszDir : "tests/data") + "/interface/" + pszName;
    if (std::getenv("KIV_UPDATE_GOLDEN") != nullptr) {
      const std::vector<uint8_t> png =
          plat::EncodePngFixture({picture.nWidth, picture.nHeight, pixels}, plat::PngFixtureKind::Rgb);
      std::filesystem::create_directories(std::filesystem::path(sPath).parent_path());
      std::ofstream(sPath, std::ios::binary)
          .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    std::ifstream in(sPath, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string sPng = bytes.str();
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(!sPng.empty() && plat::BareDecodePng(reinterpret_cast<const uint8_t*>(sPng.data()), sPng.size(), rgba))
        << "no golden picture at " << sPath;
    ASSERT_EQ(rgba.size(), pixels.size() * 4);
    std::vector<uint32_t> golden(pixels.size());
    for (size_t i = 0; i < golden.size(); ++i)
      golden[i] = 0xFF000000u | (uint32_t(rgba[i * 4]) << 16) | (uint32_t(rgba[i * 4 + 1]) << 8) | rgba[i * 4 + 2];
    const int32_t w = picture.nWidth, h = picture.nHeight;
    EXPECT_TRUE(ImagesMatch({pixels.data(), w, h, w}, {golden.data(), w, h, w}, kGoldenTolerance)) << pszName;
  }

  // The mayor's talks of the packed archive.
  static bool LoadGeneralTalks() {
    CKivRezItem* pItem = g_RezMgr.GetRootDir()->FindItem("TALKS_GENERAL", PackTypeCode("KIF"));
    return pItem != nullptr && pItem->GetData() != nullptr &&
           AddTalkGroupFromText("General", reinterpret_cast<const char*>(pItem->GetData()), pItem->GetSize());
  }

  // The level timer at an elapsed time, with its 3-, 2- and 1-star limits.
  static void SetTimer(uint32_t nElapsedMs, uint32_t nThreeMs, uint32_t nTwoMs, uint32_t nTotalMs) {
    g_LevelTimer.m_nTotalMs = nTotalMs;
    g_LevelTimer.m_nElapsedMs = nElapsedMs;
    const uint32_t aLimits[3] = {nTotalMs, nTwoMs, nThreeMs};
    for (int i = 0; i < 3; ++i) {
      g_LevelTimer.m_Thresholds[i].nElapsedMs = static_cast<int32_t>(nElapsedMs);
      g_LevelTimer.m_Thresholds[i].nLimitMs = static_cast<int32_t>(aLimits[i]);
      g_LevelTimer.m_Thresholds[i].nStars = i + 1;
    }
  }
};

// Each kind's buttons, in the order the sign adds them, at their absolute x and their offset below the resting
// sign (376 for the intro sign, 406 for the others).
TEST_F(SignKindsTest, EachKindAddsItsButtonsWhereTheyBelong) {
  struct Button {
    int32_t nId, x, y;
  };
  struct Row {
    const char* pszCase;
    int32_t nKind, nTrack, nTown, nJumpstarts;
    std::vector<Button> buttons;
    const char* pszSound;
  };
  const Row kRows[] = {
      {"tutorial intro", kSignIntro, 1, 1, 0, {{19501, 754, 376 + 151}}, "GAME_SIGNFALLSTART"},
      {"intro without jump-starts",
       kSignIntro,
       2,
       2,
       0,
       {{19515, 754, 421}, {19520, 191, 381}, {19513, 754, 527}, {19519, 191, 489}, {19501, 791, 604}},
       "GAME_SIGNFALLSTART"},
      {"intro with jump-starts",
       kSignIntro,
       2,
       2,
       4,
       {{19515, 754, 421}, {19520, 191, 381}, {19514, 754, 527}, {19519, 191, 489}, {19501, 791, 604}},
       "GAME_SIGNFALLSTART"},
      {"failed", kSignFail, 2, 2, 0, {{19518, 372, 630}, {19517, 652, 630}}, "GAME_LEVELFAIL2"},
      {"tutorial passed", kSignPass, 1, 1, 0, {{19502, 744, 630}}, "GAME_LEVELPASS"},
      {"passed", kSignPass, 2, 2, 0, {{19506, 372, 630}, {19502, 652, 630}}, "GAME_LEVELPASS"},
      {"gift", kSignGift, 2, 2, 0, {{19504, 512, 406}}, "GAME_SIGNFALLSTART"},
      {"end", kSignEnd, 2, 2, 0, {{19509, 412, 406}, {19510, 612, 406}}, "GAME_SIGNFALLSTART"},
      {"chapter", kSignChapter, 2, 2, 0, {}, "GAME_SIGNCHAPTERSTART"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.pszCase);
    DestroySign();
    m_Screen.RunFrames(kSignSlideFrames);
    g_Track = row.nTrack;
    g_nCurrentTown = row.nTown;
    g_CurrentUser.Jumpstarts = row.nJumpstarts;
    ShowAndRest(row.nKind);
    ASSERT_NE(g_SignMgr.m_pSign, nullptr);
    EXPECT_STREQ(g_SignMgr.m_pSign->GetOpenSoundName(), row.pszSound);
    std::vector<int32_t> expected;
    for (const Button& button : row.buttons) {
      expected.push_back(button.nId);
      CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(button.nId);
      ASSERT_NE(pCtrl, nullptr) << button.nId;
      EXPECT_NEAR((pCtrl->m_nLeft + pCtrl->m_nRight) / 2, button.x, 1) << button.nId;
      EXPECT_NEAR((pCtrl->m_nTop + pCtrl->m_nBottom) / 2, button.y, 1) << button.nId;
    }
    EXPECT_EQ(SignButtonIds(), expected);
    if (row.nKind == kSignChapter) {
      // Nobody stands beside the chapter sign.
      const std::vector<CDynamic*> people = Live(kSignPersonSpriteId);
      ASSERT_EQ(people.size(), 1u);
      EXPECT_NE(people[0]->m_uDrawFlags & kVisualDrawHidden, 0u);
      EXPECT_TRUE(Live(kSignPersonBlinkSpriteId).empty());
    } else {
      const std::vector<CDynamic*> signs = Live(kSignSpriteId);
      const std::vector<CDynamic*> people = Live(kSignPersonSpriteId);
      ASSERT_EQ(signs.size(), 1u);
      ASSERT_EQ(people.size(), 1u);
      EXPECT_EQ(people[0]->m_nX, signs[0]->m_nX + 250);
      EXPECT_EQ(people[0]->m_nY, signs[0]->m_nY - 190);
      EXPECT_EQ(Live(kSignPersonBlinkSpriteId).size(), 1u);
    }
  }
}

TEST_F(SignKindsTest, AJumpStartBoughtWhileTheIntroSignIsUpTurnsItsOfferIntoPlayOnce) {
  ShowAndRest(kSignIntro);
  auto* pIntro = dynamic_cast<CSignIntro*>(g_SignMgr.m_pSign);
  ASSERT_NE(pIntro, nullptr);
  EXPECT_TRUE(pIntro->m_bOfferedJumpstarts);
  EXPECT_NE(g_PlayGuiList.FindCtrl(kSignCmdGetJumpstart), nullptr);
  EXPECT_EQ(g_PlayGuiList.FindCtrl(kSignCmdUseJumpstart), nullptr);
  // The store opened by 19513 sells one.
  g_CurrentUser.Jumpstarts = 1;
  m_Screen.RunFrames(10);
  EXPECT_EQ(pIntro->m_nRebuilds, 1);
  EXPECT_FALSE(pIntro->m_bOfferedJumpstarts);
  EXPECT_EQ(g_PlayGuiList.FindCtrl(kSignCmdGetJumpstart), nullptr);
  // Every button once: the rebuilt sign doubles none.
  const std::vector<int32_t> expected = {19515, 19520, 19514, 19519, 19501};
  EXPECT_EQ(SignButtonIds(), expected);
  // The new buttons ride with the sign at rest.
  CKivGuiCtrl* pPlay = g_PlayGuiList.FindCtrl(kSignCmdUseJumpstart);
  ASSERT_NE(pPlay, nullptr);
  EXPECT_NEAR((pPlay->m_nTop + pPlay->m_nBottom) / 2, 376 + 151, 1);
  g_CurrentUser.Jumpstarts = 0;
  m_Screen.RunFrames(5);
  EXPECT_EQ(pIntro->m_nRebuilds, 1);
}

// Every picture and sound the signs and their effects name is in the packed archive, each picture with the
// frames the code asks for and something drawn in them.
TEST_F(SignKindsTest, TheArchiveHoldsEveryPictureAndSoundTheSignsName) {
  struct SetRow {
    const char* pszSet;
    std::vector<int32_t> frames;
  };
  const std::vector<int32_t> kButtonFrames = {1, 2, 3, 4};
  const SetRow kSets[] = {
      {"GAME_SIGNS_PANES", {0, 1}},
      {"GAME_SIGNS_CHAPTER", {0, 1}},
      {"GAME_SIGNS_HEADERS_TOWN01", {1, 2, 3, 4, 6, 7, 11}},
      {"GAME_SIGNS_HEADERS_TOWN02", {1, 2, 3, 4, 6, 7, 11}},
      {"GAME_SIGNS_WATERMARKS", {1, 2, 3}},
      {"GAME_SIGNS_GOALS_TRACK1", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"GAME_SIGNS_BANNERS_GETPARTNERSHIP", {1}},
      {"GAME_SIGNS_BANNERS_GETJUMPSTARTS", {1}},
      {"GAME_SIGNS_BANNERS_USEJUMPSTART", {1}},
      {"GAME_SIGNS_STARS", {0, 1, 2, 3}},
      {"GAME_SIGNS_GIFTS", {1, 2}},
      {"GAME_SIGNS_ENDS", {1, 2, 3, 4, 5}},
      {"GAME_SIGNS_ENDS_SPEEDY", {1, 2, 3, 4, 5}},
      {"GAME_SIGNS_GO", {1, 2, 3, 4}},
      {"GAME_SIGNS_RATINGS_STARS", {0, 1, 2, 3, 4}},
      {"GAME_SIGNS_BUTTONS_PLAY", kButtonFrames},
      {"GAME_SIGNS_BUTTONS_PLAYWITHOUT", kButtonFrames},
      {"GAME_SIGNS_BUTTONS_GETJUMPSTART", kButtonFrames},
      {"GAME_SIGNS_BUTTONS_GETPARTNERSHIP", kButtonFrames},
      {"GAME_SIGNS_BUTTONS_REPLAY", kButtonFrames},
      {"GAME_SIGNS_BUTTONS_MAP", kButtonFrames},
      {"GAME_SIGNS_BUTTONS_CONTINUE", kButtonFrames},
      {"GAME_BUTTONS_CONTINUE", kButtonFrames},
      {"GAME_BUTTONS_HELPICON", kButtonFrames},
      {"GAME_BUTTONS_SIGNS_JOURNAL", kButtonFrames},
      {"GAME_BUTTONS_SIGNS_MAINMENU", kButtonFrames},
      {"GAME_PEOPLE_MAYOR01", {0, 5}},
      {"GAME_PEOPLE_MAYOR01_BLINKS", {0, 1, 2, 5}},
      {"GAME_PEOPLE_AGENT", {0, 5}},
      {"GAME_PEOPLE_AGENT_BLINKS", {0, 1, 2, 5}},
      {"GAME_PARTICLES_MONEY_FLIP1", {1, 8}},
      {"GAME_PARTICLES_MONEY_FLIP2", {1, 8}},
      {"GAME_PARTICLES_MONEY_FLIP3", {1, 8}},
      {"GAME_HOUSES_SPLASH", {1}},
  };
  for (const SetRow& row : kSets) {
    for (int32_t nFrame : row.frames) {
      CImage* pImage = LoadSignImage(row.pszSet, nFrame, nullptr);
      ASSERT_NE(pImage, nullptr) << row.pszSet << " frame " << nFrame;
      EXPECT_GT(pImage->m_nWidth, 0) << row.pszSet << " frame " << nFrame;
    }
  }
  for (int32_t n = 1; n <= 7; ++n) {
    const std::string sSet = "GAME_PARTICLES_STARS_BIGSTAR0" + std::to_string(n);
    EXPECT_NE(LoadSignImage(sSet.c_str(), 1, nullptr), nullptr) << sSet;
  }
  // The pane is the size the fixed places of the buttons and the earned stars are laid out for.
  const CImage* pPane = LoadSignImage("GAME_SIGNS_PANES", 0, nullptr);
  ASSERT_NE(pPane, nullptr);
  EXPECT_EQ(pPane->m_nWidth, 740);
  EXPECT_EQ(pPane->m_nHeight, 520);

  std::vector<std::string> sounds = {"SIGNFALL",          "SIGNFALLSTART",    "SIGNCHAPTERSTART", "SIGNCONFETTIAPPEAR",
                                     "SIGNRATINGSAPPEAR", "SIGNGOAPPEAR",     "LEVELPASS",        "LEVELFAIL2",
                                     "GOALSCOMPLETED",    "STARBURSTLAUNCH",  "STARRATED",        "SIGNS_EARNEDSTAR1",
                                     "SIGNS_EARNEDSTAR2", "SIGNS_EARNEDSTAR3"};
  for (int32_t n = 0; n <= 4; ++n)
    sounds.push_back("STARRATING" + std::to_string(n));
  for (const std::string& sSound : sounds) {
    const std::string sItem = "GAME_SOUNDS_" + sSound;
    EXPECT_NE(g_RezMgr.GetRootDir()->FindItem(sItem.c_str(), PackTypeCode("OGG")), nullptr) << sItem;
  }
  for (const char* pszAni : {"GAME_FORWARD35", "GAME_CYCLE25", "GAME_CYCLE30", "GAME_FORWARD100"})
    EXPECT_NE(g_Wap.m_pAniMgr->FindAni(pszAni), nullptr) << pszAni;
}

TEST(SignCompletionTextTest, TheKeyFollowsThePlayCountAndTheBestTime) {
  struct Row {
    bool bRecord;
    int32_t nPlayCount, nBestSecs;
    uint32_t nTimeMs;
    const char* pszKey;
  };
  const Row kRows[] = {
      {false, 0, 0, 90000, "KIS_COMPLETION_TIME_FIRST_PLAY"},
      {true, 0, 0, 90000, "KIS_COMPLETION_TIME_FIRST_PLAY"},
      {true, 1, 50, 90000, "KIS_COMPLETION_TIME_FIRST_PLAY"},
      // Played before but never won: no best time to compare with.
      {true, 2, 0, 90000, "KIS_COMPLETION_TIME_FIRST_PLAY"},
      // The best stays ahead of this play.
      {true, 2, 89, 90000, "KIS_COMPLETION_TIME_SECOND_PLAY"},
      // Equal in whole seconds, or faster: a new best.
      {true, 2, 90, 90999, "KIS_COMPLETION_TIME_NEW_BEST"},
      {true, 5, 120, 90000, "KIS_COMPLETION_TIME_NEW_BEST"},
  };
  for (const Row& row : kRows) {
    CTownLevel level;
    level.m_nPlayCount = row.nPlayCount;
    level.m_nBestTime = row.nBestSecs;
    EXPECT_STREQ(GetCompletionTextKey(row.bRecord ? &level : nullptr, row.nTimeMs), row.pszKey)
        << row.nPlayCount << " plays, best " << row.nBestSecs << " s, this " << row.nTimeMs << " ms";
  }
}

TEST_F(SignKindsTest, TheEndSignMarksTheCampaignEndedOnTrackOneOnly) {
  g_Track = 2;
  ShowAndRest(kSignEnd);
  EXPECT_EQ(g_CurrentUser.CampaignEnded[0], 0);
  DestroySign();
  m_Screen.RunFrames(kSignSlideFrames);
  g_Track = 1;
  g_nCurrentTown = 2;
  ShowAndRest(kSignEnd);
  EXPECT_EQ(g_CurrentUser.CampaignEnded[0], 1);
  // The town table holds no three-star campaign here: no expert ending.
  EXPECT_EQ(g_CurrentUser.CampaignEndedAllStars[0], 0);
  // The agent stands beside the end sign.
  const std::vector<CDynamic*> people = Live(kSignPersonSpriteId);
  ASSERT_EQ(people.size(), 1u);
  const CImageSet* pSet = static_cast<CSprite*>(people[0])->GetImageSet();
  ASSERT_NE(pSet, nullptr);
  EXPECT_STREQ(pSet->GetNameText(), "GAME_PEOPLE_AGENT");
}

TEST_F(SignKindsTest, IntroSignAtRestMatchesItsGoldenPicture) {
  plat::SeedRandom(42);
  g_CurrentUser.Jumpstarts = 1234;
  g_nCurrentLevel = 2;
  // The jump-start's workers, set here so the picture does not hang on what an earlier test left.
  g_FeatureMgr.m_nJumpstartsExtraWorkers = 2;
  ASSERT_TRUE(LoadGeneralTalks());
  ShowAndRest(kSignIntro);
  m_Screen.RunFrames(2);
  ExpectScreenGolden("sign_intro_rest.png");
}

TEST_F(SignKindsTest, PassedSignWithTwoEarnedStarsMatchesItsGoldenPicture) {
  plat::SeedRandom(7);
  SetTimer(70000, 60000, 90000, 120000);
  ASSERT_EQ(g_LevelTimer.GetStars(), 2);
  g_nLevelCompletionMs = 70000;
  ASSERT_TRUE(LoadGeneralTalks());
  ShowAndRest(kSignPass, 500);
  EXPECT_EQ(Live(kSignStarSpriteId).size(), 2u);
  // Both stars have popped in (900 ms) and their splashes have faded.
  m_Screen.RunFrames(60);
  for (CDynamic* pStar : Live(kSignStarSpriteId))
    EXPECT_EQ(pStar->m_uDrawFlags & kVisualDrawHidden, 0u);
  ExpectScreenGolden("sign_pass_two_stars.png");
}

// The failed sign says why the level ended: out of time, or left with time on the clock; a lesson, whose clock
// never runs, is only ever left and its sign says nothing of time. Each case's topic is the one whose next line
// the sign took; the lesson's sign is the picture.
TEST_F(SignKindsTest, TheFailedSignSpeaksOfTheClockOnlyInALevelThatHasOne) {
  plat::SeedRandom(7);
  ASSERT_TRUE(LoadGeneralTalks());
  ASSERT_TRUE(g_TownMgr.Init());
  const struct {
    const char* pszCase;
    int32_t nTrack, nTown, nLevel;
    uint32_t nRemainingMs;
    const char* pszTopic;
  } kCases[] = {
      {"out of time", 1, 1, 5, 0, "Fail"},
      {"left with time to go", 1, 1, 5, 90000, "FailFromQuit"},
      {"left in the second town", 2, 2, 7, 90000, "FailFromQuit"},
      {"a lesson left", 1, 1, 2, 480000, "FailFromQuitNoClock"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszCase);
    DestroySign();
    m_Screen.RunFrames(kSignSlideFrames);
    for (const char* pszTopic : {"Fail", "FailFromQuit", "FailFromQuitNoClock"}) {
      CTalkTopic* pTopic = FindTalkTopic(pszTopic);
      ASSERT_NE(pTopic, nullptr) << pszTopic;
      pTopic->m_nNextItem = 0;
      pTopic->m_bLoop = false;
    }
    g_Track = c.nTrack;
    g_nCurrentTown = c.nTown;
    g_nCurrentLevel = c.nLevel;
    g_nLevelRemainingMs = c.nRemainingMs;
    ShowAndRest(kSignFail);
    for (const char* pszTopic : {"Fail", "FailFromQuit", "FailFromQuitNoClock"})
      EXPECT_EQ(FindTalkTopic(pszTopic)->m_nNextItem, std::string(pszTopic) == c.pszTopic ? 1 : 0) << pszTopic;
  }
  m_Screen.RunFrames(2);
  ExpectScreenGolden("failed_sign_lesson_left.png");
  g_TownMgr.Term();
}

// A replayed level beaten in a new best time: the longer line wraps short of the stars' plate.
TEST_F(SignKindsTest, PassedSignWithANewBestTimeKeepsItsLineClearOfTheStars) {
  plat::SeedRandom(7);
  ASSERT_TRUE(g_TownMgr.Init());
  CTownLevel* pLevel = g_TownMgr.FindLevel(g_nCurrentLevel);
  ASSERT_NE(pLevel, nullptr);
  pLevel->m_nPlayCount = 2;
  pLevel->m_nBestTime = 95;
  SetTimer(70000, 60000, 90000, 120000);
  g_nLevelCompletionMs = 70000;
  ASSERT_TRUE(LoadGeneralTalks());
  ShowAndRest(kSignPass, 500);
  m_Screen.RunFrames(60);
  ExpectScreenGolden("sign_pass_new_best.png");
  g_TownMgr.Term();
}

}  // namespace
}  // namespace kivtest
