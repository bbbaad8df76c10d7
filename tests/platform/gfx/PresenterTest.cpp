// Presentation: the back buffer scaled into memory, and into an SDL window where SDL can open one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/gfx/soft/Presenter.h"
#include "platform/gfx/soft/SoftGfxDevice.h"
#include "tests/platform/gfx/GfxTestScenes.h"
#include "tests/support/XvfbServer.h"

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

// A window that shows the back buffer at its own size: a render target copied over it whole is presented straight
// from the target, and once the target is drawn anew, the back buffer reads as the picture the window holds.
TEST(PresenterTest, AWindowShowingTheBackBufferAtItsOwnSizeGivesBackThePictureItHolds) {
  auto pDevice = plat::CreateGfxDevice("soft");
  ASSERT_NE(pDevice, nullptr);
  const GfxResult eCreated = pDevice->Create({.nWidth = 64, .nHeight = 48, .pszTitle = "gfx test"});
  if (eCreated == GfxResult::NotAvailable)
    GTEST_SKIP() << "no SDL video driver";
  ASSERT_EQ(eCreated, GfxResult::Ok);
  std::unique_ptr<plat::GfxTexture> pWork;
  ASSERT_EQ(pDevice->CreateTexture(64, 48, plat::GfxFormat::Xrgb8888, plat::GfxPool::RenderTarget, pWork),
            GfxResult::Ok);
  auto drawWork = [&](uint32_t nColor) {
    ASSERT_EQ(pDevice->BeginRenderToSurface(pWork.get()), GfxResult::Ok);
    ASSERT_EQ(pDevice->Clear(nColor), GfxResult::Ok);
    ASSERT_EQ(pDevice->EndRenderToSurface(), GfxResult::Ok);
  };
  drawWork(0xff208040u);
  ASSERT_EQ(pDevice->BeginScene(), GfxResult::Ok);
  ASSERT_EQ(pDevice->BeginSprites(), GfxResult::Ok);
  ASSERT_EQ(pDevice->DrawSprite(pWork.get(), nullptr, nullptr, 0xffffffffu), GfxResult::Ok);
  ASSERT_EQ(pDevice->EndSprites(), GfxResult::Ok);
  ASSERT_EQ(pDevice->EndScene(), GfxResult::Ok);
  ASSERT_EQ(pDevice->Present(), GfxResult::Ok);
  drawWork(0xff4060a0u);

  plat::GfxImage image;
  ASSERT_EQ(pDevice->ReadBackBuffer(image), GfxResult::Ok);
  ASSERT_EQ(image.pixels.size(), size_t{64} * 48);
  EXPECT_EQ(std::count(image.pixels.begin(), image.pixels.end(), 0xff208040u), 64 * 48);
  const auto& base = dynamic_cast<const plat::GfxDeviceBase&>(*pDevice);
  EXPECT_EQ(base.GetDirectPresentCount(), 1u);
  EXPECT_EQ(base.GetBackBufferCatchUpCount(), 1u);
}

// Whether an OpenGL library (and with it a software rasteriser) is mapped into this process.
bool IsOpenGlLoaded() {
  std::ifstream maps("/proc/self/maps");
  std::string sLine;
  while (std::getline(maps, sLine))
    if (sLine.find("/libGL") != std::string::npos || sLine.find("/libEGL") != std::string::npos ||
        sLine.find("_dri.so") != std::string::npos)
      return true;
  return false;
}

// Under X without a GPU, a window surface pushed through SDL's renderer costs a core of software OpenGL
// and about 100 MB; the presenter's plain image path needs no OpenGL at all.
TEST(PresenterTest, PresentingIntoAnX11WindowLoadsNoOpenGl) {
  if (!kivtest::XvfbServer::IsInstalled())
    GTEST_SKIP() << "Xvfb is not installed";
  if (IsOpenGlLoaded())
    GTEST_SKIP() << "OpenGL was loaded before this test";
  kivtest::XvfbServer server;
  ASSERT_FALSE(server.GetDisplay().empty()) << "Xvfb did not start";
  server.UseForSdl();
  {
    auto pDevice = plat::CreateGfxDevice("soft");
    ASSERT_NE(pDevice, nullptr);
    ASSERT_EQ(pDevice->Create({.nWidth = 64, .nHeight = 48, .pszTitle = "gfx test"}), GfxResult::Ok);
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(pDevice->BeginScene(), GfxResult::Ok);
      ASSERT_EQ(pDevice->Clear(0xff208040u), GfxResult::Ok);
      ASSERT_EQ(pDevice->EndScene(), GfxResult::Ok);
      ASSERT_EQ(pDevice->Present(), GfxResult::Ok);
    }
    EXPECT_FALSE(IsOpenGlLoaded());
  }
  setenv("SDL_VIDEODRIVER", "dummy", 1);  // the server goes with this test
}

}  // namespace
