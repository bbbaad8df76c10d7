// The mayor's and the worker's records: scheduling of talk lines, the per-frame decisions, the bubble's text
// and the saved block.
#include "game/world/PersonList.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Src/core/KivFileBytes.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameDrawUtils.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameUtils.h"
#include "game/base/InterfaceIds.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayRun.h"
#include "game/world/WorldHost.h"

CPersonList g_Person;
CPersonList g_Worker;

namespace {

// One of the three kinds GetPersonKind chooses from, by the record's person id; the agent and
// worker ids get their own kinds and every other id gets this one.
constexpr PersonKind kMayorKind{kMayorSpriteId, kMayorBlinkSpriteId, kMayorBubbleSpriteId, 956, 122, 1000};
constexpr PersonKind kAgentKind{kAgentSpriteId, kAgentBlinkSpriteId, kAgentBubbleSpriteId, 958, 52, 300};
constexpr PersonKind kWorkerKind{kWorkerSpriteId, kWorkerBlinkSpriteId, kWorkerBubbleSpriteId, 960, 580, 300};

// Indexed by a record's m_nBubbleKind, which ShowTalkText takes from the topic's bubble size;
// GetBubbleKind answers null outside these four entries, and RenderBubble then draws nothing and
// fails.
constexpr BubbleKind kBubbleKinds[] = {
    {"GAME_BAR_OPP_BUBBLES_SMALL", 741, 106, 17, 9, 250, 80},
    {"GAME_BAR_OPP_BUBBLES_LARGE", 666, 138, 17, 5, 396, 147},
    {"GAME_BAR_OPP_BUBBLES_WORKER", 705, 562, 10, 5, 346, 86},
    {"TRAVEL_BUBBLE", 661, 119, 16, 6, 425, 86},
};

// Indexed by person id minus one, so the order must follow the id numbering: id 1 reads entry 0,
// "GAME_PEOPLE_MAYOR01".
constexpr const char* kPersonImageNames[] = {
    "GAME_PEOPLE_MAYOR01", "GAME_PEOPLE_MAYOR02", "GAME_PEOPLE_MAYOR03", "GAME_PEOPLE_MAYOR04", "GAME_PEOPLE_MAYOR05",
    "GAME_PEOPLE_MAYOR06", "GAME_PEOPLE_MAYOR07", "GAME_PEOPLE_MAYOR08", "GAME_PEOPLE_MAYOR09", "GAME_PEOPLE_MAYOR10",
    "GAME_PEOPLE_MAYOR11", "GAME_PEOPLE_MAYOR12", "GAME_PEOPLE_MAYOR13", "GAME_PEOPLE_MAYOR14", "GAME_PEOPLE_MAYOR15",
    "GAME_PEOPLE_AGENT",   "GAME_PEOPLE_WORKER",
};

// Added to a talk's start when the person is not pinned, so the line begins after the walk-in
// rather than as the sprite appears.
constexpr uint32_t kWalkInMs = 400;
constexpr uint32_t kRedTalkExtraMs = 7500;
constexpr uint32_t kChainDelayMs = 250;
constexpr uint32_t kCutTalkMs = 250;
constexpr uint32_t kReplayShowMs = 1500;
constexpr uint32_t kReplayHideMs = 16500;
constexpr int32_t kMaxMood = 4;
// Both the pose set and its blink set are loaded as images 0 to 5.
constexpr int32_t kPersonFrames = 6;

constexpr const char* kBubbleFont = "Comic";
constexpr int32_t kBubbleTextSize = 1100;
// Dark blue ink; a red line in dark red (the drawing takes 0xRRGGBB).
constexpr int32_t kBubbleColor = 0x293E70;
constexpr int32_t kBubbleRedColor = 0x870000;
constexpr uint32_t kBubbleShadowAlpha = 228;
constexpr int32_t kBubbleTextFlags = 0x800;
constexpr int32_t kBubbleSpacing = 25;
constexpr int32_t kBubbleShrinkStep = 50;
constexpr int32_t kMaxFontAdj = 32767;

bool IsPersonId(int32_t nId) {
  return nId >= kFirstPersonId && nId <= kLastPersonIdOfList;
}

// Answers null while the wap is not valid; every caller checks for null before touching sprites.
CDynamicMgr* Sprites() {
  return g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
}

// The archive folder of a set: "GAME_PEOPLE_MAYOR01" lives in "GAME_IMAGES_PEOPLE_MAYOR01".
std::string FolderOf(const char* pszSet) {
  std::string sSet(pszSet);
  const size_t nCut = sSet.find('_');
  // A set name with no underscore is used unchanged as its own folder.
  return nCut == std::string::npos ? sSet : sSet.substr(0, nCut + 1) + "IMAGES_" + sSet.substr(nCut + 1);
}

void KillKind(const PersonKind& kind) {
  // The blink and bubble sprites of the kind are removed together with the body sprite, so none of
  // them is left on screen.
  KillAndHideSpritesOfKind(kind.nSpriteId);
  KillAndHideSpritesOfKind(kind.nBlinkId);
  KillAndHideSpritesOfKind(kind.nBubbleId);
}

// The person sprites that name the record, whatever kind they were made as (a line said by another person
// leaves its sprite until the next one is made): marked dead and concealed; their blinks and bubbles follow.
void KillSpritesOfRecord(int32_t nSelector) {
  // Selector 0 belongs to no record, so it matches nothing and the loop is skipped.
  CDynamicMgr* pMgr = Sprites();
  if (pMgr == nullptr || nSelector == 0)
    return;
  for (CDynamic* p = pMgr->GetFirstSprite(); p != nullptr; p = pMgr->GetNextSprite()) {
    const int32_t nId = p->GetId();
    // All three body ids are checked, not just the record's current kind, because a person change
    // may have made this record's sprite under another id.
    if ((nId == kMayorSpriteId || nId == kAgentSpriteId || nId == kWorkerSpriteId) && p->m_pLogic != nullptr &&
        p->m_pLogic->m_nWorkA[kWordPersonSelector] == nSelector) {
      p->m_uDrawFlags |= kVisualDrawHidden;
      p->AddWapFlags(kDynFlagDelete);
    }
  }
}

// A bounded copy that always ends in a zero byte.
void CopyTerminated(char* pDst, size_t nSize, const char* pszSrc) {
  // nSize must be at least 1; a null source gives an empty string.
  std::strncpy(pDst, pszSrc != nullptr ? pszSrc : "", nSize - 1);
  pDst[nSize - 1] = '\0';
}

}  // namespace

