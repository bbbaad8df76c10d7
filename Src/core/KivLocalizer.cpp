// The localizer's ASCII case rules, the English localizer and its number formats.
#include "Src/core/KivLocalizer.h"

#include <algorithm>

#include "Src/core/KivClassNames.h"

// Built during static initialisation, when its constructor converts the bool words; code run by
// another file's static initialiser has no order guarantee against it.
CKivStringLocalizerEnglish g_Localizer;

namespace {

constexpr const char* kEnglishName = "English";
// Indexed by the pair that GetBoolWord picks: pair 0 is capitalised, pairs 1 and 2 are both lower
// case.
constexpr const char* kTrueWords[3] = {"True", "true", "true"};
constexpr const char* kFalseWords[3] = {"False", "false", "false"};

bool IsAsciiUpper(uint32_t c) { return c >= 'A' && c <= 'Z'; }
bool IsAsciiLower(uint32_t c) { return c >= 'a' && c <= 'z'; }
// In ASCII this is 32: adding it turns 'A'..'Z' into 'a'..'z', and subtracting it does the
// reverse.
constexpr uint32_t kCaseDistance = 'a' - 'A';

}  // namespace

const CKivString* CKivStringNumberFormatInfo::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivStringNumberFormatInfo);
}
const CKivString* CKivStringNumberFormatInfoNormal::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivStringNumberFormatInfoNormal);
}
const CKivString* CKivStringNumberFormatInfoCurrency::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivStringNumberFormatInfoCurrency);
}
const CKivString* CKivStringNumberFormatInfoHex::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivStringNumberFormatInfoHex);
}

const CKivString* CKivStringLocalizer::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivStringLocalizer);
}

int32_t CKivStringLocalizer::CompareNoCase(const CKivString* pA, const CKivString* pB, int32_t nFirst, int32_t nLast,
                                           int32_t nShift) {
  return CompareNoCaseAscii(pA, pB, nFirst, nLast, nShift);
}

bool CKivStringLocalizer::MakeUpper(CKivString* pString, int32_t nFirst, int32_t nLast) {
  return MapCaseAscii(pString, nFirst, nLast, true);
}

bool CKivStringLocalizer::MakeLower(CKivString* pString, int32_t nFirst, int32_t nLast) {
  return MapCaseAscii(pString, nFirst, nLast, false);
}

int32_t CKivStringLocalizer::CompareNoCaseAscii(const CKivString* pA, const CKivString* pB, int32_t nFirst,
                                                int32_t nLast, int32_t nShift) {
  // Computed in 64 bits so that a large nFirst plus nShift cannot wrap; a shift that moves B's
  // start below 0 is invalid.
  const int64_t nFirstB = static_cast<int64_t>(nFirst) + nShift;
  if (nLast < nFirst || nFirst < 0 || nLast < 0 || nFirstB < 0 || pA == nullptr || pB == nullptr) {
    return kKivCompareInvalid;
  }
  const int32_t nLenA = pA->GetLength();
  const int32_t nLenB = pB->GetLength();
  // Emptiness is decided before any range check: an empty A equals an empty B and sorts below any
  // other, whatever nFirst and nLast say.
  if (nLenA <= 0) {
    return nLenB <= 0 ? 0 : -1;
  }
  if (nLenB <= 0) {
    return 1;
  }
  const uint32_t* pCharsA = pA->GetBuffer();
  const uint32_t* pCharsB = pB->GetBuffer();
  // A start at or past either string's end is invalid, not counted as a shorter string.
  if (nFirst >= nLenA || nFirstB >= nLenB || pCharsA == nullptr || pCharsB == nullptr) {
    return kKivCompareInvalid;
  }
  // Each end is cut to its own string's last index, B's after the shift. Example: A = "Hello", B =
  // "xxHELLO!", nFirst 0, nLast 100, nShift 2 gives A 0..4 and B 2..7, so the counts are 5 and 6.
  const int64_t nLastA = std::min<int64_t>(nLast, nLenA - 1);
  const int64_t nLastB = std::min<int64_t>(static_cast<int64_t>(nLast) + nShift, nLenB - 1);
  const int64_t nCountA = nLastA - nFirst + 1;
  const int64_t nCountB = nLastB - nFirstB + 1;
  const int64_t nCount = std::min(nCountA, nCountB);
  for (int64_t i = 0; i < nCount; ++i) {
    uint32_t a = pCharsA[nFirst + i];
    uint32_t b = pCharsB[nFirstB + i];
    // Only a mixed pair of ASCII letters is folded; everything else compares by value.
    if (IsAsciiUpper(a) && IsAsciiLower(b)) {
      a += kCaseDistance;
    } else if (IsAsciiLower(a) && IsAsciiUpper(b)) {
      b += kCaseDistance;
    }
    // The first differing unsigned code value decides, and only its sign is returned.
    if (a != b) {
      return a > b ? 1 : -1;
    }
  }
  // When every compared character matched, the shorter cut range sorts first, so the example above
  // answers -1.
  if (nCountA == nCountB) {
    return 0;
  }
  return nCountA < nCountB ? -1 : 1;
}

