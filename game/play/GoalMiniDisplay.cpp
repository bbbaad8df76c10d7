// The mini goal display: the goal line drawn into frame 1 of "GAME_GOALS_MINI" over its empty frame 0, the
// sprite that shows it and the logics that keep that sprite and its companion alive.
#include <cstring>
#include <string>

#include "Src/runtime/Dynamic.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameDrawUtils.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameUtils.h"
#include "game/interface/TopBar.h"
#include "game/play/GoalMgr.h"
#include "game/play/GoalMiniDisplay.h"
#include "game/play/GoalTexts.h"

namespace {

constexpr const char* kMiniSetName = "GAME_GOALS_MINI";
constexpr int32_t kMiniEmptyFrame = 0;
constexpr int32_t kMiniShownFrame = 1;
constexpr const char* kMiniTemplate = "GoalMiniLogic";
constexpr int32_t kMiniDepth = 1950;
// A line longer than this many bytes is drawn a size smaller.
constexpr size_t kLongLineBytes = 128;
constexpr int32_t kMiniTextSize = 850;
constexpr int32_t kMiniLongTextSize = 775;
// Clipped to the image, one line, right-aligned.
constexpr int32_t kMiniTextFlags = 2072;
constexpr uint8_t kMiniShadowAlpha = 128;
// U+2022, in UTF-8.
constexpr const char* kMiniGoalBullet = "\xE2\x80\xA2";
// Where the display stands: centred a little below the top bar's centre plate, which rests with its top edge
// at the screen's top.
constexpr int32_t kMiniCentreX = 512;
constexpr int32_t kPlateHalfHeight = 26;
constexpr int32_t kMiniGapBelowPlate = 4;
// The top bar's mode that writes the goal line into the plate itself.
constexpr int32_t kTopBarGoalLineMode = 1;

CImage* MiniFrame(int32_t nFrame) {
  if (!g_Wap.IsValid() || g_Wap.m_pImageMgr == nullptr)
    return nullptr;
  return g_Wap.m_pImageMgr->GetImage(kMiniSetName, nFrame);
}

// A sprite of the kind that is not on its way out (a killed display waits for the frame's end to go).
CDynamic* FindLiveSpriteOfKind(int32_t nKind) {
  CDynamicMgr* pMgr = g_Wap.m_pDynamicMgr;
  if (pMgr == nullptr)
    return nullptr;
  for (CDynamic* p = pMgr->GetFirstSprite(); p != nullptr; p = pMgr->GetNextSprite()) {
    if (p->GetId() == nKind && !p->HasWapFlags(kDynFlagDelete))
      return p;
  }
  return nullptr;
}

// The display shows the goal line where the top bar does not write it (a replay track), under the centre plate
// and moving with it; while the plate is still above the screen (before play begins) it is hidden, so no goal
// text is ever cut by the screen's top edge.
void PlaceMiniGoalDisplay(CDynamic* pObject) {
  const CDynamic* pCentre = FindTopBarCentre();
  const int32_t nPlateBottom = pCentre != nullptr ? pCentre->m_nY + kPlateHalfHeight : -1;
  const bool bShown = g_TopBar.m_nMode != kTopBarGoalLineMode && pCentre != nullptr &&
                      (pCentre->m_uDrawFlags & kVisualDrawHidden) == 0 && nPlateBottom >= 0;
  if (!bShown) {
    pObject->m_uDrawFlags |= kVisualDrawHidden;
    return;
  }
  const CImage* pImage = pObject->GetType() == kWapTypeSprite ? static_cast<CSprite*>(pObject)->GetImage() : nullptr;
  pObject->m_nX = kMiniCentreX;
  pObject->m_nY = nPlateBottom + kMiniGapBelowPlate + (pImage != nullptr ? pImage->m_nHeight / 2 : 0);
  pObject->m_uDrawFlags &= ~kVisualDrawHidden;
}

}  // namespace

