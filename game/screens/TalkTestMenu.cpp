// The developer's talk test menu: its panel, buttons and commands, the walk through the talk groups, and the
// talks read from the developer's source tree.
#include "game/screens/TalkTestMenu.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>

#include "Src/core/KivInfo.h"
#include "Src/core/KivLog.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrlList.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameDrawUtils.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameUtils.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/interface/SignBase.h"
#include "game/interface/SignMgr.h"
#include "game/world/PersonList.h"
#include "game/world/SoundCues.h"
#include "game/world/Talks.h"

TalkTestMenu g_TalkTestMenu;

namespace {

constexpr int32_t kPanelX = 138;
constexpr int32_t kPanelY = 250;
constexpr const char* kPanelSet = "GAME_TALKTEST_MENU";
// Frame 0 of the panel set stays blank and is copied onto frame 1 before each redraw, so the texts
// of an earlier mode or topic never pile up on the shown frame.
constexpr int32_t kPanelCleanFrame = 0;
constexpr int32_t kPanelWorkFrame = 1;
constexpr uint32_t kButtonFlags = 640;
// How many next or previous steps one jump button takes.
constexpr int32_t kJumpSteps = 10;

// The title box spans rows kTitleTop to kTitleBottom and the topic box rows kTopicTop to
// kTopicBottom, both from kTextLeft to kTextRightInset short of the pane's right edge.
constexpr int32_t kTitleSize = 1250;
constexpr int32_t kTitleFlags = 2064;
constexpr int32_t kTitleTop = 12;
constexpr int32_t kTitleBottom = 60;
constexpr int32_t kTopicSize = 800;
constexpr int32_t kTopicFlags = 2068;
constexpr int32_t kTopicTop = 246;
constexpr int32_t kTopicBottom = 346;
constexpr int32_t kTextLeft = 6;
constexpr int32_t kTextRightInset = 14;

// Topics that belong to the level signs; IsSignTopic matches them without regard to case so the
// bubble modes can skip them.
constexpr const char* kSignTopics[] = {"Intro", "IntroWinner", "Pass", "PassWinner",
                                       "Fail",  "Gift",        "Rate", "LevelPerfect"};

// A button id with its image set and its offset from the panel's place.
struct ButtonPlace {
  int32_t nId;
  const char* pszSet;
  int32_t dx;
  int32_t dy;
};

// Modes 3-6 (General, Level, Worker, Glober) are the only ones with a talk group to walk.
bool IsBubbleMode(int32_t nMode) {
  return nMode >= kTalkTestModeGeneral && nMode <= kTalkTestModeGlober;
}

// Null for the main and sign modes, so CurrentGroup answers null there and every step function
// finds nothing.
const char* GroupOfMode(int32_t nMode) {
  switch (nMode) {
    case kTalkTestModeGeneral:
      return "General";
    case kTalkTestModeLevel:
      return "Level";
    case kTalkTestModeWorker:
      return "Worker";
    case kTalkTestModeGlober:
      return "Glober";
    default:
      return nullptr;
  }
}

// The Worker group is spoken by g_Worker; every other mode, Glober included, by g_Person.
CPersonList& SpeakerOfMode(int32_t nMode) {
  return nMode == kTalkTestModeWorker ? g_Worker : g_Person;
}

CTalkGroup* CurrentGroup() {
  const char* pszGroup = GroupOfMode(g_TalkTestMenu.nMode);
  return pszGroup != nullptr ? FindTalkGroup(pszGroup) : nullptr;
}

// The group's count is clamped to 0..kMaxTalkTopics so a bad count in the loaded data cannot index
// past m_Topics; a null group counts 0.
int32_t TopicCount(const CTalkGroup* pGroup) {
  return pGroup == nullptr ? 0 : std::min(std::max(pGroup->m_nTopicCount, 0), kMaxTalkTopics);
}

// The same clamp for items, to 0..kMaxTalkItems.
int32_t ItemCount(const CTalkTopic& topic) {
  return std::min(std::max(topic.m_nItemCount, 0), kMaxTalkItems);
}

// A topic the bubble modes show: not a sign's, with at least one item.
bool IsShowable(const CTalkGroup* pGroup, int32_t nTopic) {
  // Any index out of range answers false, so SeekTopic and the step functions may pass an index
  // one past either end.
  if (pGroup == nullptr || nTopic < 0 || nTopic >= TopicCount(pGroup))
    return false;
  const CTalkTopic& topic = pGroup->m_Topics[nTopic];
  return !IsSignTopic(topic.m_szName) && ItemCount(topic) > 0;
}

// The first showable topic from n on in the direction; -1 when none.
int32_t SeekTopic(const CTalkGroup* pGroup, int32_t n, int32_t nStep) {
  // With nStep 1 or -1 the walk stops at either end; e.g. topic 0 "Intro", topic 1 with two items
  // and topic 2 empty: a seek from 0 forward skips the sign and answers 1, a seek from 2 forward
  // answers -1.
  for (; n >= 0 && n < TopicCount(pGroup); n += nStep) {
    if (IsShowable(pGroup, n))
      return n;
  }
  return -1;
}

// Sprites live in the scene's dynamic manager; while g_Wap is not valid this answers null and the
// panel sprite is not made.
CDynamicMgr* SceneSprites() {
  return g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
}

// Removes every id of the whole button range, whichever mode made it, so a mode change leaves no
// stale button.
void RemoveButtons() {
  CKivGuiCtrlList* pList = g_TalkTestMenu.pCtrlList;
  if (pList == nullptr)
    return;
  for (int32_t nId = kTalkTestFirstButton; nId <= kTalkTestLastButton; ++nId) {
    if (CKivGuiCtrl* pCtrl = pList->FindCtrl(nId))
      pList->RemoveCtrl(pCtrl);
  }
}

void AddButton(const ButtonPlace& place) {
  CKivGuiCtrlList* pList = g_TalkTestMenu.pCtrlList;
  if (pList == nullptr || !g_Wap.IsValid())
    return;
  // With nothrow new an allocation failure just leaves this button out.
  auto* pButton = new (std::nothrow) CKivGuiWapButtonCtrl;
  if (pButton == nullptr)
    return;
  const int32_t x = g_TalkTestMenu.x + place.dx, y = g_TalkTestMenu.y + place.dy;
  // The button id is passed twice, as the control's id and as the value given for its command, so
  // a click reaches OnTalkTestMenuCommand under that id.
  if (!pButton->CreateWithSetName(place.nId, x, y, kTalkTestButtonDepth, place.nId, &g_Wap, place.pszSet,
                                  kButtonFlags) ||
      !pList->AddCtrl(pButton)) {
    // On either failure the button is deleted here; once AddCtrl has taken it, it is not deleted
    // here.
    LogPrintf("TalkTestMenu - button %i (%s) could not be made\n", place.nId, place.pszSet);
    delete pButton;
  }
}

void AddModeButtons(int32_t nMode) {
  // Offsets from the panel's place; the main buttons stand in one column 40 pixels apart.
  static constexpr ButtonPlace kMain[] = {{kTalkTestMayorDialogs, "GAME_TALKTEST_BUTTONS_MAYORDIALOGS", -4, -50},
                                          {kTalkTestGeneralBubbles, "GAME_TALKTEST_BUTTONS_GENERALBUBBLES", -4, -10},
                                          {kTalkTestLevelBubbles, "GAME_TALKTEST_BUTTONS_LEVELBUBBLES", -4, 30},
                                          {kTalkTestWorkerBubbles, "GAME_TALKTEST_BUTTONS_WORKERBUBBLES", -4, 70},
                                          {kTalkTestClose, "GAME_TALKTEST_BUTTONS_CLOSE", -4, 110}};
  // Sign rows are 38 apart; the last-level rows go on down the same column, and other levels put
  // Close at 54, the row Gift would take.
  static constexpr ButtonPlace kSigns[] = {{kTalkTestIntro, "GAME_TALKTEST_BUTTONS_INTRO", -4, -60},
                                           {kTalkTestPass, "GAME_TALKTEST_BUTTONS_PASS", -4, -22},
                                           {kTalkTestFail, "GAME_TALKTEST_BUTTONS_FAIL", -4, 16}};
  static constexpr ButtonPlace kLastLevelSigns[] = {{kTalkTestGift, "GAME_TALKTEST_BUTTONS_GIFT", -4, 54},
                                                    {kTalkTestRate, "GAME_TALKTEST_BUTTONS_RATE", -4, 92},
                                                    {kTalkTestClose, "GAME_TALKTEST_BUTTONS_CLOSE", -4, 130}};
  // Backward buttons stand at dx -59 and forward ones at dx 51, pair by pair, with Close centred
  // below.
  static constexpr ButtonPlace kBubbles[] = {{kTalkTestFirst, "GAME_TALKTEST_BUTTONS_FIRST", -59, -60},
                                             {kTalkTestLast, "GAME_TALKTEST_BUTTONS_LAST", 51, -60},
                                             {kTalkTestPrev, "GAME_TALKTEST_BUTTONS_PREV", -59, -20},
                                             {kTalkTestNext, "GAME_TALKTEST_BUTTONS_NEXT", 51, -20},
                                             {kTalkTestJumpBack, "GAME_TALKTEST_BUTTONS_JUMPBACK", -59, 20},
                                             {kTalkTestJumpAhead, "GAME_TALKTEST_BUTTONS_JUMPAHEAD", 51, 20},
                                             {kTalkTestClose, "GAME_TALKTEST_BUTTONS_CLOSE", -4, 60}};
  // The final branch serves modes 3-6, which all get the same bubble buttons.
  if (nMode == kTalkTestModeMain) {
    for (const ButtonPlace& place : kMain)
      AddButton(place);
  } else if (nMode == kTalkTestModeSigns) {
    for (const ButtonPlace& place : kSigns)
      AddButton(place);
    if (g_LevelMgr.IsLastLevelOfTown()) {
      for (const ButtonPlace& place : kLastLevelSigns)
        AddButton(place);
    } else {
      AddButton({kTalkTestClose, "GAME_TALKTEST_BUTTONS_CLOSE", -4, 54});
    }
  } else {
    for (const ButtonPlace& place : kBubbles)
      AddButton(place);
  }
}

void CreatePanelSprite() {
  CDynamicMgr* pMgr = SceneSprites();
  // While the sprite exists it is kept, so later mode changes only redraw its image.
  if (pMgr == nullptr || pMgr->FindSpriteById(kTalkTestPanelId) != nullptr)
    return;
  CSprite* pSprite = pMgr->CreateSpriteWithLogicName("DoNothing", kTalkTestPanelId, g_TalkTestMenu.x, g_TalkTestMenu.y,
                                                     kTalkTestPanelDepth, 0);
  // The sprite shows the work frame, the one DrawTalkTestPanel draws text onto.
  if (pSprite != nullptr)
    pSprite->SetImageSetByName(kPanelSet, kPanelWorkFrame);
}

void ClearRecord() {
  // This also drops the list pointer, after which RemoveButtons does nothing; that is why opening
  // and closing remove the buttons first.
  g_TalkTestMenu = TalkTestMenu();
}

void DrawPanelText(CImage* pPane, const char* pszText, int32_t nSize, int32_t nFlags, int32_t nTop, int32_t nBottom) {
  GameTextLayout layout;
  std::snprintf(layout.m_Text.m_szFontName, sizeof(layout.m_Text.m_szFontName), "Primary");
  layout.m_Text.m_nSizeY = nSize;
  layout.m_Text.m_nColor = 0xFFFFFF;
  layout.m_Text.m_uAlpha = 255;
  layout.m_Text.m_nShadowOffsetX = 1;
  layout.m_Text.m_nShadowOffsetY = 1;
  layout.m_Text.m_nShadowColor = 0x000000;
  layout.m_Text.m_uShadowAlpha = 128;
  layout.m_Text.m_nFlags = nFlags;
  // The box's right edge follows the pane's width; e.g. a width of 200 gives a box from x 6 to x
  // 186.
  layout.m_rc = KivRect{kTextLeft, nTop, pPane->m_nWidth - kTextRightInset, nBottom};
  // A long group or topic name is drawn smaller rather than cut at the panel's edge.
  DrawTextShrinkToFit(&layout, pPane, pszText, kShrinkTextStep);
}

// The talk file of the developer's tree into the next free group; false when it cannot be read.
bool LoadDevGroup(const char* pszGroup, const std::string& sPath) {
  // Groups fill g_TalkMgr.m_Groups in order; the count rises only after a group loads, so a failed
  // file leaves its slot for the next one.
  if (g_TalkMgr.m_nGroupCount >= kMaxTalkGroups)
    return false;
  CKivInfo info;
  if (!LoadLocalizedInfoFile(&info, sPath.c_str()))
    return false;
  if (!LoadTalkGroupFromInfo(&g_TalkMgr.m_Groups[g_TalkMgr.m_nGroupCount], pszGroup, &info))
    return false;
  ++g_TalkMgr.m_nGroupCount;
  return true;
}

}  // namespace

