// The display manager and its render surfaces: creation, formats, counters, lost and reset walks, removal.
#include <gtest/gtest.h>

#include "tests/graphics/KivDisplayTestFixture.h"

namespace {

using kivtest::DisplayTest;

// An empty subclass, so these tests get their own suite name over the shared display fixture.
class KivDisplayMgrD3DWinTest : public DisplayTest {};

// Every surface in these tests comes from the D3DWin manager, so this downcast only exposes
// GetD3DTex for checks on the device texture.
CKivDisplayRenderSurfD3DWin* AsD3D(CKivDisplayRenderSurf* pSurf) {
  return static_cast<CKivDisplayRenderSurfD3DWin*>(pSurf);
}

// The fixture's Init has already built the view, the frame and a texture manager that is also
// published as g_TexMgr. A second Init with a null argument is refused. The default texture format
// depends on the flag passed.
TEST_F(KivDisplayMgrD3DWinTest, InitBuildsViewFrameAndTextureManagerOnce) {
  EXPECT_NE(View(), nullptr);
  EXPECT_NE(Frame(), nullptr);
  ASSERT_NE(TexMgr(), nullptr);
  EXPECT_TRUE(TexMgr()->IsInitialized());
  EXPECT_EQ(g_TexMgr, TexMgr());
  EXPECT_NE(TakeLog().find("CKivDisplayMgrD3DWin::Init : output errors to log is enabled\n"), std::string::npos);
  EXPECT_FALSE(m_pMgr->Init(nullptr));
  EXPECT_EQ(m_pMgr->GetDefaultTexFormat(true), 0x2000102u);
  EXPECT_EQ(m_pMgr->GetDefaultTexFormat(false), 0x2000101u);
}

// A zero width is rejected before the device is called at all. A valid request is recorded as one
// render-target texture, and the surface reports a format other than the one it was asked for. The
// clip rect is inclusive, so 24 by 16 gives right 23 and bottom 15. An unsupported format returns
// null and writes a log line.
TEST_F(KivDisplayMgrD3DWinTest, CreateRenderSurfaceChecksSizeAndFormat) {
  CreateDevice(64, 64);
  TakeCalls();
  EXPECT_EQ(m_pMgr->CreateRenderSurface(0, 16, kKivPixelFormatXRGB8888), nullptr);
  EXPECT_TRUE(TakeCalls().empty());

  CKivDisplayRenderSurf* pSurf = m_pMgr->CreateRenderSurface(24, 16, 0x1000101);
  ASSERT_NE(pSurf, nullptr);
  EXPECT_EQ(pSurf->GetFormat(), 0x2000101u);
  EXPECT_EQ(pSurf->GetWidth(), 24);
  EXPECT_EQ(*pSurf->GetClipRect(), (KivRect{0, 0, 23, 15}));
  EXPECT_EQ(Count(TakeCalls(), "CreateTexture(24, 16, Xrgb8888, RenderTarget)"), 1);
  EXPECT_EQ(pSurf->GetRefCount(), 1);
  EXPECT_EQ(m_pMgr->GetRenderSurfList().GetCount(), 1);

  TakeLog();
  EXPECT_EQ(m_pMgr->CreateRenderSurface(8, 8, kKivPixelFormatRGB565), nullptr);
  EXPECT_NE(TakeLog().find("CKivDisplayMgrD3DWin::CreateRenderSurface: Unsupported texture format. nTexFormat="),
            std::string::npos);
}

// A 1024-byte budget cannot hold a 64 by 64 ARGB texture, which needs 16384 bytes. Only the
// render-surface counter rises, and rfind at position 0 checks that the log begins with the DX
// error prefix.
TEST_F(KivDisplayMgrD3DWinTest, OutOfVideoMemoryRaisesOnlyTheRenderSurfaceCounter) {
  CreateDevice(64, 64);
  m_pRec->SetMemoryBudget(1024);
  TakeLog();
  EXPECT_EQ(m_pMgr->CreateRenderSurface(64, 64, kKivPixelFormatARGB8888), nullptr);
  EXPECT_EQ(m_pMgr->GetRenderSurfFailures(), 1);
  EXPECT_EQ(m_pMgr->GetTexCreateFailures(), 0);
  EXPECT_EQ(m_pMgr->GetGeneralFailures(), 0);
  const std::string sLog = TakeLog();
  EXPECT_EQ(sLog.rfind("CKivDisplayMgrD3DWin DXERROR : call to D3DXCreateTexture in "
                       "CKivDisplayMgrD3DWin::CreateRenderSurface file=KivDisplayMgrD3DWin.cpp line=",
                       0),
            0u);
  EXPECT_NE(sLog.find(" message=OutOfVideoMemory\n"), std::string::npos);

  // With error output off, nothing is written but the counter still counts.
  m_pMgr->SetOutputDXErrors(false);
  EXPECT_EQ(m_pMgr->CreateRenderSurface(64, 64, kKivPixelFormatARGB8888), nullptr);
  EXPECT_EQ(m_pMgr->GetRenderSurfFailures(), 2);
  EXPECT_EQ(TakeLog(), "");
}

// OnLostDevice drops both device textures. OnResetDevice recreates them in creation order, each
// with its old size and format. The rfind(..., 0) calls test prefixes, because each recorded call
// carries more text after the arguments.
TEST_F(KivDisplayMgrD3DWinTest, LostAndResetWalkGivesNewTexturesOfTheSameSizeAndFormat) {
  CreateDevice(64, 64);
  CKivDisplayRenderSurf* pA = m_pMgr->CreateRenderSurface(16, 8, kKivPixelFormatARGB8888);
  CKivDisplayRenderSurf* pB = m_pMgr->CreateRenderSurface(4, 4, kKivPixelFormatXRGB8888);
  ASSERT_NE(pA, nullptr);
  ASSERT_NE(pB, nullptr);
  TakeCalls();
  m_pMgr->OnLostDevice();
  EXPECT_EQ(AsD3D(pA)->GetD3DTex(), nullptr);
  EXPECT_EQ(AsD3D(pB)->GetD3DTex(), nullptr);
  m_pMgr->OnResetDevice();
  const std::vector<std::string> created = Matching(TakeCalls(), "CreateTexture");
  ASSERT_EQ(created.size(), 2u);
  EXPECT_EQ(created[0].rfind("CreateTexture(16, 8, Argb8888, RenderTarget)", 0), 0u);
  EXPECT_EQ(created[1].rfind("CreateTexture(4, 4, Xrgb8888, RenderTarget)", 0), 0u);
  EXPECT_NE(AsD3D(pA)->GetD3DTex(), nullptr);
}

// The texture lost before the reset cannot be recreated within the budget, so the surface keeps a
// null texture and the counter reads 1. RemoveRenderSurface still takes it off the list.
TEST_F(KivDisplayMgrD3DWinTest, SurfaceThatLostItsTextureInAFailedResetCanStillBeRemoved) {
  CreateDevice(64, 64);
  CKivDisplayRenderSurf* pSurf = m_pMgr->CreateRenderSurface(64, 64, kKivPixelFormatARGB8888);
  ASSERT_NE(pSurf, nullptr);
  m_pMgr->OnLostDevice();
  m_pRec->SetMemoryBudget(1024);
  m_pMgr->OnResetDevice();
  ASSERT_EQ(AsD3D(pSurf)->GetD3DTex(), nullptr);
  EXPECT_EQ(m_pMgr->GetRenderSurfFailures(), 1);
  m_pMgr->RemoveRenderSurface(pSurf);
  EXPECT_EQ(m_pMgr->GetRenderSurfList().GetCount(), 0);
  // The next walk finds nothing to touch.
  m_pMgr->OnLostDevice();
  m_pMgr->OnResetDevice();
  EXPECT_EQ(m_pMgr->GetRenderSurfFailures(), 1);
}

// Term runs with a frame built over a 1424 by 800 solid image whose pieces are already cut.
// Afterwards the manager reports itself uninitialised, with no view and an empty surface list.
TEST_F(KivDisplayMgrD3DWinTest, TermWithAnInitialisedFrameAndBackFramePiecesIsClean) {
  CreateDevice(1280, 800);
  CKivTex* pImage = TexMgr()->CreateSolidTex(1424, 800, 0xFF336699u, 0x1000101, 0);
  ASSERT_NE(pImage, nullptr);
  InitFrame(1280, 800, pImage);
  ASSERT_NE(Frame()->GetPiece(kKivBackFramePieceLeft).pTex, nullptr);
  m_pMgr->Term();
  EXPECT_FALSE(m_pMgr->IsInitialized());
  EXPECT_EQ(m_pMgr->GetRenderView(), nullptr);
  EXPECT_EQ(m_pMgr->GetRenderSurfList().GetCount(), 0);
}

// ---------------------------------------------------------------------------------------------------------
// Render surfaces

TEST_F(KivDisplayMgrD3DWinTest, SurfaceDrawingPassOpensItsOwnSceneAndRefusesOutOfOrderCalls) {
  // A surface pass opens its own scene. The order is state check, render-to-surface, clear
  // (because the argument is true), sprites, then a scissor over the whole 16 by 16 surface.
  CreateDevice(64, 64);
  CKivDisplayRenderSurf* pSurf = m_pMgr->CreateRenderSurface(16, 16, kKivPixelFormatARGB8888);
  ASSERT_NE(pSurf, nullptr);
  TakeCalls();
  TakeLog();
  EXPECT_FALSE(pSurf->EndDrawing());
  ASSERT_TRUE(pSurf->BeginDrawing(true));
  EXPECT_TRUE(pSurf->IsDrawing());
  // The refused second BeginDrawing adds no log line; the only line expected is the one from the
  // early EndDrawing.
  EXPECT_FALSE(pSurf->BeginDrawing(true));
  pSurf->FillRect(0, 0, 7, 7, 0xFFFF0000u);
  EXPECT_TRUE(pSurf->EndDrawing());
  const std::vector<std::string> calls = TakeCalls();
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[0], "GetState() -> Ok");
  EXPECT_EQ(calls[1].rfind("BeginRenderToSurface(tex", 0), 0u);
  EXPECT_EQ(calls[2], "Clear(0xff000000) -> Ok");
  EXPECT_EQ(calls[3], "BeginSprites() -> Ok");
  EXPECT_EQ(calls[4], "SetScissor([0,0,16,16]) -> Ok");
  // The 8 by 8 fill uses one transform at scale 0.5, so the white texture being stretched is 16
  // pixels square.
  EXPECT_EQ(Matching(calls, "SetSpriteTransform"),
            (std::vector<std::string>{"SetSpriteTransform(0.5, 0, 0, 0.5, 0, 0) -> Ok"}));
  EXPECT_EQ(calls.back(), "EndRenderToSurface() -> Ok");
  EXPECT_EQ(TakeLog(), "CKivDisplayRenderSurfD3DWin::EndDrawing Failed! m_bDrawing == false.\n");
}

