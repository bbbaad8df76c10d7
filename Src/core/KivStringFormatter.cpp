// The formatter's single pass over the format: escapes, references and plain characters.
#include "Src/core/KivStringFormatter.h"

#include <new>

#include "Src/core/KivLocalizer.h"
#include "Src/core/KivLog.h"

namespace {

// The output's room when the formatter makes it: twice the format plus this.
constexpr int32_t kFormatExtraRoom = 17;
// Buffers of the missing-variable warning: name and format as UTF-8, terminator included.
constexpr int32_t kWarnNameSize = 256;
constexpr int32_t kWarnFormatSize = 1024;
constexpr uint32_t kLastAsciiChar = 0x7f;
constexpr uint32_t kLastBlankChar = 0x20;

int HexDigitValue(uint32_t c) {
  if (c >= '0' && c <= '9')
    return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f')
    return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F')
    return static_cast<int>(c - 'A' + 10);
  return -1;
}

// The character a one-letter escape stands for; 0 when the letter is not one of them.
uint32_t LetterEscape(uint32_t c) {
  switch (c) {
    case 'a':
    case 'A':
      return 0x07;
    case 'b':
    case 'B':
      return 0x08;
    case 'f':
    case 'F':
      return 0x0c;
    case 'n':
    case 'N':
      return 0x0a;
    case 'r':
    case 'R':
      return 0x0d;
    case 't':
    case 'T':
      return 0x09;
    case 'v':
    case 'V':
      return 0x0b;
    default:
      return 0;
  }
}

void AppendVariable(const CKivString& sName, const CKivString* pFormat, const CKivNamedVars* pVars,
                    const KivStringFormatter* pContext, CKivString* pOut) {
  const CKivNamedVarBase* pVar = pVars->Find(&sName);
  if (const auto* pInt = dynamic_cast<const CKivNamedVarInt32*>(pVar)) {
    pOut->InsertInt(pInt->m_nValue, 0, kKivEndMarker, 0);
  } else if (const auto* pText = dynamic_cast<const CKivNamedVarKivString*>(pVar)) {
    // The value goes in as it is: it is never formatted again.
    pOut->Insert(&pText->m_sValue, kKivEndMarker, 0, kKivEndMarker);
  } else if (pVar == nullptr && pContext != nullptr && pContext->GetLog() != nullptr) {
    char szName[kWarnNameSize] = {};
    char szFormat[kWarnFormatSize] = {};
    sName.CopyUtf8To(szName, kWarnNameSize);
    pFormat->CopyUtf8To(szFormat, kWarnFormatSize);
    // Both come from the text files; the copies above bound them already.
    pContext->GetLog()->Output(
        "KivStringFormatter::Format : Warning, variable not found! variable name = %s format string = %s\n",
        Kiv_EscapeLogText(szName, kWarnNameSize).c_str(), Kiv_EscapeLogText(szFormat, kWarnFormatSize).c_str());
  }
}

}  // namespace

constinit KivStringFormatter g_StringFormatter;
KivStringFormatter* g_pLocalizer = nullptr;

KivStringFormatter::~KivStringFormatter() {
  if (m_pLocalizer != nullptr)
    m_pLocalizer->Release();
  if (m_pOther != nullptr)
    m_pOther->Release();
}

void KivStringFormatter::SetLocalizer(CKivStringLocalizer* pLocalizer) {
  if (pLocalizer != nullptr)
    pLocalizer->AddRef();
  if (m_pLocalizer != nullptr)
    m_pLocalizer->Release();
  m_pLocalizer = pLocalizer;
}

CKivString* KivStringFormatter::Format(const CKivString* pFormat, const CKivNamedVars* pVars,
                                       KivStringFormatter* pContext, CKivString* pOut) {
  const int32_t nLength = pFormat != nullptr ? pFormat->GetLength() : 0;
  if (pOut == nullptr) {
    const int64_t nRoom = 2 * static_cast<int64_t>(nLength) + kFormatExtraRoom;
    pOut = new (std::nothrow) CKivString(nRoom < INT32_MAX ? static_cast<int32_t>(nRoom) : INT32_MAX - 1);
    if (pOut == nullptr)
      return nullptr;
  }
  if (nLength <= 0) {
    pOut->Clear();
    return pOut;
  }

  enum class EEscape { None, Pending, Hex, Octal };
  EEscape eEscape = EEscape::None;
  uint32_t uNumber = 0;  // the digits of a numeric escape so far (wrapping, like the character it makes)
  bool bInRef = false;
  bool bNameComplete = false;
  uint32_t uKind = 0;
  CKivString sName;

  for (int32_t i = 0; i < nLength; ++i) {
    const uint32_t c = pFormat->GetAt(i);
    if (c > kLastAsciiChar) {
      pOut->AppendChar(c);
      continue;
    }
    if (eEscape == EEscape::Hex || eEscape == EEscape::Octal) {
      if (eEscape == EEscape::Hex && HexDigitValue(c) >= 0) {
        uNumber = uNumber * 16 + static_cast<uint32_t>(HexDigitValue(c));
        continue;
      }
      if (eEscape == EEscape::Octal && c >= '0' && c <= '7') {
        uNumber = uNumber * 8 + (c - '0');
        continue;
      }
      // The escape ends; the ending character is handled as if none were pending.
      pOut->AppendChar(uNumber);
      eEscape = EEscape::None;
    } else if (eEscape == EEscape::Pending) {
      eEscape = EEscape::None;
      if (c == 'x' || c == 'X') {
        eEscape = EEscape::Hex;
        uNumber = 0;
      } else if (c >= '0' && c <= '9') {
        eEscape = EEscape::Octal;
        uNumber = c - '0';
      } else if (const uint32_t uEscaped = LetterEscape(c); uEscaped != 0) {
        pOut->AppendChar(uEscaped);
      } else {
        pOut->AppendChar(c);
      }
      continue;
    }

    if (c == '\\') {
      eEscape = EEscape::Pending;
    } else if (bInRef) {
      if (c == '}') {
        bInRef = false;
        if (uKind == '$' && pVars != nullptr)
          AppendVariable(sName, pFormat, pVars, pContext, pOut);
      } else if (c > kLastBlankChar) {
        if (uKind == '$' && !bNameComplete)
          sName.AppendChar(c);
      } else if (uKind == '$' && !bNameComplete && !sName.IsEmpty()) {
        bNameComplete = true;
      }
    } else if (c == '{') {
      if (i + 1 >= nLength)
        break;
      uKind = pFormat->GetAt(++i);
      bInRef = true;
      bNameComplete = false;
      sName.Clear();
    } else {
      pOut->AppendChar(c);
    }
  }
  return pOut;
}
