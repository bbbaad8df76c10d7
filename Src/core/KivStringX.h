// The 8-bit key string used as a hash-map key and as the name of images, textures and archive entries,
// with the byte-buffer readers of the engine's binary formats.
#pragma once

#include <cstdint>

#include "Src/core/KivObject.h"

// Key flags.
inline constexpr uint32_t kKivStringXFlagIgnoreCase = 0x00000001u;
// GetText of an empty key answers null instead of the shared empty text.
inline constexpr uint32_t kKivStringXFlagNullWhenEmpty = 0x00000002u;

class CKivStringX : public CKivObject {
public:
  CKivStringX() = default;
  explicit CKivStringX(const char* pszText);
  CKivStringX(const CKivStringX& other);
  CKivStringX& operator=(const CKivStringX& other);
  ~CKivStringX() override;

  const CKivString* GetClassName() const override;
  CKivString* CopyClassName(CKivString* pOut, bool bClearFirst) const override;
  // Sum of the bytes taken as signed values; with the ignore-case flag 'A'..'Z' count as lower case.
  uint32_t GetHashKey() const override;
  // Two empty keys never compare equal: either key empty gives kKivCompareInvalid.
  int32_t Compare(const CKivObject* pOther) const override;

  // Room for an n-byte text; true at once when n is below the capacity.
  bool Reserve(int32_t n);
  bool Set(const char* pszText);
  bool SetFrom(const CKivStringX* pOther);
  bool Append(const char* pszText);
  bool AppendKey(const CKivStringX* pOther);
  // The text; the shared empty text for an empty key (null with kKivStringXFlagNullWhenEmpty).
  const char* GetText() const;
  int32_t CompareText(const char* pszText) const;

  int32_t GetLength() const { return m_nLength; }
  int32_t GetCapacity() const { return m_nCapacity; }
  bool HasBuffer() const { return m_pszBuffer != nullptr; }
  uint32_t GetKeyFlags() const { return m_uKeyFlags; }
  void SetKeyFlags(uint32_t uFlags) { m_uKeyFlags = uFlags; }
  // Frees the buffer; length and capacity become 0.
  void FreeBuffer();

private:
  friend bool ReadStreamStringX(CKivStringX* pKey, const uint8_t** ppCursor, const uint8_t* pEnd);

  int32_t m_nLength = 0;
  int32_t m_nCapacity = 0;
  char* m_pszBuffer = nullptr;
  uint32_t m_uKeyFlags = 0;
};

// Byte-buffer readers. The cursor points into the buffer and pEnd is the address of its last byte.
// Reads a little-endian 32-bit value; false when fewer than 4 bytes remain.
bool ReadStreamUInt32(const uint8_t** ppCursor, const uint8_t* pEnd, uint32_t* pOut);
// Reads a count n, then n bytes of text and a zero byte; the key's length becomes n + 1 (the zero counts).
// False, with the key emptied and freed and the cursor left where it was, when the bytes run out.
bool ReadStreamStringX(CKivStringX* pKey, const uint8_t** ppCursor, const uint8_t* pEnd);
