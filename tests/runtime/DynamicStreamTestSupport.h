// A memory stream for the save-phase tests: writes append, reads consume and fail past the end.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "Src/runtime/WapObj.h"

namespace kivtest {

class CMemoryWapStream : public CWapStream {
public:
  bool Write(const void* pBuffer, uint32_t nBytes) override {
    const auto* p = static_cast<const uint8_t*>(pBuffer);
    m_Bytes.insert(m_Bytes.end(), p, p + nBytes);
    return true;
  }
  bool Read(void* pBuffer, uint32_t nBytes) override {
    if (nBytes > m_Bytes.size() - m_nReadPos)
      return false;
    std::memcpy(pBuffer, m_Bytes.data() + m_nReadPos, nBytes);
    m_nReadPos += nBytes;
    return true;
  }
  void Rewind() { m_nReadPos = 0; }
  size_t Remaining() const { return m_Bytes.size() - m_nReadPos; }

  std::vector<uint8_t> m_Bytes;
  size_t m_nReadPos = 0;
};

}  // namespace kivtest
