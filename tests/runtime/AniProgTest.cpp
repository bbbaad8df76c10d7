// Animation programs on a sprite: loading by name, the command cycle in frame time, waits in updates, speed,
// restart and stop, goto, and starting without commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/core/KivRezDir.h"
#include "Src/runtime/AniMgr.h"
#include "Src/runtime/Sprite.h"
#include "tests/runtime/AniProgItemBuilder.h"
#include "tests/runtime/ImageSceneFixture.h"

namespace {

using Cmd = kivtest::AniProgItemBuilder::Cmd;

class AniProgTest : public kivtest::ImageSceneTest {
protected:
  void SetUp() override {
    ImageSceneTest::SetUp();
    for (int32_t nFrame : {1, 2, 3})
      ASSERT_NE(Images()->AddImageBlank(2, 2, "F123", nFrame, true), nullptr);
    m_pSprite = std::make_unique<CSprite>(9, 0, m_pWap.get());
    ASSERT_TRUE(m_pSprite->Init(10, 20, 0, m_pTemplate.get()));
    m_pSprite->SetImageSet(Images()->FindImageSet("F123"), 1);
  }
  void TearDown() override {
    m_pSprite.reset();
    ImageSceneTest::TearDown();
  }
  // Adds the commands as one "ANI" item at ANIS/sPath; OpenAndLoadAll loads them all.
  void Load(const std::string& sPath, const std::vector<Cmd>& cmds) {
    kivtest::AniProgItemBuilder item;
    for (const Cmd& cmd : cmds)
      item.AddCommand(cmd);
    m_Items.push_back({"ANIS/" + sPath + ".ANI", item.Build()});
  }
  void OpenAndLoadAll() {
    OpenArchive(m_Items);
    ASSERT_EQ(m_pWap->m_pAniMgr->AddAnisFromRezDir(m_Rez.GetRootDir(), "", "_"), int32_t(m_Items.size()));
  }
  int32_t Step(uint32_t uDeltaMs) {
    g_WapFrameDelta = uDeltaMs;
    return m_pSprite->GetAniProg().Update();
  }

