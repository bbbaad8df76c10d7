// Stand-in for the analytics service's saved start reply until the online services bring it: opaque bytes
// that the profile file keeps, copied whole.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kLeanplumStartReplySize = 32768;

class CLeanplumStartReply {
public:
  uint8_t* Save(uint8_t* pBlock, size_t nSize) const;
  const uint8_t* Load(const uint8_t* pBlock, size_t nSize);

  uint8_t m_abReply[kLeanplumStartReplySize] = {};
  bool m_bDirty = false;
};

extern CLeanplumStartReply g_LeanplumStartReply;
