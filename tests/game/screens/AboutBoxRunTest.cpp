// The about box as a player opens it: the program started on the default content, Ctrl+A pressed on the title,
// the box compared with its golden picture once it has slid in. KIV_UPDATE_GOLDEN=1 writes the pictures anew.
#include <gtest/gtest.h>

#include <string>

#include "Src/runtime/KivCheckScreen.h"
#include "game/screens/DialogBase.h"
#include "game/screens/DialogParams.h"
#include "game/standins/Online.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/os/DataFolder.h"
#include "tests/game/screens/StartupDriver.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TempDir.h"

namespace kivtest {
namespace {

using AboutBoxRunTest = TempDirTest;

// Text edges may round differently; the rest is opaque copies.
constexpr int kTolerance = 3;
// Frames the box stays up before its picture is taken.
constexpr int kSettleFrames = 3;

void Key(int nKey, bool bDown) {
  plat::InputEvent ev;
  ev.eKind = bDown ? plat::InputKind::KeyDown : plat::InputKind::KeyUp;
  ev.nVirtualKey = nKey;
  plat::GetActiveWindowSystem()->InjectInput(ev);
}

TEST_F(AboutBoxRunTest, CtrlAOnTheTitleShowsTheVersionLine) {
  struct Case {
    const char* pszGolden;
    const char* pszIni;  // the player's settings before the start
    int32_t nUpdates;
    const char* pszLine;
  };
  const Case kCases[] = {
      {"about_update1.png", "", 1, "(build 208, update 1)"},
      {"about_sandbox.png", "[Payments]\nSandboxMode=1\n", 0, "(sandbox build 208)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszGolden);
    const std::string sDataHome = m_TempDir.Path(c.pszGolden) + ".data";
    ASSERT_TRUE(plat::CreateDirectories(sDataHome + "/Morvane/Vellacor"));
    m_TempDir.WriteFile(std::string(c.pszGolden) + ".data/Morvane/Vellacor/Vellacor.ini", c.pszIni);
    g_UpdateMgr.m_nLocalUpdates = c.nUpdates;

    int nSettled = 0;
    std::string sBody;
    plat::GfxImage picture;
    auto fnAtTitle = [&](int nFrame) {
      if (nFrame == 0) {
        Key(plat::VK_LCONTROL, true);
        Key('A', true);
        Key('A', false);
        Key(plat::VK_LCONTROL, false);
        return false;
      }
      const auto* pDialog = dynamic_cast<const CDialogBaseState*>(g_StateMgr.GetCurState());
      if (pDialog == nullptr || !pDialog->IsInteractive() || ++nSettled < kSettleFrames)
        return false;
      sBody = g_DialogParams.texts[g_DialogParams.nTextCount - 1].szText;
      return g_DisplayMgr->GetGfxDevice()->ReadBackBuffer(picture) == plat::GfxResult::Ok;
    };
    const StartupRun run = RunStartup(VELLACOR_GAME_DIR, sDataHome, false, true, StartupRest::Title, 1000, fnAtTitle);
    g_UpdateMgr.m_nLocalUpdates = 0;
    EXPECT_EQ(run.nExitCode, kKivExitOk);
    ASSERT_TRUE(run.bTitleInteractive);
    ASSERT_EQ(nSettled, kSettleFrames) << "the about box never came up";
    EXPECT_NE(sBody.find(std::string("\n") + c.pszLine), std::string::npos) << sBody;
    EXPECT_TRUE(MatchesGolden(picture, std::string("screens/") + c.pszGolden, kTolerance));
  }
}

}  // namespace
}  // namespace kivtest
