// The dialogs and the more-games panel as a player sees them, drawn by the memory graphics device from the
// content the build packs, on the fake clock: the quit question at rest over the darkened title, the same
// 200 ms into its slide, the panel over the title, the world-points store with the game's catalogue and the
// options dialog opened from the title. KIV_UPDATE_GOLDEN=1 writes the pictures anew.
#include <gtest/gtest.h>

#include <string>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "game/base/GameSettings.h"
#include "game/screens/StoreDialogs.h"
#include "game/screens/StoreMgr.h"
#include "platform/gfx/GfxDevice.h"
#include "tests/game/screens/ScreensFixture.h"
#include "tests/support/GoldenImage.h"

namespace kivtest {
namespace {

// Text edges and the translucent darkening may round differently; opaque copies do not.
constexpr int kTolerance = 3;

class DialogGoldenTest : public ScreensTest {
protected:
  void SetUp() override {
    ScreensTest::SetUp();
    AddStrings("[string]\nID=MSG_QUITCONFIRMATION_PLAY\nval=Leave the town? Your progress is saved.\n");
    ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0));
    // Past the title's own fade in, so the pictures show the title at rest under the dialogs.
    Frames(50);
  }

  void ExpectGolden(const char* pszName) {
    plat::GfxImage picture;
    ASSERT_EQ(g_DisplayMgr->GetGfxDevice()->ReadBackBuffer(picture), plat::GfxResult::Ok);
    EXPECT_TRUE(MatchesGolden(picture, std::string("screens/") + pszName, kTolerance));
  }
};

TEST_F(DialogGoldenTest, TheQuitQuestionAtRestOverTheDarkenedScreen) {
  ASSERT_TRUE(ShowImageHeaderMessageDialog("MSG_QUITCONFIRMATION_PLAY", "GAME_DIALOGS_HEADERS_QUITCONFIRMATION", 40054,
                                           53106, 53107, 1));
  ASSERT_TRUE(RunUntilInteractive());
  Frames(5);
  ExpectGolden("quit_question.png");
}

TEST_F(DialogGoldenTest, TheQuitQuestion200MsIntoItsSlide) {
  ASSERT_TRUE(ShowImageHeaderMessageDialog("MSG_QUITCONFIRMATION_PLAY", "GAME_DIALOGS_HEADERS_QUITCONFIRMATION", 40054,
                                           53106, 53107, 1));
  Frames(10);
  ExpectGolden("quit_question_200ms.png");
}

TEST_F(DialogGoldenTest, TheMoreGamesPanelOverTheTitle) {
  ASSERT_TRUE(OpenMoreGamesPanel());
  ASSERT_TRUE(UpdateMoreGamesPanel());
  ExpectGolden("more_games.png");
}

TEST_F(DialogGoldenTest, TheWorldPointsStoreWithTheGamesCatalogue) {
  g_StoreMgr.RemoveAllItems();
  ASSERT_EQ(g_StoreMgr.AddItemsFromRez(), 20);
  ASSERT_TRUE(PushDialogOfKind(kDialogStoreWorldPoints, 1, 1));
  ASSERT_TRUE(RunUntilInteractive());
  Frames(5);
  ExpectGolden("store_world_points.png");
  g_StoreMgr.RemoveAllItems();
}

TEST_F(DialogGoldenTest, TheOptionsDialogOpenedFromTheTitle) {
  SetAudioVolumes(80, 30, 55);
  // The player clicks the title's options button.
  Click(934, 28);
  Pump();
  ASSERT_TRUE(RunUntilInteractive());
  ASSERT_EQ(GetCurrentStateType(), 61);
  Frames(5);
  ExpectGolden("options_dialog.png");
}

}  // namespace
}  // namespace kivtest
