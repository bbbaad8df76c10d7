// Info database: types, elements and params, the lookups with defaults, and the built-in text definitions.
#include "Src/core/KivInfo.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

// The built-in text definitions: in every type of every file an element's own text becomes "val", and
// the params "val", "text" and "text1" to "text5" are texts.
constexpr const char* kDefaultTextDefs =
    "<kivinfo><textdefs><allfiles><alltypes>"
    "<param name=\"val\" text=\"true\" default=\"true\"/>"
    "<param name=\"text\" text=\"true\"/>"
    "<param name=\"text1\" text=\"true\"/>"
    "<param name=\"text2\" text=\"true\"/>"
    "<param name=\"text3\" text=\"true\"/>"
    "<param name=\"text4\" text=\"true\"/>"
    "<param name=\"text5\" text=\"true\"/>"
    "</alltypes></allfiles></textdefs></kivinfo>";

// Bytes that name comparisons ignore at either end: controls, space and everything from 0x80 up.
bool IsTrimmedByte(char c) {
  // Casting to signed char makes every byte from 0x80 up negative, so one test covers both ranges,
  // including a UTF-8 byte-order mark.
  return static_cast<signed char>(c) <= 32;
}

// Returns a view into the caller's text; an all-trimmed text such as " \t " gives an empty view.
std::string_view Trimmed(std::string_view s) {
  size_t nFirst = 0;
  size_t nEnd = s.size();
  while (nFirst < nEnd && IsTrimmedByte(s[nFirst]))
    ++nFirst;
  while (nEnd > nFirst && IsTrimmedByte(s[nEnd - 1]))
    --nEnd;
  return s.substr(nFirst, nEnd - nFirst);
}

char LowerAscii(char c) {
  // Only A to Z change, so bytes above 0x7F compare unchanged and case is folded per byte, not per
  // character.
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool IsSpaceChar(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigitChar(char c) {
  return c >= '0' && c <= '9';
}

// Decimal integer at the start of the text: white space, optional sign, digits. False without digits.
// The magnitude saturates at nLimit (the caller applies the sign).
bool ParseDecimal(const char* psz, bool* pbNegative, uint64_t nLimit, uint64_t* pnMagnitude) {
  while (IsSpaceChar(*psz))
    ++psz;
  *pbNegative = false;
  if (*psz == '+' || *psz == '-') {
    *pbNegative = *psz == '-';
    ++psz;
  }
  // A digit must follow the optional sign at once: "+", "- 5" and "x1" are no numbers.
  if (!IsDigitChar(*psz))
    return false;
  uint64_t n = 0;
  for (; IsDigitChar(*psz); ++psz) {
    n = n * 10 + static_cast<uint64_t>(*psz - '0');
    // Worked example with limit 2147483648 and "99999999999": after ten digits n is 9999999999,
    // clamped to 2147483649; each further digit gives at most 21474836499, far inside 64 bits, and
    // is clamped again.
    if (n > nLimit)
      n = nLimit + 1;  // stays above the limit without overflowing however many digits follow
  }
  *pnMagnitude = n;
  return true;
}

bool ParseInt32(const char* psz, int32_t* pnOut) {
  bool bNegative = false;
  uint64_t n = 0;
  // One above INT32_MAX, so "-2147483648" keeps its full magnitude and maps to INT32_MIN, while
  // "2147483648" or more saturates to INT32_MAX.
  constexpr uint64_t kLimit = uint64_t(std::numeric_limits<int32_t>::max()) + 1;
  if (!ParseDecimal(psz, &bNegative, kLimit, &n))
    return false;
  // Negation happens only for magnitudes below kLimit, which fit int32_t.
  if (bNegative)
    *pnOut = n >= kLimit ? std::numeric_limits<int32_t>::min() : -static_cast<int32_t>(n);
  else
    *pnOut = n >= kLimit ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(n);
  return true;
}

// Decimal floating-point number at the start of the text; false when no digit is part of it.
bool ParseFloat(const char* psz, float* pfOut) {
  while (IsSpaceChar(*psz))
    ++psz;
  const char* p = psz;
  if (*p == '+' || *p == '-')
    ++p;
  int nDigits = 0;
  for (; IsDigitChar(*p); ++p)
    ++nDigits;
  // Digits on both sides of the point count together, so "5.", ".5" and "5.5" parse but "." and
  // "-." do not.
  if (*p == '.') {
    ++p;
    for (; IsDigitChar(*p); ++p)
      ++nDigits;
  }
  if (nDigits == 0)
    return false;
  // An exponent is taken only with a digit after "e" and its sign; in "2e+" the scan stops before
  // the "e", giving 2.
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    if (*q == '+' || *q == '-')
      ++q;
    if (IsDigitChar(*q)) {
      while (IsDigitChar(*q))
        ++q;
      p = q;
    }
  }
  // Only the scanned decimal text reaches strtod, so its hexadecimal and "inf" forms never apply.
  const std::string sNumber(psz, static_cast<size_t>(p - psz));
  *pfOut = static_cast<float>(std::strtod(sNumber.c_str(), nullptr));
  return true;
}

// Each next pointer is read before its node is deleted; deleting as T lets params be freed by
// their class operator delete, releasing the single block Create allocated.
template <class T>
void DeleteChain(CKivBaseList& list) {
  CKivBaseListElem* p = list.m_pFirst;
  while (p != nullptr) {
    CKivBaseListElem* pNext = p->m_pNext;
    delete static_cast<T*>(p);
    p = pNext;
  }
  list.m_pFirst = list.m_pLast = nullptr;
}

int32_t CountChain(const CKivBaseList& list) {
  int32_t n = 0;
  for (const CKivBaseListElem* p = list.m_pFirst; p != nullptr; p = p->m_pNext)
    ++n;
  return n;
}

}  // namespace

