// The 32-bit character string: construction, capacity, editing, searching, comparing, hashing, numbers,
// and its memory record.
#include "Src/core/KivString.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivLocalizer.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivStringEncoding.h"
#include "Src/core/KivStringLevenshteinCompare.h"

// Two zero words that a cached copy may point at; DropCachedCopy never frees this shared text.
const uint32_t g_KivSharedEmptyText[2] = {0, 0};

namespace {

// Texts up to this many characters are decoded on the stack before insertion.
constexpr size_t kStackDecodeChars = 256;
// Local buffers of the number parsers, in bytes.
constexpr int32_t kIntParseBufferSize = 63;
// The float buffer is larger than the integer ones because decimal and exponent forms take more
// characters.
constexpr int32_t kFloatParseBufferSize = 127;
constexpr int32_t kInt64ParseBufferSize = 95;
// ToByte clamps parsed values into 0..kByteMax, so "300" gives 255 and "-4" gives 0.
constexpr int32_t kByteMax = 255;

// Positions may equal nLength, which means "insert at the end". On a length of 4, nPos 10 gives 4
// and -3 gives 0.
int32_t ClampPosition(int32_t nPos, int32_t nLength) { return std::clamp(nPos, 0, nLength); }

// A heap or stack scratch area of 32-bit characters.
class CCharScratch {
public:
  // Requests up to kStackDecodeChars use the embedded array. Larger ones come from the heap
  // without throwing, so Get() returns null when that allocation fails and every caller must check
  // it.
  explicit CCharScratch(size_t nChars) {
    if (nChars <= kStackDecodeChars) {
      m_pChars = m_aLocal;
    } else {
      m_pHeap = new (std::nothrow) uint32_t[nChars];
      m_pChars = m_pHeap;
    }
  }
  // For the stack case m_pHeap stays null, and delete[] on null does nothing.
  ~CCharScratch() { delete[] m_pHeap; }
  CCharScratch(const CCharScratch&) = delete;
  CCharScratch& operator=(const CCharScratch&) = delete;
  uint32_t* Get() const { return m_pChars; }

private:
  // The local array is always part of the object (1 KiB), even when the heap is used.
  uint32_t m_aLocal[kStackDecodeChars];
  uint32_t* m_pHeap = nullptr;
  uint32_t* m_pChars = nullptr;
};

// Counts the units before the first zero, so the text must be terminated. The count is 64-bit so
// very long texts cannot overflow it.
template <typename TUnit>
int64_t ZeroTerminatedLength(const TUnit* pText) {
  int64_t n = 0;
  while (pText[n] != 0) {
    ++n;
  }
  return n;
}

// Little-endian assembly keeps records the same on any host byte order.
uint32_t ReadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Returns the pointer just past the four bytes written, so that calls can be chained as
// WriteToMemory does.
uint8_t* WriteLe32(uint8_t* p, uint32_t u) {
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
  p[2] = static_cast<uint8_t>(u >> 16);
  p[3] = static_cast<uint8_t>(u >> 24);
  return p + 4;
}

}  // namespace

// --- construction -------------------------------------------------------------------------------------------

CKivString::CKivString() = default;

// The extra one leaves room for the terminator; Reserve rounds the total up to a multiple of
// kKivStringCapacityStep.
CKivString::CKivString(int32_t nCapacity) { Reserve(nCapacity + 1); }

// Reserving the full length first means InsertChars does not have to grow the buffer. Only the
// characters are copied, not m_uStringFlags, so the ignore-case bit is not carried over by this
// constructor.
CKivString::CKivString(const CKivString& other) : CKivObject() {
  Reserve(other.m_nLength + 1);
  Insert(&other, kKivEndMarker, 0, kKivEndMarker);
}

// A null source leaves a fresh empty string with no buffer.
CKivString::CKivString(const CKivString* pOther) {
  if (pOther != nullptr) {
    Reserve(pOther->m_nLength + 1);
    Insert(pOther, kKivEndMarker, 0, kKivEndMarker);
  }
}

// Copies only nStart..nLast, clipped as Insert clips, yet reserves room for the whole source.
CKivString::CKivString(const CKivString* pOther, int32_t nStart, int32_t nLast) {
  if (pOther != nullptr) {
    Reserve(pOther->m_nLength + 1);
    Insert(pOther, kKivEndMarker, nStart, nLast);
  }
}

// UTF-8 never decodes to more characters than it has bytes, so the byte count plus the terminator
// is enough. Texts of INT32_MAX bytes or more skip the reservation, and InsertUtf8 then rejects
// them.
CKivString::CKivString(const char* pszUtf8) {
  if (pszUtf8 != nullptr) {
    const size_t nBytes = std::strlen(pszUtf8);
    if (nBytes < static_cast<size_t>(INT32_MAX)) {
      Reserve(static_cast<int32_t>(nBytes) + 1);
    }
    InsertUtf8(pszUtf8, kKivEndMarker);
  }
}

// Clear keeps the existing buffer, so its capacity is reused. As with the copy constructor, the
// flags of other are not copied.
CKivString& CKivString::operator=(const CKivString& other) {
  if (this != &other) {
    Clear();
    Insert(&other, kKivEndMarker, 0, kKivEndMarker);
  }
  return *this;
}

CKivString::~CKivString() { FreeBuffers(); }

