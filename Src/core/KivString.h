// The engine's text type: a reference-counted, growable string of 32-bit characters with cached 8/16-bit copies.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "Src/core/KivObject.h"

class CKivStringLocalizer;
class CKivNamedVars;

// As a last index: to the end of the string. As an insertion position: append.
inline constexpr int32_t kKivEndMarker = 0x7fffffff;
// The answer of a comparison given invalid arguments.
inline constexpr int32_t kKivCompareInvalid = INT32_MIN;

// String flags.
inline constexpr uint32_t kKivStringFlagIgnoreCase = 0x00000001u;
// The cached copy belongs to somebody else and is never freed by the string.
inline constexpr uint32_t kKivStringFlagCacheBorrowed = 0x00000002u;
// The current cached copy was taken over by a caller, who frees it.
inline constexpr uint32_t kKivStringFlagCacheTakenOver = 0x40000000u;

// Capacity grows in steps of this many characters.
inline constexpr int32_t kKivStringCapacityStep = 64;

// Code page identifier of UTF-8.
inline constexpr uint32_t kKivCodePageUtf8 = 65001;

// Results of Format for the failures of its own (a negative result of the runtime formatting passes through).
inline constexpr int32_t kKivFormatNullPattern = static_cast<int32_t>(0x80000002u);
inline constexpr int32_t kKivFormatNoFirstBuffer = static_cast<int32_t>(0x80000003u);
inline constexpr int32_t kKivFormatNoLargerBuffer = static_cast<int32_t>(0x80000004u);

// The shared empty text: one zeroed constant that serves as an empty 8-, 16- and 32-bit text; never freed.
extern const uint32_t g_KivSharedEmptyText[2];

class CKivString : public CKivObject {
public:
  CKivString();
  // Empty, with room for nCapacity characters and the terminator.
  explicit CKivString(int32_t nCapacity);
  CKivString(const CKivString& other);
  // A copy of pOther (empty for null).
  explicit CKivString(const CKivString* pOther);
  // A copy of pOther's characters nStart .. nLast.
  CKivString(const CKivString* pOther, int32_t nStart, int32_t nLast);
  // From UTF-8 text (empty for null or text that is not well-formed).
  CKivString(const char* pszUtf8);
  // Replaces the text; the string's own flags stay.
  CKivString& operator=(const CKivString& other);
  ~CKivString() override;

  // Root operations.
  const CKivString* GetClassName() const override;
  CKivString* CopyClassName(CKivString* pOut, bool bClearFirst) const override;
  // Sum of the characters; with the ignore-case flag 'A'..'Z' count as their lower-case letters.
  uint32_t GetHashKey() const override;
  int32_t Compare(const CKivObject* pOther) const override;
  bool Hook2(intptr_t nArg1, intptr_t nArg2) override;

  // Comparing: -1, 0, +1, or kKivCompareInvalid for invalid arguments.
  virtual int32_t CompareRange(const CKivString* pOther, int32_t nStart, int32_t nLast, int32_t nOffset) const;
  virtual int32_t CompareRangeNoCase(const CKivString* pOther, int32_t nStart, int32_t nLast, int32_t nOffset,
                                     CKivStringLocalizer* pLocalizer) const;
  virtual int32_t EditDistance(const CKivString* pOther, int32_t nStart, int32_t nLast, int32_t nOffset) const;
  virtual int32_t EditDistanceNoCase(const CKivString* pOther, int32_t nStart, int32_t nLast,
                                     int32_t nOffset) const;

  // Case mapping through the localizer (null: the default, which maps ASCII letters only).
  virtual bool MakeUpper(int32_t nStart, int32_t nLast, CKivStringLocalizer* pLocalizer);
  virtual bool MakeLower(int32_t nStart, int32_t nLast, CKivStringLocalizer* pLocalizer);

  // Inserting. Positions are clamped to 0 .. length; kKivEndMarker appends. Text in a broken encoding
  // inserts nothing.
  virtual void InsertUtf16(const char16_t* pszText, int32_t nPos);
  virtual void InsertUtf8(const char* pszText, int32_t nPos);
  // Inserts pOther's characters nStart .. nLast. pOther may be this string itself.
  virtual void Insert(const CKivString* pOther, int32_t nPos, int32_t nStart, int32_t nLast);
  virtual void AppendChar(uint32_t uChar, intptr_t nIgnored = 0);
  virtual void InsertMultiByte(const char* pszText, int32_t nPos, uint32_t uCodePage);
  virtual void InsertUtf32Range(const uint32_t* pText, int32_t nPos, int32_t nStart, int32_t nLast);
  // 16-bit units are taken one by one, surrogates not combined.
  virtual void InsertUcs2Range(const char16_t* pText, int32_t nPos, int32_t nStart, int32_t nLast);
  virtual void InsertLatin1Range(const char* pText, int32_t nPos, int32_t nStart, int32_t nLast);

