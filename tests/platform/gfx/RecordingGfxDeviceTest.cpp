// The recording device writes each call with its arguments and result, and still draws through its inner device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/RecordingGfxDevice.h"
#include "tests/platform/gfx/GfxTestScenes.h"

namespace {

using plat::GfxResult;

// The expected log below fixes the exact text: each call with its arguments and its result after
// an arrow, the texture named tex1 from creation to release, and injected states written without a
// result.
TEST(RecordingGfxDeviceTest, WritesCallsArgumentsAndResultsInOrder) {
  plat::RecordingGfxDevice device;
  ASSERT_EQ(device.Create({.nWidth = 64, .nHeight = 32}), GfxResult::Ok);
  std::unique_ptr<plat::GfxTexture> pTex;
  ASSERT_EQ(device.CreateTexture(16, 8, plat::GfxFormat::Argb8888, plat::GfxPool::Managed, pTex), GfxResult::Ok);
  plat::GfxLockedRect locked;
  const plat::GfxRect rect{1, 2, 3, 4};
  pTex->Lock(&rect, plat::GfxLockMode::ReadWrite, locked);
  pTex->Unlock();
  // While Lost is injected the next BeginScene returns DeviceLost. Restoring Ok lets the second
  // BeginScene succeed, and both attempts stay in the log.
  device.InjectState(plat::DeviceState::Lost);
  device.BeginScene();
  device.InjectState(plat::DeviceState::Ok);
  device.BeginScene();
  device.BeginSprites();
  // The log shows the composed transform as six numbers, 2, 0, 0, 0.5, 10, 20: the scale on the
  // diagonal and the translation kept unscaled.
  device.SetSpriteTransform(plat::GfxTransform::Scaling(2, 0.5f) * plat::GfxTransform::Translation(10, 20));
  const plat::GfxPoint centre{8, 4};
  device.DrawSprite(pTex.get(), &rect, &centre, 0x80ff00ffu);
  device.DrawSprite(pTex.get(), nullptr, nullptr, 0xffffffffu);
  device.EndSprites();
  device.SetScissor(nullptr);
  device.EndScene();
  device.Present();
  // Releasing the texture is logged as tex1.Release() with no result, so it must happen before the
  // log is compared.
  pTex.reset();

  const std::vector<std::string> expected = {
      "Create(64x32, windowed) -> Ok",
      "CreateTexture(16, 8, Argb8888, Managed) = tex1 -> Ok",
      "tex1.Lock([1,2,3,4], ReadWrite) -> Ok",
      "tex1.Unlock() -> Ok",
      "InjectState(Lost)",
      "BeginScene() -> DeviceLost",
      "InjectState(Ok)",
      "BeginScene() -> Ok",
      "BeginSprites() -> Ok",
      "SetSpriteTransform(2, 0, 0, 0.5, 10, 20) -> Ok",
      "DrawSprite(tex1, [1,2,3,4], (8,4), 0x80ff00ff) -> Ok",
      "DrawSprite(tex1, null, null, 0xffffffff) -> Ok",
      "EndSprites() -> Ok",
      "SetScissor(null) -> Ok",
      "EndScene() -> Ok",
      "Present() -> Ok",
      "tex1.Release()",
  };
  EXPECT_EQ(device.GetCalls(), expected);
  device.ClearCalls();
  EXPECT_TRUE(device.GetCalls().empty());
}

TEST(RecordingGfxDeviceTest, DrawsThroughTheInnerDevice) {
  // Wrapping a memory device sends the recorded calls on to a real back buffer that ReadBackBuffer
  // can read.
  plat::RecordingGfxDevice device(plat::CreateGfxDevice("memory"));
  ASSERT_EQ(device.Create({.nWidth = 8, .nHeight = 8}), GfxResult::Ok);
  auto pTex = gfxtest::MakeTexture(device, 2, 2, [](int, int) { return 0xffff8000u; });
  ASSERT_EQ(device.BeginScene(), GfxResult::Ok);
  ASSERT_EQ(device.Clear(0xff000000u), GfxResult::Ok);
  ASSERT_EQ(device.BeginSprites(), GfxResult::Ok);
  // The 2 x 2 sprite moved by 3 covers pixels 3 and 4 on each axis. So (4, 4) is orange, and (5,
  // 5) keeps the black clear colour.
  ASSERT_EQ(device.SetSpriteTransform(plat::GfxTransform::Translation(3, 3)), GfxResult::Ok);
  ASSERT_EQ(device.DrawSprite(pTex.get(), nullptr, nullptr, 0xffffffffu), GfxResult::Ok);
  ASSERT_EQ(device.EndSprites(), GfxResult::Ok);
  ASSERT_EQ(device.EndScene(), GfxResult::Ok);
  plat::GfxImage image;
  ASSERT_EQ(device.ReadBackBuffer(image), GfxResult::Ok);
  EXPECT_EQ(gfxtest::At(image, 4, 4), 0xffff8000u);
  EXPECT_EQ(gfxtest::At(image, 5, 5), 0xff000000u);
  // Reads are recorded like draws, so the back buffer read is the last entry.
  EXPECT_EQ(device.GetCalls().back(), "ReadBackBuffer() -> Ok");
}

}  // namespace