// Sets every field to the empty state without releasing what they held. Both arguments are ignored
// and 0 is returned.
int32_t CKivString::InitEmpty(intptr_t, intptr_t) {
  m_nLength = 0;
  m_nCapacity = 0;
  m_pChars = nullptr;
  m_uStringFlags = 0;
  m_pCachedCopy = nullptr;
  return 0;
}

// Frees the cached copy only when the string owns it. That means neither the borrowed nor the
// taken-over flag is set, it is not the shared empty text, and it does not alias m_pChars, which
// is released with delete[] elsewhere. The copy is released with std::free, not delete.
void CKivString::DropCachedCopy() {
  const bool bOwned = (m_uStringFlags & (kKivStringFlagCacheBorrowed | kKivStringFlagCacheTakenOver)) == 0;
  if (bOwned && m_pCachedCopy != nullptr && m_pCachedCopy != g_KivSharedEmptyText && m_pCachedCopy != m_pChars) {
    std::free(m_pCachedCopy);
  }
  m_pCachedCopy = nullptr;
  // A copy that a caller took over is the caller's alone; the next copy belongs to the string again.
  m_uStringFlags &= ~kKivStringFlagCacheTakenOver;
}

// The cache is dropped before m_pChars is deleted, because DropCachedCopy compares the two to
// avoid freeing one buffer twice. All flags, including ignore-case, are cleared here, so Free and
// Empty also reset the ignore-case mode.
void CKivString::FreeBuffers() {
  m_nLength = 0;
  m_nCapacity = 0;
  DropCachedCopy();
  delete[] m_pChars;
  m_pChars = nullptr;
  m_uStringFlags = 0;
}

void CKivString::Free() {
  FreeBuffers();
  OnChanged();
}

void CKivString::Empty() { Free(); }

// Keeps the buffer and capacity and only writes a terminator at index 0; a string without a buffer
// is left as it is.
void CKivString::Clear() {
  m_nLength = 0;
  if (m_pChars != nullptr) {
    m_pChars[0] = 0;
  }
  OnChanged();
}

// An empty hook that most editing methods in this file call after changing the text.
void CKivString::OnChanged() {}

// Ignores both arguments, notifies a change and reports false.
bool CKivString::Hook2(intptr_t, intptr_t) {
  OnChanged();
  return false;
}

// --- capacity -----------------------------------------------------------------------------------------------

bool CKivString::Reserve(int32_t nChars) {
  // Rounds nChars up to a multiple of the step in 64-bit, so values near INT32_MAX cannot wrap.
  // With a step of 16, a request of 17 would give 32; a negative request rounds toward 0.
  const int64_t nCapacity = kKivStringCapacityStep * ((static_cast<int64_t>(nChars) + kKivStringCapacityStep - 1) /
                                                      kKivStringCapacityStep);
  if (nCapacity == m_nCapacity) {
    return true;
  }
  // A zero request on an empty string releases the buffer entirely. A cached copy aliasing it is
  // forgotten first, so that no dangling pointer remains.
  if (nCapacity == 0 && m_nLength == 0) {
    if (m_pCachedCopy != nullptr && m_pCachedCopy == m_pChars) {
      m_pCachedCopy = nullptr;
    }
    delete[] m_pChars;
    m_pChars = nullptr;
    m_nCapacity = 0;
    OnChanged();
    return true;
  }
  // The new capacity must exceed the length so the terminator fits, and it must fit in int32. A
  // shrink below that, or an overflow, fails and leaves the string untouched.
  if (nCapacity <= m_nLength || nCapacity > INT32_MAX) {
    return false;
  }
  auto* pNew = new (std::nothrow) uint32_t[static_cast<size_t>(nCapacity)];
  if (pNew == nullptr) {
    return false;
  }
  if (m_nLength > 0) {
    std::memcpy(pNew, m_pChars, static_cast<size_t>(m_nLength) * sizeof(uint32_t));
  }
  pNew[m_nLength] = 0;
  // A cached copy that was the old buffer would dangle after the delete below, so it is forgotten.
  if (m_pCachedCopy != nullptr && m_pCachedCopy == m_pChars) {
    m_pCachedCopy = nullptr;
  }
  delete[] m_pChars;
  m_pChars = pNew;
  m_nCapacity = static_cast<int32_t>(nCapacity);
  OnChanged();
  return true;
}

// nNeeded is a character count. It fits only while it is below the capacity, because one slot is
// kept for the terminator. With capacity 32, a need of 32 calls Reserve(33), which rounds up to
// the next step.
bool CKivString::EnsureRoom(int64_t nNeeded) {
  if (nNeeded < m_nCapacity) {
    return true;
  }
  if (nNeeded + 1 > INT32_MAX) {
    return false;
  }
  return Reserve(static_cast<int32_t>(nNeeded + 1));
}

int32_t CKivString::GetCapacity() const { return m_nCapacity; }
int32_t CKivString::GetLength() const { return m_nLength; }
bool CKivString::IsEmpty() const { return m_nLength <= 0; }
uint32_t* CKivString::GetBuffer() const { return m_pChars; }

// Out-of-range indexes and a missing buffer return 0, which cannot be told apart from a stored
// character 0.
uint32_t CKivString::GetAt(int32_t nIndex) const {
  if (m_pChars == nullptr || nIndex < 0 || nIndex >= m_nLength) {
    return 0;
  }
  return m_pChars[nIndex];
}

