// Localizer: case mapping, comparison ignoring case, bool words and number formats; the English one is the default.
#pragma once

#include <cstdint>

#include "Src/core/KivObject.h"
#include "Src/core/KivString.h"

// Number format handed out by a localizer. The engine neither fills nor reads the texts of its kinds.
class CKivStringNumberFormatInfo : public CKivObject {
public:
  const CKivString* GetClassName() const override;
  uint32_t GetHashKey() const override { return 0; }
  int32_t Compare(const CKivObject*) const override { return 0; }
  virtual int32_t GetFormatKind() const { return 0; }
};

class CKivStringNumberFormatInfoNormal : public CKivStringNumberFormatInfo {
public:
  const CKivString* GetClassName() const override;
  CKivString m_asTexts[6];
};

class CKivStringNumberFormatInfoCurrency : public CKivStringNumberFormatInfoNormal {
public:
  const CKivString* GetClassName() const override;
};

class CKivStringNumberFormatInfoHex : public CKivStringNumberFormatInfo {
public:
  const CKivString* GetClassName() const override;
  CKivString m_asTexts[4];
};

// Styles of GetBoolWord: 0 and 3 give "True"/"False", 1 the second pair, any other the third.
inline constexpr int32_t kKivBoolWordCapitalised = 0;

class CKivStringLocalizer : public CKivObject {
public:
  const CKivString* GetClassName() const override;

  virtual const CKivString* GetLanguageName() const { return nullptr; }
  virtual const CKivString* GetLanguageNameAlt1() const { return nullptr; }
  virtual const CKivString* GetLanguageNameAlt2() const { return nullptr; }
  virtual bool Reserved1() const { return false; }
  // Compares A's first .. last with B's first + shift .. last + shift; an upper- and a lower-case ASCII
  // letter compare as the lower-case letter. -1, 0, +1, or kKivCompareInvalid.
  virtual int32_t CompareNoCase(const CKivString* pA, const CKivString* pB, int32_t nFirst, int32_t nLast,
                                int32_t nShift);
  // Maps 'a'..'z' to 'A'..'Z' over first .. last (cut at the last index); no other character changes.
  virtual bool MakeUpper(CKivString* pString, int32_t nFirst, int32_t nLast);
  virtual bool MakeLower(CKivString* pString, int32_t nFirst, int32_t nLast);
  // The word for the value (true only when it is 1) in the given style; null when the localizer has none.
  virtual const CKivString* GetBoolWord(int32_t nValue, int32_t nStyle) const { return nullptr; }
  virtual CKivStringNumberFormatInfo* GetNumberFormatNormal(intptr_t, intptr_t) { return nullptr; }
  virtual CKivStringNumberFormatInfo* GetNumberFormatCurrency(intptr_t, intptr_t) { return nullptr; }
  virtual CKivStringNumberFormatInfo* GetNumberFormatHex(intptr_t, intptr_t) { return nullptr; }
  virtual bool Reserved2() const { return false; }
  virtual bool Reserved3() const { return false; }

  // The English rules themselves, for callers that must not depend on a constructed localizer object.
  static int32_t CompareNoCaseAscii(const CKivString* pA, const CKivString* pB, int32_t nFirst, int32_t nLast,
                                    int32_t nShift);
  static bool MapCaseAscii(CKivString* pString, int32_t nFirst, int32_t nLast, bool bUpper);
};

class CKivStringLocalizerEnglish : public CKivStringLocalizer {
public:
  CKivStringLocalizerEnglish();

  const CKivString* GetClassName() const override;
  // The identity text "CKivStringLocalizerEnglish".
  CKivString* CopyClassName(CKivString* pOut, bool bClearFirst) const override;
  uint32_t GetHashKey() const override;
  // Equal when the other's text form equals the identity text.
  int32_t Compare(const CKivObject* pOther) const override;

  const CKivString* GetLanguageName() const override { return &m_sLanguageName; }
  const CKivString* GetLanguageNameAlt1() const override { return &m_sLanguageNameAlt1; }
  const CKivString* GetLanguageNameAlt2() const override { return &m_sLanguageNameAlt2; }
  const CKivString* GetBoolWord(int32_t nValue, int32_t nStyle) const override;
  CKivStringNumberFormatInfo* GetNumberFormatNormal(intptr_t, intptr_t) override { return &m_FormatNormal1; }
  CKivStringNumberFormatInfo* GetNumberFormatCurrency(intptr_t, intptr_t) override { return &m_FormatNormal2; }
  CKivStringNumberFormatInfo* GetNumberFormatHex(intptr_t, intptr_t) override { return &m_FormatNormal3; }

private:
  CKivString m_sLanguageName;
  CKivString m_sLanguageNameAlt1;
  CKivString m_sLanguageNameAlt2;
  CKivString m_sIdentity;
  CKivString m_asTrueWords[3];
  CKivString m_asFalseWords[3];
  // Seven formats in this order; the three handed out are all of the plain kind.
  CKivStringNumberFormatInfoNormal m_FormatNormal1;
  CKivStringNumberFormatInfoCurrency m_FormatCurrency1;
  CKivStringNumberFormatInfoHex m_FormatHex1;
  CKivStringNumberFormatInfoNormal m_FormatNormal2;
  CKivStringNumberFormatInfoCurrency m_FormatCurrency2;
  CKivStringNumberFormatInfoNormal m_FormatNormal3;
  CKivStringNumberFormatInfoHex m_FormatHex2;
};

// The default localizer of every string operation given none.
extern CKivStringLocalizerEnglish g_Localizer;
