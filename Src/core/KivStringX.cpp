// The 8-bit key string and the byte-buffer readers.
#include "Src/core/KivStringX.h"

#include <strings.h>

#include <cstring>
#include <new>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivString.h"

namespace {

// The text GetText hands out for an empty key unless kKivStringXFlagNullWhenEmpty is set.
const char* const kEmptyText = reinterpret_cast<const char*>(g_KivSharedEmptyText);

int32_t Sign(int n) { return n < 0 ? -1 : (n > 0 ? 1 : 0); }

// Compares bytes as unsigned, so bytes 0x80 and up sort after ASCII, and the answer is only -1, 0
// or 1. "ab" against "abc" stops at 0 versus 'c' and gives -1.
int32_t CompareBytes(const char* pszA, const char* pszB) {
  const auto* pA = reinterpret_cast<const unsigned char*>(pszA);
  const auto* pB = reinterpret_cast<const unsigned char*>(pszB);
  while (*pA != 0 && *pA == *pB) {
    ++pA;
    ++pB;
  }
  if (*pA == *pB) {
    return 0;
  }
  return *pA > *pB ? 1 : -1;
}

// Bytes from the cursor through the inclusive end.
size_t Remaining(const uint8_t* pCursor, const uint8_t* pEnd) {
  // The end is inclusive, so a cursor equal to pEnd leaves 1 byte, and a cursor past it leaves 0.
  if (pCursor == nullptr || pEnd == nullptr || pCursor > pEnd) {
    return 0;
  }
  return static_cast<size_t>(pEnd - pCursor) + 1;
}

}  // namespace

CKivStringX::CKivStringX(const char* pszText) { Set(pszText); }

// The copy takes the other key's flags. Assignment below copies only the text and keeps this key's
// flags.
CKivStringX::CKivStringX(const CKivStringX& other) : CKivObject(), m_uKeyFlags(other.m_uKeyFlags) { SetFrom(&other); }

CKivStringX& CKivStringX::operator=(const CKivStringX& other) {
  if (this != &other) {
    SetFrom(&other);
  }
  return *this;
}

CKivStringX::~CKivStringX() { FreeBuffer(); }

void CKivStringX::FreeBuffer() {
  delete[] m_pszBuffer;
  m_pszBuffer = nullptr;
  m_nLength = 0;
  m_nCapacity = 0;
}

const CKivString* CKivStringX::GetClassName() const { return Kiv_BuildClassName(g_ClassName_CKivStringX); }

CKivString* CKivStringX::CopyClassName(CKivString* pOut, bool bClearFirst) const {
  if (pOut == nullptr) {
    // With no output string, a new CKivString holding the key's text is returned, or null if the
    // allocation fails.
    return new (std::nothrow) CKivString(m_pszBuffer);
  }
  if (bClearFirst) {
    pOut->Clear();
  }
  if (m_pszBuffer != nullptr) {
    pOut->InsertUtf8(m_pszBuffer, kKivEndMarker);
  }
  return pOut;
}

uint32_t CKivStringX::GetHashKey() const {
  uint32_t uSum = 0;
  const bool bFold = (m_uKeyFlags & kKivStringXFlagIgnoreCase) != 0;
  for (int32_t i = 0; i < m_nLength && m_pszBuffer != nullptr; ++i) {
    // Bytes at 0x80 and up count as negative. With the ignore-case flag, "Ab" sums 97 + 98 = 195.
    int32_t c = static_cast<signed char>(m_pszBuffer[i]);
    if (bFold && c >= 'A' && c <= 'Z') {
      c += 'a' - 'A';
    }
    uSum += static_cast<uint32_t>(c);
  }
  return uSum;
}

int32_t CKivStringX::CompareText(const char* pszText) const {
  // An empty key on either side gives kKivCompareInvalid, so two empty keys never compare equal.
  if (pszText == nullptr || m_nLength <= 0 || m_pszBuffer == nullptr) {
    return kKivCompareInvalid;
  }
  if ((m_uKeyFlags & kKivStringXFlagIgnoreCase) != 0) {
    // strcasecmp's result is reduced to -1, 0 or 1 to match CompareBytes.
    return Sign(strcasecmp(m_pszBuffer, pszText));
  }
  return CompareBytes(m_pszBuffer, pszText);
}