std::string MiniGoalDisplayText(const std::string& sLine) {
  std::string sText;
  sText.reserve(sLine.size() + 8);
  for (char c : sLine) {
    if (c == '#')
      sText += kMiniGoalBullet;
    else
      sText += c;
  }
  return sText;
}

GameTextLayout MiniGoalTextLayout(size_t nLineBytes) {
  GameTextLayout layout;
  std::strcpy(layout.m_Text.m_szFontName, "Primary");
  layout.m_Text.m_nSizeY = nLineBytes > kLongLineBytes ? kMiniLongTextSize : kMiniTextSize;
  layout.m_Text.m_nColor = 0xFFFFFF;
  layout.m_Text.m_uAlpha = 255;
  layout.m_Text.m_nShadowOffsetX = 1;
  layout.m_Text.m_nShadowOffsetY = 1;
  layout.m_Text.m_nShadowColor = 0;
  layout.m_Text.m_uShadowAlpha = kMiniShadowAlpha;
  layout.m_Text.m_nFlags = kMiniTextFlags;
  layout.m_dOutlineWidth = 0.0;
  layout.m_uOutlineColor = 0;
  layout.m_uOutlineOpacity = kMiniShadowAlpha;
  return layout;
}

bool CGoalMgr::RebuildMiniDisplay() {
  std::string sLine;
  BuildGoalLine(&sLine);
  CImage* pEmpty = MiniFrame(kMiniEmptyFrame);
  CImage* pShown = MiniFrame(kMiniShownFrame);
  if (pEmpty == nullptr || pShown == nullptr) {
    LogPrintf("CGoalMgr::RebuildMiniDisplay() - %s has no frames 0 and 1\n", kMiniSetName);
    return false;
  }
  if (!CopyImageConverted(pShown, pEmpty)) {
    LogPrintf("CGoalMgr::RebuildMiniDisplay() - cannot copy the empty display\n");
    return false;
  }
  if (!DrawTextWithShadow(MiniGoalTextLayout(sLine.size()), pShown, MiniGoalDisplayText(sLine).c_str(), nullptr)) {
    // The shadow pass may have painted the frame before the text failed: the empty display goes back.
    CopyImageConverted(pShown, pEmpty);
    LogPrintf("CGoalMgr::RebuildMiniDisplay() - cannot draw the goal line\n");
    return false;
  }
  MarkTopBarRedraw();
  return true;
}

bool CreateMiniGoalDisplay() {
  CDynamicMgr* pMgr = g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
  if (pMgr == nullptr)
    return false;
  return pMgr->CreateSpriteWithLogicName(kMiniTemplate, kMiniGoalDisplayKind, 0, 0, kMiniDepth, 0) != nullptr;
}

void StartMiniGoalDisplayLogic(uint32_t nDelayMs) {
  if (!g_Wap.IsValid())
    return;
  CDynamic* pSprite = FindLiveSpriteOfKind(kMiniGoalDisplayKind);
  if (pSprite == nullptr || pSprite->m_pLogic == nullptr)
    return;
  RunSpriteLogic(pSprite);
  pSprite->m_pLogic->m_uDelay = nDelayMs;
}

int32_t GoalMiniLogic(CDynamic* pObject) {
  CLogic* pLogic = pObject->m_pLogic;
  if (pLogic == nullptr)
    return 1;
  if (pLogic->m_nState == kLogicStateStart) {
    // The sprite shows the drawn frame, so every rebuild of the display is on screen.
    if (pObject->GetType() == kWapTypeSprite)
      static_cast<CSprite*>(pObject)->SetImageSetByName(kMiniSetName, kMiniShownFrame);
    pLogic->m_nState = kMiniLogicStateShown;
  }
  PlaceMiniGoalDisplay(pObject);
  return 1;
}

int32_t GoalMiniBarLogic(CDynamic* pObject) {
  if (FindLiveSpriteOfKind(kMiniGoalDisplayKind) != nullptr)
    return 1;
  pObject->AddWapFlags(kDynFlagDelete);
  return 0;
}
