// A fixture for the town map: an empty map manager and house table, the bar reset and the recorded calls cleared, a
// town outside the tutorial, and an archive made in the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Src/core/KivRezMgr.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayRun.h"
#include "game/interface/Bar.h"
#include "game/world/HouseSounds.h"
#include "game/world/MapMgr.h"
#include "game/world/PlotAnis.h"
#include "game/world/PlotTables.h"
#include "game/world/RadiusMgr.h"
#include "game/world/SoundCues.h"
#include "game/world/StructureRules.h"
#include "platform/os/Random.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"
#include "platform/window/WindowTypes.h"
#include "tests/game/management/GameTestFixture.h"
#include "tests/support/OwnedPartnerships.h"
#include "tools/rezpack/RezWriter.h"

namespace kivtest {

// The space key down on a null window system made the active one, as the cheat that runs eight frames at
// once reads it; no window system is active once this goes.
class HeldSpaceKey {
public:
  HeldSpaceKey() : m_pSystem(plat::CreateWindowSystem("null")) {
    if (m_pSystem == nullptr)
      return;
    plat::SetActiveWindowSystem(m_pSystem.get());
    plat::InputEvent ev;
    ev.eKind = plat::InputKind::KeyDown;
    ev.nVirtualKey = plat::VK_SPACE;
    m_pSystem->InjectInput(ev);
  }
  ~HeldSpaceKey() { plat::SetActiveWindowSystem(nullptr); }
  HeldSpaceKey(const HeldSpaceKey&) = delete;
  HeldSpaceKey& operator=(const HeldSpaceKey&) = delete;
  bool IsHeld() const { return m_pSystem != nullptr; }

private:
  std::unique_ptr<plat::WindowSystem> m_pSystem;
};

class MapTest : public GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    ResetWorld();
  }
  void TearDown() override {
    g_RezMgr.CloseAll();
    ResetWorld();
    GameTest::TearDown();
  }
  static void ResetWorld() {
    ResetMapMgr();
    g_MapMgr.m_pDummyMapSet = nullptr;
    HD_Clear();
    g_LevelMgr.ResetForTests();
    g_Track = 1;
    g_nCurrentTown = 2;
    g_bCheatMode = false;
    g_bDevReloadLayout = false;
    ResetBar();
    SetOwnedPartnerships({});
    g_SoundCueCalls.clear();
  }
  // A defined model of a kind, with its clickable rectangle (0: the default).
  static HouseData& DefineModel(int32_t nModel, int32_t nKind, int32_t nRectHeight = 0, int32_t nRectAddY = 0) {
    HouseData& entry = g_HouseData[nModel];
    entry = HouseData{};
    entry.nModelID = nModel;
    entry.nBedrooms = nModel;
    entry.nKind = nKind;
    entry.nValues[0] = 1000 + nModel;
    entry.nRectHeight = nRectHeight;
    entry.nRectAddY = nRectAddY;
    return entry;
  }
  // A plot with a structure of the model owned by owner.
  static PlotRecord* AddPlot(int32_t x, int32_t y, int32_t nModel = 0, int32_t nOwner = 0) {
    PlotRecord* pPlot = CreatePlot(x, y, 0, 0, 100);
    EXPECT_NE(pPlot, nullptr);
    if (pPlot != nullptr) {
      EXPECT_TRUE(CreateHouseRecord(&pPlot->House, nModel, pPlot->nPlot, nOwner));
    }
    return pPlot;
  }
  void OpenArchive(const std::vector<std::pair<std::string, std::string>>& items) {
    g_RezMgr.CloseAll();
    rezpack::CRezWriter writer;
    for (const auto& [sPath, sData] : items)
      ASSERT_TRUE(writer.AddItem(sPath, sData)) << sPath;
    ASSERT_TRUE(writer.Build(m_sArchive));
    ASSERT_TRUE(g_RezMgr.OpenMemory(m_sArchive.data(), m_sArchive.size()));
  }

  std::string m_sArchive;
};

}  // namespace kivtest
