// The tips' arrows on the program's scene with the arrows' pictures the build packs, stepped in 50 ms frames
// on the game clock: where each kind of arrow stands, its fade-in, bob and fade-out, what keeps it alive, and
// the eight arrows around one point as the memory device draws them. KIV_UPDATE_GOLDEN=1 writes the picture
// anew.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/AniMgr.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/LogicTween.h"
#include "game/base/PlayGuiList.h"
#include "game/interface/Bar.h"
#include "game/play/LogicRegistry.h"
#include "game/play/PlayState.h"
#include "game/screens/TipMgr.h"
#include "game/world/MapMgr.h"
#include "game/world/PersonList.h"
#include "platform/gfx/GfxDevice.h"
#include "tests/runtime/WapTestScene.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GoldenImage.h"

namespace {

constexpr uint32_t kFrameMs = 50;
// The arrows' pictures are 48 x 48: their centre is (24, 24).
constexpr int32_t kHalf = 24;
constexpr const char* kGoldenName = "screens/tip_arrows.png";
constexpr int kBlendedTolerance = 3;

// Each test starts and ends with Reset, which ends the scene, closes the archives, empties the
// play controls, map and person, and puts game time back to 1000 with a 50 ms frame delta, so no
// test sees another's arrows or clock. OpenScene must run before any arrow is shown.
class TipArrowsTest : public kivtest::SceneRecordTest {
protected:
  void SetUp() override {
    SceneRecordTest::SetUp();
    Reset();
  }
  void TearDown() override {
    // Reset runs before the base teardown so the scene and globals are cleared while the base's
    // own state still exists.
    Reset();
    SceneRecordTest::TearDown();
  }
  void Reset() {
    g_Wap.Term();
    g_RezMgr.CloseAll();
    g_PlayGuiList.RemoveAll();
    ResetMapMgr();
    g_Person.Reset();
    g_bPlayClicked = false;
    g_GameTime = 1000;
    g_WapFrameDelta = kFrameMs;
  }
  // The scene with the logics and the arrows' pictures and animations of the build's archive.
  void OpenScene() {
    // A failed ASSERT here returns only from OpenScene; gtest still records the fatal failure, so
    // the test is marked failed.
    ASSERT_TRUE(InitSceneOn(g_Wap));
    ASSERT_GT(RegisterLogicsInto(g_Wap.m_pLogicMgr), 0);
    ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
    CKivRezDir* pRoot = g_RezMgr.GetRootDir();
    ASSERT_GT(g_Wap.m_pImageMgr->AddImageSetsFromRezDir(pRoot->FindDir("GAME_IMAGES_POPUPS"), "GAME_POPUPS", "_"), 0);
    ASSERT_GT(g_Wap.m_pAniMgr->AddAnisFromRezDir(pRoot->FindDir("GAME_ANIS"), "GAME", "_"), 0);
  }
  // Game time and frame delta both move by exactly 50 ms before the update, so every logic timed
  // on g_GameTime sees whole 50 ms frames.
  static void Frame() {
    g_GameTime += kFrameMs;
    g_WapFrameDelta = kFrameMs;
    g_Wap.m_pDynamicMgr->Update(false);
  }
  // Runs ceil(nMs / 50) frames: Frames(400) and Frames(450 - 50) are each 8 frames, and Frames(0)
  // runs none.
  static void Frames(uint32_t nMs) {
    for (uint32_t t = 0; t < nMs; t += kFrameMs)
      Frame();
  }
  // Lists every arrow sprite, including those flagged for deletion and hidden ones; Alive and
  // Hidden sort those out.
  static std::vector<CDynamic*> Arrows() {
    std::vector<CDynamic*> out;
    CDynamicMgr* pMgr = g_Wap.m_pDynamicMgr;
    for (CDynamic* p = pMgr->GetFirstSprite(); p != nullptr; p = pMgr->GetNextSprite())
      if (p->GetId() == kTipArrowKind)
        out.push_back(p);
    return out;
  }
  // The pointer is matched against the current sprite list before it is dereferenced, so an arrow
  // already removed from the manager reads as not alive.
  static bool Alive(const CDynamic* p) {
    for (CDynamic* q : Arrows())
      if (q == p)
        return !p->HasWapFlags(kDynFlagDelete);
    return false;
  }
  // Reads the arrow logic's state; the caller must pass an arrow that is still in the scene.
  static int32_t State(const CDynamic* p) { return p->m_pLogic->m_nState; }
  static bool Hidden(const CDynamic* p) { return (p->m_uDrawFlags & kVisualDrawHidden) != 0; }
  // Runs frames until the arrow is shown steady (its fade-in over).
  static void UntilShown(const CDynamic* p) {
    // Capped at 100 frames, which is 5000 ms of game time, and stops early if the arrow dies.
    for (int i = 0; i < 100 && Alive(p) && State(p) != kTipArrowShown; ++i)
      Frame();
    ASSERT_EQ(State(p), kTipArrowShown);
  }
};

// ShowTipArrow takes the target's y before its x; each direction moves the centre kHalf - 4 = 20
// px along the axes it leans on. For example, direction 1 at (500, 300) puts the centre at (520,
// 280).
TEST_F(TipArrowsTest, EachDirectionPutsItsPointOnTheTarget) {
  OpenScene();
  const struct {
    int32_t nDirection, x, y;
  } rows[] = {
      {1, 500 + kHalf - 4, 300 - kHalf + 4},
      {2, 500, 300 - kHalf + 4},
      {3, 500 - kHalf + 4, 300 - kHalf + 4},
      {4, 500 + kHalf - 4, 300},
      {6, 500 - kHalf + 4, 300},
      {7, 500 + kHalf - 4, 300 + kHalf - 4},
      {8, 500, 300 + kHalf - 4},
      {9, 500 - kHalf + 4, 300 + kHalf - 4},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.nDirection);
    CSprite* pArrow = ShowTipArrow(300, 500, row.nDirection, kTipArrowWhileTalking, 0);
    ASSERT_NE(pArrow, nullptr);
    EXPECT_EQ(pArrow->m_nX, row.x);
    EXPECT_EQ(pArrow->m_nY, row.y);
    EXPECT_EQ(pArrow->m_nZ, kTipArrowDepth);
    EXPECT_EQ(pArrow->GetFrame(), 1);
  }
  // Direction 5 makes no sprite, so exactly the eight earlier arrows remain.
  EXPECT_EQ(ShowTipArrow(300, 500, 5, 0, 0), nullptr) << "no picture for the middle key";
  EXPECT_EQ(Arrows().size(), 8u);
  EXPECT_EQ(ResetTips(), 1);
  EXPECT_TRUE(Arrows().empty()) << "the reset purges the arrows at once";
}

