// The image-script text commands: keyed and raw text, per-key overrides, fit-to-rectangle, pictures in place
// of text, and text rendered with shadow and outline.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <limits>

#include "Src/core/KivInfo.h"
#include "Src/core/KivIntRange.h"
#include "Src/core/KivTextUtil.h"
#include "Src/graphics/KivImage.h"
#include "Src/graphics/KivImageScriptCommands.h"
#include "Src/graphics/KivText.h"
#include "Src/graphics/KivTextToImage.h"

namespace {

using plat::KitColor;
using plat::KitImage;

// Colours and opacities used when neither the script nor the info database sets them.
constexpr KitColor kDefaultTextColour{255, 255, 255, 0};
constexpr uint8_t kDefaultOpacity = 85;
constexpr uint8_t kDefaultShadowOpacity = 127;
// Fitting defaults (1/64 pixel) and the guards of the fitting loop.
constexpr int32_t kDefaultFitIncrement = 64;
constexpr int32_t kDefaultFitMinSize = 64;
// Caps FitToRect at 1024 measurements, whatever the increment and sizes.
constexpr int32_t kMaxFitSteps = 1024;
// "texttrans" outline: size in thousandths of a pixel, the smallest accepted, and the factor's limits.
constexpr int32_t kDefaultOutlineSize = 5500;
// Sizes below 500 reject the whole command. The default 5500 becomes an outline width of 5.5 after
// division by kThousand.
constexpr int32_t kMinOutlineSize = 500;
constexpr int32_t kDefaultOutlineFactor = 4;
// The outline factor is clamped to 1..16: 0 gives 1 and 20 gives 16.
constexpr int32_t kMaxOutlineFactor = 16;
constexpr double kThousand = 1000.0;
constexpr int32_t kPercent = 100;

// The option words after the spacing adjustment, in script order, with the flag each switches on.
constexpr uint32_t kOptionFlags[] = {
    kKivTextNoAntiAlias, kKivTextNoTrueXPos,       kKivTextNoTrueYPos,       kKivTextUseHinting,
    kKivTextClipToRect,  kKivTextAlignYMinToPixel, kKivTextAlignYMaxToPixel, kKivTextWrapOnChars,
};
// The database parameter names, in the same index order as kOptionFlags. A value of "true" at
// index i sets kOptionFlags[i].
constexpr const char* kOptionParams[] = {
    "disable_anti_aliasing", "disable_true_x_pos",   "disable_true_y_pos",   "use_hinting",
    "clip_to_rect",          "sub_pixel_align_ymin", "sub_pixel_align_ymax", "wrap_on_chars",
};
// Both kOptionFlags and kOptionParams have this many entries, and aszOptions is sized by it.
constexpr int kOptionCount = 8;
// The raw commands know only the first option word.
constexpr int kRawOptionCount = 1;
// The same size as the lexer's word buffer, so NextWord writes straight into TextSettings fields.
constexpr int32_t kWordSize = kKivImageScriptLineBuffer;

// The info database the text settings are looked up in. The text system is initialised with the localised
// texts, which the engine pointer designates as well.
CKivInfo* TextInfoOf(CKivText* pText) {
  return pText != nullptr ? g_pTextInfo : nullptr;
}

// Red goes in the low byte: {0x12, 0x34, 0x56} packs to 0x563412. ToRgb packs the same colour to
// 0x123456.
uint32_t ToTextSystemColour(KitColor c) {
  return uint32_t{c.nRed} | (uint32_t{c.nGreen} << 8) | (uint32_t{c.nBlue} << 16);
}

// Used for the renderer options and for the 32-bit pixel copy, where alpha is added above bit 24.
uint32_t ToRgb(KitColor c) {
  return (uint32_t{c.nRed} << 16) | (uint32_t{c.nGreen} << 8) | c.nBlue;
}

// snprintf truncates to 1023 characters and always terminates. A null source gives an empty word.
void CopyWord(char (&szOut)[kWordSize], const char* pszIn) {
  std::snprintf(szOut, sizeof(szOut), "%s", pszIn != nullptr ? pszIn : "");
}

// Everything a text command gathers from the script, then from the info database.
struct TextSettings {
  // The first word of the line: the key for the keyed commands, and the text itself for the raw
  // ones.
  char szKey[kWordSize] = {};
  // Edges are inclusive. In the Rect form, x2 is at most the image width minus 1.
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  char szFont[kWordSize] = {};
  // Compared with nFitMinSize and lowered by nFitIncrement, so these share the fitting units.
  int32_t nSizeX = 0, nSizeY = 0;
  KitColor colour = kDefaultTextColour;
  uint8_t nOpacity = kDefaultOpacity;
  int32_t nShadowX = 0, nShadowY = 0;
  KitColor shadowColour{0, 0, 0, 0};
  uint8_t nShadowOpacity = kDefaultShadowOpacity;
  int32_t nLineSpacing = 0;
  char szHoriz[kWordSize] = {};
  char szVert[kWordSize] = {};
  char szWordWrap[kWordSize] = {};
  int32_t nSpacingAdj = 0;
  // The keyed and trans commands fill all eight entries; the raw commands fill only the first.
  char aszOptions[kOptionCount][kWordSize] = {};
  // A percentage; below 1, ApplyFontScale changes nothing.
  int32_t nFontScale = 0;
  int32_t nImageAdjX = 0, nImageAdjY = 0;
  bool bImageCopyAlpha = false;
  bool bFit = false;
  int32_t nFitIncrement = kDefaultFitIncrement;
  int32_t nFitMinSize = kDefaultFitMinSize;
  // Integer-divided by 64 in FitToRect, so 128 reserves 2 pixels and 100 reserves 1.
  int32_t nBorderTop = 0, nBorderBottom = 0, nBorderLeft = 0, nBorderRight = 0;
  const char* pszImage = nullptr;  // the key's picture, owned by the info database
};

// Rect reads four corners. Offsets reads dx and dy and spans the whole image shifted by them.
enum class RectForm { Rect, Offsets };

// Reads the arguments shared by all six commands, from the key (or text) on. False when a required one is
// missing.
bool ReadTextArgs(CKivImageScriptArgs& args, const KitImage& target, RectForm form, int nOptionWords, TextSettings* s) {
  // The key, the rectangle or offsets, the font and both sizes are required. Every later value is
  // optional and keeps its default once the line runs out.
  if (!args.NextWord(s->szKey))
    return false;
  if (form == RectForm::Rect) {
    KivRect r;
    if (!args.ReadRect(&r, target.GetWidth(), target.GetHeight()))
      return false;
    s->x1 = r.nLeft;
    s->y1 = r.nTop;
    s->x2 = r.nRight;
    s->y2 = r.nBottom;
  } else {
    int32_t dx = 0, dy = 0;
    if (!args.ReadInt(&dx) || !args.ReadInt(&dy))
      return false;
    s->x1 = dx;
    s->y1 = dy;
    // Example: for a 200x100 image with dx 10 and dy -5, the span is 10,-5 to 209,94. Unlike the
    // Rect form, it is not limited to the image.
    s->x2 = Kiv_ClampToInt32(int64_t{target.GetWidth()} - 1 + dx);
    s->y2 = Kiv_ClampToInt32(int64_t{target.GetHeight()} - 1 + dy);
  }
  if (!args.NextWord(s->szFont) || !args.ReadInt(&s->nSizeX) || !args.ReadInt(&s->nSizeY))
    return false;
  args.ReadColour(&s->colour);
  args.ReadByte(&s->nOpacity);
  args.ReadInt(&s->nShadowX);
  args.ReadInt(&s->nShadowY);
  args.ReadColour(&s->shadowColour);
  args.ReadByte(&s->nShadowOpacity);
  args.ReadInt(&s->nLineSpacing);
  args.NextWord(s->szHoriz);
  args.NextWord(s->szVert);
  args.NextWord(s->szWordWrap);
  args.ReadInt(&s->nSpacingAdj);
  // nOptionWords is kOptionCount for the keyed and trans commands and kRawOptionCount for the raw
  // ones.
  for (int i = 0; i < nOptionWords; ++i)
    args.NextWord(s->aszOptions[i]);
  return true;
}

// The fitting settings: "text_defaults" first, then the key's element.
void ReadFitSettings(const CKivInfoElem* pElem, TextSettings* s) {
  // Each parameter defaults to the current value. An absent parameter keeps what "text_defaults"
  // or the script gave, which is what lets the key's element be layered on top.
  if (pElem == nullptr)
    return;
  s->bFit = pElem->GetParamBool("scale_font_to_fit_rect_enabled", s->bFit);
  s->nFitIncrement = pElem->GetParamInt("scale_font_to_fit_rect_increment", s->nFitIncrement);
  s->nFitMinSize = pElem->GetParamInt("scale_font_to_fit_rect_min_font_size", s->nFitMinSize);
  s->nBorderTop = pElem->GetParamInt("scale_font_to_fit_rect_top_border", s->nBorderTop);
  s->nBorderBottom = pElem->GetParamInt("scale_font_to_fit_rect_bottom_border", s->nBorderBottom);
  s->nBorderLeft = pElem->GetParamInt("scale_font_to_fit_rect_left_border", s->nBorderLeft);
  s->nBorderRight = pElem->GetParamInt("scale_font_to_fit_rect_right_border", s->nBorderRight);
}

uint8_t LowByte(int32_t n) {
  return static_cast<uint8_t>(n & 0xFF);
}

void ApplyKeyOverrides(const CKivInfoElem* e, TextSettings* s) {
  // An absolute parameter replaces the script value and a relative one is added. Example: script
  // x1 10 with only xmin_rel 5 gives 15; xmin_abs 40 with xmin_rel -3 gives 37. The sum is formed
  // in 64 bits.
  auto edge = [e](const char* pszAbs, const char* pszRel, int32_t nScript) {
    return Kiv_ClampToInt32(int64_t{e->GetParamInt(pszAbs, nScript)} + e->GetParamInt(pszRel, 0));
  };
  s->x1 = edge("xmin_abs", "xmin_rel", s->x1);
  s->y1 = edge("ymin_abs", "ymin_rel", s->y1);
  s->x2 = edge("xmax_abs", "xmax_rel", s->x2);
  s->y2 = edge("ymax_abs", "ymax_rel", s->y2);
  CopyWord(s->szFont, e->GetParamStr("font_name", s->szFont));
  s->nFontScale = e->GetParamInt("font_scale", s->nFontScale);
  s->nSizeX = e->GetParamInt("font_size_x", s->nSizeX);
  s->nSizeY = e->GetParamInt("font_size_y", s->nSizeY);
  // Database bytes keep only their low 8 bits, so 300 gives 44. The script's ReadByte would clamp
  // the same value to 255.
  s->colour.nRed = LowByte(e->GetParamInt("font_color_red", s->colour.nRed));
  s->colour.nGreen = LowByte(e->GetParamInt("font_color_green", s->colour.nGreen));
  s->colour.nBlue = LowByte(e->GetParamInt("font_color_blue", s->colour.nBlue));
  s->nOpacity = LowByte(e->GetParamInt("font_opacity", s->nOpacity));
  s->nShadowX = e->GetParamInt("font_shadow_x", s->nShadowX);
  s->nShadowY = e->GetParamInt("font_shadow_y", s->nShadowY);
  s->shadowColour.nRed = LowByte(e->GetParamInt("font_shadow_color_red", s->shadowColour.nRed));
  s->shadowColour.nGreen = LowByte(e->GetParamInt("font_shadow_color_green", s->shadowColour.nGreen));
  s->shadowColour.nBlue = LowByte(e->GetParamInt("font_shadow_color_blue", s->shadowColour.nBlue));
  s->nShadowOpacity = LowByte(e->GetParamInt("font_shadow_opacity", s->nShadowOpacity));
  s->nLineSpacing = e->GetParamInt("line_spacing", s->nLineSpacing);
  CopyWord(s->szHoriz, e->GetParamStr("horiz_center", s->szHoriz));
  CopyWord(s->szVert, e->GetParamStr("vert_center", s->szVert));
  CopyWord(s->szWordWrap, e->GetParamStr("word_wrap", s->szWordWrap));
  for (int i = 0; i < kOptionCount; ++i)
    CopyWord(s->aszOptions[i], e->GetParamStr(kOptionParams[i], s->aszOptions[i]));
  s->nSpacingAdj = e->GetParamInt("spacing_adj", s->nSpacingAdj);
  s->nImageAdjX = e->GetParamInt("image_adj_x", s->nImageAdjX);
  s->nImageAdjY = e->GetParamInt("image_adj_y", s->nImageAdjY);
  s->bImageCopyAlpha = e->GetParamBool("imagecopyalpha", s->bImageCopyAlpha);
  // The default is nullptr, so only a key element with an "image" parameter selects a picture. The
  // pointer is kept, not the text.
  s->pszImage = e->GetParamStr("image", nullptr);
}

// An empty or unknown alignment word sets no alignment bit, which leaves the centred placement
// (see DrawPicture). Wrapping is turned off only by "false", and options only by "true", both
// matched without regard to case.
uint32_t BuildFlags(const TextSettings& s) {
  uint32_t uFlags = 0;
  if (strcasecmp(s.szVert, "TOP") == 0)
    uFlags |= kKivTextAlignTop;
  else if (strcasecmp(s.szVert, "BOTTOM") == 0)
    uFlags |= kKivTextAlignBottom;
  if (strcasecmp(s.szHoriz, "LEFT") == 0)
    uFlags |= kKivTextAlignLeft;
  else if (strcasecmp(s.szHoriz, "RIGHT") == 0)
    uFlags |= kKivTextAlignRight;
  if (strcasecmp(s.szWordWrap, "false") == 0)
    uFlags |= kKivTextNoWordWrap;
  for (int i = 0; i < kOptionCount; ++i) {
    if (strcasecmp(s.aszOptions[i], "true") == 0)
      uFlags |= kOptionFlags[i];
  }
  return uFlags;
}

// Lowers the sizes until the measured text fits the rectangle less its borders. An increment below 1 would
// never end, so it counts as the default; the steps are capped as well.
void FitToRect(CKivText* pText, bool bByKey, uint32_t uFlags, TextSettings* s) {
  if (!s->bFit)
    return;
  const int32_t nIncrement = s->nFitIncrement < 1 ? kDefaultFitIncrement : s->nFitIncrement;
  const int32_t nMin = s->nFitMinSize;
  // Example: with both sizes 1024, increment 64 and minimum 64, each miss lowers the sizes by 64.
  // They reach 64 on the 15th measurement, and the loop then stops.
  for (int32_t nStep = 0; nStep < kMaxFitSteps; ++nStep) {
    int32_t l = s->x1, t = s->y1, r = s->x2, b = s->y2;
    const uint32_t uMeasureFlags = uFlags | kKivTextReturnBounds;
    const bool bMeasured =
        bByKey ? pText->MeasureTextByKey(&l, &t, &r, &b, s->szFont, s->nSizeX, s->nSizeY, s->nShadowX, s->nShadowY,
                                         s->nLineSpacing, uMeasureFlags, s->nSpacingAdj, s->szKey)
               : pText->Measure(&l, &t, &r, &b, s->szFont, s->nSizeX, s->nSizeY, s->nShadowX, s->nShadowY,
                                s->nLineSpacing, uMeasureFlags, s->nSpacingAdj, s->szKey);
    if (!bMeasured)
      return;
    // The measured bounds, returned through l, t, r and b, must lie inside the rectangle less the
    // borders. The comparisons are done in 64 bits.
    if (l >= int64_t{s->x1} + s->nBorderLeft / 64 && t >= int64_t{s->y1} + s->nBorderTop / 64 &&
        r <= int64_t{s->x2} - s->nBorderRight / 64 && b <= int64_t{s->y2} - s->nBorderBottom / 64)
      return;
    auto lower = [&](int32_t n) {
      // Sizes below 1 or already at the minimum are left alone. Lowering never goes under nMin:
      // 100 with increment 64 and minimum 64 becomes 64, not 36.
      if (n < 1 || n <= nMin)
        return n;
      return static_cast<int32_t>(std::max<int64_t>(int64_t{n} - nIncrement, nMin));
    };
    s->nSizeX = lower(s->nSizeX);
    s->nSizeY = lower(s->nSizeY);
    // Fitting ends once both sizes reach the minimum, even if the text still does not fit.
    if (s->nSizeX <= nMin && s->nSizeY <= nMin)
      return;
  }
}

// Runs after fitting, so the fit works on unscaled sizes. Example: scale 150 turns 1024 into 1536;
// results are capped at INT32_MAX, and sizes below 1 are kept.
void ApplyFontScale(TextSettings* s) {
  if (s->nFontScale < 1)
    return;
  auto scale = [&](int32_t n) {
    return n >= 1 ? static_cast<int32_t>(std::min<int64_t>(int64_t{n} * s->nFontScale / kPercent, INT32_MAX)) : n;
  };
  s->nSizeX = scale(s->nSizeX);
  s->nSizeY = scale(s->nSizeY);
}

// Draws the key's picture in place of the text, placed in the rectangle by the alignment.
bool DrawPicture(KitImage& target, const CKivImageScriptRun& run, const TextSettings& s, uint32_t uFlags) {
  KitImage picture;
  if (!Kiv_ImageScriptLoadImage(run, s.pszImage, false, true, &picture))
    return false;
  const int64_t w = picture.GetWidth(), h = picture.GetHeight();
  // Left puts the picture at x1 and right puts it at x2 - w. Otherwise it is centred: with x1 0,
  // x2 99 and w 20, x = 0 + 49 - 10 = 39.
  int64_t x = (uFlags & kKivTextAlignLeft) != 0    ? s.x1
              : (uFlags & kKivTextAlignRight) != 0 ? s.x2 - w
                                                   : int64_t{s.x1} + (int64_t{s.x2} - s.x1) / 2 - w / 2;
  int64_t y = (uFlags & kKivTextAlignTop) != 0      ? s.y1
              : (uFlags & kKivTextAlignBottom) != 0 ? s.y2 - h
                                                    : int64_t{s.y1} + (int64_t{s.y2} - s.y1) / 2 - h / 2;
  x += s.nImageAdjX;
  y += s.nImageAdjY;
  // A picture wholly outside the target still counts as success, but the file is not noted.
  if (x >= target.GetWidth() || y >= target.GetHeight() || x + w <= 0 || y + h <= 0)
    return true;
  // Alpha is copied only when the setting is on and both images use alpha. With only the picture's
  // alpha in use, pixels are blended by it. Otherwise they are copied as they are.
  const bool bPictureAlpha = Kiv_ImageScriptAlphaInUse(picture);
  const bool bCopyAlpha = s.bImageCopyAlpha && bPictureAlpha && Kiv_ImageScriptAlphaInUse(target);
  const KivRect whole{0, 0, picture.GetWidth() - 1, picture.GetHeight() - 1};
  Kiv_ImageScriptDrawMapping(
      target, picture, static_cast<int32_t>(x), static_cast<int32_t>(y), whole,
      [&](int32_t tx, int32_t ty, int32_t sx, int32_t sy) {
        const KitColor c = picture.GetPixelColor(sx, sy, true);
        if (bCopyAlpha) {
          target.SetPixelColor(tx, ty, c, false);
          target.AlphaSet(tx, ty, c.nAlpha);
        } else if (bPictureAlpha) {
          target.SetPixelColor(tx, ty, Kiv_ImageScriptBlend(c, target.GetPixelColor(tx, ty, false), c.nAlpha), false);
        } else {
          target.SetPixelColor(tx, ty, c, false);
        }
      });
  Kiv_ImageScriptNoteFile(run.m_Context, s.pszImage);
  return true;
}

// Steps shared by the keyed commands: overrides, flags, picture or fitting and scaling. *pbDone is set when
// the picture replaced the text.
bool PrepareKeyed(KitImage& target, const CKivImageScriptRun& run, TextSettings* s, uint32_t* puFlags, bool* pbDone) {
  // Order matters. The defaults' fit settings come first and the key's overrides and fit settings
  // next. Flags are built after the overrides so that database alignment words count. The picture
  // is checked before any fitting, and scaling comes last.
  CKivText* pText = run.m_Context.m_pText;
  *pbDone = false;
  if (CKivInfo* pInfo = TextInfoOf(pText)) {
    ReadFitSettings(pInfo->FindElem("text_defaults", nullptr, nullptr), s);
    if (const CKivInfoElem* pElem = pInfo->FindElem("text", "id", s->szKey)) {
      ApplyKeyOverrides(pElem, s);
      ReadFitSettings(pElem, s);
    }
  }
  *puFlags = BuildFlags(*s);
  if (s->pszImage != nullptr) {
    *pbDone = true;
    return DrawPicture(target, run, *s, *puFlags);
  }
  FitToRect(pText, true, *puFlags, s);
  ApplyFontScale(s);
  return true;
}

bool KeyedText(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun& run, RectForm form) {
  CKivText* pText = run.m_Context.m_pText;
  TextSettings s;
  if (pText == nullptr || !target.IsValid() || !ReadTextArgs(args, target, form, kOptionCount, &s))
    return false;
  uint32_t uFlags = 0;
  bool bDone = false;
  if (!PrepareKeyed(target, run, &s, &uFlags, &bDone) || bDone)
    return bDone;
  if (!pText->DrawTextByKey(&target, &s.x1, &s.y1, &s.x2, &s.y2, s.szFont, s.nSizeX, s.nSizeY,
                            ToTextSystemColour(s.colour), s.nOpacity, s.nShadowX, s.nShadowY,
                            ToTextSystemColour(s.shadowColour), s.nShadowOpacity, s.nLineSpacing, uFlags, s.nSpacingAdj,
                            s.szKey))
    return false;
  // The key is noted only after a successful draw.
  Kiv_ImageScriptNoteKey(run.m_Context, s.szKey);
  return true;
}

// No key overrides, no picture and no font scale apply here. Only "text_defaults" can enable
// fitting, and measuring uses Measure rather than MeasureTextByKey.
bool RawText(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun& run, RectForm form) {
  CKivText* pText = run.m_Context.m_pText;
  TextSettings s;
  if (pText == nullptr || !target.IsValid() || !ReadTextArgs(args, target, form, kRawOptionCount, &s))
    return false;
  if (CKivInfo* pInfo = TextInfoOf(pText))
    ReadFitSettings(pInfo->FindElem("text_defaults", nullptr, nullptr), &s);
  const uint32_t uFlags = BuildFlags(s);
  FitToRect(pText, false, uFlags, &s);
  return pText->DrawToKitImage(&target, &s.x1, &s.y1, &s.x2, &s.y2, s.szFont, s.nSizeX, s.nSizeY,
                               ToTextSystemColour(s.colour), s.nOpacity, s.nShadowX, s.nShadowY,
                               ToTextSystemColour(s.shadowColour), s.nShadowOpacity, s.nLineSpacing, uFlags,
                               s.nSpacingAdj, s.szKey);
}

// nMode stays -1 unless the first word names a mode. The alpha factors are read only for COMBINE
// and COMBINEAVG.
struct TransSettings {
  int32_t nMode = -1;
  int32_t nTextAlphaFactor = 255, nShadowAlphaFactor = 255;
  bool bOutline = false;
  int32_t nOutlineSize = kDefaultOutlineSize;
  KitColor outlineColour{255, 255, 255, 0};
  int32_t nOutlineOpacity = 255, nOutlineAlphaFactor = 255;
  int32_t nOutlineFactor = kDefaultOutlineFactor;
  bool bAroundShadow = false;
};

// Clamps rather than masking: 300 gives 255 and -1 gives 0, unlike LowByte.
uint8_t ToByte(int32_t n) {
  return static_cast<uint8_t>(std::clamp(n, 0, 255));
}

bool TransText(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun& run, RectForm form) {
  // The alpha channel comes first, whatever happens to the rest of the line.
  if (!target.IsValid() || !target.AlphaCreate())
    return false;
  CKivText* pText = run.m_Context.m_pText;
  if (pText == nullptr)
    return false;
  TransSettings t;
  char szWord[kWordSize];
  if (!args.NextWord(szWord))
    return false;
  constexpr const char* kModes[] = {"NORMAL", "SET", "COMBINE", "COMBINEAVG", "NOTRANS"};
  // The mode is kKivTextRenderNormal plus the word's index in kModes, so SET gives
  // kKivTextRenderNormal + 1.
  for (int i = 0; i < 5; ++i) {
    if (strcasecmp(szWord, kModes[i]) == 0)
      t.nMode = kKivTextRenderNormal + i;
  }
  if (t.nMode == kKivTextRenderCombine || t.nMode == kKivTextRenderCombineAvg) {
    args.ReadInt(&t.nTextAlphaFactor);
    args.ReadInt(&t.nShadowAlphaFactor);
  }
  // This word is consumed even when it is not OUTLINE, so the key always follows it.
  if (!args.NextWord(szWord))
    return false;
  if (strcasecmp(szWord, "OUTLINE") == 0) {
    t.bOutline = true;
    int32_t nIgnored = 0;
    args.ReadInt(&t.nOutlineSize);
    args.ReadColour(&t.outlineColour);
    args.ReadInt(&t.nOutlineOpacity);
    args.ReadInt(&t.nOutlineAlphaFactor);
    args.ReadInt(&nIgnored);
    args.ReadInt(&t.nOutlineFactor);
    args.ReadBool(&t.bAroundShadow);
    // Rejects the command after the alpha channel has already been created: 400 fails, 500 passes.
    if (t.nOutlineSize < kMinOutlineSize)
      return false;
    t.nOutlineFactor = std::clamp(t.nOutlineFactor, 1, kMaxOutlineFactor);
  }
  // The outline words are still consumed when the outline is switched off here, so the key's
  // position does not move.
  if (Kiv_ImageScriptsAreCrude())
    t.bOutline = false;

  TextSettings s;
  if (!ReadTextArgs(args, target, form, kOptionCount, &s))
    return false;
  uint32_t uFlags = 0;
  bool bDone = false;
  if (!PrepareKeyed(target, run, &s, &uFlags, &bDone) || bDone)
    return bDone;

  CKivTextRenderOptions o;
  o.m_nMode = t.nMode;
  o.m_sFontName = CKivString(s.szFont);
  o.m_nSizeX = s.nSizeX;
  o.m_nSizeY = s.nSizeY;
  o.m_uTextColor = ToRgb(s.colour);
  o.m_uTextOpacity = s.nOpacity;
  o.m_uTextAlphaFactor = ToByte(t.nTextAlphaFactor);
  o.m_nShadowX = s.nShadowX;
  o.m_nShadowY = s.nShadowY;
  o.m_uShadowColor = ToRgb(s.shadowColour);
  o.m_uShadowOpacity = s.nShadowOpacity;
  o.m_uShadowAlphaFactor = ToByte(t.nShadowAlphaFactor);
  o.m_nFlags = static_cast<int32_t>(uFlags);
  o.m_nLineSpacing = s.nLineSpacing;
  o.m_nSpacingAdj = s.nSpacingAdj;
  o.m_nX1 = s.x1;
  o.m_nY1 = s.y1;
  o.m_nX2 = s.x2;
  o.m_nY2 = s.y2;
  o.m_bUseRect = true;
  o.m_bOutline = t.bOutline;
  o.m_dOutlineWidth = t.nOutlineSize / kThousand;
  o.m_uOutlineColor = ToRgb(t.outlineColour);
  o.m_uOutlineOpacity = ToByte(t.nOutlineOpacity);
  o.m_uOutlineAlphaFactor = ToByte(t.nOutlineAlphaFactor);
  o.m_nOutlineFactor = t.nOutlineFactor;
  o.m_bOutlineAroundShadow = t.bAroundShadow;

  // The renderer works on 32-bit pixels with row 0 at the top.
  const int32_t W = target.GetWidth(), H = target.GetHeight();
  // Each pixel is packed as alpha << 24 | ToRgb. Kiv_KitRow maps the renderer's row to the kit
  // image's row, and the copy back uses the same mapping.
  CKivImageRGBA32Generic rgba(W, H);
  if (!rgba.IsValid())
    return false;
  uint32_t* pPixels = rgba.GetPixels();
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      const KitColor c = target.GetPixelColor(x, Kiv_KitRow(target, y), true);
      pPixels[static_cast<size_t>(y) * static_cast<size_t>(W) + static_cast<size_t>(x)] =
          (uint32_t{c.nAlpha} << 24) | ToRgb(c);
    }
  }
  // On failure the target keeps its pixels, but the alpha channel created at the start remains.
  if (!Kiv_RenderTextToImage(&rgba, s.szKey, pText, run.m_Context.m_pRez, TextInfoOf(pText), &o, true))
    return false;
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      const uint32_t p = pPixels[static_cast<size_t>(y) * static_cast<size_t>(W) + static_cast<size_t>(x)];
      const int32_t nRow = Kiv_KitRow(target, y);
      target.SetPixelColor(
          x, nRow, KitColor{static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p >> 16), 0},
          false);
      // The top byte goes into the alpha channel separately; the colour is written with its alpha
      // field 0.
      target.AlphaSet(x, nRow, static_cast<uint8_t>(p >> 24));
    }
  }
  Kiv_ImageScriptNoteKey(run.m_Context, s.szKey);
  return true;
}

}  // namespace

// Six entry points pair keyed, raw and trans text with the Rect and Offsets forms.
bool Kiv_ImageScriptText(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun& run) {
  return KeyedText(args, target, run, RectForm::Rect);
}

bool Kiv_ImageScriptTextAllImg(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun& run) {
  return KeyedText(args, target, run, RectForm::Offsets);
}

bool Kiv_ImageScriptTextRaw(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun& run) {
  return RawText(args, target, run, RectForm::Rect);
}

bool Kiv_ImageScriptTextAllImgRaw(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun& run) {
  return RawText(args, target, run, RectForm::Offsets);
}

bool Kiv_ImageScriptTextTrans(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun& run) {
  return TransText(args, target, run, RectForm::Rect);
}

bool Kiv_ImageScriptTextAllImgTrans(CKivImageScriptArgs& args, KitImage& target, const CKivImageScriptRun& run) {
  return TransText(args, target, run, RectForm::Offsets);
}
