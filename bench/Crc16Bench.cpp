// The CRC-16 that checks downloaded archives: the table-driven form against the bitwise reference over 16 MB.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "game/base/GameUtils.h"

namespace {

// 16 MB in blocks of 65,535 bytes, the most one call covers (a length of 65,536 counts as none).
constexpr size_t kTotalBytes = 16u << 20;
constexpr size_t kBlockBytes = 65535;

const std::vector<uint8_t>& Data() {
  static const std::vector<uint8_t> s_Data = [] {
    std::vector<uint8_t> data(kTotalBytes);
    std::mt19937 rng(25);
    for (uint8_t& b : data)
      b = static_cast<uint8_t>(rng());
    return data;
  }();
  return s_Data;
}

template <uint16_t (*Crc)(const void*, size_t)>
void BM_Crc16(benchmark::State& state) {
  const std::vector<uint8_t>& data = Data();
  for (auto _ : state) {
    uint32_t nSum = 0;
    for (size_t nPos = 0; nPos < data.size(); nPos += kBlockBytes)
      nSum += Crc(data.data() + nPos, std::min(kBlockBytes, data.size() - nPos));
    benchmark::DoNotOptimize(nSum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}

BENCHMARK(BM_Crc16<Crc16>)->Name("Crc16/Table/16MB")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc16<Crc16Bitwise>)->Name("Crc16/BitwiseReference/16MB")->Unit(benchmark::kMillisecond);

}  // namespace
