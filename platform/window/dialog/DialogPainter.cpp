// Dialog drawing: flat 3D frames in the classic dialog colours, and FreeType text clipped to each control.
#include "platform/window/dialog/DialogPainter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace plat {

namespace {

// Places the test and desktop fonts are installed on Debian and its relatives.
const char* const kFontPlaces[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};

constexpr int kCheckSize = 13;  // check box and radio button marks
constexpr int kLabelGap = 4;    // between a mark and its label
constexpr int kTextInset = 3;   // text inside edits, combo and list boxes
constexpr int kGroupLabelIndent = 8;
constexpr int kFocusInset = 3;

struct Canvas {
  uint32_t* pPixels = nullptr;
  int nWidth = 0;
  int nHeight = 0;
  int nPitch = 0;
  Rect rcClip;

  void Put(int x, int y, uint32_t c) {
    if (rcClip.Contains(x, y))
      pPixels[static_cast<size_t>(y) * static_cast<size_t>(nPitch) + static_cast<size_t>(x)] = c;
  }
  void Blend(int x, int y, uint32_t c, unsigned nAlpha) {
    if (!rcClip.Contains(x, y) || nAlpha == 0)
      return;
    uint32_t& d = pPixels[static_cast<size_t>(y) * static_cast<size_t>(nPitch) + static_cast<size_t>(x)];
    uint32_t out = 0xFF000000;
    for (int nShift = 0; nShift <= 16; nShift += 8) {
      const unsigned s = (c >> nShift) & 0xFF;
      const unsigned t = (d >> nShift) & 0xFF;
      out |= ((s * nAlpha + t * (255 - nAlpha) + 127) / 255) << nShift;
    }
    d = out;
  }
  void Fill(const Rect& rc, uint32_t c) {
    const int x0 = std::max(rc.nLeft, rcClip.nLeft);
    const int x1 = std::min(rc.nRight, rcClip.nRight);
    const int y0 = std::max(rc.nTop, rcClip.nTop);
    const int y1 = std::min(rc.nBottom, rcClip.nBottom);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        pPixels[static_cast<size_t>(y) * static_cast<size_t>(nPitch) + static_cast<size_t>(x)] = c;
  }
  void HLine(int x0, int x1, int y, uint32_t c) { Fill({x0, y, x1, y + 1}, c); }
  void VLine(int x, int y0, int y1, uint32_t c) { Fill({x, y0, x + 1, y1}, c); }
  // Two-pixel frame: light on top and left for a raised one, the other way round for a sunken one.
  void Frame3D(const Rect& rc, bool bSunken) {
    const uint32_t cOuterLight = bSunken ? kDialogShadowColour : kDialogWindowColour;
    const uint32_t cOuterDark = bSunken ? kDialogWindowColour : kDialogDarkColour;
    const uint32_t cInnerLight = bSunken ? kDialogDarkColour : kDialogFaceColour;
    const uint32_t cInnerDark = bSunken ? kDialogFaceColour : kDialogShadowColour;
    HLine(rc.nLeft, rc.nRight - 1, rc.nTop, cOuterLight);
    VLine(rc.nLeft, rc.nTop, rc.nBottom - 1, cOuterLight);
    HLine(rc.nLeft, rc.nRight, rc.nBottom - 1, cOuterDark);
    VLine(rc.nRight - 1, rc.nTop, rc.nBottom, cOuterDark);
    HLine(rc.nLeft + 1, rc.nRight - 2, rc.nTop + 1, cInnerLight);
    VLine(rc.nLeft + 1, rc.nTop + 1, rc.nBottom - 2, cInnerLight);
    HLine(rc.nLeft + 1, rc.nRight - 1, rc.nBottom - 2, cInnerDark);
    VLine(rc.nRight - 2, rc.nTop + 1, rc.nBottom - 1, cInnerDark);
  }
  void DottedFrame(const Rect& rc, uint32_t c) {
    for (int x = rc.nLeft; x < rc.nRight; x += 2) {
      Put(x, rc.nTop, c);
      Put(x, rc.nBottom - 1, c);
    }
    for (int y = rc.nTop; y < rc.nBottom; y += 2) {
      Put(rc.nLeft, y, c);
      Put(rc.nRight - 1, y, c);
    }
  }
};

Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.nLeft, b.nLeft), std::max(a.nTop, b.nTop), std::min(a.nRight, b.nRight),
         std::min(a.nBottom, b.nBottom)};
  if (r.nRight < r.nLeft)
    r.nRight = r.nLeft;
  if (r.nBottom < r.nTop)
    r.nBottom = r.nTop;
  return r;
}

