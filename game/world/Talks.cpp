// The talk tables: loading the talk files into groups and topics, taking items, and the saved block.
#include "game/world/Talks.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRandom.h"
#include "Src/runtime/KivInterpolate.h"
#include "game/base/GameUtils.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "platform/os/Random.h"

// Constant-initialised (no group in use): its place in the globals table is marked in KivGlobals.cpp. A zero
// topic differs from a reset one only in its font colour, and no topic is read before LoadTalks resets them.
constinit CTalkMgr g_TalkMgr{};

namespace {

// The tables take 12.5 MB, nearly all of it slots no file fills. How many topic slots of each group, and item
// slots of each topic, a load, a restore or a deal may have written: a reset clears no further, so the rest is
// never touched and never brought into memory (a read would bring it in as much as a write).
int32_t s_aTopicsWritten[kMaxTalkGroups] = {};
// Per group and topic, the number of item slots written so far; ResetTalkTopic zeroes only this
// many and then sets the entry back to 0.
int32_t s_aItemsWritten[kMaxTalkGroups][kMaxTalkTopics] = {};

// The group index of a group of the tables; -1 for a group elsewhere.
int32_t GroupIndex(const CTalkGroup* pGroup) {
  // Compares addresses, so only a group inside g_TalkMgr.m_Groups has an index.
  for (int32_t g = 0; g < kMaxTalkGroups; ++g)
    if (pGroup == &g_TalkMgr.m_Groups[g])
      return g;
  return -1;
}

// Where a topic of the tables lies; false for a topic elsewhere.
bool LocateTopic(const CTalkTopic* pTopic, int32_t& nGroup, int32_t& nTopic) {
  // Compares addresses as integers against each group's topic array; the topic index is the byte
  // offset divided by the topic size.
  const auto nAt = reinterpret_cast<uintptr_t>(pTopic);
  for (int32_t g = 0; g < kMaxTalkGroups; ++g) {
    const auto nFirst = reinterpret_cast<uintptr_t>(&g_TalkMgr.m_Groups[g].m_Topics[0]);
    if (nAt >= nFirst && nAt < nFirst + sizeof(g_TalkMgr.m_Groups[g].m_Topics)) {
      nGroup = g;
      nTopic = static_cast<int32_t>((nAt - nFirst) / sizeof(CTalkTopic));
      return true;
    }
  }
  return false;
}

// The topic's slot and its first nItems item slots may hold something from now on.
void NoteTopicWritten(const CTalkTopic* pTopic, int32_t nItems) {
  int32_t g = 0;
  int32_t t = 0;
  if (!LocateTopic(pTopic, g, t))
    return;
  // The marks only grow here. Example: with 8 items noted before, nItems 5 keeps 8, and nItems 12
  // raises the mark to 12, never above kMaxTalkItems.
  s_aTopicsWritten[g] = std::max(s_aTopicsWritten[g], t + 1);
  s_aItemsWritten[g][t] = std::clamp(nItems, s_aItemsWritten[g][t], kMaxTalkItems);
}

constexpr const char* kGeneralGroup = "General";
constexpr const char* kWorkerGroup = "Worker";
constexpr const char* kGloberGroup = "Glober";
constexpr const char* kLevelGroup = "Level";
constexpr const char* kGeneralFile = "Talks\\General.kif";
constexpr const char* kWorkerFile = "Talks\\Worker.kif";
constexpr const char* kGloberFile = "Talks\\Glober.kif";
// Filled with the town, the track and the level's number within its town, with the town padded to
// three digits and the level to two.
constexpr const char* kLevelFileFormat = "Towns\\Town%03i\\Tracks\\Track%i\\Talks\\Level%02i.kif";
// Groups searched for a topic, in this order; "Person" and "Hood" are never loaded and find nothing.
constexpr const char* kSearchOrder[] = {"Level", "Person", "Hood", "Worker", "Glober", "General"};

// Randomized topics draw their deal seed from RandomRange(kFirstSeed, kLastSeed). A seed of 0
// means the items are in file order, which RestoreTalks relies on.
constexpr int32_t kFirstSeed = 1000;
constexpr int32_t kLastSeed = 9999;
// Text length thresholds, in bytes, for GetTalkDuration.
constexpr int32_t kShortTextBytes = 32;
constexpr int32_t kLongTextBytes = 256;
constexpr int32_t kFullTextBytes = 128;
// Durations in milliseconds that GetTalkDuration answers for the shortest and longest texts.
constexpr int32_t kShortTalkMs = 5000;
constexpr int32_t kLongTalkMs = 15000;

// Seven int32 per topic in the saved block.
constexpr size_t kSavedTopicBytes = 7 * 4;

void CopyCut(char* pTarget, size_t nSize, const char* pszSource) {
  // snprintf cuts to nSize - 1 bytes and always terminates when nSize is above 0; a null source
  // copies as empty.
  std::snprintf(pTarget, nSize, "%s", pszSource != nullptr ? pszSource : "");
}

bool NamesEqual(const char* a, const char* b) {
  // A null name on either side never matches.
  return a != nullptr && b != nullptr && strcasecmp(a, b) == 0;
}

// The index of the word in the list (ignoring case), or 0 for anything else.
int32_t WordIndex(const char* pszValue, std::initializer_list<std::pair<const char*, int32_t>> words) {
  // A null value also gives 0, so an absent parameter and an unknown word give the same index.
  if (pszValue == nullptr)
    return 0;
  for (const auto& [pszWord, nValue] : words) {
    if (strcasecmp(pszValue, pszWord) == 0)
      return nValue;
  }
  return 0;
}

// The order ShuffleTalkItems deals: entry i is the index the item at i came from.
std::vector<int32_t> DealOrder(int32_t nSeed, int32_t nCount) {
  // Entries start in identity order. That order is the answer for fewer than two items or when the
  // picker cannot be set up.
  std::vector<int32_t> order(static_cast<size_t>(std::max(nCount, 0)));
  for (int32_t i = 0; i < nCount; ++i)
    order[i] = i;
  if (nCount < 2)
    return order;
  // The global generator is seeded with the topic's seed before the picks. UndealTalkItems can
  // only reverse a deal if this call answers the same order for the same seed and count.
  plat::SeedRandom(static_cast<uint32_t>(nSeed));
  // The picker is static, shared by every call, and reinitialised over 0..nCount-1 each time.
  static KivRandomPicker s_Picker;
  if (!InitRandomPicker(&s_Picker, 0, nCount - 1))
    return order;
  for (int32_t i = 0; i < nCount; ++i)
    order[i] = std::clamp(PickRandomUnused(&s_Picker, i, false), 0, nCount - 1);
  return order;
}

// Puts back the file order of items dealt with the seed.
void UndealTalkItems(CTalkTopic* pTopic, int32_t nSeed) {
  // Uses the item count the topic holds now, which must be the count it was dealt with.
  const int32_t nCount = pTopic->m_nItemCount;
  if (nCount < 2)
    return;
  // Reverses ShuffleTalkItems. Example: order {2, 0, 1} deals A, B, C into C, A, B; here slot 2
  // gets C, slot 0 gets A and slot 1 gets B, giving A, B, C again.
  const std::vector<int32_t> order = DealOrder(nSeed, nCount);
  NoteTopicWritten(pTopic, nCount);
  // The copy is taken before writing, since each slot is filled from another.
  std::vector<CTalkItem> dealt(pTopic->m_Items, pTopic->m_Items + nCount);
  for (int32_t i = 0; i < nCount; ++i)
    pTopic->m_Items[order[i]] = dealt[i];
}

// Little-endian int32 writer and bounds-checked reader.
void PutInt(uint8_t*& p, int32_t n) {
  // Lowest byte first, whatever the machine's byte order.
  const auto u = static_cast<uint32_t>(n);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
  p[2] = static_cast<uint8_t>(u >> 16);
  p[3] = static_cast<uint8_t>(u >> 24);
  p += 4;
}

class CBlockReader {
public:
  // A null buffer counts as empty, so every read fails.
  CBlockReader(const uint8_t* p, size_t n) : m_p(p), m_nLeft(p != nullptr ? n : 0) {}
  bool Int(int32_t* pn) {
    // A short read returns false without moving the cursor or touching the output.
    if (m_nLeft < 4)
      return false;
    *pn = static_cast<int32_t>(static_cast<uint32_t>(m_p[0]) | (static_cast<uint32_t>(m_p[1]) << 8) |
                               (static_cast<uint32_t>(m_p[2]) << 16) | (static_cast<uint32_t>(m_p[3]) << 24));
    m_p += 4;
    m_nLeft -= 4;
    return true;
  }
  bool Name(char* pszName) {
    if (m_nLeft < kTalkNameSize)
      return false;
    std::memcpy(pszName, m_p, kTalkNameSize);
    // The last byte is forced to 0, so the name ends within kTalkNameSize even when the block
    // holds no terminator.
    pszName[kTalkNameSize - 1] = '\0';
    m_p += kTalkNameSize;
    m_nLeft -= kTalkNameSize;
    return true;
  }
  // The position after the last successful read; RestoreTalks returns it as the end of the block.
  const uint8_t* Position() const { return m_p; }

private:
  const uint8_t* m_p;
  size_t m_nLeft;
};

struct SavedTopic {
  // The seven words in the order SaveTalks writes them, 28 bytes per topic.
  int32_t nItemCount, nNextItem, nLoop, nSeed, nBubbleSize, nFontColor, nChangePerson;
};
struct SavedGroup {
  char szName[kTalkNameSize];
  // Held aside until the whole block has been read.
  std::vector<SavedTopic> topics;
};

bool ReadSavedTopic(CBlockReader& in, SavedTopic* pTopic) {
  if (!in.Int(&pTopic->nItemCount) || !in.Int(&pTopic->nNextItem) || !in.Int(&pTopic->nLoop) ||
      !in.Int(&pTopic->nSeed) || !in.Int(&pTopic->nBubbleSize) || !in.Int(&pTopic->nFontColor) ||
      !in.Int(&pTopic->nChangePerson))
    return false;
  // The item count must be within 0..kMaxTalkItems and the next item within 0..count, where next
  // equal to count means the topic is used up. The other fields are taken as they stand.
  return pTopic->nItemCount >= 0 && pTopic->nItemCount <= kMaxTalkItems && pTopic->nNextItem >= 0 &&
         pTopic->nNextItem <= pTopic->nItemCount;
}

}  // namespace

