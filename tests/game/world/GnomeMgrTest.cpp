// The level's gnome on the program's scene over the recording device: which level files give one, when its
// icon appears, the saved block, and the click that sends it to the top bar once.
#include "game/world/GnomeMgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/core/KivFileBytes.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/play/Goal.h"
#include "game/play/GoalKinds.h"
#include "game/play/LogicRegistry.h"
#include "game/play/PlayState.h"
#include "game/world/Player.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"
#include "tests/runtime/WapTestScene.h"
#include "tools/rezpack/RezWriter.h"

namespace {

constexpr uint32_t kFrameMs = 50;
constexpr int32_t kMoneyGoal = 1;
// A level file whose trigger is met once the player holds 5,000.
const std::string kGnomeLevel =
    "[Goals]\nMapID=1\n[Gnome]\nx=300\ny=400\nz=190\nFancy=TRUE\n"
    "[GnomeTrigger]\nType=1\nData1=5000\nRevealTimer=1000\n";

class GnomeMgrTest : public kivtest::SceneRecordTest {
protected:
  void SetUp() override {
    SceneRecordTest::SetUp();
    ASSERT_TRUE(InitSceneOn(g_Wap));
    ASSERT_GT(RegisterLogicsInto(g_Wap.m_pLogicMgr), 0);
    for (const char* pszSet : {"GAME_GNOME_NORMAL", "GAME_GNOME_FANCY"})
      ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(40, 60, pszSet, 1, true), nullptr);
    m_pSystem = plat::CreateWindowSystem("null");
    plat::SetActiveWindowSystem(m_pSystem.get());
    m_hSavedWnd = g_hWnd;
    ASSERT_TRUE(m_pSystem->CreateMainWindow("gnome", 1024, 768, false));
    g_hWnd = m_pSystem->GetMainWindow();
    g_GameTime = 1000;
    g_FrameDelta = static_cast<int32_t>(kFrameMs);
    g_Player.Reset();
    m_Play.m_bInitialised = true;
    g_pPlayState = &m_Play;
    g_nPlaySubState = kPlaySubPlaying;
  }
  void TearDown() override {
    ResetGnome();
    g_pPlayState = nullptr;
    g_nPlaySubState = 0;
    g_Player.Reset();
    g_TownMgr.Term();
    g_RezMgr.CloseAll();
    g_Wap.Term();
    g_hWnd = m_hSavedWnd;
    plat::SetActiveWindowSystem(nullptr);
    g_GameTime = 0;
    g_FrameDelta = 0;
    SceneRecordTest::TearDown();
  }

  // One town of three levels whose second level has the file given; that level is the current one.
  void OpenLevel(const std::string& sLevelFile) {
    rezpack::CRezWriter writer;
    ASSERT_TRUE(writer.AddItem("TOWNS/TOWNS.KIF",
                               "[Town 001]\nName=A\nNumLevels=3\nButton1_Coord=1 1\n"
                               "Button2_Coord=2 2\nButton3_Coord=3 3\n"));
    ASSERT_TRUE(writer.AddItem("TOWNS/TOWN001/TRACKS/TRACK1/GOALS/LEVEL02.KIF", sLevelFile));
    ASSERT_TRUE(writer.Build(m_sArchive));
    ASSERT_TRUE(g_RezMgr.OpenMemory(m_sArchive.data(), m_sArchive.size()));
    ASSERT_TRUE(g_TownMgr.Init());
    g_LevelMgr.m_nTown = 1;
    g_LevelMgr.m_nTrack = 1;
    g_LevelMgr.m_nTownLevel = 2;
    ASSERT_NE(g_LevelMgr.GetCurrentTownLevel(), nullptr);
  }
  // One game frame: the play state's step, then the scene's.
  static void Frame() {
    g_GameTime += kFrameMs;
    g_WapFrameDelta = kFrameMs;
    UpdateGnome();
    g_Wap.m_pDynamicMgr->Update(false);
  }
  static CSprite* Icon() { return g_Wap.m_pDynamicMgr->FindSpriteById(kGnomeIconKind); }
  std::vector<std::pair<uintptr_t, intptr_t>> TakeCommands() {
    std::vector<std::pair<uintptr_t, intptr_t>> out;
    plat::WindowMessage msg;
    while (m_pSystem->PeekMessage(msg))
      if (msg.nMsg == plat::WM_COMMAND)
        out.emplace_back(msg.wParam, msg.lParam);
    return out;
  }
  // A left click at the point during the next frame.
  void ClickFrame(int32_t x, int32_t y) {
    g_MouseX = x;
    g_MouseY = y;
    m_Play.m_bLeftDownThisFrame = true;
    Frame();
    m_Play.m_bLeftDownThisFrame = false;
  }

