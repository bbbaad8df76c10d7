// The house logics of the plot state, the job meter, the job pictures, the price and the badge column, run
// on the program's scene over the recording device with the content the build packs and a fake game clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/AniMgr.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivDirectSoundMgr.h"
#include "Src/runtime/KivOggVorbisDecoder.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sound.h"
#include "Src/runtime/SoundMgr.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSettings.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/HouseData.h"
#include "game/base/NumberSprites.h"
#include "game/base/PlayRun.h"
#include "game/base/UserMgr.h"
#include "game/play/LogicRegistry.h"
#include "game/world/HouseImages.h"
#include "game/world/HouseLogics.h"
#include "game/world/MapMgr.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotLogic.h"
#include "game/world/PlotStates.h"
#include "game/world/SoundCues.h"
#include "game/world/StructureRules.h"
#include "tests/runtime/WapTestScene.h"

namespace {

// Frames(n) advances n × 50 ms; for example, Frames(12) is 600 ms.
constexpr int32_t kHouse = 7;
constexpr int32_t kTree = 300;
constexpr uint32_t kFrameMs = 50;

class HouseLogicsTest : public kivtest::SceneRecordTest {
protected:
  void SetUp() override {
    SceneRecordTest::SetUp();
    ResetWorld();
    // Content names are built from the archive's directories with the "GAME" prefix and "_"
    // separator. This gives names such as GAME_HOUSES_ICONS_DAMAGED.
    ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
    ASSERT_TRUE(InitSceneOn(g_Wap));
    ASSERT_GT(RegisterLogicsInto(g_Wap.m_pLogicMgr), 0);
    CKivRezDir* pRoot = g_RezMgr.GetRootDir();
    ASSERT_GT(g_Wap.m_pImageMgr->AddImageSetsFromRezDir(pRoot->FindDir("GAME_IMAGES"), "GAME", "_"), 0);
    ASSERT_GT(g_Wap.m_pAniMgr->AddAnisFromRezDir(pRoot->FindDir("GAME_ANIS"), "GAME", "_"), 0);
    // The house cues only: decoding every sound of the game would slow each test down.
    ASSERT_TRUE(g_Wap.m_pSoundMgr->RegisterDecoder(&m_Ogg));
    ASSERT_GT(g_Wap.m_pSoundMgr->AddSoundsFromRezDir(pRoot->FindDir("GAME_SOUNDS_HOUSE"), "GAME_HOUSE", "_"), 0);
    // Sound is switched on so that cues actually start buffers, which TakePlays then counts.
    g_bSoundEnabled = true;
    HouseData& house = g_HouseData[kHouse];
    house = HouseData{};
    house.nModelID = kHouse;
    house.nBedrooms = 3;
    house.nKind = kHouseKindHouse;
    house.nValues[0] = 45000;
    // The job meter offsets below fit this height minus 55: 120 gives 65, and the default 140
    // gives 85.
    house.nRectHeight = 120;
    HouseData& tree = g_HouseData[kTree];
    tree = HouseData{};
    tree.nModelID = kTree;
    tree.nKind = kHouseKindTree;
    tree.nValues[0] = 500;
    // Lot model 0 gets a nonzero first value so that houses on empty plots can be made.
    g_HouseData[0] = HouseData{};
    g_HouseData[0].nValues[0] = 1;
  }
  void TearDown() override {
    ResetMapMgr();
    g_Wap.Term();
    g_RezMgr.CloseAll();
    ResetWorld();
    SceneRecordTest::TearDown();
  }
  // Runs both before and after each test, so the globals the logics read start from fixed values.
  static void ResetWorld() {
    ResetMapMgr();
    // The set goes with the scene's image manager.
    g_MapMgr.m_pDummyMapSet = nullptr;
    g_HouseImageMgr = CHouseImageMgr{};
    HD_Clear();
    g_Track = 1;
    g_nCurrentTown = 2;
    // Sub-state 2 is the one in which reminders pulse, as the reminder test shows against 1.
    g_nPlaySubState = 2;
    g_GameTime = 0;
    // Starting at 5000 ms puts the level past its first second, when appearing icons play their
    // cues.
    g_nLevelElapsedMs = 5000;
    g_bCurrencySymbolAtEnd = false;
    g_SoundCueCalls.clear();
  }
  // The live numbers as "kind value digit-set", in scene order.
  static std::vector<std::string> Numbers() {
    std::vector<std::string> numbers;
    for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite()) {
      // Only number sprites are kept. A deleted sprite is skipped, and a sprite with no digit set
      // gets an empty set name.
      auto* pNumber = dynamic_cast<CSpriteNum*>(p);
      if (pNumber == nullptr || p->HasWapFlags(kDynFlagDelete))
        continue;
      const CImageSet* pSet = pNumber->GetImageSet();
      numbers.push_back(std::to_string(p->GetId()) + " " + std::to_string(pNumber->m_nValue) + " " +
                        (pSet != nullptr ? pSet->GetNameText() : std::string()));
    }
    return numbers;
  }
  // A plot at (x, y) with a structure of the model.
  static PlotRecord& Place(int32_t nIndex, int32_t x, int32_t y, int32_t nModel = kHouse, int32_t nOwner = 1) {
    // The map's plot count is raised to cover the index, because logics treat a plot index past
    // the count as no plot.
    g_MapMgr.m_nPlots = std::max(g_MapMgr.m_nPlots, nIndex + 1);
    PlotRecord& plot = g_Plots[nIndex];
    // The record is cleared first, so an index reused inside a loop starts fresh.
    ClearPlotRecord(&plot);
    plot.nPlot = nIndex;
    plot.xMap = x;
    plot.yMap = y;
    EXPECT_TRUE(CreateHouseRecord(&plot.House, nModel, nIndex, nOwner));
    return plot;
  }
  // A job of the type that shows (its workers have arrived), at a progress in percent.
  static void GiveJob(PlotRecord& plot, int32_t nType, int32_t nPercent, int32_t nData = 0) {
    // The job lasts 10000 ms, so a percentage × 100 ms gives that progress; for example, 50 % is
    // 5000 ms.
    ASSERT_TRUE(StartPlotJob(&plot.Job, nType, plot.nPlot, nData, 10000, 2, false));
    plot.Job.bStarted = true;
    plot.Job.nElapsed = static_cast<uint32_t>(nPercent) * 100;
  }
  static CSprite* Make(const char* pszLogic, const PlotRecord* pPlot, int32_t x = 0, int32_t y = 0, int32_t z = 105,
                       int32_t nKind = 5599) {
    CSprite* pSprite = g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName(pszLogic, nKind, x, y, z, 0);
    EXPECT_NE(pSprite, nullptr) << pszLogic;
    // A null plot leaves the sprite with no plot, which EveryLogicWithoutAPlotDoesNothing relies
    // on.
    if (pSprite != nullptr)
      SetLogicPlot(pSprite, pPlot);
    return pSprite;
  }
  // One game frame: the game clock, the level clock and the scene's frame time move together.
  static void Frame(uint32_t nMs = kFrameMs) {
    g_GameTime += nMs;
    g_nLevelElapsedMs += nMs;
    // Logic timers advance by the scene's frame time, while states depend on the game and level
    // clocks, so all three move by the same amount.
    g_WapFrameDelta = nMs;
    g_Wap.m_pDynamicMgr->Update(false);
  }
  static void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i)
      Frame();
  }
  static int32_t CountCalls(const std::vector<std::string>& calls, const std::string& sLine) {
    return static_cast<int32_t>(std::count(calls.begin(), calls.end(), sLine));
  }
  // How many times the cue is playing now; each call of it starts one more. The count starts again at 0.
  static int32_t TakePlays(const char* pszCue) {
    CSound* pSound = g_Wap.m_pSoundMgr->FindSound(pszCue);
    EXPECT_NE(pSound, nullptr) << pszCue;
    // A missing sound or buffer gives -1, which never matches an expected 0 or 1.
    if (pSound == nullptr || pSound->GetBuffer() == nullptr)
      return -1;
    int32_t n = 0;
    for (CKivDirectSoundBufferInst* pInst : pSound->GetBuffer()->GetInstances())
      n += pInst->IsPlaying() ? 1 : 0;
    // Stopping every instance resets the count, so the next call sees only plays started after
    // this one.
    pSound->GetBuffer()->StopAll();
    return n;
  }
  static std::string SetName(const CSprite* pSprite) {
    return pSprite->GetImageSet() != nullptr ? pSprite->GetImageSet()->GetNameText() : "";
  }
  static bool Shown(const CSprite* pSprite) { return !IsHouseSpriteConcealed(pSprite); }
  CKivOggVorbisDecoderWap32 m_Ogg;

  static std::vector<CDynamic*> SpritesOfKind(int32_t nKind) {
    std::vector<CDynamic*> found;
    for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite())
      if (p->GetId() == nKind && !p->HasWapFlags(kDynFlagDelete))
        found.push_back(p);
    return found;
  }
};

