// Stand-in for the persons on the map.
#include "game/standins/PersonList.h"

#include <algorithm>
#include <cstring>

#include "Src/core/KivFileBytes.h"
#include "game/management/GameFrame.h"
#include "game/screens/Talks.h"

CPersonList g_Person;
CPersonList g_Worker;
std::vector<std::string> g_PersonCalls;

namespace {

// The extra reading time added for talk in the red font.
constexpr uint32_t kRedTalkExtraMs = 7500;
// A held bubble lasts this long unless HideTalk or CutTalkShort ends it sooner.
constexpr uint32_t kHeldTalkMs = 1999999;
constexpr uint32_t kCutTalkMs = 250;
// A person that is not kept on screen walks in first.
constexpr uint32_t kWalkInMs = 400;
// A topic may switch the shown person to PERSON1..PERSON17; any other value keeps the current
// name.
constexpr int32_t kFirstPerson = 1;
constexpr int32_t kLastPerson = 17;

}  // namespace

bool CPersonList::ShowTalk(const char* pszTopic, uint32_t nDelayMs, bool bHold) {
  CTalkTopic* pTopic = FindTalkTopic(pszTopic);
  if (pTopic == nullptr)
    return false;
  // The item is taken from the topic before ShowTalkText may refuse it, so a refused talk still
  // moves the topic on to its next item.
  CTalkItem* pItem = GetNextTalkItem(pTopic);
  if (pItem == nullptr)
    return false;
  return ShowTalkText(pTopic, pItem, nDelayMs, bHold);
}

bool CPersonList::ShowTalkText(CTalkTopic* pTopic, CTalkItem* pItem, uint32_t nDelayMs, bool bHold) {
  // While a bubble is running, a new one is refused before anything is recorded.
  if (m_bTalking || pTopic == nullptr || pItem == nullptr)
    return false;
  g_PersonCalls.push_back(std::string("ShowTalkText ") + pItem->m_szText + " " + std::to_string(nDelayMs) + " " +
                          (bHold ? "1" : "0"));
  // With m_bTalkStarts false, the request has already been recorded and is then refused.
  if (!m_bTalkStarts)
    return false;
  if (pTopic->m_nChangePerson >= kFirstPerson && pTopic->m_nChangePerson <= kLastPerson)
    m_sPersonName = "PERSON" + std::to_string(pTopic->m_nChangePerson);
  m_sTopic = pTopic->m_szName;
  m_nMood = pTopic->m_nMood;
  m_bTalking = true;
  // Example: at game time 10000 with nDelayMs 1000 and nobody on screen, the bubble starts at
  // 11400. Held, it ends at 2011399; not held, with a 3000 ms reading time in red, it ends at
  // 21900.
  m_nTalkStart = g_GameTime + nDelayMs + (m_bOnScreen ? 0 : kWalkInMs);
  if (bHold) {
    m_nTalkEnd = m_nTalkStart + kHeldTalkMs;
  } else {
    m_nTalkEnd = m_nTalkStart + static_cast<uint32_t>(GetTalkDuration(pItem));
    if (pTopic->m_nFontColor == kTalkFontRed)
      m_nTalkEnd += kRedTalkExtraMs;
  }
  ++m_nTalkCount;
  return true;
}

void CPersonList::HideTalk() {
  g_PersonCalls.emplace_back("HideTalk");
  m_bTalking = false;
  m_nQuietTime = 0;
}

void CPersonList::StartTalk() {
  g_PersonCalls.emplace_back("StartTalk");
}

void CPersonList::CutTalkShort() {
  g_PersonCalls.emplace_back("CutTalkShort");
  // The end only moves earlier: at time 10000 an end of 20000 becomes 10250, while an end of 10100
  // stays.
  if (m_bTalking)
    m_nTalkEnd = std::min(m_nTalkEnd, g_GameTime + kCutTalkMs);
}

void CPersonList::Update(uint32_t nFrameMs) {
  // The frame that closes a bubble restarts the quiet time at 0 and does not add nFrameMs.
  if (m_bTalking && g_GameTime >= m_nTalkEnd) {
    m_bTalking = false;
    m_nQuietTime = 0;
    return;
  }
  // A bubble still waiting for its start time counts as talking, so the quiet time does not grow
  // meanwhile.
  if (!m_bTalking)
    m_nQuietTime += nFrameMs;
}

uint8_t* CPersonList::Save(uint8_t* p, const uint8_t* pEnd) const {
  if (p == nullptr || pEnd == nullptr || pEnd < p || static_cast<size_t>(pEnd - p) < kPersonBlockSize)
    return nullptr;
  std::memset(p, 0, kPersonBlockSize);
  // Seven 4-byte values are written at offsets 0 to 24: talking, on screen, quiet time, start,
  // end, count and mood. The person's name, the topic and the mood start are not kept.
  uint8_t* q = Kiv_PutI32(p, m_bTalking ? 1 : 0);
  q = Kiv_PutI32(q, m_bOnScreen ? 1 : 0);
  q = Kiv_PutU32(q, m_nQuietTime);
  q = Kiv_PutU32(q, m_nTalkStart);
  q = Kiv_PutU32(q, m_nTalkEnd);
  q = Kiv_PutI32(q, m_nTalkCount);
  Kiv_PutI32(q, m_nMood);
  return p + kPersonBlockSize;
}

const uint8_t* CPersonList::Load(const uint8_t* p, const uint8_t* pEnd) {
  if (p == nullptr || pEnd == nullptr || pEnd < p || static_cast<size_t>(pEnd - p) < kPersonBlockSize)
    return nullptr;
  // The same offsets are read back, and the block's remaining bytes are skipped.
  m_bTalking = Kiv_GetI32(p) != 0;
  m_bOnScreen = Kiv_GetI32(p + 4) != 0;
  m_nQuietTime = Kiv_GetU32(p + 8);
  m_nTalkStart = Kiv_GetU32(p + 12);
  m_nTalkEnd = Kiv_GetU32(p + 16);
  m_nTalkCount = Kiv_GetI32(p + 20);
  m_nMood = Kiv_GetI32(p + 24);
  return p + kPersonBlockSize;
}