void ResetTalkTopic(CTalkTopic* pTopic) {
  if (pTopic == nullptr)
    return;
  int32_t g = 0;
  int32_t t = 0;
  // For a topic in the tables, only the item slots noted as written are zeroed, and the mark drops
  // to 0. The topic counts as written because its colour is set below.
  if (LocateTopic(pTopic, g, t)) {
    std::memset(pTopic->m_Items, 0, static_cast<size_t>(s_aItemsWritten[g][t]) * sizeof(CTalkItem));
    s_aItemsWritten[g][t] = 0;
    s_aTopicsWritten[g] = std::max(s_aTopicsWritten[g], t + 1);
  } else {
    // A topic outside the tables has all its item slots zeroed.
    std::memset(pTopic->m_Items, 0, sizeof(pTopic->m_Items));
  }
  std::memset(pTopic->m_szName, 0, sizeof(pTopic->m_szName));
  auto* pAfterItems = reinterpret_cast<char*>(pTopic->m_Items + kMaxTalkItems);
  // Zeroes every byte from the end of the item array to the end of the topic, which covers the
  // fields after the items.
  std::memset(pAfterItems, 0, static_cast<size_t>(reinterpret_cast<char*>(pTopic + 1) - pAfterItems));
  // Only a topic that was never loaded keeps this colour: loading sets it from the file.
  pTopic->m_nFontColor = kTalkFontRed;
}