TEST_F(HouseLogicsTest, EachPlotStateShowsItsIconReminderAndCue) {
  struct Row {
    int32_t nState, nPrime, nOwner;
    const char* pszIcon;
    const char* pszReminder;
    const char* pszCue;
  } rows[] = {
      {1, 0, 1, "GAME_HOUSES_ICONS_DAMAGED", "GAME_DAMAGEREMINDER", "GAME_HOUSE_DAMAGEAPPEAR"},
      {3, 0, 1, "GAME_HOUSES_ICONS_FORSALE_BLUE", nullptr, "GAME_HOUSE_FORSALEAPPEAR"},
      {3, 0, 0, "GAME_HOUSES_ICONS_FORSALE_RED", nullptr, "GAME_HOUSE_FORSALEAPPEAR"},
      // Gold on a prime plot, whoever owns it.
      {3, 4, 0, "GAME_HOUSES_ICONS_FORSALE_GOLD", nullptr, "GAME_HOUSE_FORSALEAPPEAR"},
      {3, 4, 1, "GAME_HOUSES_ICONS_FORSALE_GOLD", nullptr, "GAME_HOUSE_FORSALEAPPEAR"},
      {7, 0, 0, "GAME_HOUSES_ICONS_BUYOFFER", "GAME_OFFERREMINDER", "GAME_HOUSE_BUYOFFERAPPEAR"},
      {8, 0, 1, "GAME_HOUSES_ICONS_TAXES", "GAME_TAXREMINDER", "GAME_HOUSE_TAXESAPPEAR"},
      {9, 0, 1, "GAME_HOUSES_ICONS_MAIL", "GAME_MAILREMINDER", "GAME_HOUSE_MAILAPPEAR"},
      {13, 0, 1, "GAME_HOUSES_ICONS_HELPWANTED", "GAME_HELPWANTEDREMINDER", "GAME_HOUSE_HELPWANTEDAPPEAR"},
      {14, 0, 1, "GAME_HOUSES_ICONS_PARKDIRTY", "GAME_PARKDIRTYREMINDER", "GAME_HOUSE_PARKDIRTYAPPEAR"},
      {17, 0, 1, "GAME_HOUSES_ICONS_ROYALTYCHECK", "GAME_ROYALTYCHECKREMINDER", "GAME_HOUSE_ROYALTYCHECKAPPEAR"},
      {20, 0, 1, "GAME_HOUSES_ICONS_SMOKE", "GAME_SMOKEREMINDER", "GAME_HOUSE_SMOKEAPPEAR"},
      {22, 0, 1, "GAME_HOUSES_ICONS_MEDIC", "GAME_MEDICREMINDER", "GAME_HOUSE_MEDICAPPEAR"},
      {24, 0, 1, "GAME_HOUSES_ICONS_ROWDY", "GAME_ROWDYREMINDER", "GAME_HOUSE_ROWDYAPPEAR"},
      {27, 0, 1, "GAME_HOUSES_ICONS_DAMAGED", "GAME_DAMAGEREMINDER", "GAME_HOUSE_BREAKDOWNAPPEAR"},
      // States without an icon show nothing and stay quiet.
      {0, 0, 1, nullptr, nullptr, nullptr},
      {2, 0, 1, nullptr, nullptr, nullptr},
      {18, 0, 1, nullptr, nullptr, nullptr},
  };
  // Each row gets its own plot index, so a row's state never reaches the next row's icon.
  int32_t nIndex = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "state " << row.nState << ", prime " << row.nPrime << ", owner " << row.nOwner);
    PlotRecord& plot = Place(nIndex++, 300, 300, kHouse, row.nOwner);
    plot.Prime = row.nPrime;
    plot.nState = row.nState;
    CSprite* pIcon = Make("HouseStateLogic", &plot);
    ASSERT_NE(pIcon, nullptr);
    // The cue log is cleared so each row starts with an empty one.
    g_SoundCueCalls.clear();
    // Twelve frames is 600 ms.
    Frames(12);  // past the pop-in
    if (row.pszIcon == nullptr) {
      EXPECT_FALSE(Shown(pIcon));
      continue;
    }
    EXPECT_TRUE(Shown(pIcon));
    EXPECT_EQ(SetName(pIcon), row.pszIcon);
    // The pop-in ends at frame 12.
    EXPECT_EQ(pIcon->GetFrame(), 12);
    EXPECT_EQ(pIcon->GetAniProg().GetAni(),
              row.pszReminder != nullptr ? g_Wap.m_pAniMgr->FindAni(row.pszReminder) : nullptr);
    EXPECT_EQ(TakePlays(row.pszCue), 1);
    // The icon is flagged for deletion so it does not keep running under later rows.
    pIcon->AddWapFlags(kDynFlagDelete);
  }
}