  std::unique_ptr<plat::WindowSystem> m_pSystem;
  plat::WindowHandle m_hSavedWnd = 0;
  std::string m_sArchive;
  CPlayState m_Play;
};

TEST_F(GnomeMgrTest, TheLevelFileGivesAGnomeUnlessFoundBeforeOrItsTriggerMakesNoGoal) {
  struct Case {
    const char* pszCase;
    std::string sFile;
    bool bFoundBefore;
    bool bHasGnome;
  };
  const Case kCases[] = {
      {"a gnome and its trigger", kGnomeLevel, false, true},
      {"found before", kGnomeLevel, true, false},
      {"no trigger", "[Gnome]\nx=1\n", false, false},
      {"no gnome", "[GnomeTrigger]\nType=1\nData1=5\n", false, false},
      {"a trigger type that is no goal", "[Gnome]\nx=1\n[GnomeTrigger]\nType=999\n", false, false},
      {"trigger type 0", "[Gnome]\nx=1\n[GnomeTrigger]\nType=0\n", false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszCase);
    OpenLevel(c.sFile);
    g_LevelMgr.GetCurrentTownLevel()->m_bGnomeFound = c.bFoundBefore;
    SetupGnomeForLevel();
    EXPECT_EQ(g_GnomeMgr.m_bHasGnome, c.bHasGnome);
    EXPECT_EQ(g_GnomeMgr.m_bArmed, c.bHasGnome);
    EXPECT_EQ(g_GnomeMgr.m_pGoal != nullptr, c.bHasGnome);
    g_TownMgr.Term();
    g_RezMgr.CloseAll();
  }
  // The values of the first case, and the defaults of a gnome that names none.
  OpenLevel(kGnomeLevel);
  SetupGnomeForLevel();
  EXPECT_EQ(g_GnomeMgr.m_nX, 300);
  EXPECT_EQ(g_GnomeMgr.m_nY, 400);
  EXPECT_EQ(g_GnomeMgr.m_nZ, 190);
  EXPECT_TRUE(g_GnomeMgr.m_bFancy);
  ASSERT_NE(g_GnomeMgr.m_pGoal, nullptr);
  EXPECT_EQ(g_GnomeMgr.m_pGoal->m_nRevealTimeMs, 1000u);
  EXPECT_EQ(g_GnomeMgr.m_pGoal->m_nRevealTimeStartMs, 1000u);
  g_GnomeMgr.m_Info.Clear();
  const std::string sBare = "[Gnome]\n[GnomeTrigger]\nType=1\nData1=5\n";
  ASSERT_TRUE(g_GnomeMgr.m_Info.ParseMemory(static_cast<int32_t>(sBare.size()), sBare.data()));
  ASSERT_TRUE(g_GnomeMgr.ReadGnome());
  EXPECT_EQ(g_GnomeMgr.m_nX, kGnomeUnplaced);
  EXPECT_EQ(g_GnomeMgr.m_nY, kGnomeUnplaced);
  EXPECT_EQ(g_GnomeMgr.m_nZ, kGnomeDefaultDepth);
  EXPECT_FALSE(g_GnomeMgr.m_bFancy);
}

