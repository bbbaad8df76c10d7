// The talk tables: every text the mayor, the workers, the signs and the tips speak, read from the talk files
// into groups of topics of numbered items, with each topic's reading position kept in the saved game.
#pragma once

#include <cstddef>
#include <cstdint>

class CKivInfo;
class CKivInfoType;

inline constexpr int32_t kMaxTalkGroups = 10;
inline constexpr int32_t kMaxTalkTopics = 120;
inline constexpr int32_t kMaxTalkItems = 20;
// Names hold at most 63 characters and texts 511, each with its terminator.
inline constexpr size_t kTalkNameSize = 64;
inline constexpr size_t kTalkTextSize = 512;

// What a bubble takes from its topic.
inline constexpr int32_t kTalkMoodNormal = 0;
inline constexpr int32_t kTalkMoodLooking = 1;
inline constexpr int32_t kTalkMoodHappy = 2;
inline constexpr int32_t kTalkMoodConcerned = 3;
inline constexpr int32_t kTalkBubbleDefault = 0;
inline constexpr int32_t kTalkBubbleLarge = 1;
inline constexpr int32_t kTalkBubbleWorker = 2;
inline constexpr int32_t kTalkBubbleGlober = 3;
inline constexpr int32_t kTalkFontNormal = 0;
inline constexpr int32_t kTalkFontRed = 1;

struct CTalkItem {
  char m_szText[kTalkTextSize];
  // Added to the character width and to the character size when the text is drawn.
  int32_t m_nAdjX;
  int32_t m_nAdjY;
};

struct CTalkTopic {
  char m_szName[kTalkNameSize];
  CTalkItem m_Items[kMaxTalkItems];
  int32_t m_nItemCount;
  // The item the next request returns.
  int32_t m_nNextItem;
  bool m_bLoop;
  // When its bubble ends, the speaker goes on with the topic's next item.
  bool m_bChain;
  int32_t m_nMood;
  // 0: the items stand in file order; else 1000-9999, the seed they were shuffled with.
  int32_t m_nSeed;
  int32_t m_nBubbleSize;
  int32_t m_nFontColor;
  // A person id 1-17 speaks this topic instead of the list's own person; 0 none.
  int32_t m_nChangePerson;
};

struct CTalkGroup {
  char m_szName[kTalkNameSize];
  CTalkTopic m_Topics[kMaxTalkTopics];
  int32_t m_nTopicCount;
};

// About 12.5 MB: the one instance is a global, never a local.
struct CTalkMgr {
  CTalkGroup m_Groups[kMaxTalkGroups];
  int32_t m_nGroupCount;
};

extern CTalkMgr g_TalkMgr;

// No group in use; every group and topic reset.
void InitTalkMgr();
void ClearTalks();
void ResetTalkTopic(CTalkTopic* pTopic);
void ResetTalkGroup(CTalkGroup* pGroup);

// General, Worker and Glober from the archives (false at the first that fails), then the level's own talks
// when its file exists.
bool LoadTalks(int32_t nLevel, int32_t nTrack);
// The group of that name from an info file of the archives; false when it cannot be read or every group is
// in use. The caller counts the group in (LoadTalks does).
bool LoadTalkGroup(CTalkGroup* pGroup, const char* pszName, const char* pszFile);
// The same from an info document already read.
bool LoadTalkGroupFromInfo(CTalkGroup* pGroup, const char* pszName, const CKivInfo* pInfo);
// Parses info text and adds it as the next group in use; false when it does not parse or all groups are
// taken. The developer's talk reload and the tests bring talks this way.
bool AddTalkGroupFromText(const char* pszName, const char* pText, size_t nLength);
// One topic from an info type; false (no topic) when the type has no "text1".
bool LoadTalkTopic(const CKivInfo* pInfo, const CKivInfoType* pType, CTalkTopic* pTopic);
// Seeds the program's generator with the seed and deals the items anew through the non-repeating picker;
// the same seed on the same order gives the same order. Nothing with fewer than two items.
void ShuffleTalkItems(CTalkTopic* pTopic, int32_t nSeed);

CTalkGroup* FindTalkGroup(const char* pszName);
CTalkTopic* FindTopicInGroup(CTalkGroup* pGroup, const char* pszName);
// The topic from the level's talks first, then the workers', the Glober and the general talks.
CTalkTopic* FindTalkTopic(const char* pszName);
// The item the topic gives next; a looping topic starts over, any other one answers null once used up.
CTalkItem* GetNextTalkItem(CTalkTopic* pTopic);
CTalkItem* GetTalkItem(CTalkTopic* pTopic, int32_t nIndex);
CTalkTopic* GetTalkTopic(CTalkGroup* pGroup, int32_t nIndex);
void CopyTalkItem(CTalkItem* pTarget, const CTalkItem* pSource);
// How long a bubble with the item stays, in ms: 5000 for short texts growing to 15000 at 128 bytes.
int32_t GetTalkDuration(const CTalkItem* pItem);

// The talk block of the saved game: the groups' names and the topics' reading positions (little-endian).
size_t GetTalkBlockSize();
// The end of what was written, or null for a null or too small buffer.
uint8_t* SaveTalks(uint8_t* pBuffer, size_t nSize);
// The end of what was read, or null (the talks unchanged) for a block that is short or out of bounds. The
// talks must have been loaded from the same files before.
const uint8_t* RestoreTalks(const uint8_t* pBuffer, size_t nSize);