// Worked example: " Name\t" and "NAME" trim to equal lengths and match after lowering, but "é" and
// "É" differ because non-ASCII bytes are not folded.
bool Kiv_InfoNamesEqual(std::string_view sA, std::string_view sB) {
  sA = Trimmed(sA);
  sB = Trimmed(sB);
  if (sA.size() != sB.size())
    return false;
  for (size_t i = 0; i < sA.size(); ++i) {
    if (LowerAscii(sA[i]) != LowerAscii(sB[i]))
      return false;
  }
  return true;
}

// --- params and elements ------------------------------------------------------------------------------------

CKivInfoElemParam* CKivInfoElemParam::Create(std::string_view sName, std::string_view sValue) {
  // One block holds the object, then the name and its NUL, then the value and its NUL: for "id"
  // and "7", sizeof(CKivInfoElemParam) + 3 + 2 bytes.
  const size_t nSize = sizeof(CKivInfoElemParam) + sName.size() + 1 + sValue.size() + 1;
  void* p = ::operator new(nSize, std::nothrow);
  if (p == nullptr)
    return nullptr;
  char* pszName = static_cast<char*>(p) + sizeof(CKivInfoElemParam);
  char* pszValue = pszName + sName.size() + 1;
  std::memcpy(pszName, sName.data(), sName.size());
  pszName[sName.size()] = '\0';
  std::memcpy(pszValue, sValue.data(), sValue.size());
  pszValue[sValue.size()] = '\0';
  // The object is built in place at the block's start, pointing at the texts stored after it.
  return new (p) CKivInfoElemParam(pszName, sName.size(), pszValue, sValue.size());
}

void CKivInfoElemParam::operator delete(void* p) {
  ::operator delete(p);
}

void CKivInfoElemParam::MaskValue() {
  // The masked text is never longer, so it is written in place.
  size_t nOut = 0;
  for (size_t i = 0; i < m_nValueLength; ++i) {
    const char c = m_pszValue[i];
    const auto u = static_cast<unsigned char>(c);
    // UTF-8 continuation bytes (0x80 to 0xBF) give nothing, so "é a" (C3 A9 20 61) becomes "X X",
    // three bytes.
    if (u >= 0x80 && u < 0xC0)
      continue;
    m_pszValue[nOut++] = c == ' ' ? ' ' : 'X';
  }
  m_pszValue[nOut] = '\0';
  m_nValueLength = nOut;
}

