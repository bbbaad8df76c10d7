// The bar menus' meters on sprites of the program's scene, driven frame by frame: how far each reveals its
// fill for an order or a job, when each hides, the percent helpers; the award banner's drop, stay and exit;
// and the award list's two resets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrlSprite.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/GameStats.h"
#include "game/base/HouseData.h"
#include "game/base/MapTypes.h"
#include "game/base/PlayRun.h"
#include "game/interface/BarMeters.h"
#include "game/play/PlayState.h"
#include "game/world/MapMgr.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "tests/runtime/WapTestScene.h"

namespace kivtest {
namespace {

// Runs the bar meter logics and the award banner on sprites of a real scene, stepping the dynamic
// manager one 50 ms frame at a time. A meter sprite is created by logic name and given a target by
// SetBarMeterTarget: a timed order, a plot or a plot job. After a frame, its clip rectangle shows
// how many columns of the 640-wide fill are revealed, and its draw flags show whether it is
// hidden. The award tests add the banner and award images and follow the banner's position and
// state through its drop, stay and exit. A last test checks the two ways the award list is
// emptied.
constexpr uint32_t kFrameMs = 50;
constexpr int32_t kMeterX = 625;  // the fill is 640 wide: its left edge at 305
constexpr int32_t kMeterLeft = 305;
constexpr int32_t kHouseModel = 7;
constexpr int32_t kBankModel = 40;

class BarMetersTest : public SceneRecordTest {
protected:
  const char* InnerDevice() const override { return "memory"; }

  void SetUp() override {
    SceneRecordTest::SetUp();
    ResetWorld();
    ASSERT_TRUE(InitSceneOn(g_Wap));
    // The scene's templates are these logics themselves, whatever the registry holds at the time.
    for (const auto& [pszName, pLogic] : std::vector<std::pair<const char*, WapLogicFunc>>{
             {"BarMenuResGetMeterLogic", &BarMenuResGetMeterLogic},
             {"BarMenuJobMeterLogic", &BarMenuJobMeterLogic},
             {"BarMenuSpecialJobMeterLogic", &BarMenuSpecialJobMeterLogic},
             {"BarMenuBankJobMeterLogic", &BarMenuBankJobMeterLogic},
             {"AwardBarLogic", &AwardBarLogic},
             {"AwardItemLogic", &AwardItemLogic}})
      ASSERT_NE(Kiv_GuiLogicTemplate(&g_Wap, pszName, pLogic), nullptr) << pszName;
    // The meters put this blank image on themselves, and its 640 width sets the column counts
    // below.
    ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(640, 16, kBarMeterImageSet, 1, true), nullptr);
    // The meters and the banner read the play state, so a live one is installed here and removed
    // in TearDown.
    g_pPlayState = &m_PlayState;
  }
  void TearDown() override {
    g_pPlayState = nullptr;
    g_Wap.Term();
    ResetWorld();
    SceneRecordTest::TearDown();
  }
  static void ResetWorld() {
    ResetMapMgr();
    g_MapMgr.m_pDummyMapSet = nullptr;
    HD_Clear();
    g_Player.Reset();
    g_nPlaySubState = 2;
    g_GameTime = 1000;
    g_FrameDelta = static_cast<int32_t>(kFrameMs);
    // The mouse is put far off the view, so no frame counts as a hover or click unless a test
    // moves it.
    g_MouseX = g_MouseY = -1000;
    g_GameViewRect = KivRect{0, 0, 1023, 767};
  }
  // Defines nModel as a fresh entry of kind nKind, grows the plot count to cover nIndex, and puts
  // a cleared plot there with that model and owner.
  static PlotRecord& Place(int32_t nIndex, int32_t nModel, int32_t nKind, int32_t nOwner) {
    HouseData& entry = g_HouseData[nModel];
    entry = HouseData{};
    entry.nModelID = nModel;
    entry.nKind = nKind;
    entry.nValues[0] = 1000;  // a model with no value counts as undefined
    g_MapMgr.m_nPlots = std::max(g_MapMgr.m_nPlots, nIndex + 1);
    PlotRecord& plot = g_Plots[nIndex];
    ClearPlotRecord(&plot);
    plot.nPlot = nIndex;
    plot.House.nPlot = nIndex;
    plot.House.nModel = nModel;
    plot.House.nOwner = nOwner;
    return plot;
  }
  // Gives the plot a repair job with the given progress, so the plot meters and the percent
  // helpers have an elapsed time and a duration to read.
  static void GiveJob(PlotRecord& plot, uint32_t nElapsed, uint32_t nDuration) {
    plot.Job.nType = kJobRepair;
    plot.Job.nPlot = plot.nPlot;
    plot.Job.nElapsed = nElapsed;
    plot.Job.nDuration = nDuration;
  }
  static CSprite* Meter(const char* pszLogic, void* pTarget) {
    // Every meter is made at x 625, so a 640-wide fill centred there has its left edge at 305 and
    // a 200-wide one at 525.
    CSprite* pSprite = g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName(pszLogic, 42005, kMeterX, 717, 2552, 0);
    EXPECT_NE(pSprite, nullptr) << pszLogic;
    if (pSprite != nullptr)
      SetBarMeterTarget(pSprite, pTarget);
    return pSprite;
  }
  // Each frame advances game time and the frame delta by 50 ms before updating every dynamic, so n
  // frames cover n × 50 ms.
  static void Frames(int32_t n = 1) {
    for (int32_t i = 0; i < n; ++i) {
      g_GameTime += kFrameMs;
      g_WapFrameDelta = kFrameMs;
      g_Wap.m_pDynamicMgr->Update(false);
    }
  }
  static bool Shown(const CDynamic* p) { return (p->m_uDrawFlags & kVisualDrawHidden) == 0; }
  // The right edge is inclusive: it is the last column shown, so a right edge one left of the left
  // edge means nothing shows.
  static int32_t RightEdge(const CDynamic* p) { return p->m_rcClip.nRight; }

