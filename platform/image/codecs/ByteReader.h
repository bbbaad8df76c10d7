// A bounds-checked little-endian reader over bytes in memory, for the decoders written here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

class ByteReader {
public:
  // A null buffer gets size 0, so every read after it fails.
  ByteReader(const uint8_t* pData, size_t nSize) : m_pData(pData), m_nSize(pData ? nSize : 0) {}

  size_t Tell() const { return m_nPos; }
  size_t Size() const { return m_nSize; }
  size_t Remaining() const { return m_nSize - m_nPos; }
  const uint8_t* Data() const { return m_pData; }

  // Seeking exactly to the end is allowed; it leaves nothing remaining.
  bool Seek(uint64_t nPos) {
    if (nPos > m_nSize)
      return false;
    m_nPos = static_cast<size_t>(nPos);
    return true;
  }
  // Checking against Remaining first keeps m_nPos + nCount from overflowing.
  bool Skip(uint64_t nCount) { return nCount <= Remaining() && Seek(m_nPos + nCount); }

  // The next nCount bytes, or null when fewer remain.
  const uint8_t* Take(uint64_t nCount) {
    // Returns a pointer into the caller's buffer, not a copy, so it is valid only while that
    // buffer lives.
    if (nCount > Remaining())
      return nullptr;
    const uint8_t* p = m_pData + m_nPos;
    m_nPos += static_cast<size_t>(nCount);
    return p;
  }

  bool U8(uint8_t& n) {
    const uint8_t* p = Take(1);
    if (p)
      n = p[0];
    return p != nullptr;
  }
  bool U16(uint16_t& n) {
    const uint8_t* p = Take(2);
    if (p)
      n = static_cast<uint16_t>(p[0] | (p[1] << 8));
    return p != nullptr;
  }
  bool U32(uint32_t& n) {
    const uint8_t* p = Take(4);
    if (p)
      n = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
          (static_cast<uint32_t>(p[3]) << 24);
    return p != nullptr;
  }
  bool I32(int32_t& n) {
    uint32_t u = 0;
    if (!U32(u))
      return false;
    // Reinterprets the bits, so 0xFFFFFFFF becomes -1.
    n = static_cast<int32_t>(u);
    return true;
  }

private:
  const uint8_t* m_pData;
  size_t m_nSize;
  // Never exceeds m_nSize, so Remaining cannot underflow.
  size_t m_nPos = 0;
};

}  // namespace plat