void ResetTalkGroup(CTalkGroup* pGroup) {
  if (pGroup == nullptr)
    return;
  pGroup->m_szName[0] = '\0';
  pGroup->m_nTopicCount = 0;
  // A slot of the tables nothing ever wrote is left as it is (all zero, where a reset one says red): no topic
  // past its group's count is read, and a saved game that raises the count restores each topic's colour with it.
  const int32_t g = GroupIndex(pGroup);
  // For a group outside the tables, every topic slot is reset.
  const int32_t nTopics = g >= 0 ? s_aTopicsWritten[g] : kMaxTalkTopics;
  for (int32_t t = 0; t < nTopics; ++t)
    ResetTalkTopic(&pGroup->m_Topics[t]);
}

void InitTalkMgr() {
  // Every group slot is reset, not only those within the current count.
  g_TalkMgr.m_nGroupCount = 0;
  for (CTalkGroup& group : g_TalkMgr.m_Groups)
    ResetTalkGroup(&group);
}

void ClearTalks() {
  InitTalkMgr();
}

bool LoadTalkTopic(const CKivInfo* /*pInfo*/, const CKivInfoType* pType, CTalkTopic* pTopic) {
  if (pType == nullptr || pTopic == nullptr)
    return false;
  const CKivInfoElem* pElem = pType->GetFirstElem();
  if (pElem == nullptr)
    return false;
  // Marks the topic slot before anything is written to it, so a later ResetTalkGroup reaches it
  // even if no item follows.
  NoteTopicWritten(pTopic, 0);
  CopyCut(pTopic->m_szName, sizeof(pTopic->m_szName), pType->GetName());
  int32_t nCount = 0;
  char szKey[32];
  // Items are read as text1, text2 and so on, up to the first missing key or kMaxTalkItems; a gap
  // ends the list, so text3 without text2 is never read.
  while (nCount < kMaxTalkItems) {
    const int32_t n = nCount + 1;
    std::snprintf(szKey, sizeof(szKey), "text%i", static_cast<int>(n));
    const char* pszText = pElem->GetParamStr(szKey, nullptr);
    if (pszText == nullptr)
      break;
    CTalkItem& item = pTopic->m_Items[nCount];
    CopyCut(item.m_szText, sizeof(item.m_szText), pszText);
    std::snprintf(szKey, sizeof(szKey), "FontAdj%i", static_cast<int>(n));
    // FontAdjN gives the X offset, and FontAdjXN overrides it when present.
    item.m_nAdjX = pElem->GetParamInt(szKey, 0);
    std::snprintf(szKey, sizeof(szKey), "FontAdjX%i", static_cast<int>(n));
    item.m_nAdjX = pElem->GetParamInt(szKey, item.m_nAdjX);
    std::snprintf(szKey, sizeof(szKey), "FontAdjY%i", static_cast<int>(n));
    item.m_nAdjY = pElem->GetParamInt(szKey, 0);
    ++nCount;
  }
  // Called again after the loop so that the item mark covers the slots just filled.
  NoteTopicWritten(pTopic, nCount);
  // A type without text1 is not a topic; the caller resets the slot and reuses it for the next
  // type.
  if (nCount == 0)
    return false;
  pTopic->m_nItemCount = nCount;
  pTopic->m_nNextItem = 0;
  // Unknown or missing words map to 0 through WordIndex.
  pTopic->m_nMood = WordIndex(pElem->GetParamStr("Mood", nullptr), {{"normal", kTalkMoodNormal},
                                                                    {"looking", kTalkMoodLooking},
                                                                    {"happy", kTalkMoodHappy},
                                                                    {"concerned", kTalkMoodConcerned}});
  pTopic->m_nBubbleSize = WordIndex(pElem->GetParamStr("BubbleSize", nullptr), {{"default", kTalkBubbleDefault},
                                                                                {"small", kTalkBubbleDefault},
                                                                                {"large", kTalkBubbleLarge},
                                                                                {"worker", kTalkBubbleWorker},
                                                                                {"glober", kTalkBubbleGlober}});
  // Only "red" is recognised; any other colour, or none, gives 0.
  pTopic->m_nFontColor = WordIndex(pElem->GetParamStr("FontColor", nullptr), {{"red", kTalkFontRed}});
  pTopic->m_bLoop = pElem->GetParamBool("Loop", false);
  pTopic->m_bChain = pElem->GetParamBool("Chain", false);
  // Only a Randomize topic gets a nonzero seed and is dealt at once; the others keep file order.
  pTopic->m_nSeed = 0;
  if (pElem->GetParamBool("Randomize", false)) {
    pTopic->m_nSeed = RandomRange(kFirstSeed, kLastSeed);
    ShuffleTalkItems(pTopic, pTopic->m_nSeed);
  }
  pTopic->m_nChangePerson = pElem->GetParamInt("ChangePerson", 0);
  return true;
}