  CPlayState m_PlayState;
};

TEST_F(BarMetersTest, EachMeterRevealsItsFillAsFarAsItsProgress) {
  PlotRecord& plot = Place(0, kHouseModel, kHouseKindHouse, 1);
  PlotJob special;
  TimedOrder& order = g_Player.m_Orders[kOrderWorkers];
  order.bActive = true;
  special.nType = kJobRepair;
  // At 5000 of 10000 a meter shows 50 %, which is 320 of the 640 columns, so its right edge is 305
  // + 320 = 625; 2500 gives 25 %, or 160 columns. The bank meter at 1 of 10000 is at 0.01 %, which
  // is 0.064 of a column and adds none.
  struct Row {
    const char* pszLogic;
    uint32_t nElapsed;
    int32_t nRight;  // inclusive: the columns up to here show
  } rows[] = {
      {"BarMenuResGetMeterLogic", 0, kMeterLeft},  // one column at 0 %, as the order meters always had
      {"BarMenuResGetMeterLogic", 5000, kMeterLeft + 320},
      {"BarMenuResGetMeterLogic", 10000, kMeterLeft + 640},
      {"BarMenuJobMeterLogic", 0, kMeterLeft - 1},  // a job that has not begun shows nothing
      {"BarMenuJobMeterLogic", 2500, kMeterLeft + 160},
      {"BarMenuJobMeterLogic", 10000, kMeterLeft + 640},
      {"BarMenuJobMeterLogic", 12000, kMeterLeft + 640},  // overdue stays full
      {"BarMenuSpecialJobMeterLogic", 5000, kMeterLeft + 320},
      {"BarMenuBankJobMeterLogic", 0, kMeterLeft},
      {"BarMenuBankJobMeterLogic", 1, kMeterLeft},  // 0.01 % rounds to no column more
      {"BarMenuBankJobMeterLogic", 7500, kMeterLeft + 480},
  };
  for (const Row& row : rows) {
    order.nElapsed = special.nElapsed = row.nElapsed;
    order.nDuration = special.nDuration = 10000;
    GiveJob(plot, row.nElapsed, 10000);
    const std::string sLogic = row.pszLogic;
    // The order meter reads the timed order, the special meter a bare PlotJob, and the job and
    // bank meters the plot.
    void* pTarget = sLogic == "BarMenuResGetMeterLogic"       ? static_cast<void*>(&order)
                    : sLogic == "BarMenuSpecialJobMeterLogic" ? static_cast<void*>(&special)
                                                              : static_cast<void*>(&plot);
    CSprite* pMeter = Meter(row.pszLogic, pTarget);
    ASSERT_NE(pMeter, nullptr);
    Frames();
    EXPECT_TRUE(Shown(pMeter)) << row.pszLogic << " " << row.nElapsed;
    EXPECT_EQ(pMeter->m_rcClip.nLeft, 0);
    EXPECT_EQ(RightEdge(pMeter), row.nRight) << row.pszLogic << " " << row.nElapsed;
    ASSERT_NE(pMeter->GetImageSet(), nullptr);
    EXPECT_STREQ(pMeter->GetImageSet()->GetNameText(), kBarMeterImageSet);
    EXPECT_EQ(pMeter->GetFrame(), kBarMeterFillFrame);
    // The sprite is flagged for deletion and one more frame removes it, so each row starts with a
    // new meter.
    pMeter->AddWapFlags(kDynFlagDelete);
    Frames();
  }
}

TEST_F(BarMetersTest, WhenTheMetersHide) {
  // The rent cycle means something only once the player owns a house.
  TimedOrder& rent = g_Player.m_Orders[kOrderRent];
  rent.bActive = true;
  rent.nDuration = 15000;
  rent.nElapsed = 3000;
  CSprite* pRent = Meter("BarMenuResGetMeterLogic", &rent);
  // The bank is a building the player owns, which is not enough for the rent meter to show.
  PlotRecord& bank = Place(1, kBankModel, kHouseKindBuilding, 1);
  Frames();
  EXPECT_FALSE(Shown(pRent));
  Place(0, kHouseModel, kHouseKindHouse, 2);  // someone else's house does not count
  Frames();
  EXPECT_FALSE(Shown(pRent));
  Place(0, kHouseModel, kHouseKindHouse, 1);
  Frames();
  EXPECT_TRUE(Shown(pRent));

  // The bank's meter goes with its job and comes back with the next one.
  CSprite* pBank = Meter("BarMenuBankJobMeterLogic", &bank);
  Frames();
  EXPECT_FALSE(Shown(pBank));
  // A job at 1000 of 4000 brings the bank meter back. Clearing the job hides it again, and a new
  // job shows it even at 0 elapsed.
  GiveJob(bank, 1000, 4000);
  Frames();
  EXPECT_TRUE(Shown(pBank));
  ClearPlotJob(&bank);
  Frames();
  EXPECT_FALSE(Shown(pBank));
  GiveJob(bank, 0, 4000);
  Frames();
  EXPECT_TRUE(Shown(pBank));

  // The menus' off flag hides the job meters; a new target clears it.
  SetBarMeterOff(pBank, true);
  Frames();
  EXPECT_FALSE(Shown(pBank));
  SetBarMeterTarget(pBank, &bank);
  Frames();
  EXPECT_TRUE(Shown(pBank));

  // A rent cycle that is not running shows none of its fill: no rent is on its way. Without a target a meter
  // does nothing at all.
  rent.bActive = false;
  // The clip is set to other values first, so the check shows that the logic rewrote it. The right
  // edge ends left of the image's left edge (x minus its centre), so no column shows.
  pRent->m_rcClip = KivRect{1, 2, 3, 4};
  Frames();
  ASSERT_NE(pRent->GetImage(), nullptr);
  EXPECT_LT(pRent->m_rcClip.nRight, pRent->m_nX - pRent->GetImage()->m_nCentreX) << "the meter still shows a fill";
  CSprite* pLost = Meter("BarMenuJobMeterLogic", nullptr);
  // Called directly with no target, the logic returns 0 without changing its state or giving the
  // sprite an image set.
  EXPECT_EQ(BarMenuJobMeterLogic(pLost), 0);
  EXPECT_EQ(pLost->m_pLogic->m_nState, 0);
  EXPECT_EQ(pLost->GetImageSet(), nullptr);
}

TEST_F(BarMetersTest, AMenuThatBringsItsOwnFillKeepsIt) {
  ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(200, 16, "GAME_BAR_METERS_MONEY", 1, true), nullptr);
  TimedOrder& order = g_Player.m_Orders[kOrderMaterials];
  order.bActive = true;
  order.nDuration = 4000;
  order.nElapsed = 1000;
  CSprite* pMeter = Meter("BarMenuResGetMeterLogic", &order);
  // The menu's own 200-wide image replaces the default before the first frame. At 1000 of 4000 (25
  // %), 50 columns show from the left edge at 625 - 100, so the right edge is 575.
  pMeter->SetImageSetByName("GAME_BAR_METERS_MONEY", 1);
  Frames();
  EXPECT_STREQ(pMeter->GetImageSet()->GetNameText(), "GAME_BAR_METERS_MONEY");
  EXPECT_EQ(RightEdge(pMeter), kMeterX - 100 + 50);
}