bool IsTalkTestMenuOpen() {
  return g_TalkTestMenu.bOpen;
}

bool IsSignTopic(const char* pszName) {
  if (pszName == nullptr)
    return false;
  for (const char* pszSign : kSignTopics) {
    if (strcasecmp(pszName, pszSign) == 0)
      return true;
  }
  return false;
}

bool OpenTalkTestMenu(CKivGuiCtrlList* pCtrlList) {
  // Earlier buttons, panel sprite and record are cleared before the null check, so a failed open
  // still leaves the menu closed.
  RemoveButtons();
  KillSpritesOfKind(kTalkTestPanelId, true);
  ClearRecord();
  if (pCtrlList == nullptr)
    return false;
  g_TalkTestMenu.pCtrlList = pCtrlList;
  g_TalkTestMenu.x = kPanelX;
  g_TalkTestMenu.y = kPanelY;
  // Main mode draws the panel, makes its sprite and adds its buttons; bOpen is set only after that
  // succeeds.
  if (!SetTalkTestMode(kTalkTestModeMain))
    return false;
  g_TalkTestMenu.bOpen = true;
  return true;
}

void CloseTalkTestMenu() {
  RemoveButtons();
  KillSpritesOfKind(kTalkTestPanelId, true);
  ClearRecord();
}