bool LoadTalkGroupFromInfo(CTalkGroup* pGroup, const char* pszName, const CKivInfo* pInfo) {
  if (pGroup == nullptr || pszName == nullptr || pInfo == nullptr)
    return false;
  ResetTalkGroup(pGroup);
  CopyCut(pGroup->m_szName, sizeof(pGroup->m_szName), pszName);
  // Types beyond kMaxTalkTopics are ignored. The topic count also serves as the next slot to fill.
  for (const CKivInfoType* pType = pInfo->GetFirstType(); pType != nullptr && pGroup->m_nTopicCount < kMaxTalkTopics;
       pType = pType->GetNext()) {
    // A rejected type leaves its slot reset and the count unchanged, so the next type is loaded
    // into the same slot.
    if (LoadTalkTopic(pInfo, pType, &pGroup->m_Topics[pGroup->m_nTopicCount]))
      ++pGroup->m_nTopicCount;
    else
      ResetTalkTopic(&pGroup->m_Topics[pGroup->m_nTopicCount]);
  }
  return true;
}

bool LoadTalkGroup(CTalkGroup* pGroup, const char* pszName, const char* pszFile) {
  // Checks the group count but does not raise it; the caller increments m_nGroupCount after a
  // success.
  if (pGroup == nullptr || pszName == nullptr || pszFile == nullptr || g_TalkMgr.m_nGroupCount >= kMaxTalkGroups)
    return false;
  CKivInfo info;
  if (!LoadInfoWithLanguage(&info, pszFile)) {
    // A failed read leaves the group empty rather than holding an earlier load.
    ResetTalkGroup(pGroup);
    LogPrintf("LoadTalkGroup() - cannot read %s\n", pszFile);
    return false;
  }
  return LoadTalkGroupFromInfo(pGroup, pszName, &info);
}

