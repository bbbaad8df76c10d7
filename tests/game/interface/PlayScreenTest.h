// The fixture of the tests that play the in-level interface through the play screen: a scene on the memory device
// with the game's logics and the content the build packs, the text globals that content replaces put back after
// each test, and a fake clock that moves with every frame; plus a town of the packed content to click through.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRezMgr.h"
#include "Src/core/KivStringFormatter.h"
#include "Src/core/KivTextUtil.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivText.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivWap.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSettings.h"
#include "game/base/GameStats.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenuBase.h"
#include "game/play/LogicRegistry.h"
#include "game/world/EventMgr.h"
#include "game/world/HouseImages.h"
#include "game/world/HouseLogicSet.h"
#include "game/world/MapMgr.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "game/world/RadiusMgr.h"
#include "game/world/StructureRules.h"
#include "platform/os/Random.h"
#include "tests/game/interface/support/BarGolden.h"
#include "tests/game/interface/support/PlayScreen.h"
#include "tests/runtime/WapTestScene.h"
#include "tests/support/FakeClock.h"

namespace kivtest {

// Pixels that blend text or a translucent picture over what lies below may round differently.
inline constexpr int kPlayScreenBlendedTolerance = 3;

template <class TScreen = CTestPlayScreen>
class PlayScreenTest : public SceneRecordTest {
protected:
  const char* InnerDevice() const override { return "memory"; }

  // Keeps the text globals the content takes over; a test's own SetUp resets its globals after this.
  void SetUp() override {
    SceneRecordTest::SetUp();
    m_pOldFonts = g_pTextFonts;
    m_pOldTextInfo = g_pTextInfo;
    m_pOldLocalizer = g_pLocalizer;
  }
  // The scene on g_Wap with the game's logics, then the string table, fonts and GAME pictures of the archive the
  // build packs. Call under ASSERT_NO_FATAL_FAILURE.
  void OpenScene() {
    ASSERT_TRUE(InitSceneOn(g_Wap));
    ASSERT_GT(RegisterLogicsInto(g_Wap.m_pLogicMgr), 0);
    ASSERT_TRUE(LoadPlayScreenContent(VELLACOR_COMMON_REZ, &m_Fonts));
  }
  // The scene and the archives closed, after the screen has stopped.
  static void CloseScene() {
    g_Wap.Term();
    g_RezMgr.CloseAll();
  }
  // Puts the text globals back; a test's own TearDown stops its screen, closes the scene and resets its globals
  // first.
  void TearDown() override {
    g_pTextFonts = m_pOldFonts;
    g_pTextInfo = m_pOldTextInfo;
    g_pLocalizer = m_pOldLocalizer;
    g_StringTableInfo.Clear();
    g_StringTableInfo.InitDefaultTextDefs();
    SceneRecordTest::TearDown();
  }

  // The map, the house table, the player, the statistics and the frame globals as a fresh start has them.
  static void ResetPlayWorld(int32_t nTrack, int32_t nTown) {
    ResetMapMgr();
    g_MapMgr.m_pDummyMapSet = nullptr;
    HD_Clear();
    g_Player.Reset();
    for (CGameStats* pStats : {&g_GameStats, &g_LevelStats, &g_AwardStats})
      ClearStats(pStats);
    g_Track = nTrack;
    g_nCurrentTown = nTown;
    g_GameTime = 0;
    g_MouseX = g_MouseY = 0;
    g_GameViewRect = KivRect{0, 0, 1023, 767};
    g_nCurrencyMultiplier = 1;
    g_nCurrencyDivisor = 1;
    g_bCurrencySymbolAtEnd = false;
  }

  // Clicks the bar button where the open menu put it; false when the menu has no such button.
  bool ClickButton(int32_t nId) {
    CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(nId);
    if (pCtrl == nullptr)
      return false;
    m_Screen.Click(pCtrl->m_nCentreX, pCtrl->m_nCentreY);
    m_Screen.RunFrame();
    return true;
  }
  void HoverButton(int32_t nId) {
    CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(nId);
    ASSERT_NE(pCtrl, nullptr) << nId;
    m_Screen.MoveMouse(pCtrl->m_nCentreX, pCtrl->m_nCentreY);
    m_Screen.RunFrames(4);
    ASSERT_EQ(g_Bar.m_Holder.pMenu->m_nHoveredId, nId);
  }
  // The commands dispatched from the index on, with the id given.
  std::vector<std::pair<int32_t, intptr_t>> CommandsSince(size_t nFrom, int32_t nId) const {
    std::vector<std::pair<int32_t, intptr_t>> commands;
    for (size_t i = nFrom; i < m_Screen.m_Commands.size(); ++i)
      if (m_Screen.m_Commands[i].first == nId)
        commands.push_back(m_Screen.m_Commands[i]);
    return commands;
  }
  // The bar's strip of the screen against tests/data/interface/<name>.
  void ExpectGolden(const char* pszName) {
    ExpectBarGolden(m_pMgr->GetGfxDevice(), pszName, kPlayScreenBlendedTolerance);
  }