TEST_F(BarMetersTest, PercentHelpers) {
  // Both helpers clamp to 100 when elapsed passes the duration and give 100 for a zero duration.
  // At 4000000000 of 4000000001, values near the top of uint32_t still give just under 100.
  struct Row {
    uint32_t nElapsed, nTotal;
    float fPercent;
  } rows[] = {{0, 10000, 0.0f},
              {2500, 10000, 25.0f},
              {1, 3, 100.0f / 3.0f},
              {10000, 10000, 100.0f},
              {10001, 10000, 100.0f},
              {0, 0, 100.0f},
              {4000000000u, 4000000001u, 99.99999997f}};
  PlotRecord& plot = Place(0, kHouseModel, kHouseKindHouse, 1);
  for (const Row& row : rows) {
    GiveJob(plot, row.nElapsed, row.nTotal);
    EXPECT_FLOAT_EQ(GetPlotJobPercent(&plot), row.fPercent) << row.nElapsed << "/" << row.nTotal;
    EXPECT_FLOAT_EQ(GetSpecialJobPercent(&plot.Job), row.fPercent) << row.nElapsed << "/" << row.nTotal;
  }
  // A null plot or job gives 0, not 100.
  EXPECT_EQ(GetPlotJobPercent(nullptr), 0.0f);
  EXPECT_EQ(GetSpecialJobPercent(nullptr), 0.0f);
}