// A lost device refuses the pass with a line. A device that needs a reset is reset once inside
// BeginDrawing, the pass then goes ahead, and the line is logged anyway. A surface whose own
// texture was dropped is refused.
TEST_F(KivDisplayMgrD3DWinTest, SurfaceBeginDrawingFailureLines) {
  CreateDevice(64, 64);
  CKivDisplayRenderSurf* pSurf = m_pMgr->CreateRenderSurface(16, 16, kKivPixelFormatARGB8888);
  ASSERT_NE(pSurf, nullptr);
  TakeLog();

  m_pRec->InjectState(plat::DeviceState::Lost);
  EXPECT_FALSE(pSurf->BeginDrawing(true));
  EXPECT_EQ(TakeLog(),
            "CKivDisplayRenderSurfD3DWin::BeginDrawing Failed! TestCooperativeLevel returned D3DERR_DEVICELOST.\n");

  // A device ready for a reset is reset here, the surfaces coming back with new textures.
  m_pRec->InjectState(plat::DeviceState::NeedsReset);
  TakeCalls();
  ASSERT_TRUE(pSurf->BeginDrawing(true));
  pSurf->EndDrawing();
  EXPECT_EQ(Count(TakeCalls(), "Reset"), 1);
  EXPECT_EQ(TakeLog(),
            "CKivDisplayRenderSurfD3DWin::BeginDrawing Failed! D3DERR_DEVICENOTRESET received : resetting device.\n");

  AsD3D(pSurf)->OnLostDevice();
  EXPECT_FALSE(pSurf->BeginDrawing(true));
  EXPECT_EQ(TakeLog(), "CKivDisplayRenderSurfD3DWin::BeginDrawing Failed! m_pD3DTex == null.\n");
}

