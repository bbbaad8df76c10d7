// Fixed-size text buffers that move their text to the heap when it outgrows the inline area.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>

// N inline bytes; the capacity is the longest text that fits without growing.
template <uint32_t N>
class CKivTextBufT {
public:
  // nInlineCapacity is the owner's choice for the smallest kind; it never exceeds the inline area.
  explicit CKivTextBufT(uint32_t nInlineCapacity = N - 1) : m_nCapacity(nInlineCapacity < N ? nInlineCapacity : N - 1) {
    m_aInline[0] = 0;
  }
  explicit CKivTextBufT(const char* pszText) : CKivTextBufT() { Set(pszText); }
  CKivTextBufT(const CKivTextBufT&) = delete;
  CKivTextBufT& operator=(const CKivTextBufT&) = delete;
  ~CKivTextBufT() { delete[] m_pszHeap; }

  // Grows to hold an n-byte text; answers the capacity (unchanged when the allocation fails).
  uint32_t Reserve(uint32_t n) {
    if (m_nCapacity >= n) {
      return m_nCapacity;
    }
    auto* pszNew = new (std::nothrow) char[static_cast<size_t>(n) + 1];
    if (pszNew == nullptr) {
      return m_nCapacity;
    }
    const char* pszOld = GetText();
    const size_t nOld = std::strlen(pszOld);
    std::memcpy(pszNew, pszOld, nOld + 1);
    delete[] m_pszHeap;
    m_pszHeap = pszNew;
    m_nCapacity = n;
    return n;
  }

  // Copies the text in (null empties it) and answers where the text now lives.
  char* Set(const char* pszText) {
    if (pszText == nullptr) {
      GetText()[0] = 0;
      return GetText();
    }
    const size_t nLength = std::strlen(pszText);
    if (nLength > UINT32_MAX - 1 || Reserve(static_cast<uint32_t>(nLength)) < nLength) {
      return GetText();
    }
    std::memmove(GetText(), pszText, nLength + 1);
    return GetText();
  }

  char* GetText() { return m_pszHeap != nullptr ? m_pszHeap : m_aInline; }
  const char* GetText() const { return m_pszHeap != nullptr ? m_pszHeap : m_aInline; }
  uint32_t GetCapacity() const { return m_nCapacity; }
  bool IsOnHeap() const { return m_pszHeap != nullptr; }

private:
  char m_aInline[N];
  char* m_pszHeap = nullptr;
  uint32_t m_nCapacity;
};

using CKivTextBuf32 = CKivTextBufT<32>;
using CKivTextBuf64 = CKivTextBufT<64>;
using CKivTextBuf128 = CKivTextBufT<128>;
using CKivTextBuf256 = CKivTextBufT<256>;