TEST_F(HouseLogicsTest, ADamagedPlotsIconPopsInThenSettlesQuietlyInTheLevelsFirstSecond) {
  // The level clock starts at 0, so the icon's first appearance falls inside the first second.
  g_nLevelElapsedMs = 0;
  PlotRecord& plot = Place(0, 300, 300);
  CSprite* pIcon = Make("HouseStateLogic", &plot);
  ASSERT_NE(pIcon, nullptr);
  // While the plot is idle, the icon stays hidden.
  Frame(25);
  EXPECT_FALSE(Shown(pIcon));
  plot.nState = kPlotStateDamaged;
  // Every 25 ms: 1 to 20 over 300 ms, then 19 to 12 over 125 ms, then at rest.
  const std::vector<int32_t> want = {1, 2, 4, 5, 7, 8, 10, 12, 13, 15, 16, 18, 20, 19, 18, 17, 15, 14, 12, 12, 12};
  std::vector<int32_t> frames;
  for (size_t i = 0; i < want.size(); ++i) {
    Frame(25);
    ASSERT_TRUE(Shown(pIcon)) << i;
    frames.push_back(pIcon->GetFrame());
  }
  EXPECT_EQ(frames, want);
  // At this point the level clock is only 550 ms, so the appearance made no sound.
  EXPECT_EQ(TakePlays("GAME_HOUSE_DAMAGEAPPEAR"), 0);
  EXPECT_EQ(SetName(pIcon), "GAME_HOUSES_ICONS_DAMAGED");

  // Repaired: the icon fades out over 250 ms; damaged again after the first second, it comes with its cue.
  plot.nState = kPlotStateIdle;
  Frame(25);
  EXPECT_TRUE(Shown(pIcon));
  // One frame after the repair the icon is still shown, now drawn with transparency.
  EXPECT_EQ(pIcon->m_uDrawFlags & kVisualDrawTransparency, kVisualDrawTransparency);
  Frames(5);
  EXPECT_FALSE(Shown(pIcon));
  // The level clock reaches 550 + 25 + 250 + 200 = 1025 ms, which passes the first second.
  Frames(4);
  ASSERT_GE(g_nLevelElapsedMs, 1000u);
  plot.nState = kPlotStateDamaged;
  Frame();
  EXPECT_TRUE(Shown(pIcon));
  // The pop-in starts over from frame 1, this time with its cue.
  EXPECT_EQ(pIcon->GetFrame(), 1);
  EXPECT_EQ(TakePlays("GAME_HOUSE_DAMAGEAPPEAR"), 1);
}

TEST_F(HouseLogicsTest, TheReminderPulsesOnlyWhilePlaying) {
  PlotRecord& plot = Place(0, 300, 300);
  plot.nState = kPlotStateMail;
  CSprite* pIcon = Make("HouseStateLogic", &plot);
  ASSERT_NE(pIcon, nullptr);
  Frames(12);
  ASSERT_EQ(pIcon->GetFrame(), 12);
  auto framesOver = [&](int32_t nFrames) {
    std::vector<int32_t> seen;
    for (int32_t i = 0; i < nFrames; ++i) {
      Frame();
      seen.push_back(pIcon->GetFrame());
    }
    return seen;
  };
  // In sub-state 1 the icon stays at frame 12 for 60 frames, or 3 s.
  g_nPlaySubState = 1;
  const std::vector<int32_t> still = framesOver(60);
  EXPECT_TRUE(std::all_of(still.begin(), still.end(), [](int32_t n) { return n == 12; }));
  g_nPlaySubState = 2;
  const std::vector<int32_t> playing = framesOver(60);
  EXPECT_TRUE(std::any_of(playing.begin(), playing.end(), [](int32_t n) { return n != 12; }));
}