const PersonKind& GetPersonKind(int32_t nPersonId) {
  if (nPersonId == kAgentPersonId)
    return kAgentKind;
  if (nPersonId == kWorkerPersonId)
    return kWorkerKind;
  return kMayorKind;
}

const BubbleKind* GetBubbleKind(int32_t nKind) {
  // The signed range check also turns away negative kinds read from a damaged block.
  return nKind >= 0 && nKind < static_cast<int32_t>(std::size(kBubbleKinds)) ? &kBubbleKinds[nKind] : nullptr;
}

// Only g_Person and g_Worker have a selector; any other record gets 0, and CreateSprite then
// refuses to make a sprite for it.
int32_t GetPersonSelector(const CPersonList* pRecord) {
  if (pRecord == &g_Person)
    return kPersonSelectMayor;
  if (pRecord == &g_Worker)
    return kPersonSelectWorker;
  return 0;
}

CPersonList* GetPersonBySelector(int32_t nSelector) {
  if (nSelector == kPersonSelectMayor)
    return &g_Person;
  if (nSelector == kPersonSelectWorker)
    return &g_Worker;
  return nullptr;
}

const char* GetPersonImageName(int32_t nPersonId) {
  // An id out of range falls back to the first mayor's set, so the answer is never null.
  return IsPersonId(nPersonId) ? kPersonImageNames[nPersonId - 1] : kPersonImageNames[0];
}

void LoadMayorImages(int32_t nPersonId) {
  if (!IsPersonId(nPersonId))
    return;
  // Ids that fail IsPersonId load nothing, leaving the images already loaded in place.
  const std::string sSet = GetPersonImageName(nPersonId);
  const std::string sBlinks = sSet + "_BLINKS";
  const std::string sFolder = FolderOf(sSet.c_str());
  const std::string sBlinksFolder = sFolder + "_BLINKS";
  for (int32_t n = 0; n < kPersonFrames; ++n) {
    WorldHost().LoadSignImage(sSet.c_str(), n, sFolder.c_str());
    WorldHost().LoadSignImage(sBlinks.c_str(), n, sBlinksFolder.c_str());
  }
}

