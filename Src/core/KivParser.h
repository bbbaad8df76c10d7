// The tokenizer: splits text by four character sets and hands each token to a virtual operation.
#pragma once

#include <cstdint>

#include "Src/core/KivCollectionList.h"
#include "Src/core/KivString.h"

class CKivParser {
public:
  // Separators 0x01 to 0x20 (control characters and the space); the other sets empty.
  CKivParser();
  // The given UTF-8 text replaces the separator set (null keeps the default).
  explicit CKivParser(const char* pszSeparators);
  virtual ~CKivParser() = default;

  // Delivers every token of the input in order; answers how many (0 for a null or empty input).
  int32_t Parse(const CKivString* pInput);
  // Called once per token; does nothing here.
  virtual void OnToken(const CKivString& sToken) {}

  // A character is tested against the sets in this order; the first set that holds it decides.
  CKivString m_sSeparators;   // end a token
  CKivString m_sIgnored;      // dropped wherever they appear, without ending a token
  CKivString m_sSkipOpeners;  // begin a stretch whose characters are dropped
  CKivString m_sSkipClosers;  // end such a stretch
};

// Collects the tokens into a list of string copies that the list owns.
class CKivParserToKivCollectionList : public CKivParser {
public:
  explicit CKivParserToKivCollectionList(const char* pszSeparators = nullptr) : CKivParser(pszSeparators) {}
  void OnToken(const CKivString& sToken) override;

  CKivCollectionList m_List;
  bool m_bOwnsTokens = true;
};