TEST_F(HouseLogicsTest, BadgesStackUpTheColumnOverTheBadgesShowingBelowThem) {
  struct Row {
    bool bPrime, bZoned, bInspected, bStaged;
    int32_t nAppeal;
    uint32_t uBelow;
    int32_t nWantDY;
  } rows[] = {
      {false, false, false, false, 0, kBadgeAppeal, 55},
      {true, false, false, false, 0, kBadgeAppeal, 29},
      {false, true, false, false, 0, kBadgeAppeal, 29},
      {false, false, false, false, 12, kBadgeAppeal, 29},
      // The appraised badge of a prime, inspected and staged house, without and with appeal.
      {true, false, true, true, 0, kBadgeAppeal | kBadgeInspected | kBadgeStaged, -23},
      {true, false, true, true, -4, kBadgeAppeal | kBadgeInspected | kBadgeStaged, -49},
      // Only the badges it names count: the permit stands over the inspected badge alone.
      {false, false, true, true, 30, kBadgeInspected, 29},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "prime " << row.bPrime << " zoned " << row.bZoned << " inspected "
                                    << row.bInspected << " staged " << row.bStaged << " appeal " << row.nAppeal);
    PlotRecord& plot = Place(0, 400, 300);
    plot.Prime = row.bPrime ? 3 : 0;
    plot.Zoned = row.bZoned ? 3 : 0;
    plot.House.bInspected = row.bInspected;
    plot.House.bStaged = row.bStaged;
    plot.House.nAppeal = row.nAppeal;
    // The result is the plot's y plus the offset.
    EXPECT_EQ(GetHouseBadgeY(&plot, row.uBelow), 300 + row.nWantDY);
  }
}

TEST_F(HouseLogicsTest, TheInspectedBadgeFadesInOverTheAppealAndHidesDuringADemolition) {
  PlotRecord& plot = Place(0, 400, 300);
  plot.House.nAppeal = 12;
  CSprite* pBadge = Make("HouseInspectedLogic", &plot);
  ASSERT_NE(pBadge, nullptr);
  // The badge stays hidden until the house is inspected.
  Frames(2);
  EXPECT_FALSE(Shown(pBadge));
  plot.House.bInspected = true;
  Frame();
  EXPECT_TRUE(Shown(pBadge));
  EXPECT_EQ(SetName(pBadge), "GAME_HOUSES_ICONS_INSPECTED");
  EXPECT_EQ(pBadge->m_nX, 340);
  // The appeal of 12 shows, so the badge sits one step up, at 55 − 26. Its x is 60 pixels left of
  // the plot.
  EXPECT_EQ(pBadge->m_nY, 300 + 55 - 26);
  // Transparency runs from 255 to 0 over 200 ms, and the transparency draw flag is cleared when it
  // ends.
  EXPECT_EQ(pBadge->m_byTransparency, 255);
  Frame(100);
  EXPECT_EQ(pBadge->m_byTransparency, 128);  // halfway through 200 ms
  Frame(100);
  EXPECT_EQ(pBadge->m_byTransparency, 0);
  EXPECT_EQ(pBadge->m_uDrawFlags & kVisualDrawTransparency, 0u);
  GiveJob(plot, kJobDemolish, 20);
  Frame();
  EXPECT_FALSE(Shown(pBadge));
  // A power plant with its tech shows the stationed badge instead.
  plot.Job = PlotJob{};
  g_HouseData[kHouse].nKind = kHouseKindPower;
  plot.House.bHasTech = true;
  // Six frames, or 300 ms, pass before the badge shows its new set.
  Frames(6);
  EXPECT_TRUE(Shown(pBadge));
  EXPECT_EQ(SetName(pBadge), "GAME_HOUSES_ICONS_STATIONED");
}

TEST_F(HouseLogicsTest, TheJobMeterStandsAboveTheStructureButNeverAboveRow63) {
  g_HouseData[200] = g_HouseData[kHouse];
  g_HouseData[200].nModelID = 200;
  // A height of 0 falls back to the default of 140.
  g_HouseData[200].nRectHeight = 0;  // the default 140
  struct Row {
    int32_t nModel, nJob, nWantOffset;
  } rows[] = {{kHouse, kJobRepair, 65}, {200, kJobRepair, 85}, {kHouse, kJobDemolish, 32}, {0, kJobConstruct, 32}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "model " << row.nModel << " job " << row.nJob);
    PlotRecord& plot = Place(0, 400, 300, row.nModel);
    GiveJob(plot, row.nJob, 10);
    EXPECT_EQ(GetJobMeterOffset(&plot), row.nWantOffset);
  }
  PlotRecord& high = Place(1, 400, 100, 200);
  GiveJob(high, kJobRepair, 50);
  CSprite* pMeter = Make("HouseJobLogic", &high, 425, 100, 108);
  PlotRecord& low = Place(2, 700, 400, kHouse);
  CSprite* pLowMeter = Make("HouseJobLogic", &low, 725, 400, 108);
  ASSERT_NE(pMeter, nullptr);
  ASSERT_NE(pLowMeter, nullptr);
  Frames(8);
  // The meter's y is clamped to 63.
  EXPECT_EQ(pMeter->m_nY, 63);  // 100 - 85 would be 15
  EXPECT_TRUE(Shown(pMeter));
  // The other plot has no job: its meter waits hidden until one shows, placed for the model of that time.
  EXPECT_FALSE(Shown(pLowMeter));
  // The model is changed before the job appears, so the meter is placed for model 200: 400 − 85.
  low.House.nModel = 200;
  GiveJob(low, kJobRepair, 0);
  Frame();
  EXPECT_EQ(pLowMeter->m_nY, 400 - 85);
}