// --- root operations ----------------------------------------------------------------------------------------

const CKivString* CKivString::GetClassName() const { return Kiv_BuildClassName(g_ClassName_CKivString); }

// Copies this string's own characters into pOut, appending them unless bClearFirst is set. With
// null pOut it returns a new string that the caller must delete, or null if allocation fails.
CKivString* CKivString::CopyClassName(CKivString* pOut, bool bClearFirst) const {
  if (pOut == nullptr) {
    return new (std::nothrow) CKivString(this);
  }
  if (bClearFirst) {
    pOut->Clear();
  }
  pOut->Insert(this, kKivEndMarker, 0, kKivEndMarker);
  return pOut;
}

// Sums the character values, folding ASCII A..Z to lower case in ignore-case mode so that "ABC"
// and "abc" both give 97+98+99=294.
uint32_t CKivString::GetHashKey() const {
  uint32_t uSum = 0;
  const bool bFold = IgnoresCase();
  for (int32_t i = 0; i < m_nLength; ++i) {
    uint32_t c = m_pChars[i];
    if (bFold && c >= 'A' && c <= 'Z') {
      c += 'a' - 'A';
    }
    uSum += c;
  }
  return uSum;
}

// Class names are compared by pointer, not by text. Another kind of object is compared through the
// text its CopyClassName produces, and the case mode is always this string's own.
int32_t CKivString::Compare(const CKivObject* pOther) const {
  if (pOther == nullptr) {
    return kKivCompareInvalid;
  }
  const CKivString* pMyName = GetClassName();
  const CKivString* pOtherString = nullptr;
  CKivString sTextForm;
  if (pMyName != nullptr && pOther->GetClassName() == pMyName) {
    pOtherString = static_cast<const CKivString*>(pOther);
  } else {
    pOther->CopyClassName(&sTextForm, true);
    pOtherString = &sTextForm;
  }
  if (IgnoresCase()) {
    return CompareRangeNoCase(pOtherString, 0, kKivEndMarker, 0, nullptr);
  }
  return CompareRange(pOtherString, 0, kKivEndMarker, 0);
}

// --- comparing ----------------------------------------------------------------------------------------------

int32_t CKivString::CompareRangeExact(const CKivString* pOther, int32_t nStart, int32_t nLast,
                                      int32_t nOffset) const {
  // Compares this[nStart..nLast] with other[nStart+nOffset..nLast+nOffset], each range clipped to
  // its own end. Characters are compared by code value, and a shorter range that matches sorts
  // first. For this "xhello", other "hello", nStart 1, nLast 5, nOffset -1: both counts are 5, all
  // characters match, and the result is 0.
  const int64_t nOtherStart = static_cast<int64_t>(nStart) + nOffset;
  if (nLast < nStart || nStart < 0 || nLast < 0 || nOtherStart < 0 || pOther == nullptr) {
    return kKivCompareInvalid;
  }
  // Empty strings are decided before any range check, so an empty this against a non-empty other
  // gives -1 whatever the range.
  if (m_nLength <= 0) {
    return pOther->m_nLength <= 0 ? 0 : -1;
  }
  if (pOther->m_nLength <= 0) {
    return 1;
  }
  // A start past the end of either string is invalid rather than "less".
  if (nStart >= m_nLength || nOtherStart >= pOther->m_nLength || m_pChars == nullptr || pOther->m_pChars == nullptr) {
    return kKivCompareInvalid;
  }
  const int64_t nCount = std::min<int64_t>(nLast, m_nLength - 1) - nStart + 1;
  const int64_t nOtherCount = std::min<int64_t>(static_cast<int64_t>(nLast) + nOffset, pOther->m_nLength - 1) -
                              nOtherStart + 1;
  const int64_t nCommon = std::min(nCount, nOtherCount);
  for (int64_t i = 0; i < nCommon; ++i) {
    const uint32_t a = m_pChars[nStart + i];
    const uint32_t b = pOther->m_pChars[nOtherStart + i];
    if (a != b) {
      return a > b ? 1 : -1;
    }
  }
  if (nCount == nOtherCount) {
    return 0;
  }
  return nCount < nOtherCount ? -1 : 1;
}

int32_t CKivString::CompareRange(const CKivString* pOther, int32_t nStart, int32_t nLast, int32_t nOffset) const {
  return CompareRangeExact(pOther, nStart, nLast, nOffset);
}

// With no localizer given, the ASCII rule is called statically.
int32_t CKivString::CompareRangeNoCase(const CKivString* pOther, int32_t nStart, int32_t nLast, int32_t nOffset,
                                       CKivStringLocalizer* pLocalizer) const {
  if (pLocalizer == nullptr) {
    // The default localizer's rule, without depending on the global having been constructed yet.
    return CKivStringLocalizer::CompareNoCaseAscii(this, pOther, nStart, nLast, nOffset);
  }
  return pLocalizer->CompareNoCase(this, pOther, nStart, nLast, nOffset);
}

// Compares only the prefix 0..nLast, using this string's case mode.
int32_t CKivString::CompareHead(const CKivString* pOther, int32_t nLast) const {
  if (IgnoresCase()) {
    return CompareRangeNoCase(pOther, 0, nLast, 0, nullptr);
  }
  return CompareRange(pOther, 0, nLast, 0);
}