uint32_t CKivInfoElemParam::GetValueUInt() const {
  bool bNegative = false;
  uint64_t n = 0;
  constexpr uint64_t kLimit = std::numeric_limits<uint32_t>::max();
  if (!ParseDecimal(m_pszValue, &bNegative, kLimit, &n))
    return 0;
  // An oversized magnitude gives UINT32_MAX whatever the sign, so "-5000000000" does too, while
  // "-1" wraps to 4294967295.
  if (n > kLimit)
    return std::numeric_limits<uint32_t>::max();
  // A minus sign wraps as the runtime's unsigned conversion does.
  return bNegative ? static_cast<uint32_t>(0u - static_cast<uint32_t>(n)) : static_cast<uint32_t>(n);
}

CKivInfoElem::~CKivInfoElem() {
  DeleteChain<CKivInfoElemParam>(m_Params);
}

CKivInfoElemParam* CKivInfoElem::FindParam(const char* pszName) const {
  if (pszName == nullptr)
    return GetFirstParam();
  return FindParam(std::string_view(pszName));
}

CKivInfoElemParam* CKivInfoElem::FindParam(std::string_view sName) const {
  // The first match in addition order wins; same-named params added later by AddParam are never
  // found here.
  for (CKivInfoElemParam* p = GetFirstParam(); p != nullptr; p = p->GetNext()) {
    if (Kiv_InfoNamesEqual(p->GetNameView(), sName))
      return p;
  }
  return nullptr;
}

const char* CKivInfoElem::GetParamStr(const char* pszName, const char* pszDefault) const {
  const CKivInfoElemParam* p = FindParam(pszName);
  return p != nullptr ? p->GetValue() : pszDefault;
}

int32_t CKivInfoElem::GetParamInt(const char* pszName, int32_t nDefault) const {
  const CKivInfoElemParam* p = FindParam(pszName);
  int32_t n = 0;
  // Text after the digits is ignored, so "12px" gives 12, while "abc" or an empty value gives the
  // default.
  return (p != nullptr && ParseInt32(p->GetValue(), &n)) ? n : nDefault;
}

float CKivInfoElem::GetParamFloat(const char* pszName, float fDefault) const {
  const CKivInfoElemParam* p = FindParam(pszName);
  float f = 0;
  return (p != nullptr && ParseFloat(p->GetValue(), &f)) ? f : fDefault;
}

bool CKivInfoElem::GetParamBool(const char* pszName, bool bDefault) const {
  const CKivInfoElemParam* p = FindParam(pszName);
  if (p == nullptr)
    return bDefault;
  // Compared like names, so " TRUE " is true; "1" or "yes" give the default.
  if (Kiv_InfoNamesEqual(p->GetValueView(), "true"))
    return true;
  if (Kiv_InfoNamesEqual(p->GetValueView(), "false"))
    return false;
  return bDefault;
}

bool CKivInfoElem::AppendParam(std::string_view sName, std::string_view sValue) {
  CKivInfoElemParam* pParam = CKivInfoElemParam::Create(sName, sValue);
  if (pParam == nullptr)
    return false;
  m_Params.AddTail(pParam);
  return true;
}

bool CKivInfoElem::AddParam(const char* pszName, const char* pszValue) {
  // Empty values are refused here, though AddParamLine accepts "name=".
  if (pszName == nullptr || *pszName == '\0' || pszValue == nullptr || *pszValue == '\0')
    return false;
  return AppendParam(pszName, pszValue);
}

bool CKivInfoElem::AddParamLine(const char* pszLine) {
  return pszLine != nullptr && AddParamLine(std::string_view(pszLine));
}

bool CKivInfoElem::AddParamLine(std::string_view sLine) {
  // Only the first "=" splits: "a=b=c" gives name "a" and value "b=c".
  const size_t nEquals = sLine.find('=');
  if (nEquals == std::string_view::npos || nEquals == 0)
    return false;
  const std::string_view sName = sLine.substr(0, nEquals);
  // The duplicate test is trimmed and case-blind, so " Key" and "key" clash; the name is stored
  // untrimmed.
  if (FindParam(sName) != nullptr)
    return false;
  return AppendParam(sName, sLine.substr(nEquals + 1));
}

int32_t CKivInfoElem::GetParamCount() const {
  return CountChain(m_Params);
}

CKivInfoType::~CKivInfoType() {
  DeleteChain<CKivInfoElem>(m_Elems);
}