TEST_F(HouseLogicsTest, TheMeterFillIsCutAtTheJobsProgressAndItsIconIsTheJobType) {
  PlotRecord& plot = Place(0, 400, 400);
  CSprite* pMeter = Make("HouseJobLogic", &plot, 425, 400, 108);
  ASSERT_NE(pMeter, nullptr);
  // On its first frame the meter makes one bar child (kind 5536) and one icon child (kind 5537).
  // The icon sits 67 pixels left of the meter.
  Frame();
  std::vector<CDynamic*> bars = SpritesOfKind(5536);
  std::vector<CDynamic*> icons = SpritesOfKind(5537);
  ASSERT_EQ(bars.size(), 1u);
  ASSERT_EQ(icons.size(), 1u);
  auto* pBar = static_cast<CSprite*>(bars[0]);
  auto* pIcon = static_cast<CSprite*>(icons[0]);
  EXPECT_EQ(pIcon->m_nX, 425 - 67);
  Frame();
  // With no job, both children stay hidden.
  EXPECT_FALSE(Shown(pBar));
  EXPECT_FALSE(Shown(pIcon));

  GiveJob(plot, kJobPaint, 0);
  Frames(7);  // past the 250 ms fade
  EXPECT_TRUE(Shown(pMeter));
  EXPECT_TRUE(Shown(pBar));
  EXPECT_TRUE(Shown(pIcon));
  EXPECT_EQ(SetName(pIcon), "GAME_BAR_METERS_ICONS");
  // The icon's frame is the job type. The bar and the meter use fixed frames 1 and 2.
  EXPECT_EQ(pIcon->GetFrame(), kJobPaint);
  EXPECT_EQ(pBar->GetFrame(), 1);
  EXPECT_EQ(pMeter->GetFrame(), 2);
  EXPECT_EQ(pBar->m_nY, pMeter->m_nY);
  const int32_t nWidth = pBar->GetImage()->m_nWidth;
  const int32_t nLeft = pBar->m_nX - pBar->GetImage()->m_nCentreX;
  ASSERT_EQ(nWidth, 100);
  // The bar is 100 pixels wide, so the clip's right edge is left + percent − 1. At 0 % it ends
  // left of its left edge, and at 33 % it ends at left + 32.
  for (int32_t nPercent : {0, 33, 50, 100}) {
    plot.Job.nElapsed = static_cast<uint32_t>(nPercent) * 100;
    Frame();
    EXPECT_EQ(pBar->m_rcClip.nLeft, nLeft) << nPercent;
    EXPECT_EQ(pBar->m_rcClip.nRight, nLeft + nPercent - 1) << nPercent;
  }

  // A finished job fades the three out together; the children die with the meter.
  plot.Job = PlotJob{};
  // After 100 ms the fade is partway: the bar's transparency matches the meter's and is still
  // above 0.
  Frames(2);
  EXPECT_EQ(pBar->m_byTransparency, pMeter->m_byTransparency);
  EXPECT_GT(pMeter->m_byTransparency, 0);
  Frames(5);
  EXPECT_FALSE(Shown(pMeter));
  EXPECT_FALSE(Shown(pBar));
  // Within two frames of flagging the meter, no bar or icon sprite remains live.
  pMeter->AddWapFlags(kDynFlagDelete);
  Frames(2);
  EXPECT_TRUE(SpritesOfKind(5536).empty());
  EXPECT_TRUE(SpritesOfKind(5537).empty());
}

TEST_F(HouseLogicsTest, JobPicturesSpreadTheFirst95PercentOverTheirFrames) {
  for (int32_t nFrame = 1; nFrame <= 8; ++nFrame)
    ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(4, 4, "TEST_PICTURE_EIGHT", nFrame, false), nullptr);
  for (int32_t nFrame = 0; nFrame <= 5; ++nFrame)
    ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(4, 4, "TEST_PICTURE_SIX", nFrame, false), nullptr);
  const CImageSet* pEight = g_Wap.m_pImageMgr->FindImageSet("TEST_PICTURE_EIGHT");
  const CImageSet* pSix = g_Wap.m_pImageMgr->FindImageSet("TEST_PICTURE_SIX");
  struct Row {
    const CImageSet* pSet;
    int32_t nPercent, nWant;
  } rows[] = {{pEight, 0, 1}, {pEight, 50, 4}, {pEight, 94, 7}, {pEight, 95, 8}, {pEight, 100, 8}, {pSix, 0, 0},
              {pSix, 19, 1},  {pSix, 50, 2},   {pSix, 95, 5},   {pSix, 100, 5},  {nullptr, 50, 0}};
  for (const Row& row : rows)
    EXPECT_EQ(GetJobPictureFrame(row.pSet, row.nPercent), row.nWant) << row.nPercent << "%";
}

// A house picture of the kind with blank frames first..last, under the name the theme gives it.
void AddHousePicture(int32_t nKind, int32_t nModel, int32_t nFirst, int32_t nLast) {
  // The name comes from the house image manager under the current theme, so the logics' own
  // lookups reach the blank frames added here.
  const char* pszName = g_HouseImageMgr.GetHouseImageName(nKind, nModel);
  ASSERT_NE(pszName, nullptr);
  const std::string sName = pszName;
  for (int32_t nFrame = nFirst; nFrame <= nLast; ++nFrame)
    ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(4, 4, sName.c_str(), nFrame, false), nullptr) << sName;
}

