// One frame of the play screen with the bottom bar open on a menu of eight labelled buttons, on the content the
// build packs: the bar's update, the scene's logics, drawing and presentation of the 1024 x 768 work screen into
// a 1280 x 800 output on the memory device. Held: the cursor rests on one button, so nothing is redrawn. Redraw:
// the cursor moves between two buttons every frame, so the menu repaints its plate into the tab each frame.
// The targets are ratios to bench_frame's 300-sprite frame: held within 1.5x, redraw within 2.5x.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "Src/core/KivRezMgr.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/graphics/KivText.h"
#include "Src/runtime/KivWap.h"
#include "game/base/PlayRun.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenus.h"
#include "game/play/LogicRegistry.h"
#include "game/world/Player.h"
#include "platform/gfx/GfxDevice.h"
#include "tests/game/interface/support/PlayScreen.h"
#include "tests/game/interface/support/TestBarMenu.h"
#include "tests/support/FakeClock.h"

namespace {

constexpr int32_t kOutputWidth = 1280;
constexpr int32_t kOutputHeight = 800;
constexpr int32_t kMenuType = 1;
constexpr int32_t kButtons = 8;
constexpr int32_t kFirstButton = 3005;
constexpr int32_t kButtonY = 712;
constexpr int32_t kWarmUpFrames = 40;

// Labels of the length the house menu's buttons carry.
constexpr const char* kLabels[kButtons] = {"Repair", "Upgrade", "Sell",    "Rent",
                                           "Paint",  "Garden",  "Inspect", "Demolish"};

int32_t ButtonX(int32_t n) {
  return 170 + n * 100;
}

// The program's scene over the memory device, the bar started on the test menu, for as long as a benchmark runs.
class CBarScene {
public:
  CBarScene() {
    setenv("VELLACOR_AUDIO", "null", 1);
    m_Display.SetDeviceFactory([]() { return plat::CreateGfxDevice("memory"); }, nullptr);
    int32_t nResult = 0;
    if (!m_Display.Init(nullptr) ||
        !m_Display.GetRenderViewD3D()->CreateDevice(false, kOutputWidth, kOutputHeight, 0, &nResult))
      return;
    CKivDisplayRenderViewFrameInit record;
    record.pDisplayMgr = &m_Display;
    record.nWorkSizeX = 1024;
    record.nWorkSizeY = 768;
    record.nOutputSizeX = kOutputWidth;
    record.nOutputSizeY = kOutputHeight;
    record.nBackFrameSizeX = 1424;
    record.nBackFrameSizeY = 800;
    record.nBackColor = 0xFF000000u;
    if (!g_Wap.Init(1, 1024, 768, 32, kWapFlagWindowed | kWapFlagSoundOff, &record, nullptr, nullptr) ||
        RegisterLogicsInto(g_Wap.m_pLogicMgr) <= 0 || !kivtest::LoadPlayScreenContent(VELLACOR_COMMON_REZ, &m_Fonts) ||
        !kivtest::AddTestBarButtonSet())
      return;
    kivtest::CTestBarMenu::ResetAll();
    for (int32_t n = 0; n < kButtons; ++n)
      kivtest::CTestBarMenu::Setup().Buttons.push_back({kFirstButton + n, ButtonX(n), kButtonY, kLabels[n]});
    kivtest::CTestBarMenu::Setup().bDrawDetails = true;
    m_pfnOldMaker = SetBarMenuMaker(kMenuType, &kivtest::CTestBarMenu::Make);
    g_Track = 2;
    g_nCurrentTown = 2;
    g_Player.m_nMoney = 12345;
    g_Player.m_nWorkers = 5;
    g_Player.m_nMaterials = 250;
    m_bReady = m_Screen.Start(&m_Clock) && InitBar(1) && RequestBarMenu(kMenuType, false);
    m_Screen.MoveMouse(ButtonX(0), kButtonY);
    for (int32_t i = 0; i < kWarmUpFrames; ++i)
      m_Screen.RunFrame();
    m_bReady = m_bReady && GetOpenBarMenuType() == kMenuType && g_Bar.m_Holder.pMenu != nullptr &&
               g_Bar.m_Holder.pMenu->m_nHoveredId == kFirstButton;
  }
  ~CBarScene() {
    ResetBar();
    m_Screen.Stop();
    SetBarMenuMaker(kMenuType, m_pfnOldMaker);
    kivtest::CTestBarMenu::ResetAll();
    g_Wap.Term();
    g_RezMgr.CloseAll();
  }
  bool IsReady() const { return m_bReady; }
  kivtest::CTestPlayScreen& Screen() { return m_Screen; }

private:
  kivtest::FakeClock m_Clock{1000};
  CKivDisplayMgrD3DWin m_Display;
  CKivText m_Fonts;
  kivtest::CTestPlayScreen m_Screen;
  BarMenuMaker m_pfnOldMaker = nullptr;
  bool m_bReady = false;
};

void BM_BarMenuHeld(benchmark::State& state) {
  CBarScene scene;
  if (!scene.IsReady()) {
    state.SkipWithError("the bar did not open on its menu");
    return;
  }
  for (auto _ : state)
    scene.Screen().RunFrame();
  state.counters["buttons"] = kButtons;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BarMenuHeld)->Unit(benchmark::kMillisecond);

void BM_BarMenuRedrawEveryFrame(benchmark::State& state) {
  CBarScene scene;
  if (!scene.IsReady()) {
    state.SkipWithError("the bar did not open on its menu");
    return;
  }
  int32_t n = 0;
  int32_t nHoverChanges = 0;
  for (auto _ : state) {
    n ^= 1;
    scene.Screen().MoveMouse(ButtonX(n), kButtonY);
    scene.Screen().RunFrame();
    nHoverChanges += g_Bar.m_Holder.pMenu != nullptr && g_Bar.m_Holder.pMenu->m_nHoveredId == kFirstButton + n;
  }
  // Every frame must have moved the hover (and so redrawn the plate), or the figure measures the wrong thing.
  state.counters["hover_changes_per_frame"] =
      static_cast<double>(nHoverChanges) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BarMenuRedrawEveryFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
