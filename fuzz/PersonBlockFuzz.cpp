// A person's save block from any bytes: a short block or one with an unknown person or mood is refused and
// changes nothing; a whole one loads with terminated texts and known ids, and saves back to the same size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/world/PersonList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  g_Person.Reset();
  g_Person.m_nTalkCount = 17;
  const uint8_t* pAfter = g_Person.Load(pData, pData + nSize);
  if (pAfter == nullptr) {
    if (g_Person.m_nTalkCount != 17)
      std::abort();
    return 0;
  }
  if (nSize < kPersonBlockSize || pAfter != pData + kPersonBlockSize)
    std::abort();
  const CPersonList& person = g_Person;
  if (person.m_nPersonId < 0 || person.m_nPersonId > kLastPersonIdOfList || person.m_nSavedPersonId < 0 ||
      person.m_nSavedPersonId > kLastPersonIdOfList || person.m_nMood < 0 || person.m_nMood > 4)
    std::abort();
  if (std::memchr(person.m_szTopic, 0, sizeof(person.m_szTopic)) == nullptr ||
      std::memchr(person.m_Item.m_szText, 0, sizeof(person.m_Item.m_szText)) == nullptr)
    std::abort();
  // Resaving gives back a block that loads again to the same block.
  uint8_t block[kPersonBlockSize];
  uint8_t again[kPersonBlockSize];
  if (g_Person.Save(block, block + sizeof(block)) != block + sizeof(block) ||
      g_Person.Load(block, block + sizeof(block)) == nullptr ||
      g_Person.Save(again, again + sizeof(again)) != again + sizeof(again) ||
      std::memcmp(block, again, sizeof(block)) != 0)
    std::abort();
  return 0;
}