int32_t CKivStringX::Compare(const CKivObject* pOther) const {
  if (pOther == nullptr) {
    return kKivCompareInvalid;
  }
  const CKivString* pMyName = GetClassName();
  // The other object is taken as a key only when its class-name pointer is the same object.
  // Otherwise its text form is compared.
  if (pMyName != nullptr && pOther->GetClassName() == pMyName) {
    const auto* pKey = static_cast<const CKivStringX*>(pOther);
    if (pKey->m_nLength <= 0 || pKey->m_pszBuffer == nullptr) {
      return kKivCompareInvalid;
    }
    return CompareText(pKey->m_pszBuffer);
  }
  CKivString sTextForm;
  pOther->CopyClassName(&sTextForm, true);
  return CompareText(sTextForm.GetUtf8(nullptr, nullptr, false));
}

bool CKivStringX::Reserve(int32_t n) {
  // m_nCapacity counts the terminator, so n below it means n bytes plus the zero already fit.
  if (n < m_nCapacity) {
    return true;
  }
  if (n >= INT32_MAX) {
    return false;
  }
  auto* pszNew = new (std::nothrow) char[static_cast<size_t>(n) + 1];
  if (pszNew == nullptr) {
    return false;
  }
  pszNew[0] = 0;
  // Only the first m_nLength bytes move to the new buffer, and the old buffer is freed afterwards.
  if (m_pszBuffer != nullptr && m_nLength > 0) {
    std::memcpy(pszNew, m_pszBuffer, static_cast<size_t>(m_nLength));
    pszNew[m_nLength] = 0;
  }
  delete[] m_pszBuffer;
  m_pszBuffer = pszNew;
  // Reserve(5) allocates 6 bytes and sets the capacity to 6, so a second Reserve(5) returns at
  // once.
  m_nCapacity = n + 1;
  return true;
}

bool CKivStringX::Set(const char* pszText) {
  // An empty text keeps the allocation and only clears it.
  if (pszText == nullptr || pszText[0] == 0) {
    m_nLength = 0;
    if (m_pszBuffer != nullptr) {
      m_pszBuffer[0] = 0;
    }
    return true;
  }
  const size_t nLength = std::strlen(pszText);
  if (nLength >= static_cast<size_t>(INT32_MAX)) {
    return false;
  }
  // Reserve is skipped when nLength is below the capacity, which leaves room for the terminator.
  if (static_cast<int32_t>(nLength) >= m_nCapacity && !Reserve(static_cast<int32_t>(nLength))) {
    return false;
  }
  std::memcpy(m_pszBuffer, pszText, nLength);
  m_pszBuffer[nLength] = 0;
  m_nLength = static_cast<int32_t>(nLength);
  return true;
}

bool CKivStringX::SetFrom(const CKivStringX* pOther) {
  if (pOther == nullptr) {
    return false;
  }
  if (pOther == this) {
    return true;
  }
  if (pOther->m_nLength <= 0 || pOther->m_pszBuffer == nullptr) {
    return Set(nullptr);
  }
  if (!Reserve(pOther->m_nLength)) {
    return false;
  }
  std::memcpy(m_pszBuffer, pOther->m_pszBuffer, static_cast<size_t>(pOther->m_nLength));
  m_pszBuffer[pOther->m_nLength] = 0;
  m_nLength = pOther->m_nLength;
  return true;
}

bool CKivStringX::Append(const char* pszText) {
  if (pszText == nullptr) {
    return true;
  }
  if (m_nLength <= 0) {
    return Set(pszText);
  }
  // The text is wrapped in a temporary key so that AppendKey does the length checks and the copy.
  const CKivStringX tail(pszText);
  return AppendKey(&tail);
}

