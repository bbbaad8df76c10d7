// The tokenizer's walk over its input.
#include "Src/core/KivParser.h"

#include <new>

namespace {

// The default separators are the characters 1 to this one.
constexpr uint32_t kLastDefaultSeparator = 0x20;

bool Holds(const CKivString& sSet, uint32_t c) {
  return sSet.FindChar(c, 0, kKivEndMarker) >= 0;
}

}  // namespace

CKivParser::CKivParser() {
  for (uint32_t c = 1; c <= kLastDefaultSeparator; ++c)
    m_sSeparators.AppendChar(c);
}

CKivParser::CKivParser(const char* pszSeparators) : CKivParser() {
  if (pszSeparators != nullptr)
    m_sSeparators = CKivString(pszSeparators);
}

int32_t CKivParser::Parse(const CKivString* pInput) {
  if (pInput == nullptr)
    return 0;
  const int32_t nLength = pInput->GetLength();
  int32_t nTokens = 0;
  bool bOpen = false;
  bool bSkipping = false;
  CKivString sToken;
  for (int32_t i = 0; i < nLength; ++i) {
    const uint32_t c = pInput->GetAt(i);
    if (Holds(m_sSeparators, c)) {
      if (bOpen) {
        OnToken(sToken);
        ++nTokens;
        bOpen = false;
      }
    } else if (Holds(m_sIgnored, c)) {
      // dropped
    } else if (Holds(m_sSkipOpeners, c)) {
      bSkipping = true;
    } else if (Holds(m_sSkipClosers, c)) {
      bSkipping = false;
    } else if (!bSkipping) {
      if (!bOpen) {
        sToken.Clear();
        bOpen = true;
      }
      sToken.AppendChar(c);
    }
  }
  if (bOpen) {
    OnToken(sToken);
    ++nTokens;
  }
  return nTokens;
}

void CKivParserToKivCollectionList::OnToken(const CKivString& sToken) {
  CKivString* pCopy = new (std::nothrow) CKivString(sToken);
  if (pCopy == nullptr)
    return;
  if (m_bOwnsTokens) {
    m_List.AddOwned(pCopy);
  } else {
    // Not owned: the list holds the only reference, and whoever cleared the flag deletes the tokens.
    if (m_List.AddTail(pCopy))
      pCopy->Release();
    else
      delete pCopy;
  }
}