// SetClipRect outside a pass makes no device call and is kept until BeginDrawing applies it. The
// inclusive {2,3,9,10} becomes the scissor [2,3,10,11]. BeginDrawing(false) opens the pass without
// a clear, and drawing the source at 1,2 with a zero centre needs only a translation.
TEST_F(KivDisplayMgrD3DWinTest, SurfaceDrawsAnotherSurfaceAndKeepsItsClipWhileNotDrawing) {
  CreateDevice(64, 64);
  CKivDisplayRenderSurf* pDst = m_pMgr->CreateRenderSurface(16, 16, kKivPixelFormatXRGB8888);
  CKivDisplayRenderSurf* pSrc = m_pMgr->CreateRenderSurface(8, 8, kKivPixelFormatXRGB8888);
  ASSERT_NE(pDst, nullptr);
  ASSERT_NE(pSrc, nullptr);
  const KivRect clip{2, 3, 9, 10};
  TakeCalls();
  EXPECT_TRUE(pDst->SetClipRect(&clip));
  EXPECT_TRUE(TakeCalls().empty());
  ASSERT_TRUE(pDst->BeginDrawing(false));
  const float centre[2] = {0.0f, 0.0f};
  pDst->DrawSurf(pSrc, 1.0f, 2.0f, centre, 0xFFFFFFFFu, nullptr);
  pDst->EndDrawing();
  const std::vector<std::string> calls = TakeCalls();
  EXPECT_EQ(Count(calls, "SetScissor([2,3,10,11])"), 1);
  EXPECT_EQ(Count(calls, "SetSpriteTransform(1, 0, 0, 1, 1, 2)"), 1);
  EXPECT_EQ(Count(calls, "DrawSprite(tex2, null, (0,0), 0xffffffff) -> Ok"), 1);
}

}  // namespace
