// Benchmark: the colour outline at the largest stamping work it allows, one step beyond (refused), and a
// typical text outline for scale.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Src/graphics/KivImage.h"
#include "Src/graphics/KivImageEffect.h"

namespace {

constexpr int32_t kFactor = 4;
constexpr double kGamma = 2.2;

// An opaque square of side n: with alpha in use every pixel is shape, the densest stamping there is.
void FillOpaque(CKivImageRGBA32Generic& image) {
  std::fill(image.GetPixels(), image.GetPixels() + image.GetPixelCount(), 0xFFFFFFFFu);
}

// The stamps of an all-shape n x n image at the factor: the 5 x 5 spread marks enlarged columns 2 .. 4n - 4,
// and a kernel of side k fits around centres k / 2 .. 4n - k + k / 2.
int64_t DenseWork(int32_t n, int32_t nSide) {
  const int64_t nBig = int64_t{n} * kFactor;
  const int64_t nFirst = std::max<int64_t>(2, nSide / 2);
  const int64_t nLast = std::min<int64_t>(nBig - 4, nBig - nSide + nSide / 2);
  const int64_t nPerRow = std::max<int64_t>(0, nLast - nFirst + 1);
  return nPerRow * nPerRow * nSide * nSide;
}

// The largest square image whose outline of this size stays within the limit.
int32_t LargestAllowedSide(double dSize) {
  const int32_t nSide = static_cast<int32_t>(dSize * kFactor) + 5;
  int32_t n = 1;
  while (DenseWork(n + 1, nSide) <= kKivEffectMaxOutlineStampWork)
    ++n;
  return n;
}

void RunOutline(benchmark::State& state, int32_t n, double dSize, bool bExpectDrawn) {
  CKivImageRGBA32Generic image(n, n);
  const int32_t nSide = static_cast<int32_t>(dSize * kFactor) + 5;
  for (auto _ : state) {
    state.PauseTiming();
    FillOpaque(image);
    state.ResumeTiming();
    const bool bDrawn =
        Kiv_RGBAOutline(&image, &image, 0xFFFF0000u, 0x000000u, true, kFactor, false, nullptr, dSize, kGamma);
    if (bDrawn != bExpectDrawn) {
      state.SkipWithError(bExpectDrawn ? "outline refused below the limit" : "outline drawn beyond the limit");
      return;
    }
  }
  state.counters["side"] = n;
  state.counters["stamp_work"] = static_cast<double>(DenseWork(n, nSide));
  state.counters["limit"] = static_cast<double>(kKivEffectMaxOutlineStampWork);
}

// Argument: outline size in pixels. The image is the largest square the limit allows at that size.
void BM_OutlineLargestAllowed(benchmark::State& state) {
  const double dSize = static_cast<double>(state.range(0));
  RunOutline(state, LargestAllowedSide(dSize), dSize, true);
}

// One pixel more each way: refused after the mask work, before any stamping.
void BM_OutlineJustBeyondTheLimit(benchmark::State& state) {
  const double dSize = static_cast<double>(state.range(0));
  RunOutline(state, LargestAllowedSide(dSize) + 1, dSize, false);
}

// Arguments: image side, outline size in pixels. Small images with wide outlines, well within the limit.
void BM_OutlineSquare(benchmark::State& state) {
  RunOutline(state, static_cast<int32_t>(state.range(0)), static_cast<double>(state.range(1)), true);
}

// For scale: the default 5.5-pixel outline around a 256 x 64 label that is all shape.
void BM_OutlineLabel(benchmark::State& state) {
  CKivImageRGBA32Generic image(256, 64);
  for (auto _ : state) {
    state.PauseTiming();
    FillOpaque(image);
    state.ResumeTiming();
    benchmark::DoNotOptimize(
        Kiv_RGBAOutline(&image, &image, 0xFFFF0000u, 0x000000u, true, kFactor, false, nullptr, 5.5, kGamma));
  }
}

}  // namespace

BENCHMARK(BM_OutlineLargestAllowed)->Arg(6)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutlineJustBeyondTheLimit)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutlineSquare)->Args({64, 32})->Args({96, 64})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutlineLabel)->Unit(benchmark::kMillisecond);
