// One seeded 1024 x 768 sprite scene drawn four ways: a memcpy bound, the reference, our compositor, SDL2's renderer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxYardstick.h"
#include "platform/os/Random.h"

namespace {

// Screen size shared by every way of drawing; each frame buffer holds kWidth * kHeight pixels,
// 786,432 in all.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// Number of distinct sprite pictures; each placed sprite picks one of them by index in 0 ..
// kSpriteKinds - 1.
constexpr int kSpriteKinds = 24;
// Seed given to plat::SeedRandom at the start of every MakeScene call, so calls with the same
// sprite count build the same scene.
constexpr uint32_t kSeed = 20240611;

// A picture stored row by row: the pixel at (x, y) sits at index y * nWidth + x, so pixels holds
// nWidth * nHeight entries.
struct Picture {
  int nWidth = 0;
  int nHeight = 0;
  std::vector<uint32_t> pixels;  // straight ARGB
};

// One sprite on the screen: which picture it uses, its top-left corner (which may be negative or
// run past the screen edge), the colour it is drawn with and whether it is flipped left to right.
struct Placed {
  int nKind = 0;
  int nX = 0;
  int nY = 0;
  uint32_t nColor = 0xffffffffu;
  bool bMirror = false;
};

// Everything a frame draws; sprites refer into kinds by index, so kinds must not be reordered once
// sprites are placed.
struct SceneData {
  Picture background;
  std::vector<Picture> kinds;
  std::vector<Placed> sprites;
};

// The range includes both ends: RandomIn(64, 192) takes a remainder modulo 129, so it yields one
// of 129 values from 64 to 192.
int RandomIn(int nLow, int nHigh) {
  return nLow + plat::Random() % (nHigh - nLow + 1);
}

// Round sprites: opaque inside, a soft rim, transparent corners, like most of a game's art.
Picture MakeSpritePicture(int nWidth, int nHeight) {
  Picture p{nWidth, nHeight, std::vector<uint32_t>(static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight))};
  // Base colour for each picture: 0x404040 plus a remainder below 0xbfbfbf, so the sum stays
  // within the 24 colour bits. The x + y ramp added below is masked back into those bits.
  const uint32_t nBase = 0x404040u + static_cast<uint32_t>(plat::Random()) * 97u % 0xbfbfbfu;
  for (int y = 0; y < nHeight; ++y) {
    for (int x = 0; x < nWidth; ++x) {
      // Pixel centres are mapped onto -1 .. 1 along each axis, so fR is the squared distance from
      // the middle, and the inscribed ellipse lies at fR = 1.
      const double fDx = (x + 0.5) / nWidth * 2.0 - 1.0;
      const double fDy = (y + 0.5) / nHeight * 2.0 - 1.0;
      const double fR = fDx * fDx + fDy * fDy;
      // Alpha is 255 while fR is under 0.8, falls linearly to 0 between 0.8 and 1.0, and is 0
      // beyond that. For example, fR = 0.9 gives (0.1 / 0.2) * 255 = 127.5, truncated to 127.
      const uint32_t nAlpha = fR < 0.8 ? 255u : fR < 1.0 ? static_cast<uint32_t>((1.0 - fR) / 0.2 * 255.0) : 0u;
      p.pixels[static_cast<size_t>(y) * static_cast<size_t>(nWidth) + static_cast<size_t>(x)] =
          (nAlpha << 24) | ((nBase + static_cast<uint32_t>(x + y)) & 0xffffffu);
    }
  }
  return p;
}