Rect Inset(const Rect& rc, int n) {
  return {rc.nLeft + n, rc.nTop + n, rc.nRight - n, rc.nBottom - n};
}

// Code points of UTF-8 text with the mnemonic marks taken out; nUnderline gets the marked character's
// index (or -1). Malformed bytes show as U+FFFD.
std::vector<uint32_t> Decode(std::string_view s, bool bMnemonics, int* pnUnderline) {
  std::vector<uint32_t> out;
  if (pnUnderline)
    *pnUnderline = -1;
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (bMnemonics && c == '&') {
      if (i + 1 < s.size() && s[i + 1] == '&') {
        out.push_back('&');
        i += 2;
        continue;
      }
      if (pnUnderline && *pnUnderline < 0)
        *pnUnderline = static_cast<int>(out.size());
      ++i;
      continue;
    }
    size_t nLen = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (nLen == 0 || i + nLen > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    uint32_t nCode = nLen == 1 ? c : c & (0x7F >> nLen);
    bool bOk = true;
    for (size_t k = 1; k < nLen; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80)
        bOk = false;
      nCode = (nCode << 6) | (d & 0x3F);
    }
    out.push_back(bOk ? nCode : 0xFFFD);
    i += bOk ? nLen : 1;
  }
  return out;
}

}  // namespace

struct DialogPainter::Impl {
  FT_Library pLibrary = nullptr;
  FT_Face pFace = nullptr;

  ~Impl() {
    if (pFace)
      FT_Done_Face(pFace);
    if (pLibrary)
      FT_Done_FreeType(pLibrary);
  }

  int Ascender() const { return pFace ? static_cast<int>(pFace->size->metrics.ascender >> 6) : kDialogFontPixels; }
  int LineHeight() const { return pFace ? static_cast<int>(pFace->size->metrics.height >> 6) : kDialogFontPixels + 2; }

  int Advance(uint32_t nCode) const {
    if (!pFace || FT_Load_Char(pFace, nCode, FT_LOAD_DEFAULT) != 0)
      return 0;
    return static_cast<int>(pFace->glyph->advance.x >> 6);
  }

  int Measure(const std::vector<uint32_t>& codes, size_t nCount) const {
    int n = 0;
    for (size_t i = 0; i < nCount && i < codes.size(); ++i)
      n += Advance(codes[i]);
    return n;
  }

  // Draws with the top of the line at y; answers the x after the text.
  int Draw(Canvas& cv, int x, int y, const std::vector<uint32_t>& codes, int nUnderline, uint32_t nColour) {
    const int nBaseline = y + Ascender();
    for (size_t i = 0; i < codes.size(); ++i) {
      if (!pFace || FT_Load_Char(pFace, codes[i], FT_LOAD_RENDER) != 0)
        continue;
      const FT_GlyphSlot g = pFace->glyph;
      const FT_Bitmap& bm = g->bitmap;
      if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
        for (unsigned row = 0; row < bm.rows; ++row)
          for (unsigned col = 0; col < bm.width; ++col)
            cv.Blend(x + g->bitmap_left + static_cast<int>(col), nBaseline - g->bitmap_top + static_cast<int>(row),
                     nColour, bm.buffer[static_cast<ptrdiff_t>(row) * bm.pitch + col]);
      }
      const int nAdvance = static_cast<int>(g->advance.x >> 6);
      if (static_cast<int>(i) == nUnderline)
        cv.HLine(x, x + nAdvance, nBaseline + 1, nColour);
      x += nAdvance;
    }
    return x;
  }
};