bool SetTalkTestMode(int32_t nMode) {
  // Only modes 1-6 are taken; while closed there is no list and nothing changes.
  if (nMode < kTalkTestModeMain || nMode > kTalkTestModeGlober || g_TalkTestMenu.pCtrlList == nullptr)
    return false;
  RemoveButtons();
  // Topic and item go back to 0, so each mode starts its walk afresh.
  g_TalkTestMenu.nMode = nMode;
  g_TalkTestMenu.nTopic = 0;
  g_TalkTestMenu.nItem = 0;
  DrawTalkTestPanel(nMode);
  CreatePanelSprite();
  AddModeButtons(nMode);
  return true;
}

void DrawTalkTestPanel(int32_t nMode) {
  // Both frames come from the sign image loader; frame 1 is overwritten from frame 0 on every
  // call.
  CImage* pClean = LoadSignImage(kPanelSet, kPanelCleanFrame, nullptr);
  CImage* pPane = LoadSignImage(kPanelSet, kPanelWorkFrame, nullptr);
  if (pClean == nullptr || pPane == nullptr || !CopyImageConverted(pPane, pClean)) {
    LogPrintf("TalkTestMenu - %s has no frames 0 and 1\n", kPanelSet);
    return;
  }
  char szTitle[96];
  // The Level title carries g_nCurrentLevel, e.g. level 7 reads "Talk Test:\nLevel 7 Mayor
  // Bubbles"; the default branch covers Glober and any other value.
  switch (nMode) {
    case kTalkTestModeMain:
      std::snprintf(szTitle, sizeof(szTitle), "Talk Test:\nMain Menu");
      break;
    case kTalkTestModeSigns:
      std::snprintf(szTitle, sizeof(szTitle), "Talk Test:\nMayor Dialogs");
      break;
    case kTalkTestModeGeneral:
      std::snprintf(szTitle, sizeof(szTitle), "Talk Test:\nGeneral Mayor Bubbles");
      break;
    case kTalkTestModeLevel:
      std::snprintf(szTitle, sizeof(szTitle), "Talk Test:\nLevel %i Mayor Bubbles", static_cast<int>(g_nCurrentLevel));
      break;
    case kTalkTestModeWorker:
      std::snprintf(szTitle, sizeof(szTitle), "Talk Test:\nWorker Bubbles");
      break;
    default:
      std::snprintf(szTitle, sizeof(szTitle), "Talk Test:\nGlober Bubbles");
      break;
  }
  DrawPanelText(pPane, szTitle, kTitleSize, kTitleFlags, kTitleTop, kTitleBottom);
  if (!IsBubbleMode(nMode))
    return;
  const CTalkGroup* pGroup = CurrentGroup();
  const int32_t nTopic = g_TalkTestMenu.nTopic;
  // The topic box is drawn only in a bubble mode with a topic in range; otherwise the panel shows
  // just the title.
  if (pGroup == nullptr || nTopic < 0 || nTopic >= TopicCount(pGroup))
    return;
  const CTalkTopic& topic = pGroup->m_Topics[nTopic];
  char szTopic[kTalkNameSize + 64];
  // The item index appears only for a topic of more than one item; e.g. topic 3 "Hello" with 4
  // items at item 2 reads "Topic 3:\nHello\nItem Index: 2".
  if (ItemCount(topic) > 1)
    std::snprintf(szTopic, sizeof(szTopic), "Topic %i:\n%s\nItem Index: %i", static_cast<int>(nTopic), topic.m_szName,
                  static_cast<int>(g_TalkTestMenu.nItem));
  else
    std::snprintf(szTopic, sizeof(szTopic), "Topic %i:\n%s", static_cast<int>(nTopic), topic.m_szName);
  DrawPanelText(pPane, szTopic, kTopicSize, kTopicFlags, kTopicTop, kTopicBottom);
}

