// Dialog drawing: flat 3D frames in the classic dialog colours, and FreeType text clipped to each control.
#include "platform/window/dialog/DialogPainter.h"
#include "platform/os/Terminal.h"
#include "platform/os/Utf8Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace plat {

namespace {

// Places the test and desktop fonts are installed on Debian and its relatives.
const char* const kFontPlaces[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};

// The check box square and the radio ring are both kCheckSize pixels on a side, so a label's room
// starts kCheckSize + kLabelGap pixels right of its control's left edge.
constexpr int kCheckSize = 13;  // check box and radio button marks
constexpr int kLabelGap = 4;    // between a mark and its label
constexpr int kTextInset = 3;   // text inside edits, combo and list boxes
constexpr int kGroupLabelIndent = 8;
constexpr int kFocusInset = 3;
constexpr int kButtonFrame = 2;  // the raised frame of a push button
constexpr int kEditFrame = 2;    // the sunken frame of an edit

// A view over a 32-bit pixel buffer that every drawing step writes through. Put, Blend and Fill
// check nothing except rcClip, so rcClip must lie inside the buffer; Paint starts it at the whole
// buffer and narrows it only for a while.
struct Canvas {
  uint32_t* pPixels = nullptr;
  int nWidth = 0;
  int nHeight = 0;
  // Row stride in pixels, not bytes: a pixel's index is y * nPitch + x into the uint32_t array.
  int nPitch = 0;
  Rect rcClip;

  // Drops a pixel outside rcClip; DottedFrame and the check marks rely on this to stay inside
  // their rectangle.
  void Put(int x, int y, uint32_t c) {
    if (rcClip.Contains(x, y))
      pPixels[static_cast<size_t>(y) * static_cast<size_t>(nPitch) + static_cast<size_t>(x)] = c;
  }
  // Mixes the three colour bytes at bits 0, 8 and 16 with nAlpha from 0 to 255, rounding to
  // nearest. For example, source 255 over 0 at alpha 128 gives (32640 + 127) / 255 = 128. Alpha
  // 255 yields the source exactly, and alpha 0 leaves the pixel as it is.
  void Blend(int x, int y, uint32_t c, unsigned nAlpha) {
    if (!rcClip.Contains(x, y) || nAlpha == 0)
      return;
    uint32_t& d = pPixels[static_cast<size_t>(y) * static_cast<size_t>(nPitch) + static_cast<size_t>(x)];
    // The top byte of the result is always 0xFF, whatever the destination held.
    uint32_t out = 0xFF000000;
    for (int nShift = 0; nShift <= 16; nShift += 8) {
      const unsigned s = (c >> nShift) & 0xFF;
      const unsigned t = (d >> nShift) & 0xFF;
      out |= ((s * nAlpha + t * (255 - nAlpha) + 127) / 255) << nShift;
    }
    d = out;
  }
  // Clamps to rcClip first, so a rectangle that is empty, inverted or wholly outside writes
  // nothing.
  void Fill(const Rect& rc, uint32_t c) {
    const int x0 = std::max(rc.nLeft, rcClip.nLeft);
    const int x1 = std::min(rc.nRight, rcClip.nRight);
    const int y0 = std::max(rc.nTop, rcClip.nTop);
    const int y1 = std::min(rc.nBottom, rcClip.nBottom);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        pPixels[static_cast<size_t>(y) * static_cast<size_t>(nPitch) + static_cast<size_t>(x)] = c;
  }
  // Lines are one pixel thick and exclude their end coordinate, like every Rect here.
  void HLine(int x0, int x1, int y, uint32_t c) { Fill({x0, y, x1, y + 1}, c); }
  void VLine(int x, int y0, int y1, uint32_t c) { Fill({x, y0, x + 1, y1}, c); }
  // Two-pixel frame: light on top and left for a raised one, the other way round for a sunken one.
  void Frame3D(const Rect& rc, bool bSunken) {
    // Raised: outer top and left in the window colour, outer bottom and right dark, inner top and
    // left in the face colour, inner bottom and right in shadow. Sunken swaps the light and dark
    // ends, giving shadow and dark on top and left.
    const uint32_t cOuterLight = bSunken ? kDialogShadowColour : kDialogWindowColour;
    const uint32_t cOuterDark = bSunken ? kDialogWindowColour : kDialogDarkColour;
    const uint32_t cInnerLight = bSunken ? kDialogDarkColour : kDialogFaceColour;
    const uint32_t cInnerDark = bSunken ? kDialogFaceColour : kDialogShadowColour;
    // Top and left lines stop one pixel short so that the bottom and right lines, drawn after
    // them, own the corners.
    HLine(rc.nLeft, rc.nRight - 1, rc.nTop, cOuterLight);
    VLine(rc.nLeft, rc.nTop, rc.nBottom - 1, cOuterLight);
    HLine(rc.nLeft, rc.nRight, rc.nBottom - 1, cOuterDark);
    VLine(rc.nRight - 1, rc.nTop, rc.nBottom, cOuterDark);
    HLine(rc.nLeft + 1, rc.nRight - 2, rc.nTop + 1, cInnerLight);
    VLine(rc.nLeft + 1, rc.nTop + 1, rc.nBottom - 2, cInnerLight);
    HLine(rc.nLeft + 1, rc.nRight - 1, rc.nBottom - 2, cInnerDark);
    VLine(rc.nRight - 2, rc.nTop + 1, rc.nBottom - 1, cInnerDark);
  }
  // Marks every second pixel from the left and top edges. Put clips it, so it never leaves rcClip.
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

// With no overlap, the result collapses to a zero-size rectangle at the larger left and top. For
// example, {0,0,10,10} and {20,0,30,10} give {20,0,20,10}, so Width and Height never turn
// negative.
Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.nLeft, b.nLeft), std::max(a.nTop, b.nTop), std::min(a.nRight, b.nRight),
         std::min(a.nBottom, b.nBottom)};
  if (r.nRight < r.nLeft)
    r.nRight = r.nLeft;
  if (r.nBottom < r.nTop)
    r.nBottom = r.nTop;
  return r;
}