// When the range covers both strings whole, the distance is measured directly. Otherwise both
// ranges are cut out with Mid, and a range that Mid rejects counts as empty text.
int32_t CKivString::EditDistance(const CKivString* pOther, int32_t nStart, int32_t nLast, int32_t nOffset) const {
  const int64_t nOtherStart = static_cast<int64_t>(nStart) + nOffset;
  if (pOther == nullptr || nStart < 0 || nLast < 0 || nOtherStart < 0) {
    return kKivCompareInvalid;
  }
  if (nStart == 0 && nOffset == 0 && nLast >= m_nLength && nLast >= pOther->m_nLength) {
    return g_LevenshteinCompare.Distance(this, pOther);
  }
  // Capping at INT32_MAX keeps nLast + nOffset from overflowing when nLast is a large end value.
  const int64_t nOtherLast = std::min<int64_t>(static_cast<int64_t>(nLast) + nOffset, INT32_MAX);
  CKivString sMine;
  CKivString sTheirs;
  Mid(nStart, nLast, &sMine);
  pOther->Mid(static_cast<int32_t>(nOtherStart), static_cast<int32_t>(nOtherLast), &sTheirs);
  return g_LevenshteinCompare.Distance(&sMine, &sTheirs);
}

// Works on lower-cased ASCII copies, so "Cat" and "cAT" are at distance 0 and neither input is
// changed.
int32_t CKivString::EditDistanceNoCase(const CKivString* pOther, int32_t nStart, int32_t nLast,
                                       int32_t nOffset) const {
  if (pOther == nullptr) {
    return kKivCompareInvalid;
  }
  CKivString sMine(this);
  CKivString sTheirs(pOther);
  CKivStringLocalizer::MapCaseAscii(&sMine, 0, kKivEndMarker, false);
  CKivStringLocalizer::MapCaseAscii(&sTheirs, 0, kKivEndMarker, false);
  return sMine.EditDistance(&sTheirs, nStart, nLast, nOffset);
}

// --- case ---------------------------------------------------------------------------------------------------

bool CKivString::MakeUpper(int32_t nStart, int32_t nLast, CKivStringLocalizer* pLocalizer) {
  // OnChanged fires even when the mapping reports failure.
  const bool bResult = pLocalizer != nullptr ? pLocalizer->MakeUpper(this, nStart, nLast)
                                             : CKivStringLocalizer::MapCaseAscii(this, nStart, nLast, true);
  OnChanged();
  return bResult;
}

bool CKivString::MakeLower(int32_t nStart, int32_t nLast, CKivStringLocalizer* pLocalizer) {
  const bool bResult = pLocalizer != nullptr ? pLocalizer->MakeLower(this, nStart, nLast)
                                             : CKivStringLocalizer::MapCaseAscii(this, nStart, nLast, false);
  OnChanged();
  return bResult;
}

// --- inserting ----------------------------------------------------------------------------------------------

bool CKivString::InsertChars(const uint32_t* pChars, int32_t nCount, int32_t nPos) {
  // The core of every insertion. It grows first and then clamps nPos against the current length.
  // It shifts the tail with memmove, because source and destination overlap, and copies the new
  // characters into the gap. pChars must not point into this string's buffer, since growing may
  // free it; Insert handles that case. Inserting "cd" at 2 in "abef" moves "ef" to 4..5 and gives
  // "abcdef".
  if (pChars == nullptr || nCount <= 0) {
    return false;
  }
  const int64_t nNewLength = static_cast<int64_t>(m_nLength) + nCount;
  if (!EnsureRoom(nNewLength)) {
    return false;
  }
  nPos = ClampPosition(nPos, m_nLength);
  std::memmove(m_pChars + nPos + nCount, m_pChars + nPos, static_cast<size_t>(m_nLength - nPos) * sizeof(uint32_t));
  std::memcpy(m_pChars + nPos, pChars, static_cast<size_t>(nCount) * sizeof(uint32_t));
  m_nLength = static_cast<int32_t>(nNewLength);
  m_pChars[m_nLength] = 0;
  OnChanged();
  return true;
}

// Clamps a source range of nSourceLength units as Insert does; false when nothing is to be inserted.
static bool ClampSourceRange(int64_t nSourceLength, int32_t* pnStart, int32_t* pnLast) {
  // Clips the start up to 0 and the end down to the last unit. An empty source, a start past the
  // end, a negative end or an inverted range give false. On length 5, start -2 and last 99 become
  // 0..4.
  if (nSourceLength <= 0) {
    return false;
  }
  int64_t nStart = std::max(*pnStart, 0);
  int64_t nLast = *pnLast;
  if (nStart >= nSourceLength || nLast < 0) {
    return false;
  }
  nLast = std::min(nLast, nSourceLength - 1);
  if (nLast < nStart || nLast - nStart + 1 > INT32_MAX) {
    return false;
  }
  *pnStart = static_cast<int32_t>(nStart);
  *pnLast = static_cast<int32_t>(nLast);
  return true;
}

