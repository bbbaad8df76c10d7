// The kit's decoders against the bare library calls on the same 1024 x 768 pictures; the kit's
// overhead (row order, alpha split) is meant to stay under 1.15 times the bare decode, above all on
// pictures like the game's own interface art, which inflates quickly so that the kit's share shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/image/ImageCodec.h"
#include "platform/image/ImageFixtures.h"
#include "platform/image/KitImage.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// Smooth gradients with a little texture and a varying alpha, so that the coders have real work.
const plat::FixturePicture& Picture() {
  // Built once, on the first call, and shared by the PNG, JPEG and JPEG 2000 fixtures below, so
  // each format encodes the same pixels.
  static const plat::FixturePicture s_Picture = [] {
    plat::FixturePicture picture{kWidth, kHeight, {}};
    // Pixels are appended in row order, 786432 of them, so reserving first keeps the vector from
    // regrowing.
    picture.pixels.reserve(static_cast<size_t>(kWidth) * kHeight);
    uint32_t nNoise = 12345;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // Each pixel advances the noise state by one multiply-and-add that wraps at 32 bits, and
        // bits 16 to 19 of it give a grain of 0 to 15.
        nNoise = nNoise * 214013u + 2531011u;
        const uint32_t nGrain = (nNoise >> 16) & 0x0F;
        // The masks wrap rather than clamp: at x = 1023 the ramp is 1023 * 255 / 1024 = 254, and a
        // grain of 15 makes 269, which wraps to 13.
        const uint32_t nRed = (static_cast<uint32_t>(x) * 255 / kWidth + nGrain) & 0xFF;
        const uint32_t nGreen = (static_cast<uint32_t>(y) * 255 / kHeight + nGrain) & 0xFF;
        const uint32_t nBlue = static_cast<uint32_t>((x ^ y) & 0xFF);
        // Alpha steps from 128 up to 255 and starts again every 128 pixels along x + y, so the
        // alpha plane varies everywhere.
        const uint32_t nAlpha = static_cast<uint32_t>(128 + (x + y) % 128);
        picture.pixels.push_back((nAlpha << 24) | (nRed << 16) | (nGreen << 8) | nBlue);
      }
    }
    return picture;
  }();
  return s_Picture;
}

// Interface art: rounded panels with flat fills, a vertical shade, a border and clear corners on a clear
// background, the way buttons, bars and dialogs are drawn.
const plat::FixturePicture& UiPicture() {
  static const plat::FixturePicture s_Picture = [] {
    // Starts all zero, so the pixels the loop skips stay fully clear.
    plat::FixturePicture picture{kWidth, kHeight, std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight, 0)};
    // The panel tiles the picture 8 across and 6 down, and each pixel is judged by its position
    // within its own panel.
    constexpr int kPanel = 128;
    constexpr int kRadius = 16;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const int px = x % kPanel;
        const int py = y % kPanel;
        // dx and dy are how far the pixel lies inside a 16-pixel corner zone, and zero along the
        // straight edges: for px = 5, dx = 16 - 5 = 11.
        const int dx = std::max({kRadius - px, px - (kPanel - 1 - kRadius), 0});
        const int dy = std::max({kRadius - py, py - (kPanel - 1 - kRadius), 0});
        const int nDistance2 = dx * dx + dy * dy;
        // At px = py = 0, dx = dy = 16 and 512 > 256, so that pixel stays clear.
        if (nDistance2 > kRadius * kRadius)
          continue;  // clear corner
        // The border is the outer 3 pixels of the straight sides plus, in the corners, the ring
        // beyond radius 13: at px = py = 5 the distance squared is 242 > 169, so it is border.
        const bool bBorder =
            px < 3 || py < 3 || px >= kPanel - 3 || py >= kPanel - 3 || nDistance2 > (kRadius - 3) * (kRadius - 3);
        // py / 2 is at most 63, so the shade stays within 160 to 223 and fits its byte.
        const uint32_t nShade = static_cast<uint32_t>(160 + py / 2);
        const uint32_t nColour = bBorder ? 0x402010u : ((nShade << 16) | ((nShade * 3 / 4) << 8) | 0x30u);
        // Only the outermost ring, distance squared above 225, gets half alpha: the px = py = 5
        // pixel at 242 is one of them.
        const uint32_t nAlpha = nDistance2 > (kRadius - 1) * (kRadius - 1) ? 128u : 255u;  // smoothed edge
        picture.pixels[static_cast<size_t>(y) * kWidth + x] = (nAlpha << 24) | nColour;
      }
    }
    return picture;
  }();
  return s_Picture;
}