// A negative n grows the rectangle; the focus frame of check boxes and radio buttons uses -1.
Rect Inset(const Rect& rc, int n) {
  return {rc.nLeft + n, rc.nTop + n, rc.nRight - n, rc.nBottom - n};
}

// Code points of UTF-8 text with the mnemonic marks taken out; nUnderline gets the marked character's index (or
// -1). Each byte of no well-formed character draws as kReplacementChar, so an overlong form never shows the character
// it spells (a face without that glyph draws its missing-glyph box there). A mark is ASCII and no character holds
// one, so the text decodes the same piece by piece.
std::u32string Decode(std::string_view s, bool bMnemonics, int* pnUnderline) {
  if (pnUnderline)
    *pnUnderline = -1;
  if (!bMnemonics)
    return DecodeUtf8ForDisplay(s);
  std::u32string out;
  while (!s.empty()) {
    // Without a mark, substr with npos takes the whole rest, and the loop ends below.
    const size_t nMark = s.find('&');
    out += DecodeUtf8ForDisplay(s.substr(0, nMark));
    if (nMark == std::string_view::npos)
      break;
    s.remove_prefix(nMark + 1);
    // "&&" stands for one literal '&' and is not a mark. For example, "A&&B" gives "A&B" with no
    // underline.
    if (!s.empty() && s.front() == '&') {
      out += U'&';
      s.remove_prefix(1);
    } else if (pnUnderline && *pnUnderline < 0) {
      *pnUnderline = static_cast<int>(out.size());
    }
  }
  return out;
}

}  // namespace

// Where a control's text goes and what it reads, as Paint draws it.
struct TextPlace {
  // Paint and PlaceText never let glyphs leave this room, even where rcText runs past it.
  Rect rcRoom;  // the text is clipped to this
  Rect rcText;  // the line's top left, the text's width, the line's height
  std::u32string codes;
  int nUnderline = -1;
  // Measured from the bytes before the caret, so it is the pixel width of that leading text.
  int nCaretX = 0;  // edits: the caret's x, relative to the start of the text
};

