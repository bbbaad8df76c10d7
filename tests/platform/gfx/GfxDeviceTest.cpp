// The device rules: locks and dirty rectangles, lost and reset states, call order, memory and viewports.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxDeviceBase.h"
#include "tests/platform/gfx/GfxTestScenes.h"

namespace {

using gfxtest::At;
using plat::GfxFormat;
using plat::GfxLockMode;
using plat::GfxPool;
using plat::GfxRect;
using plat::GfxResult;
using plat::GfxTransform;

// Checks the device contract on devices made through CreateGfxDevice under the "memory",
// "reference" and "null" names. MakeDevice creates and initialises a device, 32 by 32 by default.
// DrawOnce runs one whole frame: BeginScene, an opaque black Clear, BeginSprites, one translated
// sprite, EndSprites, EndScene and ReadBackBuffer. Most pixel checks go through that one sequence.
// The parameterised tests run on the memory and reference compositors and cover writable and
// read-only locks, dirty marks, lost and reset states, viewports, readback after drawing, and the
// skipping of repeated passes. The plain tests cover lock bounds and exclusivity, call order,
// foreign textures, sizes, the memory budget, and textures that outlive their device.
std::unique_ptr<plat::GfxDevice> MakeDevice(const char* pszName, int nWidth = 32, int nHeight = 32) {
  auto pDevice = plat::CreateGfxDevice(pszName);
  EXPECT_EQ(pDevice->Create({.nWidth = nWidth, .nHeight = nHeight}), GfxResult::Ok);
  return pDevice;
}

// Clears to opaque black first, so any pixel the sprite does not cover reads 0xff000000 whatever
// earlier frames drew.
plat::GfxImage DrawOnce(plat::GfxDevice& device, plat::GfxTexture* pTex, float fX = 0, float fY = 0) {
  EXPECT_EQ(device.BeginScene(), GfxResult::Ok);
  EXPECT_EQ(device.Clear(0xff000000u), GfxResult::Ok);
  EXPECT_EQ(device.BeginSprites(), GfxResult::Ok);
  EXPECT_EQ(device.SetSpriteTransform(GfxTransform::Translation(fX, fY)), GfxResult::Ok);
  EXPECT_EQ(device.DrawSprite(pTex, nullptr, nullptr, 0xffffffffu), GfxResult::Ok);
  EXPECT_EQ(device.EndSprites(), GfxResult::Ok);
  EXPECT_EQ(device.EndScene(), GfxResult::Ok);
  plat::GfxImage image;
  EXPECT_EQ(device.ReadBackBuffer(image), GfxResult::Ok);
  return image;
}

// The parameter is the device name handed to MakeDevice.
class GfxDeviceBothTest : public ::testing::TestWithParam<const char*> {};

TEST_P(GfxDeviceBothTest, WritableLockReachesTheNextDrawAndReadOnlyNeedsADirtyMark) {
  auto pDevice = MakeDevice(GetParam());
  auto pTex = gfxtest::MakeTexture(*pDevice, 8, 8, [](int, int) { return 0xff0000ffu; });
  EXPECT_EQ(At(DrawOnce(*pDevice, pTex.get()), 3, 3), 0xff0000ffu);

  // Rectangles are left, top, right, bottom; the locked bits begin at texel 2, 2, so offsets below
  // count from there.
  const GfxRect rect{2, 2, 4, 4};
  plat::GfxLockedRect locked;
  ASSERT_EQ(pTex->Lock(&rect, GfxLockMode::ReadWrite, locked), GfxResult::Ok);
  EXPECT_TRUE(pTex->IsLocked());
  reinterpret_cast<uint32_t*>(locked.pBits + locked.nPitch)[1] = 0xffff0000u;  // texel 3, 3
  ASSERT_EQ(pTex->Unlock(), GfxResult::Ok);
  plat::GfxImage image = DrawOnce(*pDevice, pTex.get());
  EXPECT_EQ(At(image, 3, 3), 0xffff0000u);
  // A texel inside the locked rectangle but not written keeps its old value.
  EXPECT_EQ(At(image, 2, 2), 0xff0000ffu);

  // Changed through a read-only lock, texel 5, 5 stays stale on the device until marked dirty.
  ASSERT_EQ(pTex->Lock(nullptr, GfxLockMode::ReadOnly, locked), GfxResult::Ok);
  reinterpret_cast<uint32_t*>(locked.pBits + 5 * locked.nPitch)[5] = 0x8000ff00u;
  ASSERT_EQ(pTex->Unlock(), GfxResult::Ok);
  // The read-only lock did not mark the texture changed, so the draw still shows the old opaque
  // blue.
  EXPECT_EQ(At(DrawOnce(*pDevice, pTex.get()), 5, 5), 0xff0000ffu);
  const GfxRect dirty{5, 5, 6, 6};
  // Right and bottom are exclusive, so 5, 5 to 6, 6 covers exactly texel 5, 5.
  ASSERT_EQ(pTex->AddDirtyRect(&dirty), GfxResult::Ok);
  const uint32_t nBlended = At(DrawOnce(*pDevice, pTex.get()), 5, 5);
  EXPECT_NEAR(static_cast<int>((nBlended >> 8) & 0xffu), 128, 1);  // half green over black
  EXPECT_EQ(nBlended >> 24, 0xffu);
}

TEST_P(GfxDeviceBothTest, ManagedTexturesSurviveLossAndResetWhileRenderTargetsMustGo) {
  auto pDevice = MakeDevice(GetParam());
  auto pTex = gfxtest::MakeTexture(*pDevice, 4, 4, [](int, int) { return 0xff00ff00u; });
  std::unique_ptr<plat::GfxTexture> pTarget;
  ASSERT_EQ(pDevice->CreateTexture(8, 8, GfxFormat::Xrgb8888, GfxPool::RenderTarget, pTarget), GfxResult::Ok);

  // InjectState forces the state. While lost, rendering, Present and even Reset answer DeviceLost.
  pDevice->InjectState(plat::DeviceState::Lost);
  EXPECT_EQ(pDevice->GetState(), plat::DeviceState::Lost);
  EXPECT_EQ(pDevice->BeginScene(), GfxResult::DeviceLost);
  EXPECT_EQ(pDevice->BeginRenderToSurface(pTarget.get()), GfxResult::DeviceLost);
  EXPECT_EQ(pDevice->Present(), GfxResult::DeviceLost);
  EXPECT_EQ(pDevice->Reset({.nWidth = 16, .nHeight = 16}), GfxResult::DeviceLost);

  // In NeedsReset, scenes and new render targets answer DeviceNotReset.
  pDevice->InjectState(plat::DeviceState::NeedsReset);
  EXPECT_EQ(pDevice->BeginScene(), GfxResult::DeviceNotReset);
  std::unique_ptr<plat::GfxTexture> pRefused;
  EXPECT_EQ(pDevice->CreateTexture(8, 8, GfxFormat::Xrgb8888, GfxPool::RenderTarget, pRefused),
            GfxResult::DeviceNotReset);
  EXPECT_EQ(pDevice->Reset({.nWidth = 16, .nHeight = 16}), GfxResult::InvalidCall);  // a render target is alive
  // The refused Reset leaves the device still needing one.
  EXPECT_EQ(pDevice->BeginScene(), GfxResult::DeviceNotReset);

  // With no render target left Reset succeeds; the managed texture made before the loss still
  // draws afterwards.
  pTarget.reset();
  ASSERT_EQ(pDevice->Reset({.nWidth = 16, .nHeight = 16}), GfxResult::Ok);
  EXPECT_EQ(pDevice->GetState(), plat::DeviceState::Ok);
  EXPECT_EQ(pDevice->GetBackBufferWidth(), 16);
  const plat::GfxImage image = DrawOnce(*pDevice, pTex.get(), 10, 10);
  EXPECT_EQ(image.nWidth, 16);
  // The 4x4 green sprite at 10, 10 covers 10..13, inside the new 16x16 buffer.
  EXPECT_EQ(At(image, 11, 11), 0xff00ff00u);
  EXPECT_EQ(pDevice->Present(), GfxResult::Ok);
}

TEST_P(GfxDeviceBothTest, ViewportMovesTheOriginAndSurfacesRestoreTheBackBufferSettings) {
  auto pDevice = MakeDevice(GetParam());
  auto pTex = gfxtest::MakeTexture(*pDevice, 8, 8, [](int, int) { return 0xffffffffu; });
  std::unique_ptr<plat::GfxTexture> pTarget;
  ASSERT_EQ(pDevice->CreateTexture(4, 4, GfxFormat::Argb8888, GfxPool::RenderTarget, pTarget), GfxResult::Ok);

  ASSERT_EQ(pDevice->BeginScene(), GfxResult::Ok);
  ASSERT_EQ(pDevice->Clear(0xff000000u), GfxResult::Ok);
  // Viewport and scissor set here outlast EndScene and apply to the scene that begins below.
  ASSERT_EQ(pDevice->SetViewport({10, 10, 20, 20}), GfxResult::Ok);
  const GfxRect scissor{0, 0, 16, 32};
  ASSERT_EQ(pDevice->SetScissor(&scissor), GfxResult::Ok);
  ASSERT_EQ(pDevice->EndScene(), GfxResult::Ok);

  // A surface pass starts with a viewport covering the whole surface, and ending it brings back
  // the back buffer's viewport.
  ASSERT_EQ(pDevice->BeginRenderToSurface(pTarget.get()), GfxResult::Ok);
  EXPECT_EQ(pDevice->GetViewport(), (GfxRect{0, 0, 4, 4}));
  EXPECT_EQ(pDevice->SetViewport({0, 0, 8, 8}), GfxResult::InvalidCall);  // larger than the surface
  ASSERT_EQ(pDevice->EndRenderToSurface(), GfxResult::Ok);
  EXPECT_EQ(pDevice->GetViewport(), (GfxRect{10, 10, 20, 20}));

  ASSERT_EQ(pDevice->BeginScene(), GfxResult::Ok);
  ASSERT_EQ(pDevice->BeginSprites(), GfxResult::Ok);
  ASSERT_EQ(pDevice->SetSpriteTransform(GfxTransform::Translation(-4, 0)), GfxResult::Ok);
  ASSERT_EQ(pDevice->DrawSprite(pTex.get(), nullptr, nullptr, 0xffffffffu), GfxResult::Ok);
  ASSERT_EQ(pDevice->EndSprites(), GfxResult::Ok);
  // In viewport coordinates, so it lands on back-buffer x 10..19 in row 19; the scissor, in
  // back-buffer coordinates, stops it at x 16.
  ASSERT_EQ(pDevice->FillRect({0, 9, 10, 10}, 0xffff0000u), GfxResult::Ok);
  ASSERT_EQ(pDevice->EndScene(), GfxResult::Ok);
  plat::GfxImage image;
  ASSERT_EQ(pDevice->ReadBackBuffer(image), GfxResult::Ok);
  // The sprite covers viewport x -4..3 and y 0..7: pixels 10..13 (clipped on the left by the viewport).
  EXPECT_EQ(At(image, 9, 12), 0xff000000u);
  EXPECT_EQ(At(image, 10, 12), 0xffffffffu);
  EXPECT_EQ(At(image, 13, 17), 0xffffffffu);
  EXPECT_EQ(At(image, 14, 12), 0xff000000u);
  // The fill is clipped by the scissor at x 16 and by the viewport at y 20.
  EXPECT_EQ(At(image, 15, 19), 0xffff0000u);
  EXPECT_EQ(At(image, 16, 19), 0xff000000u);
  EXPECT_EQ(At(image, 15, 20), 0xff000000u);
}

// Once drawn, a texture keeps only the copy drawing reads where that copy holds its texels exactly; a later lock
// still reads back what was written, alpha and all, and a write after it reaches the next draw.
TEST_P(GfxDeviceBothTest, ALockAfterDrawingReadsBackTheTexelsAsWritten) {
  auto pDevice = MakeDevice(GetParam());
  struct Case {
    GfxFormat eFormat;
    uint32_t nTexel;
  };
  // An opaque texel, a half-transparent one, and an Xrgb texel whose fourth byte is 0.
  const Case kCases[] = {
      {GfxFormat::Argb8888, 0xff336699u}, {GfxFormat::Argb8888, 0x80336699u}, {GfxFormat::Xrgb8888, 0x00336699u}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.nTexel);
    auto pTex = gfxtest::MakeTexture(
        *pDevice, 8, 8, [&](int, int) { return c.nTexel; }, c.eFormat);
    DrawOnce(*pDevice, pTex.get());
    plat::GfxLockedRect locked;
    ASSERT_EQ(pTex->Lock(nullptr, GfxLockMode::ReadWrite, locked), GfxResult::Ok);
    const uint32_t nRead = reinterpret_cast<const uint32_t*>(locked.pBits + 3 * locked.nPitch)[3];
    // Without alpha the fourth byte carries nothing.
    const uint32_t nMask = c.eFormat == GfxFormat::Xrgb8888 ? 0x00ffffffu : 0xffffffffu;
    EXPECT_EQ(nRead & nMask, c.nTexel & nMask);
    reinterpret_cast<uint32_t*>(locked.pBits + 3 * locked.nPitch)[3] = 0xffff0000u;
    ASSERT_EQ(pTex->Unlock(), GfxResult::Ok);
    const plat::GfxImage image = DrawOnce(*pDevice, pTex.get());
    EXPECT_EQ(At(image, 3, 3), 0xffff0000u);
    // Only an opaque texel, or one whose format has no alpha, reaches the black-cleared frame
    // unblended.
    if ((c.nTexel >> 24) == 0xffu || c.eFormat == GfxFormat::Xrgb8888) {
      EXPECT_EQ(At(image, 2, 2), c.nTexel | 0xff000000u);
    }
  }
}

