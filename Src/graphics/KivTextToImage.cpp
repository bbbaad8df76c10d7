// The text-to-image renderer: text, shadow and outline masks, mixed with three colours into the image's pixels.
#include "Src/graphics/KivTextToImage.h"

#include <cstring>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivInfo.h"
#include "Src/core/KivLookupMisses.h"
#include "Src/core/KivRezWrapRezMgr.h"
#include "Src/core/KivTextUtil.h"
#include "Src/graphics/KivImage.h"
#include "Src/graphics/KivImageEffect.h"
#include "Src/graphics/KivImageVideo.h"
#include "Src/graphics/KivText.h"

const CKivString* CKivPixel32ChannelBreakoutAsPixels::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivPixel32ChannelBreakoutAsPixels);
}

namespace {

// The colour packed the way the text system takes it (red in the low byte) from 0x00RRGGBB.
uint32_t ToTextSystemColour(uint32_t uRgb) {
  // Red and blue swap places: 0x00112233 becomes 0x00332211.
  return ((uRgb >> 16) & 0xFF) | (uRgb & 0xFF00) | ((uRgb & 0xFF) << 16);
}

struct Channels {
  uint32_t r, g, b;
};

Channels Split(uint32_t uRgb) {
  return Channels{(uRgb >> 16) & 0xFF, (uRgb >> 8) & 0xFF, uRgb & 0xFF};
}

// The per-pixel mix of the three masks with the three colours; every division truncates.
class CComposer {
public:
  // The options are held by reference, so a composer must not outlive them.
  explicit CComposer(const CKivTextRenderOptions& o)
      : m_Options(o),
        m_Text(Split(o.m_uTextColor)),
        m_Shadow(Split(o.m_uShadowColor)),
        m_Outline(Split(o.m_uOutlineColor)) {}

  // False for a mode without a composition.
  bool Compose(uint32_t& uPixel, uint32_t mt, uint32_t ms, uint32_t mo) const {
    const CKivTextRenderOptions& o = m_Options;
    // Each mask is scaled by its layer's opacity. Mask 128 at opacity 128 gives 64.
    const uint32_t T = mt * o.m_uTextOpacity / 255, S = ms * o.m_uShadowOpacity / 255,
                   O = mo * o.m_uOutlineOpacity / 255;
    // The alpha factors weight the masks only for the result alpha of the combine modes.
    const uint32_t Tf = mt * o.m_uTextAlphaFactor / 255, Sf = ms * o.m_uShadowAlphaFactor / 255,
                   Of = mo * o.m_uOutlineAlphaFactor / 255;
    const uint32_t Ad = uPixel >> 24;
    const Channels d{(uPixel >> 16) & 0xFF, (uPixel >> 8) & 0xFF, uPixel & 0xFF};
    CKivPixel32ChannelBreakoutAsPixels out;
    auto layer = [&](uint32_t tc, uint32_t sc, uint32_t oc) {
      // The text sits over the shadow, which sits over the outline. The text colour is weighted by
      // T twice: T = 255 with colour 200 gives 200, and nothing shows through from below.
      return ((T * tc / 255) * T) / 255 +
             ((((O * oc / 255) * (255 - S)) / 255 + ((S * sc / 255) * S) / 255) * (255 - T)) / 255;
    };
    auto setLayer = [&]() {
      out.m_nRed = static_cast<int32_t>(layer(m_Text.r, m_Shadow.r, m_Outline.r));
      out.m_nGreen = static_cast<int32_t>(layer(m_Text.g, m_Shadow.g, m_Outline.g));
      out.m_nBlue = static_cast<int32_t>(layer(m_Text.b, m_Shadow.b, m_Outline.b));
    };
    switch (o.m_nMode) {
      case kKivTextRenderNormal:
        // Untouched pixels keep their value only in this mode. In the other two layered modes,
        // all-zero masks give colour 0.
        if (T == 0 && S == 0 && O == 0)
          return true;
        setLayer();
        out.m_nAlpha = static_cast<int32_t>(Ad);
        break;
      case kKivTextRenderSet:
        setLayer();
        // The alpha composes the three layers in the same text-over-shadow-over-outline order.
        out.m_nAlpha = static_cast<int32_t>(T + (((O * (255 - S)) / 255 + S) * (255 - T)) / 255);
        break;
      case kKivTextRenderNoTrans:
        setLayer();
        out.m_nAlpha = static_cast<int32_t>(Ad);
        break;
      case kKivTextRenderCombine:
      case kKivTextRenderCombineAvg: {
        const bool bAvg = o.m_nMode == kKivTextRenderCombineAvg;
        // With destination alpha 0, the outline replaces the destination colour. Otherwise O is
        // boosted by its share: O = 128 and Ad = 255 give 128 + 16256 / 383 = 170. Ad > 0 keeps
        // the divisor nonzero.
        const uint32_t O2 = Ad == 0 ? 255 : O + ((255 - O) * O) / (Ad + O);
        // A1 is the alpha after the outline: the mean with Ad when averaging, otherwise
        // outline-over-destination.
        const uint32_t A1 = bAvg ? (Of + Ad) / 2 : ((255 - Of) * Ad) / 255 + Of;
        // The guard on A1 keeps S + A1 above 0 even when S is 0.
        const uint32_t S2 = A1 < 1 ? 255 : S + ((255 - S) * S) / (S + A1);
        const uint32_t A2 = bAvg ? (Sf + Ad) / 2 : ((255 - Sf) * A1) / 255 + Sf;
        // Each layer is mixed in turn over the colour built so far: outline onto the destination,
        // shadow onto that, text last.
        const uint32_t T2 = A2 < 1 ? 255 : T + ((255 - T) * T) / (T + A2);
        auto colour = [&](uint32_t cd, uint32_t tc, uint32_t sc, uint32_t oc) {
          const uint32_t c1 = (cd * (255 - O2)) / 255 + (O2 * oc) / 255;
          const uint32_t c2 = (S2 * sc) / 255 + ((255 - S2) * c1) / 255;
          return (T2 * tc) / 255 + ((255 - T2) * c2) / 255;
        };
        out.m_nRed = static_cast<int32_t>(colour(d.r, m_Text.r, m_Shadow.r, m_Outline.r));
        out.m_nGreen = static_cast<int32_t>(colour(d.g, m_Text.g, m_Shadow.g, m_Outline.g));
        out.m_nBlue = static_cast<int32_t>(colour(d.b, m_Text.b, m_Shadow.b, m_Outline.b));
        if (!bAvg)
          out.m_nAlpha = static_cast<int32_t>(((255 - Tf) * A2) / 255 + Tf);
        else
          out.m_nAlpha = static_cast<int32_t>((((Tf + Ad) / 2) * Tf) / 255 +
                                              ((255 - Tf) * (((255 - Sf) * A1) / 255 + (A2 * Sf) / 255)) / 255);
        break;
      }
      default:
        return false;
    }
    uPixel = out.GetPixel32();
    return true;
  }

private:
  const CKivTextRenderOptions& m_Options;
  Channels m_Text, m_Shadow, m_Outline;
};

// Only modes 1 to 5 have a composition.
bool IsKnownMode(int32_t nMode) {
  return nMode >= kKivTextRenderNormal && nMode <= kKivTextRenderNoTrans;
}

}  // namespace