DialogPainter::DialogPainter() : m_pImpl(std::make_unique<Impl>()) {}
DialogPainter::~DialogPainter() = default;

bool DialogPainter::HasFont() const {
  return m_pImpl->pFace != nullptr;
}

bool DialogPainter::OpenFont(const char* pszPath) {
  Impl& im = *m_pImpl;
  if (im.pFace) {
    FT_Done_Face(im.pFace);
    im.pFace = nullptr;
  }
  if (!im.pLibrary && FT_Init_FreeType(&im.pLibrary) != 0) {
    im.pLibrary = nullptr;
    std::fprintf(stderr, "dialog: FreeType cannot start\n");
    return false;
  }
  std::vector<const char*> places;
  if (pszPath != nullptr) {
    places.push_back(pszPath);
  } else {
    if (const char* pszEnv = std::getenv(kDialogFontEnv); pszEnv != nullptr && *pszEnv != '\0')
      places.push_back(pszEnv);
    places.insert(places.end(), std::begin(kFontPlaces), std::end(kFontPlaces));
  }
  for (const char* pszPlace : places) {
    if (FT_New_Face(im.pLibrary, pszPlace, 0, &im.pFace) != 0) {
      im.pFace = nullptr;
      continue;
    }
    if (FT_Set_Pixel_Sizes(im.pFace, 0, kDialogFontPixels) == 0)
      return true;
    FT_Done_Face(im.pFace);
    im.pFace = nullptr;
  }
  std::fprintf(stderr, "dialog: no font to draw dialog texts with\n");
  return false;
}

int DialogPainter::MeasureText(std::string_view sUtf8) const {
  const std::vector<uint32_t> codes = Decode(sUtf8, true, nullptr);
  return m_pImpl->Measure(codes, codes.size());
}