bool AddTalkGroupFromText(const char* pszName, const char* pText, size_t nLength) {
  // ParseMemory takes an int32 length, hence the INT32_MAX check.
  if (pszName == nullptr || pText == nullptr || nLength == 0 || nLength > INT32_MAX ||
      g_TalkMgr.m_nGroupCount >= kMaxTalkGroups)
    return false;
  CKivInfo info;
  if (!info.ParseMemory(static_cast<int32_t>(nLength), pText))
    return false;
  if (!LoadTalkGroupFromInfo(&g_TalkMgr.m_Groups[g_TalkMgr.m_nGroupCount], pszName, &info))
    return false;
  // The count rises only after the group has loaded, so after a failure the slot stays outside the
  // count.
  ++g_TalkMgr.m_nGroupCount;
  return true;
}

bool LoadTalks(int32_t nLevel, int32_t nTrack) {
  // Every group, including any added from text, is cleared before loading.
  ClearTalks();
  const std::pair<const char*, const char*> commonGroups[] = {
      {kGeneralGroup, kGeneralFile}, {kWorkerGroup, kWorkerFile}, {kGloberGroup, kGloberFile}};
  // The three common groups are required: if any of them fails to load, the call answers false
  // with only the earlier groups counted.
  for (const auto& [pszName, pszFile] : commonGroups) {
    if (g_TalkMgr.m_nGroupCount >= kMaxTalkGroups ||
        !LoadTalkGroup(&g_TalkMgr.m_Groups[g_TalkMgr.m_nGroupCount], pszName, pszFile))
      return false;
    ++g_TalkMgr.m_nGroupCount;
  }
  const CTown* pTown = g_TownMgr.FindTownOfLevel(nLevel);
  const int32_t nTown = pTown != nullptr ? static_cast<int32_t>(pTown->m_nTown) : g_nCurrentTown;
  // The file number is the level's place within its town. Example: level 12 in a town whose first
  // level is 10 gives Level03; without a town, the current town and 00 are used.
  const int32_t nLevelInTown = pTown != nullptr ? nLevel - pTown->m_nFirstLevel + 1 : 0;
  char szFile[128];
  std::snprintf(szFile, sizeof(szFile), kLevelFileFormat, static_cast<int>(nTown), static_cast<int>(nTrack),
                static_cast<int>(nLevelInTown));
  // Most levels have talks of their own, but a level without them plays as well.
  if (g_TalkMgr.m_nGroupCount < kMaxTalkGroups &&
      LoadTalkGroup(&g_TalkMgr.m_Groups[g_TalkMgr.m_nGroupCount], kLevelGroup, szFile))
    ++g_TalkMgr.m_nGroupCount;
  return true;
}

