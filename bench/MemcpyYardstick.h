// The yardstick the frame benchmarks set a frame against: a memcpy of an output's pixels.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kivbench {

// A picture of 32-bit pixels and the place it is copied to.
class CMemcpyPicture {
public:
  CMemcpyPicture(int nWidth, int nHeight)
      : m_Src(static_cast<size_t>(nWidth) * nHeight, 0xFF336699u), m_Dst(m_Src.size()) {}

  // One copy, which the optimiser may neither drop nor merge with the next.
  void Copy() {
    std::memcpy(m_Dst.data(), m_Src.data(), GetBytes());
    benchmark::DoNotOptimize(m_Dst.data());
    benchmark::ClobberMemory();
  }
  size_t GetBytes() const { return m_Src.size() * sizeof(uint32_t); }

private:
  std::vector<uint32_t> m_Src;
  std::vector<uint32_t> m_Dst;
};

// Nanoseconds per copy of a picture of nWidth x nHeight, timed over many copies in a row.
inline double MemcpyPictureNs(int nWidth, int nHeight) {
  CMemcpyPicture picture(nWidth, nHeight);
  constexpr int kCopies = 200;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kCopies; ++i)
    picture.Copy();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kCopies;
}

}  // namespace kivbench