bool Kiv_TextRenderComposePixel(const CKivTextRenderOptions& options, uint32_t* puPixel, uint8_t nTextMask,
                                uint8_t nShadowMask, uint8_t nOutlineMask) {
  // The temporary composer lives only for this call, so its reference to the options stays valid.
  return CComposer(options).Compose(*puPixel, nTextMask, nShadowMask, nOutlineMask);
}

bool Kiv_RenderTextToTexture(CKivTex* pTex, const CKivTextRenderOptions* pOptions, const char* pszText) {
  if (pTex == nullptr)
    return false;
  CKivImageRGBA32Video image(pTex);
  // The engine's global font list, archive and text info serve the render, and no key lookup is
  // made.
  return Kiv_RenderTextToImage(&image, pszText, g_pTextFonts, g_pRezWrapRezMgr, g_pTextInfo, pOptions, false);
}

bool Kiv_RenderTextToImage(CKivImageBase* pTarget, const char* pszTextOrKey, CKivText* pText, CKivRez* pRez,
                           CKivInfo* pInfo, const CKivTextRenderOptions* pOptions, bool bLookUpByKey) {
  // A mode below 1 is refused here. An unknown higher mode is only refused after the masks are
  // drawn, still before the target is touched.
  if (!Kiv_IsValidObject(pTarget) || pText == nullptr || pOptions == nullptr || pOptions->m_nMode < 1 ||
      pszTextOrKey == nullptr || pszTextOrKey[0] == '\0' || (bLookUpByKey && (pRez == nullptr || pInfo == nullptr)))
    return false;
  const int32_t W = pTarget->GetWidth();
  const int32_t H = pTarget->GetHeight();
  if (W < 1 || H < 1 || pTarget->GetDepth() != 32)
    return false;
  const CKivTextRenderOptions& o = *pOptions;
  const char* pszText = pszTextOrKey;
  if (bLookUpByKey) {
    pszText = pInfo->GetParamStr("text", "id", pszTextOrKey, "val", nullptr);
    if (pszText == nullptr)
      Kiv_NoteLookupMiss(EKivLookupKind::Text, pszTextOrKey);
    if (pszText == nullptr || pszText[0] == '\0')
      return false;
  }
  const bool bShadow = o.m_nShadowX != 0 || o.m_nShadowY != 0;

  // Each mask is a W × H grey image matching the target.
  CKivImageGray8Generic textMask(W, H, true);
  CKivImageGray8Generic shadowMask(W, H, true);
  if (!textMask.IsValid() || !shadowMask.IsValid())
    return false;
  // Without a rectangle the box is the whole image, with inclusive right and bottom edges.
  int32_t x1 = 0, y1 = 0, x2 = W - 1, y2 = H - 1;
  if (o.m_bUseRect) {
    x1 = o.m_nX1;
    y1 = o.m_nY1;
    x2 = o.m_nX2;
    y2 = o.m_nY2;
  }
  // The zero-filled buffer keeps a terminator even when strncpy truncates a longer name.
  char szFont[kKivTextRenderMaxFontName + 1] = {};
  {
    CKivString sFont(o.m_sFontName);
    const char* pszFont = sFont.GetUtf8(nullptr, nullptr, false);
    if (pszFont != nullptr)
      std::strncpy(szFont, pszFont, kKivTextRenderMaxFontName);
  }
  const auto uFlags = static_cast<uint32_t>(o.m_nFlags);
  // The text is drawn in white at full alpha, so the mask value is the text's coverage.
  if (!pText->Draw(nullptr, &textMask, nullptr, &x1, &y1, &x2, &y2, szFont, o.m_nSizeX, o.m_nSizeY, 0xFFFFFF, 255, 0, 0,
                   0, 0, o.m_nLineSpacing, uFlags, o.m_nSpacingAdj, pszText))
    return false;
  // The text itself is drawn at alpha 0 here, so only the offset shadow reaches this mask.
  if (bShadow && !pText->Draw(nullptr, &shadowMask, nullptr, &x1, &y1, &x2, &y2, szFont, o.m_nSizeX, o.m_nSizeY, 0, 0,
                              o.m_nShadowX, o.m_nShadowY, ToTextSystemColour(o.m_uShadowColor), o.m_uShadowOpacity,
                              o.m_nLineSpacing, uFlags, o.m_nSpacingAdj, pszText))
    return false;

  CKivImageGray8Generic outlineSource(W, H, true);
  CKivImageGray8Generic outlineMask(W, H, true);
  if (!outlineSource.IsValid() || !outlineMask.IsValid())
    return false;
  if (o.m_bOutline) {
    if (o.m_bOutlineAroundShadow) {
      const uint8_t* pText8 = textMask.GetPixels();
      const uint8_t* pShadow8 = shadowMask.GetPixels();
      uint8_t* pOut = outlineSource.GetPixels();
      // The per-pixel maximum of text and shadow lets the outline surround both.
      for (int32_t i = 0; i < outlineSource.GetPixelCount(); ++i)
        pOut[i] = pText8[i] > pShadow8[i] ? pText8[i] : pShadow8[i];
    } else {
      Kiv_GrayCopy(&outlineSource, &textMask);
    }
    Kiv_GrayOutline(o.m_bOutline5x5, o.m_dOutlineWidth, &outlineMask, o.m_nOutlineFactor, &outlineSource);
  }

  // The depth-32 check above is what allows this cast.
  auto* pImage = static_cast<CKivImageRGBA32Base*>(pTarget);
  uint32_t* pPixels = pImage->GetPixels();
  // The pitch is in 32-bit pixels, because rows are stepped on a uint32_t pointer.
  const int32_t nPitch = pPixels != nullptr ? pImage->GetPitch() : 0;
  if (pPixels == nullptr || nPitch < W || !IsKnownMode(o.m_nMode)) {
    // Unlock runs on this failure and on success alike, once the pixels have been fetched.
    pImage->Unlock();
    return false;
  }
  const CComposer composer(o);
  // In the normal mode a pixel that no mask touches keeps its value, and a line of text covers little of a
  // large target, so those pixels are passed over rather than composed.
  const bool bSkipUntouched = o.m_nMode == kKivTextRenderNormal;
  const uint8_t* pText8 = textMask.GetPixels();
  const uint8_t* pShadow8 = shadowMask.GetPixels();
  const uint8_t* pOutline8 = outlineMask.GetPixels();
  for (int32_t y = 0; y < H; ++y) {
    uint32_t* pRow = pPixels + static_cast<intptr_t>(y) * nPitch;
    // The masks are packed W to a row, while target rows lie nPitch pixels apart.
    const int32_t nMaskRow = y * W;
    for (int32_t x = 0; x < W; ++x) {
      const int32_t i = nMaskRow + x;
      if (bSkipUntouched && (pText8[i] | pShadow8[i] | pOutline8[i]) == 0)
        continue;
      composer.Compose(pRow[x], pText8[i], pShadow8[i], pOutline8[i]);
    }
  }
  pImage->Unlock();
  return true;
}