SceneData MakeScene(int nSprites) {
  // Reseeding here gives every call with the same nSprites the same random sequence, so each way
  // of drawing, and PrintTable's recount, see one identical scene.
  plat::SeedRandom(kSeed);
  SceneData scene;
  scene.background = {kWidth, kHeight, std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight)};
  // Opaque gradient: red is x / 4 and green is y / 3, each running 0 .. 255 across 1024 and 768
  // pixels; blue is (x + y) wrapped to a byte.
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x)
      scene.background.pixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] =
          0xff000000u | static_cast<uint32_t>((x / 4) << 16 | (y / 3) << 8 | ((x + y) & 0xff));
  }
  // All kinds are made before any sprite is placed, so the picture sizes do not depend on
  // nSprites.
  for (int i = 0; i < kSpriteKinds; ++i)
    scene.kinds.push_back(MakeSpritePicture(RandomIn(64, 192), RandomIn(64, 192)));
  for (int i = 0; i < nSprites; ++i) {
    Placed s;
    s.nKind = RandomIn(0, kSpriteKinds - 1);
    const Picture& kind = scene.kinds[static_cast<size_t>(s.nKind)];
    // Placement lets at most a quarter of a picture hang off either edge. For a width of 100, nX
    // runs from -25 to 949, so the right edge reaches at most 1049 and every sprite covers part of
    // the screen.
    s.nX = RandomIn(-kind.nWidth / 4, kWidth - kind.nWidth * 3 / 4);
    s.nY = RandomIn(-kind.nHeight / 4, kHeight - kind.nHeight * 3 / 4);
    // Every third sprite is drawn at half alpha, every fifth gets a fixed tint that keeps its
    // alpha, and every seventh is mirrored; sprite 0 gets all three, with colour 0x80ffa060.
    if (i % 3 == 0)
      s.nColor = 0x80ffffffu;
    if (i % 5 == 0)
      s.nColor = (s.nColor & 0xff000000u) | 0x00ffa060u;
    s.bMirror = i % 7 == 0;
    scene.sprites.push_back(s);
  }
  return scene;
}

// ms per frame of each way of drawing, by sprite count, for the closing table.
std::map<int, std::map<std::string, double>>& Results() {
  // The map is static so results from each benchmark survive until PrintTable runs after all of
  // them; std::map keeps the rows in ascending sprite count.
  static std::map<int, std::map<std::string, double>> s_results;
  return s_results;
}

// Answers this run's ms per frame.
template <class DrawFrame>
double TimeFrames(benchmark::State& state, const char* pszWay, DrawFrame drawFrame) {
  // Wall time over the whole measured loop is divided by the frame count, rather than summing
  // per-iteration times.
  int64_t nFrames = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    drawFrame();
    ++nFrames;
  }
  const double fMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // The best of the runs, as other work on the machine only ever slows a run down.
  if (nFrames > 0) {
    // try_emplace stores the first run's value; on later repetitions with the same sprite count
    // and way, std::min keeps the lowest. For example, runs of 4.2, 3.9 and 4.0 ms leave 3.9.
    auto [it, bNew] =
        Results()[static_cast<int>(state.range(0))].try_emplace(pszWay, fMs / static_cast<double>(nFrames));
    it->second = std::min(it->second, fMs / static_cast<double>(nFrames));
  }
  // Returns this run's own figure, not the stored best; zero frames give 0 and leave Results
  // untouched.
  return nFrames > 0 ? fMs / static_cast<double>(nFrames) : 0.0;
}

// The least any drawing can cost: every covered rectangle copied row by row.
void CopyCoveredRectangles(const SceneData& scene, std::vector<uint32_t>& frame) {
  // The background is copied whole, so frame must hold exactly kWidth * kHeight pixels of 4 bytes
  // each. Alpha, tint and mirroring are all ignored, which makes this a lower bound.
  std::memcpy(frame.data(), scene.background.pixels.data(), frame.size() * 4);
  for (const Placed& s : scene.sprites) {
    const Picture& p = scene.kinds[static_cast<size_t>(s.nKind)];
    // Clips to the screen: with nX = -10 and a width of 100, nX0 = 0 and nX1 = 90, and each row's
    // source starts at column nX0 - nX = 10 and copies 90 pixels.
    const int nX0 = std::max(s.nX, 0);
    const int nX1 = std::min(s.nX + p.nWidth, kWidth);
    for (int y = std::max(s.nY, 0); y < std::min(s.nY + p.nHeight, kHeight); ++y)
      std::memcpy(
          &frame[static_cast<size_t>(y) * kWidth + static_cast<size_t>(nX0)],
          &p.pixels[static_cast<size_t>(y - s.nY) * static_cast<size_t>(p.nWidth) + static_cast<size_t>(nX0 - s.nX)],
          static_cast<size_t>(nX1 - nX0) * 4);
  }
}

