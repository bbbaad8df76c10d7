// The game manager's display: the set-up at start with the 4:3 window, the failures it reports, window
// sizes, mode and display changes, and the window title.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Src/core/KivRezMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "game/base/LevelMgr.h"
#include "game/interface/SpriteSets.h"
#include "game/screens/MessageDialogs.h"
#include "platform/image/ImageFixtures.h"
#include "tests/game/management/GameMgrSceneFixture.h"
#include "tools/rezpack/RezWriter.h"

namespace kivtest {
namespace {

using GameMgrDisplayTest = GameMgrSceneTest;

// Shorthand for the display manager's render-view frame, whose output and work sizes these tests
// check; it dereferences g_DisplayMgr, so use it only once a scene has created the display
// manager.
CKivDisplayRenderViewFrame* Frame() {
  return g_DisplayMgr->GetRenderViewFrame();
}

// Start-up fits the window to 4:3 by shrinking one side, with the result truncated to whole
// pixels. For example, 1280x800 is wider than 4:3, so the width becomes 800 * 4 / 3 = 1066.67,
// which is kept as 1066. 800x800 is taller, so the height becomes 800 * 3 / 4 = 600. The client
// area, the frame's output size and g_OutputRect all take that same size.
TEST_F(GameMgrDisplayTest, StartBringsTheWindowToFourByThree) {
  struct Case {
    int32_t nWidth, nHeight, nExpectWidth, nExpectHeight;
  };
  const Case kCases[] = {
      {1024, 768, 1024, 768},  // exactly 4:3: kept
      {1280, 800, 1066, 800},  // wider: the width follows the height
      {1424, 800, 1066, 800},  // the default window
      {800, 800, 800, 600},    // taller: the height follows the width
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.nWidth) + "x" + std::to_string(c.nHeight));
    StartScene(c.nWidth, c.nHeight);
    EXPECT_EQ(Client().Width(), c.nExpectWidth);
    EXPECT_EQ(Client().Height(), c.nExpectHeight);
    EXPECT_EQ(Frame()->GetOutputWidth(), c.nExpectWidth);
    EXPECT_EQ(Frame()->GetOutputHeight(), c.nExpectHeight);
    // The work size stays 1024x768 whatever the window, so only the output size follows the 4:3
    // correction.
    EXPECT_EQ(Frame()->GetWorkWidth(), 1024);
    EXPECT_EQ(Frame()->GetWorkHeight(), 768);
    EXPECT_TRUE(g_Screen.bWindowSized);
    EXPECT_TRUE(g_Wap.IsWindowed());
    EXPECT_EQ(g_OutputRect.nRight, c.nExpectWidth);
    EXPECT_EQ(g_OutputRect.nBottom, c.nExpectHeight);
    // Tearing down and setting up again gives every case a fresh fixture instead of starting a
    // second scene over the first.
    TearDown();
    SetUp();
  }
}

// The effects volume is copied from the options into g_nEffectsVolume during start-up, and the
// texture manager is given a resource source.
TEST_F(GameMgrDisplayTest, StartSetsUpSoundAndTheOggDecoder) {
  g_GameOptions.m_nEffectsVolume = 40;
  StartScene(1024, 768);
  EXPECT_EQ(g_nEffectsVolume, 40);
  ASSERT_NE(m_Mgr.m_pOggDecoder, nullptr);
  EXPECT_TRUE(g_bSoundEnabled);
  EXPECT_NE(g_DisplayMgr->GetTexMgr()->GetRezSource(), nullptr);
}

TEST_F(GameMgrDisplayTest, AllAudioDisabledTurnsSoundOff) {
  g_GameOptions.m_bDisableAllAudio = true;
  StartScene(1024, 768);
  EXPECT_FALSE(g_bSoundEnabled);
}

// With this option the client keeps the size it was opened at, without the 4:3 correction, while
// the frame draws at a fixed 1024x768.
TEST_F(GameMgrDisplayTest, Windowed1024x768KeepsTheWindowAndDrawsAt1024x768) {
  g_GameOptions.m_bWindowed1024x768 = true;
  StartScene(1280, 800);
  EXPECT_EQ(Client().Width(), 1280);
  EXPECT_EQ(Frame()->GetOutputWidth(), 1024);
  EXPECT_EQ(Frame()->GetOutputHeight(), 768);
}