bool CKivStringX::AppendKey(const CKivStringX* pOther) {
  if (pOther == nullptr) {
    return false;
  }
  if (pOther->m_nLength <= 0 || pOther->m_pszBuffer == nullptr) {
    return true;
  }
  if (m_nLength <= 0) {
    return SetFrom(pOther);
  }
  const int64_t nTotal = static_cast<int64_t>(m_nLength) + pOther->m_nLength;
  if (nTotal >= INT32_MAX) {
    return false;
  }
  // Appending a key to itself: its bytes are copied before the buffer may move.
  const CKivStringX copy(pOther == this ? *this : CKivStringX());
  // The copy is an empty key unless the key is appending itself.
  const CKivStringX* pSource = pOther == this ? &copy : pOther;
  if (!Reserve(static_cast<int32_t>(nTotal))) {
    return false;
  }
  // The old terminator is overwritten, and a new one is written at the new length.
  std::memcpy(m_pszBuffer + m_nLength, pSource->m_pszBuffer, static_cast<size_t>(pSource->m_nLength));
  m_nLength = static_cast<int32_t>(nTotal);
  m_pszBuffer[m_nLength] = 0;
  return true;
}

const char* CKivStringX::GetText() const {
  if (m_nLength <= 0 || m_pszBuffer == nullptr) {
    return (m_uKeyFlags & kKivStringXFlagNullWhenEmpty) != 0 ? nullptr : kEmptyText;
  }
  return m_pszBuffer;
}

bool ReadStreamUInt32(const uint8_t** ppCursor, const uint8_t* pEnd, uint32_t* pOut) {
  // Little-endian: bytes 05 00 00 00 give 5.
  if (ppCursor == nullptr || pOut == nullptr || Remaining(*ppCursor, pEnd) < 4) {
    return false;
  }
  const uint8_t* p = *ppCursor;
  *pOut = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
          (static_cast<uint32_t>(p[3]) << 24);
  *ppCursor = p + 4;
  return true;
}

bool ReadStreamStringX(CKivStringX* pKey, const uint8_t** ppCursor, const uint8_t* pEnd) {
  if (pKey == nullptr || ppCursor == nullptr) {
    return false;
  }
  const uint8_t* pCursor = *ppCursor;
  uint32_t uCount = 0;
  // The count is read through a local cursor, so *ppCursor moves only on success.
  if (!ReadStreamUInt32(&pCursor, pEnd, &uCount)) {
    return false;
  }
  // The count is checked against the bytes left before anything is reserved, so a huge count in bad data
  // never becomes a huge allocation.
  const uint64_t nWanted = static_cast<uint64_t>(uCount) + 1;
  // With 10 bytes from the count to pEnd, the count 4 reads 4 bytes, leaving 6. nWanted 6 fits,
  // but a count of 6 would need 7 and is refused.
  if (nWanted > Remaining(pCursor, pEnd) || nWanted >= static_cast<uint64_t>(INT32_MAX)) {
    g_Log.Printf("ReadStreamStringX : count %u runs past the %zu bytes left\n", uCount, Remaining(pCursor, pEnd));
    pKey->FreeBuffer();
    return false;
  }
  // The bytes, the zero included, are appended to whatever text the key already holds.
  const uint64_t nTotal = static_cast<uint64_t>(pKey->m_nLength > 0 ? pKey->m_nLength : 0) + nWanted;
  // Reserve(nTotal) gives nTotal + 1 bytes, so the extra terminator written at index nTotal fits.
  if (nTotal >= static_cast<uint64_t>(INT32_MAX) || !pKey->Reserve(static_cast<int32_t>(nTotal))) {
    return false;
  }
  // A negative length is taken as 0 before the bytes are placed.
  if (pKey->m_nLength <= 0) {
    pKey->m_nLength = 0;
  }
  std::memcpy(pKey->m_pszBuffer + pKey->m_nLength, pCursor, static_cast<size_t>(nWanted));
  pKey->m_nLength = static_cast<int32_t>(nTotal);
  pKey->m_pszBuffer[nTotal] = 0;
  *ppCursor = pCursor + nWanted;
  return true;
}