// Owns the FreeType library and the open face; the destructor closes the face before the library
// that made it.
struct DialogPainter::Impl {
  FT_Library pLibrary = nullptr;
  FT_Face pFace = nullptr;
  // The pixel size FitSize settled on; only meaningful while pFace is open.
  int nPixels = 0;

  ~Impl() {
    if (pFace)
      FT_Done_Face(pFace);
    if (pLibrary)
      FT_Done_FreeType(pLibrary);
  }

  // FreeType metrics are 26.6 fixed point, so shifting right by 6 gives whole pixels. With no
  // face, the dialog's nominal size stands in so that layout still has numbers.
  int Ascender() const { return pFace ? static_cast<int>(pFace->size->metrics.ascender >> 6) : kDialogFontPixels; }
  // Ascent to descent: what a line's glyphs may cover, descenders included.
  int LineHeight() const {
    // The descender is negative, so the subtraction adds its depth to the ascent.
    return pFace ? static_cast<int>((pFace->size->metrics.ascender - pFace->size->metrics.descender) >> 6)
                 : kDialogFontPixels + 2;
  }

  // Loads the glyph on every call. A character the face cannot load counts as zero width, so
  // missing glyphs shrink a measured text.
  int Advance(uint32_t nCode) const {
    if (!pFace || FT_Load_Char(pFace, nCode, FT_LOAD_DEFAULT) != 0)
      return 0;
    return static_cast<int>(pFace->glyph->advance.x >> 6);
  }

  // Sums the advances of the first nCount codes, never reading past the end of codes.
  int Measure(const std::u32string& codes, size_t nCount) const {
    int n = 0;
    for (size_t i = 0; i < nCount && i < codes.size(); ++i)
      n += Advance(codes[i]);
    return n;
  }

  // Sets the largest size whose base units, taken the classic way (the width of the 52 letters over 52,
  // rounded; the line's height), are within the dialog's; the smallest size when none is.
  bool FitSize() {
    // Decoded once and kept, since the letters never change.
    static const std::u32string kLetters =
        Decode("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", false, nullptr);
    int nSmallest = 0;
    // Walks from the largest size down, skipping sizes the face refuses to take.
    for (int n = kDialogFontPixels; n >= kDialogMinFontPixels; --n) {
      if (FT_Set_Pixel_Sizes(pFace, 0, static_cast<FT_UInt>(n)) != 0)
        continue;
      nSmallest = n;
      // This rounds the 52-letter width over 52. For example, 300 pixels gives 300 / 26 = 11, then
      // (11 + 1) / 2 = 6, and 300 / 52 = 5.77 rounds to 6.
      const int nBaseX = (Measure(kLetters, kLetters.size()) / 26 + 1) / 2;
      if (nBaseX <= kDialogBaseUnitX && LineHeight() <= kDialogBaseUnitY) {
        nPixels = n;
        return true;
      }
    }
    // Nothing fitted, so the smallest size that could be set is set again and recorded. If no size
    // could be set at all, the result is false, and OpenFont closes this face.
    if (nSmallest == 0 || FT_Set_Pixel_Sizes(pFace, 0, static_cast<FT_UInt>(nSmallest)) != 0)
      return false;
    nPixels = nSmallest;
    return true;
  }

  // The face a push button draws its frame on: inside the outline of the default or focused button.
  static Rect ButtonFace(const Dialog& dlg, size_t i) {
    const Rect rc = dlg.GetControlRect(i);
    const bool bOutlined = (dlg.GetControlDesc(i).nFlags & kDialogDefault) || dlg.GetFocusIndex() == i;
    return bOutlined ? Inset(rc, 1) : rc;
  }