  std::unique_ptr<CSprite> m_pSprite;
  std::vector<std::pair<std::string, std::string>> m_Items;
};

TEST_F(AniProgTest, ThreeCommandsCycleTheFramesEveryHundredMilliseconds) {
  Load("CYCLE", {{.nFrameOp = kAniFrameNext, .nTime = 100, .nValue = 1},
                 {.nFrameOp = kAniFrameNext, .nTime = 100, .nValue = 2},
                 {.nFrameOp = kAniFrameNext, .nTime = 100, .nValue = 3}});
  OpenAndLoadAll();
  ASSERT_TRUE(m_pSprite->StartAniByName("anis_cycle"));
  std::vector<int32_t> frames, values, indices;
  for (int i = 0; i < 8; ++i) {
    values.push_back(Step(50));
    frames.push_back(m_pSprite->GetFrame());
    indices.push_back(m_pSprite->GetAniProg().m_nCmdIndex);
  }
  // A command runs when it becomes current; its 100 ms then pass while the step reports its value.
  EXPECT_EQ(frames, (std::vector<int32_t>{2, 2, 3, 3, 1, 1, 2, 2}));
  EXPECT_EQ(values, (std::vector<int32_t>{1, 1, 2, 2, 3, 3, 1, 1}));
  EXPECT_EQ(indices, (std::vector<int32_t>{1, 1, 2, 2, 0, 0, 1, 1}));
}

TEST_F(AniProgTest, WaitsInUpdatesSpeedRestartAndStop) {
  Load("UPDATES", {{.uFlags = kAniCmdFlagTimeInUpdates, .nEndCond = kAniEndStay, .nTime = 3, .nValue = 5}});
  Load("SPEED", {{.nPosOp = kAniPosMoveBy, .nTime = 100, .nValue = 1, .nX = 1},
                 {.nEndCond = kAniEndRestart, .nTime = 100, .nValue = 2}});
  Load("STOP", {{.nFrameOp = kAniFrameLast, .nEndCond = kAniEndStop, .nTime = 10, .nValue = 7},
                {.nFrameOp = kAniFrameFirst, .nTime = 10, .nValue = 8}});
  OpenAndLoadAll();

  // Three updates of waiting whatever the delta, then the command runs again.
  ASSERT_TRUE(m_pSprite->StartAniByName("ANIS_UPDATES"));
  EXPECT_EQ(Step(1000), 5);
  EXPECT_EQ(m_pSprite->GetAniProg().m_uDelay, 3u);
  Step(1000);
  Step(1000);
  Step(1000);
  EXPECT_EQ(m_pSprite->GetAniProg().m_uDelay, 0u);
  Step(0);
  EXPECT_EQ(m_pSprite->GetAniProg().m_uDelay, 3u);

  // Speed 2 doubles the waits; the restart at the end puts it back to 1.
  ASSERT_TRUE(m_pSprite->StartAniByName("ANIS_SPEED"));
  m_pSprite->GetAniProg().m_fSpeed = 2.0f;
  Step(0);
  EXPECT_EQ(m_pSprite->GetAniProg().m_uDelay, 200u);
  EXPECT_EQ(m_pSprite->m_nX, 11);
  Step(200);
  EXPECT_EQ(m_pSprite->GetAniProg().m_uDelay, 200u);
  EXPECT_EQ(m_pSprite->GetAniProg().m_nCmdIndex, 0);
  EXPECT_FLOAT_EQ(m_pSprite->GetAniProg().m_fSpeed, 1.0f);
  Step(200);
  EXPECT_EQ(m_pSprite->GetAniProg().m_uDelay, 100u);
  EXPECT_EQ(m_pSprite->m_nX, 12);

  // A stopped program keeps its value and changes nothing more; the command after it is never reached.
  ASSERT_TRUE(m_pSprite->StartAniByName("ANIS_STOP"));
  EXPECT_EQ(Step(0), 7);
  EXPECT_EQ(m_pSprite->GetFrame(), 3);
  m_pSprite->FirstFrame();
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(Step(100), 7);
  EXPECT_EQ(m_pSprite->GetFrame(), 1);
  EXPECT_TRUE(m_pSprite->GetAniProg().m_bStopped);
  m_pSprite->GetAniProg().NextCommand();
  EXPECT_EQ(m_pSprite->GetAniProg().m_nCmdIndex, 0);
  // Goto leaves the stop behind; while the command's time passes the step reports its value.
  m_pSprite->GetAniProg().GotoCommand(1);
  EXPECT_EQ(Step(0), 8);
  EXPECT_EQ(m_pSprite->GetFrame(), 1);
  m_pSprite->GetAniProg().GotoCommand(40);
  EXPECT_EQ(m_pSprite->GetAniProg().m_nCmdIndex, 0);
}

TEST_F(AniProgTest, MovingOnStopsAtTheEndOfTheRange) {
  Load("DRIFT", {{.nPosOp = kAniPosMoveBy, .nTime = 10, .nX = 30000, .nY = -30000}});
  OpenAndLoadAll();
  ASSERT_TRUE(m_pSprite->StartAniByName("anis_drift"));
  m_pSprite->m_nX = INT32_MAX - 100;
  m_pSprite->m_nY = INT32_MIN + 100;
  Step(10);
  Step(10);
  EXPECT_EQ(m_pSprite->m_nX, INT32_MAX);
  EXPECT_EQ(m_pSprite->m_nY, INT32_MIN);
}

TEST_F(AniProgTest, EmptyAnimationsAndBadItemsDoNothing) {
  Load("EMPTY", {});
  m_Items.push_back({"ANIS/CUT.ANI", std::string(10, '\0')});
  m_Items.push_back({"ANIS/OTHER.TXT", "text"});
  OpenArchive(m_Items);
  CAniMgr* pAnis = m_pWap->m_pAniMgr;
  // The cut item is refused; the text item is not an animation at all.
  EXPECT_EQ(pAnis->AddAnisFromRezDir(m_Rez.GetRootDir(), "", "_"), 1);
  EXPECT_EQ(pAnis->LoadAni(m_Rez.GetRootDir()->FindItemByPath("ANIS/OTHER.TXT"), "X"), nullptr);

  ASSERT_TRUE(m_pSprite->StartAniByName("ANIS_EMPTY"));
  EXPECT_EQ(m_pSprite->GetAniProg().GetAni(), nullptr);
  EXPECT_TRUE(m_pSprite->GetAniProg().m_bStopped);
  EXPECT_EQ(Step(100), -1);
  m_pSprite->GetAniProg().Restart(true);
  m_pSprite->GetAniProg().GotoCommand(0);
  EXPECT_EQ(Step(100), -1);
  EXPECT_EQ(m_pSprite->GetFrame(), 1);
}

TEST_F(AniProgTest, ARunningAnimationOutlivesItsRemoval) {
  Load("A/ONE", {{.nFrameOp = kAniFrameNext, .nTime = 10, .nValue = 4}});
  Load("B/ONE", {{.nFrameOp = kAniFrameNext, .nTime = 10, .nValue = 6}});
  OpenAndLoadAll();
  CAniMgr* pAnis = m_pWap->m_pAniMgr;
  ASSERT_TRUE(m_pSprite->StartAniByName("ANIS_A_ONE"));
  EXPECT_EQ(pAnis->RemoveAnisByPrefix("anis_a"), 1);
  EXPECT_EQ(pAnis->FindAni("ANIS_A_ONE"), nullptr);
  EXPECT_NE(pAnis->FindAni("ANIS_B_ONE"), nullptr);
  EXPECT_EQ(Step(10), 4);
  EXPECT_EQ(m_pSprite->GetFrame(), 2);
  pAnis->RemoveAll();
  EXPECT_EQ(Step(10), 4);
}

}  // namespace