  // Editing.
  virtual void Delete(int32_t nStart, int32_t nLast);
  // Characters nStart .. nLast into pOut (cleared first), or into a new heap string that the caller
  // deletes when pOut is null. Null for an empty range or a failed allocation.
  virtual CKivString* Mid(int32_t nStart, int32_t nLast, CKivString* pOut) const;
  virtual void Fill(uint32_t uChar, int32_t nStart, int32_t nLast);
  // Copies pOther's nStart .. nLast onto nStart + nOffset .. nLast + nOffset; returns the count copied.
  virtual int32_t Overwrite(const CKivString* pOther, int32_t nStart, int32_t nLast, int32_t nOffset, bool bClip);

  // Searching: -1 when nothing is found.
  virtual int32_t CountChar(uint32_t uChar, int32_t nStart, int32_t nLast) const;
  virtual int32_t ReplaceChar(uint32_t uChar, uint32_t uNewChar, int32_t nStart, int32_t nLast);
  virtual int32_t FindChar(uint32_t uChar, int32_t nStart, int32_t nLast) const;
  virtual int32_t ReverseFindChar(uint32_t uChar, int32_t nHighest, int32_t nLowest) const;
  virtual int32_t FindText(const char* pszUtf8, int32_t nStart, int32_t nLast) const;
  virtual int32_t Find(const CKivString* pOther, int32_t nStart, int32_t nLast) const;

  virtual int32_t GetLength() const;
  virtual bool IsEmpty() const;

  // Output into caller buffers (sizes in bytes, including the terminator). A string without a UTF-8 form
  // (it holds a surrogate code point) makes the UTF-8 ones answer null: nothing is added, and the copy
  // leaves an empty text.
  virtual char* AppendUtf8To(char* pBuffer, int32_t nSize) const;
  virtual char* CopyUtf8To(char* pBuffer, int32_t nSize) const;
  // printf-like formatting of 8-bit text; %ls, %S and %lc take 16-bit text (so the compiler's printf checks
  // cannot be applied). Returns the bytes formatted.
  virtual int32_t Format(const char* pszPattern, ...);
  virtual char* AppendLatin1To(char* pBuffer, int32_t nSize) const;
  virtual char* CopyLatin1To(char* pBuffer, int32_t nSize) const;

  // Access and storage.
  virtual uint32_t GetAt(int32_t nIndex) const;
  virtual uint32_t* GetBuffer() const;
  virtual void Clear();
  virtual void Free();
  virtual void Empty();
  // Capacity becomes 64 x ((n + 63) / 64); shrinks as well as grows. False when it could not hold the text.
  virtual bool Reserve(int32_t nChars);
  virtual int32_t GetCapacity() const;

  // Numbers parsed from the start of the text; 0 when it does not start with a number.
  virtual uint8_t ToByte() const;
  virtual int32_t ToInt() const;
  virtual float ToFloat() const;
  virtual double ToDouble() const;
  virtual int64_t ToInt64() const;

  // Conversions into caller buffers; true only when all of the text was converted.
  virtual bool ToUtf8(char* pBuffer, int32_t nSize) const;
  virtual bool ToUtf8Buffer(char* pBuffer, int32_t nSize) const;
  virtual bool ToUtf16(char16_t* pBuffer, int32_t nSize) const;
  virtual bool ToUtf16Buffer(char16_t* pBuffer, int32_t nSize) const;
  virtual bool ToMultiByte(char* pBuffer, int32_t nSize, uint32_t uCodePage) const;
  virtual bool ToMultiByteBuffer(char* pBuffer, int32_t nSize, uint32_t uCodePage) const;

  // Cached copies. The pointer lives until the next cached copy of this string, or until it is freed;
  // with bTakeOver the caller owns the buffer (free it with Kiv_FreeTakenText). A string that cannot be
  // converted whole gives an empty text of length 0, never the part before the failure.
  virtual const char* GetUtf8(int32_t* pnLength, int32_t* pnSize, bool bTakeOver);
  virtual const char* GetUtf8Copy(int32_t* pnLength, int32_t* pnSize, bool bTakeOver);
  virtual const char16_t* GetUtf16Copy(int32_t* pnLength, int32_t* pnSize, bool bTakeOver);
  virtual const uint32_t* GetUtf32Copy(int32_t* pnLength, int32_t* pnSize, bool bTakeOver);
  virtual const char* GetMultiByte(int32_t* pnLength, int32_t* pnSize, bool bTakeOver, uint32_t uCodePage);
  virtual const void* GetCachedText() const;
  // Format, then the UTF-8 cached copy (null on failure).
  virtual const char* FormatUtf8(const char* pszPattern, ...);
  virtual const char* InsertUtf8AndGet(const char* pszUtf8, int32_t nPos);
  virtual const char* InsertAndGet(const CKivString* pOther, int32_t nPos, int32_t nStart, int32_t nLast);

