// The tips' arrows where a player meets them, on the real start path (the title's Play, the intro sign's Play, then
// clicks where each lesson asks for them) over the memory graphics device on a fake clock: each arrow points at
// what its talk is about, as the screen lays it out (the money menu's goal list, the goal's check mark on the top
// bar, a number of the top bar, a house for sale, a bar button on the button itself, clear of every button's
// label), clear of the mayor's bubble, the goal line and the numbers; the
// menu button stays above the mayor; no arrow ever covers the numbers of the bar's tabs. Pictures of the steps
// are compared with goldens (KIV_UPDATE_GOLDEN=1 writes them anew).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivGuiCtrlList.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sprite.h"
#include "game/base/HouseData.h"
#include "game/base/MainWindow.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenuBase.h"
#include "game/interface/BarMenuResources.h"
#include "game/interface/SignBase.h"
#include "game/interface/SignMgr.h"
#include "game/interface/TopBar.h"
#include "game/play/GameMain.h"
#include "game/play/PlayState.h"
#include "game/screens/BaseState.h"
#include "game/screens/StateMgr.h"
#include "game/screens/TipMgr.h"
#include "game/world/PersonList.h"
#include "tests/game/LessonInput.h"
#include "tests/game/PlayWindowInput.h"
#include "tests/game/ProgramRunTest.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GoldenImage.h"