TEST_F(HouseLogicsTest, JobPicturesShowTheJobsModelWhileTheJobShowsAndWaitUnderTheBlast) {
  ASSERT_TRUE(g_HouseImageMgr.SetHouseImageTheme("NORMAL"));
  AddHousePicture(kHouseImageConstruct, kHouse, 1, 8);
  AddHousePicture(kHouseImageConstruct, kTree, 1, 8);
  AddHousePicture(kHouseImageDemolish, kHouse, 1, 8);
  AddHousePicture(kHouseImageDemolish, kTree, 1, 8);
  const std::string sBuild = g_HouseImageMgr.GetHouseImageName(kHouseImageConstruct, kHouse);

  // A lot being built shows the model being built, once the workers are there.
  PlotRecord& lot = Place(0, 300, 400, 0);
  // The job data names the model being built, so the empty lot shows kHouse's construction
  // picture.
  ASSERT_TRUE(StartPlotJob(&lot.Job, kJobConstruct, 0, kHouse, 10000, 2, false));
  CSprite* pBuild = Make("HouseConstructLogic", &lot, 300, 400, 40);
  ASSERT_NE(pBuild, nullptr);
  Frames(2);
  // The job has not started yet, so nothing shows.
  EXPECT_FALSE(Shown(pBuild));
  lot.Job.bStarted = true;
  struct Step {
    int32_t nPercent, nWantFrame;
  } steps[] = {{0, 1}, {50, 4}, {95, 8}, {100, 8}};
  for (const Step& step : steps) {
    lot.Job.nElapsed = static_cast<uint32_t>(step.nPercent) * 100;
    Frame();
    EXPECT_TRUE(Shown(pBuild)) << step.nPercent;
    EXPECT_EQ(SetName(pBuild), sBuild);
    EXPECT_EQ(pBuild->GetFrame(), step.nWantFrame) << step.nPercent << "%";
  }
  // Once the job is cleared, the picture hides on the next frame.
  lot.Job = PlotJob{};
  Frame();
  EXPECT_FALSE(Shown(pBuild));

  // Reforesting shows the planted model's building picture; a harvest the tree's demolition picture.
  PlotRecord& grove = Place(1, 600, 400, 0);
  // The job data kTree makes reforesting show the tree's construction picture.
  GiveJob(grove, kJobReforest, 50, kTree);
  CSprite* pPlant = Make("HouseReforestLogic", &grove, 600, 400, 40);
  ASSERT_NE(pPlant, nullptr);
  Frame();
  EXPECT_TRUE(Shown(pPlant));
  EXPECT_EQ(SetName(pPlant), g_HouseImageMgr.GetHouseImageName(kHouseImageConstruct, kTree));
  PlotRecord& wood = Place(2, 800, 400, kTree);
  GiveJob(wood, kJobHarvest, 0);
  CSprite* pCut = Make("HouseHarvestLogic", &wood, 800, 400, 35);
  ASSERT_NE(pCut, nullptr);
  Frame();
  EXPECT_TRUE(Shown(pCut));
  EXPECT_EQ(SetName(pCut), g_HouseImageMgr.GetHouseImageName(kHouseImageDemolish, kTree));

  // The demolition picture waits under its blast until the blast has cleared the structure off the map.
  PlotRecord& house = Place(3, 300, 600);
  GiveJob(house, kJobDemolish, 0);
  CSprite* pWreck = Make("HouseDemolishLogic", &house, 300, 600, 35);
  ASSERT_NE(pWreck, nullptr);
  Frame();
  // The first frame of the demolition spawns one blast sprite (kind 5509). The picture stays
  // hidden beneath it.
  EXPECT_EQ(SpritesOfKind(5509).size(), 1u);
  EXPECT_FALSE(Shown(pWreck));
  Frames(5);
  EXPECT_FALSE(Shown(pWreck));
  Frame();  // 300 ms
  EXPECT_TRUE(Shown(pWreck));
  EXPECT_EQ(pWreck->GetFrame(), 1);
  // A tree falls without a blast: its picture shows at once.
  PlotRecord& tree = Place(4, 600, 600, kTree);
  // A tree has no blast, so its demolition picture shows on the first frame.
  GiveJob(tree, kJobDemolish, 0);
  CSprite* pFell = Make("HouseDemolishLogic", &tree, 600, 600, 35);
  ASSERT_NE(pFell, nullptr);
  Frame();
  EXPECT_TRUE(Shown(pFell));
}

TEST_F(HouseLogicsTest, TheDemolitionBlastGoesOffOnceClearsTheMapAfter300MsAndIsGoneAfterASecond) {
  PlotRecord& plot = Place(0, 400, 400);
  GiveJob(plot, kJobDemolish, 0);
  CSprite* pBlast = Make("HouseDemolishExploLogic", &plot, 400, 400, 38);
  ASSERT_NE(pBlast, nullptr);
  Frame();
  EXPECT_TRUE(Shown(pBlast));
  // The blast stands 32 pixels above the plot and starts at its set's first frame with one cue.
  EXPECT_EQ(pBlast->m_nY, 400 - 32);
  EXPECT_EQ(SetName(pBlast), "GAME_HOUSES_EXPLO");
  const CImageSet* pSet = pBlast->GetImageSet();
  ASSERT_NE(pSet, nullptr);
  EXPECT_EQ(pBlast->GetFrame(), pSet->GetFirst());
  EXPECT_EQ(TakePlays("GAME_HOUSE_DEMOLISHEXPLO"), 1);
  // The step word goes from 0 to 1 once 300 ms have passed.
  EXPECT_EQ(pBlast->m_pLogic->m_nWorkA[kWordHouseStep], 0);
  Frames(6);  // 300 ms
  EXPECT_EQ(pBlast->m_pLogic->m_nWorkA[kWordHouseStep], 1);
  Frames(13);  // 950 ms: near the end, not yet the last frame
  EXPECT_GT(pBlast->GetFrame(), pSet->GetFirst() + (pSet->GetLast() - pSet->GetFirst()) / 2);
  EXPECT_LT(pBlast->GetFrame(), pSet->GetLast());
  EXPECT_FALSE(pBlast->HasWapFlags(kDynFlagDelete));
  Frame();
  // One more frame and the blast has removed itself, with no further cue.
  EXPECT_TRUE(SpritesOfKind(5599).empty());
  EXPECT_EQ(TakePlays("GAME_HOUSE_DEMOLISHEXPLO"), 0);

  // No blast on a tree lot, nor once the demolition is past 10 %.
  struct Row {
    int32_t nModel, nPercent;
    bool bWant;
  } rows[] = {{kTree, 0, false}, {kHouse, 11, false}, {kHouse, 10, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "model " << row.nModel << " at " << row.nPercent << "%");
    g_SoundCueCalls.clear();
    PlotRecord& other = Place(1, 600, 400, row.nModel);
    GiveJob(other, kJobDemolish, row.nPercent);
    CSprite* pOther = Make("HouseDemolishExploLogic", &other, 600, 400, 38);
    ASSERT_NE(pOther, nullptr);
    const uint32_t uSerial = pOther->GetSerial();
    Frame();
    EXPECT_EQ(!SpritesOfKind(5599).empty(), row.bWant);
    EXPECT_EQ(TakePlays("GAME_HOUSE_DEMOLISHEXPLO"), row.bWant ? 1 : 0);
    // Removes the sprite if it did not go off, so the next row starts with no blast of kind 5599.
    KillSprite(uSerial);  // gone already unless it went off
    Frame();
  }
}