void CKivString::Insert(const CKivString* pOther, int32_t nPos, int32_t nStart, int32_t nLast) {
  if (pOther == nullptr || pOther->m_nLength <= 0 || !ClampSourceRange(pOther->m_nLength, &nStart, &nLast)) {
    return;
  }
  const int32_t nCount = nLast - nStart + 1;
  if (pOther == this) {
    // Growing would free the very characters being copied; take them aside first.
    CCharScratch scratch(static_cast<size_t>(nCount));
    if (scratch.Get() == nullptr) {
      return;
    }
    std::memcpy(scratch.Get(), m_pChars + nStart, static_cast<size_t>(nCount) * sizeof(uint32_t));
    InsertChars(scratch.Get(), nCount, nPos);
    return;
  }
  InsertChars(pOther->m_pChars + nStart, nCount, nPos);
}

void CKivString::InsertUtf32Range(const uint32_t* pText, int32_t nPos, int32_t nStart, int32_t nLast) {
  // The length comes from a zero scan, so pText must be terminated even when only part of it is
  // inserted.
  if (pText == nullptr || !ClampSourceRange(ZeroTerminatedLength(pText), &nStart, &nLast)) {
    return;
  }
  InsertChars(pText + nStart, nLast - nStart + 1, nPos);
}

template <typename TUnit>
static void InsertWidenedRange(CKivString* pString, const TUnit* pText, int32_t nPos, int32_t nStart, int32_t nLast) {
  // Each unit is widened into a terminated scratch copy, which is then inserted whole, so the zero
  // scan in InsertUtf32Range sees exactly nCount characters. A char holding -23 becomes 233.
  if (pText == nullptr || !ClampSourceRange(ZeroTerminatedLength(pText), &nStart, &nLast)) {
    return;
  }
  const int32_t nCount = nLast - nStart + 1;
  CCharScratch scratch(static_cast<size_t>(nCount) + 1);
  if (scratch.Get() == nullptr) {
    return;
  }
  for (int32_t i = 0; i < nCount; ++i) {
    // Zero extension: bytes are Latin-1, 16-bit units stand alone.
    scratch.Get()[i] = static_cast<std::make_unsigned_t<TUnit>>(pText[nStart + i]);
  }
  scratch.Get()[nCount] = 0;
  pString->InsertUtf32Range(scratch.Get(), nPos, 0, kKivEndMarker);
}

void CKivString::InsertUcs2Range(const char16_t* pText, int32_t nPos, int32_t nStart, int32_t nLast) {
  InsertWidenedRange(this, pText, nPos, nStart, nLast);
}

void CKivString::InsertLatin1Range(const char* pText, int32_t nPos, int32_t nStart, int32_t nLast) {
  InsertWidenedRange(this, pText, nPos, nStart, nLast);
}

void CKivString::InsertUtf8(const char* pszText, int32_t nPos) {
  // Empty text returns before any allocation; a decode failure inserts nothing.
  if (pszText == nullptr || pszText[0] == 0) {
    return;
  }
  const size_t nBytes = std::strlen(pszText);
  if (nBytes >= static_cast<size_t>(INT32_MAX)) {
    return;
  }
  // One character slot per byte, plus the NUL, is always enough. The decoded length is then found
  // by scanning the scratch for its terminator.
  CCharScratch scratch(nBytes + 1);
  if (scratch.Get() == nullptr || !Utf8ToUtf32(scratch.Get(), pszText, static_cast<int32_t>(nBytes) + 1)) {
    return;
  }
  InsertChars(scratch.Get(), static_cast<int32_t>(ZeroTerminatedLength(scratch.Get())), nPos);
}

void CKivString::InsertUtf16(const char16_t* pszText, int32_t nPos) {
  if (pszText == nullptr || pszText[0] == 0) {
    return;
  }
  const int64_t nUnits = ZeroTerminatedLength(pszText);
  if (nUnits >= INT32_MAX) {
    return;
  }
  // A surrogate pair yields one character, so the unit count bounds the output.
  CCharScratch scratch(static_cast<size_t>(nUnits) + 1);
  if (scratch.Get() == nullptr || !Utf16ToUtf32(scratch.Get(), pszText, static_cast<int32_t>(nUnits) + 1)) {
    return;
  }
  InsertChars(scratch.Get(), static_cast<int32_t>(ZeroTerminatedLength(scratch.Get())), nPos);
}

void CKivString::InsertMultiByte(const char* pszText, int32_t nPos, uint32_t uCodePage) {
  if (pszText == nullptr || pszText[0] == 0) {
    return;
  }
  const size_t nBytes = std::strlen(pszText);
  if (nBytes + 2 > static_cast<size_t>(INT32_MAX)) {
    return;
  }
  auto* pWide = new (std::nothrow) char16_t[nBytes + 2];
  if (pWide == nullptr) {
    return;
  }
  // A converter result of zero or less inserts nothing; the wide buffer is released either way.
  if (Kiv_MultiByteToUtf16(uCodePage, pszText, pWide, static_cast<int32_t>(nBytes) + 2) > 0) {
    InsertUtf16(pWide, nPos);
  }
  delete[] pWide;
}

void CKivString::AppendChar(uint32_t uChar, intptr_t) {
  // Grows only when the new character and its terminator would not both fit. Reserve rounds up to
  // the step, so repeated appends reallocate once per step, not once per character. The second
  // argument is ignored.
  if (m_nLength + 1 >= m_nCapacity) {
    if (m_nLength >= INT32_MAX - 2 || !Reserve(m_nLength + 2)) {
      return;
    }
  }
  m_pChars[m_nLength++] = uChar;
  m_pChars[m_nLength] = 0;
  OnChanged();
}