// In full screen the output takes the overridden screen metrics rather than the window size;
// 1600x900 is landscape, so bPortrait stays false.
TEST_F(GameMgrDisplayTest, FullScreenStartDrawsAtTheScreenSize) {
  m_pSystem->SetMetricOverride(plat::SM_CXSCREEN, 1600);
  m_pSystem->SetMetricOverride(plat::SM_CYSCREEN, 900);
  m_Mgr.m_bStartFullScreen = true;
  StartScene(1280, 800);
  EXPECT_FALSE(g_Wap.IsWindowed());
  EXPECT_EQ(Frame()->GetOutputWidth(), 1600);
  EXPECT_EQ(Frame()->GetOutputHeight(), 900);
  EXPECT_FALSE(g_Screen.bPortrait);
}

// An unknown back-end makes InitWap fail before any scene is up, and exactly one OK box with an
// error icon is recorded, carrying the graphics text key and the game title key.
TEST_F(GameMgrDisplayTest, AGraphicsBackEndThatCannotStartFailsWithTheGraphicsMessage) {
  m_Mgr.m_sGfxBackend = "no-such-device";
  OpenWindow(1024, 768);
  EXPECT_FALSE(m_Mgr.InitWap());
  EXPECT_FALSE(m_Mgr.IsSceneUp());
  ASSERT_EQ(g_GameMessageBoxes.size(), 1u);
  EXPECT_EQ(g_GameMessageBoxes[0].sTextKey, "KIS_CANTINITGRAPHICS");
  EXPECT_EQ(g_GameMessageBoxes[0].sTitleKey, "KIS_GAME_TITLE");
  EXPECT_EQ(g_GameMessageBoxes[0].nType, plat::MB_OK | plat::MB_ICONERROR);
}

TEST_F(GameMgrDisplayTest, SecondDisplayOnlyWhenAskedAndPresent) {
  CKivGameApp app;
  std::strcpy(app.m_InitRecord.m_szCmdLine, "-USEDISP2");
  struct Case {
    const char* pszLine;
    int nMonitors;
    int32_t nAdapter;
  };
  // The second adapter (index 1) is chosen only when the command line asks for it and two monitors
  // are reported; each other case falls back to adapter 0.
  for (const Case& c : {Case{"-USEDISP2", 2, 1}, Case{"-USEDISP2", 1, 0}, Case{"", 2, 0}}) {
    SCOPED_TRACE(std::string(c.pszLine) + " " + std::to_string(c.nMonitors));
    std::strcpy(app.m_InitRecord.m_szCmdLine, c.pszLine);
    m_pSystem->SetMetricOverride(plat::SM_CMONITORS, c.nMonitors);
    OpenWindow(1024, 768);
    // The manager is pointed at the local app for this case only and cleared before teardown, so
    // it never keeps the address of the stack object.
    m_Mgr.m_pApp = &app;
    CKivDisplayRenderViewFrameInit frameInit;
    m_Mgr.CreateDisplayMgr(&frameInit, false);
    EXPECT_EQ(g_Screen.nAdapter, c.nAdapter);
    m_Mgr.m_pApp = nullptr;
    TearDown();
    SetUp();
  }
}

// On a palette desktop the check asks a yes/no question. Answering No makes the check fail and
// posts one WM_CLOSE. Answering Yes makes it pass and switches the start to full screen.
TEST_F(GameMgrDisplayTest, PaletteDesktopAsksAndEitherGoesFullScreenOrCloses) {
  OpenWindow(1024, 768);
  m_Mgr.m_bPaletteDesktop = 1;
  m_pSystem->QueueMessageBoxAnswer(plat::IDNO);
  EXPECT_FALSE(m_Mgr.Init_WindowChecks());
  ASSERT_EQ(g_GameMessageBoxes.size(), 1u);
  EXPECT_EQ(g_GameMessageBoxes[0].sTextKey, "ERROR_DESKTOP_BITDEPTH");
  EXPECT_EQ(g_GameMessageBoxes[0].sTitleKey, "GAME_TITLE");
  EXPECT_EQ(TakeCommands(plat::WM_CLOSE).size(), 1u);

  m_pSystem->QueueMessageBoxAnswer(plat::IDYES);
  EXPECT_TRUE(m_Mgr.Init_WindowChecks());
  EXPECT_TRUE(m_Mgr.m_bStartFullScreen);
  // Full screen needs no question.
  EXPECT_TRUE(m_Mgr.Init_WindowChecks());
  // The third check asked nothing, so the count of boxes is still the two from the earlier
  // questions.
  EXPECT_EQ(g_GameMessageBoxes.size(), 2u);
}