const std::vector<uint8_t>& UiPngBytes() {
  static const std::vector<uint8_t> s_Bytes = plat::EncodePngFixture(UiPicture(), plat::PngFixtureKind::Rgba);
  return s_Bytes;
}

const std::vector<uint8_t>& PngBytes() {
  static const std::vector<uint8_t> s_Bytes = plat::EncodePngFixture(Picture(), plat::PngFixtureKind::Rgba);
  return s_Bytes;
}
const std::vector<uint8_t>& JpegBytes() {
  static const std::vector<uint8_t> s_Bytes = plat::EncodeJpegFixture(Picture(), 90, false);
  return s_Bytes;
}
const std::vector<uint8_t>& Jpeg2000Bytes() {
  static const std::vector<uint8_t> s_Bytes = plat::EncodeJpeg2000Fixture(Picture(), true, true);
  return s_Bytes;
}

// The codec is made once outside the loop, so only decoding is timed. A fresh image each pass
// matches the fresh vector of the bare decodes.
void KitDecode(benchmark::State& state, const std::vector<uint8_t>& bytes, int nFormat) {
  auto pCodec = plat::CreateImageCodec("codecs");
  for (auto _ : state) {
    plat::KitImage image;
    if (!pCodec->Decode(nFormat, bytes.data(), bytes.size(), image)) {
      state.SkipWithError("decode failed");
      break;
    }
    // Touching the decoded bits keeps the optimiser from dropping the decode.
    benchmark::DoNotOptimize(image.GetBits(0));
  }
  // Throughput is counted in encoded bytes, the same input the bare decode of that format gets, so
  // the two rates compare directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void BM_KitDecodePng(benchmark::State& state) {
  KitDecode(state, PngBytes(), plat::kImageFormatPng);
}
BENCHMARK(BM_KitDecodePng)->Unit(benchmark::kMillisecond);

void BM_BareDecodePng(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<uint8_t> rgba;  // a fresh picture each time, as the kit makes
    // Calls after the first return the cached bytes, so the encode is not repeated on every pass.
    if (!plat::BareDecodePng(PngBytes().data(), PngBytes().size(), rgba)) {
      state.SkipWithError("decode failed");
      break;
    }
    benchmark::DoNotOptimize(rgba.data());
  }
}
BENCHMARK(BM_BareDecodePng)->Unit(benchmark::kMillisecond);

void BM_KitDecodePngUi(benchmark::State& state) {
  KitDecode(state, UiPngBytes(), plat::kImageFormatPng);
}
BENCHMARK(BM_KitDecodePngUi)->Unit(benchmark::kMillisecond);

void BM_BareDecodePngUi(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<uint8_t> rgba;
    if (!plat::BareDecodePng(UiPngBytes().data(), UiPngBytes().size(), rgba)) {
      state.SkipWithError("decode failed");
      break;
    }
    benchmark::DoNotOptimize(rgba.data());
  }
}
BENCHMARK(BM_BareDecodePngUi)->Unit(benchmark::kMillisecond);

void BM_KitDecodeJpeg(benchmark::State& state) {
  KitDecode(state, JpegBytes(), plat::kImageFormatJpeg);
}
BENCHMARK(BM_KitDecodeJpeg)->Unit(benchmark::kMillisecond);

void BM_BareDecodeJpeg(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<uint8_t> rgb;
    if (!plat::BareDecodeJpeg(JpegBytes().data(), JpegBytes().size(), rgb)) {
      state.SkipWithError("decode failed");
      break;
    }
    benchmark::DoNotOptimize(rgb.data());
  }
}
BENCHMARK(BM_BareDecodeJpeg)->Unit(benchmark::kMillisecond);

void BM_KitDecodeJpeg2000(benchmark::State& state) {
  KitDecode(state, Jpeg2000Bytes(), plat::kImageFormatJpeg2000);
}
BENCHMARK(BM_KitDecodeJpeg2000)->Unit(benchmark::kMillisecond);

void BM_BareDecodeJpeg2000(benchmark::State& state) {
  for (auto _ : state) {
    int nComponents = 0;
    // Only the component count comes back here, so that is what is kept from being optimised away.
    if (!plat::BareDecodeJpeg2000(Jpeg2000Bytes().data(), Jpeg2000Bytes().size(), nComponents)) {
      state.SkipWithError("decode failed");
      break;
    }
    benchmark::DoNotOptimize(nComponents);
  }
}
BENCHMARK(BM_BareDecodeJpeg2000)->Unit(benchmark::kMillisecond);

}  // namespace
