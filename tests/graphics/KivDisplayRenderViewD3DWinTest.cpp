// The render view over a recording device: creation results, frames, fills, scissor, mode changes, lost devices.
#include <gtest/gtest.h>

#include "tests/graphics/KivDisplayTestFixture.h"

namespace {

using kivtest::DisplayTest;

// An empty subclass, so these tests get their own suite name over the shared display fixture.
class KivDisplayRenderViewD3DWinTest : public DisplayTest {};

// Each refusal has its own result code: a device already made, a view built with no manager, and a
// view over a manager that was never initialised. On success the clip is the whole view,
// inclusive, ending at 639,479.
TEST_F(KivDisplayRenderViewD3DWinTest, CreateDeviceResults) {
  int32_t nResult = 0;
  ASSERT_TRUE(View()->CreateDevice(false, 640, 480, 0, &nResult));
  EXPECT_EQ(nResult, kKivCreateDeviceCreated);
  EXPECT_TRUE(View()->IsCreated());
  EXPECT_EQ(View()->GetWidth(), 640);
  EXPECT_EQ(*View()->GetClipRect(), (KivRect{0, 0, 639, 479}));

  EXPECT_FALSE(View()->CreateDevice(false, 640, 480, 0, &nResult));
  EXPECT_EQ(nResult, kKivCreateDeviceAlreadyCreated);

  CKivDisplayRenderViewD3DWin orphan(nullptr);
  EXPECT_FALSE(orphan.CreateDevice(false, 640, 480, 0, &nResult));
  EXPECT_EQ(nResult, kKivCreateDeviceNoDisplayMgr);

  CKivDisplayMgrD3DWin uninitialised;
  CKivDisplayRenderViewD3DWin early(&uninitialised);
  EXPECT_FALSE(early.CreateDevice(false, 640, 480, 0, &nResult));
  EXPECT_EQ(nResult, kKivCreateDeviceDisplayMgrNotInitialized);
}

// A zero width makes the recording device fail creation. The view stays uncreated, and the DX
// error line names CreateDevice in the view's source file.
TEST_F(KivDisplayRenderViewD3DWinTest, FailedDeviceCreationIsResultSevenWithAnErrorLine) {
  int32_t nResult = 0;
  EXPECT_FALSE(View()->CreateDevice(false, 0, 480, 0, &nResult));
  EXPECT_EQ(nResult, kKivCreateDeviceFailed);
  EXPECT_FALSE(View()->IsCreated());
  EXPECT_NE(TakeLog().find("CKivDisplayMgrD3DWin DXERROR : call to CreateDevice file=KivDisplayRenderViewD3DWin.cpp "
                           "line="),
            std::string::npos);
}

// One frame with a clear records exactly these calls in this order. The scissor covers the whole
// view, and the sprites are flushed before they end and the scene is presented.
TEST_F(KivDisplayRenderViewD3DWinTest, FrameOpensClearsDrawsAndPresentsInOrder) {
  CreateDevice(640, 480);
  TakeCalls();
  ASSERT_TRUE(View()->BeginDrawing(true));
  View()->EndDrawing();
  const std::vector<std::string> expected = {
      "GetState() -> Ok",     "SetViewport([0,0,640,480]) -> Ok",
      "BeginScene() -> Ok",   "Clear(0xff000000) -> Ok",
      "BeginSprites() -> Ok", "SetScissor([0,0,640,480]) -> Ok",
      "FlushSprites() -> Ok", "EndSprites() -> Ok",
      "EndScene() -> Ok",     "Present() -> Ok",
  };
  EXPECT_EQ(TakeCalls(), expected);
}

// Unlike a render surface, the view does log the refused second BeginDrawing.
TEST_F(KivDisplayRenderViewD3DWinTest, BeginAndEndOutOfOrderAreRefusedWithTheirLines) {
  CreateDevice(64, 64);
  EXPECT_FALSE(View()->EndDrawing());
  ASSERT_TRUE(View()->BeginDrawing(false));
  EXPECT_FALSE(View()->BeginDrawing(false));
  View()->EndDrawing();
  const std::string sLog = TakeLog();
  EXPECT_NE(sLog.find("CKivDisplayRenderViewD3DWin::EndDrawing Failed! m_bDrawing == false.\n"), std::string::npos);
  EXPECT_NE(sLog.find("CKivDisplayRenderViewD3DWin::BeginDrawing Failed! m_bDrawing == true.\n"), std::string::npos);
}

// The white texture is stretched to the inclusive rectangle. From 10 to 25 is 16 pixels, giving
// scale 1, so the texture is 16 pixels; 10 to 41 by 10 to 17 is 32 by 8, giving scales 2 and 0.5.
// The white texture is flagged never to be purged.
TEST_F(KivDisplayRenderViewD3DWinTest, FillRectStretchesTheWhiteTexture) {
  CreateDevice(64, 64);
  ASSERT_TRUE(View()->BeginDrawing(false));
  TakeCalls();
  View()->FillRect(10, 10, 25, 25, 0x80FF0000u);
  View()->FillRect(10, 10, 41, 17, 0xFF00FF00u);
  View()->FillRect(5, 5, 4, 9, 0xFF0000FFu);  // right before left: nothing
  const std::vector<std::string> calls = TakeCalls();
  EXPECT_EQ(Matching(calls, "SetSpriteTransform"),
            (std::vector<std::string>{"SetSpriteTransform(1, 0, 0, 1, 10, 10) -> Ok",
                                      "SetSpriteTransform(2, 0, 0, 0.5, 10, 10) -> Ok"}));
  const std::vector<std::string> draws = Matching(calls, "DrawSprite");
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_NE(draws[0].find(", null, (0,0), 0x80ff0000)"), std::string::npos);
  ASSERT_NE(View()->GetWhiteTex(), nullptr);
  EXPECT_EQ(View()->GetWhiteTex()->GetXSizeInt(), kKivWhiteTexSize);
  EXPECT_EQ(View()->GetWhiteTex()->GetTexFlags() & KivTexFlagNeverPurge, KivTexFlagNeverPurge);
  View()->EndDrawing();
}

// During a pass, a new clip first flushes pending sprites and then sets a scissor one past the
// right and bottom edges. Setting the same rect or null again makes no device call.
TEST_F(KivDisplayRenderViewD3DWinTest, ClipBecomesAScissorOnePastRightAndBottom) {
  CreateDevice(64, 64);
  ASSERT_TRUE(View()->BeginDrawing(false));
  TakeCalls();
  const KivRect clip{4, 5, 20, 30};
  EXPECT_TRUE(View()->SetClipRect(&clip));
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"FlushSprites() -> Ok", "SetScissor([4,5,21,31]) -> Ok"}));
  EXPECT_TRUE(View()->SetClipRect(&clip));  // unchanged: the device is not touched
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_TRUE(View()->SetClipRect(nullptr));
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"FlushSprites() -> Ok", "SetScissor(null) -> Ok"}));
  EXPECT_TRUE(View()->SetClipRect(nullptr));
  EXPECT_TRUE(TakeCalls().empty());
  View()->EndDrawing();
}

