// Walking and cutting UTF-8 text by what a dialog draws of it, so that a caret or a cut never falls inside a character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// A step is one well-formed character, or one byte of no well-formed character (drawn as one kReplacementChar):
// the units DecodeUtf8ForDisplay turns the text into.

// The length in bytes of the step that starts at nAt; 0 at or past the end.
size_t Utf8StepLength(std::string_view sText, size_t nAt);
// The steps of the text: the characters it shows as.
size_t Utf8StepCount(std::string_view sText);
// Where the step that ends at nAt starts; 0 at the start. nAt is the end of a step.
size_t Utf8StepBefore(std::string_view sText, size_t nAt);
// The length in bytes of the longest start of the text made of whole steps that holds at most nMostBytes bytes and
// nMostSteps steps. Unlike Utf8FitLength it goes on past a byte of no well-formed character, which is drawn.
size_t Utf8StepFit(std::string_view sText, size_t nMostBytes, size_t nMostSteps = SIZE_MAX);

}  // namespace plat
