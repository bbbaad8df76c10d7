// Presentation: the back buffer scaled into memory, and into an SDL window where SDL can open one.
#include <gtest/gtest.h>

#include "platform/gfx/soft/Presenter.h"
#include "platform/gfx/soft/SoftGfxDevice.h"
#include "tests/platform/gfx/GfxTestScenes.h"

namespace {

using plat::GfxResult;

// Left half red, right half blue, presented at twice the size.
TEST(PresenterTest, MemoryPresenterScalesTheBackBufferBilinearly) {
  auto pOwned = plat::SoftGfxDevice::CreateMemory();
  auto& device = static_cast<plat::SoftGfxDevice&>(*pOwned);
  ASSERT_EQ(device.Create({.nWidth = 8, .nHeight = 4, .nOutputWidth = 16, .nOutputHeight = 8}), GfxResult::Ok);
  ASSERT_EQ(device.BeginScene(), GfxResult::Ok);
  ASSERT_EQ(device.Clear(0xffff0000u), GfxResult::Ok);
  ASSERT_EQ(device.SetViewport({4, 0, 8, 4}), GfxResult::Ok);
  ASSERT_EQ(device.Clear(0xff0000ffu), GfxResult::Ok);
  ASSERT_EQ(device.EndScene(), GfxResult::Ok);
  ASSERT_EQ(device.Present(), GfxResult::Ok);

  const auto& presenter = static_cast<plat::MemoryPresenter&>(device.GetPresenter());
  const plat::GfxImage& picture = presenter.GetPicture();
  ASSERT_EQ(picture.nWidth, 16);
  ASSERT_EQ(picture.nHeight, 8);
  EXPECT_EQ(presenter.GetPresentedFrames(), 1);
  EXPECT_EQ(gfxtest::At(picture, 0, 0), 0xffff0000u);  // edges keep their colour
  EXPECT_EQ(gfxtest::At(picture, 15, 7), 0xff0000ffu);
  EXPECT_EQ(gfxtest::At(picture, 6, 3), 0xffff0000u);
  const uint32_t nSeam = gfxtest::At(picture, 7, 3);  // next to the seam: mostly red, some blue
  EXPECT_GT((nSeam >> 16) & 0xffu, 0x80u);
  EXPECT_GT(nSeam & 0xffu, 0x20u);

  // Without an output size the picture follows the back buffer through a reset.
  auto pPlain = plat::CreateGfxDevice("memory");
  ASSERT_EQ(pPlain->Create({.nWidth = 8, .nHeight = 4}), GfxResult::Ok);
  ASSERT_EQ(pPlain->Reset({.nWidth = 10, .nHeight = 6}), GfxResult::Ok);
  ASSERT_EQ(pPlain->Present(), GfxResult::Ok);
  const plat::GfxImage& resized =
      static_cast<plat::MemoryPresenter&>(static_cast<plat::SoftGfxDevice&>(*pPlain).GetPresenter()).GetPicture();
  EXPECT_EQ(resized.nWidth, 10);
  EXPECT_EQ(resized.nHeight, 6);
}

// Runs on whatever SDL video driver the test run has (the dummy one by default); skipped without one.
TEST(PresenterTest, SoftDevicePresentsIntoItsOwnSdlWindow) {
  auto pDevice = plat::CreateGfxDevice("soft");
  ASSERT_NE(pDevice, nullptr);
  const GfxResult eCreated = pDevice->Create({.nWidth = 64, .nHeight = 48, .pszTitle = "gfx test"});
  if (eCreated == GfxResult::NotAvailable)
    GTEST_SKIP() << "no SDL video driver";
  ASSERT_EQ(eCreated, GfxResult::Ok);
  ASSERT_EQ(pDevice->BeginScene(), GfxResult::Ok);
  ASSERT_EQ(pDevice->Clear(0xff208040u), GfxResult::Ok);
  ASSERT_EQ(pDevice->EndScene(), GfxResult::Ok);
  EXPECT_EQ(pDevice->Present(), GfxResult::Ok);
  EXPECT_EQ(pDevice->Reset({.nWidth = 80, .nHeight = 60}), GfxResult::Ok);
  EXPECT_EQ(pDevice->Present(), GfxResult::Ok);
}

}  // namespace