// A request of 0 and -1, or the current 640 by 480, causes no reset. A width of 800 with height -1
// keeps the height of 480 and resets once, with the render surface's texture recreated. A change
// of full-screen flag alone also resets.
TEST_F(KivDisplayRenderViewD3DWinTest, ChangeResetsOnlyForANewModeOrSize) {
  CreateDevice(640, 480);
  TakeCalls();
  EXPECT_TRUE(View()->Change(false, 0, -1));
  EXPECT_TRUE(View()->Change(false, 640, 480));
  EXPECT_EQ(Count(TakeCalls(), "Reset"), 0);

  CKivDisplayRenderSurf* pSurf = m_pMgr->CreateRenderSurface(32, 32, kKivPixelFormatXRGB8888);
  ASSERT_NE(pSurf, nullptr);
  TakeCalls();
  TakeLog();
  EXPECT_TRUE(View()->Change(false, 800, -1));
  const std::vector<std::string> calls = TakeCalls();
  // Render targets go before the reset and come back after it.
  EXPECT_EQ(Matching(calls, "Reset"), (std::vector<std::string>{"Reset(800x480, windowed) -> Ok"}));
  EXPECT_EQ(Count(calls, "CreateTexture(32, 32, Xrgb8888, RenderTarget)"), 1);
  EXPECT_EQ(View()->GetWidth(), 800);
  EXPECT_EQ(View()->GetHeight(), 480);
  EXPECT_EQ(TakeLog(),
            "CKivDisplayRenderViewD3DWin::Change Resetting D3D Device m_nWidth=800 m_nHeight=480 nOldWidth=640 "
            "nOldHeight=480 bWasFullScreen=false bFullScreen=false\n");

  EXPECT_TRUE(View()->Change(true, -1, -1));
  EXPECT_TRUE(View()->IsFullScreen());
  EXPECT_EQ(Matching(TakeCalls(), "Reset"), (std::vector<std::string>{"Reset(800x480, full screen) -> Ok"}));
}

