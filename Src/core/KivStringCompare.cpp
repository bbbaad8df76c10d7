// Comparison helpers for 8-bit text.
#include "Src/core/KivStringCompare.h"

#include <strings.h>

#include <cstring>
#include <new>

namespace {

// Texts shorter than this are copied on the stack.
constexpr size_t kLocalCopySize = 1024;

bool IsTrimmed(char c) { return static_cast<signed char>(c) <= 32; }

// A working copy of a text: on the stack when short, else on the heap.
class CTextCopy {
public:
  explicit CTextCopy(size_t nLength) {
    if (nLength < kLocalCopySize) {
      m_pszText = m_aLocal;
      m_nSize = kLocalCopySize;
    } else {
      m_pszHeap = new (std::nothrow) char[nLength + 1];
      m_pszText = m_pszHeap;
      m_nSize = nLength + 1;
    }
  }
  ~CTextCopy() { delete[] m_pszHeap; }
  CTextCopy(const CTextCopy&) = delete;
  CTextCopy& operator=(const CTextCopy&) = delete;
  char* Get() const { return m_pszText; }
  size_t Size() const { return m_nSize; }

private:
  char m_aLocal[kLocalCopySize];
  char* m_pszHeap = nullptr;
  char* m_pszText = nullptr;
  size_t m_nSize = 0;
};

// Compares working copies of both texts ignoring case, after fnPrepare(text, length, copy) made them; 0 when
// a text is missing or a copy cannot be had.
template <class FPrepare>
int CompareCopiesNoCase(const char* pszA, const char* pszB, FPrepare fnPrepare) {
  if (pszA == nullptr || pszB == nullptr) {
    return 0;
  }
  const size_t nLengthA = std::strlen(pszA);
  const size_t nLengthB = std::strlen(pszB);
  CTextCopy a(nLengthA);
  CTextCopy b(nLengthB);
  if (a.Get() == nullptr || b.Get() == nullptr) {
    return 0;
  }
  fnPrepare(pszA, nLengthA, a);
  fnPrepare(pszB, nLengthB, b);
  return strcasecmp(a.Get(), b.Get());
}

}  // namespace

void CopyTrimmed(size_t nLength, const char* pszText, char* pOut, size_t nOutSize) {
  if (pOut == nullptr || nOutSize == 0) {
    return;
  }
  pOut[0] = 0;
  if (pszText == nullptr || nOutSize < 2) {
    return;
  }
  size_t nFirst = 0;
  size_t nEnd = nLength;
  while (nFirst < nEnd && IsTrimmed(pszText[nFirst])) {
    ++nFirst;
  }
  while (nEnd > nFirst && IsTrimmed(pszText[nEnd - 1])) {
    --nEnd;
  }
  size_t n = nEnd - nFirst;
  if (n > nOutSize - 1) {
    n = nOutSize - 1;
  }
  std::memcpy(pOut, pszText + nFirst, n);
  pOut[n] = 0;
}

int CompareNoCase(const char* pszA, const char* pszB) {
  return CompareCopiesNoCase(pszA, pszB, [](const char* pszText, size_t nLength, CTextCopy& copy) {
    CopyTrimmed(nLength, pszText, copy.Get(), copy.Size());
  });
}

int ComparePathNoCase(const char* pszA, const char* pszB) {
  return CompareCopiesNoCase(pszA, pszB, [](const char* pszText, size_t nLength, CTextCopy& copy) {
    std::memcpy(copy.Get(), pszText, nLength + 1);
    for (char* p = copy.Get(); *p != 0; ++p) {
      *p = *p == '\\' ? '/' : *p;
    }
  });
}

int WildcardMatch(const char* pszPattern, const char* pszText) {
  if (pszPattern == nullptr || pszText == nullptr) {
    return 0;
  }
  // Greedy matching that backtracks only to the last star: linear in practice, never exponential.
  const char* pStar = nullptr;
  const char* pResume = nullptr;
  const char* p = pszPattern;
  const char* t = pszText;
  while (*t != 0) {
    if (*p == '*') {
      pStar = p++;
      pResume = t;
    } else if (*p != 0 && (*p == '?' || *p == *t)) {
      ++p;
      ++t;
    } else if (pStar != nullptr) {
      p = pStar + 1;
      t = ++pResume;
    } else {
      return 0;
    }
  }
  while (*p == '*') {
    ++p;
  }
  return *p == 0 ? 1 : 0;
}