  // False for kinds that draw entries instead of a text of their own; an empty text is placed too.
  bool Place(const Dialog& dlg, size_t i, TextPlace& tp) const {
    const DialogControlDesc& d = dlg.GetControlDesc(i);
    const DialogControlState s = dlg.GetControlState(i);
    const Rect rc = dlg.GetControlRect(i);
    const int nLine = LineHeight();
    // Only the alignment bits are kept; each kind may override them below.
    uint32_t nAlign = d.nFlags & (kDialogCenter | kDialogRight);
    bool bCentreV = true;
    int nScroll = 0;
    // Edits show '&' as typed, so only the other kinds lose their mnemonic marks and get an
    // underline index.
    tp.codes = Decode(s.sText, d.eKind != DialogControlKind::Edit, &tp.nUnderline);
    const int nTextW = Measure(tp.codes, tp.codes.size());
    switch (d.eKind) {
      case DialogControlKind::Text:
        tp.rcRoom = rc;
        bCentreV = false;
        break;
      case DialogControlKind::GroupBox:
        // The label sits on a single line across the frame's top edge, indented from both sides
        // and always left-aligned.
        tp.rcRoom = {rc.nLeft + kGroupLabelIndent, rc.nTop, rc.nRight - kGroupLabelIndent, rc.nTop + nLine};
        nAlign = 0;
        break;
      case DialogControlKind::CheckBox:
      case DialogControlKind::RadioButton:
        tp.rcRoom = {rc.nLeft + kCheckSize + kLabelGap, rc.nTop, rc.nRight, rc.nBottom};
        break;
      case DialogControlKind::PushButton: {
        // A pressed button's room moves one pixel right and down, so its label seems to sink with
        // the flat frame Paint draws.
        const int nShift = dlg.GetPressedIndex() == i ? 1 : 0;
        const Rect rcFace = Inset(ButtonFace(dlg, i), kButtonFrame);
        tp.rcRoom = {rcFace.nLeft + nShift, rcFace.nTop + nShift, rcFace.nRight + nShift, rcFace.nBottom + nShift};
        nAlign = kDialogCenter;
        break;
      }
      case DialogControlKind::Edit: {
        tp.rcRoom = {rc.nLeft + kTextInset, rc.nTop + kEditFrame, rc.nRight - kTextInset, rc.nBottom - kEditFrame};
        nAlign = 0;
        // GetCaret's value cuts sText itself, so it counts bytes of the UTF-8 text.
        const std::u32string before = Decode(s.sText.substr(0, dlg.GetCaret(i)), false, nullptr);
        tp.nCaretX = Measure(before, before.size());
        // Only the edit being typed in follows its caret; the others show the start of their text,
        // where a value is read from.
        if (dlg.GetFocusIndex() == i)
          nScroll = std::max(0, tp.nCaretX - (tp.rcRoom.Width() - 2));
        break;
      }
      case DialogControlKind::ComboBox:
      case DialogControlKind::ListBox:
        // tp keeps the decoded text but no rectangles; Paint draws these kinds from their entries
        // instead.
        return false;
    }
    // Only edits scroll, and edits never centre or right-align, so the two branches below discard
    // no scroll. A centred text wider than its room gets a negative offset and is clipped on both
    // sides.
    int x = tp.rcRoom.nLeft - nScroll;
    if (nAlign & kDialogCenter)
      x = tp.rcRoom.nLeft + (tp.rcRoom.Width() - nTextW) / 2;
    else if (nAlign & kDialogRight)
      x = tp.rcRoom.nRight - nTextW;
    // A line taller than the room gives a negative offset and rises above the room's top.
    const int y = bCentreV ? tp.rcRoom.nTop + (tp.rcRoom.Height() - nLine) / 2 : tp.rcRoom.nTop;
    tp.rcText = {x, y, x + nTextW, y + nLine};
    return true;
  }