// The refused sizes and the accepted 21x16 below show that the smallest size taken is 21 wide and
// 16 high. A size is also refused when no state is current or the current state is one of the two
// logos.
TEST_F(GameMgrDisplayTest, ChangeWindowSizeRefusals) {
  StartScene(1024, 768);
  struct Case {
    const char* pszWhy;
    int32_t nWidth, nHeight, nState;
  };
  const Case kCases[] = {
      {"width 20", 20, 600, 3}, {"height 15", 800, 15, 3},    {"no state", 800, 600, 0},
      {"logo", 800, 600, 1},    {"second logo", 800, 600, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszWhy);
    // Ending the state machine in each case makes the "no state" case truly stateless and lets the
    // next EnterState start clean.
    g_StateMgr.Term();
    if (c.nState != 0)
      EnterState(c.nState);
    EXPECT_FALSE(m_Mgr.ChangeWindowSize(c.nWidth, c.nHeight));
    EXPECT_EQ(Client().Width(), 1024);
  }
  EnterState(3);
  EXPECT_TRUE(m_Mgr.ChangeWindowSize(21, 16)) << "the smallest size taken";
  // Full screen.
  g_Wap.m_uWapFlags &= ~kWapFlagWindowed;
  EXPECT_FALSE(m_Mgr.ChangeWindowSize(800, 600));
}

// Only the window is open here, so even a state that accepts resizing cannot resize without a
// scene.
TEST_F(GameMgrDisplayTest, ChangeWindowSizeWithoutASceneIsRefused) {
  OpenWindow(1024, 768);
  EnterState(3);
  EXPECT_FALSE(m_Mgr.ChangeWindowSize(800, 600));
}

// A size chosen here is taken as it is: 1424x800 is not cut to 4:3, and bCustomSize records that.
// The change costs exactly one display reset and one redraw, clears the mode-change and
// display-changing flags, and leaves the arrow cursor.
TEST_F(GameMgrDisplayTest, ChangeWindowSizeResizesTheClientAndResetsTheState) {
  StartScene(1024, 768);
  EnterState(3);
  ASSERT_TRUE(m_Mgr.ChangeWindowSize(1424, 800));
  EXPECT_EQ(Client().Width(), 1424);
  EXPECT_EQ(Client().Height(), 800);
  EXPECT_EQ(Frame()->GetOutputWidth(), 1424);
  EXPECT_EQ(Frame()->GetOutputHeight(), 800);
  EXPECT_TRUE(g_Screen.bCustomSize);
  EXPECT_EQ(CRecordingState::s_Log.nDisplayResets, 1);
  EXPECT_EQ(CRecordingState::s_Log.nRedraws, 1);
  EXPECT_FALSE(g_Wap.m_bModeChange);
  EXPECT_FALSE(g_Screen.bDisplayChanging);
  EXPECT_EQ(m_pSystem->GetCursorShape(), plat::IDC_ARROW);
}