namespace {

constexpr uint32_t kFrameMs = 50;
constexpr int kTolerance = 3;
// An arrow is in sight this long after its talk starts (its fade-in; with a delayed arrow, its delay first), and
// the player waits this long after each step before doing what the lesson asks.
constexpr uint32_t kSeen = 1300;
constexpr uint32_t kSeenDelayed = 2600;
constexpr int32_t kHoldFrames = 60;

struct Rect {
  int32_t nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
  bool Overlaps(const Rect& o) const {
    return nLeft < o.nRight && o.nLeft < nRight && nTop < o.nBottom && o.nTop < nBottom;
  }
};

// A sprite's picture on the screen; false without one.
bool SpriteRect(const CDynamic* p, Rect* pRect) {
  const CImage* pImage = p != nullptr ? static_cast<const CSprite*>(p)->GetImage() : nullptr;
  if (pImage == nullptr || pImage->m_nWidth <= 0)
    return false;
  const int32_t x = p->m_nX - pImage->m_nCentreX, y = p->m_nY - pImage->m_nCentreY;
  *pRect = {x, y, x + pImage->m_nWidth, y + pImage->m_nHeight};
  return true;
}

bool IsLive(const CDynamic* p) {
  return !p->HasWapFlags(kDynFlagDelete) && (p->m_uDrawFlags & kVisualDrawHidden) == 0;
}

// The live sprites of an id (tip arrows, the mayor's bubble, the top bar's pieces).
std::vector<const CDynamic*> SpritesOf(int32_t nId) {
  std::vector<const CDynamic*> found;
  CDynamicMgr* pMgr = g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
  for (CDynamic* p = pMgr != nullptr ? pMgr->GetFirstSprite() : nullptr; p != nullptr; p = pMgr->GetNextSprite())
    if (p->GetId() == nId && IsLive(p))
      found.push_back(p);
  return found;
}

// What an arrow of a step must point at.
enum class Target { GoalList, GoalLine, GoalCheck, HouseForSale, Appeal, WorldPoints, Control };

struct Step {
  int32_t nLevel;
  int32_t nCell;
  int32_t nValue;
  Target eTarget;
  int32_t nGoal;                   // the goal's index where the target is a goal, the control's id where it is one
  uint32_t nSeenMs;                // how long after the step its arrow is in sight
  const char* pszGolden;           // null: no picture
  bool bThenPickOwnHouse = false;  // once seen, the player clicks a house of theirs
};

// The arrows seen at a step: each one's picture and direction, the mayor's bubble and the problems found.
struct Seen {
  int32_t nArrows = 0;
  std::string sProblems;
  plat::GfxImage picture;
};

const CDynamic* GoalCheck(int32_t nSlot) {
  CDynamicMgr* pMgr = g_Wap.m_pDynamicMgr;
  return pMgr != nullptr && g_TopBar.m_auGoalChecks[nSlot] != 0
             ? pMgr->FindDynamicBySerial(g_TopBar.m_auGoalChecks[nSlot])
             : nullptr;
}

// The left edge of a top bar number with its icon.
bool TopBarItemLeft(int32_t nKind, int32_t* px, int32_t* py) {
  bool bFound = false;
  for (const CDynamic* p : SpritesOf(nKind)) {
    Rect rc;
    if (SpriteRect(p, &rc) && (!bFound || rc.nLeft < *px)) {
      *px = rc.nLeft;
      *py = p->m_nY;
      bFound = true;
    }
  }
  return bFound;
}

// Checks every arrow alive now against what it must point at; the problems found, empty when none.
std::string CheckArrows(Target eTarget, int32_t nGoal, int32_t* pnArrows) {
  std::string sProblems;
  Rect bubble;
  const std::vector<const CDynamic*> bubbles = SpritesOf(kMayorBubbleSpriteId);
  const bool bBubble = !bubbles.empty() && SpriteRect(bubbles.front(), &bubble);
  const std::vector<const CDynamic*> arrows = SpritesOf(kTipArrowKind);
  *pnArrows = static_cast<int32_t>(arrows.size());
  bool bAtControl = false;
  for (const CDynamic* pArrow : arrows) {
    Rect rc;
    if (!SpriteRect(pArrow, &rc))
      continue;
    const std::string sAt = " (arrow at " + std::to_string(pArrow->m_nX) + "," + std::to_string(pArrow->m_nY) + ")";
    if (bBubble && rc.Overlaps(bubble))
      sProblems += " behind the mayor's bubble" + sAt;
    int32_t x = 0, y = 0;
    switch (eTarget) {
      case Target::GoalList:
      case Target::GoalLine:
        // Left of the goal lines' icons, so no goal text is covered, and level with the line meant.
        if (!GetMoneyMenuGoalPoint(eTarget == Target::GoalList ? -1 : nGoal, &x, &y) || rc.nRight > x + 4 ||
            std::abs(pArrow->m_nY - y) > 2)
          sProblems += " not at the goal list" + sAt;
        break;
      case Target::GoalCheck: {
        // Right below the goal's check mark on the top bar pointing up at it, or right above it pointing down.
        const CDynamic* pCheck = GoalCheck(nGoal);
        Rect check;
        const auto near = [](int32_t a, int32_t b) { return std::abs(a - b) <= 8; };
        if (pCheck == nullptr || !SpriteRect(pCheck, &check) || std::abs(pArrow->m_nX - pCheck->m_nX) > 2 ||
            !(near(rc.nTop, check.nBottom) || near(rc.nBottom, check.nTop)))
          sProblems += " not below the goal's check" + sAt;
        break;
      }
      case Target::HouseForSale:
        break;
      case Target::Control: {
        // One arrow at the control (within its bob's reach of it); none over a label of the open bar menu (the
        // control's own among them). Another talk's arrow may still be fading elsewhere.
        constexpr int32_t kBobReach = 12;
        const CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(nGoal);
        if (pCtrl != nullptr && rc.Overlaps({pCtrl->m_nLeft - kBobReach, pCtrl->m_nTop - kBobReach,
                                             pCtrl->m_nRight + kBobReach, pCtrl->m_nBottom + kBobReach}))
          bAtControl = true;
        KivRect label;
        for (int32_t n = 0; g_Bar.m_Holder.pMenu != nullptr && GetBarLabelRect(g_Bar.m_Holder.pMenu, n, &label); ++n)
          if (rc.Overlaps({label.nLeft, label.nTop, label.nRight, label.nBottom}))
            sProblems += " over the label \"" + std::string(g_Bar.m_Holder.pMenu->m_Labels[n].szText) + "\"" + sAt;
        break;
      }
      case Target::Appeal:
      case Target::WorldPoints:
        // Beside the number's icon along the top edge, its point short of the icon.
        if (!TopBarItemLeft(eTarget == Target::Appeal ? kTopBarSmileyKind : kTopBarPointsKind, &x, &y) ||
            rc.nRight > x + 4 || std::abs(pArrow->m_nY - y) > 2)
          sProblems += " not beside the top bar's number" + sAt;
        break;
    }
  }
  if (eTarget == Target::Control && !bAtControl)
    sProblems += " no arrow at the control " + std::to_string(nGoal);
  return sProblems;
}

// The numbers of the bar's money, workers and materials tabs (right of their icons), which the player reads
// while a lesson talks: the arrows alive now that cover one, each named once in *pFound.
void CheckTabNumbersClear(std::vector<std::string>* pFound) {
  const char* const kTabs[] = {"", "money", "workers", "materials"};
  for (int32_t nTab = kBarTabMoney; nTab <= kBarTabMaterials; ++nTab) {
    int32_t x = 0, y = 0;
    if (!GetBarTabHeaderPoint(GetBarTab(nTab), &x, &y))
      continue;
    const Rect numbers{x - 72, y - 13, x + 138, y + 13};
    for (const CDynamic* pArrow : SpritesOf(kTipArrowKind)) {
      Rect rc;
      if (!SpriteRect(pArrow, &rc) || !rc.Overlaps(numbers))
        continue;
      const std::string s = std::string("an arrow over the ") + kTabs[nTab] + " tab's numbers (arrow at " +
                            std::to_string(pArrow->m_nX) + "," + std::to_string(pArrow->m_nY) + ", lesson cells " +
                            std::to_string(g_TipMgr.m_B[5]) + "/" + std::to_string(g_TipMgr.m_B[6]) + "/" +
                            std::to_string(g_TipMgr.m_B[8]) + "/" + std::to_string(g_TipMgr.m_B[20]) + ")";
      if (std::find(pFound->begin(), pFound->end(), s) == pFound->end() && pFound->size() < 20)
        pFound->push_back(s);
    }
  }
}

// The menu button in the top right corner is drawn over the mayor where they meet.
std::string MenuButtonHidden() {
  const std::vector<const CDynamic*> buttons = SpritesOf(kPlayMenuButtonId);
  const std::vector<const CDynamic*> mayors = SpritesOf(kMayorSpriteId);
  Rect button, mayor;
  if (buttons.empty() || mayors.empty() || !SpriteRect(buttons.front(), &button) ||
      !SpriteRect(mayors.front(), &mayor) || !button.Overlaps(mayor))
    return "";
  return buttons.front()->m_nZ > mayors.front()->m_nZ ? "" : " the mayor is drawn over the menu button";
}

class TipArrowsRunTest : public kivtest::ProgramRunTest {
protected:
  // Plays the level from the title, following its lesson with a pause after each step, until the last step of
  // the table for it has been seen (or nEndMs of play for a level without a lesson).
  // Every frame of play, the arrows are also checked against the bar tabs' numbers (into *pCovering).
  void PlayLevel(int32_t nLevel, const std::vector<Step>& steps, std::vector<Seen>* pSeen, uint32_t nEndMs,
                 std::vector<std::string>* pCovering) {
    enum { kTitle, kIntro, kPlaying, kDone } eStage = kTitle;
    std::vector<uint32_t> due(steps.size(), 0);
    pSeen->assign(steps.size(), Seen{});
    size_t nDone = 0;
    int32_t nHold = 0, anLast[40] = {};
    kivtest::g_FrameScript = [&] {
      m_Clock.Advance(kFrameMs);
      if (eStage == kTitle && GetCurrentStateType() == kStateIdTitle) {
        g_nStartLevel = nLevel;
        kivtest::PostWindowCommand(kCmdStartPlay);
        eStage = kIntro;
        return;
      }
      if (eStage == kIntro) {
        if (kivtest::PlaySubState() == kPlaySubIntro && g_SignMgr.m_bShown &&
            kivtest::ClickButton(g_PlayGuiList, kSignCmdPlay))
          eStage = kPlaying;
        return;
      }
      if (eStage != kPlaying || kivtest::PlaySubState() != kPlaySubPlaying)
        return;
      CheckTabNumbersClear(pCovering);
      // The lessons' step cells (not their timers): each new step is watched a while before the player acts.
      for (int32_t c : {4, 5, 6, 8, 20, 21, 22, 26, 31, 36})
        if (g_TipMgr.m_B[c] != anLast[c]) {
          anLast[c] = g_TipMgr.m_B[c];
          nHold = kHoldFrames;
        }
      for (size_t i = 0; i < steps.size(); ++i) {
        if (due[i] == 0 && g_TipMgr.m_B[steps[i].nCell] == steps[i].nValue)
          due[i] = g_nLevelElapsedMs + steps[i].nSeenMs;
        if (due[i] != 0 && due[i] != UINT32_MAX && g_nLevelElapsedMs >= due[i]) {
          Seen& seen = (*pSeen)[i];
          seen.sProblems = CheckArrows(steps[i].eTarget, steps[i].nGoal, &seen.nArrows) + MenuButtonHidden();
          if (steps[i].pszGolden != nullptr)
            seen.picture = kivtest::ReadScreen();
          due[i] = UINT32_MAX;
          int32_t x = 0, y = 0;
          if (const PlotRecord* pHouse = kivtest::FindPlotFor(
                  [](const PlotRecord& p) { return p.House.nOwner == 1 && GetHouseKind(&p.House) == kHouseKindHouse; });
              steps[i].bThenPickOwnHouse && pHouse != nullptr && kivtest::PlotClickPoint(pHouse, &x, &y))
            kivtest::ClickAt(x, y);
          ++nDone;
        }
      }
      if (nDone == steps.size() && (nLevel <= 3 || g_nLevelElapsedMs >= nEndMs)) {
        kivtest::CloseMainWindow();
        eStage = kDone;
      } else if (nHold > 0) {
        --nHold;
      } else if (kivtest::FollowLesson()) {
        nHold = 4;
      }
    };
    EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 12000, "memory", {"TRACK:1"}), 0);
    kivtest::g_FrameScript = nullptr;
  }
  kivtest::FakeClock m_Clock{50000};
};