// A null string fails and an empty one succeeds with nothing to do. A negative first is raised to
// 0 and last is cut to the last index. A range left empty fails: with length 3, first 5 and last
// 10, last becomes 2 < 5, so the call answers false.
bool CKivStringLocalizer::MapCaseAscii(CKivString* pString, int32_t nFirst, int32_t nLast, bool bUpper) {
  if (pString == nullptr) {
    return false;
  }
  nFirst = std::max(nFirst, 0);
  const int32_t nLength = pString->GetLength();
  if (nLength <= 0) {
    return true;
  }
  nLast = std::min(nLast, nLength - 1);
  if (nLast < nFirst) {
    return false;
  }
  uint32_t* pChars = pString->GetBuffer();
  for (int32_t i = nFirst; i <= nLast; ++i) {
    if (bUpper && IsAsciiLower(pChars[i])) {
      pChars[i] -= kCaseDistance;
    } else if (!bUpper && IsAsciiUpper(pChars[i])) {
      pChars[i] += kCaseDistance;
    }
  }
  return true;
}

// All three language names hold the same text. The identity text is the class name, and
// CopyClassName, GetHashKey and Compare all defer to it.
CKivStringLocalizerEnglish::CKivStringLocalizerEnglish()
    : m_sLanguageName(kEnglishName),
      m_sLanguageNameAlt1(kEnglishName),
      m_sLanguageNameAlt2(kEnglishName),
      m_sIdentity(g_ClassName_CKivStringLocalizerEnglish.m_szName) {
  for (int i = 0; i < 3; ++i) {
    m_asTrueWords[i].InsertUtf8(kTrueWords[i], kKivEndMarker);
    m_asFalseWords[i].InsertUtf8(kFalseWords[i], kKivEndMarker);
  }
}

const CKivString* CKivStringLocalizerEnglish::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivStringLocalizerEnglish);
}

CKivString* CKivStringLocalizerEnglish::CopyClassName(CKivString* pOut, bool bClearFirst) const {
  return m_sIdentity.CopyClassName(pOut, bClearFirst);
}

// Keyed by the identity string rather than by this object's address, as the root object is.
uint32_t CKivStringLocalizerEnglish::GetHashKey() const { return m_sIdentity.GetHashKey(); }

int32_t CKivStringLocalizerEnglish::Compare(const CKivObject* pOther) const { return m_sIdentity.Compare(pOther); }

// Styles 0 and 3 pick pair 0, style 1 picks pair 1, and any other style, negative ones included,
// picks pair 2. Only a value of exactly 1 gives the true word: GetBoolWord(1, 3) is "True", and
// GetBoolWord(2, 1) is "false".
const CKivString* CKivStringLocalizerEnglish::GetBoolWord(int32_t nValue, int32_t nStyle) const {
  int nPair = 2;
  if (nStyle == 0 || nStyle == 3) {
    nPair = 0;
  } else if (nStyle == 1) {
    nPair = 1;
  }
  return nValue == 1 ? &m_asTrueWords[nPair] : &m_asFalseWords[nPair];
}