bool ShowTalkTestItem(int32_t nMode, int32_t nTopic, int32_t nItem) {
  if (!IsBubbleMode(nMode))
    return false;
  CTalkGroup* pGroup = FindTalkGroup(GroupOfMode(nMode));
  if (pGroup == nullptr || nTopic < 0 || nTopic >= TopicCount(pGroup))
    return false;
  CTalkTopic* pTopic = &pGroup->m_Topics[nTopic];
  // GetTalkItem decides which item indexes exist; a null answer returns before the speaker is
  // touched.
  CTalkItem* pItem = GetTalkItem(pTopic, nItem);
  if (pItem == nullptr)
    return false;
  CPersonList& speaker = SpeakerOfMode(nMode);
  // Only when a bubble is already up is it hidden and the speaker's time advanced, and only then
  // do the mayor, worker and agent bubble sprites run their logic once after the new text.
  const bool bHidden = speaker.IsTalking();
  if (bHidden) {
    speaker.HideTalk();
    speaker.AddTime();
  }
  const bool bShown = speaker.ShowTalkText(pTopic, pItem, 0, false);
  if (bHidden) {
    RunLogicOfSpritesOfKind(kMayorBubbleSpriteId);
    RunLogicOfSpritesOfKind(kWorkerBubbleSpriteId);
    RunLogicOfSpritesOfKind(kAgentBubbleSpriteId);
  }
  return bShown;
}