// Each call toggles between windowed and full screen. Going back to windowed restores the 4:3 size
// of the 1280x800 start (1066x800), and each toggle counts one display reset.
TEST_F(GameMgrDisplayTest, ScreenChangeGoesFullScreenAndBack) {
  m_pSystem->SetMetricOverride(plat::SM_CXSCREEN, 1600);
  m_pSystem->SetMetricOverride(plat::SM_CYSCREEN, 900);
  StartScene(1280, 800);
  EnterState(1);
  EXPECT_FALSE(m_Mgr.OnScreenChange()) << "never on a logo";
  EnterState(3);
  ASSERT_TRUE(m_Mgr.OnScreenChange());
  EXPECT_FALSE(g_Wap.IsWindowed());
  EXPECT_EQ(Frame()->GetOutputWidth(), 1600);
  ASSERT_TRUE(m_Mgr.OnScreenChange());
  EXPECT_TRUE(g_Wap.IsWindowed());
  EXPECT_EQ(Frame()->GetOutputWidth(), 1066);
  EXPECT_EQ(Frame()->GetOutputHeight(), 800);
  EXPECT_EQ(CRecordingState::s_Log.nDisplayResets, 2);
}

// On a palette desktop, leaving full screen is refused: the call fails, the display stays full
// screen, and the dialog text is set to the message key instead.
TEST_F(GameMgrDisplayTest, LeavingFullScreenOnAPaletteDesktopShowsTheMessageInstead) {
  m_Mgr.m_bStartFullScreen = true;
  StartScene(1024, 768);
  EnterState(3);
  m_Mgr.m_bPaletteDesktop = 1;
  EXPECT_FALSE(m_Mgr.OnScreenChange());
  EXPECT_FALSE(g_Wap.IsWindowed());
  EXPECT_STREQ(g_szDialogText, "KIS_CANTRUNWINDOWED256");
}

// In full screen a display change rebuilds only when the orientation flips. 1600x900 to 1920x1080
// stays landscape, so the output keeps 1600. 900x1600 is portrait, so the view and the output take
// the new size.
TEST_F(GameMgrDisplayTest, FullScreenDisplayChangeRebuildsOnlyWhenRotated) {
  m_pSystem->SetMetricOverride(plat::SM_CXSCREEN, 1600);
  m_pSystem->SetMetricOverride(plat::SM_CYSCREEN, 900);
  m_Mgr.m_bStartFullScreen = true;
  StartScene(1024, 768);
  m_pSystem->SetMetricOverride(plat::SM_CXSCREEN, 1920);
  m_pSystem->SetMetricOverride(plat::SM_CYSCREEN, 1080);
  EXPECT_TRUE(m_Mgr.OnDisplayChange());
  EXPECT_EQ(Frame()->GetOutputWidth(), 1600) << "not rotated: nothing changes";
  m_pSystem->SetMetricOverride(plat::SM_CXSCREEN, 900);
  m_pSystem->SetMetricOverride(plat::SM_CYSCREEN, 1600);
  EXPECT_TRUE(m_Mgr.OnDisplayChange());
  EXPECT_TRUE(g_Screen.bPortrait);
  EXPECT_EQ(g_DisplayMgr->GetRenderView()->GetWidth(), 900);
  EXPECT_EQ(Frame()->GetOutputWidth(), 900);
  EXPECT_EQ(Frame()->GetOutputHeight(), 1600);
}

TEST_F(GameMgrDisplayTest, WindowTitle) {
  OpenWindow(1024, 768);
  struct Case {
    const char* pszWhy;
    std::string sTitle;   // the string table's text ("" for none)
    std::string sSuffix;  // the edition's suffix
    std::string sExpect;
  };
  const Case kCases[] = {
      {"default", "", "", "Vellacor"},
      {"plain", "Town Builder", "", "Town Builder"},
      {"edition suffix", "Town Builder", "Deluxe", "Town Builder Deluxe"},
      {"UTF-8 goes the wide way unchanged", "Vell\xC3\xA4\x63or", "", "Vell\xC3\xA4\x63or"},
      {"a Latin-1 byte is widened", "Vell\xE4\x63or", "", "Vell\xC3\xA4\x63or"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszWhy);
    // The string table is emptied in each case so a title or suffix from the case before cannot
    // leak into this one.
    ResetStringTable();
    std::string sInfo;
    // The strings are given in the string table's text form: a [string] entry for the title and an
    // [EDITION] entry for the suffix, joined to the title with a space.
    if (!c.sTitle.empty())
      sInfo += "[string]\nID=KIS_GAME_TITLE\nVAL=" + c.sTitle + "\n";
    if (!c.sSuffix.empty())
      sInfo += "[EDITION]\nWindowTitleSuffix=" + c.sSuffix + "\n";
    if (!sInfo.empty())
      AddStrings(sInfo);
    m_Mgr.UpdateWindowTitle();
    EXPECT_EQ(m_pSystem->GetWindowText(m_Wnd.m_hWnd), c.sExpect);
  }
}