// A pass that opens by clearing its whole target and then draws what the last pass on that target drew is left
// out, and the picture already shown is not shown again; the pixels are those of drawing it.
TEST_P(GfxDeviceBothTest, APassThatRepeatsTheLastOnItsTargetIsLeftOutWithTheSamePixels) {
  auto pDevice = MakeDevice(GetParam());
  // The pass counters belong to GfxDeviceBase, so both compositor names must give a device of that
  // type.
  auto* pBase = dynamic_cast<plat::GfxDeviceBase*>(pDevice.get());
  ASSERT_NE(pBase, nullptr);
  auto pTex = gfxtest::MakeTexture(*pDevice, 8, 8, [](int, int) { return 0x80ff0000u; });
  // A half-transparent sprite over a blue clear, or over whatever the back buffer holds.
  auto frame = [&](bool bClear) {
    EXPECT_EQ(pDevice->BeginScene(), GfxResult::Ok);
    if (bClear) {
      EXPECT_EQ(pDevice->Clear(0xff0000ffu), GfxResult::Ok);
    }
    EXPECT_EQ(pDevice->BeginSprites(), GfxResult::Ok);
    EXPECT_EQ(pDevice->SetSpriteTransform(GfxTransform::Translation(2, 2)), GfxResult::Ok);
    EXPECT_EQ(pDevice->DrawSprite(pTex.get(), nullptr, nullptr, 0xffffffffu), GfxResult::Ok);
    EXPECT_EQ(pDevice->EndSprites(), GfxResult::Ok);
    EXPECT_EQ(pDevice->EndScene(), GfxResult::Ok);
    EXPECT_EQ(pDevice->Present(), GfxResult::Ok);
    plat::GfxImage image;
    EXPECT_EQ(pDevice->ReadBackBuffer(image), GfxResult::Ok);
    // Pixel 4, 4 shows sprite texel 2, 2 of the sprite placed at 2, 2.
    return At(image, 4, 4);
  };
  // The first draw of a new texture brings its pixels to the device in the middle of the pass, which stays held
  // (none of its draws read that texture yet): the next pass like it is left out.
  const uint32_t nOnce = frame(true);
  EXPECT_EQ(frame(true), nOnce);
  // Three identical cleared frames: the second and third passes are left out.
  EXPECT_EQ(pBase->GetRepeatedPassCount(), 1u);
  EXPECT_EQ(frame(true), nOnce);
  EXPECT_EQ(pBase->GetRepeatedPassCount(), 2u);
  // Only the first of the three Presents showed a new picture.
  EXPECT_EQ(pBase->GetUnchangedPresentCount(), 2u);

  // Without the clear the same draw blends again over what is there: that pass runs, and the next cleared one
  // finds its target changed.
  const uint32_t nTwice = frame(false);
  EXPECT_NE(nTwice, nOnce);
  EXPECT_EQ(frame(true), nOnce);
  // The cleared frame after it runs, because its target changed.
  EXPECT_EQ(pBase->GetRepeatedPassCount(), 2u);

  // Opaque draws alone overwrite what they cover: repeated without a clear, that pass is left out too.
  auto pOpaque = gfxtest::MakeTexture(*pDevice, 8, 8, [](int, int) { return 0xff00ffffu; });
  auto opaqueFrame = [&] {
    EXPECT_EQ(pDevice->BeginScene(), GfxResult::Ok);
    EXPECT_EQ(pDevice->BeginSprites(), GfxResult::Ok);
    EXPECT_EQ(pDevice->SetSpriteTransform(GfxTransform::Translation(1, 1)), GfxResult::Ok);
    EXPECT_EQ(pDevice->DrawSprite(pOpaque.get(), nullptr, nullptr, 0xffffffffu), GfxResult::Ok);
    EXPECT_EQ(pDevice->EndSprites(), GfxResult::Ok);
    EXPECT_EQ(pDevice->EndScene(), GfxResult::Ok);
    plat::GfxImage image;
    EXPECT_EQ(pDevice->ReadBackBuffer(image), GfxResult::Ok);
    // Pixel 0, 0 lies outside the sprite at 1, 1, so the pair also checks that pixels the sprite
    // does not touch match.
    return std::make_pair(At(image, 4, 4), At(image, 0, 0));
  };
  const auto opaqueOnce = opaqueFrame();
  EXPECT_EQ(opaqueOnce.first, 0xff00ffffu);
  const uint64_t nRepeatsBefore = pBase->GetRepeatedPassCount();
  EXPECT_EQ(opaqueFrame(), opaqueOnce);
  EXPECT_EQ(pBase->GetRepeatedPassCount(), nRepeatsBefore + 1);

  // A source written since: the same draws read other pixels.
  plat::GfxLockedRect locked;
  ASSERT_EQ(pTex->Lock(nullptr, GfxLockMode::ReadWrite, locked), GfxResult::Ok);
  // Sprite texel 2, 2 is what pixel 4, 4 shows, so the cleared frame now reads opaque green there.
  reinterpret_cast<uint32_t*>(locked.pBits + 2 * locked.nPitch)[2] = 0xff00ff00u;  // texel 2, 2
  ASSERT_EQ(pTex->Unlock(), GfxResult::Ok);
  const uint64_t nRepeatsAfterOpaque = pBase->GetRepeatedPassCount();
  EXPECT_EQ(frame(true), 0xff00ff00u);
  // The first pass after the write runs, because the source changed; the next identical one is
  // left out.
  EXPECT_EQ(pBase->GetRepeatedPassCount(), nRepeatsAfterOpaque);
  EXPECT_EQ(frame(true), 0xff00ff00u);
  EXPECT_EQ(pBase->GetRepeatedPassCount(), nRepeatsAfterOpaque + 1);

  // A render surface the same way: drawn twice alike, it is drawn once, and the frame that shows it repeats too.
  std::unique_ptr<plat::GfxTexture> pSurface;
  ASSERT_EQ(pDevice->CreateTexture(8, 8, GfxFormat::Argb8888, GfxPool::RenderTarget, pSurface), GfxResult::Ok);
  auto surfaceFrame = [&] {
    EXPECT_EQ(pDevice->BeginRenderToSurface(pSurface.get()), GfxResult::Ok);
    EXPECT_EQ(pDevice->Clear(0xff000000u), GfxResult::Ok);
    EXPECT_EQ(pDevice->BeginSprites(), GfxResult::Ok);
    EXPECT_EQ(pDevice->SetSpriteTransform(GfxTransform::Translation(0, 0)), GfxResult::Ok);
    EXPECT_EQ(pDevice->DrawSprite(pTex.get(), nullptr, nullptr, 0xffffffffu), GfxResult::Ok);
    EXPECT_EQ(pDevice->EndSprites(), GfxResult::Ok);
    EXPECT_EQ(pDevice->EndRenderToSurface(), GfxResult::Ok);
    EXPECT_EQ(pDevice->BeginScene(), GfxResult::Ok);
    EXPECT_EQ(pDevice->Clear(0xff0000ffu), GfxResult::Ok);
    EXPECT_EQ(pDevice->BeginSprites(), GfxResult::Ok);
    EXPECT_EQ(pDevice->SetSpriteTransform(GfxTransform::Translation(4, 4)), GfxResult::Ok);
    EXPECT_EQ(pDevice->DrawSprite(pSurface.get(), nullptr, nullptr, 0xffffffffu), GfxResult::Ok);
    EXPECT_EQ(pDevice->EndSprites(), GfxResult::Ok);
    EXPECT_EQ(pDevice->EndScene(), GfxResult::Ok);
    plat::GfxImage image;
    EXPECT_EQ(pDevice->ReadBackBuffer(image), GfxResult::Ok);
    // Pixel 6, 6 is surface texel 2, 2, the green texel written above. Pixel 5, 5 is surface texel
    // 1, 1, half red over the surface's black clear.
    return std::make_pair(At(image, 6, 6), At(image, 5, 5));
  };
  const auto first = surfaceFrame();
  EXPECT_EQ(first.first, 0xff00ff00u);
  const uint64_t nBefore = pBase->GetRepeatedPassCount();
  EXPECT_EQ(surfaceFrame(), first);
  // Both passes repeat, the surface pass and the scene that shows it, so the counter rises by 2.
  EXPECT_EQ(pBase->GetRepeatedPassCount(), nBefore + 2);
}

