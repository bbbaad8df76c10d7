// The two talking characters at the play screen's right edge, the mayor (g_Person) and the worker (g_Worker):
// when each slides in, when its speech bubble shows a talk line and for how long, and what is saved of them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/base/LogicTween.h"
#include "game/world/Talks.h"

class CDynamic;
class CImageSet;

// Person ids: mayors 1-15, the agent, the worker.
inline constexpr int32_t kFirstPersonId = 1;
inline constexpr int32_t kLastMayorId = 15;
inline constexpr int32_t kAgentPersonId = 16;
inline constexpr int32_t kWorkerPersonId = 17;
inline constexpr int32_t kLastPersonIdOfList = 17;

// Sprite ids of the three kinds: person, blinks, bubble.
inline constexpr int32_t kMayorSpriteId = 5701;
inline constexpr int32_t kMayorBlinkSpriteId = 5702;
inline constexpr int32_t kMayorBubbleSpriteId = 5703;
inline constexpr int32_t kWorkerSpriteId = 5704;
inline constexpr int32_t kWorkerBlinkSpriteId = 5705;
inline constexpr int32_t kWorkerBubbleSpriteId = 5706;
inline constexpr int32_t kAgentSpriteId = 5707;
inline constexpr int32_t kAgentBlinkSpriteId = 5708;
inline constexpr int32_t kAgentBubbleSpriteId = 5709;

inline constexpr int32_t kPersonDepth = 2560;
inline constexpr int32_t kPersonBlinkDepth = 2561;
inline constexpr int32_t kPersonBubbleDepth = 2562;

// A persistent line lasts this long after its start; one whose end lies this far after its start counts as such.
inline constexpr uint32_t kPersistentTalkMs = 1999999;
inline constexpr uint32_t kPersistentTalkMinMs = 1899999;

// The bubble logic's fading-out states: a line's end waits while its bubble is in them.
inline constexpr int32_t kBubbleStateLeave = 12049;
inline constexpr int32_t kBubbleStateVanish = 12050;

inline constexpr size_t kPersonBlockSize = 647;
inline constexpr size_t kPersonTopicSize = 64;

// The sprite ids, position and concealing delay of a person kind.
struct PersonKind {
  int32_t nSpriteId;
  int32_t nBlinkId;
  int32_t nBubbleId;
  int32_t x;
  int32_t y;
  uint32_t nConcealMs;
};

// A bubble kind's image set, sprite position and text rectangle within the image.
struct BubbleKind {
  const char* pszSet;
  int32_t x;
  int32_t y;
  int32_t nLeft;
  int32_t nTop;
  int32_t nRight;
  int32_t nBottom;
};

const PersonKind& GetPersonKind(int32_t nPersonId);
// Null outside kinds 0-3.
const BubbleKind* GetBubbleKind(int32_t nKind);

class CPersonList {
public:
  bool IsTalking() const { return m_bTalking; }
  bool IsOnScreen() const { return m_bShown; }

  // Removes the kind's sprites (when a person is set) and clears the record.
  void Reset();
  // The topic's next item, as ShowTalkText; false while talking or without topic or item.
  bool ShowTalk(const char* pszTopic, uint32_t nDelayMs, bool bPersistent);
  // Schedules the line: the person comes on screen after nDelayMs (unless pinned) and its bubble 400 ms later.
  bool ShowTalkText(CTalkTopic* pTopic, CTalkItem* pItem, uint32_t nDelayMs, bool bPersistent);
  // The last line again from now (the replay button).
  bool StartTalk();
  // The frame step: mood and quiet time, then Update. Always true.
  bool AddTime();
  void Update();
  // End of a line: the chain's next item, or the replay button arranged.
  void OnTalkEnd();
  void HideTalk();
  // A talking person's line ends within 250 ms.
  void CutTalkShort();
  // Frame 1 of the bubble's image set: the empty bubble and the line's text.
  bool RenderBubble();
  // The person sprite made again (the kind's three sprites removed first).
  bool CreateSprite();
  CImageSet* GetPersonImageSet() const;
  const PersonKind& GetKind() const { return GetPersonKind(m_nPersonId); }

  // The 647-byte saved block; the cursor after it, or null for a null cursor or too little room (a refused
  // load changes nothing).
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);

  int32_t m_nPersonId = 0;
  int32_t m_nMood = 0;
  uint32_t m_nMoodTime = 0;
  uint32_t m_nQuietTime = 0;
  int32_t m_nTalkCount = 0;
  bool m_bTalking = false;
  char m_szTopic[kPersonTopicSize] = {};
  uint8_t m_byReserved = 0;
  uint32_t m_nTalkStart = 0;
  uint32_t m_nTalkEnd = 0;
  int32_t m_nTalkMood = 0;
  int32_t m_nBubbleKind = 0;
  int32_t m_nFontColor = 0;
  CTalkItem m_Item = {};
  uint8_t m_abyItemReserved[2] = {};
  bool m_bShown = false;
  bool m_bPinned = false;
  uint32_t m_nShowAt = 0;
  uint32_t m_nConcealAt = 0;
  int32_t m_nSavedPersonId = 0;
};

extern CPersonList g_Person;
extern CPersonList g_Worker;

// The sprites name their record by this word: 1 the mayor's, 2 the worker's; 0 none.
inline constexpr int32_t kPersonSelectMayor = 1;
inline constexpr int32_t kPersonSelectWorker = 2;
int32_t GetPersonSelector(const CPersonList* pRecord);
CPersonList* GetPersonBySelector(int32_t nSelector);

// "GAME_PEOPLE_MAYOR01".."GAME_PEOPLE_MAYOR15", "GAME_PEOPLE_AGENT", "GAME_PEOPLE_WORKER"; the first for others.
const char* GetPersonImageName(int32_t nPersonId);
// Frames 0-5 of the person's set and of its blinks set, loaded from the archive when missing.
void LoadMayorImages(int32_t nPersonId);
// The sprite shows g_Person's set at frame 0; false when the sprite or the set is missing.
bool SetSpriteImageSetByName(CDynamic* pSprite);
// The sprite shows "<record's set>_BLINKS" at frame 0.
bool PlayPersonBlinks(CDynamic* pSprite, const CPersonList* pRecord);
// The kind of the level sign now open, 0 without one.
int32_t GetOpenSignKind();
// When the mayor talks: its line ends at most nMs + 250 from now.
void LimitMayorTalk(uint32_t nMs);
// How long the mayor's bubble has shown (0 when not talking or not yet shown).
uint32_t GetMayorTalkElapsed();

// Level start: the mayor takes the level's person (pinned on the tutorial track), the worker id 17.
void SetupLevelPerson(int32_t nPersonId, bool bPinned);
void SetupLevelWorker();
// After a screen mode change: both persons' sprites made again.
void RefreshPersonSprites();

int32_t PersonLogic(CDynamic* pObject);
int32_t PersonBlinkLogic(CDynamic* pObject);
int32_t PersonFrogBlinkLogic(CDynamic* pObject);
int32_t PersonBubbleLogic(CDynamic* pObject);

// Work words of the person logics, after the shared tween words.
enum : int {
  kWordPersonSelector = kWordTweenCount,
  kWordPersonBlinkSerial,
  kWordPersonBubbleSerial,
  kWordPersonOwnerSerial,
  kWordPersonCountdown,
  kWordPersonMark,
  kWordBubbleClicks,
  kWordBubbleSoundPlayed,
};