TEST_F(GameMgrDisplayTest, WideTitleIsCutAtAWholeCharacter) {
  OpenWindow(1024, 768);
  // The title holds 100 bytes: here that ends inside the 50th two-byte character, which goes whole.
  std::string sTitle = "X";
  for (int i = 0; i < 60; ++i)
    sTitle += "\xC3\xA4";
  AddStrings("[string]\nID=KIS_GAME_TITLE\nVAL=" + sTitle + "\n");
  m_Mgr.UpdateWindowTitle();
  // The title is 1 + 60 * 2 = 121 bytes. 'X' plus 49 whole pairs fills 99 bytes, and the 100th
  // byte would start the 50th pair, so 99 bytes are kept.
  EXPECT_EQ(m_pSystem->GetWindowText(m_Wnd.m_hWnd), sTitle.substr(0, 99));
}

// A title update in state 4 posts nothing; in state 3 it posts command 40010 with a zero
// parameter.
TEST_F(GameMgrDisplayTest, TitleChangeOnTheTitleScreenRebuildsIt) {
  OpenWindow(1024, 768);
  EnterState(4);
  m_Mgr.UpdateWindowTitle();
  EXPECT_TRUE(TakeCommands().empty());
  EnterState(3);
  m_Mgr.UpdateWindowTitle();
  EXPECT_EQ(TakeCommands(), (std::vector<std::pair<uintptr_t, intptr_t>>{{40010, 0}}));
}

TEST_F(GameMgrDisplayTest, ReapplyingUnchangedSettingsDoesNothing) {
  StartScene(1024, 768);
  EnterState(3);
  // The first takes the record without the start's back-frame image; the second finds nothing new.
  EXPECT_TRUE(m_Mgr.ReapplyScreenSettings());
  // Zeroing the counter isolates the second call, so any reset it caused would show.
  CRecordingState::s_Log.nDisplayResets = 0;
  EXPECT_TRUE(m_Mgr.ReapplyScreenSettings());
  EXPECT_EQ(CRecordingState::s_Log.nDisplayResets, 0);
  // A size the frame does not hold yet: the view follows and the state lays itself out again.
  g_Screen.nWindowWidth = 1280;
  g_Screen.nWindowHeight = 960;
  // Clearing bWindowSized together with the new size leaves the window unsized; the reapply sizes
  // the client and the frame to 1280x960 and sets the flag back.
  g_Screen.bWindowSized = false;
  EXPECT_TRUE(m_Mgr.ReapplyScreenSettings());
  EXPECT_EQ(Frame()->GetOutputWidth(), 1280);
  EXPECT_EQ(Frame()->GetOutputHeight(), 960);
  EXPECT_EQ(Client().Width(), 1280);
  EXPECT_TRUE(g_Screen.bWindowSized);
  EXPECT_EQ(CRecordingState::s_Log.nDisplayResets, 1);
}

TEST_F(GameMgrDisplayTest, WindowedDisplayChangeReadsTheDesktopAndStaysWindowed) {
  StartScene(1024, 768);
  EnterState(3);
  // The desktop size is read from the work area, not from the screen metrics, and the window stays
  // windowed at its 1024 output after one display reset.
  m_pSystem->SetWorkAreaOverride(plat::Rect{0, 0, 1280, 1000});
  EXPECT_TRUE(m_Mgr.OnDisplayChange());
  EXPECT_EQ(m_Mgr.m_nDesktopWidth, 1280);
  EXPECT_EQ(m_Mgr.m_nDesktopHeight, 1000);
  EXPECT_TRUE(g_Wap.IsWindowed());
  EXPECT_EQ(Frame()->GetOutputWidth(), 1024);
  EXPECT_EQ(CRecordingState::s_Log.nDisplayResets, 1);
  // While a change of its own runs, a display change waits.
  g_Screen.bDisplayChanging = true;
  // A deferred change still reports success, but the reset count does not move.
  EXPECT_TRUE(m_Mgr.OnDisplayChange());
  EXPECT_EQ(CRecordingState::s_Log.nDisplayResets, 1);
  // The flag is cleared again so teardown does not find a change still running.
  g_Screen.bDisplayChanging = false;
}

