// The string operations that insert the string formatter's output.
#include "Src/core/KivLocalizer.h"
#include "Src/core/KivNamedVars.h"
#include "Src/core/KivString.h"
#include "Src/core/KivStringFormatter.h"

// Clamps nPos into the range 0 to the current length, so nPos -3 becomes 0 and nPos 10 on a
// 4-character string becomes 4.
void CKivString::InsertFormatted(const CKivString* pPattern, const CKivNamedVars* pVars, int32_t nPos,
                                 CKivStringLocalizer* pLocalizer) {
  const int32_t nLength = GetLength();
  if (nPos < 0)
    nPos = 0;
  if (nPos > nLength)
    nPos = nLength;
  // The context holds a reference on the localizer for the duration of the call; it logs nothing.
  KivStringFormatter context;
  context.SetLocalizer(pLocalizer != nullptr ? pLocalizer : &g_Localizer);
  // Format appends after what its output holds but clears it for an empty pattern, so only an
  // empty string is formatted into directly; a non-empty one formats into a temporary, and an
  // empty or null pattern then inserts nothing.
  if (nLength == 0) {
    if (pPattern != nullptr)
      KivStringFormatter::Format(pPattern, pVars, &context, this);
    return;
  }
  CKivString sFormatted;
  if (pPattern != nullptr)
    KivStringFormatter::Format(pPattern, pVars, &context, &sFormatted);
  Insert(&sFormatted, nPos, 0, kKivEndMarker);
}

void CKivString::InsertFormattedString(const CKivString* pPattern, const CKivNamedVars* pVars, int32_t nPos,
                                       CKivStringLocalizer* pLocalizer) {
  InsertFormatted(pPattern, pVars, nPos, pLocalizer);
}

void CKivString::InsertFormattedUtf8(const char* pszPattern, const CKivNamedVars* pVars, int32_t nPos,
                                     CKivStringLocalizer* pLocalizer) {
  // The UTF-8 pattern is converted first, then handled like any other pattern.
  const CKivString sPattern(pszPattern);
  InsertFormatted(&sPattern, pVars, nPos, pLocalizer);
}
