// The plot logics' pictures, animations and texts, read from the archive the build packs: every image set the
// logics name is where the start-up loads it, with the frames they show, laid out the way they draw them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/AniMgr.h"
#include "Src/runtime/AniProgData.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivWap.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameUtils.h"
#include "game/base/LevelMgr.h"
#include "game/base/TownMgr.h"
#include "tests/game/ContentFrames.h"
#include "tests/game/management/GameTestFixture.h"
#include "tests/runtime/WapTestScene.h"

namespace {

using Picture = kivtest::ContentPicture;

class HouseIconsContentTest : public kivtest::GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
  }
  void TearDown() override {
    g_RezMgr.CloseAll();
    GameTest::TearDown();
  }

  std::map<int, Picture> Frames(const std::string& sSet) { return kivtest::ReadContentFrames(sSet); }

  bool ParseAni(const std::string& sName, CAni& ani) {
    const std::string sPath = "GAME_ANIS_" + sName.substr(std::strlen("GAME_"));
    CKivRezItem* pItem = g_RezMgr.GetRootDir()->FindItem(sPath.c_str(), PackTypeCode("ANI"));
    return pItem != nullptr && pItem->GetData() != nullptr &&
           ani.Parse(pItem->GetData(), pItem->GetSize(), nullptr, nullptr) && ani.GetCommandCount() > 0;
  }
};

const char* const kStateIcons[] = {
    "GAME_HOUSES_ICONS_DAMAGED",      "GAME_HOUSES_ICONS_FORSALE_GOLD", "GAME_HOUSES_ICONS_FORSALE_BLUE",
    "GAME_HOUSES_ICONS_FORSALE_RED",  "GAME_HOUSES_ICONS_BUYOFFER",     "GAME_HOUSES_ICONS_TAXES",
    "GAME_HOUSES_ICONS_MAIL",         "GAME_HOUSES_ICONS_HELPWANTED",   "GAME_HOUSES_ICONS_PARKDIRTY",
    "GAME_HOUSES_ICONS_ROYALTYCHECK", "GAME_HOUSES_ICONS_SMOKE",        "GAME_HOUSES_ICONS_MEDIC",
    "GAME_HOUSES_ICONS_ROWDY",        "GAME_HOUSES_ICONS_COLLECTRENT",  "GAME_HOUSES_ICONS_COLLECTRENT_GOLD",
    "GAME_HOUSES_ICONS_SOLD",         "GAME_HOUSES_ICONS_REJECTOFFER",  "GAME_HOUSES_ICONS_COMPOUND",
};

// Every image set the plot logics name, with the frames they show.
using SetRow = kivtest::ContentSetRow;