TEST_F(TipArrowsTest, PlotTabAndControlArrowsPointAtTheirThings) {
  OpenScene();
  g_MapMgr.m_nPlots = 4;
  const struct {
    int32_t nState, nOwner, nModel, nPrime, nZoned;
  } plots[] = {{0, 1, 0, 0, 0}, {3, 0, 7, 1, 0}, {3, 0, 8, 0, 2}, {0, 1, 7, 0, 0}};
  for (int32_t i = 0; i < 4; ++i) {
    ClearPlotRecord(&g_Plots[i]);
    g_Plots[i].nPlot = i;
    // The plots sit at x = 100, 300, 500 and 700, so placedAt can tell which plot an arrow marks
    // by its x alone.
    g_Plots[i].xMap = 100 + 200 * i;
    g_Plots[i].yMap = 400;
    g_Plots[i].nState = plots[i].nState;
    g_Plots[i].House.nOwner = plots[i].nOwner;
    g_Plots[i].House.nModel = plots[i].nModel;
    g_Plots[i].Prime = plots[i].nPrime;
    g_Plots[i].Zoned = plots[i].nZoned;
    g_Plots[i].bLocked = true;
  }
  // Every plot arrow stands 20 px above its plot, pointing down.
  auto placedAt = [](int32_t nPlot) {
    for (CDynamic* p : Arrows())
      if (p->m_nX == g_Plots[nPlot].xMap && p->m_nY == 400 - kHalf - 20)
        return true;
    return false;
  };
  // Plots 0 and 3 are both owned, but only plot 0 gets an arrow and is unlocked; plot 3 stays
  // locked.
  EXPECT_EQ(ShowArrowsOnOwnLots(0, true, kTipArrowUntilClick, 0), 1);
  EXPECT_TRUE(placedAt(0));
  EXPECT_FALSE(g_Plots[0].bLocked) << "unlocked for the click it asks for";
  EXPECT_TRUE(g_Plots[3].bLocked);
  ResetTips();
  // Plots 1 and 2 are both in state 3, but only plot 2, the one with model 8, is marked. Its arrow
  // starts in state 0 and keeps its UntilClick mode in game value 1.
  EXPECT_EQ(ShowArrowsOnHousesForSale(0, 8), 1);
  EXPECT_TRUE(placedAt(2));
  EXPECT_EQ(State(Arrows()[0]), 0);
  EXPECT_EQ(Arrows()[0]->m_pLogic->m_nGameValues[1], kTipArrowUntilClick);
  ResetTips();
  // Plots 1 and 2 are the two plots in state 3.
  EXPECT_EQ(ShowArrowsOnPlotsInState(0, 0, 3, 0), 2);
  ResetTips();
  // Only plot 1 is prime and only plot 2 is zoned; the two kinds wait 750 ms and 500 ms before
  // their logic starts.
  EXPECT_EQ(ShowArrowsOnPremierPlots(), 1);
  EXPECT_TRUE(placedAt(1));
  EXPECT_EQ(Arrows()[0]->m_pLogic->m_uDelay, 750u);
  ResetTips();
  EXPECT_EQ(ShowArrowsOnZonedPlots(), 1);
  EXPECT_TRUE(placedAt(2));
  EXPECT_EQ(Arrows()[0]->m_pLogic->m_uDelay, 500u);
  ResetTips();

  GetBarTab(3)->x = 382;
  ASSERT_TRUE(ShowTabArrow(3, kTipArrowWhileTalking, 0));
  EXPECT_EQ(Arrows()[0]->m_nX, 382);
  EXPECT_EQ(Arrows()[0]->m_nY, g_GameViewRect.nBottom - 159 - kHalf + 4);
  // Tab 9 does not exist, so no arrow is made.
  EXPECT_FALSE(ShowTabArrow(9, kTipArrowWhileTalking, 0));
  ResetTips();

  auto* pCtrl = new CKivGuiCtrl;
  // The control spans 600..700 across and 650..690 down. The corner arrow's centre lands at (580,
  // 630), and the top arrow is centred on x = 650.
  ASSERT_TRUE(pCtrl->Init(3025, 600, 650, 700, 690, 0, 0));
  ASSERT_TRUE(g_PlayGuiList.AddCtrl(pCtrl));
  CSprite* pCorner = ShowControlArrow(3025, kTipArrowWhileTalking, 0);
  ASSERT_NE(pCorner, nullptr);
  EXPECT_EQ(pCorner->m_nX, 600 - kHalf + 4);
  EXPECT_EQ(pCorner->m_nY, 650 - kHalf + 4);
  CSprite* pTop = ShowControlTopArrow(3025, kTipArrowWhileTalking, 0);
  ASSERT_NE(pTop, nullptr);
  EXPECT_EQ(pTop->m_nX, 650);
  EXPECT_EQ(pTop->m_nY, 650 - kHalf + 4);
  EXPECT_EQ(ShowControlArrow(3351, kTipArrowWhileTalking, 0), nullptr) << "a control that is not listed";
}