void CKivString::InsertInt(int32_t nValue, intptr_t, int32_t nPos, intptr_t) {
  // A decimal int32 needs at most 11 characters, so 128 bytes always suffice. The other two
  // arguments are ignored.
  char szText[128];
  std::snprintf(szText, sizeof(szText), "%i", nValue);
  InsertUtf8(szText, nPos);
}

// --- editing ------------------------------------------------------------------------------------------------

void CKivString::Delete(int32_t nStart, int32_t nLast) {
  if (m_nLength <= 0 || m_pChars == nullptr) {
    return;
  }
  // Both ends are clamped into the string, so Delete(3, a huge value) removes everything from
  // index 3. The capacity is kept. For "abcdef", Delete(1,3) moves "ef" down and gives "aef".
  nStart = std::clamp(nStart, 0, m_nLength - 1);
  nLast = std::clamp(nLast, 0, m_nLength - 1);
  if (nLast < nStart) {
    return;
  }
  std::memmove(m_pChars + nStart, m_pChars + nLast + 1, static_cast<size_t>(m_nLength - nLast - 1) * sizeof(uint32_t));
  m_nLength -= nLast - nStart + 1;
  m_pChars[m_nLength] = 0;
}

// Returns the clipped range in pOut, which is cleared first, or in a new string the caller owns.
// The result is null when the range is empty or memory runs out.
CKivString* CKivString::Mid(int32_t nStart, int32_t nLast, CKivString* pOut) const {
  nStart = std::max(nStart, 0);
  nLast = std::min(nLast, m_nLength - 1);
  if (nLast < nStart || m_pChars == nullptr) {
    return nullptr;
  }
  const int32_t nCount = nLast - nStart + 1;
  // Writing into itself goes through a temporary, because clearing pOut would destroy the source.
  if (pOut == this) {
    CKivString sRange(this, nStart, nLast);
    pOut->Clear();
    pOut->Insert(&sRange, 0, 0, kKivEndMarker);
    return pOut->m_nLength == nCount ? pOut : nullptr;
  }
  CKivString* pResult = pOut;
  if (pResult != nullptr) {
    pResult->Clear();
    if (pResult->m_nCapacity < nCount + 1 && !pResult->Reserve(nCount + 1)) {
      return nullptr;
    }
  } else {
    pResult = new (std::nothrow) CKivString(nCount);
    if (pResult == nullptr) {
      return nullptr;
    }
    // The constructor's Reserve can fail without reporting it, so the capacity is checked here
    // instead.
    if (pResult->m_nCapacity < nCount + 1) {
      delete pResult;
      return nullptr;
    }
  }
  std::memcpy(pResult->m_pChars, m_pChars + nStart, static_cast<size_t>(nCount) * sizeof(uint32_t));
  pResult->m_nLength = nCount;
  pResult->m_pChars[nCount] = 0;
  return pResult;
}

// Only overwrites existing characters inside the clipped range; it never lengthens the string.
void CKivString::Fill(uint32_t uChar, int32_t nStart, int32_t nLast) {
  nStart = std::max(nStart, 0);
  if (m_pChars == nullptr || m_nLength <= 0 || nStart >= m_nLength || nLast < nStart) {
    return;
  }
  nLast = std::min(nLast, m_nLength - 1);
  std::fill(m_pChars + nStart, m_pChars + nLast + 1, uChar);
  OnChanged();
}

// Copies pOther[nStart..nLast] to this string at each index plus nOffset and returns the number of
// characters written. Without bClip the string is lengthened as needed. Overwriting "abc" with
// "XYZ" at nOffset 5 gives "abc  XYZ", length 8, result 3. With bClip the same call writes nothing
// and returns 0.
int32_t CKivString::Overwrite(const CKivString* pOther, int32_t nStart, int32_t nLast, int32_t nOffset, bool bClip) {
  if (pOther == nullptr || pOther->m_nLength <= 0) {
    return 0;
  }
  int64_t nFrom = std::max(nStart, 0);
  if (nFrom >= pOther->m_nLength || nLast < nFrom) {
    return 0;
  }
  int64_t nTo = std::min<int64_t>(nLast, pOther->m_nLength - 1);
  // Characters whose target would lie before the start of this string are skipped.
  nFrom = std::max<int64_t>(nFrom, -static_cast<int64_t>(nOffset));
  if (nTo < nFrom) {
    return 0;
  }
  // A copy is needed because the source would overlap the target, and it could be reallocated by
  // the growth below. The already clipped range is passed on.
  if (pOther == this) {
    const CKivString sCopy(this);
    return Overwrite(&sCopy, static_cast<int32_t>(nFrom), static_cast<int32_t>(nTo), nOffset, bClip);
  }
  const int64_t nTargetStart = nFrom + nOffset;
  int64_t nTargetEnd = nTo + nOffset;
  if (nTargetEnd >= m_nLength) {
    if (bClip) {
      nTargetEnd = static_cast<int64_t>(m_nLength) - 1;
      if (nTargetEnd < nTargetStart) {
        OnChanged();
        return 0;
      }
    } else {
      if (nTargetEnd >= INT32_MAX || !EnsureRoom(nTargetEnd + 1)) {
        return 0;
      }
      // A gap between the old end and the target start is filled with spaces rather than left undefined.
      if (nTargetStart > m_nLength) {
        std::fill(m_pChars + m_nLength, m_pChars + nTargetStart, static_cast<uint32_t>(' '));
      }
      m_nLength = static_cast<int32_t>(nTargetEnd + 1);
      m_pChars[m_nLength] = 0;
    }
  }
  const int64_t nCount = nTargetEnd - nTargetStart + 1;
  std::memcpy(m_pChars + nTargetStart, pOther->m_pChars + nFrom, static_cast<size_t>(nCount) * sizeof(uint32_t));
  OnChanged();
  return static_cast<int32_t>(nCount);
}

