// The tips manager: its record and save block, the per-frame order of the tip rules and the skip of the
// tutorial's lessons.
#include "game/screens/TipMgr.h"

#include <algorithm>

#include "game/base/GameSpriteUtils.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayRun.h"
#include "game/base/UserMgr.h"
#include "game/world/MapMgr.h"
#include "game/world/PersonList.h"
#include "game/world/WorldHost.h"

// Constant-initialised (no mode, empty tables): its place in the globals table is marked in KivGlobals.cpp.
constinit CTipMgr g_TipMgr{};

namespace {

constexpr int32_t kPlayingSubState = 2;
constexpr int32_t kTutorialTrack = 1;
constexpr int32_t kPlayerOwner = 1;
constexpr int32_t kIdleState = 0;
// Tip modes that have a script: the levels 1 to 16, 18 and 33.
constexpr int32_t kLastNumberedScript = 16;
constexpr int32_t kExtraScripts[] = {18, 33};

// The cells that end a lesson's parts when the tutorial is skipped, per tip mode 1-3.
struct LessonCells {
  int32_t nMode;
  int32_t cells[5];
  int32_t nCount;
};
constexpr LessonCells kLessonCells[] = {
    {1, {4, 5, 6, 8}, 4},
    {2, {31, 22, 20, 26}, 4},
    {3, {31, 8, 21, 26, 36}, 5},
};
// The cells of the end of a tutorial: the lesson's end has run, and the skip talk is due.
constexpr int32_t kTutorialEndCell = 28;
constexpr int32_t kSkipTalkCell = 29;

TipRules g_TipRules;

void PutInt(uint8_t*& p, int32_t n) {
  const auto u = static_cast<uint32_t>(n);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
  p[2] = static_cast<uint8_t>(u >> 16);
  p[3] = static_cast<uint8_t>(u >> 24);
  p += 4;
}

int32_t GetInt(const uint8_t*& p) {
  const uint32_t u = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                     (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  p += 4;
  return static_cast<int32_t>(u);
}

bool RunTipScript(int32_t nMode) {
  return HasTipScript(nMode) && g_TipRules.pfnScript != nullptr && g_TipRules.pfnScript(nMode);
}

const PlotRecord* SelectedOwnHouse() {
  const int32_t nIndex = g_MapMgr.m_nSelectedPlot;
  if (nIndex < 0 || nIndex >= std::min(g_MapMgr.m_nPlots, kMaxPlots))
    return nullptr;
  const PlotRecord* pPlot = &g_Plots[nIndex];
  if (pPlot->House.nOwner != kPlayerOwner)
    return nullptr;
  const HouseData* pData = GetHouseData(pPlot->House.nModel);
  return pData != nullptr && pData->nKind == kHouseKindHouse ? pPlot : nullptr;
}

}  // namespace

int32_t ResetTips() {
  KillSpritesOfKind(kTipArrowKind, true);
  g_TipMgr = CTipMgr{};
  g_TipMgr.m_bTutorial = CLevelMgr::IsTrackOneTownOne();
  return 1;
}

uint8_t* SaveTips(uint8_t* pBuffer, size_t nSize) {
  if (pBuffer == nullptr || nSize < kTipBlockSize)
    return nullptr;
  uint8_t* p = pBuffer;
  PutInt(p, g_TipMgr.m_nTipMode);
  PutInt(p, g_TipMgr.m_bTutorial ? 1 : 0);
  for (int32_t n : g_TipMgr.m_A)
    PutInt(p, n);
  for (int32_t n : g_TipMgr.m_B)
    PutInt(p, n);
  return p;
}

const uint8_t* RestoreTips(const uint8_t* pBuffer, size_t nSize) {
  if (pBuffer == nullptr || nSize < kTipBlockSize)
    return nullptr;
  const uint8_t* p = pBuffer;
  g_TipMgr.m_nTipMode = GetInt(p);
  g_TipMgr.m_bTutorial = GetInt(p) != 0;
  for (int32_t& n : g_TipMgr.m_A)
    n = GetInt(p);
  for (int32_t& n : g_TipMgr.m_B)
    n = GetInt(p);
  return p;
}

void SetTipRules(const TipRules& rules) {
  g_TipRules = rules;
}

bool HasTipRules() {
  return g_TipRules.pfnGeneralTips != nullptr || g_TipRules.pfnExplanationTips != nullptr ||
         g_TipRules.pfnScript != nullptr;
}

bool UpdateGeneralTips() {
  return g_TipRules.pfnGeneralTips != nullptr && g_TipRules.pfnGeneralTips();
}

bool UpdateExplanationTips() {
  return g_TipRules.pfnExplanationTips != nullptr && g_TipRules.pfnExplanationTips();
}

bool HasTipScript(int32_t nMode) {
  return (nMode >= 1 && nMode <= kLastNumberedScript) ||
         std::find(std::begin(kExtraScripts), std::end(kExtraScripts), nMode) != std::end(kExtraScripts);
}

bool UpdateTips() {
  bool bStarted = false;
  if (WorldHost().GetPlaySubState() == kPlayingSubState) {
    // Each rule that starts a talk ends the frame's tips, so a frame starts one tip at most.
    bStarted = UpdateGeneralTips() || UpdateExplanationTips() ||
               (g_Track == kTutorialTrack && RunTipScript(g_TipMgr.m_nTipMode));
  }
  g_TipMgr.m_bOffer85Refused = false;
  g_TipMgr.m_bOffer70Refused = false;
  return bStarted;
}

bool MarkTipsDone() {
  if (!CLevelMgr::IsTrackOneTownOne() || !g_TipMgr.m_bTutorial)
    return false;
  const LessonCells* pLesson = nullptr;
  for (const LessonCells& lesson : kLessonCells)
    if (lesson.nMode == g_TipMgr.m_nTipMode)
      pLesson = &lesson;
  if (pLesson == nullptr)
    return false;
  for (int32_t i = 0; i < pLesson->nCount; ++i)
    g_TipMgr.m_B[pLesson->cells[i]] = kTipCellDone;
  g_Person.HideTalk();
  g_TipMgr.m_B[kSkipTalkCell] = 1;
  g_TipMgr.m_B[kTutorialEndCell] = 1;
  return true;
}

bool IsMayorQuiet(uint32_t nMs) {
  return !g_Person.m_bTalking && g_Person.m_nQuietTime > nMs;
}

int32_t& UserTip(int32_t k) {
  static int32_t s_nScratch = 0;
  if (k < 0 || k >= kUserTipCount) {
    s_nScratch = 0;
    return s_nScratch;
  }
  return g_CurrentUser.TipStates[k];
}

bool IsSelectedPlotOwnHouse() {
  return SelectedOwnHouse() != nullptr;
}

bool IsSelectedPlotOwnIdleHouse() {
  const PlotRecord* pPlot = SelectedOwnHouse();
  return pPlot != nullptr && pPlot->nState == kIdleState;
}