CKivInfoElem* CKivInfoType::AddElem() {
  auto* pElem = new (std::nothrow) CKivInfoElem(this);
  if (pElem != nullptr)
    m_Elems.AddTail(pElem);
  return pElem;
}

int32_t CKivInfoType::GetElemCount() const {
  return CountChain(m_Elems);
}

// --- the database -------------------------------------------------------------------------------------------

CKivInfo::CKivInfo() {
  InitDefaultTextDefs();
}

CKivInfo::~CKivInfo() {
  Clear();
}

CKivInfoType* CKivInfo::FindType(const char* pszType) const {
  if (pszType == nullptr)
    return GetFirstType();
  return FindType(std::string_view(pszType));
}

CKivInfoType* CKivInfo::FindType(std::string_view sType) const {
  // Names are unique under the comparison (types are only ever found or appended), so the type found last
  // is the first match whenever it matches.
  if (m_pLastType != nullptr && Kiv_InfoNamesEqual(m_pLastType->GetName(), sType))
    return m_pLastType;
  // A miss on the cached type falls back to a full scan, and a hit there updates the cache, so a
  // load adding to one type mostly costs one comparison.
  for (CKivInfoType* p = GetFirstType(); p != nullptr; p = p->GetNext()) {
    if (Kiv_InfoNamesEqual(p->GetName(), sType)) {
      m_pLastType = p;
      return p;
    }
  }
  return nullptr;
}

CKivInfoElem* CKivInfo::FindElem(const char* pszType, const char* pszKeyParam, const char* pszKeyValue) const {
  const CKivInfoType* pType = FindType(pszType);
  if (pType == nullptr)
    return nullptr;
  if (pszKeyParam == nullptr)
    return pType->GetFirstElem();
  if (pszKeyValue == nullptr)
    return nullptr;
  const std::string_view sKeyParam(pszKeyParam);
  const std::string_view sKeyValue(pszKeyValue);
  for (CKivInfoElem* pElem = pType->GetFirstElem(); pElem != nullptr; pElem = pElem->GetNext()) {
    const CKivInfoElemParam* pKey = pElem->FindParam(sKeyParam);
    if (pKey != nullptr && Kiv_InfoNamesEqual(pKey->GetValueView(), sKeyValue))
      return pElem;
  }
  return nullptr;
}

const char* CKivInfo::GetParamStr(const char* pszType, const char* pszKeyParam, const char* pszKeyValue,
                                  const char* pszParam, const char* pszDefault) const {
  // Unlike the numeric getters, a null type gives the default here rather than the first type's
  // value.
  if (pszType == nullptr || pszParam == nullptr)
    return pszDefault;
  const CKivInfoElem* pElem = FindElem(pszType, pszKeyParam, pszKeyValue);
  return pElem != nullptr ? pElem->GetParamStr(pszParam, pszDefault) : pszDefault;
}

int32_t CKivInfo::GetParamInt(const char* pszType, const char* pszKeyParam, const char* pszKeyValue,
                              const char* pszParam, int32_t nDefault) const {
  if (pszParam == nullptr)
    return nDefault;
  const CKivInfoElem* pElem = FindElem(pszType, pszKeyParam, pszKeyValue);
  return pElem != nullptr ? pElem->GetParamInt(pszParam, nDefault) : nDefault;
}

float CKivInfo::GetParamFloat(const char* pszType, const char* pszKeyParam, const char* pszKeyValue,
                              const char* pszParam, float fDefault) const {
  if (pszParam == nullptr)
    return fDefault;
  const CKivInfoElem* pElem = FindElem(pszType, pszKeyParam, pszKeyValue);
  return pElem != nullptr ? pElem->GetParamFloat(pszParam, fDefault) : fDefault;
}

bool CKivInfo::GetParamBool(const char* pszType, const char* pszKeyParam, const char* pszKeyValue, const char* pszParam,
                            bool bDefault) const {
  if (pszParam == nullptr)
    return bDefault;
  const CKivInfoElem* pElem = FindElem(pszType, pszKeyParam, pszKeyValue);
  return pElem != nullptr ? pElem->GetParamBool(pszParam, bDefault) : bDefault;
}