// --- searching ----------------------------------------------------------------------------------------------

int32_t CKivString::CountChar(uint32_t uChar, int32_t nStart, int32_t nLast) const {
  // Counts matches only inside the clipped range; an empty or inverted range gives 0.
  nStart = std::max(nStart, 0);
  if (m_pChars == nullptr || m_nLength <= 0 || nStart >= m_nLength || nLast < nStart) {
    return 0;
  }
  nLast = std::min(nLast, m_nLength - 1);
  return static_cast<int32_t>(std::count(m_pChars + nStart, m_pChars + nLast + 1, uChar));
}

int32_t CKivString::ReplaceChar(uint32_t uChar, uint32_t uNewChar, int32_t nStart, int32_t nLast) {
  nStart = std::max(nStart, 0);
  if (m_pChars == nullptr || m_nLength <= 0 || nStart >= m_nLength || nLast < nStart) {
    return 0;
  }
  nLast = std::min(nLast, m_nLength - 1);
  int32_t nCount = 0;
  for (int32_t i = nStart; i <= nLast; ++i) {
    if (m_pChars[i] == uChar) {
      m_pChars[i] = uNewChar;
      ++nCount;
    }
  }
  OnChanged();
  return nCount;
}

int32_t CKivString::FindChar(uint32_t uChar, int32_t nStart, int32_t nLast) const {
  nStart = std::max(nStart, 0);
  if (m_pChars == nullptr || m_nLength <= 0 || nStart >= m_nLength || nLast < nStart) {
    return -1;
  }
  nLast = std::min(nLast, m_nLength - 1);
  for (int32_t i = nStart; i <= nLast; ++i) {
    if (m_pChars[i] == uChar) {
      return i;
    }
  }
  return -1;
}

// Note the argument order: the search runs from nHighest down to nLowest and returns the highest
// matching index.
int32_t CKivString::ReverseFindChar(uint32_t uChar, int32_t nHighest, int32_t nLowest) const {
  nLowest = std::max(nLowest, 0);
  if (m_pChars == nullptr || m_nLength <= 0 || nLowest >= m_nLength || nHighest < nLowest) {
    return -1;
  }
  nHighest = std::min(nHighest, m_nLength - 1);
  for (int32_t i = nHighest; i >= nLowest; --i) {
    if (m_pChars[i] == uChar) {
      return i;
    }
  }
  return -1;
}