void ShuffleTalkItems(CTalkTopic* pTopic, int32_t nSeed) {
  if (pTopic == nullptr || pTopic->m_nItemCount < 2)
    return;
  // The count is capped at kMaxTalkItems before it becomes the deal size.
  const int32_t nCount = std::min(pTopic->m_nItemCount, kMaxTalkItems);
  const std::vector<int32_t> order = DealOrder(nSeed, nCount);
  NoteTopicWritten(pTopic, nCount);
  // The items are copied aside first, since each slot is filled from another.
  std::vector<CTalkItem> aside(pTopic->m_Items, pTopic->m_Items + nCount);
  for (int32_t i = 0; i < nCount; ++i)
    pTopic->m_Items[i] = aside[order[i]];
}

CTalkGroup* FindTalkGroup(const char* pszName) {
  // Names are compared without regard to case, and the first group with a matching name wins.
  for (int32_t i = 0; i < std::min(g_TalkMgr.m_nGroupCount, kMaxTalkGroups); ++i) {
    if (NamesEqual(g_TalkMgr.m_Groups[i].m_szName, pszName))
      return &g_TalkMgr.m_Groups[i];
  }
  return nullptr;
}

CTalkTopic* FindTopicInGroup(CTalkGroup* pGroup, const char* pszName) {
  if (pGroup == nullptr)
    return nullptr;
  for (int32_t i = 0; i < std::min(pGroup->m_nTopicCount, kMaxTalkTopics); ++i) {
    if (NamesEqual(pGroup->m_Topics[i].m_szName, pszName))
      return &pGroup->m_Topics[i];
  }
  return nullptr;
}

CTalkTopic* FindTalkTopic(const char* pszName) {
  if (pszName == nullptr)
    return nullptr;
  // The first group in kSearchOrder that holds the name wins, so a level topic hides a general one
  // with the same name.
  for (const char* pszGroup : kSearchOrder) {
    if (CTalkTopic* pTopic = FindTopicInGroup(FindTalkGroup(pszGroup), pszName))
      return pTopic;
  }
  return nullptr;
}

