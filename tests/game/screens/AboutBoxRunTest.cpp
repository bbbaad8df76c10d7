// The about box as a player opens it: the program started on the default content, Ctrl+A pressed on the title,
// the box's pane compared with its golden picture once it has slid in. KIV_UPDATE_GOLDEN=1 writes the pictures anew.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/runtime/KivCheckScreen.h"
#include "game/screens/DialogBase.h"
#include "game/screens/DialogParams.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/os/DataFolder.h"
#include "platform/os/Sha256.h"
#include "tests/game/screens/StartupDriver.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TempDir.h"
#include "tools/rezpack/RezWriter.h"

namespace kivtest {
namespace {

using AboutBoxRunTest = TempDirTest;

// Text edges may round differently; the rest is opaque copies.
constexpr int kTolerance = 3;
// Frames the box stays up before its picture is taken.
constexpr int kSettleFrames = 3;
// The box's pane on the 1024 x 768 game screen (500 x 410 around 512, 350), less its rounded rim: the title
// under it moves with the real clock, the box does not.
constexpr int kPaneLeft = 262 + 12;
constexpr int kPaneTop = 145 + 12;
constexpr int kPaneRight = 762 - 12;
constexpr int kPaneBottom = 555 - 12;

// The pane's part of the screen's picture, which the view may have scaled.
std::vector<uint32_t> CropPane(const plat::GfxImage& picture, int* pnWidth, int* pnHeight) {
  const int nLeft = kPaneLeft * picture.nWidth / 1024, nRight = kPaneRight * picture.nWidth / 1024;
  const int nTop = kPaneTop * picture.nHeight / 768, nBottom = kPaneBottom * picture.nHeight / 768;
  std::vector<uint32_t> pixels;
  for (int y = nTop; y < nBottom; ++y)
    for (int x = nLeft; x < nRight; ++x)
      pixels.push_back(picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(picture.nWidth) + x]);
  *pnWidth = nRight - nLeft;
  *pnHeight = nBottom - nTop;
  return pixels;
}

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
    // Archives of earlier updates lie in the data folder, where the start finds and mounts them.
    for (int32_t n = 1; n <= c.nUpdates; ++n) {
      rezpack::CRezWriter writer;
      ASSERT_TRUE(writer.AddItem("UPDATES/NOTE.TXT", "update " + std::to_string(n)));
      const std::string sName = "/Morvane/Vellacor/Vellacor_Update" + std::to_string(n) + ".rez";
      ASSERT_TRUE(writer.WriteToFile(sDataHome + sName)) << writer.GetError();
      // With the digest its download was promised kept beside it, which is what lets a start mount it offline.
      const std::string sBytes = m_TempDir.ReadFile(std::string(c.pszGolden) + ".data" + sName);
      m_TempDir.WriteFile(std::string(c.pszGolden) + ".data" + sName + ".sha256",
                          plat::Sha256Hex(sBytes.data(), sBytes.size()) + "\n");
    }
    int nSettled = 0;
    std::string sBody;
    plat::GfxImage picture;
    auto fnAtTitle = [&](int nFrame) {
      // Ctrl held down while A goes down, over two frames as a player's fingers would.
      if (nFrame == 0) {
        Key(plat::VK_LCONTROL, true);
        Key('A', true);
        return false;
      }
      if (nFrame == 1) {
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
    EXPECT_EQ(run.nExitCode, kKivExitOk);
    ASSERT_TRUE(run.bTitleInteractive);
    ASSERT_EQ(nSettled, kSettleFrames) << "the about box never came up";
    EXPECT_NE(sBody.find(std::string("\n") + c.pszLine), std::string::npos) << sBody;
    ASSERT_EQ(picture.nWidth * picture.nHeight, static_cast<int>(picture.pixels.size()));
    int nWidth = 0, nHeight = 0;
    const std::vector<uint32_t> pane = CropPane(picture, &nWidth, &nHeight);
    EXPECT_TRUE(MatchesGolden(pane, nWidth, nHeight, std::string("screens/") + c.pszGolden, kTolerance));
  }
}

}  // namespace
}  // namespace kivtest
