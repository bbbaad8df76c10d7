// Stand-in for the persons on the map until they arrive: no sprites and no bubbles, but a talk takes its
// topic's next item and lasts its reading time, so the tips and the goals see the mayor talk and fall quiet.
// Each request is recorded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CTalkTopic;
struct CTalkItem;

class CPersonList {
public:
  // A talk line is shown.
  bool IsTalking() const { return m_bTalking; }
  // Someone of the list is shown on the map.
  bool IsOnScreen() const { return m_bOnScreen; }
  // The topic's next item shown after nDelayMs; false without topic or item, or while a bubble shows.
  bool ShowTalk(const char* pszTopic, uint32_t nDelayMs, bool bHold);
  // The item of the topic shown after nDelayMs for its reading time (7500 ms longer in red), or held.
  bool ShowTalkText(CTalkTopic* pTopic, CTalkItem* pItem, uint32_t nDelayMs, bool bHold);
  // Closes the bubble at once.
  void HideTalk();
  // The mayor's talk again (the replay button): recorded only, since a stand-in person shows no talk.
  void StartTalk();
  // A showing bubble ends within 250 ms.
  void CutTalkShort();
  // Per frame: a bubble whose time is up closes, and the quiet time counts on.
  void Update(uint32_t nFrameMs);
  // The person's 647-byte block of the saved game (the bubble's times and counters, zeros after them); the
  // cursor after it, or null for a null cursor or too little room. A load changes nothing when refused.
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);

  bool m_bTalking = false;
  bool m_bOnScreen = false;
  // Time since the last bubble closed, ms.
  uint32_t m_nQuietTime = 0;
  // Game-clock times of the bubble.
  uint32_t m_nTalkStart = 0;
  uint32_t m_nTalkEnd = 0;
  int32_t m_nTalkCount = 0;
  // The shown person, its mood, and the topic of the bubble.
  std::string m_sPersonName;
  int32_t m_nMood = 0;
  // Game time the mood was last set (a sign's talk restarts it).
  uint32_t m_nMoodStart = 0;
  std::string m_sTopic;

  // For tests: false refuses every talk.
  bool m_bTalkStarts = true;
};

inline constexpr size_t kPersonBlockSize = 647;

extern CPersonList g_Person;
extern CPersonList g_Worker;

// For tests: one line per call, such as "ShowTalkText Hello 1000 0", "HideTalk" or "CutTalkShort".
extern std::vector<std::string> g_PersonCalls;