std::vector<SetRow> NamedSets() {
  std::vector<SetRow> rows;
  for (const char* pszSet : kStateIcons)
    rows.push_back({pszSet, 0, 20, 1});
  rows.push_back({"GAME_HOUSES_ICONS_NOTHING", 0, 20, 21});
  for (const char* pszSet : {"GAME_HOUSES_ICONS_ZONED", "GAME_HOUSES_ICONS_STATIONED", "GAME_HOUSES_ICONS_INSPECTED",
                             "GAME_HOUSES_ICONS_PERMIT", "GAME_HOUSES_ICONS_BANKADVISOR", "GAME_HOUSES_ICONS_LIGHTNING",
                             "GAME_HOUSES_ICONS_STAGED", "GAME_HOUSES_ICONS_APPRAISED", "GAME_FRIENDS_AVATARBORDER"})
    rows.push_back({pszSet, 1, 1, 1});
  const SetRow aRest[] = {
      {"GAME_HOUSES_ICONS_PRIME", 1, 8, 1},
      {"GAME_HOUSES_ICONS_UPGRADES", 0, 3, 1},
      {"GAME_HOUSES_ICONS_WORKERS", 0, 10, 1},
      {"GAME_HOUSES_ICONS_WORKERS_LIGHTNING", 0, 10, 1},
      // Appeal 1 to 4 shows frame 0 (|appeal| / 5), so it is drawn; 99 shows frame 19.
      {"GAME_HOUSES_ICONS_APPEAL_POS", 0, 19, 0},
      {"GAME_HOUSES_ICONS_APPEAL_NEG", 0, 19, 0},
      {"GAME_HOUSES_ICONS_APPEAL_POS_RING", 1, 2, 1},
      {"GAME_HOUSES_ICONS_APPEAL_NEG_RING", 1, 2, 1},
      {"GAME_HOUSES_ICONS_POWER", 0, 20, 0},
      {"GAME_HOUSES_METERS", 1, 2, 1},
      {"GAME_BAR_METERS_ICONS", 1, 24, 1},
      {"GAME_HOUSES_EXPLO", 1, 2, 1},
      {"GAME_HOUSES_SPLASH", 1, 2, 1},
      {"GAME_NUMBERS_BLUE", 0, 12, 0},
      {"GAME_NUMBERS_RED", 0, 12, 0},
      {"GAME_NUMBERS_GOLD", 0, 12, 0},
      {"GAME_EARNINGS_NUMBERS", 0, 12, 0},
      {"GAME_PARTICLES_FIREWORKS_RED", 1, 2, 1},
      {"GAME_PARTICLES_FIREWORKS_PURPLE", 1, 2, 1},
      {"GAME_PARTICLES_FIREWORKS_YELLOW", 1, 2, 1},
      {"GAME_PARTICLES_STARS_STAR01", 1, 2, 1},
      {"GAME_PARTICLES_STARS_STAR02", 1, 2, 1},
      {"GAME_PARTICLES_SPARKLE", 1, 2, 1},
      {"GAME_PARTICLES_FAIRYDUST", 1, 1, 1},
      {"GAME_PARTICLES_FAIRYDUST_LIGHTNING", 1, 1, 1},
      {"GAME_FRIENDS_AVATARS", 1, 4, 1},
      {"GAME_RADIUS_CIRCLE", 0, 2, 0},
      {"GAME_ALERTS", 1, 2, 1},
  };
  rows.insert(rows.end(), std::begin(aRest), std::end(aRest));
  for (int i = 1; i <= 4; ++i) {
    rows.push_back({"GAME_PARTICLES_FLOWERS_FLOWER" + std::to_string(i), 1, 2, 1});
    rows.push_back({"GAME_PARTICLES_HARVESTMATERIALS_HARVESTMATERIALS" + std::to_string(i), 1, 2, 1});
    rows.push_back({"GAME_PARTICLES_HARVESTMONEY_HARVESTMONEY" + std::to_string(i), 1, 2, 1});
  }
  return rows;
}

TEST_F(HouseIconsContentTest, EveryImageSetTheLogicsNameHasItsFramesAndShowsSomething) {
  kivtest::ExpectContentSetRows(NamedSets());
}

// The pop-in runs frames 1 to 20 and settles on 12; the icon stands high in its canvas, so that drawn centred on
// the plot point it floats above the house (whose top is some 50 pixels above the point).
TEST_F(HouseIconsContentTest, StateIconsGrowThroughThePopInAndFloatAboveThePlotPoint) {
  std::vector<std::vector<uint8_t>> rests;
  for (const char* pszSet : kStateIcons) {
    const std::map<int, Picture> frames = Frames(pszSet);
    ASSERT_EQ(frames.count(12), 1u) << pszSet;
    int nPrevious = 0;
    for (int nFrame = 1; nFrame <= 20; ++nFrame) {
      const int nVisible = frames.at(nFrame).CountVisible();
      EXPECT_GT(nVisible, nPrevious) << pszSet << " frame " << nFrame;
      nPrevious = nVisible;
    }
    const Picture& rest = frames.at(12);
    EXPECT_GE(rest.nHeight / 2 - rest.LowestVisibleRow(), 45) << pszSet;
    EXPECT_GE(rest.CountVisible(), 1500) << pszSet << ": a bubble some 45 pixels across, readable at game size";
    rests.push_back(rest.rgba);
  }
  // No two states look alike (the three for-sale signs differ by colour).
  for (size_t i = 0; i < rests.size(); ++i)
    for (size_t j = i + 1; j < rests.size(); ++j)
      EXPECT_NE(rests[i], rests[j]) << kStateIcons[i] << " and " << kStateIcons[j];
}

