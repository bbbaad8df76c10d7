// The compositor split over threads gives the bytes of one thread, and its workers hand every band over once.
#include <gtest/gtest.h>
#include <sched.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/soft/BandWorkers.h"
#include "platform/gfx/soft/Compositor.h"
#include "platform/gfx/soft/SoftGfxDevice.h"
#include "tests/platform/gfx/GfxTestScenes.h"

namespace {

using plat::GfxRect;
using plat::GfxResult;
using plat::GfxTransform;

// Renders the same scenes on a software device once with a one-thread Pixman compositor and again
// with several threads, then counts the back-buffer pixels that differ; any nonzero count fails.
// RenderScene draws a long scripted mix of sprites, fills, a scissor and a render surface.
// RenderInterleaved puts locks, a mid-scene readback, a texture release and a surface pass between
// draws, so it only matches if pending draws are composited before their pixels are read or
// changed. The BandWorkers tests drive the worker pool directly, and check that the thread count
// follows the calling thread's processor affinity.
constexpr int kWidth = 400;
constexpr int kHeight = 300;

// A small generator of its own, so the scene does not depend on the program's one.
class SceneRandom {
public:
  // Gives a value in nLow..nHigh inclusive: one linear congruential step, then bits 16..30 of the
  // state reduced modulo the width of the range. For In(24, 120) the width is 97, so the result is
  // 24 plus those bits modulo 97. nHigh must not be below nLow, and the unsigned state wraps by
  // design.
  int In(int nLow, int nHigh) {
    m_nState = m_nState * 214013u + 2531011u;
    return nLow + static_cast<int>((m_nState >> 16) & 0x7fffu) % (nHigh - nLow + 1);
  }

private:
  // A fixed seed, and a fresh generator in each RenderScene call, so every call draws the
  // identical scene and only the thread count differs between the compared images.
  uint32_t m_nState = 20240611u;
};

// Round sprites with soft rims over a busy texel pattern, so any misplaced or re-blended row shows.
uint32_t RoundTexel(int x, int y, int nWidth, int nHeight, uint32_t nBase) {
  // Maps texel centres to -1..1 across the texture, so fR is the squared distance from the centre:
  // below 0.7 it is opaque, from 0.7 to 1.0 alpha falls linearly, and beyond that it is 0. For
  // example fR 0.85 gives (0.15 / 0.3) * 255 = 127.5, truncated to 127.
  const double fDx = (x + 0.5) / nWidth * 2.0 - 1.0;
  const double fDy = (y + 0.5) / nHeight * 2.0 - 1.0;
  const double fR = fDx * fDx + fDy * fDy;
  const uint32_t nAlpha = fR < 0.7 ? 255u : fR < 1.0 ? static_cast<uint32_t>((1.0 - fR) / 0.3 * 255.0) : 0u;
  // The colour steps by 3 per column and 5 per row from nBase and is masked to 24 bits, so
  // neighbouring texels differ and a row shifted by one shows.
  return nAlpha << 24 | ((nBase + static_cast<uint32_t>(x * 3 + y * 5)) & 0xffffffu);
}

// A bench-like scene: a background, then many sprites faded, tinted, mirrored, turned, scaled, placed
// between pixels, cut by source rectangles and a scissor, with fills, and a render surface drawn back.
plat::GfxImage RenderScene(int nThreads) {
  // The thread count passed to the compositor is the only input that differs between renders being
  // compared.
  plat::SoftGfxDevice device("memory", plat::CreatePixmanCompositor(nThreads),
                             std::make_unique<plat::MemoryPresenter>());
  EXPECT_EQ(device.Create({.nWidth = kWidth, .nHeight = kHeight}), GfxResult::Ok);
  SceneRandom random;
  auto pBackground = gfxtest::MakeTexture(
      device, kWidth, kHeight,
      [](int x, int y) { return 0xff000000u | (static_cast<uint32_t>((x << 15) ^ (y << 7) ^ (x * y)) & 0xffffffu); },
      plat::GfxFormat::Xrgb8888);
  // The sizes and colour bases come from the generator, so these calls must stay in this order for
  // the scene to stay the same.
  std::vector<std::unique_ptr<plat::GfxTexture>> kinds;
  for (int i = 0; i < 8; ++i) {
    const int nW = random.In(24, 120);
    const int nH = random.In(24, 120);
    const auto nBase = static_cast<uint32_t>(random.In(0, 0x7fff)) * 0x1f3u;
    // Only the first kind is Xrgb8888, and its texels are forced opaque by the OR below; the other
    // seven keep RoundTexel's soft rims.
    const plat::GfxFormat eFormat = i == 0 ? plat::GfxFormat::Xrgb8888 : plat::GfxFormat::Argb8888;
    kinds.push_back(gfxtest::MakeTexture(
        device, nW, nH, [&](int x, int y) { return RoundTexel(x, y, nW, nH, nBase) | (i == 0 ? 0xff000000u : 0u); },
        eFormat));
  }
  // The surface is filled once before the scene, with a translucent clear and one faded sprite
  // shifted partly off its left edge, and is drawn back as every 13th sprite.
  std::unique_ptr<plat::GfxTexture> pSurface;
  EXPECT_EQ(device.CreateTexture(96, 80, plat::GfxFormat::Argb8888, plat::GfxPool::RenderTarget, pSurface),
            GfxResult::Ok);
  EXPECT_EQ(device.BeginRenderToSurface(pSurface.get()), GfxResult::Ok);
  EXPECT_EQ(device.Clear(0x40204080u), GfxResult::Ok);
  EXPECT_EQ(device.BeginSprites(), GfxResult::Ok);
  EXPECT_EQ(device.SetSpriteTransform(GfxTransform::Translation(-10, 5)), GfxResult::Ok);
  EXPECT_EQ(device.DrawSprite(kinds[1].get(), nullptr, nullptr, 0xc0ffffffu), GfxResult::Ok);
  EXPECT_EQ(device.EndSprites(), GfxResult::Ok);
  EXPECT_EQ(device.EndRenderToSurface(), GfxResult::Ok);

  EXPECT_EQ(device.BeginScene(), GfxResult::Ok);
  EXPECT_EQ(device.Clear(0xff102030u), GfxResult::Ok);
  EXPECT_EQ(device.BeginSprites(), GfxResult::Ok);
  EXPECT_EQ(device.DrawSprite(pBackground.get(), nullptr, nullptr, 0xffffffffu), GfxResult::Ok);
  // The index selects each effect. Scissor is set from 60 to 109, and fills come at 20, 60, 100
  // and 140. Subpixel offsets come when i % 4 == 1. Mirroring, rotation and scaling follow the 7,
  // 11, 6, 9 tests in that priority. Fading is at % 3, tinting at % 5, and a source rectangle at %
  // 8 == 3.
  for (int i = 0; i < 160; ++i) {
    if (i == 60) {
      const GfxRect scissor{37, 41, 311, 229};
      EXPECT_EQ(device.SetScissor(&scissor), GfxResult::Ok);
    }
    if (i == 110) {
      EXPECT_EQ(device.SetScissor(nullptr), GfxResult::Ok);
    }
    if (i % 40 == 20) {
      // Fill rectangles may start above or left of the buffer and end past its right or bottom
      // edge, so clipping on every side is exercised.
      const GfxRect rect{random.In(-20, 100), random.In(-20, 100), random.In(150, 420), random.In(150, 320)};
      const uint32_t nArgb = 0x60000000u | static_cast<uint32_t>(random.In(0, 0x7fff)) * 0x1ffu;
      // The mask clears every alpha bit outside 0x60, whatever the random colour's high bits hold.
      EXPECT_EQ(device.FillRect(rect, nArgb & 0x60ffffffu), GfxResult::Ok);
    }
    // i = 0, 13, 26 ... draw the render surface; i = 0 is also a multiple of 7, so that draw is
    // mirrored.
    plat::GfxTexture* pTex = i % 13 == 0 ? pSurface.get() : kinds[static_cast<size_t>(random.In(0, 7))].get();
    const float fW = static_cast<float>(pTex->GetWidth());
    const float fH = static_cast<float>(pTex->GetHeight());
    const float fX = static_cast<float>(random.In(-40, kWidth - 20)) + (i % 4 == 1 ? 0.25f : 0.0f);
    const float fY = static_cast<float>(random.In(-40, kHeight - 20)) + (i % 4 == 1 ? 0.5f : 0.0f);
    GfxTransform transform = GfxTransform::Translation(fX, fY);
    // The added fW or fH moves the flipped sprite back over the same span it would cover
    // unflipped.
    if (i % 7 == 0)
      transform = GfxTransform::Scaling(-1, 1) * GfxTransform::Translation(fX + fW, fY);
    else if (i % 11 == 0)
      transform = GfxTransform::Scaling(1, -1) * GfxTransform::Translation(fX, fY + fH);
    else if (i % 6 == 0)
      transform = GfxTransform::RotationZ(static_cast<float>(random.In(-180, 180)) * std::numbers::pi_v<float> / 180) *
                  GfxTransform::Translation(fX, fY);
    else if (i % 9 == 0)
      transform = GfxTransform::Scaling(1.75f, 1.3f) * GfxTransform::Translation(fX, fY);
    uint32_t nColor = 0xffffffffu;
    // The tint keeps the fade's alpha: i = 15 gives 0x80ffa060, i = 5 gives 0xffffa060.
    if (i % 3 == 0)
      nColor = 0x80ffffffu;
    if (i % 5 == 0)
      nColor = (nColor & 0xff000000u) | 0x00ffa060u;
    // Trims 2 columns on the left, 1 on the right, 3 rows at the top and 4 at the bottom.
    const GfxRect src{2, 3, static_cast<int>(fW) - 1, static_cast<int>(fH) - 4};
    EXPECT_EQ(device.SetSpriteTransform(transform), GfxResult::Ok);
    EXPECT_EQ(device.DrawSprite(pTex, i % 8 == 3 ? &src : nullptr, nullptr, nColor), GfxResult::Ok);
  }
  EXPECT_EQ(device.EndSprites(), GfxResult::Ok);
  EXPECT_EQ(device.EndScene(), GfxResult::Ok);
  plat::GfxImage image;
  EXPECT_EQ(device.ReadBackBuffer(image), GfxResult::Ok);
  return image;
}

TEST(CompositorThreadsTest, EveryThreadCountGivesTheBytesOfOne) {
  // The one-thread render is the reference; differing pixels are counted rather than stopping at
  // the first, so a failure reports how much differs.
  const plat::GfxImage one = RenderScene(1);
  ASSERT_EQ(one.pixels.size(), static_cast<size_t>(kWidth) * kHeight);
  for (const int nThreads : {2, 4}) {
    SCOPED_TRACE(nThreads);
    const plat::GfxImage many = RenderScene(nThreads);
    ASSERT_EQ(many.pixels.size(), one.pixels.size());
    size_t nDiffering = 0;
    for (size_t i = 0; i < one.pixels.size(); ++i)
      nDiffering += one.pixels[i] != many.pixels[i];
    EXPECT_EQ(nDiffering, 0u);
  }
}

// Draws interleaved with what reads or changes their pixels: a source rewritten between two draws of it, a
// readback in mid-scene, a drawn texture released before the scene ends, a surface drawn into and then drawn.
// Each gives the bytes of one thread only if whatever draws are pending are composited first.
std::vector<plat::GfxImage> RenderInterleaved(int nThreads) {
  plat::SoftGfxDevice device("memory", plat::CreatePixmanCompositor(nThreads),
                             std::make_unique<plat::MemoryPresenter>());
  EXPECT_EQ(device.Create({.nWidth = kWidth, .nHeight = kHeight}), GfxResult::Ok);
  auto pSprite =
      gfxtest::MakeTexture(device, 120, 100, [](int x, int y) { return RoundTexel(x, y, 120, 100, 0x1234u); });
  auto pBig = gfxtest::MakeTexture(device, 300, 200, [](int x, int y) { return RoundTexel(x, y, 300, 200, 0x4321u); });
  std::unique_ptr<plat::GfxTexture> pSurface;
  EXPECT_EQ(device.CreateTexture(200, 160, plat::GfxFormat::Argb8888, plat::GfxPool::RenderTarget, pSurface),
            GfxResult::Ok);
  EXPECT_EQ(device.BeginRenderToSurface(pSurface.get()), GfxResult::Ok);
  EXPECT_EQ(device.Clear(0xff000080u), GfxResult::Ok);
  EXPECT_EQ(device.EndRenderToSurface(), GfxResult::Ok);
  auto draw = [&](plat::GfxTexture* pTex, const GfxTransform& transform, uint32_t nColor) {
    EXPECT_EQ(device.SetSpriteTransform(transform), GfxResult::Ok);
    EXPECT_EQ(device.DrawSprite(pTex, nullptr, nullptr, nColor), GfxResult::Ok);
  };
  // Slot 0 takes the mid-scene readback, slot 1 the final frame.
  std::vector<plat::GfxImage> images(2);

  EXPECT_EQ(device.BeginScene(), GfxResult::Ok);
  EXPECT_EQ(device.Clear(0xff203040u), GfxResult::Ok);
  EXPECT_EQ(device.BeginSprites(), GfxResult::Ok);
  draw(pBig.get(), GfxTransform::Translation(10, 10), 0xffffffffu);
  draw(pSprite.get(), GfxTransform::Translation(50, 40), 0xc0ff8040u);
  plat::GfxLockedRect locked;
  // The sprite was drawn just above and the scene is still open; if that draw were still pending
  // it would read the new texels written here.
  EXPECT_EQ(pSprite->Lock(nullptr, plat::GfxLockMode::ReadWrite, locked), GfxResult::Ok);
  for (int y = 0; y < 100; ++y) {
    auto* pRow = reinterpret_cast<uint32_t*>(locked.pBits + static_cast<ptrdiff_t>(y) * locked.nPitch);
    for (int x = 0; x < 120; ++x)
      pRow[x] = 0xff000000u | static_cast<uint32_t>(x * 0x20103 + y * 0x1020);
  }
  EXPECT_EQ(pSprite->Unlock(), GfxResult::Ok);
  // This draw alone must use the rewritten texels.
  draw(pSprite.get(), GfxTransform::Translation(150, 60), 0xffffffffu);
  // Must hold the three draws made so far, fully composited.
  EXPECT_EQ(device.ReadBackBuffer(images[0]), GfxResult::Ok);
  draw(pBig.get(), GfxTransform::Scaling(1.25f, 1.1f) * GfxTransform::Translation(60.5f, 30.25f), 0x90ffffffu);
  // pBig is released while its scaled, faded draw may still be pending.
  pBig.reset();
  EXPECT_EQ(device.EndSprites(), GfxResult::Ok);
  EXPECT_EQ(device.EndScene(), GfxResult::Ok);

  EXPECT_EQ(device.BeginRenderToSurface(pSurface.get()), GfxResult::Ok);
  EXPECT_EQ(device.BeginSprites(), GfxResult::Ok);
  // The sprite goes into the surface, which is then drawn in the next scene, so the surface pass
  // must be finished before it is read.
  draw(pSprite.get(), GfxTransform::Scaling(1.5f, 1.5f) * GfxTransform::Translation(5, 5), 0xffffffffu);
  EXPECT_EQ(device.EndSprites(), GfxResult::Ok);
  EXPECT_EQ(device.EndRenderToSurface(), GfxResult::Ok);
  EXPECT_EQ(device.BeginScene(), GfxResult::Ok);
  EXPECT_EQ(device.BeginSprites(), GfxResult::Ok);
  draw(pSurface.get(), GfxTransform::Translation(100, 70), 0xffffffffu);
  EXPECT_EQ(device.EndSprites(), GfxResult::Ok);
  EXPECT_EQ(device.EndScene(), GfxResult::Ok);
  EXPECT_EQ(device.ReadBackBuffer(images[1]), GfxResult::Ok);
  return images;
}

TEST(CompositorThreadsTest, PendingDrawsAreCompositedBeforeTheirPixelsAreReadOrChanged) {
  const std::vector<plat::GfxImage> one = RenderInterleaved(1);
  // Four threads split each frame into more bands than two, against the same one-thread reference.
  const std::vector<plat::GfxImage> many = RenderInterleaved(4);
  for (size_t nImage = 0; nImage < one.size(); ++nImage) {
    SCOPED_TRACE(nImage == 0 ? "mid-scene readback" : "final frame");
    ASSERT_EQ(one[nImage].pixels.size(), static_cast<size_t>(kWidth) * kHeight);
    ASSERT_EQ(many[nImage].pixels.size(), one[nImage].pixels.size());
    size_t nDiffering = 0;
    for (size_t i = 0; i < one[nImage].pixels.size(); ++i)
      nDiffering += one[nImage].pixels[i] != many[nImage].pixels[i];
    EXPECT_EQ(nDiffering, 0u);
  }
}

// Runs arrive back to back (workers polling) and after a pause long enough for the workers to sleep.
TEST(BandWorkersTest, RunsEveryBandOnceAndWakesSleepingWorkers) {
  // Over 600 runs: a 5 ms pause before runs 199, 399 and 599, Rest before runs where nRun % 7 ==
  // 3, and band counts cycling through 1..4.
  plat::BandWorkers workers(4);
  ASSERT_EQ(workers.GetThreadCount(), 4);
  std::vector<int> counts(4, 0);
  for (int nRun = 0; nRun < 600; ++nRun) {
    if (nRun % 200 == 199)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // As at the end of a frame: the workers go to sleep at once, and the next run must wake them.
    if (nRun % 7 == 3)
      workers.Rest();
    const int nBands = 1 + nRun % 4;
    std::vector<int> seen(4, 0);
    // Each band writes only its own slot, so workers do not share an element while every band runs
    // once.
    auto job = [&](int nBand) { ++seen[static_cast<size_t>(nBand)]; };
    workers.Run(nBands, job);
    for (int i = 0; i < 4; ++i) {
      // Stops at the first run where a band is skipped, run twice, or run beyond nBands.
      ASSERT_EQ(seen[static_cast<size_t>(i)], i < nBands ? 1 : 0) << "run " << nRun << " band " << i;
      counts[static_cast<size_t>(i)] += seen[static_cast<size_t>(i)];
    }
  }
  // Band 3 runs only when nBands is 4, that is when nRun % 4 == 3: 150 of the 600 runs.
  EXPECT_EQ(counts[3], 150);
}

// Pinned to one processor (taskset -c 7 on a machine of eight), the compositor starts no workers that would only
// take turns on that one processor.
TEST(BandWorkersTest, ThreadCountFollowsTheProcessorsThisThreadMayUse) {
  cpu_set_t original;
  CPU_ZERO(&original);
  ASSERT_EQ(sched_getaffinity(0, sizeof(original), &original), 0);
  // Finds the lowest processor in the thread's mask; a successful sched_getaffinity leaves at
  // least one set.
  int nFirst = 0;
  while (!CPU_ISSET(nFirst, &original))
    ++nFirst;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(nFirst, &one);
  // Pins the calling thread to that single processor before asking for counts.
  ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
  const int nUsable = plat::UsableProcessorCount();
  const int nThreads = plat::DefaultCompositorThreads();
  // The original mask is restored before any check, so a failed expectation does not leave the
  // process pinned for later tests.
  ASSERT_EQ(sched_setaffinity(0, sizeof(original), &original), 0);
  EXPECT_EQ(nUsable, 1);
  EXPECT_EQ(nThreads, 1);
  // After the restore, the usable count matches the processors in the original mask.
  EXPECT_EQ(plat::UsableProcessorCount(), CPU_COUNT(&original));
}

}  // namespace