TEST_F(TipArrowsTest, AnArrowFadesInBobsAndFadesOut) {
  OpenScene();
  g_Person.m_bTalking = true;
  CSprite* pArrow = ShowTipArrow(300, 500, 2, kTipArrowWhileTalking, 0);
  ASSERT_NE(pArrow, nullptr);
  const int32_t y0 = pArrow->m_nY;
  const uint32_t t0 = g_GameTime;
  // The first frame starts the pause; the fade begins 450 ms later and lasts 350 ms.
  Frame();
  EXPECT_EQ(State(pArrow), kTipArrowFadeInStart);
  EXPECT_EQ(pArrow->m_byTransparency, 255);
  Frames(450 - kFrameMs);
  EXPECT_EQ(State(pArrow), kTipArrowFadeInStart) << "still pausing";
  Frame();
  EXPECT_EQ(State(pArrow), kTipArrowFadingIn);
  const uint32_t tFade = g_GameTime;
  EXPECT_EQ(tFade - t0, 50u + 450u);
  while (g_GameTime < tFade + 150)
    Frame();
  // At 150 ms into the 350 ms fade, 255 * 150 / 350 = 109 in integer math, so the transparency is
  // near 146.
  EXPECT_NEAR(pArrow->m_byTransparency, 255 - 255 * 150 / 350, 2);
  EXPECT_FALSE(Hidden(pArrow));
  while (g_GameTime < tFade + 350)
    Frame();
  EXPECT_EQ(State(pArrow), kTipArrowShown);
  EXPECT_EQ(pArrow->m_byTransparency, 0);
  EXPECT_EQ((pArrow->m_uDrawFlags & kVisualDrawTransparency), 0u);
  EXPECT_EQ(pArrow->m_nY, y0) << "no bob before it is shown";

  // One pixel a step (every 25 ms, at least once a frame): eleven up, away from the target, then eleven down.
  std::vector<int32_t> path;
  for (int i = 0; i < 24; ++i) {
    Frame();
    path.push_back(pArrow->m_nY - y0);
  }
  // The expected offsets form a 22-frame triangle: from -1 up to -11, back down to 0, then -1 and
  // -2 as the next cycle starts.
  std::vector<int32_t> want;
  for (int i = 1; i <= 11; ++i)
    want.push_back(-i);
  for (int i = 10; i >= 0; --i)
    want.push_back(-i);
  want.push_back(-1);
  want.push_back(-2);
  EXPECT_EQ(path, want);
  // A direction 2 arrow bobs only up and down.
  EXPECT_EQ(pArrow->m_nX, 500);

  // The bubble closes: a 275 ms fade, then the arrow is gone.
  g_Person.m_bTalking = false;
  Frame();
  EXPECT_EQ(State(pArrow), kTipArrowFadeOutStart);
  Frame();
  EXPECT_EQ(State(pArrow), kTipArrowFadingOut);
  const uint32_t tOut = g_GameTime;
  // The arrow is still alive through 250 ms of fading and is gone on the next frame, within the
  // 275 ms fade.
  while (g_GameTime < tOut + 250) {
    Frame();
    ASSERT_TRUE(Alive(pArrow));
  }
  Frame();
  EXPECT_TRUE(Arrows().empty());
}

