// The image-script commands other than text: start, draw, fills and recolouring, transforms, masks, filters.
#include "Src/graphics/KivImageScriptCommands.h"

#include <strings.h>

#include <cmath>
#include <numbers>
#include <utility>

#include "Src/graphics/KivImage.h"
#include "Src/graphics/KivImageEffect.h"

namespace {

using plat::KitColor;
using plat::KitImage;

// Defaults of the commands' optional arguments.
constexpr int32_t kDefaultFilter = static_cast<int32_t>(plat::KitInterpolation::Bilinear);
constexpr int32_t kDefaultOverflow = static_cast<int32_t>(plat::KitOverflow::Transparent);
constexpr KitColor kWhite{255, 255, 255, 0};
constexpr int32_t kMaxBrightness = 255;
constexpr int32_t kMaxContrast = 100;
constexpr double kMinGamma = 0.1;
constexpr double kMaxGamma = 5.0;
// The weights sum to 16, the default divisor, so an area of one flat colour passes through
// unchanged.
constexpr int32_t kSoftBlur[9] = {1, 1, 1, 1, 8, 1, 1, 1, 1};
constexpr int32_t kSoftBlurDivisor = 16;
// "outline": sizes and gammas are thousandths; the smallest size, and the defaults.
constexpr int32_t kOutlineMinSize = 500;
// In thousandths: 5500 is a size of 5.5, 2200 a gamma of 2.2, and the minimum 500 a size of 0.5.
constexpr int32_t kOutlineDefaultSize = 5500;
constexpr int32_t kOutlineDefaultGamma = 2200;
constexpr int32_t kOutlineDefaultFactor = 4;
// The outline works at factor x factor the image's pixels; larger factors are limited to this.
constexpr int32_t kOutlineMaxFactor = 16;
constexpr double kThousand = 1000.0;

// Alpha is not compared.
bool SameRgb(KitColor a, KitColor b) {
  return a.nRed == b.nRed && a.nGreen == b.nGreen && a.nBlue == b.nBlue;
}

bool RgbWithin(KitColor c, KitColor low, KitColor high) {
  return c.nRed >= low.nRed && c.nRed <= high.nRed && c.nGreen >= low.nGreen && c.nGreen <= high.nGreen &&
         c.nBlue >= low.nBlue && c.nBlue <= high.nBlue;
}

// Packs RGB as 0x00RRGGBB with a zero alpha byte, the layout the 32-bit effects read with KivPixR
// and the others.
uint32_t PackRgb(KitColor c) {
  return (uint32_t{c.nRed} << 16) | (uint32_t{c.nGreen} << 8) | c.nBlue;
}

// Top-down pixel access.
KitColor GetTop(const KitImage& image, int32_t x, int32_t y) {
  // Script coordinates count rows from the top, and Kiv_KitRow converts the row before the kit is
  // read.
  return image.GetPixelColor(x, Kiv_KitRow(image, y), true);
}

void SetRgbTop(KitImage& image, int32_t x, int32_t y, KitColor c) {
  image.SetPixelColor(x, Kiv_KitRow(image, y), c, false);
}

bool RectIsEmpty(const KivRect& r) {
  // Edges are inclusive, so {3, 3, 3, 3} is one pixel.
  return r.nLeft > r.nRight || r.nTop > r.nBottom;
}

// Calls fn(x, y) top-down over a rectangle already limited to the image.
template <class Fn>
void ForRect(const KivRect& r, Fn fn) {
  for (int32_t y = r.nTop; y <= r.nBottom; ++y)
    for (int32_t x = r.nLeft; x <= r.nRight; ++x)
      fn(x, y);
}

template <class Fn>
void ForImage(const KitImage& image, Fn fn) {
  // An image with no pixels gives {0, 0, -1, -1}, which ForRect visits nowhere.
  ForRect(KivRect{0, 0, image.GetWidth() - 1, image.GetHeight() - 1}, fn);
}

// --- start ---

bool CmdStartSize(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun& run) {
  int32_t nWidth = 0, nHeight = 0;
  if (!args.ReadInt(&nWidth) || !args.ReadInt(&nHeight) || nWidth < 0 || nHeight < 0)
    return false;
  // The target is destroyed before the size checks, so a refused size leaves it empty.
  target.Destroy();
  // A size of 0 leaves the image without pixels, and the command counts as done.
  if (nWidth == 0 || nHeight == 0)
    return true;
  if (!Kiv_ImageScriptSizeAllowed(nWidth, nHeight))
    return false;
  return target.Create(nWidth, nHeight, run.m_Context.m_nBpp, run.m_Context.m_nFormatTag);
}

bool CmdStartImage(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun& run) {
  char szFile[kKivImageScriptLineBuffer];
  if (!args.NextWord(szFile))
    return false;
  KitImage source;
  if (!Kiv_ImageScriptLoadImage(run, szFile, true, true, &source) ||
      !Kiv_ImageScriptSizeAllowed(source.GetWidth(), source.GetHeight()))
    return false;
  if (!target.Create(source.GetWidth(), source.GetHeight(), run.m_Context.m_nBpp, run.m_Context.m_nFormatTag))
    return false;
  // Alpha is copied only when the alpha switch is on, the source has an alpha channel, and the
  // target's channel can be created.
  const bool bAlpha = Kiv_ImageScriptAlphaInUse(source) && target.AlphaCreate();
  for (int32_t y = 0; y < source.GetHeight(); ++y) {
    for (int32_t x = 0; x < source.GetWidth(); ++x) {
      target.SetPixelColor(x, y, source.GetPixelColor(x, y, false), false);
      if (bAlpha)
        target.AlphaSet(x, y, source.AlphaGet(x, y));
    }
  }
  // Records the name as the script wrote it, not the path found.
  Kiv_ImageScriptNoteFile(run.m_Context, szFile);
  return true;
}

// --- drawing images ---

// The part "draw" and "drawtrans" share: the named image and the source rectangle that follows it. False when
// the position lies past the target, the image cannot be had or the rectangle is empty.
bool LoadDrawSource(CKivImageScriptArgs& args, const KitImage& target, const CKivImageScriptRun& run,
                    const char* pszFile, int32_t x, int32_t y, KitImage* pSource, KivRect* pSrcRect) {
  // Only positions past the right or bottom edge are refused here.
  if (x >= target.GetWidth() || y >= target.GetHeight())
    return false;
  if (!Kiv_ImageScriptLoadImage(run, pszFile, true, true, pSource))
    return false;
  args.ReadRect(pSrcRect, pSource->GetWidth(), pSource->GetHeight());
  return !RectIsEmpty(*pSrcRect);
}

bool CmdDraw(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun& run) {
  char szFile[kKivImageScriptLineBuffer];
  int32_t x = 0, y = 0;
  if (!args.NextWord(szFile) || !args.ReadInt(&x) || !args.ReadInt(&y))
    return false;
  // Three optional flags, read in this order. Keep-larger and blend matter only when copying alpha
  // into a target that has alpha in use.
  bool bCopyAlpha = false, bKeepLarger = false, bBlend = false;
  args.ReadBool(&bCopyAlpha);
  args.ReadBool(&bKeepLarger);
  args.ReadBool(&bBlend);
  KitImage source;
  KivRect srcRect;
  if (!LoadDrawSource(args, target, run, szFile, x, y, &source, &srcRect))
    return false;
  const bool bSrcAlpha = Kiv_ImageScriptAlphaInUse(source);
  const bool bBothAlpha = bSrcAlpha && Kiv_ImageScriptAlphaInUse(target);
  Kiv_ImageScriptDrawMapping(target, source, x, y, srcRect, [&](int32_t tx, int32_t ty, int32_t sx, int32_t sy) {
    const KitColor s = source.GetPixelColor(sx, sy, true);
    // With alpha on both sides, the source alpha is written (or the larger of old and new is
    // kept), and the colour is blended or copied. With alpha in the source only, the colour is
    // blended by it. Otherwise the colour is copied.
    if (bCopyAlpha && bBothAlpha) {
      const uint8_t nOld = target.AlphaGet(tx, ty);
      const KitColor c = bBlend ? Kiv_ImageScriptBlend(s, target.GetPixelColor(tx, ty, false), s.nAlpha) : s;
      target.SetPixelColor(tx, ty, c, false);
      target.AlphaSet(tx, ty, bKeepLarger ? std::max(nOld, s.nAlpha) : s.nAlpha);
    } else if (bSrcAlpha) {
      target.SetPixelColor(tx, ty, Kiv_ImageScriptBlend(s, target.GetPixelColor(tx, ty, false), s.nAlpha), false);
    } else {
      target.SetPixelColor(tx, ty, s, false);
    }
  });
  Kiv_ImageScriptNoteFile(run.m_Context, szFile);
  return true;
}

bool CmdDrawTrans(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun& run) {
  char szFile[kKivImageScriptLineBuffer];
  int32_t x = 0, y = 0;
  if (!args.NextWord(szFile) || !args.ReadInt(&x) || !args.ReadInt(&y))
    return false;
  KitImage source;
  KivRect srcRect;
  if (!LoadDrawSource(args, target, run, szFile, x, y, &source, &srcRect))
    return false;
  const bool bSrcAlpha = Kiv_ImageScriptAlphaInUse(source);
  const bool bBothAlpha = bSrcAlpha && Kiv_ImageScriptAlphaInUse(target);
  Kiv_ImageScriptDrawMapping(target, source, x, y, srcRect, [&](int32_t tx, int32_t ty, int32_t sx, int32_t sy) {
    const KitColor s = source.GetPixelColor(sx, sy, true);
    // The target keeps the larger alpha. Blending at a source alpha of 0 would return the target
    // colour unchanged, so those pixels are skipped.
    if (bBothAlpha) {
      target.AlphaSet(tx, ty, std::max(target.AlphaGet(tx, ty), s.nAlpha));
      if (s.nAlpha != 0)
        target.SetPixelColor(tx, ty, Kiv_ImageScriptBlend(s, target.GetPixelColor(tx, ty, false), s.nAlpha), false);
    } else if (bSrcAlpha) {
      target.SetPixelColor(tx, ty, Kiv_ImageScriptBlend(s, target.GetPixelColor(tx, ty, false), s.nAlpha), false);
    } else {
      target.SetPixelColor(tx, ty, s, false);
    }
  });
  Kiv_ImageScriptNoteFile(run.m_Context, szFile);
  return true;
}

bool CmdDrawAltMask(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun& run) {
  char szColourFile[kKivImageScriptLineBuffer];
  char szAlphaFile[kKivImageScriptLineBuffer];
  int32_t x = 0, y = 0;
  if (!args.NextWord(szColourFile) || !args.NextWord(szAlphaFile) || !args.ReadInt(&x) || !args.ReadInt(&y))
    return false;
  bool bCopyAlpha = false;
  args.ReadBool(&bCopyAlpha);
  if (x >= target.GetWidth() || y >= target.GetHeight())
    return false;
  KitImage colour, alpha;
  // Neither image may be a script. The colour image and the alpha image must be the same size.
  if (!Kiv_ImageScriptLoadImage(run, szColourFile, false, true, &colour) ||
      !Kiv_ImageScriptLoadImage(run, szAlphaFile, false, false, &alpha))
    return false;
  if (colour.GetWidth() != alpha.GetWidth() || colour.GetHeight() != alpha.GetHeight())
    return false;
  KivRect srcRect;
  args.ReadRect(&srcRect, colour.GetWidth(), colour.GetHeight());
  if (RectIsEmpty(srcRect))
    return false;
  const bool bMaskAlpha = Kiv_ImageScriptAlphaInUse(alpha);
  // Alpha is copied straight across only on request and when both the mask image and the target
  // have alpha in use. A mask with alpha alone blends the colour by it.
  const bool bCopy = bCopyAlpha && bMaskAlpha && Kiv_ImageScriptAlphaInUse(target);
  Kiv_ImageScriptDrawMapping(target, colour, x, y, srcRect, [&](int32_t tx, int32_t ty, int32_t sx, int32_t sy) {
    const KitColor c = colour.GetPixelColor(sx, sy, false);
    const uint8_t a = alpha.AlphaGet(sx, sy);
    if (bCopy) {
      target.SetPixelColor(tx, ty, c, false);
      target.AlphaSet(tx, ty, a);
    } else if (bMaskAlpha) {
      target.SetPixelColor(tx, ty, Kiv_ImageScriptBlend(c, target.GetPixelColor(tx, ty, false), a), false);
    } else {
      target.SetPixelColor(tx, ty, c, false);
    }
  });
  Kiv_ImageScriptNoteFile(run.m_Context, szColourFile);
  Kiv_ImageScriptNoteFile(run.m_Context, szAlphaFile);
  return true;
}

// --- fills and colour replacement ---

bool CmdFill(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun&) {
  KitColor colour;
  if (!args.ReadColour(&colour))
    return false;
  KivRect r;
  args.ReadRect(&r, target.GetWidth(), target.GetHeight());
  // The rectangle is optional.
  ForRect(r, [&](int32_t x, int32_t y) { SetRgbTop(target, x, y, colour); });
  return true;
}

bool SetIf(CKivImageScriptArgs& args, KitImage& target, bool bWhenEqual) {
  KitColor find, colour;
  if (!args.ReadColour(&find) || !args.ReadColour(&colour))
    return false;
  // bWhenEqual selects whether pixels matching find, or all other pixels, take the new colour.
  ForImage(target, [&](int32_t x, int32_t y) {
    if (SameRgb(GetTop(target, x, y), find) == bWhenEqual)
      SetRgbTop(target, x, y, colour);
  });
  return true;
}

bool CmdSetIfColor(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun&) {
  return SetIf(args, target, true);
}

bool CmdSetIfNotColor(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun&) {
  return SetIf(args, target, false);
}

bool CmdSetIfColorAndOnEdge(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun&) {
  KitColor find, colour;
  if (!args.ReadColour(&find) || !args.ReadColour(&colour))
    return false;
  const int32_t W = target.GetWidth(), H = target.GetHeight();
  auto test = [&](int32_t x, int32_t y) {
    if (SameRgb(GetTop(target, x, y), find))
      SetRgbTop(target, x, y, colour);
  };
  // Columns 0 and W-1 are covered for every row. The row loop then skips the corners, so each
  // border pixel is tested once; the size checks stop a 1-pixel-wide or high image from testing
  // the same pixel twice.
  for (int32_t y = 0; y < H; ++y) {
    test(0, y);
    if (W > 1)
      test(W - 1, y);
  }
  for (int32_t x = 1; x <= W - 2; ++x) {
    test(x, 0);
    if (H > 1)
      test(x, H - 1);
  }
  return true;
}

bool CmdSetIfColorAndNearColor(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun&) {
  KitColor find, near, colour;
  if (!args.ReadColour(&find) || !args.ReadColour(&near) || !args.ReadColour(&colour))
    return false;
  const int32_t W = target.GetWidth(), H = target.GetHeight();
  // Images narrower or shorter than 3 have no interior centre and are refused.
  if (W < 3 || H < 3)
    return false;
  // Kit rows count from the bottom, the order the centres are visited in.
  for (int32_t cy = 1; cy <= H - 2; ++cy) {
    for (int32_t cx = 1; cx <= W - 2; ++cx) {
      // Changes made earlier in the scan are seen as they now are by later centres.
      if (!SameRgb(target.GetPixelColor(cx, cy, false), near))
        continue;
      for (int32_t ny = cy - 1; ny <= cy + 1; ++ny) {
        for (int32_t nx = cx - 1; nx <= cx + 1; ++nx) {
          if ((nx != cx || ny != cy) && SameRgb(target.GetPixelColor(nx, ny, false), find))
            target.SetPixelColor(nx, ny, colour, false);
        }
      }
    }
  }
  return true;
}

bool CmdRecolorRange(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun&) {
  KitColor tLow, tHigh;
  if (!args.ReadColour(&tLow) || !args.ReadColour(&tHigh))
    return false;
  // Without a source range, the default 0 to white covers every colour. Only pixels inside the
  // source range on all three channels are recoloured.
  KitColor sLow{0, 0, 0, 0}, sHigh = kWhite;
  args.ReadColour(&sLow);
  args.ReadColour(&sHigh);
  KivRect r;
  args.ReadRect(&r, target.GetWidth(), target.GetHeight());
  // A linear map of source [sl, sh] onto target [tl, th], truncated and clamped. Mapping 0..255
  // onto 100..200 sends 128 to 128 * 0.392 + 100 = 150. A one-value source range gives tl.
  auto map = [](uint8_t c, uint8_t sl, uint8_t sh, uint8_t tl, uint8_t th) -> uint8_t {
    if (sh == sl)
      return tl;
    const double dSlope = (static_cast<double>(th) - tl) / (static_cast<double>(sh) - sl);
    const double v = std::trunc(c * dSlope + (tl - sl * dSlope));
    return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
  };
  ForRect(r, [&](int32_t x, int32_t y) {
    KitColor c = GetTop(target, x, y);
    if (!RgbWithin(c, sLow, sHigh))
      return;
    c.nRed = map(c.nRed, sLow.nRed, sHigh.nRed, tLow.nRed, tHigh.nRed);
    c.nGreen = map(c.nGreen, sLow.nGreen, sHigh.nGreen, tLow.nGreen, tHigh.nGreen);
    c.nBlue = map(c.nBlue, sLow.nBlue, sHigh.nBlue, tLow.nBlue, tHigh.nBlue);
    SetRgbTop(target, x, y, c);
  });
  return true;
}

bool CmdGrayscale(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun&) {
  KivRect r;
  args.ReadRect(&r, target.GetWidth(), target.GetHeight());
  KitColor weights = kWhite;
  int32_t nAdd = 0, nMultiplier = 1, nDivisor = 1, nOffset = 0;
  // Arguments come in this order after the rectangle. Default weights of 255 each sum to 765, so
  // (30, 60, 90) gives 255 * 180 / 765 = 60.
  args.ReadColour(&weights);
  args.ReadInt(&nAdd);
  args.ReadInt(&nMultiplier);
  args.ReadInt(&nDivisor);
  args.ReadInt(&nOffset);
  // Unsigned 32-bit arithmetic: a negative intermediate wraps to a large value and ends as 255. All weights
  // 0 count their sum as 1 rather than dividing by zero.
  uint32_t nWeightSum = uint32_t{weights.nRed} + weights.nGreen + weights.nBlue;
  if (nWeightSum == 0)
    nWeightSum = 1;
  // A divisor of 0 is treated as 1.
  const uint32_t nDiv = nDivisor == 0 ? 1u : static_cast<uint32_t>(nDivisor);
  ForRect(r, [&](int32_t x, int32_t y) {
    KitColor c = GetTop(target, x, y);
    const uint32_t nWeighted =
        uint32_t{c.nBlue} * weights.nBlue + uint32_t{c.nGreen} * weights.nGreen + uint32_t{c.nRed} * weights.nRed;
    uint32_t v = (nWeighted / nWeightSum + static_cast<uint32_t>(nAdd)) * static_cast<uint32_t>(nMultiplier) / nDiv +
                 static_cast<uint32_t>(nOffset);
    if (v > 255)
      v = 255;
    c.nRed = c.nGreen = c.nBlue = static_cast<uint8_t>(v);
    SetRgbTop(target, x, y, c);
  });
  return true;
}

// --- geometric transforms ---

bool CmdRotateLeft(CKivImageScriptArgs&, KitImage& target, const CKivImageScriptRun&) {
  return target.RotateLeft();
}

bool CmdRotateRight(CKivImageScriptArgs&, KitImage& target, const CKivImageScriptRun&) {
  return target.RotateRight();
}

bool CmdRotate180(CKivImageScriptArgs&, KitImage& target, const CKivImageScriptRun&) {
  return target.Rotate180();
}

bool CmdFlip(CKivImageScriptArgs&, KitImage& target, const CKivImageScriptRun&) {
  return target.Flip();
}

bool CmdMirror(CKivImageScriptArgs&, KitImage& target, const CKivImageScriptRun&) {
  return target.Mirror();
}

void SwapRgb(KitImage& image, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Both pixels are read before either is written, so the pair is exchanged rather than
  // duplicated.
  const KitColor a = GetTop(image, x1, y1);
  const KitColor b = GetTop(image, x2, y2);
  SetRgbTop(image, x1, y1, b);
  SetRgbTop(image, x2, y2, a);
}

bool CmdFlipInRegion(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun&) {
  KivRect r;
  args.ReadRect(&r, target.GetWidth(), target.GetHeight());
  // Rows swap from the outside in: for rows 2 to 6, 2 swaps with 6 and 3 with 5, while 4 stays.
  for (int32_t top = r.nTop, bottom = r.nBottom; top < bottom; ++top, --bottom)
    for (int32_t x = r.nLeft; x <= r.nRight; ++x)
      SwapRgb(target, x, top, x, bottom);
  return true;
}

bool CmdMirrorInRegion(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun&) {
  KivRect r;
  args.ReadRect(&r, target.GetWidth(), target.GetHeight());
  for (int32_t left = r.nLeft, right = r.nRight; left < right; ++left, --right)
    for (int32_t y = r.nTop; y <= r.nBottom; ++y)
      SwapRgb(target, left, y, right, y);
  return true;
}

bool CmdTranslate(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun&) {
  int32_t dx = 0, dy = 0;
  if (!args.ReadInt(&dx) || !args.ReadInt(&dy))
    return false;
  const int32_t W = target.GetWidth(), H = target.GetHeight();
  KivRect r;
  args.ReadRect(&r, W, H);
  KitColor fill;
  const bool bFill = args.ReadColour(&fill);
  int32_t nFillAlpha = 0;
  // Fill alpha needs both a value and an alpha channel on the target; the alpha switch is not
  // consulted here.
  const bool bFillAlpha = args.ReadInt(&nFillAlpha) && target.HasAlpha();
  if (!target.IsValid())
    return false;
  // Reads come from copy, taken before the loop writes, so that pixels already moved are not read
  // again as sources.
  const KitImage copy = target;
  const bool bAlpha = Kiv_ImageScriptAlphaInUse(target);
  ForRect(r, [&](int32_t sx, int32_t sy) {
    int64_t tx = int64_t{sx} + dx;
    int64_t ty = int64_t{sy} + dy;
    if (tx >= 0 && tx < W && ty >= 0 && ty < H) {
      const auto x = static_cast<int32_t>(tx), y = static_cast<int32_t>(ty);
      SetRgbTop(target, x, y, GetTop(copy, sx, sy));
      if (bAlpha)
        target.AlphaSet(x, Kiv_KitRow(target, y), copy.AlphaGet(sx, Kiv_KitRow(copy, sy)));
      return;
    }
    // The uncovered strip: the position wrapped once across the edges it left by.
    tx += tx < 0 ? W : (tx >= W ? -W : 0);
    ty += ty < 0 ? H : (ty >= H ? -H : 0);
    if (tx < 0 || tx >= W || ty < 0 || ty >= H)
      return;
    const auto x = static_cast<int32_t>(tx), y = static_cast<int32_t>(ty);
    if (bFill)
      SetRgbTop(target, x, y, fill);
    if (bFillAlpha)
      target.AlphaSet(x, Kiv_KitRow(target, y), static_cast<uint8_t>(nFillAlpha & 0xFF));
  });
  return true;
}

bool CmdRotate(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun&) {
  int32_t nAngle = 0;
  if (!args.ReadInt(&nAngle))
    return false;
  int32_t nFilter = kDefaultFilter, nOverflow = kDefaultOverflow;
  KitColor background{0, 0, 0, 0};
  bool bExactRightAngles = true, bKeepSize = true;
  args.ReadFilter(&nFilter);
  args.ReadOverflow(&nOverflow);
  args.ReadColour(&background);
  args.ReadBool(&bExactRightAngles);
  args.ReadBool(&bKeepSize);
  if (!target.IsValid())
    return false;
  // The angle is in thousandths of a degree: 90000 is 90 degrees.
  const double dDegrees = nAngle / kThousand;
  if (!bKeepSize) {
    // The turned picture's bounding box, checked before the kit allocates it.
    const double dRadians = dDegrees * std::numbers::pi / 180.0;
    const double c = std::fabs(std::cos(dRadians)), s = std::fabs(std::sin(dRadians));
    const double w = target.GetWidth(), h = target.GetHeight();
    // 100 x 50 at 45 degrees: each side is about 106.07, truncated to 106, plus 2, so 108 x 108 is
    // checked.
    if (!Kiv_ImageScriptSizeAllowed(static_cast<int64_t>(w * c + h * s) + 2, static_cast<int64_t>(w * s + h * c) + 2))
      return false;
  }
  return target.Rotate(static_cast<float>(dDegrees), static_cast<plat::KitInterpolation>(nFilter),
                       static_cast<plat::KitOverflow>(nOverflow), &background, bExactRightAngles, bKeepSize);
}

bool ResampleTo(CKivImageScriptArgs& args, KitImage& target, int64_t nWidth, int64_t nHeight) {
  int32_t nFilter = kDefaultFilter, nOverflow = kDefaultOverflow;
  bool bNoAveraging = true;
  args.ReadFilter(&nFilter);
  args.ReadOverflow(&nOverflow);
  args.ReadBool(&bNoAveraging);
  // The size check runs before the kit allocates.
  if (!target.IsValid() || !Kiv_ImageScriptSizeAllowed(nWidth, nHeight))
    return false;
  return target.Resample(static_cast<int>(nWidth), static_cast<int>(nHeight),
                         static_cast<plat::KitInterpolation>(nFilter), static_cast<plat::KitOverflow>(nOverflow),
                         bNoAveraging);
}

bool CmdResample(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun&) {
  int32_t nWidth = 0, nHeight = 0;
  if (!args.ReadInt(&nWidth) || !args.ReadInt(&nHeight))
    return false;
  return ResampleTo(args, target, nWidth, nHeight);
}

bool CmdResamplePercent(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun&) {
  int32_t nWidthFactor = 0, nHeightFactor = 0;
  if (!args.ReadInt(&nWidthFactor) || !args.ReadInt(&nHeightFactor))
    return false;
  // Factors are in thousandths: 200 x 100 with 1500 and 500 gives 300 x 50. A 1-pixel side at 500
  // truncates to 0 and is refused.
  return ResampleTo(args, target, int64_t{target.GetWidth()} * nWidthFactor / 1000,
                    int64_t{target.GetHeight()} * nHeightFactor / 1000);
}

// --- alpha channel ---

bool CmdCreateMask(CKivImageScriptArgs&, KitImage& target, const CKivImageScriptRun&) {
  // Succeeds at once when the channel already exists.
  return target.HasAlpha() || target.AlphaCreate();
}

bool CmdFillMask(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun&) {
  uint8_t nAlpha = 0;
  if (!args.ReadByte(&nAlpha))
    return false;
  KivRect r;
  args.ReadRect(&r, target.GetWidth(), target.GetHeight());
  // The arguments are read before this check, so a refusal still consumes them.
  if (!Kiv_ImageScriptAlphaInUse(target))
    return false;
  ForRect(r, [&](int32_t x, int32_t y) { target.AlphaSet(x, Kiv_KitRow(target, y), nAlpha); });
  return true;
}

bool CmdSetMaskIfColor(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun&) {
  uint8_t nAlpha = 0;
  KitColor low;
  if (!args.ReadByte(&nAlpha) || !args.ReadColour(&low))
    return false;
  // Without a second colour, the range holds only low itself.
  KitColor high = low;
  args.ReadColour(&high);
  KivRect r;
  args.ReadRect(&r, target.GetWidth(), target.GetHeight());
  if (!Kiv_ImageScriptAlphaInUse(target))
    return false;
  ForRect(r, [&](int32_t x, int32_t y) {
    if (RgbWithin(GetTop(target, x, y), low, high))
      target.AlphaSet(x, Kiv_KitRow(target, y), nAlpha);
  });
  return true;
}

bool CmdComputeMaskFromColor(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun&) {
  int32_t n[9] = {};
  for (int32_t& v : n) {
    if (!args.ReadInt(&v))
      return false;
  }
  KitColor low;
  if (!args.ReadColour(&low))
    return false;
  KitColor high = low;
  args.ReadColour(&high);
  KivRect r;
  args.ReadRect(&r, target.GetWidth(), target.GetHeight());
  if (n[6] == 0 || n[7] == 0 || n[8] == 0 || !Kiv_ImageScriptAlphaInUse(target))
    return false;
  // Wide arithmetic: the script's weights may be any 32-bit values.
  ForRect(r, [&](int32_t x, int32_t y) {
    const KitColor c = GetTop(target, x, y);
    if (!RgbWithin(c, low, high))
      return;
    // For each channel, (c * multiplier + addend) / divisor; the three results are averaged and
    // clamped to 0..255. Multipliers 1, addends 0 and divisors 1 turn (30, 60, 90) into alpha 60.
    const int64_t v = ((int64_t{c.nRed} * n[0] + n[3]) / n[6] + (int64_t{c.nGreen} * n[1] + n[4]) / n[7] +
                       (int64_t{c.nBlue} * n[2] + n[5]) / n[8]) /
                      3;
    target.AlphaSet(x, Kiv_KitRow(target, y), static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)));
  });
  return true;
}