// The whole needle must fit inside nStart..nLast. Matching is exact by code value whatever the
// ignore-case flag says. In "abcabc" with range 2..5, "bc" is found at 4.
int32_t CKivString::Find(const CKivString* pOther, int32_t nStart, int32_t nLast) const {
  nStart = std::max(nStart, 0);
  if (pOther == nullptr || pOther->m_nLength <= 0 || m_pChars == nullptr || m_nLength <= 0 || nStart >= m_nLength ||
      nLast < nStart) {
    return -1;
  }
  nLast = std::min(nLast, m_nLength - 1);
  const int64_t nNeedle = pOther->m_nLength;
  for (int64_t i = nStart; i + nNeedle - 1 <= nLast; ++i) {
    if (std::memcmp(m_pChars + i, pOther->m_pChars, static_cast<size_t>(nNeedle) * sizeof(uint32_t)) == 0) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

// The UTF-8 text is decoded into a temporary string first.
int32_t CKivString::FindText(const char* pszUtf8, int32_t nStart, int32_t nLast) const {
  if (pszUtf8 == nullptr) {
    return -1;
  }
  const CKivString sNeedle(pszUtf8);
  return Find(&sNeedle, nStart, nLast);
}

// --- numbers ------------------------------------------------------------------------------------------------

uint8_t CKivString::ToByte() const {
  // The buffer starts empty, so if nothing is copied the parse yields 0. strtoll stops at the
  // first non-digit and gives 0 for text with no leading number.
  char szText[kIntParseBufferSize];
  szText[0] = 0;
  CopyUtf8To(szText, sizeof(szText));
  const long long nValue = std::strtoll(szText, nullptr, 10);
  return static_cast<uint8_t>(std::clamp<long long>(nValue, 0, kByteMax));
}

int32_t CKivString::ToInt() const {
  char szText[kIntParseBufferSize];
  szText[0] = 0;
  CopyUtf8To(szText, sizeof(szText));
  const long long nValue = std::strtoll(szText, nullptr, 10);
  // Values beyond int32 saturate, so "5000000000" gives INT32_MAX.
  return static_cast<int32_t>(std::clamp<long long>(nValue, INT32_MIN, INT32_MAX));
}

float CKivString::ToFloat() const {
  char szText[kFloatParseBufferSize];
  szText[0] = 0;
  CopyUtf8To(szText, sizeof(szText));
  const double dValue = std::strtod(szText, nullptr);
  // Doubles beyond float range are clamped to plus or minus FLT_MAX rather than becoming infinity.
  if (dValue > FLT_MAX) {
    return FLT_MAX;
  }
  if (dValue < -FLT_MAX) {
    return -FLT_MAX;
  }
  return static_cast<float>(dValue);
}

double CKivString::ToDouble() const {
  char szText[kFloatParseBufferSize];
  szText[0] = 0;
  CopyUtf8To(szText, sizeof(szText));
  return std::strtod(szText, nullptr);
}

int64_t CKivString::ToInt64() const {
  char szText[kInt64ParseBufferSize];
  szText[0] = 0;
  CopyUtf8To(szText, sizeof(szText));
  // No clamp is applied here; strtoll itself saturates at the long long limits.
  return std::strtoll(szText, nullptr, 10);
}

// --- memory record ------------------------------------------------------------------------------------------

size_t CKivString::GetMemoryRecordSize() const {
  // Two header words, for flags and length, plus the characters and their terminator. An empty
  // string takes 8 bytes and "hi" takes 20.
  const size_t nWords = (m_nLength > 0 && m_pChars != nullptr) ? static_cast<size_t>(m_nLength) + 3 : 2;
  return nWords * sizeof(uint32_t);
}

// Writes the flags, the length and then length+1 characters, terminator included, all
// little-endian. It returns the pointer just past the record, or null when nDestSize is below
// GetMemoryRecordSize.
uint8_t* CKivString::WriteToMemory(const CKivString* pString, uint8_t* pDest, size_t nDestSize) {
  if (pString == nullptr || pDest == nullptr || nDestSize < pString->GetMemoryRecordSize()) {
    return nullptr;
  }
  uint8_t* p = WriteLe32(pDest, pString->m_uStringFlags);
  p = WriteLe32(p, static_cast<uint32_t>(pString->m_nLength));
  if (pString->m_nLength > 0 && pString->m_pChars != nullptr) {
    for (int32_t i = 0; i <= pString->m_nLength; ++i) {
      p = WriteLe32(p, pString->m_pChars[i]);
    }
  }
  return p;
}

const uint8_t* CKivString::ReadFromMemory(const uint8_t* pSource, size_t nSourceSize, CKivString* pString) {
  if (pSource == nullptr || pString == nullptr) {
    return nullptr;
  }
  // The string is emptied first, so every failure below leaves it empty, with no flags set.
  pString->Empty();
  constexpr size_t kHeaderSize = 2 * sizeof(uint32_t);
  if (nSourceSize < kHeaderSize) {
    g_Log.Printf("CKivString::ReadFromMemory : record of %zu bytes is too short\n", nSourceSize);
    return nullptr;
  }
  // Only the ignore-case bit means something outside this process; the cache bits never do.
  const uint32_t uFlags = ReadLe32(pSource) & kKivStringFlagIgnoreCase;
  // The length is read as signed; zero or negative yields an empty string and consumes only the
  // header.
  const auto nLength = static_cast<int32_t>(ReadLe32(pSource + 4));
  const uint8_t* p = pSource + kHeaderSize;
  if (nLength <= 0) {
    pString->m_uStringFlags = uFlags;
    return p;
  }
  // Computed in 64-bit so a huge length cannot wrap. It includes the stored terminator word, which
  // is skipped rather than read.
  const uint64_t nCharBytes = (static_cast<uint64_t>(nLength) + 1) * sizeof(uint32_t);
  if (nCharBytes > nSourceSize - kHeaderSize) {
    g_Log.Printf("CKivString::ReadFromMemory : length %d runs past the %zu bytes given\n", nLength, nSourceSize);
    return nullptr;
  }
  pString->m_uStringFlags = uFlags;
  // If the reservation fails, the string stays empty, but the pointer past the record is still
  // returned.
  if (nLength < INT32_MAX && pString->Reserve(nLength + 1)) {
    for (int32_t i = 0; i < nLength; ++i) {
      pString->m_pChars[i] = ReadLe32(p + static_cast<size_t>(i) * sizeof(uint32_t));
    }
    pString->m_nLength = nLength;
    pString->m_pChars[nLength] = 0;
  }
  return p + nCharBytes;
}

// --- the ignore-case string ---------------------------------------------------------------------------------

CKivStringIgnoreCase::CKivStringIgnoreCase() { m_uStringFlags |= kKivStringFlagIgnoreCase; }

// The flag is set after the base constructor has run. Free or Empty later clears it again through
// FreeBuffers.
CKivStringIgnoreCase::CKivStringIgnoreCase(const char* pszUtf8) : CKivString(pszUtf8) {
  m_uStringFlags |= kKivStringFlagIgnoreCase;
}

CKivStringIgnoreCase::CKivStringIgnoreCase(const CKivStringIgnoreCase& other) : CKivString(other) {
  m_uStringFlags |= kKivStringFlagIgnoreCase;
}

// A class name of its own means Compare treats a plain CKivString as another kind of object and
// compares through its CopyClassName text.
const CKivString* CKivStringIgnoreCase::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivStringIgnoreCase);
}
