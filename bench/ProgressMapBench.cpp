// The progress map's frame: CProMgr::Update (every item placed, every level's look) plus the scene's update and
// draw on the recording device, for maps of 1, 10 and 40 towns of eight levels each (blank pictures). The map
// grows with the towns (one 512 x 384 cell per town), so tiles, buttons, numbers and icons all grow with them:
// the time per frame must grow linearly with the town count.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRezMgr.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/PageMgr.h"
#include "bench/BenchScene.h"
#include "game/base/GameFrame.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/play/LogicRegistry.h"
#include "game/screens/ProMgr.h"
#include "tools/rezpack/RezWriter.h"

namespace {

constexpr int32_t kLevelsPerTown = 8;
constexpr int32_t kCellsPerRow = 8;

class ProgressMapFixture {
public:
  explicit ProgressMapFixture(int32_t nTowns) {
    // Each step must succeed in turn, and the logic registration must report at least one logic.
    // On any failure m_bReady stays false and the constructor returns before adding any pictures.
    m_bReady = InitBenchScene(m_Display, g_Wap, &m_pRec) && RegisterLogicsInto(g_Wap.m_pLogicMgr) > 0;
    if (!m_bReady)
      return;
    CImageMgr* pImages = g_Wap.m_pImageMgr;
    // Adds one blank 400 x 300 town picture per town, in frames 1 to nTowns of the towns set.
    for (int32_t n = 1; n <= nTowns; ++n)
      pImages->AddImageBlank(400, 300, kProTownsSet, n, true);
    pImages->AddImageBlank(256, 256, kProBackgroundSet, 1, true);
    // Nine border frames sized by number: frames 2 and 8 are 128 wide and 32 tall, frames 4 and 6
    // are 32 wide and 128 tall, and frames 1, 3, 5, 7 and 9 are 64 x 64.
    for (int32_t f = 1; f <= 9; ++f)
      pImages->AddImageBlank(f == 2 || f == 8   ? 128
                             : f == 4 || f == 6 ? 32
                                                : 64,
                             f == 4 || f == 6   ? 128
                             : f == 2 || f == 8 ? 32
                                                : 64,
                             kProBorderSet, f, true);
    for (int32_t f = 1; f <= 4; ++f)
      pImages->AddImageBlank(64, 64, "PROGRESS_BUTTONS_GREEN", f, true);
    // Adds four digit sets, each with frames 0 to 9, so every digit has a picture in every state.
    for (const char* pszSet : {kProNumbersNormal, kProNumbersLocked, kProNumbersHighlight, kProNumbersGate})
      for (int32_t f = 0; f <= 9; ++f)
        pImages->AddImageBlank(14, 24, pszSet, f, true);
    for (int32_t f = 1; f <= 6; ++f)
      pImages->AddImageBlank(30, 30, kProIconsSet, f, true);
    pImages->AddImageBlank(84, 84, kProSelectionSet, 1, true);
    for (int32_t f = 1; f <= 4; ++f)
      pImages->AddImageBlank(170, 110, kProGateButtonSet, f, true);
    for (int32_t f = 1; f <= 3; ++f)
      pImages->AddImageBlank(44, 62, kProTokensSet, f, true);

    // Every town has eight levels and, after the first, a gate of 9 stars; half the levels are played.
    std::string sTowns, sMap;
    // Rounds the row count up, so 10 towns give (10 + 7) / 8 = 2 rows and 40 towns give 5.
    const int32_t nRows = (nTowns + kCellsPerRow - 1) / kCellsPerRow;
    // Caps the columns at eight, so 1 town gives a 512 x 384 map while 10 towns give 8 columns.
    const int32_t nColumns = nTowns < kCellsPerRow ? nTowns : kCellsPerRow;
    // Sizes the map at 512 per column and 384 per row, so 10 towns give Width=4096 and Height=768.
    sMap = "[Dimensions]\nWidth=" + std::to_string(nColumns * 512) + "\nHeight=" + std::to_string(nRows * 384) + "\n";
    for (int32_t n = 1; n <= nTowns; ++n) {
      char szHead[32];
      // The width of three makes headers such as "[Town 007]"; 32 bytes hold the header and its
      // newline.
      std::snprintf(szHead, sizeof(szHead), "[Town %03i]\n", n);
      // Only the first town asks for 0 gate stars; every later town asks for 9.
      sTowns += std::string(szHead) + "NumLevels=8\nGateStars=" + (n == 1 ? "0" : "9") + "\n";
      // Puts the town at the centre of its cell, so town 10 (column 1, row 1) sits at (768, 576).
      const int32_t cx = ((n - 1) % kCellsPerRow) * 512 + 256, cy = ((n - 1) / kCellsPerRow) * 384 + 192;
      sMap += "[Town]\nID=" + std::to_string(n) + "\nMapX=" + std::to_string(cx) + "\nMapY=" + std::to_string(cy) +
              "\nGateX=" + std::to_string(cx - 180) + "\nGateY=" + std::to_string(cy) + "\nButtonColor=Green\n";
      for (int32_t i = 1; i <= kLevelsPerTown; ++i) {
        sTowns += "Button" + std::to_string(i) + "_Coord=1 1\n";
        // The eight buttons step right by 40 from x = 80 and cycle y through 140, 220 and 60 as i
        // % 3 goes 1, 2, 0.
        sMap += "Button" + std::to_string(i) + "=" + std::to_string(40 + i * 40) + " " +
                std::to_string(60 + (i % 3) * 80) + "\n";
      }
    }
    rezpack::CRezWriter writer;
    // The chain short-circuits, so the town manager is only initialised once both files are packed
    // and the archive is open. The archive string is a member, so its buffer outlives the
    // constructor.
    m_bReady = writer.AddItem("TOWNS/TOWNS.KIF", sTowns) && writer.AddItem("PROGRESS/PROGRESS.KIF", sMap) &&
               writer.Build(m_sArchive) && g_RezMgr.OpenMemory(m_sArchive.data(), m_sArchive.size()) &&
               g_TownMgr.Init();
    if (!m_bReady)
      return;
    // Unlocks half of all levels, for example 40 of 80 with 10 towns, so played and locked items
    // both appear.
    g_TownMgr.m_nHighestUnlockedLevel = nTowns * kLevelsPerTown / 2;
    g_nCurrentLevel = g_TownMgr.m_nHighestUnlockedLevel;
    // Each fixture starts its clock at 0, and Frame advances it by 16 per frame.
    g_GameTime = 0;
    m_bReady = g_ProMgr.Load(g_nCurrentLevel, false);
    // The item count, not the town count, becomes the complexity N that the linear fit is checked
    // against.
    m_nItems = g_ProMgr.GetItemCount();
  }
  ~ProgressMapFixture() {
    g_ProMgr.Unload();
    g_ProgressGuiList.RemoveAll();
    g_Wap.Term();
    g_TownMgr.Term();
    g_RezMgr.CloseAll();
  }