  // Draws with the top of the line at y; answers the x after the text.
  int Draw(Canvas& cv, int x, int y, const std::u32string& codes, int nUnderline, uint32_t nColour) {
    // FreeType places bitmaps against the baseline, so the line's top is moved down by the ascent.
    const int nBaseline = y + Ascender();
    for (size_t i = 0; i < codes.size(); ++i) {
      // A code that will not load draws nothing and takes no room.
      if (!pFace || FT_Load_Char(pFace, codes[i], FT_LOAD_RENDER) != 0)
        continue;
      const FT_GlyphSlot g = pFace->glyph;
      const FT_Bitmap& bm = g->bitmap;
      // Only 8-bit grey coverage is blended, with each byte as the alpha; glyphs in any other
      // pixel mode add only their advance.
      if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
        for (unsigned row = 0; row < bm.rows; ++row)
          for (unsigned col = 0; col < bm.width; ++col)
            cv.Blend(x + g->bitmap_left + static_cast<int>(col), nBaseline - g->bitmap_top + static_cast<int>(row),
                     nColour, bm.buffer[static_cast<ptrdiff_t>(row) * bm.pitch + col]);
      }
      const int nAdvance = static_cast<int>(g->advance.x >> 6);
      // The underline spans the marked glyph's advance, one pixel below the baseline.
      if (static_cast<int>(i) == nUnderline)
        cv.HLine(x, x + nAdvance, nBaseline + 1, nColour);
      x += nAdvance;
    }
    return x;
  }

  void DrawPlaced(Canvas& cv, const TextPlace& tp, uint32_t nColour) {
    // Saves the clip and puts it back afterwards, so this text's room never narrows later drawing.
    const Rect rcAll = cv.rcClip;
    cv.rcClip = Intersect(tp.rcRoom, rcAll);
    Draw(cv, tp.rcText.nLeft, tp.rcText.nTop, tp.codes, tp.nUnderline, nColour);
    cv.rcClip = rcAll;
  }
};

DialogPainter::DialogPainter() : m_pImpl(std::make_unique<Impl>()) {}
DialogPainter::~DialogPainter() = default;

bool DialogPainter::HasFont() const {
  return m_pImpl->pFace != nullptr;
}

// Any face already open is closed first, so a failed call leaves HasFont false. Text then measures
// zero and draws nothing.
bool DialogPainter::OpenFont(const char* pszPath) {
  Impl& im = *m_pImpl;
  if (im.pFace) {
    FT_Done_Face(im.pFace);
    im.pFace = nullptr;
  }
  // The library is started on the first call and kept for later ones; only faces are swapped.
  if (!im.pLibrary && FT_Init_FreeType(&im.pLibrary) != 0) {
    im.pLibrary = nullptr;
    plat::TerminalPrintf("dialog: FreeType cannot start\n");
    return false;
  }
  std::vector<const char*> places;
  // A path given by the caller is the only one tried; otherwise a non-empty environment setting
  // comes before the built-in places.
  if (pszPath != nullptr) {
    places.push_back(pszPath);
  } else {
    if (const char* pszEnv = std::getenv(kDialogFontEnv); pszEnv != nullptr && *pszEnv != '\0')
      places.push_back(pszEnv);
    places.insert(places.end(), std::begin(kFontPlaces), std::end(kFontPlaces));
  }
  for (const char* pszPlace : places) {
    // A place that will not open, or whose face fits no size, is passed over for the next one.
    if (FT_New_Face(im.pLibrary, pszPlace, 0, &im.pFace) != 0) {
      im.pFace = nullptr;
      continue;
    }
    if (im.FitSize())
      return true;
    FT_Done_Face(im.pFace);
    im.pFace = nullptr;
  }
  plat::TerminalPrintf("dialog: no font to draw dialog texts with\n");
  return false;
}

// Mnemonic marks take no width here, matching what Paint draws for labels; "&&" counts as one '&'.
int DialogPainter::MeasureText(std::string_view sUtf8) const {
  const std::u32string codes = Decode(sUtf8, true, nullptr);
  return m_pImpl->Measure(codes, codes.size());
}

int DialogPainter::GetFontPixels() const {
  // Zero without a face, while GetLineHeight still reports the fallback height.
  return m_pImpl->pFace ? m_pImpl->nPixels : 0;
}

int DialogPainter::GetLineHeight() const {
  return m_pImpl->LineHeight();
}