// Pixels a frame covers: the background and every sprite's rectangle inside the screen, overlaps counted
// each time.
int64_t CoveredPixels(const SceneData& scene) {
  // Starts from the background, which covers every screen pixel once.
  int64_t nPixels = int64_t{kWidth} * kHeight;
  for (const Placed& s : scene.sprites) {
    const Picture& p = scene.kinds[static_cast<size_t>(s.nKind)];
    const int nW = std::min(s.nX + p.nWidth, kWidth) - std::max(s.nX, 0);
    const int nH = std::min(s.nY + p.nHeight, kHeight) - std::max(s.nY, 0);
    // Skips rectangles wholly off the screen, where the clipped width or height comes out zero or
    // negative.
    if (nW > 0 && nH > 0)
      nPixels += int64_t{nW} * nH;
  }
  return nPixels;
}

// ms per copy of the covered rectangles, as the memcpy bound measured it when it ran, else timed here the
// same way (many frames in a row).
double MemcpyMsPerFrame(const SceneData& scene, int nSprites) {
  // operator[] creates an empty row for nSprites when none exists, so that row then appears in
  // PrintTable.
  const auto& ways = Results()[nSprites];
  // Reuses the memcpy benchmark's best time per frame, which exists only when BM_MemcpyBound has
  // already run for this sprite count in this process.
  if (const auto it = ways.find("memcpy"); it != ways.end())
    return it->second;
  std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight);
  // Fallback timing: 200 back-to-back copies, with DoNotOptimize keeping the writes from being
  // optimised away.
  constexpr int kFrames = 200;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kFrames; ++i) {
    CopyCoveredRectangles(scene, frame);
    benchmark::DoNotOptimize(frame.data());
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kFrames;
}

// Pixels blended per frame, against the screen (overdraw), and the cost of each as a multiple of copying it.
void SetPixelCounters(benchmark::State& state, const SceneData& scene, double fMsPerFrame) {
  const double fPixels = static_cast<double>(CoveredPixels(scene));
  state.counters["blended_px"] = fPixels;
  // Overdraw is blended pixels per screen pixel, so the background alone gives 1.0.
  state.counters["overdraw"] = fPixels / (double{kWidth} * kHeight);
  // Converting ms to ns multiplies by 1e6, so 5 ms over 2,500,000 pixels gives 2 ns per pixel.
  state.counters["ns_per_px"] = fMsPerFrame * 1e6 / fPixels;
  const double fMemcpyMs = MemcpyMsPerFrame(scene, static_cast<int>(state.range(0)));
  // Ratio of this way's frame time to the memcpy bound's time for the same scene, or 0 when the
  // memcpy time is not positive.
  state.counters["x_memcpy_per_px"] = fMemcpyMs > 0.0 ? fMsPerFrame / fMemcpyMs : 0.0;
}

void BM_MemcpyBound(benchmark::State& state) {
  const SceneData scene = MakeScene(static_cast<int>(state.range(0)));
  std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight);
  TimeFrames(state, "memcpy", [&] {
    CopyCoveredRectangles(scene, frame);
    benchmark::DoNotOptimize(frame.data());
  });
  // Only the pixel count is set here; SetPixelCounters is not called for the bound itself.
  state.counters["blended_px"] = static_cast<double>(CoveredPixels(scene));
}