INSTANTIATE_TEST_SUITE_P(Compositors, GfxDeviceBothTest, ::testing::Values("memory", "reference"));

TEST(GfxDeviceTest, LocksAreCheckedAndExclusive) {
  auto pDevice = MakeDevice("null");
  std::unique_ptr<plat::GfxTexture> pTex;
  ASSERT_EQ(pDevice->CreateTexture(16, 8, GfxFormat::Argb8888, GfxPool::Managed, pTex), GfxResult::Ok);
  plat::GfxLockedRect locked;
  struct Case {
    GfxRect rect;
    GfxResult eExpected;
  };
  // Besides full-size rectangles: the single corner texel 15, 7 is accepted. Refused are a
  // negative left edge, a right edge past 16, zero height, and right before left.
  const Case kCases[] = {
      {{0, 0, 16, 8}, GfxResult::Ok},          {{15, 7, 16, 8}, GfxResult::Ok},
      {{-1, 0, 4, 4}, GfxResult::InvalidCall}, {{0, 0, 17, 8}, GfxResult::InvalidCall},
      {{4, 4, 4, 6}, GfxResult::InvalidCall},  {{6, 4, 2, 6}, GfxResult::InvalidCall},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(pTex->Lock(&c.rect, GfxLockMode::ReadWrite, locked), c.eExpected)
        << c.rect.nLeft << "," << c.rect.nTop << "," << c.rect.nRight << "," << c.rect.nBottom;
    if (c.eExpected == GfxResult::Ok) {
      // The pitch is the whole texture's row, 16 texels of 4 bytes, whatever rectangle is locked.
      EXPECT_EQ(locked.nPitch, 64);
      EXPECT_EQ(pTex->Lock(nullptr, GfxLockMode::ReadOnly, locked), GfxResult::InvalidCall);  // one at a time
      EXPECT_EQ(pTex->Unlock(), GfxResult::Ok);
    } else {
      // A refused lock returns no bits and leaves the texture unlocked.
      EXPECT_EQ(locked.pBits, nullptr);
      EXPECT_FALSE(pTex->IsLocked());
    }
  }
  // Every lock above was released, so this unlock has nothing to release.
  EXPECT_EQ(pTex->Unlock(), GfxResult::InvalidCall);

  std::unique_ptr<plat::GfxTexture> pTarget;
  ASSERT_EQ(pDevice->CreateTexture(16, 8, GfxFormat::Xrgb8888, GfxPool::RenderTarget, pTarget), GfxResult::Ok);
  // Render targets can neither be locked nor marked dirty.
  EXPECT_EQ(pTarget->Lock(nullptr, GfxLockMode::ReadOnly, locked), GfxResult::InvalidCall);
  EXPECT_EQ(pTarget->AddDirtyRect(nullptr), GfxResult::InvalidCall);
}