TEST_F(TipArrowsTest, AClickEndsTheArrowsThatWaitForItWhileTheTalkKeepsItsOwn) {
  OpenScene();
  g_Person.m_bTalking = true;
  CSprite* pUntilClick = ShowTipArrow(300, 300, 2, kTipArrowUntilClick, 0);
  CSprite* pWhileTalking = ShowTipArrow(300, 600, 2, kTipArrowWhileTalking, 0);
  ASSERT_NE(pUntilClick, nullptr);
  ASSERT_NE(pWhileTalking, nullptr);
  UntilShown(pUntilClick);
  Frames(200);
  EXPECT_EQ(State(pUntilClick), kTipArrowShown);
  // The click flag stays set for exactly one Update, which is enough to end the until-click arrow.
  g_bPlayClicked = true;
  Frame();
  g_bPlayClicked = false;
  Frames(400);
  EXPECT_FALSE(Alive(pUntilClick));
  EXPECT_TRUE(Alive(pWhileTalking));
  EXPECT_EQ(State(pWhileTalking), kTipArrowShown);
  // Only the while-talking arrow is left to fade, hence the count of 1.
  EXPECT_EQ(FadeOutKind2107Sprites(), 1) << "the rules' fade reaches the rest";
  Frames(400);
  EXPECT_TRUE(Arrows().empty());
}