std::unique_ptr<plat::GfxTexture> Upload(plat::GfxDevice& device, const Picture& p, plat::GfxFormat eFormat) {
  std::unique_ptr<plat::GfxTexture> pTex;
  // Creates a managed-pool texture of the picture's size; passing a null rectangle to Lock below
  // locks the whole texture.
  device.CreateTexture(p.nWidth, p.nHeight, eFormat, plat::GfxPool::Managed, pTex);
  plat::GfxLockedRect locked;
  pTex->Lock(nullptr, plat::GfxLockMode::ReadWrite, locked);
  // Rows are copied one at a time because the locked pitch may be wider than nWidth * 4 bytes; the
  // destination offset uses nPitch and the source offset uses nWidth.
  for (int y = 0; y < p.nHeight; ++y)
    std::memcpy(locked.pBits + static_cast<ptrdiff_t>(y) * locked.nPitch,
                &p.pixels[static_cast<size_t>(y) * static_cast<size_t>(p.nWidth)], static_cast<size_t>(p.nWidth) * 4);
  pTex->Unlock();
  return pTex;
}

void DrawWithDevice(benchmark::State& state, const char* pszBackend, const char* pszWay) {
  const SceneData scene = MakeScene(static_cast<int>(state.range(0)));
  // The backend is chosen by name; a null device or a failed Create skips this benchmark with an
  // error instead of timing nothing.
  auto pDevice = plat::CreateGfxDevice(pszBackend);
  if (!pDevice || pDevice->Create({.nWidth = kWidth, .nHeight = kHeight}) != plat::GfxResult::Ok) {
    state.SkipWithError("no device");
    return;
  }
  // The background is uploaded as Xrgb8888 and the sprite pictures as Argb8888.
  auto pBackground = Upload(*pDevice, scene.background, plat::GfxFormat::Xrgb8888);
  std::vector<std::unique_ptr<plat::GfxTexture>> kinds;
  for (const Picture& p : scene.kinds)
    kinds.push_back(Upload(*pDevice, p, plat::GfxFormat::Argb8888));
  // Processor time of every thread of the process, so a device that works on several threads shows its cost.
  const std::clock_t nCpuStart = std::clock();
  const double fMsPerFrame = TimeFrames(state, pszWay, [&] {
    pDevice->BeginScene();
    pDevice->BeginSprites();
    // Default transform for the background, which is drawn at the origin with white as its colour.
    pDevice->SetSpriteTransform({});
    pDevice->DrawSprite(pBackground.get(), nullptr, nullptr, 0xffffffffu);
    for (const Placed& s : scene.sprites) {
      plat::GfxTransform transform =
          plat::GfxTransform::Translation(static_cast<float>(s.nX), static_cast<float>(s.nY));
      if (s.bMirror) {
        // Takes the width from the texture; the flip about x = 0 is shifted right by that width,
        // so a mirrored sprite covers the same columns, nX .. nX + width, as an unmirrored one.
        const float fWidth = static_cast<float>(kinds[static_cast<size_t>(s.nKind)]->GetWidth());
        transform = plat::GfxTransform::Scaling(-1.0f, 1.0f) *
                    plat::GfxTransform::Translation(static_cast<float>(s.nX) + fWidth, static_cast<float>(s.nY));
      }
      pDevice->SetSpriteTransform(transform);
      pDevice->DrawSprite(kinds[static_cast<size_t>(s.nKind)].get(), nullptr, nullptr, s.nColor);
    }
    pDevice->EndSprites();
    pDevice->EndScene();
  });
  // clock() difference in seconds, times 1000, divided by the iteration count; skipped when no
  // iteration ran, to avoid dividing by zero.
  if (state.iterations() > 0)
    state.counters["cpu_ms_per_frame"] = static_cast<double>(std::clock() - nCpuStart) * 1000.0 / CLOCKS_PER_SEC /
                                         static_cast<double>(state.iterations());
  // The best frame time so far, as the memcpy bound's is its best: both sides of the ratio alike.
  const auto& ways = Results()[static_cast<int>(state.range(0))];
  // Falls back to this run's own time when no best was stored, which happens only when no frame
  // ran.
  const auto it = ways.find(pszWay);
  SetPixelCounters(state, scene, it != ways.end() ? it->second : fMsPerFrame);
}

