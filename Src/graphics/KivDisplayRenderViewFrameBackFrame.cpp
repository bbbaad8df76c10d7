// The frame's margins: pieces cut from the back-frame image (or plain fills) painted around the work screen.
#include "Src/core/KivLog.h"
#include "Src/graphics/KivDisplayMgr.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/graphics/KivTexMgr.h"

namespace {

// Pieces are 32-bit without alpha and only live for the display mode they were cut for.
constexpr KivPixelFormat kPieceFormat = 0x1000101;
constexpr uint32_t kPieceTexFlags = KivTexFlagDisplayModeOnly;
// Where the visible part runs past the back frame, a fill of this colour paints nothing.
constexpr uint32_t kTransparent = 0x00000000u;

// Turns a piece into a plain rectangle fill without touching its texture, so a piece can hold
// both; DrawPieces then draws the texture first and the fill over it.
void SetFill(CKivDisplayBackFramePiece* pPiece, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t nColor) {
  pPiece->bFill = true;
  pPiece->nX1 = x1;
  pPiece->nY1 = y1;
  pPiece->nX2 = x2;
  pPiece->nY2 = y2;
  pPiece->nColor = nColor;
}

}  // namespace

// Removes each valid piece's texture through the display manager's texture manager, then resets
// every piece to defaults. Without a texture manager, textures are not removed, but the pieces are
// still reset.
void CKivDisplayRenderViewFrame::ReleasePieces() {
  CKivTexMgr* pTexMgr = m_pDisplayMgr != nullptr ? m_pDisplayMgr->GetTexMgr() : nullptr;
  for (CKivDisplayBackFramePiece& piece : m_Pieces) {
    if (piece.bValid && piece.pTex != nullptr && pTexMgr != nullptr)
      pTexMgr->RemoveTex(piece.pTex);
    // The reset also clears pOwner, so the next line sets it again.
    piece = CKivDisplayBackFramePiece{};
    piece.pOwner = this;
  }
}

// Copies an inclusive back-frame rectangle into a new texture of the same size; for example, left
// 0 and right 63 give a width of 64. On failure it returns false and leaves pPiece unchanged, and
// a texture that was created but not filled is removed first.
bool CKivDisplayRenderViewFrame::CutPiece(CKivDisplayBackFramePiece* pPiece, const KivRect& rect) {
  CKivTexMgr* pTexMgr = m_pDisplayMgr != nullptr ? m_pDisplayMgr->GetTexMgr() : nullptr;
  if (m_pBackFrameImage == nullptr || pTexMgr == nullptr || rect.nRight < rect.nLeft || rect.nBottom < rect.nTop)
    return false;
  CKivTex* pTex =
      pTexMgr->CreateEmptyTex(rect.nRight - rect.nLeft + 1, rect.nBottom - rect.nTop + 1, kPieceFormat, kPieceTexFlags);
  if (pTex == nullptr)
    return false;
  if (!pTex->CopyRect(m_pBackFrameImage, &rect, 0, 0, 0xFFFFFFFFu, 0u, false)) {
    pTexMgr->RemoveTex(pTex);
    return false;
  }
  pPiece->pTex = pTex;
  return true;
}