TEST(GfxDeviceTest, CallsOutOfOrderOrWithForeignTexturesAreRefused) {
  auto pDevice = MakeDevice("memory");
  auto pOther = MakeDevice("memory");
  auto pTex = gfxtest::MakeTexture(*pDevice, 8, 8, [](int, int) { return 0xffffffffu; });
  auto pForeign = gfxtest::MakeTexture(*pOther, 8, 8, [](int, int) { return 0xffffffffu; });
  std::unique_ptr<plat::GfxTexture> pTarget;
  ASSERT_EQ(pDevice->CreateTexture(8, 8, GfxFormat::Xrgb8888, GfxPool::RenderTarget, pTarget), GfxResult::Ok);

  // Before BeginScene, sprite batches, fills, ending a scene, and surface passes on a texture that
  // is not a render target are refused.
  EXPECT_EQ(pDevice->BeginSprites(), GfxResult::InvalidCall);  // no scene
  EXPECT_EQ(pDevice->FillRect({0, 0, 4, 4}, 0xffffffffu), GfxResult::InvalidCall);
  EXPECT_EQ(pDevice->BeginRenderToSurface(pTex.get()), GfxResult::InvalidCall);  // not a render target
  EXPECT_EQ(pDevice->EndScene(), GfxResult::InvalidCall);
  ASSERT_EQ(pDevice->BeginScene(), GfxResult::Ok);
  EXPECT_EQ(pDevice->BeginScene(), GfxResult::InvalidCall);
  // A surface pass cannot begin inside an open scene.
  EXPECT_EQ(pDevice->BeginRenderToSurface(pTarget.get()), GfxResult::InvalidCall);
  EXPECT_EQ(pDevice->DrawSprite(pTex.get(), nullptr, nullptr, 0xffffffffu), GfxResult::InvalidCall);  // no batch
  ASSERT_EQ(pDevice->BeginSprites(), GfxResult::Ok);
  // A texture from another device is refused, and so is a null one.
  EXPECT_EQ(pDevice->DrawSprite(pForeign.get(), nullptr, nullptr, 0xffffffffu), GfxResult::InvalidCall);
  EXPECT_EQ(pDevice->DrawSprite(nullptr, nullptr, nullptr, 0xffffffffu), GfxResult::InvalidCall);
  // Past the right edge, a negative left edge, and right before left.
  const GfxRect kBadSources[] = {{0, 0, 9, 8}, {-1, 0, 4, 4}, {4, 4, 2, 6}};
  for (const GfxRect& src : kBadSources)
    EXPECT_EQ(pDevice->DrawSprite(pTex.get(), &src, nullptr, 0xffffffffu), GfxResult::InvalidCall);
  const GfxRect empty{3, 3, 3, 3};
  EXPECT_EQ(pDevice->DrawSprite(pTex.get(), &empty, nullptr, 0xffffffffu), GfxResult::Ok);  // draws nothing
  EXPECT_EQ(pDevice->EndScene(), GfxResult::InvalidCall);                                   // the batch is still open
  EXPECT_EQ(pDevice->Present(), GfxResult::InvalidCall);                                    // so is the scene
  ASSERT_EQ(pDevice->EndSprites(), GfxResult::Ok);
  // With the batch already ended there is nothing to flush.
  EXPECT_EQ(pDevice->FlushSprites(), GfxResult::InvalidCall);
  ASSERT_EQ(pDevice->EndScene(), GfxResult::Ok);

  // A surface cannot be drawn into itself.
  ASSERT_EQ(pDevice->BeginRenderToSurface(pTarget.get()), GfxResult::Ok);
  ASSERT_EQ(pDevice->BeginSprites(), GfxResult::Ok);
  EXPECT_EQ(pDevice->DrawSprite(pTarget.get(), nullptr, nullptr, 0xffffffffu), GfxResult::InvalidCall);
  ASSERT_EQ(pDevice->EndSprites(), GfxResult::Ok);
  EXPECT_EQ(pDevice->EndScene(), GfxResult::InvalidCall);  // a surface ends with EndRenderToSurface
  ASSERT_EQ(pDevice->EndRenderToSurface(), GfxResult::Ok);
  // Presenting after a surface pass is accepted; the back buffer holds the last scene.
  EXPECT_EQ(pDevice->Present(), GfxResult::Ok);
}