  // Writing to a stream opened by the caller; pnWritten receives the bytes written.
  virtual bool WriteUtf32ToFile(std::FILE* pStream, uint32_t* pnWritten, uint32_t uTerminator,
                                bool bWriteTerminator) const;
  virtual bool WriteUtf8Text(std::FILE* pStream, uint32_t* pnWritten) const;
  virtual bool WriteUtf8ToFile(std::FILE* pStream, uint32_t* pnWritten, char cTerminator,
                               bool bWriteTerminator) const;

  // The value as "%i", inserted at nPos.
  virtual void InsertInt(int32_t nValue, intptr_t nIgnored1, int32_t nPos, intptr_t nIgnored2);
  // The string formatter's output for the pattern and variables, inserted at nPos (a negative position
  // counts as 0, one past the end appends). A null localizer means the default one.
  void InsertFormatted(const CKivString* pPattern, const CKivNamedVars* pVars, int32_t nPos,
                       CKivStringLocalizer* pLocalizer);
  void InsertFormattedString(const CKivString* pPattern, const CKivNamedVars* pVars, int32_t nPos,
                             CKivStringLocalizer* pLocalizer);
  // The same with the pattern given as UTF-8 text (null: empty).
  void InsertFormattedUtf8(const char* pszPattern, const CKivNamedVars* pVars, int32_t nPos,
                           CKivStringLocalizer* pLocalizer);

  // Zeroes every field without freeing anything; returns 0.
  virtual int32_t InitEmpty(intptr_t nIgnored1, intptr_t nIgnored2);
  // Frees the characters and an owned cached copy; clears every string flag.
  virtual void FreeBuffers();
  // Called as the last step of every change; derived strings hook it.
  virtual void OnChanged();

  // CompareRange over 0 .. nLast, ignoring case with the default localizer when this string does.
  int32_t CompareHead(const CKivString* pOther, int32_t nLast) const;

  uint32_t GetStringFlags() const { return m_uStringFlags; }
  void SetStringFlags(uint32_t uFlags) { m_uStringFlags = uFlags; }
  bool IgnoresCase() const { return (m_uStringFlags & kKivStringFlagIgnoreCase) != 0; }

  // Memory record: flags, length, then (for a length above 0) the characters and a 0, all 32-bit
  // little-endian words. The size in bytes of the record of this string:
  size_t GetMemoryRecordSize() const;
  // Writes pString's record into pDest (room for nDestSize bytes); returns the address past it, or null
  // when it does not fit.
  static uint8_t* WriteToMemory(const CKivString* pString, uint8_t* pDest, size_t nDestSize);
  // Reads a record from pSource (nSourceSize bytes available) into pString. Only the ignore-case flag is
  // taken from the record. Returns the address past the record, or null for a null source or a record
  // that does not fit in the bytes given (pString is then left empty).
  static const uint8_t* ReadFromMemory(const uint8_t* pSource, size_t nSourceSize, CKivString* pString);

protected:
  // Frees the cached copy when the string owns it; forgets it in every case.
  void DropCachedCopy();
  // Inserts nCount characters at nPos (clamped); false when nothing was inserted.
  bool InsertChars(const uint32_t* pChars, int32_t nCount, int32_t nPos);
  // Makes room for nNeeded characters plus the terminator; false when that fails.
  bool EnsureRoom(int64_t nNeeded);
  int32_t CompareRangeExact(const CKivString* pOther, int32_t nStart, int32_t nLast, int32_t nOffset) const;
  // Common tail of the cached copies: a new zeroed buffer of nBytes becomes the cache.
  void* NewCachedBuffer(size_t nBytes, bool bTakeOver);
  // The cached copy used when an allocation failed or the string is empty (see the cached-copy rules).
  const void* EmptyCachedText(size_t nUnitSize, int32_t* pnLength, int32_t* pnSize);
  // The frame of the converted cached copies (defined beside them, in the string output source): the empty
  // copy when the string is empty or the buffer cannot be had, else a new cache of nUnitsPerChar units a
  // character plus room for the terminator that fnFill(buffer, units) fills.
  template <class TUnit, class FFill>
  const TUnit* NewConvertedCopy(size_t nUnitsPerChar, int32_t* pnLength, int32_t* pnSize, bool bTakeOver, FFill fnFill);
  int32_t VFormat(const char* pszPattern, std::va_list args);

  int32_t m_nLength = 0;
  int32_t m_nCapacity = 0;
  uint32_t* m_pChars = nullptr;
  uint32_t m_uStringFlags = 0;
  void* m_pCachedCopy = nullptr;
};

// The same string, comparing and hashing without regard to case.
class CKivStringIgnoreCase : public CKivString {
public:
  CKivStringIgnoreCase();
  CKivStringIgnoreCase(const char* pszUtf8);
  CKivStringIgnoreCase(const CKivStringIgnoreCase& other);
  CKivStringIgnoreCase& operator=(const CKivStringIgnoreCase& other) = default;

  const CKivString* GetClassName() const override;
};

// Frees a cached copy that the caller took over.
void Kiv_FreeTakenText(const void* pText);