class AwardBannerTest : public BarMetersTest {
protected:
  void SetUp() override {
    BarMetersTest::SetUp();
    // The banner's image and the award frames the tests show (1 to 3) are added, so the banner and
    // its item find their images.
    ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(400, 120, "GAME_AWARDS_BAR", 1, true), nullptr);
    for (int32_t nFrame = 1; nFrame <= 4; ++nFrame)
      ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(64, 64, "GAME_AWARDS", nFrame, true), nullptr);
  }
  // A sprite flagged for deletion counts as gone, because it is only removed on a later update.
  static CSprite* Find(int32_t nId) {
    CSprite* pSprite = g_Wap.m_pDynamicMgr->FindSpriteById(nId);
    return pSprite != nullptr && !pSprite->HasWapFlags(kDynFlagDelete) ? pSprite : nullptr;
  }
};

TEST_F(AwardBannerTest, TheBannerDropsInStaysFiveSecondsAndLeaves) {
  g_GameViewRect = KivRect{0, 16, 1023, 751};  // the output shows the screen from y 16 down
  CDynamic* pBanner = ShowAwardBanner(3);
  ASSERT_NE(pBanner, nullptr);
  Frames();
  // The item sprite exists after the banner's first frame.
  CSprite* pItem = Find(kAwardItemSpriteId);
  ASSERT_NE(pItem, nullptr);
  EXPECT_STREQ(static_cast<CSprite*>(pBanner)->GetImageSet()->GetNameText(), "GAME_AWARDS_BAR");
  Frames(15);  // 750 ms: down by the top of the view + 174
  // 512 is the centre of the 1024-wide view; the banner started at y -100 and has moved down 190,
  // to 90.
  EXPECT_EQ(pBanner->m_nX, 512);
  EXPECT_EQ(pBanner->m_nY, -100 + 16 + 174);
  Frames();
  EXPECT_STREQ(pItem->GetImageSet()->GetNameText(), "GAME_AWARDS");
  EXPECT_EQ(pItem->GetFrame(), 3);
  EXPECT_EQ(pItem->m_nX, 512);
  // The item shows the award's number as its frame (3) and sits 12 below the banner's y.
  EXPECT_EQ(pItem->m_nY, pBanner->m_nY + 12);

  Frames(98);  // 4.9 s of the five shown
  EXPECT_EQ(pBanner->m_pLogic->m_nState, kAwardStateShown);
  // Two more frames pass the five seconds, and the banner leaves the shown state.
  Frames(2);
  EXPECT_NE(pBanner->m_pLogic->m_nState, kAwardStateShown);
  // The banner is gone 16 frames into its exit, and its item two frames after that.
  Frames(16);
  EXPECT_EQ(Find(kAwardBarSpriteId), nullptr);
  Frames(2);
  EXPECT_EQ(Find(kAwardItemSpriteId), nullptr);
}