TEST_F(TipArrowsRunTest, EachArrowPointsAtWhatItsTalkIsAbout) {
  const std::vector<Step> kSteps = {
      // Level 1: "Your goals ... are listed here", then "Here is the goal it counts toward".
      {1, 6, 2, Target::GoalList, 0, kSeen, "game/tip_goal_list.png"},
      {1, 8, 9, Target::GoalCheck, 0, kSeen, "game/tip_goal_counted.png"},
      // Level 2: the goals reviewed, "That house is for sale", the bought house and the upgrades counted.
      {2, 31, 3, Target::GoalList, 0, kSeen, nullptr},
      {2, 22, 3, Target::HouseForSale, 0, kSeenDelayed, "game/tip_house_for_sale.png"},
      {2, 22, 7, Target::GoalCheck, 0, kSeenDelayed, nullptr},
      {2, 20, 8, Target::GoalCheck, 1, kSeen, nullptr},
      // "Click Buy" and "Rest the pointer on the Upgrade button": beside the button's label, on the button.
      {2, 22, 5, Target::Control, 3024, kSeen, "game/tip_buy_button.png"},
      {2, 20, 2, Target::Control, 3027, kSeen, "game/tip_upgrade_button.png"},
      // Level 3: "Selling a house is one of them. Here it is."
      {3, 26, 3, Target::GoalLine, 1, kSeen, nullptr},
      // Level 4's explanations on the top bar: the appeal, the world points, the bonus goal.
      {4, 93, 1, Target::Appeal, 0, kSeenDelayed, "game/tip_top_bar_appeal.png"},
      {4, 39, 1, Target::WorldPoints, 0, kSeenDelayed, nullptr},
      {4, 38, 1, Target::GoalCheck, 2, kSeenDelayed, nullptr, true},
      // A house of the player's picked: the appeal talk's arrow on the house menu's Paint.
      {4, 93, 2, Target::Control, 3034, kSeenDelayed, "game/tip_paint_button.png"},
  };
  for (int32_t nLevel = 1; nLevel <= 4; ++nLevel) {
    std::vector<Step> steps;
    for (const Step& s : kSteps)
      if (s.nLevel == nLevel)
        steps.push_back(s);
    kivtest::UseDataFolder(m_TempDir.Path("data" + std::to_string(nLevel)));
    std::vector<Seen> seen;
    std::vector<std::string> covering;
    PlayLevel(nLevel, steps, &seen, 56000, &covering);
    EXPECT_EQ(covering, std::vector<std::string>{}) << "level " << nLevel;
    for (size_t i = 0; i < steps.size(); ++i) {
      const std::string sStep = "level " + std::to_string(nLevel) + " B[" + std::to_string(steps[i].nCell) +
                                "]=" + std::to_string(steps[i].nValue);
      EXPECT_GT(seen[i].nArrows, 0) << sStep << ": no arrow";
      EXPECT_EQ(seen[i].sProblems, "") << sStep;
      if (steps[i].pszGolden != nullptr)
        EXPECT_TRUE(kivtest::MatchesGolden(seen[i].picture, steps[i].pszGolden, kTolerance)) << sStep;
    }
  }
}

}  // namespace