// Copies a rectangle (rows counted from the bottom) between the kit image and a 32-bit image whose rows are
// also counted from the bottom.
void CopyRectToRGBA(const KitImage& image, CKivImageRGBA32Generic& rgba, const KivRect& r, bool bAlpha) {
  uint32_t* pPixels = rgba.GetPixels();
  ForRect(r, [&](int32_t x, int32_t y) {
    const KitColor c = image.GetPixelColor(x, y, false);
    // Without alpha, pixels are packed as fully opaque.
    const uint32_t a = bAlpha ? image.AlphaGet(x, y) : 255u;
    pPixels[static_cast<size_t>(y) * static_cast<size_t>(rgba.GetPitch()) + static_cast<size_t>(x)] =
        (a << 24) | PackRgb(c);
  });
}

void CopyRectFromRGBA(KitImage& image, CKivImageRGBA32Generic& rgba, const KivRect& r, bool bAlpha) {
  const uint32_t* pPixels = rgba.GetPixels();
  ForRect(r, [&](int32_t x, int32_t y) {
    const uint32_t p = pPixels[static_cast<size_t>(y) * static_cast<size_t>(rgba.GetPitch()) + static_cast<size_t>(x)];
    // Unpacks the low three bytes as blue, green and red. Alpha is written back only when asked
    // for.
    image.SetPixelColor(
        x, y, KitColor{static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p >> 16), 0}, false);
    if (bAlpha)
      image.AlphaSet(x, y, static_cast<uint8_t>(p >> 24));
  });
}