TEST_F(TipArrowsTest, ATrackedArrowDiesWithItsControl) {
  OpenScene();
  g_Person.m_bTalking = true;
  auto* pCtrl = new CKivGuiCtrl;
  ASSERT_TRUE(pCtrl->Init(3045, 600, 650, 700, 690, 0, 0));
  ASSERT_TRUE(g_PlayGuiList.AddCtrl(pCtrl));
  CSprite* pShown = ShowControlArrow(3045, kTipArrowWhileTalking, 0);
  ASSERT_NE(pShown, nullptr);
  UntilShown(pShown);
  // A second arrow on the same control is still in its pause when the control is removed; it goes
  // without ever fading in.
  CSprite* pPausing = ShowControlArrow(3045, kTipArrowWhileTalking, 0);
  ASSERT_NE(pPausing, nullptr);
  Frame();
  ASSERT_EQ(State(pPausing), kTipArrowFadeInStart);
  ASSERT_TRUE(g_PlayGuiList.RemoveCtrl(pCtrl));  // the menu closed
  Frame();
  EXPECT_EQ(State(pShown), kTipArrowFadeOutStart);
  Frames(500);
  EXPECT_FALSE(Alive(pShown));
  EXPECT_FALSE(Alive(pPausing)) << "gone before it ever showed";
}

TEST_F(TipArrowsTest, AStartDelayKeepsTheArrowHidden) {
  OpenScene();
  g_Person.m_bTalking = true;
  CSprite* pArrow = ShowTipArrow(300, 500, 4, kTipArrowWhileTalking, 1000);
  ASSERT_NE(pArrow, nullptr);
  EXPECT_TRUE(Hidden(pArrow));
  // The start delay is kept in game value 2.
  EXPECT_EQ(pArrow->m_pLogic->m_nGameValues[2], 1000);
  const uint32_t t0 = g_GameTime;
  // Its logic first runs after the delay, and the fade starts 450 ms after that.
  while (g_GameTime + kFrameMs < t0 + 1000 + 450) {
    Frame();
    ASSERT_TRUE(Hidden(pArrow)) << g_GameTime - t0 << " ms";
  }
  Frame();
  EXPECT_FALSE(Hidden(pArrow));
  EXPECT_EQ(State(pArrow), kTipArrowFadingIn);
}

// --- The golden picture ---

class TipArrowsGoldenTest : public TipArrowsTest {
protected:
  // The memory device keeps the drawn pixels in memory, so ReadBackBuffer can return the frame for
  // the golden compare.
  const char* InnerDevice() const override { return "memory"; }
};

TEST_F(TipArrowsGoldenTest, EightArrowsPointAtOnePoint) {
  kivtest::FakeClock clock(1000);
  OpenScene();
  g_Person.m_bTalking = true;
  // All eight directions aim at x = 512, y = 384; the y comes first in the call.
  for (int32_t nDirection : {1, 2, 3, 4, 6, 7, 8, 9})
    ASSERT_NE(ShowTipArrow(384, 512, nDirection, kTipArrowWhileTalking, 0), nullptr);
  // Drawn as the fade-in ends, before the first bob step moves them.
  while (State(Arrows()[0]) != kTipArrowShown) {
    // The fake clock and g_GameTime are advanced together by 50 ms for each drawn frame.
    clock.Advance(kFrameMs);
    g_GameTime += kFrameMs;
    ASSERT_TRUE(g_Wap.DrawFrame());
  }
  for (CDynamic* p : Arrows())
    ASSERT_EQ(p->m_pLogic->m_nWorkA[kWordTweenCount + 1], 0) << "not bobbed yet";
  plat::GfxImage picture;
  ASSERT_EQ(m_pMgr->GetGfxDevice()->ReadBackBuffer(picture), plat::GfxResult::Ok);
  EXPECT_TRUE(kivtest::MatchesGolden(picture, kGoldenName, kBlendedTolerance));
}

}  // namespace
