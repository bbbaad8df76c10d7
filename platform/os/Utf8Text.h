// UTF-8 as the whole program reads it: one strict decoder, cuts that keep whole characters, and text from outside
// made safe for a line of the log or of the terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// Shown in place of a byte that is part of no well-formed character, where text is drawn rather than logged.
inline constexpr uint32_t kReplacementChar = 0xFFFD;

// Decodes the UTF-8 character that starts the text: its length in bytes (1 to 4), its value in *pValue; 0 when the
// text is empty or its first byte starts no character: a following byte alone, the leads C0, C1 and F5 to FF, an
// overlong form, a value past U+10FFFF, or a character cut by the end of the text. An encoded surrogate
// (ED A0 80 to ED BF BF) decodes: the engine's UTF-32 strings keep it.
int DecodeUtf8Char(std::string_view sText, uint32_t* pValue);
// The same for well-formed UTF-8 only: an encoded surrogate is refused too.
int WellFormedUtf8Char(std::string_view sText, uint32_t* pValue);

// The code points of the text for drawing: every byte that starts no well-formed character becomes one
// kReplacementChar, and decoding goes on at the next byte (so an overlong form never spells the character it
// encodes).
std::u32string DecodeUtf8ForDisplay(std::string_view sText);
// The same as well-formed UTF-8, for what is drawn by a decoder other than ours (the desktop draws window titles).
std::string Utf8ForDisplay(std::string_view sText);

// The length in bytes of the longest start of the text made of whole well-formed characters that holds at most
// nMostBytes bytes and nMostChars characters: a cut there splits no character. It stops before the first byte
// that is part of no well-formed character.
size_t Utf8FitLength(std::string_view sText, size_t nMostBytes, size_t nMostChars = SIZE_MAX);

// Text from outside (server replies, hosts, paths, names, player input) made safe for one line of the log or the
// terminal: control characters (the C1 ones U+0080 to U+009F too) and the backslash become escapes (\n, \r, \t,
// \\, \xNN), so such text can never start a line of its own or drive a terminal; well-formed UTF-8 is kept, and
// every other byte (overlong forms, surrogates, values past U+10FFFF, stray or cut sequences) is shown as \xNN.
// Text longer than nMost bytes is cut there and ends in "...".
inline constexpr size_t kEscapedTextMost = 512;
std::string EscapeText(std::string_view sText, size_t nMost = kEscapedTextMost);

// What the log's and the terminal's writers do to every line they are given, whoever formed it: the line feeds
// and tabs of the program's own text are kept, as are backslashes (so text escaped by EscapeText comes out as it
// is), and every other control byte and every byte of no well-formed character is shown as \xNN (a carriage
// return as \r). Nothing is cut.
std::string SafeLineText(std::string_view sText);
// The same into a buffer of nOutSize bytes (terminated; the text is cut before an escape that would not fit),
// without allocating: for handlers that end the process. Answers the bytes written before the terminator.
size_t SafeLineTextInto(std::string_view sText, char* pOut, size_t nOutSize);

}  // namespace plat