bool DialogPainter::PlaceText(const Dialog& dlg, size_t nIndex, Rect& rcRoom, Rect& rcText) const {
  // A hidden control, an index past the end, a combo or list box and an empty text all answer
  // false and leave rcRoom and rcText unchanged.
  if (nIndex >= dlg.GetControlCount() || (dlg.GetControlDesc(nIndex).nFlags & kDialogHidden))
    return false;
  TextPlace tp;
  if (!m_pImpl->Place(dlg, nIndex, tp) || tp.codes.empty())
    return false;
  rcRoom = tp.rcRoom;
  rcText = tp.rcText;
  return true;
}

void DialogPainter::Paint(const Dialog& dlg, uint32_t* pPixels, int nWidth, int nHeight, int nPitch) {
  // The pitch may exceed the width, as for a padded row, but must not be smaller.
  if (pPixels == nullptr || nWidth <= 0 || nHeight <= 0 || nPitch < nWidth)
    return;
  Impl& im = *m_pImpl;
  Canvas cv{pPixels, nWidth, nHeight, nPitch, {0, 0, nWidth, nHeight}};
  const Rect rcAll{0, 0, nWidth, nHeight};
  cv.Fill(rcAll, kDialogFaceColour);
  const int nLine = im.LineHeight();

  // Entries: no mnemonics.
  auto drawPlain = [&](const Rect& rc, const std::string& sText, uint32_t nColour) {
    const std::u32string codes = Decode(sText, false, nullptr);
    cv.rcClip = Intersect(rc, rcAll);
    im.Draw(cv, rc.nLeft, rc.nTop + (rc.Height() - nLine) / 2, codes, -1, nColour);
    cv.rcClip = rcAll;
  };
  // Rows start at item nTop, inside the two-pixel frame. They stop after the last item or at the
  // first row that would start below the box, so the last row shown may be cut. For example, an
  // inner height of 50 with 16-pixel items shows rows at 0, 16, 32 and 48, the last only 2 pixels
  // tall.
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
      if ((d.eKind == DialogControlKind::GroupBox) != (nPass == 0))
        continue;
      const DialogControlState s = dlg.GetControlState(i);
      if (!s.bVisible)
        continue;
      const Rect rc = dlg.GetControlRect(i);
      const bool bFocused = dlg.GetFocusIndex() == i;
      const uint32_t nText = s.bEnabled ? kDialogTextColour : kDialogGrayTextColour;
      TextPlace tp;
      // The result is not needed: for the kinds that return false, tp is never read below.
      im.Place(dlg, i, tp);
      switch (d.eKind) {
        case DialogControlKind::Text:
          im.DrawPlaced(cv, tp, nText);
          break;
        case DialogControlKind::GroupBox: {
          // The frame's top runs through the middle of the label line, so the label seems to break
          // it.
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
          if (!tp.codes.empty()) {
            // Clears the frame two pixels either side of the label, within the control, before the
            // text goes on.
            const Rect rcGap{tp.rcText.nLeft - 2, rc.nTop, tp.rcText.nRight + 2, rc.nTop + nLine};
            cv.Fill(Intersect(rcGap, rc), kDialogFaceColour);
            im.DrawPlaced(cv, tp, nText);
          }
          break;
        }
        case DialogControlKind::CheckBox:
        case DialogControlKind::RadioButton: {
          const int nMarkTop = rc.nTop + (rc.Height() - kCheckSize) / 2;
          const Rect rcMark{rc.nLeft, nMarkTop, rc.nLeft + kCheckSize, nMarkTop + kCheckSize};
          const bool bPressed = dlg.GetPressedIndex() == i;
          // The inside turns to the face colour while the mark is held down or the control is
          // disabled.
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
                // A colour of zero means outside the ring, so the corners of the square keep what
                // lies under them.
                if (c)
                  cv.Put(rcMark.nLeft + x, rcMark.nTop + y, c);
              }
          }
          im.DrawPlaced(cv, tp, nText);
          if (bFocused)
            cv.DottedFrame(Intersect(Inset(tp.rcText, -1), rc), kDialogTextColour);
          break;
        }
        case DialogControlKind::PushButton: {
          const bool bPressed = dlg.GetPressedIndex() == i;
          const Rect rcButton = Impl::ButtonFace(dlg, i);
          if ((d.nFlags & kDialogDefault) || bFocused) {
            // The button Enter presses carries a black outline.
            cv.DottedFrame(rc, kDialogTextColour);
            cv.HLine(rc.nLeft, rc.nRight, rc.nTop, kDialogTextColour);
            cv.HLine(rc.nLeft, rc.nRight, rc.nBottom - 1, kDialogTextColour);
            cv.VLine(rc.nLeft, rc.nTop, rc.nBottom, kDialogTextColour);
            cv.VLine(rc.nRight - 1, rc.nTop, rc.nBottom, kDialogTextColour);
          }
          // A pressed button shows a flat one-pixel shadow rectangle instead of the raised frame.
          if (bPressed) {
            cv.HLine(rcButton.nLeft, rcButton.nRight, rcButton.nTop, kDialogShadowColour);
            cv.VLine(rcButton.nLeft, rcButton.nTop, rcButton.nBottom, kDialogShadowColour);
            cv.HLine(rcButton.nLeft, rcButton.nRight, rcButton.nBottom - 1, kDialogShadowColour);
            cv.VLine(rcButton.nRight - 1, rcButton.nTop, rcButton.nBottom, kDialogShadowColour);
          } else {
            cv.Frame3D(rcButton, false);
          }
          im.DrawPlaced(cv, tp, nText);
          if (bFocused)
            cv.DottedFrame(Inset(rcButton, kFocusInset), kDialogTextColour);
          break;
        }
        case DialogControlKind::Edit: {
          const bool bReadOnly = (d.nFlags & kDialogReadOnly) != 0;
          // The white field is used only for an enabled edit that can be written to; otherwise the
          // face colour shows.
          cv.Fill(Inset(rc, 2), (s.bEnabled && !bReadOnly) ? kDialogWindowColour : kDialogFaceColour);
          cv.Frame3D(rc, true);
          uint32_t nColour = nText;
          // With the whole text selected, the highlight covers only the visible part of the text,
          // and no caret is drawn.
          if (bFocused && dlg.IsAllSelected(i)) {
            cv.Fill(Intersect(tp.rcText, tp.rcRoom), kDialogHighlightColour);
            nColour = kDialogWindowColour;
          }
          im.DrawPlaced(cv, tp, nColour);
          if (bFocused && !dlg.IsAllSelected(i)) {
            cv.rcClip = Intersect(tp.rcRoom, rcAll);
            // The caret is measured from the text's start, which scrolling may put left of the
            // room; the clip keeps the line inside the room.
            cv.VLine(tp.rcText.nLeft + tp.nCaretX, tp.rcText.nTop, tp.rcText.nBottom, kDialogTextColour);
            cv.rcClip = rcAll;
          }
          break;
        }
        case DialogControlKind::ComboBox: {
          // Button width for a 100x20 box: nButtonW is 20, so rcButton is {82,2,98,18}. That is 16
          // pixels wide, two inside the frame on the top, right and bottom.
          const int nButtonW = std::min(rc.Height(), rc.Width());
          cv.Fill(Inset(rc, 2), s.bEnabled ? kDialogWindowColour : kDialogFaceColour);
          cv.Frame3D(rc, true);
          const Rect rcButton{rc.nRight - 2 - nButtonW + 4, rc.nTop + 2, rc.nRight - 2, rc.nBottom - 2};
          cv.Fill(rcButton, kDialogFaceColour);
          cv.Frame3D(rcButton, false);
          // The arrow: a small triangle pointing down.
          const int xMid = rcButton.nLeft + rcButton.Width() / 2;
          const int yMid = rcButton.nTop + rcButton.Height() / 2 - 1;
          // Rows of 7, 5, 3 and 1 pixels, starting one row above the button's middle.
          for (int k = 0; k < 4; ++k)
            cv.HLine(xMid - 3 + k, xMid + 4 - k, yMid + k, nText);
          const Rect rcText{rc.nLeft + kTextInset, rc.nTop + 2, rcButton.nLeft - 1, rc.nBottom - 2};
          // A focused box that is closed shows its value highlighted; once open, the list below
          // shows the selection instead.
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