TEST_F(GnomeMgrTest, TheIconWaitsOutTheRevealTimeAndItsTimeCountsOnlyWhilePlaced) {
  OpenLevel(kGnomeLevel);
  SetupGnomeForLevel();
  Frame();
  Frame();
  EXPECT_EQ(Icon(), nullptr) << "not met";
  EXPECT_EQ(g_GnomeMgr.m_uTimeShown, 0u);
  g_Player.m_nMoney = 5000;
  // Met: 1,000 ms of reveal time, then the icon.
  for (uint32_t t = 0; t < 1000; t += kFrameMs) {
    EXPECT_EQ(Icon(), nullptr) << t;
    Frame();
  }
  ASSERT_NE(Icon(), nullptr);
  EXPECT_TRUE(g_GnomeMgr.m_bIconPlaced);
  EXPECT_EQ(Icon()->m_nX, 300);
  EXPECT_EQ(Icon()->m_nZ, 190);
  // Placed, its time counts whether the goal stays met or not.
  Frame();
  g_Player.m_nMoney = 0;
  Frame();
  EXPECT_EQ(g_GnomeMgr.m_uTimeShown, 2 * kFrameMs);
  MarkGnomeCollected();
  Frame();
  EXPECT_EQ(g_GnomeMgr.m_uTimeShown, 2 * kFrameMs);

  // A trigger already met at the start with no reveal time is placed on the first update.
  ResetGnome();
  g_TownMgr.Term();
  g_RezMgr.CloseAll();
  OpenLevel("[Gnome]\nx=10\ny=20\n[GnomeTrigger]\nType=1\nData1=5000\n");
  g_Player.m_nMoney = 9000;
  SetupGnomeForLevel();
  EXPECT_EQ(Icon(), nullptr);
  UpdateGnome();
  ASSERT_NE(Icon(), nullptr);
  EXPECT_EQ(Icon()->m_nX, 10);
}

TEST_F(GnomeMgrTest, TheBlockRoundTripsAndAPendingRevealShowsAtLoad) {
  OpenLevel(kGnomeLevel);
  SetupGnomeForLevel();
  g_Player.m_nMoney = 5000;
  Frame();
  Frame();
  ASSERT_EQ(Icon(), nullptr) << "the reveal time still runs";
  g_GnomeMgr.m_uTimeShown = 77;
  std::vector<uint8_t> block(512, 0xEE);
  uint8_t* pEnd = SaveGnomeData(block.data(), block.data() + block.size());
  ASSERT_NE(pEnd, nullptr);
  EXPECT_EQ(Kiv_GetI32(block.data()), 1);
  EXPECT_EQ(Kiv_GetI32(block.data() + 16), 1) << "fancy";
  EXPECT_EQ(Kiv_GetI32(block.data() + 20), 300);
  EXPECT_EQ(Kiv_GetI32(block.data() + 32), 77);
  EXPECT_EQ(Kiv_GetI32(block.data() + 36), kMoneyGoal);
  const std::vector<uint8_t> saved(block.data(), pEnd);

  // Bad blocks are refused and leave the gnome as it was.
  std::vector<uint8_t> unknown = saved;
  Kiv_PutI32(unknown.data() + 36, 999);
  EXPECT_EQ(LoadGnomeData(unknown.data(), unknown.data() + unknown.size()), nullptr);
  EXPECT_EQ(LoadGnomeData(saved.data(), saved.data() + saved.size() - 1), nullptr);
  EXPECT_EQ(LoadGnomeData(saved.data(), saved.data() + 39), nullptr);
  EXPECT_TRUE(g_GnomeMgr.m_bHasGnome);
  EXPECT_EQ(g_GnomeMgr.m_uTimeShown, 77u);

  ResetGnome();
  ASSERT_EQ(LoadGnomeData(saved.data(), saved.data() + saved.size()), saved.data() + saved.size());
  ASSERT_NE(Icon(), nullptr) << "met, the icon shows without waiting out the reveal time";
  EXPECT_TRUE(g_GnomeMgr.m_bIconPlaced);
  g_GnomeMgr.m_bIconPlaced = false;
  std::vector<uint8_t> again(saved.size());
  ASSERT_EQ(SaveGnomeData(again.data(), again.data() + again.size()), again.data() + again.size());
  EXPECT_EQ(again, saved);

  // A placed gnome comes back after a resume though its trigger no longer holds; a collected one does not.
  for (const bool bCollected : {false, true}) {
    SCOPED_TRACE(bCollected ? "collected" : "placed");
    ResetGnome();
    g_TownMgr.Term();
    g_RezMgr.CloseAll();
    OpenLevel(kGnomeLevel);
    SetupGnomeForLevel();
    g_Player.m_nMoney = 5000;
    for (uint32_t t = 0; t <= 1000; t += kFrameMs)
      Frame();
    ASSERT_NE(Icon(), nullptr);
    if (bCollected)
      MarkGnomeCollected();
    g_Player.m_nMoney = 0;
    Frame();
    std::vector<uint8_t> placed(512);
    uint8_t* pPlacedEnd = SaveGnomeData(placed.data(), placed.data() + placed.size());
    ASSERT_NE(pPlacedEnd, nullptr);
    ResetGnome();
    ASSERT_EQ(Icon(), nullptr);
    ASSERT_EQ(LoadGnomeData(placed.data(), pPlacedEnd), pPlacedEnd);
    EXPECT_EQ(Icon() != nullptr, !bCollected);
    EXPECT_EQ(g_GnomeMgr.m_bIconPlaced, !bCollected);
  }

  // No gnome: ten zero words.
  ResetGnome();
  std::vector<uint8_t> empty(kGnomeBlockSize, 0xEE);
  ASSERT_EQ(SaveGnomeData(empty.data(), empty.data() + empty.size()), empty.data() + empty.size());
  EXPECT_EQ(empty, std::vector<uint8_t>(kGnomeBlockSize, 0));
}