  FakeClock m_Clock{1000};
  CKivText m_Fonts;
  CKivText* m_pOldFonts = nullptr;
  CKivInfo* m_pOldTextInfo = nullptr;
  KivStringFormatter* m_pOldLocalizer = nullptr;
  TScreen m_Screen;
};

// The play screen over the first map of a campaign town, on the first track (no tutorial), with what the level
// hands the player at its start; StartPlay brings the screen and the bar up once the test has set the town.
class TownPlayTest : public PlayScreenTest<> {
protected:
  // The campaign's second town.
  static constexpr int32_t kTown = 2;

  void SetUp() override {
    PlayScreenTest::SetUp();
    ResetWorld();
    plat::SeedRandom(2026);
    ASSERT_NO_FATAL_FAILURE(OpenScene());
    ASSERT_TRUE(HD_Setup());
    ASSERT_TRUE(g_TownMgr.Init());
    ASSERT_TRUE(g_FeatureMgr.LoadFeatures());
    g_Track = 1;
    g_nCurrentTown = kTown;
    const CTown* pTown = g_TownMgr.GetTown(kTown);
    ASSERT_NE(pTown, nullptr);
    g_nCurrentLevel = pTown->m_nFirstLevel;
    ASSERT_TRUE(LoadLevelInfo(g_nCurrentLevel));
    ASSERT_TRUE(SetupMapForLevel(g_nCurrentLevel, 0));
    // What the level hands the player at its start.
    g_Player.m_nMoney = 50000;
    g_Player.m_nWorkers = 5;
    g_Player.m_nMaterials = 400;
  }
  // The screen and the bar come up over the town as the test left it, and run two frames.
  void StartPlay() {
    ASSERT_TRUE(m_Screen.Start(&m_Clock));
    ASSERT_TRUE(InitBar(1));
    m_Screen.MoveMouse(512, 40);
    m_Screen.RunFrames(2);
  }
  void TearDown() override {
    ResetBar();
    m_Screen.Stop();
    ClearMap();
    CloseScene();
    ResetWorld();
    PlayScreenTest::TearDown();
  }
  static void ResetWorld() {
    ResetPlayWorld(1, 1);
    g_RadiusMgr.Clear();
    g_HouseImageMgr.ClearThemeName();
    ClearHoverImageCache();
    g_TownMgr.Term();
    g_FeatureMgr.Clear();
    g_EventMgr.Clear();
    g_LevelMgr.ResetForTests();
    g_nCurrentLevel = 0;
  }

  // The point a player clicks on the plot: the middle of what the map counts as the plot's picture.
  static std::pair<int32_t, int32_t> PlotPoint(const PlotRecord* pPlot) {
    const int32_t nModel = pPlot->Job.nType == kJobConstruct ? pPlot->Job.nData : pPlot->House.nModel;
    int32_t nWidth = 0, nHeight = 0, nAddY = 0;
    GetHouseRect(nModel, &nWidth, &nHeight, &nAddY);
    return {pPlot->xMap, pPlot->yMap + nAddY};
  }
  // A lot nobody owns that a click on its middle reaches: an empty one of the level's layout when there is one,
  // else the first such plot cleared to an empty lot, as a demolition leaves it.
  static PlotRecord* ClickableEmptyLot() {
    PlotRecord* pFallback = nullptr;
    for (PlotRecord* pPlot = FirstPlot(); pPlot != nullptr; pPlot = NextPlot()) {
      if (pPlot->House.nOwner != 0 || pPlot->nState != 0 || pPlot->Job.nType != kJobNone || pPlot->Prime > 0 ||
          pPlot->Zoned > 0)
        continue;
      int32_t nWidth = 0, nHeight = 0, nAddY = 0;
      GetHouseRect(0, &nWidth, &nHeight, &nAddY);
      const int32_t x = pPlot->xMap, y = pPlot->yMap + nAddY;
      if (y >= kMapClickBottom - 40 || FindPlotAt(x, y) != pPlot)
        continue;
      if (pPlot->House.nModel == 0)
        return pPlot;
      if (pFallback == nullptr)
        pFallback = pPlot;
    }
    if (pFallback != nullptr && !MakeLot(pFallback))
      return nullptr;
    return pFallback != nullptr && FindPlotAt(PlotPoint(pFallback).first, PlotPoint(pFallback).second) == pFallback
               ? pFallback
               : nullptr;
  }
  // The plot's pictures follow the record set up after its logics were made: they are made anew.
  static bool MakeLot(PlotRecord* pPlot) {
    if (!CreateHouseRecord(&pPlot->House, 0, pPlot->nPlot, 0))
      return false;
    DestroyHouseLogics(&pPlot->Logics);
    CreateHouseLogics(&pPlot->Logics);
    return true;
  }
  // The plot made into a house of the model for the owner, as a finished construction leaves it.
  static void MakeHouse(PlotRecord* pPlot, int32_t nModel, int32_t nOwner) {
    ASSERT_TRUE(CreateHouseRecord(&pPlot->House, nModel, pPlot->nPlot, nOwner));
    DestroyHouseLogics(&pPlot->Logics);
    CreateHouseLogics(&pPlot->Logics);
  }
  void ClickPlot(const PlotRecord* pPlot) {
    const auto [x, y] = PlotPoint(pPlot);
    m_Screen.Click(x, y);
    m_Screen.RunFrame();
  }
};

}  // namespace kivtest
