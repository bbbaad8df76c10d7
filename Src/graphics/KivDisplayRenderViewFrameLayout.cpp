// Where the work screen sits inside the back frame and how the visible part of it is scaled to the output.
#include "Src/graphics/KivDisplayRenderViewFrameLayout.h"

#include <algorithm>

namespace {

int32_t RectWidth(const KivRect& rect) {
  return rect.nRight - rect.nLeft + 1;
}
int32_t RectHeight(const KivRect& rect) {
  return rect.nBottom - rect.nTop + 1;
}

KivRect RectAt(int32_t nLeft, int32_t nTop, int32_t nWidth, int32_t nHeight) {
  return KivRect{nLeft, nTop, nLeft + nWidth - 1, nTop + nHeight - 1};
}

bool Inside(const KivRect& inner, const KivRect& outer) {
  return inner.nLeft >= outer.nLeft && inner.nTop >= outer.nTop && inner.nRight <= outer.nRight &&
         inner.nBottom <= outer.nBottom;
}

// (2 a b + 1) / (2 c): a b / c rounded down, in 64 bits so that large sizes cannot overflow.
int32_t ScaledSize(int32_t a, int32_t b, int32_t c) {
  return static_cast<int32_t>((2 * static_cast<int64_t>(a) * b + 1) / (2 * static_cast<int64_t>(c)));
}

float OutputScale(int32_t nOutput, int32_t nVisible) {
  // The extra pixel lets the scaled surface cover the output's last row and column.
  return nOutput == nVisible ? 1.0f : static_cast<float>(nOutput + 1) / static_cast<float>(nVisible);
}

}  // namespace

bool Kiv_ComputeFrameLayout(const KivFrameLayoutInput& in, KivFrameLayout* pOut) {
  if (pOut == nullptr)
    return false;
  KivFrameLayout& out = *pOut;
  const int32_t nWw = in.nWorkSizeX;
  const int32_t nWh = in.nWorkSizeY;
  const int32_t nOw = in.nOutputSizeX;
  const int32_t nOh = in.nOutputSizeY;
  if (nWw <= 0 || nWh <= 0 || nOw <= 0 || nOh <= 0)
    return false;
  out.nCentreX = nOw / 2;
  out.nCentreY = nOh / 2;

  // Safe size n x r.
  int32_t n = nWw;
  int32_t r = nWh;
  const KivRect* pSafeArea = in.pSafeArea;
  if ((in.nInitFlags & kKivFrameInitNoWorkSurface) != 0) {
    if (nWw != nOw || nWh != nOh)
      return false;
    pSafeArea = nullptr;
  } else if (pSafeArea != nullptr) {
    n = RectWidth(*pSafeArea);
    r = RectHeight(*pSafeArea);
  }
  const int32_t nBw = in.nBackFrameSizeX < 1 ? n : in.nBackFrameSizeX;
  const int32_t nBh = in.nBackFrameSizeY < 1 ? r : in.nBackFrameSizeY;
  if (!(nWw <= n && n <= nBw && nWh <= r && r <= nBh))
    return false;
  out.nBackFrameSizeX = nBw;
  out.nBackFrameSizeY = nBh;

  // Safe rectangle S, minimum rectangle M (E x F), work rectangle K.
  if (pSafeArea != nullptr)
    out.safe = *pSafeArea;
  else if (in.pMinArea != nullptr)
    out.safe = *in.pMinArea;
  else if (in.pWorkArea != nullptr)
    out.safe = *in.pWorkArea;
  else
    out.safe = RectAt((nBw - n) / 2, (nBh - r) / 2, n, r);
  const KivRect& S = out.safe;

  if (in.pMinArea != nullptr)
    out.minimum = *in.pMinArea;
  else if (in.pWorkArea != nullptr)
    out.minimum = *in.pWorkArea;
  else
    out.minimum = RectAt((nBw - nWw) / 2, (nBh - nWh) / 2, nWw, nWh);
  const int32_t nE = RectWidth(out.minimum);
  const int32_t nF = RectHeight(out.minimum);

  if (in.pWorkArea != nullptr) {
    if (!Inside(*in.pWorkArea, S))
      return false;
    out.work = *in.pWorkArea;
  } else {
    out.work =
        RectAt(S.nLeft + (S.nRight - S.nLeft - nWw + 1) / 2, S.nTop + (S.nBottom - S.nTop - nWh + 1) / 2, nWw, nWh);
  }
  const KivRect& K = out.work;

  // Visible size H x G by aspect: the narrower axis decides.
  int32_t H = 0;
  int32_t G = 0;
  const float fSafeAspect = static_cast<float>(static_cast<double>(n) / r);
  const float fOutputAspect = static_cast<float>(static_cast<double>(nOw) / nOh);
  if (fSafeAspect < fOutputAspect) {
    G = nOh >= r ? r : std::max(nOh, nF);
    H = ScaledSize(G, nOw, nOh);
  } else {
    H = nOw >= n ? n : std::max(nOw, nE);
    G = ScaledSize(H, nOh, nOw);
  }

  // Stretch: show the whole back frame when it is only a little narrower than the visible part.
  int32_t I = 0;
  int32_t J = 0;
  if (n < nBw && nBw < H && in.fStretchX > 0.0f &&
      in.fStretchX + static_cast<float>(nBw) / static_cast<float>(H) >= 1.0f) {
    H = nBw;
    I = (nBw - S.nRight - S.nLeft - 1) / 2;
  }
  if (r < nBh && nBh < G && in.fStretchY > 0.0f &&
      in.fStretchY + static_cast<float>(nBh) / static_cast<float>(G) >= 1.0f) {
    G = nBh;
    J = (nBh - S.nBottom - S.nTop - 1) / 2;
  }
  H = std::max(H, nE);
  G = std::max(G, nF);
  out.nVisibleSizeX = H;
  out.nVisibleSizeY = G;
  out.fScaleX = OutputScale(nOw, H);
  out.fScaleY = OutputScale(nOh, G);

  // Visible rectangle V.
  KivRect& V = out.visible;
  V.nLeft = H < n ? K.nLeft - (H - nWw) / 2 + I : S.nLeft - (H - n) / 2 + I;
  V.nRight = V.nLeft + H - 1;
  V.nTop = G < r ? K.nTop - (G - nWh) / 2 + J : S.nTop - (G - r) / 2 + J;
  V.nBottom = V.nTop + G - 1;

  out.workInVisible = KivRect{K.nLeft - V.nLeft, K.nTop - V.nTop, K.nRight - V.nLeft, K.nBottom - V.nTop};
  out.visibleInWork =
      KivRect{-(K.nLeft - V.nLeft), -(K.nTop - V.nTop), H - (K.nLeft - V.nLeft) - 1, G - (K.nTop - V.nTop) - 1};
  out.bIdentity = V == K;
  return true;
}
