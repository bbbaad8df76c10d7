// Costs of the operating-system helpers that run per frame or per file lookup.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/os/Clock.h"
#include "platform/os/IniFile.h"
#include "platform/os/Random.h"

namespace {

void BM_Random(benchmark::State& state) {
  // A fixed seed makes every run draw the same sequence.
  plat::SeedRandom(1);
  for (auto _ : state)
    benchmark::DoNotOptimize(plat::Random());
}
BENCHMARK(BM_Random);

void BM_TickMs(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(plat::GetTickMs());
}
BENCHMARK(BM_TickMs);

void BM_IniParseAndLookup(benchmark::State& state) {
  std::string sText;
  // 50 sections of 20 keys each, 1000 key lines in all.
  for (int nSection = 0; nSection < 50; ++nSection) {
    sText += "[Section" + std::to_string(nSection) + "]\n";
    for (int nKey = 0; nKey < 20; ++nKey)
      sText += "Key" + std::to_string(nKey) + "=" + std::to_string(nKey * 7) + "\n";
  }
  for (auto _ : state) {
    // A fresh document each pass, so every pass parses from empty.
    plat::IniDocument doc;
    doc.Parse(sText);
    // Asks for the last section's last key, written as Section49 and Key19 in the text.
    benchmark::DoNotOptimize(doc.GetValue("section49", "key19"));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sText.size()));
}
BENCHMARK(BM_IniParseAndLookup);

}  // namespace
