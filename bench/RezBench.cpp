// Opening a 20,000-item archive and looking up 100,000 paths, against a plain hash map of normalised paths.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "Src/core/KivRezMgr.h"
#include "platform/os/Random.h"
#include "tools/rezpack/RezWriter.h"

namespace {

constexpr int kTopDirs = 20;
constexpr int kSubDirs = 10;
constexpr int kItemsPerDir = 100;  // 20 x 10 x 100 = 20,000 items
constexpr int kLookups = 100000;
const char* const kExts[] = {"PNG", "KIF", "OGG", "KAM"};

struct Fixture {
  std::string sArchive;
  std::vector<std::string> itemPaths;  // as stored
  std::vector<std::string> queries;    // mixed case and separators, as game code writes them

  Fixture() {
    rezpack::CRezWriter writer;
    for (int t = 0; t < kTopDirs; ++t) {
      for (int s = 0; s < kSubDirs; ++s) {
        for (int i = 0; i < kItemsPerDir; ++i) {
          const std::string sPath = "TOWN" + std::to_string(t) + "/PLOT" + std::to_string(s) + "/ITEM" +
                                    std::to_string(i) + "." + kExts[i % 4];
          if (!writer.AddItem(sPath, "x"))
            std::abort();
          itemPaths.push_back(sPath);
        }
      }
    }
    if (!writer.Build(sArchive))
      std::abort();
    plat::SeedRandom(7);
    for (int n = 0; n < kLookups; ++n) {
      std::string sQuery = itemPaths[size_t(plat::Random() * 32768 + plat::Random()) % itemPaths.size()];
      for (char& c : sQuery) {
        if (n % 2 == 0 && c >= 'A' && c <= 'Z')
          c = char(c - 'A' + 'a');
        if (n % 3 == 0 && c == '/')
          c = '\\';
      }
      queries.push_back(sQuery);
    }
  }
};

const Fixture& GetFixture() {
  static const Fixture fixture;
  return fixture;
}

void BM_RezOpen20000Items(benchmark::State& state) {
  const Fixture& fixture = GetFixture();
  for (auto _ : state) {
    CKivRezMgr mgr;
    if (!mgr.OpenMemory(fixture.sArchive.data(), fixture.sArchive.size()))
      state.SkipWithError("open failed");
    benchmark::DoNotOptimize(mgr.GetRootDir());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(fixture.itemPaths.size()));
}
BENCHMARK(BM_RezOpen20000Items)->Unit(benchmark::kMillisecond);

void BM_RezLookup100000Paths(benchmark::State& state) {
  const Fixture& fixture = GetFixture();
  CKivRezMgr mgr;
  if (!mgr.OpenMemory(fixture.sArchive.data(), fixture.sArchive.size()))
    state.SkipWithError("open failed");
  CKivRezDir* pRoot = mgr.GetRootDir();
  for (auto _ : state) {
    for (const std::string& sQuery : fixture.queries) {
      CKivRezItem* pItem = pRoot->FindItemByPath(sQuery.c_str());
      if (pItem == nullptr)
        state.SkipWithError("lookup failed");
      benchmark::DoNotOptimize(pItem);
    }
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_RezLookup100000Paths)->Unit(benchmark::kMillisecond);

// The yardstick: one std::unordered_map of lower-case, "/"-separated paths; each query is normalised the
// same way first, since callers pass paths in any case and with either separator.
void BM_UnorderedMapLookup100000Paths(benchmark::State& state) {
  const Fixture& fixture = GetFixture();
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
    map.emplace(sKey, int(i));
  }
  for (auto _ : state) {
    for (const std::string& sQuery : fixture.queries) {
      normalise(sQuery, sKey);
      auto it = map.find(sKey);
      if (it == map.end())
        state.SkipWithError("lookup failed");
      benchmark::DoNotOptimize(it);
    }
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_UnorderedMapLookup100000Paths)->Unit(benchmark::kMillisecond);

}  // namespace