// Both device benchmarks share one path; only the backend name and the key in Results differ.
void BM_Reference(benchmark::State& state) {
  DrawWithDevice(state, "reference", "reference");
}
void BM_Compositor(benchmark::State& state) {
  DrawWithDevice(state, "memory", "ours");
}

void BM_SdlSoftwareRenderer(benchmark::State& state) {
  const SceneData scene = MakeScene(static_cast<int>(state.range(0)));
  std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight);
  // The yardstick draws straight into frame, which is kWidth pixels wide and kHeight high, with
  // kWidth given as the row stride.
  auto pSdl = plat::SdlRendererYardstick::Create(frame.data(), kWidth, kHeight, kWidth);
  if (!pSdl) {
    state.SkipWithError("no SDL software renderer");
    return;
  }
  // Textures are registered once and referred to by the returned ints inside the frame loop.
  const int nBackground = pSdl->AddTexture(scene.background.pixels.data(), kWidth, kHeight);
  std::vector<int> kinds;
  for (const Picture& p : scene.kinds)
    kinds.push_back(pSdl->AddTexture(p.pixels.data(), p.nWidth, p.nHeight));
  TimeFrames(state, "sdl", [&] {
    // Background at the origin with no tint, then each sprite with its own colour and mirror flag;
    // Finish completes the frame inside the timed region.
    pSdl->Draw(nBackground, 0, 0, 0xffffffffu, false);
    for (const Placed& s : scene.sprites)
      pSdl->Draw(kinds[static_cast<size_t>(s.nKind)], s.nX, s.nY, s.nColor, s.bMirror);
    pSdl->Finish();
    benchmark::DoNotOptimize(frame.data());
  });
}

// Repetitions rerun each case, and TimeFrames keeps the best of them in Results.
BENCHMARK(BM_MemcpyBound)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond)->Repetitions(3);
// A single run without repetitions, so its Results entry is that one measurement.
BENCHMARK(BM_Reference)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compositor)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_SdlSoftwareRenderer)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond)->Repetitions(3);

void PrintTable() {
  std::printf("\nms/frame at %dx%d       memcpy  reference       ours        sdl | ours/memcpy  sdl/ours  ref/ours\n",
              kWidth, kHeight);
  // One row per sprite count, in ascending order; a way missing from a row prints as 0.
  for (const auto& [nSprites, ways] : Results()) {
    auto get = [&ways](const char* pszWay) {
      const auto it = ways.find(pszWay);
      return it == ways.end() ? 0.0 : it->second;
    };
    const double fOurs = get("ours");
    // Ratios come out as 0 instead of dividing by a missing or zero time.
    auto ratio = [](double a, double b) { return b > 0.0 ? a / b : 0.0; };
    std::printf("%4d sprites %16.3f %10.3f %10.3f %10.3f | %11.2f %9.2f %9.1f\n", nSprites, get("memcpy"),
                get("reference"), fOurs, get("sdl"), ratio(fOurs, get("memcpy")), ratio(get("sdl"), fOurs),
                ratio(get("reference"), fOurs));
  }
  for (const auto& [nSprites, ways] : Results())
    std::printf("%4d sprites: %.2f Mpx blended a frame, overdraw %.2f\n", nSprites,
                static_cast<double>(CoveredPixels(MakeScene(nSprites))) / 1e6,
                static_cast<double>(CoveredPixels(MakeScene(nSprites))) / (double{kWidth} * kHeight));
  std::printf("targets: ours/memcpy <= 2.5; sdl/ours >= 4 on the 200-sprite scene\n");
}

}  // namespace

int main(int argc, char** argv) {
  // The last argument, 0, keeps any value already set in the environment; otherwise SDL is pointed
  // at its dummy video driver so no display is needed.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  // Exits with 1 when arguments remain that the benchmark library did not consume.
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Printed after every benchmark has run, since Results only fills during the runs.
  PrintTable();
  return 0;
}
