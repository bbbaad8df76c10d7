// Ill-formed UTF-8 that every decoder of the program refuses byte by byte, for tests of what is drawn or typed
// in its place.
#pragma once

#include <string_view>

namespace kivtest {

struct IllFormedUtf8 {
  const char* pszWhat;
  std::string_view sBytes;    // none of them is part of a well-formed character
  std::string_view sSpelled;  // what a lax decoder makes of them; empty when nothing that can be drawn
};

inline constexpr IllFormedUtf8 kIllFormedUtf8[] = {
    {"an overlong slash", "\xC0\xAF", "/"},       {"an overlong slash in three bytes", "\xE0\x80\xAF", "/"},
    {"an encoded surrogate", "\xED\xA0\x80", ""}, {"a value past U+10FFFF", "\xF4\x90\x80\x80", ""},
    {"a euro sign cut short", "\xE2\x82", ""},    {"a lone following byte", "\x80", ""},
};

}  // namespace kivtest
