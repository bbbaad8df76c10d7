// The title's way to the players, driven as a player drives it: a click on the welcome line opens the player list.
#include <gtest/gtest.h>

#include <cstdint>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "game/screens/DialogBase.h"
#include "game/screens/StateMgr.h"
#include "game/screens/TitleScreen.h"
#include "tests/game/FrameClock.h"
#include "tests/game/PlayWindowInput.h"
#include "tests/game/ProgramRunTest.h"

namespace {

constexpr uint32_t kWelcomeFrameMs = 50;
constexpr int32_t kUserListKind = 63;

class TitlePlayersRunTest : public kivtest::ProgramRunTest {};

TEST_F(TitlePlayersRunTest, AClickOnTheWelcomeLineOpensThePlayerList) {
  kivtest::CFrameClock clock;
  bool bClicked = false;
  int32_t nOpened = 0;
  kivtest::g_FrameScript = [&] {
    clock.Advance(kWelcomeFrameMs);
    kivtest::CloseDailySpinWheel();
    auto* pTitle = dynamic_cast<CTitleState*>(g_StateMgr.GetCurState());
    const CKivDisplayRenderViewFrame* pFrame = g_DisplayMgr != nullptr ? g_DisplayMgr->GetRenderViewFrame() : nullptr;
    if (!bClicked && pTitle != nullptr && (pFrame == nullptr || !pFrame->IsTransitionActive())) {
      const KivRect& rc = pTitle->GetWelcomeRect();
      ASSERT_LT(rc.nLeft, rc.nRight) << "the welcome line was drawn";
      kivtest::ClickAt((rc.nLeft + rc.nRight) / 2, (rc.nTop + rc.nBottom) / 2);
      bClicked = true;
      return;
    }
    auto* pDialog = dynamic_cast<CDialogBaseState*>(g_StateMgr.GetCurState());
    if (bClicked && pDialog != nullptr && pDialog->IsInteractive()) {
      nOpened = pDialog->GetType();
      kivtest::CloseMainWindow();
    }
  };
  EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 3000, "null"), 0);
  kivtest::g_FrameScript = nullptr;
  EXPECT_TRUE(bClicked);
  EXPECT_EQ(nOpened, kUserListKind);
}

}  // namespace