bool SetSpriteImageSetByName(CDynamic* pSprite) {
  if (pSprite == nullptr || pSprite->GetType() != kWapTypeSprite)
    return false;
  // Always uses g_Person's id, whichever record the sprite belongs to.
  const char* pszSet = GetPersonImageName(g_Person.m_nPersonId);
  if (WorldHost().LoadSignImage(pszSet, 0, FolderOf(pszSet).c_str()) == nullptr)
    return false;
  static_cast<CSprite*>(pSprite)->SetImageSetByName(pszSet, 0);
  return true;
}

bool PlayPersonBlinks(CDynamic* pSprite, const CPersonList* pRecord) {
  if (pSprite == nullptr || pRecord == nullptr || pSprite->GetType() != kWapTypeSprite)
    return false;
  // Fails when the blink set's first image cannot be loaded, and then leaves the sprite's current
  // set untouched.
  const std::string sSet = std::string(GetPersonImageName(pRecord->m_nPersonId)) + "_BLINKS";
  if (WorldHost().LoadSignImage(sSet.c_str(), 0, FolderOf(sSet.c_str()).c_str()) == nullptr)
    return false;
  static_cast<CSprite*>(pSprite)->SetImageSetByName(sSet.c_str(), 0);
  return true;
}

int32_t GetOpenSignKind() {
  return WorldHost().GetSignKind();
}

void LimitMayorTalk(uint32_t nMs) {
  if (g_Person.m_bTalking)
    g_Person.m_nTalkEnd = std::min(g_Person.m_nTalkEnd, g_GameTime + nMs + kCutTalkMs);
}

uint32_t GetMayorTalkElapsed() {
  // During the delay before a talk begins, the game time is below the start, and the answer is 0
  // instead of a wrapped unsigned difference.
  if (!g_Person.m_bTalking || g_GameTime < g_Person.m_nTalkStart)
    return 0;
  return g_GameTime - g_Person.m_nTalkStart;
}

void SetupLevelPerson(int32_t nPersonId, bool bPinned) {
  if (!IsPersonId(nPersonId))
    return;
  g_Person.m_nPersonId = nPersonId;
  // The images are loaded before the sprite is made, so the new sprite can find its set.
  LoadMayorImages(nPersonId);
  g_Person.CreateSprite();
  g_Person.m_bPinned = bPinned;
}

void SetupLevelWorker() {
  g_Worker.m_nPersonId = kWorkerPersonId;
  LoadMayorImages(kWorkerPersonId);
  g_Worker.CreateSprite();
}

void RefreshPersonSprites() {
  // Records with no person id are skipped, so no sprite is made for an empty record.
  for (CPersonList* pRecord : {&g_Person, &g_Worker})
    if (pRecord->m_nPersonId != 0)
      pRecord->CreateSprite();
}

// ------------------------------------------------------------------------------------------------------------

void CPersonList::Reset() {
  // Sprites are killed while m_nPersonId still holds the old id, because GetKind depends on it.
  if (m_nPersonId != 0)
    KillKind(GetKind());
  KillSpritesOfRecord(GetPersonSelector(this));
  // The reserved bytes survive the reset, so Save writes back what Load read.
  const uint8_t byReserved = m_byReserved;
  uint8_t abyItemReserved[2] = {m_abyItemReserved[0], m_abyItemReserved[1]};
  m_nPersonId = 0;
  m_nMood = 0;
  m_nMoodTime = 0;
  m_nQuietTime = 0;
  m_nTalkCount = 0;
  m_bTalking = false;
  // Whole, not just the first byte: the saved game holds these buffers whole, and a tail of a run before this one
  // must not reach it.
  std::memset(m_szTopic, 0, sizeof(m_szTopic));
  m_byReserved = byReserved;
  m_nTalkStart = 0;
  m_nTalkEnd = 0;
  m_nTalkMood = 0;
  m_nBubbleKind = 0;
  m_nFontColor = 0;
  std::memset(m_Item.m_szText, 0, sizeof(m_Item.m_szText));
  m_Item.m_nAdjX = 0;
  m_Item.m_nAdjY = 0;
  std::memcpy(m_abyItemReserved, abyItemReserved, sizeof(abyItemReserved));
  m_bShown = false;
  m_bPinned = false;
  m_nShowAt = 0;
  m_nConcealAt = 0;
  m_nSavedPersonId = 0;
}

