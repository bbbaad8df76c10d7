// The render view frame: Init and its lines, clips, offset draws, margins, composition, and a real composed picture.
#include <gtest/gtest.h>

#include "tests/graphics/KivDisplayTestFixture.h"

namespace {

using kivtest::DisplayTest;

// Drives the render view frame through a display manager on a recording device. It checks Init's
// log lines and refusals, the clip rules in work coordinates, and how draws and clips are offset
// by the work origin. It also checks that each drawing pass composes once, the margin pieces with
// and without a back frame image, and direct drawing to the view. The last two tests put the
// memory device under the recorder and read the composed back buffer, so margins and scaling are
// checked as pixels. Each test creates the device before any Init.
class KivDisplayRenderViewFrameTest : public DisplayTest {};

TEST_F(KivDisplayRenderViewFrameTest, InitLogsItsSizesAndBuildsTheSurfaces) {
  CreateDevice(1280, 800);
  // Drops the lines written while the device was created, so the next check sees Init's line
  // alone.
  TakeLog();
  InitFrame(1280, 800);
  EXPECT_EQ(TakeLog(),
            "CKivDisplayRenderViewFrame::Init nWorkSizeX=1024 nWorkSizeY=768 nOutputSizeX=1280 nOutputSizeY=800 "
            "m_nBackFrameSizeX=1424 m_nBackFrameSizeY=800 nInitFlags=0\n");
  CKivDisplayRenderViewFrame* pFrame = Frame();
  EXPECT_TRUE(pFrame->IsInitialized());
  // 1228 x 768 is the visible size worked out for a 1280 x 800 output, and the work surface is
  // made that size.
  EXPECT_EQ(pFrame->GetWidth(), 1228);
  EXPECT_EQ(pFrame->GetHeight(), 768);
  EXPECT_EQ(pFrame->GetWorkWidth(), 1024);
  ASSERT_NE(pFrame->GetWorkSurf(), nullptr);
  ASSERT_NE(pFrame->GetTransitionSurf(), nullptr);
  EXPECT_EQ(pFrame->GetWorkSurf()->GetWidth(), 1228);
  EXPECT_EQ(pFrame->GetWorkSurf()->GetFormat(), kKivPixelFormatXRGB8888);
  EXPECT_EQ(pFrame->GetFrameArea(), (KivRect{0, 0, 1227, 767}));
  // This is the same visible area seen from the work screen's origin, reaching 102 columns past it
  // on each side.
  EXPECT_EQ(pFrame->GetFrameAreaInWork(), (KivRect{-102, 0, 1125, 767}));
  EXPECT_EQ(pFrame->GetReservedAreaWidth(), 1);
  EXPECT_EQ(pFrame->GetMinAreaWidth(), 1024);

  // The stored record equals the one the game would build for the same window, and not another.
  CKivDisplayRenderViewFrameInit same;
  // Filled with the values InitFrame passed. Only a safe area is then added for the negative
  // check.
  same.pDisplayMgr = m_pMgr.get();
  same.nWorkSizeX = 1024;
  same.nWorkSizeY = 768;
  same.nOutputSizeX = 1280;
  same.nOutputSizeY = 800;
  same.nBackFrameSizeX = 1424;
  same.nBackFrameSizeY = 800;
  ASSERT_NE(pFrame->GetStoredInit(), nullptr);
  EXPECT_TRUE(pFrame->GetStoredInit()->IsEqual(&same));
  CKivDisplayRenderViewFrameInit other(same);
  const KivRect safe{100, 0, 1323, 799};
  other.pSafeArea = &safe;
  EXPECT_FALSE(pFrame->GetStoredInit()->IsEqual(&other));

  // Re-initialising from a record rebuilds the surfaces at the new size.
  same.nOutputSizeX = 1024;
  same.nOutputSizeY = 768;
  // Rebuilding at 1024 x 768 makes the work surface that wide. The manager still lists just two
  // render surfaces, so the surfaces from the first Init are not left beside the new pair.
  ASSERT_TRUE(pFrame->InitFromRecord(&same));
  EXPECT_EQ(pFrame->GetWorkSurf()->GetWidth(), 1024);
  EXPECT_EQ(m_pMgr->GetRenderSurfList().GetCount(), 2);
  // Also from its own stored record, which Init replaces.
  ASSERT_TRUE(pFrame->InitFromRecord(pFrame->GetStoredInit()));
  EXPECT_TRUE(pFrame->GetStoredInit()->IsEqual(&same));
}

TEST_F(KivDisplayRenderViewFrameTest, InitRefusalsAndTheirLines) {
  CreateDevice(1280, 800);
  // One row taller than the 1424 x 800 back frame size passed below, so Init must refuse it.
  CKivTex* pWrong = TexMgr()->CreateSolidTex(1424, 801, 0xFF000000u, 0x1000101, 0);
  ASSERT_NE(pWrong, nullptr);
  CKivDisplayRenderViewFrame* pFrame = Frame();
  TakeLog();
  // A zero work width is refused and logged with both work sizes.
  EXPECT_FALSE(pFrame->Init(m_pMgr.get(), 0, 768, 1280, 800, nullptr, nullptr, nullptr, 0, nullptr, 0, 0,
                            kKivDisplayOpaqueBlack, 1424, 800));
  EXPECT_EQ(TakeLog(),
            "CKivDisplayRenderViewFrame::Init : Error!!! Invalid work size specified\t\t\t\t\t\t\t  nWorkSizeX=0 "
            "nWorkSizeY=768\n");
  // An output height of -1 is refused the same way.
  EXPECT_FALSE(pFrame->Init(m_pMgr.get(), 1024, 768, 1280, -1, nullptr, nullptr, nullptr, 0, nullptr, 0, 0,
                            kKivDisplayOpaqueBlack, 1424, 800));
  EXPECT_EQ(TakeLog(),
            "CKivDisplayRenderViewFrame::Init : Error!!! Invalid output size specified\t\t\t\t\t\t\t  "
            "nOutputSizeX=1280 nWonOutputSizeYrkSizeY=-1\n");
  EXPECT_FALSE(pFrame->Init(m_pMgr.get(), 1024, 768, 1280, 800, pWrong, nullptr, nullptr, 0, nullptr, 0, 0,
                            kKivDisplayOpaqueBlack, 1424, 800));
  EXPECT_EQ(TakeLog(),
            "CKivDisplayRenderViewFrame::Init : Error!!! Back frame image and specified back frame image size are not "
            "equal\t\t\t\t\t\t\t\t  m_nBackFrameSizeX=1424 m_nBackFrameSizeY=800 nNewSizeX=1424 nNewSizeY=801\n");
  // Direct drawing needs the work size to be the output size.
  EXPECT_FALSE(pFrame->Init(m_pMgr.get(), 1024, 768, 1280, 800, nullptr, nullptr, nullptr, kKivFrameInitNoWorkSurface,
                            nullptr, 0, 0, kKivDisplayOpaqueBlack, 1424, 800));
  // A null display manager is refused too. None of these five calls leaves the frame initialised
  // or any render surface in the manager's list.
  EXPECT_FALSE(pFrame->Init(nullptr, 1024, 768, 1280, 800, nullptr, nullptr, nullptr, 0, nullptr, 0, 0,
                            kKivDisplayOpaqueBlack, 1424, 800));
  EXPECT_FALSE(pFrame->IsInitialized());
  EXPECT_EQ(m_pMgr->GetRenderSurfList().GetCount(), 0);
}

TEST_F(KivDisplayRenderViewFrameTest, ClipRoundTripsInWorkCoordinates) {
  CreateDevice(1280, 800);
  InitFrame(1280, 800);
  CKivDisplayRenderViewFrame* pFrame = Frame();
  const KivRect r{10, 20, 300, 400};
  // Clip rectangles are given and read back in work-screen coordinates, not surface coordinates.
  ASSERT_TRUE(pFrame->SetClipRect(&r));
  EXPECT_EQ(*pFrame->GetClipRect(), r);
  ASSERT_TRUE(pFrame->SetClipRect(nullptr));
  // A null clip restores the base clip, which starts as the whole work screen.
  EXPECT_EQ(*pFrame->GetClipRect(), (KivRect{0, 0, 1023, 767}));
  ASSERT_TRUE(pFrame->ClipToWholeSurface());
  // The whole surface in work coordinates reaches 102 columns past the work screen on each side.
  EXPECT_EQ(*pFrame->GetClipRect(), (KivRect{-102, 0, 1125, 767}));

  // A new base clip is what a null clip restores; the current clip stays until then.
  const KivRect base{0, 0, 511, 383};
  ASSERT_TRUE(pFrame->SetBaseClip(&base));
  // The base clip is kept in surface coordinates, shifted right by the work origin's 102 columns.
  EXPECT_EQ(*pFrame->GetBaseClip(), (KivRect{102, 0, 613, 383}));
  EXPECT_EQ(*pFrame->GetClipRect(), (KivRect{-102, 0, 1125, 767}));
  ASSERT_TRUE(pFrame->ResetClip());
  EXPECT_EQ(*pFrame->GetClipRect(), base);
  ASSERT_TRUE(pFrame->ResetBaseClip());
  // Resetting the base clip brings back the work screen as the rectangle a reset clip restores.
  ASSERT_TRUE(pFrame->ResetClip());
  EXPECT_EQ(*pFrame->GetClipRect(), (KivRect{0, 0, 1023, 767}));
}

TEST_F(KivDisplayRenderViewFrameTest, DrawsAreOffsetByTheWorkOriginAndClipsReachTheSurface) {
  CreateDevice(1280, 800);
  InitFrame(1280, 800);
  CKivTex* pTex = TexMgr()->CreateSolidTex(4, 4, 0xFFFFFFFFu, kKivPixelFormatARGB8888, 0);
  ASSERT_NE(pTex, nullptr);
  CKivDisplayRenderViewFrame* pFrame = Frame();
  ASSERT_TRUE(pFrame->BeginDrawing(false));
  TakeCalls();
  // At 10, 20 in work coordinates, the sprite translation becomes 112, 20 after the 102-column
  // work origin is added.
  pFrame->DrawTex(pTex, 10.0f, 20.0f, nullptr, 0xFFFFFFFFu, nullptr);
  // The scale of 2 goes into the transform unchanged, and the origin moves to 102, 0.
  pFrame->DrawTexEx(pTex, 0.0f, 0.0f, 2.0f, 2.0f, 0.0f, nullptr, 0xFFFFFFFFu, nullptr);
  const KivRect clip{0, 0, 99, 49};
  // Clip {0,0,99,49} becomes the scissor [102,0,202,50]. It is shifted by 102, and the inclusive
  // right and bottom are made exclusive: 99 + 1 + 102 = 202 and 49 + 1 = 50.
  pFrame->SetClipRect(&clip);
  // With drawing suppressed, the draw below adds no transform call to the three expected.
  pFrame->m_bSuppressDrawing = true;
  pFrame->DrawTex(pTex, 1.0f, 1.0f, nullptr, 0xFFFFFFFFu, nullptr);
  pFrame->m_bSuppressDrawing = false;
  EXPECT_EQ(Matching(TakeCalls(), "Set"), (std::vector<std::string>{"SetSpriteTransform(1, 0, 0, 1, 112, 20) -> Ok",
                                                                    "SetSpriteTransform(2, 0, 0, 2, 102, 0) -> Ok",
                                                                    "SetScissor([102,0,202,50]) -> Ok"}));
  pFrame->EndDrawing();
  // Nothing is drawn outside a pass.
  TakeCalls();
  pFrame->DrawTex(pTex, 10.0f, 20.0f, nullptr, 0xFFFFFFFFu, nullptr);
  EXPECT_EQ(Count(TakeCalls(), "DrawSprite"), 0);
}

TEST_F(KivDisplayRenderViewFrameTest, OneCompositionPerEndDrawingAndNoneWhileHeld) {
  CreateDevice(1280, 800);
  InitFrame(1280, 800);
  CKivDisplayRenderViewFrame* pFrame = Frame();
  TakeCalls();
  // A second BeginDrawing while a pass is open is refused.
  ASSERT_TRUE(pFrame->BeginDrawing(true));
  EXPECT_FALSE(pFrame->BeginDrawing(true));
  pFrame->EndDrawing();
  std::vector<std::string> calls = TakeCalls();
  EXPECT_EQ(Count(calls, "Present"), 1);
  // The work surface is drawn once, centred and scaled into the output.
  EXPECT_EQ(Count(calls, "SetSpriteTransform(1.04316, 0, 0, 1.04297, 640, 400)"), 1);
  // The sprite origin 614, 384 is half of the 1228 x 768 work surface.
  EXPECT_EQ(Count(calls, "DrawSprite(tex1, null, (614,384), 0xffffffff)"), 1);

  // Holding the screen still ends rendering to the work surface, but nothing is presented.
  pFrame->m_bHoldScreen = true;
  ASSERT_TRUE(pFrame->BeginDrawing(true));
  pFrame->EndDrawing();
  calls = TakeCalls();
  EXPECT_EQ(Count(calls, "Present"), 0);
  EXPECT_EQ(Count(calls, "EndRenderToSurface"), 1);
  // With no pass open, EndDrawing returns false.
  EXPECT_FALSE(pFrame->EndDrawing());
}

TEST_F(KivDisplayRenderViewFrameTest, MarginFillsWithoutABackFrameImage) {
  CreateDevice(1280, 800);
  InitFrame(1280, 800);
  struct Expected {
    int32_t nPiece;
    int32_t x1, y1, x2, y2;
  } expected[] = {
      {kKivBackFramePieceLeft, 0, 0, 102, 768},
      {kKivBackFramePieceRight, 1126, 0, 1228, 768},
      {kKivBackFramePieceTop, 102, 0, 1126, 0},
      {kKivBackFramePieceBottom, 102, 768, 1126, 768},
  };
  for (const Expected& e : expected) {
    const CKivDisplayBackFramePiece& piece = Frame()->GetPiece(e.nPiece);
    SCOPED_TRACE(e.nPiece);
    EXPECT_TRUE(piece.bValid);
    EXPECT_TRUE(piece.bFill);
    EXPECT_EQ(piece.pTex, nullptr);
    EXPECT_EQ((KivRect{piece.nX1, piece.nY1, piece.nX2, piece.nY2}), (KivRect{e.x1, e.y1, e.x2, e.y2}));
    EXPECT_EQ(piece.nColor, kKivDisplayOpaqueBlack);
  }
  // Pieces are painted with the whole surface as clip, then the base clip comes back; suppressed drawing
  // paints none.
  TakeCalls();
  ASSERT_TRUE(Frame()->BeginDrawing(false));
  std::vector<std::string> calls = TakeCalls();
  // All four pieces are drawn, the zero-height ones included, between the whole-surface scissor
  // and the base clip's scissor.
  EXPECT_EQ(Count(calls, "DrawSprite"), 4);
  EXPECT_EQ(Matching(calls, "SetScissor"),
            (std::vector<std::string>{"SetScissor([0,0,1228,768]) -> Ok", "SetScissor([102,0,1126,768]) -> Ok"}));
  Frame()->EndDrawing();
  Frame()->m_bSuppressDrawing = true;
  TakeCalls();
  ASSERT_TRUE(Frame()->BeginDrawing(false));
  EXPECT_EQ(Count(TakeCalls(), "DrawSprite"), 0);
  Frame()->EndDrawing();
}

TEST_F(KivDisplayRenderViewFrameTest, BackFrameImagePiecesAndChangeOfImage) {
  CreateDevice(1280, 800);
  CKivTex* pImage = TexMgr()->CreateSolidTex(1424, 800, 0xFF204060u, 0x1000101, 0);
  ASSERT_NE(pImage, nullptr);
  InitFrame(1280, 800, pImage);
  const CKivDisplayBackFramePiece& left = Frame()->GetPiece(kKivBackFramePieceLeft);
  const CKivDisplayBackFramePiece& right = Frame()->GetPiece(kKivBackFramePieceRight);
  ASSERT_NE(left.pTex, nullptr);
  ASSERT_NE(right.pTex, nullptr);
  // Back-frame columns 98..199 and 1224..1325, the whole visible height.
  EXPECT_EQ(left.pTex->GetXSizeInt(), 102);
  EXPECT_EQ(left.pTex->GetYSizeInt(), 768);
  EXPECT_EQ(right.pTex->GetXSizeInt(), 102);
  // The right piece is placed at 1126, just past the work screen in surface coordinates.
  EXPECT_EQ(right.fX, 1126.0f);
  EXPECT_EQ(left.pTex->GetPixel(0, 0), 0xFF204060u);
  // No top texture is made, since the visible height leaves no rows above the work screen.
  EXPECT_EQ(Frame()->GetPiece(kKivBackFramePieceTop).pTex, nullptr);

  CKivTex* pWrong = TexMgr()->CreateSolidTex(1424, 801, 0xFF000000u, 0x1000101, 0);
  TakeLog();
  // A replacement must match the stored back frame size; on refusal the old image stays.
  EXPECT_FALSE(Frame()->ChangeBackFrameImage(pWrong));
  EXPECT_EQ(TakeLog(),
            "CKivDisplayRenderViewFrame::ChangeBackFrameImage : Error!!! Attempt to change back frame image to "
            "different size m_nBackFrameSizeX=1424 m_nBackFrameSizeY=800 nNewSizeX=1424 nNewSizeY=801\n");
  EXPECT_EQ(Frame()->GetBackFrameImage(), pImage);
  // A null image turns the pieces back into colour fills.
  ASSERT_TRUE(Frame()->ChangeBackFrameImage(nullptr));
  EXPECT_EQ(Frame()->GetPiece(kKivBackFramePieceLeft).pTex, nullptr);
  EXPECT_TRUE(Frame()->GetPiece(kKivBackFramePieceLeft).bFill);
}

TEST_F(KivDisplayRenderViewFrameTest, DirectDrawingGoesStraightToTheView) {
  CreateDevice(1024, 768);
  // Direct drawing with equal work and output sizes and a zero back frame size, so no work surface
  // is made.
  ASSERT_TRUE(Frame()->Init(m_pMgr.get(), 1024, 768, 1024, 768, nullptr, nullptr, nullptr, kKivFrameInitNoWorkSurface,
                            nullptr, 0, 0, kKivDisplayOpaqueBlack, 0, 0));
  EXPECT_EQ(Frame()->GetWorkSurf(), nullptr);
  TakeCalls();
  ASSERT_TRUE(Frame()->BeginDrawing(true));
  // Drawing targets the view itself, and EndDrawing presents without rendering to any surface.
  EXPECT_EQ(Frame()->GetCurrentTarget(), View());
  Frame()->EndDrawing();
  const std::vector<std::string> calls = TakeCalls();
  EXPECT_EQ(Count(calls, "Present"), 1);
  EXPECT_EQ(Count(calls, "BeginRenderToSurface"), 0);
}

// ---------------------------------------------------------------------------------------------------------
// Through the real compositor

class KivDisplayRenderViewFramePixelTest : public DisplayTest {
protected:
  // The memory device draws real pixels, which the two tests below read back.
  const char* InnerDevice() const override { return "memory"; }
};

TEST_F(KivDisplayRenderViewFramePixelTest, WorkScreenIsCentredBetweenBackFrameMargins) {
  CreateDevice(1280, 800);
  // The back frame: red left of the work area, blue right of it, green behind it.
  CKivTex* pImage = TexMgr()->CreateSolidTex(1424, 800, 0xFF00FF00u, 0x1000101, 0);
  ASSERT_NE(pImage, nullptr);
  const KivRect leftPart{0, 0, 199, 799};
  const KivRect rightPart{1224, 0, 1423, 799};
  // Back-frame columns 0..199 turn red and 1224..1423 blue. Only 98..199 and 1224..1325 are
  // visible, 102 columns on each side.
  ASSERT_TRUE(pImage->FillRegion(0xFFFF0000u, 0xFFFFFFFFu, &leftPart));
  ASSERT_TRUE(pImage->FillRegion(0xFF0000FFu, 0xFFFFFFFFu, &rightPart));
  InitFrame(1280, 800, pImage);

  ASSERT_TRUE(Frame()->BeginDrawing(true));
  // The whole work screen is filled white, so the green part behind it never shows.
  Frame()->FillRect(0.0f, 0.0f, 1023.0f, 767.0f, 0xFFFFFFFFu);
  Frame()->EndDrawing();

  plat::GfxImage out;
  ASSERT_EQ(m_pRec->ReadBackBuffer(out), plat::GfxResult::Ok);
  ASSERT_EQ(out.nWidth, 1280);
  ASSERT_EQ(out.nHeight, 800);
  auto at = [&](int x, int y) {
    // Alpha is forced to opaque so the comparisons look at colour only.
    return out.pixels[static_cast<size_t>(y) * 1280 + static_cast<size_t>(x)] | 0xFF000000u;
  };
  // 102 of 1228 surface columns on each side scale to about 106 output columns.
  EXPECT_EQ(at(0, 0), 0xFFFF0000u);
  // 102 * 1281 / 1228 is about 106.4, so column 100 is still red and 112 is white; 1180 is blue
  // and 1167 white.
  EXPECT_EQ(at(100, 400), 0xFFFF0000u);
  EXPECT_EQ(at(1279, 799), 0xFF0000FFu);
  EXPECT_EQ(at(1180, 400), 0xFF0000FFu);
  EXPECT_EQ(at(640, 400), 0xFFFFFFFFu);
  EXPECT_EQ(at(112, 0), 0xFFFFFFFFu);
  EXPECT_EQ(at(1167, 799), 0xFFFFFFFFu);
  // The white work screen is centred: as many margin columns on the left as on the right.
  int nLeft = 0;
  while (nLeft < 1280 && at(nLeft, 400) != 0xFFFFFFFFu)
    ++nLeft;
  int nRight = 0;
  while (nRight < 1280 && at(1279 - nRight, 400) != 0xFFFFFFFFu)
    ++nRight;
  // Equal counts within one column show the work screen centred despite the rounding of 106.4.
  EXPECT_NEAR(nLeft, 106, 1);
  EXPECT_NEAR(nRight, 106, 1);
}

TEST_F(KivDisplayRenderViewFramePixelTest, WithoutABackFrameImageTheMarginsAreBlack) {
  CreateDevice(1280, 800);
  InitFrame(1280, 800);
  ASSERT_TRUE(Frame()->BeginDrawing(true));
  Frame()->FillRect(0.0f, 0.0f, 1023.0f, 767.0f, 0xFFFFFFFFu);
  Frame()->EndDrawing();
  plat::GfxImage out;
  ASSERT_EQ(m_pRec->ReadBackBuffer(out), plat::GfxResult::Ok);
  auto at = [&](int x, int y) {
    return out.pixels[static_cast<size_t>(y) * 1280 + static_cast<size_t>(x)] | 0xFF000000u;
  };
  // Without an image, the margins take the opaque black fill. The top and bottom rows are white,
  // since no margin lies above or below the work screen.
  EXPECT_EQ(at(0, 400), 0xFF000000u);
  EXPECT_EQ(at(1279, 400), 0xFF000000u);
  EXPECT_EQ(at(640, 0), 0xFFFFFFFFu);
  EXPECT_EQ(at(640, 799), 0xFFFFFFFFu);
}

}  // namespace
