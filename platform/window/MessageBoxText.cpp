// The text of a desktop message box laid out in lines the box can show.
#include "platform/window/MessageBoxText.h"

#include <cstdint>
#include <vector>

#include "platform/os/Utf8Steps.h"

namespace plat {

namespace {

// A word longer than a line, cut into pieces that fit: after its last slash that fits, else at the width, between
// characters.
std::vector<std::string> CutLongWord(std::string_view sWord, size_t nColumns) {
  std::vector<std::string> pieces;
  while (true) {
    const size_t nFit = Utf8StepFit(sWord, SIZE_MAX, nColumns);
    if (nFit == sWord.size())
      break;
    size_t nCut = sWord.rfind('/', nFit - 1);
    nCut = nCut == std::string_view::npos || nCut == 0 ? nFit : nCut + 1;
    pieces.emplace_back(sWord.substr(0, nCut));
    sWord.remove_prefix(nCut);
  }
  if (!sWord.empty())
    pieces.emplace_back(sWord);
  return pieces;
}

void WrapLine(std::string_view sLine, size_t nColumns, std::string* pOut) {
  std::string sCurrent;
  auto flush = [&] {
    *pOut += sCurrent;
    *pOut += '\n';
    sCurrent.clear();
  };
  size_t nAt = 0;
  while (nAt < sLine.size()) {
    const size_t nSpace = sLine.find(' ', nAt);
    const std::string_view sWord = sLine.substr(nAt, nSpace == std::string_view::npos ? nSpace : nSpace - nAt);
    nAt = nSpace == std::string_view::npos ? sLine.size() : nSpace + 1;
    if (sWord.empty())
      continue;
    // The pieces of a cut word follow one another without a space.
    const std::vector<std::string> pieces = CutLongWord(sWord, nColumns);
    for (size_t i = 0; i < pieces.size(); ++i) {
      const size_t nSpace = i == 0 ? 1 : 0;
      if (!sCurrent.empty() && Utf8StepCount(sCurrent) + nSpace + Utf8StepCount(pieces[i]) > nColumns)
        flush();
      if (!sCurrent.empty() && i == 0)
        sCurrent += ' ';
      sCurrent += pieces[i];
    }
  }
  *pOut += sCurrent;
}

}  // namespace

std::string WrapMessageBoxText(std::string_view sText, size_t nColumns) {
  if (nColumns == 0)
    return std::string(sText);
  std::string sOut;
  size_t nAt = 0;
  while (true) {
    const size_t nBreak = sText.find('\n', nAt);
    const std::string_view sLine = sText.substr(nAt, nBreak == std::string_view::npos ? nBreak : nBreak - nAt);
    if (Utf8StepCount(sLine) <= nColumns)
      sOut += sLine;
    else
      WrapLine(sLine, nColumns, &sOut);
    if (nBreak == std::string_view::npos)
      break;
    sOut += '\n';
    nAt = nBreak + 1;
  }
  return sOut;
}

}  // namespace plat
