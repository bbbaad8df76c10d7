// A play screen for the level signs' tests: the content the build packs loaded into a scene on the memory device,
// sign button ids handed to the sign manager as the running level hands them, and the signs updated each frame
// before the scene runs its logics.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "Src/core/KivRezMgr.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/EnergyMgr.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameFrame.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/base/UserMgr.h"
#include "game/interface/Bar.h"
#include "game/interface/SignBase.h"
#include "game/interface/SignMgr.h"
#include "game/play/LogicRegistry.h"
#include "game/screens/TalkTestMenu.h"
#include "game/world/MapMgr.h"
#include "tests/game/interface/PlayScreenTest.h"

namespace kivtest {

// Enough frames for any sign to drop and come to rest, or to slide away (the drop ends 1.5 s after the first
// step, the rest follows 200 ms later; the slide takes 700 ms).
inline constexpr int32_t kSignDropFrames = 50;
inline constexpr int32_t kSignSlideFrames = 20;

class CSignPlayScreen : public CTestPlayScreen {
public:
  bool Update() override {
    UpdateSign();
    return CTestPlayScreen::Update();
  }
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override {
    if (CTestPlayScreen::OnCommand(nCode, nId, lParam))
      return true;
    if (m_bRouteSignIds && nId >= kSignCmdFirst && nId <= kSignCmdLast)
      return HandleSignCommand(nId);
    // The talk test menu is offered every command after the sign's, as the running level does.
    return OnTalkTestMenuCommand(nId);
  }

  // The commands dispatched with this id.
  std::vector<intptr_t> ParamsOf(int32_t nId) const {
    std::vector<intptr_t> params;
    for (const auto& [nSeen, lParam] : m_Commands)
      if (nSeen == nId)
        params.push_back(lParam);
    return params;
  }

  bool m_bRouteSignIds = true;
};

class SignScreenTest : public PlayScreenTest<CSignPlayScreen> {
protected:
  void SetUp() override {
    PlayScreenTest::SetUp();
    ResetGame();
    ASSERT_NO_FATAL_FAILURE(OpenScene());
    ASSERT_TRUE(m_Screen.Start(&m_Clock));
    // The scene takes its first frame's time from its own start.
    m_Screen.RunFrame();
    m_Screen.m_Commands.clear();
  }
  void TearDown() override {
    DestroySign();
    ResetBar();
    m_Screen.Stop();
    CloseScene();
    ResetGame();
    PlayScreenTest::TearDown();
  }
  static void ResetGame() {
    DestroySign();
    g_LevelMgr.ResetForTests();
    g_TalkTestMenu = TalkTestMenu();
    g_Track = 2;
    g_nCurrentTown = 2;
    g_nCurrentLevel = 7;
    g_GameTime = 0;
    g_MouseX = g_MouseY = -1000;
    g_GameViewRect = KivRect{0, 0, 1023, 767};
    g_EnergyMgr = CEnergyMgr{};
    g_FeatureMgr.m_nEnergyCostForNewLevel = 5;
    g_FeatureMgr.m_nEnergyCostForReplayLevel = 3;
    SetPlotsLocked(false);
    UnlockBarTabs();
  }

  // The sign sprites that are not on their way out.
  static std::vector<CDynamic*> Live(int32_t nId) {
    std::vector<CDynamic*> found;
    CDynamicMgr* pMgr = g_Wap.m_pDynamicMgr;
    for (CDynamic* p = pMgr != nullptr ? pMgr->GetFirstSprite() : nullptr; p != nullptr; p = pMgr->GetNextSprite())
      if (p->GetId() == nId && !p->HasWapFlags(kDynFlagDelete))
        found.push_back(p);
    return found;
  }
  static int32_t SignState() {
    const std::vector<CDynamic*> signs = Live(kSignSpriteId);
    return signs.empty() || signs[0]->m_pLogic == nullptr ? -1 : signs[0]->m_pLogic->m_nState;
  }
  // Shows the sign and runs frames until it rests (state 15).
  void ShowAndRest(int32_t nKind, uint32_t nDelayMs = 0) {
    ASSERT_TRUE(ShowSign(nKind, nDelayMs));
    for (int32_t i = 0;
         i < kSignDropFrames + static_cast<int32_t>(nDelayMs / kPlayScreenFrameMs) && SignState() != kSignStateRest;
         ++i)
      m_Screen.RunFrame();
    ASSERT_EQ(SignState(), kSignStateRest);
  }
};

}  // namespace kivtest
