// The window layer's own message box: a modal dialog of the text and the buttons asked for, run in this
// process, so that it ends with the program (a stop signal, a close of the owner) and never outlives it.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/window/DialogLayout.h"
#include "platform/window/WindowTypes.h"

namespace plat {

class DialogPainter;

// The widest line of a message box's text, in pixels; longer lines wrap between words, a word longer than
// this between characters.
inline constexpr int kMessageBoxTextPixels = 420;
// At most this many lines are shown; the rest of a longer text is left out.
inline constexpr int kMessageBoxMaxLines = 40;

// Lays out a message box of the type's buttons (MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL) under the
// text, wrapped to lines measured with the painter's font; each line is a text control of its own.
DialogLayout MakeMessageBoxLayout(std::string_view sText, std::string_view sCaption, uint32_t nType,
                                  const DialogPainter& painter);

// The answer the box gives to Escape and to a close: Cancel where it has one, else No, else OK.
int GetMessageBoxEscapeAnswer(uint32_t nType);

// Shows the box over the owner (0: none) until it is answered; a close request of the owner ends it with its
// escape answer and stays queued for the owner. 0 when the box cannot be shown (no display, no font).
int RunMessageBoxOnScreen(std::string_view sText, std::string_view sCaption, uint32_t nType, WindowHandle hOwner);

}  // namespace plat