// The number sprites place every character on one line and step by the characters' widths.
TEST_F(HouseIconsContentTest, DigitSetsShareOneHeightAndTheSeparatorIsNarrow) {
  for (const char* pszSet : {"GAME_NUMBERS_BLUE", "GAME_NUMBERS_RED", "GAME_NUMBERS_GOLD", "GAME_EARNINGS_NUMBERS"}) {
    const std::map<int, Picture> frames = Frames(pszSet);
    ASSERT_EQ(frames.size(), 13u) << pszSet;
    for (const auto& [nFrame, picture] : frames)
      EXPECT_EQ(picture.nHeight, frames.at(0).nHeight) << pszSet << " frame " << nFrame;
    EXPECT_LT(frames.at(11).nWidth, frames.at(0).nWidth) << pszSet;
    EXPECT_GE(frames.at(0).nHeight, 16) << pszSet << ": legible";
  }
}

// The bar's clip edge is the image width x progress from the left, and while fading in it stands at x - 50 +
// progress: the fill and the frame are one 100-pixel-wide size.
TEST_F(HouseIconsContentTest, MeterFillAndFrameAreOneHundredPixelsWide) {
  const std::map<int, Picture> frames = Frames("GAME_HOUSES_METERS");
  ASSERT_EQ(frames.count(1) + frames.count(2), 2u);
  EXPECT_EQ(frames.at(1).nWidth, 100);
  EXPECT_EQ(frames.at(2).nWidth, 100);
  EXPECT_EQ(frames.at(1).nHeight, frames.at(2).nHeight);
}

// The zone reaches 170 pixels; frame 0 grey, 1 green (positive appeal), 2 red (negative).
TEST_F(HouseIconsContentTest, RadiusCircleSpansTheZoneInItsThreeTints) {
  const std::map<int, Picture> frames = Frames("GAME_RADIUS_CIRCLE");
  ASSERT_EQ(frames.size(), 3u);
  for (const auto& [nFrame, picture] : frames) {
    EXPECT_GE(picture.nWidth, 340) << nFrame;
    EXPECT_LE(picture.nWidth, 360) << nFrame;
    EXPECT_LT(picture.nHeight, picture.nWidth) << nFrame << ": flattened as the ground";
  }
  // The rim's colour at the circle's left end, on its middle row.
  auto rim = [&](int nFrame) {
    const Picture& picture = frames.at(nFrame);
    const int y = picture.nHeight / 2;
    for (int x = 0; x < picture.nWidth; ++x)
      if (picture.Alpha(x, y) > 128)
        return std::vector<int>(picture.rgba.begin() + (size_t(y) * picture.nWidth + x) * 4,
                                picture.rgba.begin() + (size_t(y) * picture.nWidth + x) * 4 + 3);
    return std::vector<int>{0, 0, 0};
  };
  const std::vector<int> grey = rim(0), green = rim(1), red = rim(2);
  EXPECT_LT(std::abs(grey[0] - grey[2]), 30);
  EXPECT_GT(green[1], green[0] + 60);
  EXPECT_GT(red[0], red[1] + 60);
}

