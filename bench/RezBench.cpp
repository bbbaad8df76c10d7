// Opening a 20,000-item archive and looking up 100,000 paths in it and in a 6,000-item one, against a plain hash
// map of normalised paths.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "Src/core/KivRezMgr.h"
#include "platform/os/Random.h"
#include "tools/rezpack/RezWriter.h"

namespace {

// Each leaf directory holds 100 items, so the item count is top directories x subdirectories x
// 100.
constexpr int kItemsPerDir = 100;
// TimeLookups multiplies the iteration count by this figure for items processed.
constexpr int kLookups = 100000;
// Picked by i % 4, so item 5 gets "KIF" and item 3 gets "KAM".
const char* const kExts[] = {"PNG", "KIF", "OGG", "KAM"};

struct Fixture {
  std::string sArchive;
  std::vector<std::string> itemPaths;  // as stored
  std::vector<std::string> queries;    // mixed case and separators, as game code writes them

  Fixture(int nTopDirs, int nSubDirs) {
    rezpack::CRezWriter writer;
    for (int t = 0; t < nTopDirs; ++t) {
      for (int s = 0; s < nSubDirs; ++s) {
        for (int i = 0; i < kItemsPerDir; ++i) {
          // Builds paths such as "TOWN3/PLOT2/ITEM5.KIF".
          const std::string sPath = "TOWN" + std::to_string(t) + "/PLOT" + std::to_string(s) + "/ITEM" +
                                    std::to_string(i) + "." + kExts[i % 4];
          // The fixture has no error path, so any pack failure ends the process.
          if (!writer.AddItem(sPath, "x"))
            std::abort();
          itemPaths.push_back(sPath);
        }
      }
    }
    if (!writer.Build(sArchive))
      std::abort();
    // A fixed seed gives the same query list on every run.
    plat::SeedRandom(7);
    for (int n = 0; n < kLookups; ++n) {
      // Two draws are combined into one wider number before the modulo, so any stored path can be
      // picked.
      std::string sQuery = itemPaths[size_t(plat::Random() * 32768 + plat::Random()) % itemPaths.size()];
      for (char& c : sQuery) {
        // Even queries are lower-cased and every third one uses backslashes: query 0 gets both, 2
        // only lower case, 3 only backslashes, and 1 stays in stored form.
        if (n % 2 == 0 && c >= 'A' && c <= 'Z')
          c = char(c - 'A' + 'a');
        if (n % 3 == 0 && c == '/')
          c = '\\';
      }
      queries.push_back(sQuery);
    }
  }
};

// 20 x 10 x 100 = 20,000 items.
const Fixture& GetFixture() {
  // Built once, on first use, then shared by both benchmarks that ask for it.
  static const Fixture fixture(20, 10);
  return fixture;
}

// 20 x 3 x 100 = 6,000 items, about the size of the game's common archive.
const Fixture& GetFixture6000() {
  static const Fixture fixture(20, 3);
  return fixture;
}

// Best ms per 100,000 lookups of each way, by item count, for the closing table.
std::map<size_t, std::map<std::string, double>>& Results() {
  // Keyed by item count, then by way name ("archive" or "map").
  static std::map<size_t, std::map<std::string, double>> s_results;
  return s_results;
}

template <class LookUpAll>
void TimeLookups(benchmark::State& state, const Fixture& fixture, const char* pszWay, LookUpAll lookUpAll) {
  int64_t nRounds = 0;
  // Wall time over all iterations, divided by rounds below, gives milliseconds per full pass of
  // the queries.
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    lookUpAll();
    ++nRounds;
  }
  const double fMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // The best of the runs, as other work on the machine only ever slows a run down.
  if (nRounds > 0) {
    // try_emplace stores the first result and min keeps the lower of later ones, so runs of 40 ms
    // and then 38 ms leave 38.
    auto [it, bNew] = Results()[fixture.itemPaths.size()].try_emplace(pszWay, fMs / double(nRounds));
    it->second = std::min(it->second, fMs / double(nRounds));
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}

void BM_RezOpen20000Items(benchmark::State& state) {
  const Fixture& fixture = GetFixture();
  for (auto _ : state) {
    // The manager lives inside the loop, so each iteration times a full open and teardown.
    CKivRezMgr mgr;
    if (!mgr.OpenMemory(fixture.sArchive.data(), fixture.sArchive.size()))
      state.SkipWithError("open failed");
    benchmark::DoNotOptimize(mgr.GetRootDir());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(fixture.itemPaths.size()));
}
BENCHMARK(BM_RezOpen20000Items)->Unit(benchmark::kMillisecond);

void LookUpInArchive(benchmark::State& state, const Fixture& fixture) {
  CKivRezMgr mgr;
  if (!mgr.OpenMemory(fixture.sArchive.data(), fixture.sArchive.size()))
    state.SkipWithError("open failed");
  CKivRezDir* pRoot = mgr.GetRootDir();
  TimeLookups(state, fixture, "archive", [&] {
    for (const std::string& sQuery : fixture.queries) {
      // Every query names a stored item, so a null result is counted as a failed lookup.
      CKivRezItem* pItem = pRoot->FindItemByPath(sQuery.c_str());
      if (pItem == nullptr)
        state.SkipWithError("lookup failed");
      benchmark::DoNotOptimize(pItem);
    }
  });
}

// The yardstick: one std::unordered_map of lower-case, "/"-separated paths; each query is normalised the
// same way first, since callers pass paths in any case and with either separator.
void LookUpInUnorderedMap(benchmark::State& state, const Fixture& fixture) {
  // Turns "TOWN1\PLOT0\ITEM2.OGG" into "town1/plot0/item2.ogg", reusing the output string's
  // buffer.
  auto normalise = [](const std::string& sIn, std::string& sOut) {
    sOut.assign(sIn);
    for (char& c : sOut) {
      if (c >= 'A' && c <= 'Z')
        c = char(c - 'A' + 'a');
      else if (c == '\\')
        c = '/';
    }
  };
  std::unordered_map<std::string, int> map;
  std::string sKey;
  for (size_t i = 0; i < fixture.itemPaths.size(); ++i) {
    normalise(fixture.itemPaths[i], sKey);
    // The stored index is never read; only whether the key is found matters.
    map.emplace(sKey, int(i));
  }
  TimeLookups(state, fixture, "map", [&] {
    for (const std::string& sQuery : fixture.queries) {
      // Normalising each query runs inside the timed lambda, so its cost counts against the map.
      normalise(sQuery, sKey);
      auto it = map.find(sKey);
      if (it == map.end())
        state.SkipWithError("lookup failed");
      benchmark::DoNotOptimize(it);
    }
  });
}

void BM_RezLookup100000Paths(benchmark::State& state) {
  LookUpInArchive(state, GetFixture());
}
BENCHMARK(BM_RezLookup100000Paths)->Unit(benchmark::kMillisecond);

void BM_UnorderedMapLookup100000Paths(benchmark::State& state) {
  LookUpInUnorderedMap(state, GetFixture());
}
BENCHMARK(BM_UnorderedMapLookup100000Paths)->Unit(benchmark::kMillisecond);

void BM_RezLookup100000PathsIn6000Items(benchmark::State& state) {
  LookUpInArchive(state, GetFixture6000());
}
BENCHMARK(BM_RezLookup100000PathsIn6000Items)->Unit(benchmark::kMillisecond);

void BM_UnorderedMapLookup100000PathsIn6000Items(benchmark::State& state) {
  LookUpInUnorderedMap(state, GetFixture6000());
}
BENCHMARK(BM_UnorderedMapLookup100000PathsIn6000Items)->Unit(benchmark::kMillisecond);

void PrintTable() {
  std::printf("\nms per %d lookups      archive        map | archive/map\n", kLookups);
  // std::map iterates by ascending item count, so the 6000-item row prints before the 20000-item
  // row.
  for (const auto& [nItems, ways] : Results()) {
    auto get = [&ways](const char* pszWay) {
      const auto it = ways.find(pszWay);
      // A way that never ran reads as 0.
      return it == ways.end() ? 0.0 : it->second;
    };
    const double fMap = get("map");
    std::printf("%6zu items %14.3f %10.3f | %11.2f\n", nItems, get("archive"), fMap,
                fMap > 0.0 ? get("archive") / fMap : 0.0);
  }
  std::printf("target: archive/map <= 2 on the 6000-item archive\n");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Exits with 1 before running anything when an argument is not recognised.
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Printed last, because Results is only filled while the benchmarks run.
  PrintTable();
  return 0;
}