// Rebuilds the four margin pieces from the current rectangles. Every piece is marked valid even if
// it ends up with neither a texture nor a fill; DrawPieces then draws nothing for it. Returns true
// on every path.
bool CKivDisplayRenderViewFrame::UpdateLayout() {
  ReleasePieces();
  for (CKivDisplayBackFramePiece& piece : m_Pieces)
    piece.bValid = true;
  const int32_t H = m_nVisibleSizeX;
  const int32_t G = m_nVisibleSizeY;
  const KivRect& K = m_WorkRect;
  const KivRect& V = m_VisibleRect;
  // When the visible rectangle has the same size as the work rectangle, there are no margins and
  // the pieces stay empty.
  if (V.nRight - V.nLeft == K.nRight - K.nLeft && V.nBottom - V.nTop == K.nBottom - K.nTop)
    return true;

  // The work rectangle in visible coordinates.
  const int32_t L = m_WorkRectInVisible.nLeft;
  const int32_t T = m_WorkRectInVisible.nTop;
  const int32_t R = m_WorkRectInVisible.nRight;
  const int32_t B = m_WorkRectInVisible.nBottom;
  CKivDisplayBackFramePiece& left = m_Pieces[kKivBackFramePieceLeft];
  CKivDisplayBackFramePiece& right = m_Pieces[kKivBackFramePieceRight];
  CKivDisplayBackFramePiece& top = m_Pieces[kKivBackFramePieceTop];
  CKivDisplayBackFramePiece& bottom = m_Pieces[kKivBackFramePieceBottom];

  // Without an image, each margin becomes a fill in the back colour. Left and right span the full
  // height; top and bottom span only the work columns between them.
  if (m_pBackFrameImage == nullptr) {
    SetFill(&left, 0, 0, L, G, m_nBackColor);
    SetFill(&right, R + 1, 0, H, G, m_nBackColor);
    SetFill(&top, L, 0, R + 1, T, m_nBackColor);
    SetFill(&bottom, L, B + 1, R + 1, G, m_nBackColor);
    return true;
  }

  // A: the frame area in visible coordinates; Ab: the same in back-frame coordinates.
  const KivRect& A = m_FrameArea;
  // Shifts A by V's top-left corner; for example, A left 0 with V left -16 gives a back-frame left
  // of -16.
  const KivRect Ab{A.nLeft + V.nLeft, A.nTop + V.nTop, A.nRight + V.nLeft, A.nBottom + V.nTop};
  const bool bLeft = V.nLeft < K.nLeft;
  const bool bRight = V.nRight > K.nRight;
  // When there are margins on both sides, the top and bottom pieces keep to the work columns so
  // they do not overlap the side pieces; otherwise they span the whole frame-area width.
  const bool bBothSides = bLeft && bRight;
  if (bLeft) {
    // The piece ends one column before the work rectangle and is drawn at the frame area's left
    // edge, in visible coordinates.
    CutPiece(&left, KivRect{Ab.nLeft, Ab.nTop, K.nLeft - 1, Ab.nBottom});
    left.fX = static_cast<float>(A.nLeft);
    left.fY = static_cast<float>(A.nTop);
  }
  if (bRight) {
    CutPiece(&right, KivRect{K.nRight + 1, Ab.nTop, Ab.nRight, Ab.nBottom});
    // R + 1 is the first visible column after the work rectangle.
    right.fX = static_cast<float>(R + 1);
    right.fY = static_cast<float>(A.nTop);
  }
  if (V.nTop < K.nTop) {
    if (bBothSides) {
      CutPiece(&top, KivRect{K.nLeft, Ab.nTop, K.nRight, K.nTop - 1});
      top.fX = static_cast<float>(L);
    } else {
      CutPiece(&top, KivRect{Ab.nLeft, Ab.nTop, Ab.nRight, K.nTop - 1});
      top.fX = static_cast<float>(A.nLeft);
    }
    top.fY = static_cast<float>(A.nTop);
  }
  if (V.nBottom > K.nBottom) {
    if (bBothSides) {
      CutPiece(&bottom, KivRect{K.nLeft, K.nBottom + 1, K.nRight, Ab.nBottom});
      bottom.fX = static_cast<float>(L);
    } else {
      CutPiece(&bottom, KivRect{Ab.nLeft, K.nBottom + 1, Ab.nRight, Ab.nBottom});
      bottom.fX = static_cast<float>(A.nLeft);
    }
    // B + 1 is the first visible row below the work rectangle.
    bottom.fY = static_cast<float>(B + 1);
  }
  // Past the back frame's edges nothing is painted, so the game's own drawing shows there.
  if (V.nLeft < 0)
    SetFill(&left, 0, 0, -V.nLeft - 1, G - 1, kTransparent);
  // Visible columns from m_nBackFrameSizeX - V.nLeft onward lie past the back frame; for example,
  // a width of 640 with V.nLeft 16 gives 624 as the first such column.
  if (V.nRight >= m_nBackFrameSizeX)
    SetFill(&right, m_nBackFrameSizeX - V.nLeft, 0, H - 1, G - 1, kTransparent);
  if (V.nTop < 0)
    SetFill(&top, 0, 0, H - 1, -V.nTop - 1, kTransparent);
  if (V.nBottom >= m_nBackFrameSizeY)
    SetFill(&bottom, 0, m_nBackFrameSizeY - V.nTop, H - 1, G - 1, kTransparent);
  return true;
}

// Does nothing without a current target; each texture is drawn in white at its stored position.
void CKivDisplayRenderViewFrame::DrawPieces() {
  if (m_pCurrentTarget == nullptr)
    return;
  for (const CKivDisplayBackFramePiece& piece : m_Pieces) {
    if (!piece.bValid)
      continue;
    if (piece.pTex != nullptr)
      m_pCurrentTarget->DrawTex(piece.pTex, piece.fX, piece.fY, nullptr, kKivDisplayColorWhite, nullptr);
    if (piece.bFill)
      m_pCurrentTarget->FillRect(static_cast<float>(piece.nX1), static_cast<float>(piece.nY1),
                                 static_cast<float>(piece.nX2), static_cast<float>(piece.nY2), piece.nColor);
  }
}

// Accepts only an image of the existing back-frame size, or null to drop the image, and then
// rebuilds the pieces. Passing null when there is already no image returns true without
// rebuilding.
bool CKivDisplayRenderViewFrame::ChangeBackFrameImage(CKivTex* pImage) {
  if (pImage == nullptr && m_pBackFrameImage == nullptr)
    return true;
  if (pImage != nullptr && (pImage->GetXSizeInt() != m_nBackFrameSizeX || pImage->GetYSizeInt() != m_nBackFrameSizeY)) {
    CKivLog::PrintfChecked(GetLog(),
                           "CKivDisplayRenderViewFrame::ChangeBackFrameImage : Error!!! Attempt to change back frame "
                           "image to different size m_nBackFrameSizeX=%i m_nBackFrameSizeY=%i nNewSizeX=%i "
                           "nNewSizeY=%i\n",
                           m_nBackFrameSizeX, m_nBackFrameSizeY, pImage->GetXSizeInt(), pImage->GetYSizeInt());
    return false;
  }
  // Only the pointer is stored; pieces cut from the previous image are released by ReleasePieces
  // at the start of UpdateLayout.
  m_pBackFrameImage = pImage;
  m_bHasBackFrameImage = pImage != nullptr;
  UpdateLayout();
  return true;
}