CKivInfoType* CKivInfo::FindOrAddType(std::string_view sName) {
  // "[Items]" and "[ items ]" find the same type, which keeps the spelling it was created with.
  CKivInfoType* pType = FindType(sName);
  if (pType != nullptr)
    return pType;
  // Both the type and its name string may throw bad_alloc here.
  try {
    pType = new CKivInfoType(sName);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  m_Types.AddTail(pType);
  m_pLastType = pType;
  return pType;
}

CKivInfoElem* CKivInfo::AddElemFromLine(const char* pszLine) {
  return pszLine != nullptr ? AddElemFromLine(std::string_view(pszLine)) : nullptr;
}

CKivInfoElem* CKivInfo::AddElemFromLine(std::string_view sLine) {
  // The "[" must be the first byte; leading blanks make no element.
  if (sLine.empty() || sLine[0] != '[')
    return nullptr;
  // The first "]" ends the name: "[a]b]" names type "a", "[]" an empty name, and later text on the
  // line is ignored.
  const size_t nClose = sLine.find(']', 1);
  if (nClose == std::string_view::npos)
    return nullptr;
  CKivInfoType* pType = FindOrAddType(sLine.substr(1, nClose - 1));
  return pType != nullptr ? pType->AddElem() : nullptr;
}

void CKivInfo::Clear() {
  // Types go first; the cache pointing into them is cleared straight after.
  DeleteChain<CKivInfoType>(m_Types);
  m_pLastType = nullptr;
  // ForgetMeta runs while the built-in document still exists, since it may repoint the definitions
  // there; they are cleared next because that document is deleted.
  ForgetMeta();
  m_pTextDefs = nullptr;
  delete m_pDefaultTextDefs;
  m_pDefaultTextDefs = nullptr;
}

void CKivInfo::ForgetMeta() {
  // Definitions lying inside the meta document are moved to the built-in ones first, so
  // m_pTextDefs does not point into the deleted document.
  if (m_pMetaDoc != nullptr && m_pTextDefs != nullptr && m_pTextDefs->GetDocument() == m_pMetaDoc)
    m_pTextDefs = GetBuiltInTextDefs();
  delete m_pMetaDoc;
  m_pMetaDoc = nullptr;
  m_sMetaFile.clear();
  m_bHasMetaFile = false;
  m_sMetaText.clear();
  m_sMetaText.shrink_to_fit();
  m_bHasMetaText = false;
}

const tinyxml2::XMLElement* CKivInfo::GetBuiltInTextDefs() const {
  if (m_pDefaultTextDefs == nullptr)
    return nullptr;
  const tinyxml2::XMLElement* pRoot = m_pDefaultTextDefs->FirstChildElement("kivinfo");
  return pRoot != nullptr ? pRoot->FirstChildElement("textdefs") : nullptr;
}

bool CKivInfo::InitDefaultTextDefs() {
  auto* pDoc = new (std::nothrow) tinyxml2::XMLDocument();
  // The old document is replaced only after the new one parses, so a failure, including null from
  // nothrow new, keeps the previous definitions.
  if (pDoc == nullptr || pDoc->Parse(kDefaultTextDefs) != tinyxml2::XML_SUCCESS) {
    delete pDoc;
    return false;
  }
  delete m_pDefaultTextDefs;
  m_pDefaultTextDefs = pDoc;
  // After a successful parse the built-in definitions are put in force, replacing a meta file's if
  // those were in force.
  m_pTextDefs = GetBuiltInTextDefs();
  return m_pTextDefs != nullptr;
}

void CKivInfo::MaskTextValues(const char* pszType) {
  for (CKivInfoType* pType = GetFirstType(); pType != nullptr; pType = pType->GetNext()) {
    if (pszType != nullptr && !Kiv_InfoNamesEqual(pType->GetName(), pszType))
      continue;
    for (CKivInfoElem* pElem = pType->GetFirstElem(); pElem != nullptr; pElem = pElem->GetNext()) {
      for (CKivInfoElemParam* p = pElem->GetFirstParam(); p != nullptr; p = p->GetNext()) {
        // Masking in place is idempotent: a value already made of X and spaces stays the same.
        if (Kiv_InfoNamesEqual(p->GetNameView(), "val"))
          p->MaskValue();
      }
    }
  }
}