TEST_F(HouseLogicsTest, ThePriceShowsTheValueForSaleAndTheOfferInTheirColours) {
  struct Row {
    int32_t nState, nPrime, nOwner;
    bool bSignAtEnd;
    std::string sWant;
  } rows[] = {
      {kPlotStateForSale, 0, 1, false, "GAME_NUMBERS_BLUE"},
      {kPlotStateForSale, 0, 0, true, "GAME_NUMBERS_RED"},
      {kPlotStateForSale, 2, 1, false, "GAME_NUMBERS_GOLD"},
      {kPlotStateOffer, 2, 0, false, "GAME_NUMBERS_RED"},
      {kPlotStateIdle, 0, 1, false, ""},
  };
  int32_t nIndex = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "state " << row.nState << " prime " << row.nPrime << " owner " << row.nOwner);
    g_bCurrencySymbolAtEnd = row.bSignAtEnd;
    PlotRecord& plot = Place(nIndex++, 400, 400, kHouse, row.nOwner);
    plot.Prime = row.nPrime;
    plot.nState = row.nState;
    plot.House.nOfferPrice = 38000;
    CSprite* pPrice = Make("HousePriceLogic", &plot, 400, 400, 112);
    ASSERT_NE(pPrice, nullptr);
    Frames(8);
    if (row.sWant.empty()) {
      EXPECT_TRUE(Numbers().empty());
      continue;
    }
    // An offer shows the offer price; a plot for sale shows the house value.
    const int32_t nValue = row.nState == kPlotStateOffer ? 38000 : GetHouseValue(&plot.House, 0);
    EXPECT_EQ(Numbers(), std::vector<std::string>{"5510 " + std::to_string(nValue) + " " + row.sWant});
    // State 15 while the price is shown. After 300 ms idle it has faded out into state 5.
    EXPECT_EQ(pPrice->m_pLogic->m_nState, 15);
    // Leaving the state fades the price out over 250 ms.
    plot.nState = kPlotStateIdle;
    Frames(6);
    EXPECT_EQ(pPrice->m_pLogic->m_nState, 5);
  }
  EXPECT_EQ(GetPriceDigitImages(0), g_Wap.m_pImageMgr->FindImageSet("GAME_NUMBERS_BLUE"));
  EXPECT_EQ(GetPriceDigitImages(2), g_Wap.m_pImageMgr->FindImageSet("GAME_NUMBERS_GOLD"));
  // Only indices in the table give a set; 3 and -1 give null.
  EXPECT_EQ(GetPriceDigitImages(3), nullptr);
  EXPECT_EQ(GetPriceDigitImages(-1), nullptr);
}

TEST_F(HouseLogicsTest, TheHouseValueFliesToTheEarningsAndLandsOnce) {
  PlotRecord& plot = Place(0, 400, 300);
  const int32_t nValue = GetHouseValue(&plot.House, 0);
  const int64_t nEarningsBefore = g_CurrentUser.WorldEarnings;
  CSprite* pFlight = Make("HouseAddValueToEarningsLogic", &plot, 400, 300, 112);
  ASSERT_NE(pFlight, nullptr);
  // The number fades in from 200 ms and takes off at 600 ms.
  pFlight->m_pLogic->m_nWorkA[kWordEarningsStart] = 200;
  pFlight->m_pLogic->m_nWorkA[kWordEarningsFlight] = 600;
  Frames(2);
  EXPECT_FALSE(Shown(pFlight));
  // The number child is already made, with the house value and the earnings digits, while the
  // sprite is still hidden.
  EXPECT_EQ(Numbers(), std::vector<std::string>{"5510 " + std::to_string(nValue) + " GAME_EARNINGS_NUMBERS"});
  Frames(2);  // 200 ms: it fades in
  EXPECT_TRUE(Shown(pFlight));
  EXPECT_EQ(TakePlays("GAME_HOUSE_ADDEARNINGSSTART"), 1);
  Frames(8);  // 600 ms: it takes off towards (264, 23) for 300 + 200 ms
  EXPECT_EQ(TakePlays("GAME_HOUSE_ADDEARNINGSFLY"), 1);
  Frames(5);
  // After 250 ms of flight the sprite is at 332, halfway from 400 to the landing x of 264, and no
  // earnings have been added yet.
  EXPECT_EQ(pFlight->m_nX, 400 - 136 / 2);
  EXPECT_EQ(g_CurrentUser.WorldEarnings, nEarningsBefore);
  Frames(5);
  EXPECT_EQ(pFlight->m_nX, 264);
  EXPECT_EQ(pFlight->m_nY, 23);
  // On landing the earnings go up by the value once, and four sparkles (kind 2101) appear.
  EXPECT_EQ(TakePlays("GAME_HOUSE_ADDEARNINGSLAND"), 1);
  EXPECT_EQ(g_CurrentUser.WorldEarnings, nEarningsBefore + nValue);
  const std::vector<CDynamic*> sparkles = SpritesOfKind(2101);
  ASSERT_EQ(sparkles.size(), 4u);
  for (size_t i = 0; i < sparkles.size(); ++i) {
    const CDynamic* p = sparkles[i];
    // Each sparkle lies within 60 pixels either side of the landing x, and from 15 above to 13
    // below its y.
    EXPECT_GE(p->m_nX, 204);
    EXPECT_LE(p->m_nX, 324);
    EXPECT_GE(p->m_nY, 8);
    EXPECT_LE(p->m_nY, 36);
    // Each waits 30 to 60 ms longer than the one before (all four have already waited out one frame).
    if (i >= 2) {
      const uint32_t uGap = p->m_pLogic->m_uDelay - sparkles[i - 1]->m_pLogic->m_uDelay;
      EXPECT_GE(uGap, 30u) << i;
      EXPECT_LE(uGap, 60u) << i;
    }
  }
  Frames(8);
  EXPECT_TRUE(SpritesOfKind(5599).empty());
  // Eight more frames remove the sprite, and the earnings are not added a second time.
  EXPECT_EQ(g_CurrentUser.WorldEarnings, nEarningsBefore + nValue);
}