// While the device is lost, each of three BeginDrawing calls fails with its own line, a BeginScene
// failure is logged as well, and no reset is attempted. Once the device needs a reset, two frames
// present with only one Reset, and the surface gets back a texture.
TEST_F(KivDisplayRenderViewD3DWinTest, LostDeviceSkipsFramesThenResetsOnce) {
  CreateDevice(64, 64);
  CKivDisplayRenderSurf* pSurf = m_pMgr->CreateRenderSurface(16, 16, kKivPixelFormatARGB8888);
  ASSERT_NE(pSurf, nullptr);
  m_pRec->InjectState(plat::DeviceState::Lost);
  TakeCalls();
  TakeLog();
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(View()->BeginDrawing(true));
  std::string sLog = TakeLog();
  const std::string sLost =
      "CKivDisplayRenderViewD3DWin::BeginDrawing Failed! TestCooperativeLevel returned D3DERR_DEVICELOST.\n";
  size_t nLostLines = 0;
  // Searching again from n + 1 counts every occurrence of the line, not just the first.
  for (size_t n = sLog.find(sLost); n != std::string::npos; n = sLog.find(sLost, n + 1))
    ++nLostLines;
  EXPECT_EQ(nLostLines, 3u);
  EXPECT_NE(sLog.find("Call to m_pD3DDevice->BeginScene failed"), std::string::npos);
  EXPECT_EQ(Count(TakeCalls(), "Reset"), 0);

  m_pRec->InjectState(plat::DeviceState::NeedsReset);
  ASSERT_TRUE(View()->BeginDrawing(true));
  View()->EndDrawing();
  ASSERT_TRUE(View()->BeginDrawing(true));
  View()->EndDrawing();
  const std::vector<std::string> calls = TakeCalls();
  EXPECT_EQ(Count(calls, "Reset"), 1);
  EXPECT_EQ(Count(calls, "Present"), 2);
  EXPECT_NE(static_cast<CKivDisplayRenderSurfD3DWin*>(pSurf)->GetD3DTex(), nullptr);
  EXPECT_NE(TakeLog().find("D3DERR_DEVICENOTRESET received resetting device.\n"), std::string::npos);
  EXPECT_TRUE(View()->IsDeviceValid());
}

// The centre is passed to the sprite draw as (4,2) rather than folded into the transform, which
// stays a translation to 10,20. DrawTexEx puts its scales on the diagonal. The null-texture draw
// adds no call, which is why exactly four are recorded.
TEST_F(KivDisplayRenderViewD3DWinTest, DrawsPlaceScaleAndRotateAboutTheCentre) {
  CreateDevice(64, 64);
  CKivTex* pTex = TexMgr()->CreateSolidTex(8, 4, 0xFFFFFFFFu, kKivPixelFormatARGB8888, 0);
  ASSERT_NE(pTex, nullptr);
  ASSERT_TRUE(View()->BeginDrawing(false));
  TakeCalls();
  const float centre[2] = {4.0f, 2.0f};
  const KivRect src{1, 0, 5, 4};
  View()->DrawTex(pTex, 10.0f, 20.0f, centre, 0xFF123456u, &src);
  View()->DrawTexEx(pTex, 10.0f, 20.0f, 2.0f, 3.0f, 0.0f, nullptr, 0xFFFFFFFFu, nullptr);
  View()->DrawTex(nullptr, 0.0f, 0.0f, nullptr, 0xFFFFFFFFu, nullptr);
  const std::vector<std::string> calls = TakeCalls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0], "SetSpriteTransform(1, 0, 0, 1, 10, 20) -> Ok");
  EXPECT_NE(calls[1].find(", [1,0,5,4], (4,2), 0xff123456) -> Ok"), std::string::npos);
  EXPECT_EQ(calls[2], "SetSpriteTransform(2, 0, 0, 3, 10, 20) -> Ok");
  View()->EndDrawing();
  // Outside a drawing pass nothing is drawn.
  TakeCalls();
  View()->DrawTex(pTex, 0.0f, 0.0f, nullptr, 0xFFFFFFFFu, nullptr);
  EXPECT_TRUE(TakeCalls().empty());
}

}  // namespace