namespace {

// The place is stored first because DrawTalkTestPanel reads topic and item from the record; the
// show's own result is not looked at, so the step counts as taken either way.
bool ShowReached(int32_t nTopic, int32_t nItem) {
  g_TalkTestMenu.nTopic = nTopic;
  g_TalkTestMenu.nItem = nItem;
  ShowTalkTestItem(g_TalkTestMenu.nMode, nTopic, nItem);
  DrawTalkTestPanel(g_TalkTestMenu.nMode);
  return true;
}

}  // namespace

bool ShowFirstTalkItem() {
  const CTalkGroup* pGroup = CurrentGroup();
  const int32_t nTopic = SeekTopic(pGroup, 0, 1);
  return nTopic >= 0 && ShowReached(nTopic, 0);
}

bool ShowLastTalkItem() {
  const CTalkGroup* pGroup = CurrentGroup();
  // The walk starts at the last topic going back and lands on that topic's last item.
  const int32_t nTopic = SeekTopic(pGroup, TopicCount(pGroup) - 1, -1);
  return nTopic >= 0 && ShowReached(nTopic, ItemCount(pGroup->m_Topics[nTopic]) - 1);
}

bool ShowNextTalkItem() {
  const CTalkGroup* pGroup = CurrentGroup();
  const int32_t nCount = TopicCount(pGroup);
  if (nCount == 0)
    return false;
  // The stored topic is clamped into the group, e.g. topic 9 in a 5-topic group reads as 4, so the
  // step always starts from a real topic.
  const int32_t nTopic = std::clamp(g_TalkTestMenu.nTopic, 0, nCount - 1);
  const int32_t nItem = g_TalkTestMenu.nItem + 1;
  // The next item of the same topic while one is left, otherwise item 0 of the next showable
  // topic; e.g. topic 2 with 3 items at item 2 moves on past topic 2.
  if (IsShowable(pGroup, nTopic) && nItem < ItemCount(pGroup->m_Topics[nTopic]))
    return ShowReached(nTopic, nItem);
  const int32_t nNext = SeekTopic(pGroup, nTopic + 1, 1);
  return nNext >= 0 && ShowReached(nNext, 0);
}