TEST_F(HouseLogicsTest, EveryLogicWithoutAPlotDoesNothing) {
  const char* const names[] = {
      "HouseBaseLogic",      "HouseJobLogic",           "HouseJobBarLogic",  "HouseJobIconLogic",
      "HouseStateLogic",     "HouseUpgradeLogic",       "HouseWorkersLogic", "HouseConstructLogic",
      "HouseDemolishLogic",  "HouseDemolishExploLogic", "HousePriceLogic",   "HousePrimeLogic",
      "HouseInspectedLogic", "HousePermitLogic",        "HouseDonateLogic",  "HouseAddValueToEarningsLogic",
      "HouseRestoreLogic",   "HouseReforestLogic",      "HouseHarvestLogic",
  };
  for (const char* pszName : names) {
    CSprite* pSprite = Make(pszName, nullptr);
    ASSERT_NE(pSprite, nullptr) << pszName;
    // Every logic returns 0 when its sprite has no plot.
    EXPECT_EQ(pSprite->m_pLogic->Call(pSprite), 0) << pszName;
    // A plot index past the map's plots counts as none too.
    pSprite->m_pLogic->m_nWorkB[kWordBLogicPlot] = kMaxPlots + 5;
    EXPECT_EQ(pSprite->m_pLogic->Call(pSprite), 0) << pszName;
  }
}

TEST_F(HouseLogicsTest, UpgradesWorkersPrimeAndDonateStandInTheirPlaces) {
  PlotRecord& plot = Place(0, 400, 300);
  plot.Prime = 5;
  ASSERT_TRUE(AddHouseUpgrade(&plot.House));
  ASSERT_TRUE(AddHouseUpgrade(&plot.House));
  GiveJob(plot, kJobRepair, 10);
  // Two arrivals and two upgrades give frame 2 for both icons.
  plot.Job.nArrivals = 2;
  plot.House.bBankAdvisor = true;
  CSprite* pUpgrades = Make("HouseUpgradeLogic", &plot);
  CSprite* pWorkers = Make("HouseWorkersLogic", &plot);
  CSprite* pPrime = Make("HousePrimeLogic", &plot);
  CSprite* pDonate = Make("HouseDonateLogic", &plot);
  PlotRecord& plain = Place(1, 700, 300);
  // The plain plot is neither prime nor zoned, so its prime badge of kind 5511 removes itself.
  CSprite* pPlainPrime = Make("HousePrimeLogic", &plain, 0, 0, 105, 5511);
  ASSERT_TRUE(pUpgrades && pWorkers && pPrime && pDonate && pPlainPrime);
  Frames(6);
  EXPECT_EQ(SetName(pUpgrades), "GAME_HOUSES_ICONS_UPGRADES");
  EXPECT_EQ(pUpgrades->GetFrame(), 2);
  // The offsets from the plot at (400, 300) are: upgrades (−9, +72), workers (+50, +62), prime
  // (−57, +55), donate y +3.
  EXPECT_EQ(pUpgrades->m_nX, 391);
  EXPECT_EQ(pUpgrades->m_nY, 372);
  EXPECT_EQ(SetName(pWorkers), "GAME_HOUSES_ICONS_WORKERS");
  EXPECT_EQ(pWorkers->GetFrame(), 2);
  EXPECT_EQ(pWorkers->m_nX, 450);
  EXPECT_EQ(pWorkers->m_nY, 362);
  EXPECT_TRUE(Shown(pPrime));
  EXPECT_EQ(SetName(pPrime), "GAME_HOUSES_ICONS_PRIME");
  EXPECT_EQ(pPrime->GetAniProg().GetAni(), g_Wap.m_pAniMgr->FindAni("GAME_PRIME"));
  EXPECT_EQ(pPrime->m_nX, 343);
  EXPECT_EQ(pPrime->m_nY, 355);
  EXPECT_TRUE(Shown(pDonate));
  EXPECT_EQ(SetName(pDonate), "GAME_HOUSES_ICONS_BANKADVISOR");
  EXPECT_EQ(pDonate->m_nY, 303);
  // Not prime nor zoned: the badge is gone at once.
  EXPECT_TRUE(SpritesOfKind(5511).empty());

  // Fast workers wear the lightning set; a zoned plot's badge stands still; a demolition hides the upgrades.
  plot.Job.bFast = true;
  plot.Zoned = 5;
  // Replacing the job wipes bFast, so it is set again after GiveJob.
  plot.Job = PlotJob{};
  GiveJob(plot, kJobDemolish, 5);
  plot.Job.bFast = true;
  Frame();
  EXPECT_EQ(SetName(pWorkers), "GAME_HOUSES_ICONS_WORKERS_LIGHTNING");
  // A zoned plot shows the zoned set with no animation.
  EXPECT_EQ(SetName(pPrime), "GAME_HOUSES_ICONS_ZONED");
  EXPECT_EQ(pPrime->GetAniProg().GetAni(), nullptr);
  // The demolition hides the upgrade icon.
  EXPECT_FALSE(Shown(pUpgrades));
}

}  // namespace
