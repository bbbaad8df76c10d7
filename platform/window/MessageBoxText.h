// The text of a desktop message box laid out in lines the box can show.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

// The widest line a desktop message box is given, in characters.
inline constexpr size_t kMessageBoxColumns = 64;

// The desktop's message boxes do not wrap: a long line makes the box wider than the screen and cuts the end of the
// text off. Breaks every line longer than nColumns characters at its spaces; a word longer than that (a folder's
// path) is broken after a slash where it has one, else after nColumns characters, never inside one (a byte of no
// well-formed character counts as one, as it shows). Line breaks already in the text stay.
std::string WrapMessageBoxText(std::string_view sText, size_t nColumns = kMessageBoxColumns);

}  // namespace plat
