// Speed of the engine's dictionary lookups, sorted inserts, the string formatter and a log line.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Src/core/KivCollectionList.h"
#include "Src/core/KivCollectionMapHash.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivNamedVars.h"
#include "Src/core/KivString.h"
#include "Src/core/KivStringFormatter.h"

namespace {

// Image-set style names such as "GAME_IMAGES_0042".
std::vector<CKivStringIgnoreCase> MakeNames(int nCount) {
  // reserve avoids reallocating while the names are added.
  std::vector<CKivStringIgnoreCase> names;
  names.reserve(nCount);
  for (int i = 0; i < nCount; ++i) {
    char szName[32];
    // %04d pads to four digits; 10000 prints five, still well inside the 32-byte buffer.
    std::snprintf(szName, sizeof(szName), "GAME_IMAGES_%04d", i);
    names.emplace_back(szName);
  }
  return names;
}

void BM_MapHashLookup(benchmark::State& state) {
  std::vector<CKivStringIgnoreCase> names = MakeNames(static_cast<int>(state.range(0)));
  CKivCollectionMapHash map;
  // The map is handed pointers into names, which stay alive until after RemoveAll below.
  for (CKivStringIgnoreCase& name : names)
    map.Add(&name, &name);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.Lookup(&names[i]));
    // The step of 7919 is odd and not a multiple of 5, so it visits every index of 100, 1000 or
    // 10000 names in a scattered order before repeating.
    i = (i + 7919) % names.size();
  }
  map.RemoveAll();
}
BENCHMARK(BM_MapHashLookup)->Arg(100)->Arg(1000)->Arg(10000);

void BM_SortedListInsert(benchmark::State& state) {
  std::vector<CKivStringIgnoreCase> names = MakeNames(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // A fresh list each iteration, so every pass inserts into an empty list; the same 7919 stride
    // feeds the names out of order.
    CKivCollectionListSorted sorted;
    for (size_t i = 0; i < names.size(); ++i)
      sorted.Add(&names[(i * 7919) % names.size()]);
    sorted.RemoveAll();
  }
  // Counts one item per name inserted.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortedListInsert)->Arg(100)->Arg(1000);

void BM_FormatText(benchmark::State& state) {
  CKivNamedVars vars;
  vars.AddInt("COINS", 250);
  vars.AddText("NAME", "Riverside");
  const CKivString sFormat("You earned {$COINS} coins in {$NAME}!\\nWell done.");
  CKivString sOut;
  for (auto _ : state) {
    // Cleared on each pass so sOut does not grow with the iteration count.
    sOut.Clear();
    KivStringFormatter::Format(&sFormat, &vars, nullptr, &sOut);
    benchmark::DoNotOptimize(sOut.GetLength());
  }
}
BENCHMARK(BM_FormatText);

// A log line with its flush and reopen: the price of logging while it is enabled.
void BM_LogLine(benchmark::State& state) {
  const std::string sPath = std::string(P_tmpdir) + "/vellacor-bench-log.log";
  // Removes any file left by an earlier run before opening, and removes it again after closing.
  std::remove(sPath.c_str());
  CKivLog log;
  if (!log.Open(sPath.c_str())) {
    state.SkipWithError("cannot open the log file");
    return;
  }
  int n = 0;
  for (auto _ : state)
    log.Printf("line %d of the benchmark log\n", ++n);
  log.Close();
  std::remove(sPath.c_str());
}
BENCHMARK(BM_LogLine);

}  // namespace