bool CPersonList::ShowTalk(const char* pszTopic, uint32_t nDelayMs, bool bPersistent) {
  // A second line asked for while one is playing is dropped, not queued.
  if (m_bTalking)
    return false;
  CTalkTopic* pTopic = FindTalkTopic(pszTopic);
  if (pTopic == nullptr)
    return false;
  CTalkItem* pItem = GetNextTalkItem(pTopic);
  if (pItem == nullptr)
    return false;
  return ShowTalkText(pTopic, pItem, nDelayMs, bPersistent);
}

bool CPersonList::ShowTalkText(CTalkTopic* pTopic, CTalkItem* pItem, uint32_t nDelayMs, bool bPersistent) {
  if (m_bTalking || pTopic == nullptr || pItem == nullptr)
    return false;
  const uint32_t nNow = g_GameTime;
  WorldHost().AddTimedCommand(kTimedHideReplayButton, 0, 0, 0, 0);
  // A person changed by an earlier topic is restored first, so m_nSavedPersonId always holds the
  // record's own person. With mayor 3 and a topic that changes to the agent, the saved id becomes
  // 3; a later topic with no change switches back to 3.
  if (IsPersonId(m_nSavedPersonId)) {
    m_nPersonId = m_nSavedPersonId;
    LoadMayorImages(m_nPersonId);
  }
  if (IsPersonId(pTopic->m_nChangePerson)) {
    m_nSavedPersonId = m_nPersonId;
    m_nPersonId = pTopic->m_nChangePerson;
    LoadMayorImages(m_nPersonId);
  }
  CreateSprite();
  CopyTalkItem(&m_Item, pItem);
  CopyTerminated(m_szTopic, sizeof(m_szTopic), pTopic->m_szName);
  // A pinned person is already on screen, so there is no show time and no walk-in. Unpinned, with
  // a delay of 500 at time 1000, the person shows at 1500 and talks from 1900.
  if (!m_bPinned) {
    m_nShowAt = nNow + nDelayMs;
    nDelayMs += kWalkInMs;
  }
  m_bTalking = true;
  m_nTalkMood = pTopic->m_nMood;
  m_nBubbleKind = pTopic->m_nBubbleSize;
  // Any colour other than red is stored as the normal one.
  m_nFontColor = pTopic->m_nFontColor == kTalkFontRed ? kTalkFontRed : kTalkFontNormal;
  m_nTalkStart = nNow + nDelayMs;
  if (bPersistent) {
    // A persistent line ignores the item's own duration.
    m_nTalkEnd = m_nTalkStart + kPersistentTalkMs;
  } else {
    m_nTalkEnd = m_nTalkStart + static_cast<uint32_t>(GetTalkDuration(&m_Item));
    if (m_nFontColor == kTalkFontRed)
      m_nTalkEnd += kRedTalkExtraMs;
  }
  if (!RenderBubble())
    return false;
  // The count only grows when the bubble was drawn.
  ++m_nTalkCount;
  return true;
}

bool CPersonList::StartTalk() {
  // Restarts the line held from an earlier talk: zero times mean no line was ever shown, so there
  // is nothing to replay. The new end comes from the item's duration alone.
  if (m_bTalking || m_nTalkStart == 0 || m_nTalkEnd == 0)
    return false;
  m_bTalking = true;
  m_nTalkStart = g_GameTime;
  m_nTalkEnd = g_GameTime + static_cast<uint32_t>(GetTalkDuration(&m_Item));
  if (!RenderBubble())
    return false;
  WorldHost().AddTimedCommand(kTimedHideReplayButton, 0, 0, 0, 0);
  return true;
}

bool CPersonList::AddTime() {
  // A negative frame step counts as zero, so neither timer runs backwards.
  const uint32_t nStep = static_cast<uint32_t>(std::max(g_FrameDelta, 0));
  m_nMoodTime += nStep;
  // The quiet time keeps growing during the delay before a talk starts and resets only once the
  // talk has begun.
  if (m_bTalking && g_GameTime >= m_nTalkStart)
    m_nQuietTime = 0;
  else
    m_nQuietTime += nStep;
  Update();
  return true;
}