  // One frame with the view moving, so that every item is placed anew.
  void Frame(int32_t nFrame) {
    g_GameTime += 16;
    // Moves the view every frame: x cycles through 512 to 2559 in steps of 7 and y through 384 to
    // 1407 in steps of 5, so frame 1 views (519, 389).
    g_ProMgr.SetView(512 + (nFrame * 7) % 2048, 384 + (nFrame * 5) % 1024);
    g_ProMgr.Update();
    g_Wap.BeginDrawing();
    g_Wap.m_pDynamicMgr->Update(false);
    g_Wap.m_pDynamicMgr->Draw(g_Wap.m_pPageMgr->m_pScreenPage);
    g_Wap.EndDrawing();
    // Clears the recorded calls each frame so the recording does not grow across iterations; this
    // happens inside the timed region.
    if (m_pRec != nullptr)
      m_pRec->ClearCalls();
  }

  bool m_bReady = false;
  int32_t m_nItems = 0;
  std::string m_sArchive;
  CKivDisplayMgrD3DWin m_Display;
  plat::RecordingGfxDevice* m_pRec = nullptr;
};

void BM_ProgressMapFrame(benchmark::State& state) {
  ProgressMapFixture map(static_cast<int32_t>(state.range(0)));
  if (!map.m_bReady) {
    state.SkipWithError("progress map set-up failed");
    return;
  }
  int32_t nFrame = 0;
  for (auto _ : state)
    map.Frame(++nFrame);
  state.counters["items"] = map.m_nItems;
  state.SetComplexityN(map.m_nItems);
}

// The map's own share: CProMgr::Update alone, the view moving every frame.
void BM_ProgressMapUpdate(benchmark::State& state) {
  ProgressMapFixture map(static_cast<int32_t>(state.range(0)));
  if (!map.m_bReady) {
    state.SkipWithError("progress map set-up failed");
    return;
  }
  int32_t nFrame = 0;
  for (auto _ : state) {
    ++nFrame;
    // Uses the same view path as Frame, but with no drawing, so only the map's update is timed.
    g_ProMgr.SetView(512 + (nFrame * 7) % 2048, 384 + (nFrame * 5) % 1024);
    g_ProMgr.Update();
  }
  state.counters["items"] = map.m_nItems;
  state.SetComplexityN(map.m_nItems);
}

// Update alone is reported in microseconds and the full frame in milliseconds.
BENCHMARK(BM_ProgressMapUpdate)->Arg(1)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);
BENCHMARK(BM_ProgressMapFrame)->Arg(1)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