TEST_F(AwardBannerTest, AClickOnTheBannerSendsItAwayAtOnce) {
  CDynamic* pBanner = ShowAwardBanner(1);
  ASSERT_NE(pBanner, nullptr);
  // 18 frames are enough for the drop to finish.
  Frames(18);
  ASSERT_EQ(pBanner->m_pLogic->m_nState, kAwardStateShown);
  const int32_t yShown = pBanner->m_nY;

  // A click beside it, or a held button that did not go down this frame, changes nothing.
  g_MouseX = 512 + 250;
  g_MouseY = yShown;
  m_PlayState.m_bLeftDownThisFrame = true;
  Frames();
  EXPECT_EQ(pBanner->m_pLogic->m_nState, kAwardStateShown);
  g_MouseX = 512;
  m_PlayState.m_bLeftDownThisFrame = false;
  Frames();
  EXPECT_EQ(pBanner->m_pLogic->m_nState, kAwardStateShown);

  // A press this frame at the banner's centre and shown y sends it away. 15 frames take it back to
  // its starting y of -100, and two more remove it.
  m_PlayState.m_bLeftDownThisFrame = true;
  Frames();
  m_PlayState.m_bLeftDownThisFrame = false;
  EXPECT_NE(pBanner->m_pLogic->m_nState, kAwardStateShown);
  Frames(15);
  EXPECT_EQ(pBanner->m_nY, -100);
  Frames(2);
  EXPECT_EQ(Find(kAwardBarSpriteId), nullptr);
}

TEST_F(AwardBannerTest, WithoutItsItemTheBannerWaits) {
  // The scene is rebuilt with only the banner's logic registered, so the banner cannot make its
  // item.
  g_Wap.Term();
  ASSERT_TRUE(InitSceneOn(g_Wap));
  ASSERT_NE(Kiv_GuiLogicTemplate(&g_Wap, "AwardBarLogic", &AwardBarLogic), nullptr);  // no item logic
  CDynamic* pBanner = ShowAwardBanner(2);
  ASSERT_NE(pBanner, nullptr);
  // Called directly, the banner's logic returns 0 and stays in state 0 while its item is missing.
  EXPECT_EQ(AwardBarLogic(pBanner), 0);
  EXPECT_EQ(pBanner->m_pLogic->m_nState, 0);
  EXPECT_EQ(g_Wap.m_pDynamicMgr->FindSpriteById(kAwardItemSpriteId), nullptr);
}

// Counts its own destruction through the pointer, so the test can tell whether the list deleted an
// award.
class CountedAward : public CAward {
public:
  explicit CountedAward(int32_t* pnDeleted) : m_pnDeleted(pnDeleted) {}
  ~CountedAward() override { ++*m_pnDeleted; }
  int32_t* m_pnDeleted;
};

TEST(AwardListTest, ClearingDeletesTheAwardsAndResettingOnlyForgetsThem) {
  int32_t nDeleted = 0;
  CountedAward kept(&nDeleted);
  // Two heap awards fill the first slots; an award value and three award stat arrays are set so
  // their clearing can be seen.
  g_AwardMgr.m_pAwards[0] = new CountedAward(&nDeleted);
  g_AwardMgr.m_pAwards[1] = new CountedAward(&nDeleted);
  g_AwardMgr.m_nCount = 2;
  g_AwardMgr.m_nValues[3] = 9;
  g_AwardStats.m_anCounters[kStatMoneyEarned] = 500;
  g_AwardStats.m_abArea[511] = 1;
  g_AwardStats.m_anMoreCounters[7] = 3;
  // ClearPendingAwards deletes each listed award, empties the slots and the count, and clears the
  // award values and the award stats.
  ClearPendingAwards();
  EXPECT_EQ(nDeleted, 2);
  EXPECT_EQ(g_AwardMgr.m_pAwards[0], nullptr);
  EXPECT_EQ(g_AwardMgr.m_nCount, 0);
  EXPECT_EQ(g_AwardMgr.m_nValues[3], 0);
  EXPECT_EQ(g_AwardStats.m_anCounters[kStatMoneyEarned], 0);
  EXPECT_EQ(g_AwardStats.m_abArea[511], 0);
  EXPECT_EQ(g_AwardStats.m_anMoreCounters[7], 0);

  // A count beyond the list deletes only what the list can hold.
  g_AwardMgr.m_pAwards[98] = new CountedAward(&nDeleted);
  g_AwardMgr.m_nCount = 1000;
  ClearPendingAwards();
  EXPECT_EQ(nDeleted, 3);

  // kept lives on the stack, so ResetAwardCounters has to forget it without deleting it. The
  // delete count stays 3 while the slot, the count and the money counter are cleared.
  g_AwardMgr.m_pAwards[0] = &kept;
  g_AwardMgr.m_nCount = 1;
  g_AwardStats.m_anCounters[kStatMoneyEarned] = 5;
  ResetAwardCounters();
  EXPECT_EQ(nDeleted, 3);
  EXPECT_EQ(g_AwardMgr.m_pAwards[0], nullptr);
  EXPECT_EQ(g_AwardMgr.m_nCount, 0);
  EXPECT_EQ(g_AwardStats.m_anCounters[kStatMoneyEarned], 0);
}

}  // namespace
}  // namespace kivtest