TEST_F(GnomeMgrTest, AClickWhileTheLevelRunsSendsTheGnomeToTheTopBarOnce) {
  OpenLevel("[Gnome]\nx=300\ny=400\n[GnomeTrigger]\nType=1\nData1=5\n");
  g_Player.m_nMoney = 10;
  SetupGnomeForLevel();
  Frame();
  ASSERT_NE(Icon(), nullptr);
  // The fade in.
  for (int i = 0; i < 22; ++i)
    Frame();
  ASSERT_EQ(Icon()->m_pLogic->m_nState, 15);
  EXPECT_EQ(Icon()->m_uDrawFlags & kVisualDrawHidden, 0u);

  // Clicks that miss the icon, or land while a dialog is up, do nothing.
  ClickFrame(600, 600);
  g_nPlaySubState = kPlaySubPassed;
  ClickFrame(300, 400);
  EXPECT_EQ(Icon()->m_pLogic->m_nState, 15);
  EXPECT_EQ(Icon()->m_nZ, kGnomeDefaultDepth);

  g_nPlaySubState = kPlaySubPlaying;
  ClickFrame(300, 400);
  EXPECT_EQ(Icon()->m_nZ, 2552);
  EXPECT_TRUE(TakeCommands().empty()) << "posted once it lands";
  std::vector<std::pair<uintptr_t, intptr_t>> commands;
  for (int i = 0; i < 60; ++i) {
    ClickFrame(Icon()->m_nX, Icon()->m_nY);
    for (const auto& command : TakeCommands())
      commands.push_back(command);
  }
  EXPECT_EQ(commands, (std::vector<std::pair<uintptr_t, intptr_t>>{{kPlayCmdGnomeFound, 0}}));
  // Without the top bar the flight ends above the screen's middle.
  EXPECT_EQ(Icon()->m_nX, 512);
  EXPECT_EQ(Icon()->m_nY, -999);
  EXPECT_NE(Icon()->m_uDrawFlags & kVisualDrawHidden, 0u);

  // The command reaches the play state: the gnome is collected and the find kept with the town progress.
  g_TownMgr.m_bProgressDirty = false;
  EXPECT_TRUE(m_Play.OnCommand(0, kPlayCmdGnomeFound, 0));
  EXPECT_TRUE(g_GnomeMgr.m_bCollected);
  EXPECT_FALSE(g_GnomeMgr.m_bIconPlaced);
  EXPECT_TRUE(g_LevelMgr.GetCurrentTownLevel()->m_bGnomeFound);
  EXPECT_TRUE(g_TownMgr.m_bProgressDirty);
}

}  // namespace