void DialogPainter::Paint(const Dialog& dlg, uint32_t* pPixels, int nWidth, int nHeight, int nPitch) {
  if (pPixels == nullptr || nWidth <= 0 || nHeight <= 0 || nPitch < nWidth)
    return;
  Impl& im = *m_pImpl;
  Canvas cv{pPixels, nWidth, nHeight, nPitch, {0, 0, nWidth, nHeight}};
  const Rect rcAll{0, 0, nWidth, nHeight};
  cv.Fill(rcAll, kDialogFaceColour);
  const int nLine = im.LineHeight();

  // A text inside rc, vertically centred, aligned by the control's flags.
  auto drawLabel = [&](const Rect& rc, const std::string& sText, uint32_t nFlags, uint32_t nColour, bool bCentreV) {
    int nUnderline = -1;
    const std::vector<uint32_t> codes = Decode(sText, true, &nUnderline);
    const int nTextW = im.Measure(codes, codes.size());
    int x = rc.nLeft;
    if (nFlags & kDialogCenter)
      x = rc.nLeft + (rc.Width() - nTextW) / 2;
    else if (nFlags & kDialogRight)
      x = rc.nRight - nTextW;
    const int y = bCentreV ? rc.nTop + (rc.Height() - nLine) / 2 : rc.nTop;
    cv.rcClip = Intersect(rc, rcAll);
    im.Draw(cv, x, y, codes, nUnderline, nColour);
    cv.rcClip = rcAll;
    return Rect{x, y, x + nTextW, y + nLine};
  };
  // Entries and edit texts: no mnemonics.
  auto drawPlain = [&](const Rect& rc, const std::string& sText, uint32_t nColour) {
    const std::vector<uint32_t> codes = Decode(sText, false, nullptr);
    cv.rcClip = Intersect(rc, rcAll);
    im.Draw(cv, rc.nLeft, rc.nTop + (rc.Height() - nLine) / 2, codes, -1, nColour);
    cv.rcClip = rcAll;
  };
  auto drawRows = [&](const Rect& rcBox, const DialogControlState& s, int nTop, bool bFocused) {
    const int nItemH = dlg.GetItemHeight();
    const Rect rcInner = Inset(rcBox, 2);
    for (int nRow = 0;; ++nRow) {
      const int nIndex = nTop + nRow;
      const int y = rcInner.nTop + nRow * nItemH;
      if (nIndex >= static_cast<int>(s.items.size()) || y >= rcInner.nBottom)
        break;
      const Rect rcRow = Intersect({rcInner.nLeft, y, rcInner.nRight, y + nItemH}, rcInner);
      const bool bSelected = nIndex == s.nCurSel;
      if (bSelected)
        cv.Fill(rcRow, kDialogHighlightColour);
      drawPlain({rcRow.nLeft + kTextInset, rcRow.nTop, rcRow.nRight, rcRow.nBottom},
                s.items[static_cast<size_t>(nIndex)], bSelected ? kDialogWindowColour : kDialogTextColour);
      if (bSelected && bFocused)
        cv.DottedFrame(rcRow, kDialogWindowColour);
    }
  };

  // Group boxes first: the controls they hold draw over their area.
  for (int nPass = 0; nPass < 2; ++nPass) {
    for (size_t i = 0; i < dlg.GetControlCount(); ++i) {
      const DialogControlDesc& d = dlg.GetControlDesc(i);
      if ((d.eKind == DialogControlKind::GroupBox) != (nPass == 0) || (d.nFlags & kDialogHidden))
        continue;
      const DialogControlState s = dlg.GetControlState(i);
      const Rect rc = dlg.GetControlRect(i);
      const bool bFocused = dlg.GetFocusIndex() == i;
      const uint32_t nText = s.bEnabled ? kDialogTextColour : kDialogGrayTextColour;
      switch (d.eKind) {
        case DialogControlKind::Text:
          drawLabel(rc, s.sText, d.nFlags, nText, false);
          break;
        case DialogControlKind::GroupBox: {
          const int nFrameTop = rc.nTop + nLine / 2;
          const Rect rcFrame{rc.nLeft, nFrameTop, rc.nRight, rc.nBottom};
          // An etched line: shadow, then light one pixel inside.
          cv.HLine(rcFrame.nLeft, rcFrame.nRight - 1, rcFrame.nTop, kDialogShadowColour);
          cv.VLine(rcFrame.nLeft, rcFrame.nTop, rcFrame.nBottom - 1, kDialogShadowColour);
          cv.HLine(rcFrame.nLeft, rcFrame.nRight - 1, rcFrame.nBottom - 2, kDialogShadowColour);
          cv.VLine(rcFrame.nRight - 2, rcFrame.nTop, rcFrame.nBottom - 1, kDialogShadowColour);
          cv.HLine(rcFrame.nLeft + 1, rcFrame.nRight - 2, rcFrame.nTop + 1, kDialogWindowColour);
          cv.VLine(rcFrame.nLeft + 1, rcFrame.nTop + 1, rcFrame.nBottom - 2, kDialogWindowColour);
          cv.HLine(rcFrame.nLeft, rcFrame.nRight, rcFrame.nBottom - 1, kDialogWindowColour);
          cv.VLine(rcFrame.nRight - 1, rcFrame.nTop, rcFrame.nBottom, kDialogWindowColour);
          if (!s.sText.empty()) {
            const int nTextW = MeasureText(s.sText);
            const Rect rcGap{rc.nLeft + kGroupLabelIndent - 2, rc.nTop, rc.nLeft + kGroupLabelIndent + nTextW + 2,
                             rc.nTop + nLine};
            cv.Fill(Intersect(rcGap, rc), kDialogFaceColour);
            drawLabel({rc.nLeft + kGroupLabelIndent, rc.nTop, rc.nRight - kGroupLabelIndent, rc.nTop + nLine}, s.sText,
                      0, nText, false);
          }
          break;
        }
        case DialogControlKind::CheckBox:
        case DialogControlKind::RadioButton: {
          const int nMarkTop = rc.nTop + (rc.Height() - kCheckSize) / 2;
          const Rect rcMark{rc.nLeft, nMarkTop, rc.nLeft + kCheckSize, nMarkTop + kCheckSize};
          const bool bPressed = dlg.GetPressedIndex() == i;
          const uint32_t nInside = (bPressed || !s.bEnabled) ? kDialogFaceColour : kDialogWindowColour;
          if (d.eKind == DialogControlKind::CheckBox) {
            cv.Fill(Inset(rcMark, 2), nInside);
            cv.Frame3D(rcMark, true);
            if (s.nCheck == BST_CHECKED) {
              // A tick: down-right from the left, then up to the top right.
              const int x0 = rcMark.nLeft + 3;
              const int y0 = rcMark.nTop + 5;
              for (int k = 0; k < 7; ++k) {
                const int y = k < 3 ? y0 + k : y0 + 4 - k;
                for (int t = 0; t < 3; ++t)
                  cv.Put(x0 + k, y + t, nText);
              }
            }
          } else {
            // A ring from distances to the centre; the dot when checked.
            const double dC = (kCheckSize - 1) / 2.0;
            for (int y = 0; y < kCheckSize; ++y)
              for (int x = 0; x < kCheckSize; ++x) {
                const double dx = x - dC;
                const double dy = y - dC;
                const double r2 = dx * dx + dy * dy;
                uint32_t c = 0;
                if (r2 <= 4.2 * 4.2)
                  c = nInside;
                else if (r2 <= 5.4 * 5.4)
                  c = (dx + dy < 0) ? kDialogDarkColour : kDialogFaceColour;
                else if (r2 <= 6.5 * 6.5)
                  c = (dx + dy < 0) ? kDialogShadowColour : kDialogWindowColour;
                if (s.nCheck == BST_CHECKED && r2 <= 2.0 * 2.0)
                  c = nText;
                if (c)
                  cv.Put(rcMark.nLeft + x, rcMark.nTop + y, c);
              }
          }
          const Rect rcText{rc.nLeft + kCheckSize + kLabelGap, rc.nTop, rc.nRight, rc.nBottom};
          const Rect rcDrawn = drawLabel(rcText, s.sText, d.nFlags, nText, true);
          if (bFocused)
            cv.DottedFrame(Intersect(Inset(rcDrawn, -1), rc), kDialogTextColour);
          break;
        }
        case DialogControlKind::PushButton: {
          const bool bPressed = dlg.GetPressedIndex() == i;
          const bool bDefault = (d.nFlags & kDialogDefault) != 0;
          Rect rcButton = rc;
          if (bDefault || bFocused) {
            // The button Enter presses carries a black outline.
            cv.DottedFrame(rc, kDialogTextColour);
            cv.HLine(rc.nLeft, rc.nRight, rc.nTop, kDialogTextColour);
            cv.HLine(rc.nLeft, rc.nRight, rc.nBottom - 1, kDialogTextColour);
            cv.VLine(rc.nLeft, rc.nTop, rc.nBottom, kDialogTextColour);
            cv.VLine(rc.nRight - 1, rc.nTop, rc.nBottom, kDialogTextColour);
            rcButton = Inset(rc, 1);
          }
          if (bPressed) {
            cv.HLine(rcButton.nLeft, rcButton.nRight, rcButton.nTop, kDialogShadowColour);
            cv.VLine(rcButton.nLeft, rcButton.nTop, rcButton.nBottom, kDialogShadowColour);
            cv.HLine(rcButton.nLeft, rcButton.nRight, rcButton.nBottom - 1, kDialogShadowColour);
            cv.VLine(rcButton.nRight - 1, rcButton.nTop, rcButton.nBottom, kDialogShadowColour);
          } else {
            cv.Frame3D(rcButton, false);
          }
          const int nShift = bPressed ? 1 : 0;
          drawLabel(
              {rcButton.nLeft + nShift, rcButton.nTop + nShift, rcButton.nRight + nShift, rcButton.nBottom + nShift},
              s.sText, kDialogCenter, nText, true);
          if (bFocused)
            cv.DottedFrame(Inset(rcButton, kFocusInset), kDialogTextColour);
          break;
        }
        case DialogControlKind::Edit: {
          const bool bReadOnly = (d.nFlags & kDialogReadOnly) != 0;
          cv.Fill(Inset(rc, 2), (s.bEnabled && !bReadOnly) ? kDialogWindowColour : kDialogFaceColour);
          cv.Frame3D(rc, true);
          const Rect rcText{rc.nLeft + kTextInset, rc.nTop, rc.nRight - kTextInset, rc.nBottom};
          const std::vector<uint32_t> codes = Decode(s.sText, false, nullptr);
          const int nTextW = im.Measure(codes, codes.size());
          // Keep the caret in view: a long text scrolls left.
          const std::vector<uint32_t> before = Decode(s.sText.substr(0, dlg.GetCaret(i)), false, nullptr);
          const int nCaretX = im.Measure(before, before.size());
          const int nScroll = std::max(0, nCaretX - (rcText.Width() - 2));
          const int yText = rc.nTop + (rc.Height() - nLine) / 2;
          uint32_t nColour = nText;
          if (bFocused && dlg.IsAllSelected(i)) {
            cv.Fill(Intersect({rcText.nLeft - nScroll, yText, rcText.nLeft - nScroll + nTextW, yText + nLine}, rcText),
                    kDialogHighlightColour);
            nColour = kDialogWindowColour;
          }
          cv.rcClip = Intersect(rcText, rcAll);
          im.Draw(cv, rcText.nLeft - nScroll, yText, codes, -1, nColour);
          if (bFocused && !dlg.IsAllSelected(i))
            cv.VLine(rcText.nLeft - nScroll + nCaretX, yText, yText + nLine, kDialogTextColour);
          cv.rcClip = rcAll;
          break;
        }
        case DialogControlKind::ComboBox: {
          const int nButtonW = std::min(rc.Height(), rc.Width());
          cv.Fill(Inset(rc, 2), s.bEnabled ? kDialogWindowColour : kDialogFaceColour);
          cv.Frame3D(rc, true);
          const Rect rcButton{rc.nRight - 2 - nButtonW + 4, rc.nTop + 2, rc.nRight - 2, rc.nBottom - 2};
          cv.Fill(rcButton, kDialogFaceColour);
          cv.Frame3D(rcButton, false);
          // The arrow: a small triangle pointing down.
          const int xMid = rcButton.nLeft + rcButton.Width() / 2;
          const int yMid = rcButton.nTop + rcButton.Height() / 2 - 1;
          for (int k = 0; k < 4; ++k)
            cv.HLine(xMid - 3 + k, xMid + 4 - k, yMid + k, nText);
          const Rect rcText{rc.nLeft + kTextInset, rc.nTop + 2, rcButton.nLeft - 1, rc.nBottom - 2};
          if (bFocused && !dlg.IsDroppedDown(i)) {
            cv.Fill(rcText, kDialogHighlightColour);
            drawPlain(rcText, s.sText, kDialogWindowColour);
          } else {
            drawPlain(rcText, s.sText, nText);
          }
          break;
        }
        case DialogControlKind::ListBox:
          cv.Fill(Inset(rc, 2), s.bEnabled ? kDialogWindowColour : kDialogFaceColour);
          cv.Frame3D(rc, true);
          drawRows(rc, s, dlg.GetTopIndex(i), bFocused);
          break;
      }
    }
  }

  // An open drop-down lies over everything else.
  for (size_t i = 0; i < dlg.GetControlCount(); ++i) {
    if (!dlg.IsDroppedDown(i))
      continue;
    const Rect rcDrop = dlg.GetDropDownRect(i);
    cv.Fill(rcDrop, kDialogWindowColour);
    cv.HLine(rcDrop.nLeft, rcDrop.nRight, rcDrop.nTop, kDialogTextColour);
    cv.HLine(rcDrop.nLeft, rcDrop.nRight, rcDrop.nBottom - 1, kDialogTextColour);
    cv.VLine(rcDrop.nLeft, rcDrop.nTop, rcDrop.nBottom, kDialogTextColour);
    cv.VLine(rcDrop.nRight - 1, rcDrop.nTop, rcDrop.nBottom, kDialogTextColour);
    drawRows(rcDrop, dlg.GetControlState(i), dlg.GetTopIndex(i), false);
  }
}

}  // namespace plat