bool ShowPrevTalkItem() {
  const CTalkGroup* pGroup = CurrentGroup();
  const int32_t nCount = TopicCount(pGroup);
  if (nCount == 0)
    return false;
  const int32_t nTopic = std::clamp(g_TalkTestMenu.nTopic, 0, nCount - 1);
  const int32_t nItem = g_TalkTestMenu.nItem - 1;
  // Item -1 or an unshowable topic falls back to the last item of the previous showable topic; min
  // keeps the index inside a topic whose items shrank in a reload.
  if (nItem >= 0 && IsShowable(pGroup, nTopic))
    return ShowReached(nTopic, std::min(nItem, ItemCount(pGroup->m_Topics[nTopic]) - 1));
  const int32_t nPrev = SeekTopic(pGroup, nTopic - 1, -1);
  return nPrev >= 0 && ShowReached(nPrev, ItemCount(pGroup->m_Topics[nPrev]) - 1);
}

bool OnTalkTestMenuCommand(int32_t nId) {
  // Ids are taken only while open; any id in range answers true even when it does nothing, e.g.
  // 8802, which no button carries.
  if (!g_TalkTestMenu.bOpen || nId < kTalkTestFirstButton || nId > kTalkTestLastButton)
    return false;
  switch (nId) {
    case kTalkTestClose:
      // The current mode's speaker is hidden before closing, since CloseTalkTestMenu resets the
      // mode.
      SpeakerOfMode(g_TalkTestMenu.nMode).HideTalk();
      CloseTalkTestMenu();
      return true;
    case kTalkTestMayorDialogs:
      SetTalkTestMode(kTalkTestModeSigns);
      return true;
    case kTalkTestGeneralBubbles:
    case kTalkTestLevelBubbles:
    case kTalkTestWorkerBubbles:
    case kTalkTestGloberBubbles:
      // The four bubble buttons are numbered in mode order, e.g. 8806 (Worker) gives 3 + 2 = mode
      // 5.
      SetTalkTestMode(kTalkTestModeGeneral + (nId - kTalkTestGeneralBubbles));
      ShowFirstTalkItem();
      return true;
    case kTalkTestFirst:
      if (!ShowFirstTalkItem())
        PlayBadClickSound();
      return true;
    case kTalkTestLast:
      if (!ShowLastTalkItem())
        PlayBadClickSound();
      return true;
    case kTalkTestNext:
      // Past the end the last item is shown again and a bad click sounds; Prev does the same at
      // the start with the first item.
      if (!ShowNextTalkItem()) {
        ShowLastTalkItem();
        PlayBadClickSound();
      }
      return true;
    case kTalkTestPrev:
      if (!ShowPrevTalkItem()) {
        ShowFirstTalkItem();
        PlayBadClickSound();
      }
      return true;
    case kTalkTestJumpAhead:
    case kTalkTestJumpBack: {
      const bool bAhead = nId == kTalkTestJumpAhead;
      // Up to ten steps; on reaching an end the walk settles on the first or last item, and the
      // bad-click sound plays only when not even one step could be taken.
      for (int32_t i = 0; i < kJumpSteps; ++i) {
        if (bAhead ? ShowNextTalkItem() : ShowPrevTalkItem())
          continue;
        if (bAhead)
          ShowLastTalkItem();
        else
          ShowFirstTalkItem();
        if (i == 0)
          PlayBadClickSound();
        break;
      }
      return true;
    }
    case kTalkTestIntro:
    case kTalkTestPass:
    case kTalkTestFail:
    case kTalkTestGift:
    case kTalkTestRate: {
      // Indexed by the id minus 8814, so the kinds must stay in button order Intro, Pass, Fail,
      // Gift, Rate; any shown sign is closed first.
      static constexpr int32_t kKinds[] = {kSignIntro, kSignPass, kSignFail, kSignGift, kSignNone};
      CloseSign();
      ShowSign(kKinds[nId - kTalkTestIntro], 0);
      return true;
    }
    default:
      return true;
  }
}