void CPersonList::Update() {
  const uint32_t nNow = g_GameTime;
  if (!m_bShown) {
    // The person comes on screen either when the talk begins or when a show time that was set has
    // passed.
    if ((m_bTalking && nNow >= m_nTalkStart) || (m_nShowAt > 0 && nNow >= m_nShowAt)) {
      m_bShown = true;
      m_nShowAt = 0;
    }
  } else if (!m_bTalking && !m_bPinned && m_nQuietTime > GetKind().nConcealMs) {
    m_bShown = false;
  }
  // The talk's mood takes effect at the talk's start; moods above kMaxMood are ignored.
  if (m_bTalking && nNow >= m_nTalkStart && m_nTalkMood != m_nMood && m_nTalkMood <= kMaxMood) {
    m_nMood = m_nTalkMood;
    m_nMoodTime = 0;
  }
  if (m_bTalking && g_nPlaySubState != kPlaySubPlaying)
    m_nTalkEnd = nNow;
  if (m_bTalking && nNow >= m_nTalkEnd)
    OnTalkEnd();
}

void CPersonList::OnTalkEnd() {
  if (!m_bTalking)
    return;
  if (CDynamicMgr* pMgr = Sprites()) {
    CDynamic* pBubble = pMgr->FindDynamicById(GetKind().nBubbleId);
    // While the bubble is still in its leave or vanish state, the end is put off: m_bTalking stays
    // true, so Update calls this again on a later frame.
    if (pBubble != nullptr && !pBubble->HasWapFlags(kDynFlagDelete) && pBubble->m_pLogic != nullptr &&
        (pBubble->m_pLogic->m_nState == kBubbleStateLeave || pBubble->m_pLogic->m_nState == kBubbleStateVanish))
      return;
  }
  if (m_nSavedPersonId != 0) {
    if (IsPersonId(m_nSavedPersonId)) {
      m_nPersonId = m_nSavedPersonId;
      LoadMayorImages(m_nPersonId);
    }
    m_nSavedPersonId = 0;
  }
  CTalkTopic* pTopic = FindTalkTopic(m_szTopic);
  if (pTopic != nullptr && pTopic->m_bChain) {
    // Cleared first because ShowTalkText refuses to start while a talk is running.
    m_bTalking = false;
    // After the chain's last item the line simply ends: no replay button.
    CTalkItem* pItem = GetNextTalkItem(pTopic);
    if (pItem != nullptr)
      ShowTalkText(pTopic, pItem, kChainDelayMs, false);
    return;
  }
  // Reached only by a topic that does not chain; a chained topic returns above without calling
  // HideTalk.
  HideTalk();
}

void CPersonList::HideTalk() {
  if (!m_bTalking)
    return;
  m_bTalking = false;
  // Pending replay commands are removed first, so hiding twice does not stack them.
  WorldHost().RemoveCommandsOfKind(kTimedShowReplayButton);
  WorldHost().RemoveCommandsOfKind(kTimedHideReplayButton);
  // This track and town queue no replay button at all.
  if (CLevelMgr::IsTrackOneTownOne())
    return;
  WorldHost().AddTimedCommand(kTimedShowReplayButton, 0, 0, 0, kReplayShowMs);
  WorldHost().AddTimedCommand(kTimedHideReplayButton, 0, 0, 0, kReplayHideMs);
}

void CPersonList::CutTalkShort() {
  if (m_bTalking)
    m_nTalkEnd = std::min(m_nTalkEnd, g_GameTime + kCutTalkMs);
}