bool CmdMakeTransparent(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun&) {
  KitColor colour = kWhite;
  int32_t nScale = 255;
  args.ReadColour(&colour);
  args.ReadInt(&nScale);
  KivRect r;
  args.ReadRect(&r, target.GetWidth(), target.GetHeight());
  // Default white with scale 255 sets alpha to the mean of R, G and B. The alpha switch is not
  // consulted.
  if (!target.IsValid() || !target.AlphaCreate() || RectIsEmpty(r))
    return false;
  CKivImageRGBA32Generic rgba(target.GetWidth(), target.GetHeight());
  if (!rgba.IsValid())
    return false;
  // Only r is copied in and out, and the effect runs over r alone, so the rest of rgba is never
  // read.
  CopyRectToRGBA(target, rgba, r, true);
  if (!Kiv_RGBAMakeColourTransparent(&rgba, nullptr, PackRgb(colour), nScale, &r, &r))
    return false;
  CopyRectFromRGBA(target, rgba, r, true);
  return true;
}

// --- filters ---

bool CmdLight(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun&) {
  int32_t nBrightness = 0, nContrast = 0;
  if (!args.ReadInt(&nBrightness))
    return false;
  args.ReadInt(&nContrast);
  // The absolute values are taken in 64 bits so the most negative int32_t cannot overflow.
  // Brightness may be at most 255 either way and contrast at most 100.
  if (std::abs(int64_t{nBrightness}) > kMaxBrightness || std::abs(int64_t{nContrast}) > kMaxContrast)
    return false;
  return target.Light(nBrightness, nContrast);
}