bool LoadTalksFromDevTree(int32_t nLevel, int32_t nTrack) {
  // Every developer file sits under the "common" folder of the level source path.
  const std::filesystem::path root = std::filesystem::path(GetDevLevelSourcePath()) / "common";
  std::error_code ec;
  // Without general.kif the function returns before ClearTalks, so the loaded talks stay as they
  // were and the caller can fall back.
  if (!std::filesystem::is_regular_file(root / "talks" / "general.kif", ec))
    return false;
  ClearTalks();
  const std::pair<const char*, const char*> commonGroups[] = {
      {"General", "general.kif"}, {"Worker", "worker.kif"}, {"Glober", "glober.kif"}};
  // A common file that cannot be read is logged and skipped; the others still load.
  for (const auto& [pszGroup, pszFile] : commonGroups) {
    if (!LoadDevGroup(pszGroup, (root / "talks" / pszFile).string()))
      LogPrintf("TalkTestMenu - the developer's talk file %s could not be read\n", pszFile);
  }
  const CTown* pTown = g_TownMgr.FindTownOfLevel(nLevel);
  // With no town found for the level, the current town is used and the level in town is 0; e.g.
  // town 2 whose first level is 11, level 13 and track 1 give
  // "towns/town002/tracks/track1/talks/level03.kif".
  const int32_t nTown = pTown != nullptr ? static_cast<int32_t>(pTown->m_nTown) : g_nCurrentTown;
  const int32_t nLevelInTown = pTown != nullptr ? nLevel - pTown->m_nFirstLevel + 1 : 0;
  char szTail[96];
  std::snprintf(szTail, sizeof(szTail), "towns/town%03i/tracks/track%i/talks/level%02i.kif", static_cast<int>(nTown),
                static_cast<int>(nTrack), static_cast<int>(nLevelInTown));
  // A level file that cannot be read is not logged and the result is still true.
  LoadDevGroup("Level", (root / szTail).string());
  return true;
}

void ReloadTalks() {
  bool bRead = false;
  if (g_TalkTestMenu.bOpen) {
    // The developer tree is tried only while the menu is open; otherwise, or when it has no
    // general file, LoadTalks reads the archive's talks.
    bRead = LoadTalksFromDevTree(g_nCurrentLevel, g_Track);
    // The missing-tree message is logged once per run, however often the talks are reloaded.
    static bool s_bLogged = false;
    if (!bRead && !s_bLogged) {
      s_bLogged = true;
      LogPrintf("TalkTestMenu - no developer talk files under %s: the archive's talks are used\n",
                Kiv_EscapeLogText(GetDevLevelSourcePath()).c_str());
    }
  }
  if (!bRead && !LoadTalks(g_nCurrentLevel, g_Track))
    LogPrintf("TalkTestMenu - the talks could not be reloaded\n");
  // Only a bubble already showing is shown again, from the stored topic and item, so the reloaded
  // text appears in place.
  if (IsBubbleMode(g_TalkTestMenu.nMode) && SpeakerOfMode(g_TalkTestMenu.nMode).IsTalking())
    ShowTalkTestItem(g_TalkTestMenu.nMode, g_TalkTestMenu.nTopic, g_TalkTestMenu.nItem);
  // An open sign is rebuilt after the reload.
  if (g_SignMgr.m_pSign != nullptr)
    g_SignMgr.m_pSign->Rebuild();
}
