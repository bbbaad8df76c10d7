// Draws a dialog and its controls into 32-bit pixels, with text through FreeType.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/window/Dialog.h"

namespace plat {

// Environment variable naming the font file dialogs draw with.
inline constexpr const char* kDialogFontEnv = "VELLACOR_DIALOG_FONT";
// Text sizes in pixels the painter chooses from. Dialog units are fractions of the dialog font's average
// letter width and text height, so the font is set at the largest size whose own base units are no larger
// than those of Dialog.h: a text then takes about the room it was laid out for in any face.
inline constexpr int kDialogFontPixels = 11;
inline constexpr int kDialogMinFontPixels = 6;

// Colours, 0xAARRGGBB.
inline constexpr uint32_t kDialogFaceColour = 0xFFD4D0C8;
inline constexpr uint32_t kDialogTextColour = 0xFF000000;
inline constexpr uint32_t kDialogGrayTextColour = 0xFF808080;
inline constexpr uint32_t kDialogWindowColour = 0xFFFFFFFF;
inline constexpr uint32_t kDialogShadowColour = 0xFF808080;
inline constexpr uint32_t kDialogDarkColour = 0xFF404040;
inline constexpr uint32_t kDialogHighlightColour = 0xFF0A246A;

class DialogPainter {
public:
  DialogPainter();
  ~DialogPainter();
  DialogPainter(const DialogPainter&) = delete;
  DialogPainter& operator=(const DialogPainter&) = delete;

  // pszPath null: the environment's font, else the first standard place that has one. False (logged)
  // when no font opens; the painter then draws the controls without their texts.
  bool OpenFont(const char* pszPath = nullptr);
  bool HasFont() const;

  // Draws the whole client area. The buffer holds nHeight rows of nPitch pixels, at least nWidth used.
  void Paint(const Dialog& dlg, uint32_t* pPixels, int nWidth, int nHeight, int nPitch);

  // Width in pixels of a text as drawn (mnemonic marks removed); 0 without a font.
  int MeasureText(std::string_view sUtf8) const;
  // The chosen size and the height of a drawn line (ascent to descent), in pixels.
  int GetFontPixels() const;
  int GetLineHeight() const;

  // Where Paint puts the text of a control, in client pixels: rcRoom is what the text is clipped to and
  // rcText the text's own extent (its width, the line's height). False for controls without a text
  // of their own (combo and list boxes, hidden controls, empty texts). A text shows whole when rcRoom
  // holds rcText.
  bool PlaceText(const Dialog& dlg, size_t nIndex, Rect& rcRoom, Rect& rcText) const;

private:
  struct Impl;
  std::unique_ptr<Impl> m_pImpl;
};

}  // namespace plat