TEST_F(GameMgrDisplayTest, MapCoverPicturesJoinTheSceneWithTheCoverAndLeaveWithIt) {
  StartScene(1024, 768);
  const plat::FixturePicture picture{4, 4, std::vector<uint32_t>(16, 0xFF336699u)};
  const std::vector<uint8_t> png = plat::EncodePngFixture(picture, plat::PngFixtureKind::Rgba);
  ASSERT_FALSE(png.empty());
  rezpack::CRezWriter writer;
  // The archive path holds TOWN002 and CUTOUTS03, which match the town 2 and map 3 set below; on
  // map 4 no such file exists, so no cover set is built.
  ASSERT_TRUE(
      writer.AddItem("TOWNS/TOWN002/BACKGROUNDS/CUTOUTS03/CUTOUTS03001.PNG", std::string(png.begin(), png.end())));
  std::string sArchive;
  ASSERT_TRUE(writer.Build(sArchive));
  ASSERT_TRUE(g_RezMgr.OpenMemory(sArchive.data(), sArchive.size()));
  MapCoverSet covers;
  m_Mgr.m_pMapCovers = &covers;
  g_nCurrentLevel = 5;
  g_LevelMgr.m_nMapID = 3;
  g_nCurrentTown = 2;
  // Setting cover 7 records the id and builds the MAPCOVERSPRITES set from the archived cut-out
  // picture.
  m_Mgr.SetMapCovers(7);
  EXPECT_EQ(covers.nCurrentCoverId, 7);
  const CImageSet* pSet = g_Wap.m_pImageMgr->FindImageSet("MAPCOVERSPRITES");
  ASSERT_NE(pSet, nullptr) << "the cut-outs' pictures are the cover group's set";
  EXPECT_GT(g_Wap.m_pImageMgr->FindImageSet("MAPCOVERSPRITES")->CountImages(), 0);
  m_Mgr.ReloadMapCovers();
  EXPECT_NE(g_Wap.m_pImageMgr->FindImageSet("MAPCOVERSPRITES"), nullptr);
  // A level on another map of the town has no cut-outs of its own: the last map's do not stay, whether the
  // cover is set again or reloaded.
  g_LevelMgr.m_nMapID = 4;
  // When the new map has no cut-outs, the old set is dropped and the current cover id goes back to
  // 0. This holds whether the cover is set again or reloaded.
  m_Mgr.SetMapCovers(7);
  EXPECT_EQ(g_Wap.m_pImageMgr->FindImageSet("MAPCOVERSPRITES"), nullptr);
  EXPECT_EQ(covers.nCurrentCoverId, 0);
  g_LevelMgr.m_nMapID = 3;
  m_Mgr.SetMapCovers(7);
  ASSERT_NE(g_Wap.m_pImageMgr->FindImageSet("MAPCOVERSPRITES"), nullptr);
  g_LevelMgr.m_nMapID = 4;
  m_Mgr.ReloadMapCovers();
  EXPECT_EQ(g_Wap.m_pImageMgr->FindImageSet("MAPCOVERSPRITES"), nullptr);
  EXPECT_EQ(covers.nCurrentCoverId, 0);
  g_LevelMgr.m_nMapID = 3;
  m_Mgr.SetMapCovers(7);
  m_Mgr.FreeMapCovers();
  EXPECT_EQ(g_Wap.m_pImageMgr->FindImageSet("MAPCOVERSPRITES"), nullptr);
  // The manager's pointer to the local cover set is cleared before that set goes out of scope. The
  // level manager, the town and the archive are reset so later tests start without them.
  m_Mgr.m_pMapCovers = nullptr;
  g_LevelMgr.ResetForTests();
  g_nCurrentTown = 0;
  g_RezMgr.CloseAll();
}

}  // namespace
}  // namespace kivtest