bool CmdGamma(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun&) {
  int32_t nGamma = 0;
  if (!args.ReadInt(&nGamma))
    return false;
  const double dGamma = nGamma / kThousand;
  // 2200 is a gamma of 2.2. Values from 100 to 5000 are accepted.
  if (dGamma < kMinGamma || dGamma > kMaxGamma)
    return false;
  return target.Gamma(static_cast<float>(dGamma));
}

bool CmdFilter3(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun&) {
  int aKernel[9];
  for (int i = 0; i < 9; ++i) {
    // Each of the nine weights starts at the soft-blur value before its argument is read.
    int32_t n = kSoftBlur[i];
    args.ReadInt(&n);
    aKernel[i] = n;
  }
  int32_t nDivisor = kSoftBlurDivisor, nOffset = 0;
  args.ReadInt(&nDivisor);
  args.ReadInt(&nOffset);
  return target.Filter3x3(aKernel, nDivisor, nOffset);
}

bool CmdOutline(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun&) {
  // With crude scripts switched on, the outline counts as done without drawing.
  if (Kiv_ImageScriptsAreCrude())
    return true;
  int32_t nSize = kOutlineDefaultSize, nAlpha = 255, nGamma = 0, nFactor = 0;
  KitColor colour = kWhite, key = kWhite;
  bool bUseAlpha = true, bOutlineOnly = false;
  args.ReadInt(&nSize);
  args.ReadColour(&colour);
  args.ReadInt(&nAlpha);
  args.ReadColour(&key);
  args.ReadBool(&bUseAlpha);
  args.ReadBool(&bOutlineOnly);
  KivRect r;
  args.ReadRect(&r, target.GetWidth(), target.GetHeight());
  args.ReadInt(&nGamma);
  args.ReadInt(&nFactor);
  if (nSize < kOutlineMinSize || !target.IsValid() || RectIsEmpty(r))
    return false;
  if (nGamma <= 0)
    nGamma = kOutlineDefaultGamma;
  if (nFactor < 1)
    nFactor = kOutlineDefaultFactor;
  nFactor = std::min(nFactor, kOutlineMaxFactor);

  const bool bImageAlpha = Kiv_ImageScriptAlphaInUse(target);
  // Without image alpha, the shape comes from the key colour instead.
  if (!bImageAlpha)
    bUseAlpha = false;
  CKivImageRGBA32Generic rgba(target.GetWidth(), target.GetHeight());
  if (!rgba.IsValid())
    return false;
  // Outside the rectangle the copy holds the key colour with alpha 0, which marks nothing as shape.
  std::fill(rgba.GetPixels(), rgba.GetPixels() + rgba.GetPixelCount(), PackRgb(key));
  CopyRectToRGBA(target, rgba, r, bImageAlpha);
  // Only the low byte of the alpha argument is used, so 300 becomes 44.
  const uint32_t uColour = (static_cast<uint32_t>(nAlpha & 0xFF) << 24) | PackRgb(colour);
  // The same image is passed as source and destination; Kiv_RGBAOutline saves the original before
  // painting.
  if (!Kiv_RGBAOutline(&rgba, &rgba, uColour, PackRgb(key), bUseAlpha, nFactor, bOutlineOnly, &r, nSize / kThousand,
                       nGamma / kThousand))
    return false;
  CopyRectFromRGBA(target, rgba, r, bImageAlpha);
  return true;
}