TEST(GfxDeviceTest, TextureSizesAndTheMemoryBudgetAreEnforced) {
  auto pDevice = MakeDevice("memory");
  std::unique_ptr<plat::GfxTexture> pTex;
  // Zero, negative, and one past kGfxMaxTextureSize; each refusal also leaves the output pointer
  // null.
  const int kBadSizes[][2] = {{0, 4}, {4, 0}, {-3, 4}, {plat::kGfxMaxTextureSize + 1, 4}};
  for (const auto& size : kBadSizes) {
    EXPECT_EQ(pDevice->CreateTexture(size[0], size[1], GfxFormat::Argb8888, GfxPool::Managed, pTex),
              GfxResult::InvalidCall);
    EXPECT_EQ(pTex, nullptr);
  }
  // A second Create on a created device is refused.
  EXPECT_EQ(pDevice->Create({.nWidth = 8, .nHeight = 8}), GfxResult::InvalidCall);  // already created
  EXPECT_EQ(plat::CreateGfxDevice("null")->Create({.nWidth = 0, .nHeight = 8}), GfxResult::InvalidCall);

  // The budget is exactly 16384 + 1024 = 17408 bytes, the two textures below at 4 bytes per texel.
  pDevice->SetMemoryBudget(64 * 64 * 4 + 16 * 16 * 4);
  std::unique_ptr<plat::GfxTexture> pBig;
  ASSERT_EQ(pDevice->CreateTexture(64, 64, GfxFormat::Argb8888, GfxPool::Managed, pBig), GfxResult::Ok);
  std::unique_ptr<plat::GfxTexture> pSmall;
  ASSERT_EQ(pDevice->CreateTexture(16, 16, GfxFormat::Xrgb8888, GfxPool::RenderTarget, pSmall), GfxResult::Ok);
  // Render targets and Xrgb textures count against the budget at 4 bytes per texel too.
  EXPECT_EQ(pDevice->GetTextureMemory(), 64u * 64u * 4u + 16u * 16u * 4u);
  // Even one 4-byte texel no longer fits.
  EXPECT_EQ(pDevice->CreateTexture(1, 1, GfxFormat::Argb8888, GfxPool::Managed, pTex), GfxResult::OutOfVideoMemory);
  // Releasing a texture returns its bytes to the budget.
  pBig.reset();
  EXPECT_EQ(pDevice->GetTextureMemory(), 16u * 16u * 4u);
  EXPECT_EQ(pDevice->CreateTexture(1, 1, GfxFormat::Argb8888, GfxPool::Managed, pTex), GfxResult::Ok);
}

TEST(GfxDeviceTest, TexturesMayOutliveTheirDevice) {
  std::unique_ptr<plat::GfxTexture> pTex;
  {
    auto pDevice = MakeDevice("memory");
    pTex = gfxtest::MakeTexture(*pDevice, 4, 4, [](int, int) { return 0xffffffffu; });
  }
  plat::GfxLockedRect locked;
  // The texture's texels stay readable through a lock after its device is destroyed.
  EXPECT_EQ(pTex->Lock(nullptr, GfxLockMode::ReadOnly, locked), GfxResult::Ok);
  EXPECT_EQ(*reinterpret_cast<uint32_t*>(locked.pBits), 0xffffffffu);
  EXPECT_EQ(pTex->Unlock(), GfxResult::Ok);
}

}  // namespace
