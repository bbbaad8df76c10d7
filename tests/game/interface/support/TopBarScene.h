// A scene on the memory device with the default content's game pictures, the DejaVu "Primary" font and a
// running level on track 1 (level 7, sub-state 2), for the top bar's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRezMgr.h"
#include "Src/core/KivStringFormatter.h"
#include "Src/core/KivTextUtil.h"
#include "Src/graphics/KivText.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSettings.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/LevelTimer.h"
#include "game/base/NumberSprites.h"
#include "game/base/PlayRun.h"
#include "game/base/UserMgr.h"
#include "game/interface/TopBar.h"
#include "game/play/ActionMgr.h"
#include "game/play/GoalMgr.h"
#include "game/play/LogicRegistry.h"
#include "game/play/PlayState.h"
#include "tests/game/world/MapStatesScene.h"
#include "tests/runtime/WapTestScene.h"
#include "tests/support/FakeClock.h"

namespace kivtest {

inline constexpr const char* kTopBarDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline constexpr uint32_t kTopBarFrameMs = 50;

class TopBarScene : public SceneRecordTest {
protected:
  const char* InnerDevice() const override { return "memory"; }

  // The old text globals are saved before they are replaced, so TearDown can put them back even
  // after an assertion ends SetUp early. The play state is installed last, in sub-state 2.
  void SetUp() override {
    SceneRecordTest::SetUp();
    ResetGame();
    ASSERT_TRUE(InitSceneOn(g_Wap));
    ASSERT_GT(RegisterLogicsInto(g_Wap.m_pLogicMgr), 0);
    ASSERT_TRUE(OpenMapStatesContent(VELLACOR_COMMON_REZ));
    m_pOldFonts = g_pTextFonts;
    g_pTextFonts = &m_Fonts;
    // The font must exist at that fixed path or the test stops here.
    ASSERT_NE(m_Fonts.LoadFont(kTopBarDejaVuBold, "Primary", false, 0, false, 3000), nullptr);
    m_pOldTextInfo = g_pTextInfo;
    m_pOldLocalizer = g_pLocalizer;
    g_pTextInfo = &g_StringTableInfo;
    g_pLocalizer = &g_StringFormatter;
    g_StringTableInfo.Clear();
    g_StringTableInfo.InitDefaultTextDefs();
    ASSERT_TRUE(g_StringTableInfo.ParseText(
        "[string]\nID=KIS_GOAL_BUY_4\nval=Buy {$Count} houses\n[string]\nID=KIS_GOAL_OPTIONAL\nval=(bonus)\n", 120,
        nullptr));
    g_pPlayState = &m_PlayState;
    m_PlayState.m_nSubState = 2;
    g_nPlaySubState = 2;
  }
  // ResetGame runs while the scene still exists, so the top bar's sprites are removed before g_Wap
  // is terminated.
  void TearDown() override {
    ResetGame();
    g_Wap.Term();
    g_RezMgr.CloseAll();
    HD_Clear();
    g_pTextFonts = m_pOldFonts;
    g_pTextInfo = m_pOldTextInfo;
    g_pLocalizer = m_pOldLocalizer;
    g_StringTableInfo.Clear();
    g_StringTableInfo.InitDefaultTextDefs();
    SceneRecordTest::TearDown();
  }
  // The star limits are 600, 400 and 200 seconds, and the 600000 ms left equal the one-star limit.
  // The cursor at -1000 keeps it off the bar.
  static void ResetGame() {
    RemoveTopBarSprites();
    ClearTopBarState();
    g_LevelTimer.Clear();
    g_LevelTimer = CLevelTimer{};
    g_GoalMgr.Reset();
    g_ActionMgr.Clear();
    g_LevelMgr.ResetForTests();
    g_LevelMgr.m_nLevelTimeSecs1Star = 600;
    g_LevelMgr.m_nLevelTimeSecs2Stars = 400;
    g_LevelMgr.m_nLevelTimeSecs3Stars = 200;
    g_pPlayState = nullptr;
    g_nPlaySubState = 0;
    g_bTopBarNoSlide = false;
    g_Track = 1;
    g_nCurrentTown = 2;
    g_nCurrentLevel = 7;
    g_nAppeal = 0;
    g_CurrentUser.WorldPoints = 0;
    g_nLevelElapsedMs = 0;
    g_nLevelRemainingMs = 600000;
    g_GameTime = 0;
    g_FrameDelta = static_cast<int32_t>(kTopBarFrameMs);
    g_MouseX = -1000;
    g_MouseY = -1000;
  }

  // One frame of the play state: the clock, the top bar's update, then the scene's logics and drawing.
  void Step(uint32_t uMs = kTopBarFrameMs) {
    m_Clock.Advance(uMs);
    g_GameTime += uMs;
    g_FrameDelta = static_cast<int32_t>(uMs);
    UpdateTopBar();
    g_Wap.DrawFrame();
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i)
      Step();
  }

  // Sprites flagged for deletion are skipped. nIndex counts down, so 1 answers the second live
  // match in the manager's order.
  static CSprite* SpriteOfKind(int32_t nKind, int nIndex = 0) {
    CDynamicMgr* pMgr = g_Wap.m_pDynamicMgr;
    for (CDynamic* p = pMgr->GetFirstSprite(); p != nullptr; p = pMgr->GetNextSprite())
      if (p->GetId() == nKind && !p->HasWapFlags(kDynFlagDelete) && nIndex-- == 0)
        return static_cast<CSprite*>(p);
    return nullptr;
  }
  static int CountOfKind(int32_t nKind) {
    int n = 0;
    CDynamicMgr* pMgr = g_Wap.m_pDynamicMgr;
    for (CDynamic* p = pMgr->GetFirstSprite(); p != nullptr; p = pMgr->GetNextSprite())
      n += p->GetId() == nKind && !p->HasWapFlags(kDynFlagDelete) ? 1 : 0;
    return n;
  }
  // A slot holding 0 answers null without any lookup.
  static CSprite* Check(int nSlot) {
    return g_TopBar.m_auGoalChecks[nSlot] != 0 ? g_Wap.m_pDynamicMgr->FindSpriteBySerial(g_TopBar.m_auGoalChecks[nSlot])
                                               : nullptr;
  }
  // A sprite is shown when it exists and its hidden draw flag is clear.
  static bool IsShown(const CDynamic* p) { return p != nullptr && (p->m_uDrawFlags & kVisualDrawHidden) == 0; }
  // A buy goal in the next slot, its state set as the test wants it.
  static CGoalBase* AddBuyGoal(bool bMet, bool bOptional, bool bConcealed) {
    // Returns null when the goal table refuses the goal. Otherwise the new goal is the last one,
    // and its flags are written directly rather than reached through play.
    if (!g_GoalMgr.AddGoal(6, 4, 0, 0))
      return nullptr;
    CGoalBase* pGoal = g_GoalMgr.m_apGoals[g_GoalMgr.m_nCount - 1];
    pGoal->m_bMet = bMet;
    pGoal->m_bOptional = bOptional;
    pGoal->m_bConcealed = bConcealed;
    return pGoal;
  }

  // The fake clock starts at 1000.
  FakeClock m_Clock{1000};
  CKivText m_Fonts;
  CKivText* m_pOldFonts = nullptr;
  CKivInfo* m_pOldTextInfo = nullptr;
  KivStringFormatter* m_pOldLocalizer = nullptr;
  // A plain play state; SetUp makes it g_pPlayState.
  CPlayState m_PlayState;
};

}  // namespace kivtest