CTalkItem* GetNextTalkItem(CTalkTopic* pTopic) {
  if (pTopic == nullptr)
    return nullptr;
  const int32_t i = pTopic->m_nNextItem;
  // An index at or past the count answers null, which is how a topic that does not loop ends.
  if (i < 0 || i >= std::min(pTopic->m_nItemCount, kMaxTalkItems))
    return nullptr;
  pTopic->m_nNextItem = i + 1;
  // Example: with three items, looping on and next item 2, this returns item 2 and sets next to 0.
  // Without looping, next becomes 3 and later calls answer null.
  if (pTopic->m_bLoop && pTopic->m_nNextItem >= pTopic->m_nItemCount)
    pTopic->m_nNextItem = 0;
  return &pTopic->m_Items[i];
}

CTalkItem* GetTalkItem(CTalkTopic* pTopic, int32_t nIndex) {
  if (pTopic == nullptr || nIndex < 0 || nIndex >= std::min(pTopic->m_nItemCount, kMaxTalkItems))
    return nullptr;
  return &pTopic->m_Items[nIndex];
}

CTalkTopic* GetTalkTopic(CTalkGroup* pGroup, int32_t nIndex) {
  if (pGroup == nullptr || nIndex < 0 || nIndex >= std::min(pGroup->m_nTopicCount, kMaxTalkTopics))
    return nullptr;
  return &pGroup->m_Topics[nIndex];
}

void CopyTalkItem(CTalkItem* pTarget, const CTalkItem* pSource) {
  // Copying an item onto itself returns at once.
  if (pTarget == nullptr || pSource == nullptr || pTarget == pSource)
    return;
  // The text is cut to the target's size and terminated.
  CopyCut(pTarget->m_szText, sizeof(pTarget->m_szText), pSource->m_szText);
  pTarget->m_nAdjX = pSource->m_nAdjX;
  pTarget->m_nAdjY = pSource->m_nAdjY;
}

int32_t GetTalkDuration(const CTalkItem* pItem) {
  // strnlen stops at the buffer size, so the length stays bounded; a null item counts as length 0
  // and gets the short duration.
  const auto nLength = pItem != nullptr ? static_cast<int32_t>(strnlen(pItem->m_szText, sizeof(pItem->m_szText))) : 0;
  // Texts under 32 bytes get 5000 ms and texts over 256 bytes get 15000 ms. Lengths from 32 to 256
  // go to InterpolateClamped between the points (32 bytes, 5000 ms) and (128 bytes, 15000 ms).
  if (nLength < kShortTextBytes)
    return kShortTalkMs;
  if (nLength > kLongTextBytes)
    return kLongTalkMs;
  return InterpolateClamped(nLength, kShortTextBytes, kShortTalkMs, kFullTextBytes, kLongTalkMs);
}

size_t GetTalkBlockSize() {
  // Four bytes hold the group count; then each group takes its name, a topic-count word and 28
  // bytes per topic. Example: one group of 10 topics needs 4 + kTalkNameSize + 4 + 280 bytes.
  size_t n = 4;
  for (int32_t g = 0; g < std::clamp(g_TalkMgr.m_nGroupCount, 0, kMaxTalkGroups); ++g)
    n += kTalkNameSize + 4 +
         static_cast<size_t>(std::clamp(g_TalkMgr.m_Groups[g].m_nTopicCount, 0, kMaxTalkTopics)) * kSavedTopicBytes;
  return n;
}

uint8_t* SaveTalks(uint8_t* pBuffer, size_t nSize) {
  // A null or too-small buffer answers null, and nothing is written.
  if (pBuffer == nullptr || nSize < GetTalkBlockSize())
    return nullptr;
  uint8_t* p = pBuffer;
  const int32_t nGroups = std::clamp(g_TalkMgr.m_nGroupCount, 0, kMaxTalkGroups);
  PutInt(p, nGroups);
  for (int32_t g = 0; g < nGroups; ++g) {
    const CTalkGroup& group = g_TalkMgr.m_Groups[g];
    // The name field is zeroed first and at most kTalkNameSize - 1 bytes are copied, so the stored
    // name always ends with a zero byte.
    std::memset(p, 0, kTalkNameSize);
    std::memcpy(p, group.m_szName, strnlen(group.m_szName, kTalkNameSize - 1));
    p += kTalkNameSize;
    const int32_t nTopics = std::clamp(group.m_nTopicCount, 0, kMaxTalkTopics);
    PutInt(p, nTopics);
    for (int32_t t = 0; t < nTopics; ++t) {
      const CTalkTopic& topic = group.m_Topics[t];
      // The seven words must stay in ReadSavedTopic's order. Item texts are not saved;
      // RestoreTalks relies on the loaded tables already holding them.
      PutInt(p, topic.m_nItemCount);
      PutInt(p, topic.m_nNextItem);
      PutInt(p, topic.m_bLoop ? 1 : 0);
      PutInt(p, topic.m_nSeed);
      PutInt(p, topic.m_nBubbleSize);
      PutInt(p, topic.m_nFontColor);
      PutInt(p, topic.m_nChangePerson);
    }
  }
  return p;
}