struct CommandEntry {
  const char* pszWord;
  KivImageScriptCommand pCommand;
};

constexpr CommandEntry kCommands[] = {
    {"startsize", &Kiv_ImageScriptStartSize},
    {"startimage", &Kiv_ImageScriptStartImage},
    {"draw", &CmdDraw},
    {"drawtrans", &CmdDrawTrans},
    {"drawaltmask", &CmdDrawAltMask},
    {"fill", &CmdFill},
    {"setifcolor", &CmdSetIfColor},
    {"setifnotcolor", &CmdSetIfNotColor},
    {"setifcolorandonedge", &CmdSetIfColorAndOnEdge},
    {"setifcolorandnearcolor", &CmdSetIfColorAndNearColor},
    {"recolorrange", &CmdRecolorRange},
    {"grayscale", &CmdGrayscale},
    {"greyscale", &CmdGrayscale},
    {"rotateleft", &CmdRotateLeft},
    {"rotateright", &CmdRotateRight},
    {"rotate180", &CmdRotate180},
    {"flip", &CmdFlip},
    {"flipy", &CmdFlip},
    {"mirror", &CmdMirror},
    {"flipx", &CmdMirror},
    {"flipinregion", &CmdFlipInRegion},
    {"flipyinregion", &CmdFlipInRegion},
    {"mirrorinregion", &CmdMirrorInRegion},
    {"flipxinregion", &CmdMirrorInRegion},
    {"translate", &CmdTranslate},
    {"rotate", &CmdRotate},
    {"resample", &CmdResample},
    {"resamplepercent", &CmdResamplePercent},
    {"createmask", &CmdCreateMask},
    {"fillmask", &CmdFillMask},
    {"setmaskifcolor", &CmdSetMaskIfColor},
    {"computemaskfromcolor", &CmdComputeMaskFromColor},
    {"maketransparent", &CmdMakeTransparent},
    {"light", &CmdLight},
    {"gamma", &CmdGamma},
    {"filter3", &CmdFilter3},
    {"outline", &CmdOutline},
    {"text", &Kiv_ImageScriptText},
    {"textallimg", &Kiv_ImageScriptTextAllImg},
    {"textraw", &Kiv_ImageScriptTextRaw},
    {"textallimgraw", &Kiv_ImageScriptTextAllImgRaw},
    {"texttrans", &Kiv_ImageScriptTextTrans},
    {"textallimgtrans", &Kiv_ImageScriptTextAllImgTrans},
};
// Fixes the table at 43 entries; adding or removing a command means changing this count.
static_assert(std::size(kCommands) == 43);

}  // namespace

// These public wrappers give the start commands fixed addresses, which the run loop compares
// against to recognise them.
bool Kiv_ImageScriptStartSize(CKivImageScriptArgs& args, plat::KitImage& target, const CKivImageScriptRun& run) {
  return CmdStartSize(args, target, run);
}

bool Kiv_ImageScriptStartImage(CKivImageScriptArgs& args, plat::KitImage& target, const CKivImageScriptRun& run) {
  return CmdStartImage(args, target, run);
}

KivImageScriptCommand Kiv_FindImageScriptCommand(const char* pszWord) {
  // The search is linear and case-insensitive and returns the first match. Synonyms share one
  // handler, and an unknown word gives null, which the run loop reports as an unknown command.
  for (const CommandEntry& entry : kCommands) {
    if (strcasecmp(pszWord, entry.pszWord) == 0)
      return entry.pCommand;
  }
  return nullptr;
}