bool CPersonList::RenderBubble() {
  const BubbleKind* pKind = GetBubbleKind(m_nBubbleKind);
  if (pKind == nullptr || !g_Wap.IsValid() || g_Wap.m_pImageMgr == nullptr)
    return false;
  const std::string sFolder = FolderOf(pKind->pszSet);
  CImage* pEmpty = WorldHost().LoadSignImage(pKind->pszSet, 0, sFolder.c_str());
  // Image 0 is the empty bubble and image 1 the one drawn on; copying 0 over 1 first clears the
  // last line's text.
  CImage* pWork = WorldHost().LoadSignImage(pKind->pszSet, 1, sFolder.c_str());
  if (pEmpty == nullptr || pWork == nullptr || !CopyImageConverted(pWork, pEmpty))
    return false;
  // The glober bubble never takes red ink, even for a red line.
  const bool bRed = m_nFontColor == kTalkFontRed && m_nBubbleKind != kTalkBubbleGlober;
  GameTextLayout layout;
  KivTextLayout& text = layout.m_Text;
  CopyTerminated(text.m_szFontName, sizeof(text.m_szFontName), kBubbleFont);
  // The item's size adjustments are added to the base text size on each axis.
  text.m_nSizeX = kBubbleTextSize + m_Item.m_nAdjX;
  text.m_nSizeY = kBubbleTextSize + m_Item.m_nAdjY;
  text.m_nColor = bRed ? kBubbleRedColor : kBubbleColor;
  text.m_uAlpha = 255;
  text.m_nShadowOffsetX = 0;
  text.m_nShadowOffsetY = 0;
  text.m_nShadowColor = 0;
  text.m_uShadowAlpha = bRed ? 255 : kBubbleShadowAlpha;
  text.m_nFlags = kBubbleTextFlags;
  text.m_nLineHeight = 0;
  text.m_nSpacing = kBubbleSpacing;
  // The text is confined to the box stored for this bubble kind.
  layout.m_rc = KivRect{pKind->nLeft, pKind->nTop, pKind->nRight, pKind->nBottom};
  return DrawTextShrinkToFit(&layout, pWork, m_Item.m_szText, kBubbleShrinkStep);
}

bool CPersonList::CreateSprite() {
  const int32_t nSelector = GetPersonSelector(this);
  if (m_nPersonId != 0)
    KillKind(GetKind());
  // The old sprites are killed first, so each record has at most one body sprite.
  KillSpritesOfRecord(nSelector);
  CDynamicMgr* pMgr = Sprites();
  if (pMgr == nullptr || nSelector == 0)
    return false;
  const PersonKind& kind = GetKind();
  CSprite* pSprite = pMgr->CreateSpriteWithLogicName("PersonLogic", kind.nSpriteId, kind.x, kind.y, kPersonDepth, 0);
  if (pSprite == nullptr || pSprite->m_pLogic == nullptr)
    return false;
  // This selector in the logic's work word is how KillSpritesOfRecord finds the record's sprite
  // later.
  pSprite->m_pLogic->m_nWorkA[kWordPersonSelector] = nSelector;
  return true;
}

CImageSet* CPersonList::GetPersonImageSet() const {
  if (!g_Wap.IsValid() || g_Wap.m_pImageMgr == nullptr)
    return nullptr;
  return g_Wap.m_pImageMgr->FindImageSet(GetPersonImageName(m_nPersonId));
}

// ------------------------------------------------------------------------------------------------------------
// The saved block

uint8_t* CPersonList::Save(uint8_t* p, const uint8_t* pEnd) const {
  // Refuses without writing a byte unless a whole block fits; on success it returns the position
  // after the last byte written.
  if (p == nullptr || pEnd == nullptr || pEnd < p || static_cast<size_t>(pEnd - p) < kPersonBlockSize)
    return nullptr;
  uint8_t* q = Kiv_PutI32(p, m_nPersonId);
  q = Kiv_PutI32(q, m_nMood);
  q = Kiv_PutU32(q, m_nMoodTime);
  q = Kiv_PutU32(q, m_nQuietTime);
  q = Kiv_PutI32(q, m_nTalkCount);
  // Flags are written as 4-byte integers.
  q = Kiv_PutI32(q, m_bTalking ? 1 : 0);
  q = Kiv_PutU32(q, m_nTalkStart);
  q = Kiv_PutU32(q, m_nTalkEnd);
  q = Kiv_PutI32(q, m_nTalkMood);
  std::memcpy(q, m_szTopic, kPersonTopicSize);
  q += kPersonTopicSize;
  *q++ = m_byReserved;
  q = Kiv_PutI32(q, m_nBubbleKind);
  q = Kiv_PutI32(q, m_nFontColor);
  q = Kiv_PutI32(q, m_bShown ? 1 : 0);
  q = Kiv_PutI32(q, m_bPinned ? 1 : 0);
  q = Kiv_PutU32(q, m_nShowAt);
  q = Kiv_PutU32(q, m_nConcealAt);
  q = Kiv_PutI32(q, m_nSavedPersonId);
  std::memcpy(q, m_Item.m_szText, kTalkTextSize);
  q += kTalkTextSize;
  *q++ = m_abyItemReserved[0];
  *q++ = m_abyItemReserved[1];
  // The adjustments are clamped to plus or minus kMaxFontAdj before both are packed into one
  // 32-bit word.
  q = Kiv_PutU32(q, PackPoint(std::clamp(m_Item.m_nAdjX, -kMaxFontAdj, kMaxFontAdj),
                              std::clamp(m_Item.m_nAdjY, -kMaxFontAdj, kMaxFontAdj)));
  return q;
}

