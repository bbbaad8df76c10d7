// The text-entry field of the edit dialogs: its text, its focus and blinking cursor, its box on the pane and
// the helpers that type into it, draw it and move the focus among a dialog's fields.
#pragma once

#include <cstdint>

#include "Src/graphics/KivTex.h"

class CDialogEditBase;

inline constexpr int32_t kTextEntryMaxLength = 512;
inline constexpr int32_t kTextEntryBlinkMs = 250;
inline constexpr int32_t kTextEntryTextSize = 514;
// An initial text and a paste leave at most this many characters.
inline constexpr int32_t kTextEntryFillLength = 511;
inline constexpr int32_t kEditMaxFields = 16;

struct TextEntryField {
  int32_t nId = 0;
  int32_t nMaxLength = 0;
  int32_t nBlinkMs = 0;
  char szText[kTextEntryTextSize] = {};
  char szDisplay[kTextEntryTextSize] = {};
  uint32_t uNextBlink = 0;
  uint8_t bCursorShown = 0;
  uint8_t bFocused = 0;
  uint8_t bDirty = 0;
  int32_t nInitX = 0;
  int32_t nInitY = 0;
  CDialogEditBase* pOwner = nullptr;
  int32_t x = 0;
  int32_t y = 0;
  KivRect rcBox{};  // pane coordinates
  KivRect rcHit{};  // screen coordinates
  // The caret stands this many characters before the text's end: a text set from outside keeps it at the end.
  int32_t nCaretBack = 0;
  // The first character drawn: a text wider than the box is scrolled so that the caret stays in view.
  int32_t nScroll = 0;
};

void InitTextEntryField(TextEntryField* pField, int32_t nId, int32_t x, int32_t y);
// Sets the owner, starts the field, takes a non-empty initial text (cut to 511 characters), computes the
// boxes and draws the field. False without an owner or a pane image.
bool AddTextEntryField(CDialogEditBase* pDialog, TextEntryField* pField, int32_t nId, int32_t x, int32_t y,
                       const char* pszInitial);
bool DrawTextEntryField(TextEntryField* pField);
// The text followed by "_" when focused and the cursor is shown, else the text.
const char* GetTextEntryDisplay(TextEntryField* pField);
// Backspace removes the character before the caret, 32-126 go in at the caret while there is room; anything
// else is ignored.
void TypeIntoTextEntryField(int32_t nChar, TextEntryField* pField);
// Where the caret stands in the text (0: before its first character).
int32_t GetTextEntryCaret(const TextEntryField* pField);
// Left, Right, Home and End move the caret, Delete removes the character after it; false for any other key.
bool MoveTextEntryCaret(int32_t nKey, TextEntryField* pField);
