// A talk file of any bytes becomes a group within the talk tables' limits: every topic named, with 1 to 20
// terminated items, a reading position inside them and a seed in range; the group's topics are found again by
// name, and taking items never leaves the topic.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/world/Talks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  ClearTalks();
  if (!AddTalkGroupFromText("General", reinterpret_cast<const char*>(pData), nSize))
    return 0;
  CTalkGroup* pGroup = FindTalkGroup("General");
  if (pGroup == nullptr || pGroup->m_nTopicCount < 0 || pGroup->m_nTopicCount > kMaxTalkTopics)
    std::abort();
  for (int32_t t = 0; t < pGroup->m_nTopicCount; ++t) {
    CTalkTopic* pTopic = GetTalkTopic(pGroup, t);
    if (pTopic == nullptr || pTopic->m_nItemCount < 1 || pTopic->m_nItemCount > kMaxTalkItems ||
        pTopic->m_nNextItem != 0 || (pTopic->m_nSeed != 0 && (pTopic->m_nSeed < 1000 || pTopic->m_nSeed > 9999)) ||
        memchr(pTopic->m_szName, 0, kTalkNameSize) == nullptr)
      std::abort();
    for (int32_t i = 0; i < pTopic->m_nItemCount; ++i) {
      if (memchr(pTopic->m_Items[i].m_szText, 0, kTalkTextSize) == nullptr)
        std::abort();
      if (GetTalkDuration(&pTopic->m_Items[i]) < 5000 || GetTalkDuration(&pTopic->m_Items[i]) > 15000)
        std::abort();
    }
    if (FindTopicInGroup(pGroup, pTopic->m_szName) == nullptr)
      std::abort();
    for (int32_t i = 0; i <= kMaxTalkItems; ++i) {
      const CTalkItem* pItem = GetNextTalkItem(pTopic);
      if (pItem != nullptr && (pItem < pTopic->m_Items || pItem >= pTopic->m_Items + pTopic->m_nItemCount))
        std::abort();
    }
  }
  return 0;
}
