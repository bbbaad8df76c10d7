// Stand-in analytics start reply: opaque bytes.
#include "game/standins/LeanplumStartReply.h"

#include <cstring>

// constinit gives the 32 KB reply zeroed storage before any dynamic initialisation runs.
constinit CLeanplumStartReply g_LeanplumStartReply;

// A null block or less than 32768 bytes of room gives null and copies nothing; m_bDirty is left
// for the caller to manage.
uint8_t* CLeanplumStartReply::Save(uint8_t* pBlock, size_t nSize) const {
  if (pBlock == nullptr || nSize < kLeanplumStartReplySize)
    return nullptr;
  std::memcpy(pBlock, m_abReply, kLeanplumStartReplySize);
  return pBlock + kLeanplumStartReplySize;
}

const uint8_t* CLeanplumStartReply::Load(const uint8_t* pBlock, size_t nSize) {
  if (pBlock == nullptr || nSize < kLeanplumStartReplySize)
    return nullptr;
  std::memcpy(m_abReply, pBlock, kLeanplumStartReplySize);
  return pBlock + kLeanplumStartReplySize;
}