const uint8_t* CPersonList::Load(const uint8_t* p, const uint8_t* pEnd) {
  if (p == nullptr || pEnd == nullptr || pEnd < p || static_cast<size_t>(pEnd - p) < kPersonBlockSize)
    return nullptr;
  // These fixed offsets must match the order Save writes in. They assume the topic spans bytes 36
  // to 100 and the text bytes 129 to 641, so moving a field in one function means changing both.
  const int32_t nPersonId = Kiv_GetI32(p);
  const int32_t nMood = Kiv_GetI32(p + 4);
  const int32_t nSavedId = Kiv_GetI32(p + 125);
  // Out-of-range ids and moods come from a damaged block: refused before anything changes.
  if (nPersonId < 0 || nPersonId > kLastPersonIdOfList || nSavedId < 0 || nSavedId > kLastPersonIdOfList || nMood < 0 ||
      nMood > kMaxMood) {
    LogPrintf("CPersonList::Load() - bad person %i, saved person %i or mood %i\n", nPersonId, nSavedId, nMood);
    return nullptr;
  }
  // Reached only after the checks, so a refused block leaves the record and its sprites as they
  // were.
  if (m_nPersonId != 0)
    KillKind(GetKind());
  KillSpritesOfRecord(GetPersonSelector(this));
  m_nPersonId = nPersonId;
  m_nMood = nMood;
  m_nMoodTime = Kiv_GetU32(p + 8);
  m_nQuietTime = Kiv_GetU32(p + 12);
  m_nTalkCount = Kiv_GetI32(p + 16);
  m_bTalking = Kiv_GetI32(p + 20) != 0;
  m_nTalkStart = Kiv_GetU32(p + 24);
  m_nTalkEnd = Kiv_GetU32(p + 28);
  m_nTalkMood = Kiv_GetI32(p + 32);
  std::memcpy(m_szTopic, p + 36, kPersonTopicSize);
  // The last byte is forced to zero, so a damaged topic can never run past its buffer.
  m_szTopic[kPersonTopicSize - 1] = '\0';
  m_byReserved = p[100];
  m_nBubbleKind = Kiv_GetI32(p + 101);
  m_nFontColor = Kiv_GetI32(p + 105);
  m_bShown = Kiv_GetI32(p + 109) != 0;
  m_bPinned = Kiv_GetI32(p + 113) != 0;
  m_nShowAt = Kiv_GetU32(p + 117);
  m_nConcealAt = Kiv_GetU32(p + 121);
  m_nSavedPersonId = nSavedId;
  std::memcpy(m_Item.m_szText, p + 129, kTalkTextSize);
  m_Item.m_szText[kTalkTextSize - 1] = '\0';
  m_abyItemReserved[0] = p[641];
  m_abyItemReserved[1] = p[642];
  int32_t nAdjX = 0;
  int32_t nAdjY = 0;
  UnpackPoint(Kiv_GetU32(p + 643), &nAdjX, &nAdjY);
  m_Item.m_nAdjX = nAdjX;
  m_Item.m_nAdjY = nAdjY;
  // Agent and worker records always get their own bubble kind, whatever the block holds.
  if (m_nPersonId == kAgentPersonId)
    m_nBubbleKind = kTalkBubbleGlober;
  else if (m_nPersonId == kWorkerPersonId)
    m_nBubbleKind = kTalkBubbleWorker;
  // A talk that was running when the game was saved gets its bubble drawn again.
  if (m_bTalking)
    RenderBubble();
  CreateSprite();
  LoadMayorImages(m_nPersonId);
  // Answers the position just after the block, so the next loader can carry on from there.
  return p + kPersonBlockSize;
}