// The jump-start banner carries three numbers from (-193, 62), (12, 62) and (172, 62) of its centre, seven
// digits wide each: they must stand on it.
TEST_F(HouseIconsContentTest, JumpstartBannerHoldsItsThreeNumbers) {
  const std::map<int, Picture> frames = Frames("GAME_ALERTS");
  ASSERT_EQ(frames.count(2), 1u);
  const Picture& banner = frames.at(2);
  EXPECT_GE(banner.nWidth / 2, 193 + 40);
  EXPECT_GE(banner.nWidth / 2, 172 + 90);
  EXPECT_GE(banner.nHeight / 2, 62 + 12);
  for (int dx : {-193, 12, 172})
    EXPECT_GT(banner.Alpha(banner.nWidth / 2 + dx, banner.nHeight / 2 + 62), 200) << dx;
}

// A reminder pulses about the rest frame and comes back to it, for ever; the firework plays once and stops;
// the prime shine shows only frames its image set has.
TEST_F(HouseIconsContentTest, ReminderFireworkAndPrimeProgramsPlayTheirFrames) {
  for (const char* pszName : {"GAME_DAMAGEREMINDER", "GAME_OFFERREMINDER", "GAME_TAXREMINDER", "GAME_MAILREMINDER",
                              "GAME_HELPWANTEDREMINDER", "GAME_PARKDIRTYREMINDER", "GAME_ROYALTYCHECKREMINDER",
                              "GAME_SMOKEREMINDER", "GAME_MEDICREMINDER", "GAME_ROWDYREMINDER"}) {
    CAni ani;
    ASSERT_TRUE(ParseAni(pszName, ani)) << pszName;
    const CAniCmd* pRest = ani.GetCommand(0);
    EXPECT_EQ(pRest->m_nFrameOp, kAniFrameSet) << pszName;
    EXPECT_EQ(pRest->m_nFrameArg, 12) << pszName;
    EXPECT_GE(pRest->m_nTime, 1000) << pszName << ": a pause between pulses";
    for (int i = 0; i < ani.GetCommandCount(); ++i) {
      const CAniCmd* pCmd = ani.GetCommand(i);
      EXPECT_EQ(pCmd->m_nFrameOp, kAniFrameSet) << pszName;
      EXPECT_GE(pCmd->m_nFrameArg, 10) << pszName;
      EXPECT_LE(pCmd->m_nFrameArg, 20) << pszName;
      EXPECT_NE(pCmd->m_nEndCond, kAniEndStop) << pszName;
    }
  }
  CAni firework;
  ASSERT_TRUE(ParseAni("GAME_FIREWORKS", firework));
  EXPECT_EQ(firework.GetCommand(firework.GetCommandCount() - 1)->m_nEndCond, kAniEndStop);
  EXPECT_GE(Frames("GAME_PARTICLES_FIREWORKS_RED").size(), 8u);

  CAni prime;
  ASSERT_TRUE(ParseAni("GAME_PRIME", prime));
  const std::map<int, Picture> primeFrames = Frames("GAME_HOUSES_ICONS_PRIME");
  for (int i = 0; i < prime.GetCommandCount(); ++i) {
    const CAniCmd* pCmd = prime.GetCommand(i);
    EXPECT_NE(pCmd->m_nEndCond, kAniEndStop);
    if (pCmd->m_nFrameOp == kAniFrameSet) {
      EXPECT_EQ(primeFrames.count(pCmd->m_nFrameArg), 1u) << pCmd->m_nFrameArg;
    }
  }
}