const uint8_t* RestoreTalks(const uint8_t* pBuffer, size_t nSize) {
  // The whole block is read and checked before any talk changes.
  CBlockReader in(pBuffer, nSize);
  int32_t nGroups = 0;
  // On a short block nGroups is still 0 when logged.
  if (!in.Int(&nGroups) || nGroups < 0 || nGroups > kMaxTalkGroups) {
    LogPrintf("RestoreTalks() - the talk block is short or has %i groups\n", static_cast<int>(nGroups));
    return nullptr;
  }
  std::vector<SavedGroup> groups(static_cast<size_t>(nGroups));
  for (SavedGroup& group : groups) {
    int32_t nTopics = 0;
    if (!in.Name(group.szName) || !in.Int(&nTopics) || nTopics < 0 || nTopics > kMaxTalkTopics) {
      LogPrintf("RestoreTalks() - the talk block is short or has a group of too many topics\n");
      return nullptr;
    }
    group.topics.resize(static_cast<size_t>(nTopics));
    for (SavedTopic& topic : group.topics) {
      if (!ReadSavedTopic(in, &topic)) {
        LogPrintf("RestoreTalks() - the talk block is short or has a topic out of bounds\n");
        return nullptr;
      }
    }
  }

  // Nothing can fail from here on, so a rejected block leaves the talks as they were. Group slots
  // past nGroups keep their contents but fall outside the count.
  g_TalkMgr.m_nGroupCount = nGroups;
  for (int32_t g = 0; g < nGroups; ++g) {
    CTalkGroup& group = g_TalkMgr.m_Groups[g];
    const SavedGroup& saved = groups[g];
    std::memcpy(group.m_szName, saved.szName, kTalkNameSize);
    group.m_nTopicCount = static_cast<int32_t>(saved.topics.size());
    // Raising the topic mark lets a later ResetTalkGroup reach every topic the restore counts.
    s_aTopicsWritten[g] = std::max(s_aTopicsWritten[g], group.m_nTopicCount);
    for (size_t t = 0; t < saved.topics.size(); ++t) {
      CTalkTopic& topic = group.m_Topics[t];
      const SavedTopic& st = saved.topics[t];
      // Loading dealt the items with a seed of its own: the file order comes back before the saved deal.
      if (topic.m_nSeed > 0)
        UndealTalkItems(&topic, topic.m_nSeed);
      // The saved item count replaces the loaded one only after the undeal above, which needs the
      // count the items were dealt with.
      topic.m_nItemCount = st.nItemCount;
      topic.m_nNextItem = st.nNextItem;
      topic.m_bLoop = st.nLoop != 0;
      topic.m_nSeed = st.nSeed;
      topic.m_nBubbleSize = st.nBubbleSize;
      topic.m_nFontColor = st.nFontColor;
      topic.m_nChangePerson = st.nChangePerson;
      // Dealing again with the saved seed gives back the saved order; a saved seed of 0 leaves the
      // file order.
      if (topic.m_nSeed > 0)
        ShuffleTalkItems(&topic, topic.m_nSeed);
    }
  }
  // The answer is the end of the talk block, where the caller's next read begins.
  return in.Position();
}