TEST_F(HouseIconsContentTest, StateNamesAreShippedAndTheTroublesComeAfterTheTutorial) {
  CKivRezItem* pStrings = g_RezMgr.GetRootDir()->FindDir("INFO")->FindItemByName("LANG-ENGLISH.KIF");
  ASSERT_NE(pStrings, nullptr);
  ASSERT_TRUE(g_StringTableInfo.LoadFromRezItem(pStrings));
  const std::pair<const char*, const char*> kNames[] = {
      {"KIS_STATENAME_NORMAL", "Normal"},
      {"KIS_STATENAME_DAMAGED", "Damaged"},
      {"KIS_STATENAME_REPAIRING", "Repairing"},
      {"KIS_STATENAME_FORSALE", "For sale"},
      {"KIS_STATENAME_UPGRADING", "Upgrading"},
      {"KIS_STATENAME_DEMOLISHING", "Demolishing"},
      {"KIS_STATENAME_CONSTRUCTING", "Constructing"},
      {"KIS_STATENAME_OFFERTOBUY", "Offer to buy"},
      {"KIS_STATENAME_SMOKING", "Smoking"},
      {"KIS_STATENAME_EMERGENCY", "Medical emergency"},
      {"KIS_STATENAME_ROWDY", "Rowdy tenants"},
  };
  char szText[kLocalizedCopySize];
  for (const auto& [pszKey, pszText] : kNames) {
    ASSERT_GT(GetLocalizedText("", szText, sizeof(szText), pszKey), 0u) << pszKey;
    EXPECT_STREQ(szText, pszText);
  }

  ASSERT_TRUE(g_TownMgr.Init());
  ASSERT_TRUE(g_FeatureMgr.LoadFeatures());
  // Each trouble comes on a level of its own past the lessons, and every one of them before the campaign ends.
  for (const int32_t nLevel : {g_FeatureMgr.m_nUnlockLevelsDamage, g_FeatureMgr.m_nUnlockLevelsCompoundDamage,
                               g_FeatureMgr.m_nUnlockLevelsPowerBreakdowns, g_FeatureMgr.m_nUnlockLevelsDirtyParks,
                               g_FeatureMgr.m_nUnlockLevelsHelpWanted}) {
    EXPECT_GT(nLevel, kTutorialLevels);
    EXPECT_LE(nLevel, g_TownMgr.CountLevels());
  }
}

// The scene's managers load the archive the way the start-up does: every set under "GAME" from GAME_IMAGES and
// every program from GAME_ANIS; the names the logics ask for are there, from their first to their last frame.
class HouseIconsStartupTest : public kivtest::WapSceneTest {
protected:
  // A scene of the test's own, so the program's scene and its window are left as the other tests expect them.
  void SetUp() override {
    WapSceneTest::SetUp();
    ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
    ASSERT_TRUE(InitScene());
    CKivRezDir* pRoot = g_RezMgr.GetRootDir();
    ASSERT_GT(m_Wap.m_pImageMgr->AddImageSetsFromRezDir(pRoot->FindDir("GAME_IMAGES"), "GAME", "_"), 0);
    ASSERT_GT(m_Wap.m_pAniMgr->AddAnisFromRezDir(pRoot->FindDir("GAME_ANIS"), "GAME", "_"), 0);
  }
  void TearDown() override {
    m_Wap.Term();
    g_RezMgr.CloseAll();
    WapSceneTest::TearDown();
  }
};

TEST_F(HouseIconsStartupTest, TheStartUpMakesEveryNamedSetAndProgram) {
  for (const SetRow& row : NamedSets()) {
    CImageSet* pSet = m_Wap.m_pImageMgr->FindImageSet(row.sSet.c_str());
    ASSERT_NE(pSet, nullptr) << row.sSet;
    EXPECT_EQ(pSet->GetFirst(), row.nFirst) << row.sSet;
    EXPECT_GE(pSet->GetLast(), row.nLast) << row.sSet;
  }
  for (const char* pszName :
       {"GAME_DAMAGEREMINDER", "GAME_OFFERREMINDER", "GAME_TAXREMINDER", "GAME_MAILREMINDER", "GAME_HELPWANTEDREMINDER",
        "GAME_PARKDIRTYREMINDER", "GAME_ROYALTYCHECKREMINDER", "GAME_SMOKEREMINDER", "GAME_MEDICREMINDER",
        "GAME_ROWDYREMINDER", "GAME_FIREWORKS", "GAME_PRIME"})
    EXPECT_NE(m_Wap.m_pAniMgr->FindAni(pszName), nullptr) << pszName;
}

}  // namespace
