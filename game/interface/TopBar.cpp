// The top bar: its plates, numbers, icons and goal checks, the goal line with its check marks, the level timer
// it starts, its save block, the best-time answers and the bar splash.
#include "game/interface/TopBar.h"
#include "game/interface/InterfaceHost.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Src/core/KivFileBytes.h"
#include "Src/graphics/KivFontFamily.h"
#include "Src/graphics/KivText.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/BestTimesMgr.h"
#include "game/base/GameDrawUtils.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameUtils.h"
#include "game/base/LevelMgr.h"
#include "game/base/LevelTimer.h"
#include "game/base/NumberSprites.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/base/UserMgr.h"
#include "game/interface/Bar.h"
#include "game/world/GenericLogics.h"
#include "game/world/MapQueries.h"
#include "game/world/WorldHost.h"

constinit CTopBar g_TopBar;
constinit bool g_bTopBarNoSlide = false;

namespace {

constexpr const char* kMainSet = "GAME_TOPBAR_MAIN";
constexpr const char* kSideSet = "GAME_TOPBAR_MAIN_DRAW";
// The untouched plate picture. RedrawTopBar copies it into kWorkingFrame, which is the frame the
// centre plate shows and the one the goal line is drawn into.
constexpr int32_t kCleanFrame = 0;
constexpr int32_t kWorkingFrame = 1;
constexpr int32_t kLeftFrame = 2;
constexpr int32_t kRightFrame = 3;
constexpr const char* kAppealSet = "GAME_TOPBAR_NUMBERS_APPEAL";
constexpr const char* kAppealNegSet = "GAME_TOPBAR_NUMBERS_APPEALNEG";

// The numbers follow the centre plate at their y minus this.
constexpr int32_t kCentreRestY = 26;
constexpr int32_t kNumberDepth = 2550;
constexpr int32_t kNumberY = 15;
constexpr int32_t kAppealSplashX = 325;
constexpr int32_t kAppealSplashY = 15;
// While the play sub-state has this value, an appeal change updates the number without a splash.
constexpr int32_t kLevelStartSubState = 1;

// The goal line.
constexpr int32_t kGoalRow = 42;
constexpr int32_t kGoalLineLeft = 32;
constexpr int32_t kGoalLineRight = 1022;
constexpr int32_t kGoalTextSize = 900;
// The room kept between the goal line's end and the menu button.
constexpr int32_t kGoalLineButtonGap = 4;
constexpr int32_t kGoalTextFlags = 0x810;  // clipped to the rectangle, one line
constexpr uint8_t kGoalShadowAlpha = 128;
constexpr int32_t kCheckOffsetX = 6;
constexpr int32_t kCheckOffsetY = 5;
// The text engine draws a line's own pass at full opacity and the shadow passes below it.
constexpr int32_t kFinalPassAlpha = 255;

constexpr int32_t kSplashStartMs = 50;
constexpr int32_t kSplashEndMs = 550;

// One of the three plates: its kind, logic name, image set and frame, place and depth, and whether
// its logic is run once right after creation.
struct Plate {
  int32_t nKind;
  const char* pszLogic;
  const char* pszSet;
  int32_t nFrame;
  int32_t x;
  int32_t y;
  int32_t z;
  bool bRunLogic;
};

// The centre plate is made off screen at y -99 and placed by its own logic. It sits one depth
// below the side plates, which sit one depth below the numbers at 2550.
constexpr Plate kPlates[] = {
    {kTopBarCentreKind, "TopBarCenterDisplayLogic", kMainSet, kWorkingFrame, 512, -99, 2548, false},
    {kTopBarLeftKind, "TopBarSideDisplayLogic", kSideSet, kLeftFrame, -100, 0, 2549, true},
    {kTopBarRightKind, "TopBarSideDisplayLogic", kSideSet, kRightFrame, 1124, 0, 2549, true},
};

constexpr int32_t kKilledKinds[] = {29501, 29502, 29503, 29504, 29505, 29506, 29507, 29508, 29509,
                                    29515, 29516, 29517, 29521, 29522, 29523, 29524, 29525};
constexpr int32_t kHiddenKinds[] = {kTopBarCentreKind, kTopBarLeftKind, kTopBarRightKind};

constexpr int32_t kFirstBestTimeTrack = 2;
constexpr int32_t kLastBestTimeTrack = 5;

CDynamicMgr* SceneSprites() {
  return g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
}

CImage* MainFrame(int32_t nFrame) {
  if (!g_Wap.IsValid() || g_Wap.m_pImageMgr == nullptr)
    return nullptr;
  return g_Wap.m_pImageMgr->GetImage(kMainSet, nFrame);
}

bool HasImageSet(const char* pszSet) {
  return g_Wap.IsValid() && g_Wap.m_pImageMgr != nullptr && g_Wap.m_pImageMgr->HasImageSet(pszSet);
}

CSprite* CreatePiece(const char* pszLogic, int32_t nKind, int32_t x, int32_t y, int32_t z) {
  CDynamicMgr* pMgr = SceneSprites();
  return pMgr != nullptr ? pMgr->CreateSpriteWithLogicName(pszLogic, nKind, x, y, z, 0) : nullptr;
}

// A number of the table, its logic told to follow the centre plate.
CSpriteNum* CreateNumber(int32_t nIndex, int32_t nKind, int32_t nValue, const char* pszSet, int32_t x, int32_t nWidth,
                         int32_t nSpacing, uint32_t uFlags) {
  CSpriteNum* pNum = CreateSpriteNum(nKind, nValue, pszSet, x, kNumberY, kNumberDepth, nWidth, nSpacing, uFlags);
  if (pNum == nullptr)
    return nullptr;
  // The offset is 15 - 26 = -11, so FollowTopBarCentre puts the number at the centre plate's y -
  // 11, which is y 15 while the plate rests at y 26.
  if (pNum->m_pLogic != nullptr)
    pNum->m_pLogic->m_nWorkA[kWordTopBarOffset] = kNumberY - kCentreRestY;
  // The serial goes into the slot of the number's index (appeal 0, power 1, world 2, level 3),
  // which GetTopBarNumber checks.
  g_TopBar.m_auNumSerials[nIndex] = pNum->GetSerial();
  return pNum;
}

bool IsBestTimeTrack(int32_t nTrack) {
  return nTrack >= kFirstBestTimeTrack && nTrack <= kLastBestTimeTrack;
}

// Every font of the list takes the handler (or gives it up with null).
void SetHandlerOnFonts(CKivFontCustomCharHandler* pHandler) {
  // The list the text drawing uses: the program's own list once the start-up has set it.
  const CKivText* pFonts = g_pTextFonts != nullptr ? g_pTextFonts : &g_TextFonts;
  for (CKivTextFont* pFont = pFonts->GetFirstFont(); pFont != nullptr; pFont = pFont->GetNext()) {
    if (pFont->m_pFamily != nullptr)
      pFont->m_pFamily->SetCustomCharHandler(pHandler);
  }
}

// Draws one line into the working frame in "Primary" at size 900, white, with a half-opaque black
// shadow one pixel down and right, shrunk step by step to fit the band. Returns false when the
// frame is missing, else the drawer's result.
bool DrawTopBarGoalLine(int32_t nLineFlags, int32_t y, const char* pszText) {
  CImage* pImage = MainFrame(kWorkingFrame);
  if (pImage == nullptr)
    return false;
  GameTextLayout layout;
  std::strcpy(layout.m_Text.m_szFontName, "Primary");
  layout.m_Text.m_nSizeY = kGoalTextSize;
  layout.m_Text.m_nColor = 0xFFFFFF;
  layout.m_Text.m_uAlpha = 255;
  layout.m_Text.m_nShadowOffsetX = 1;
  layout.m_Text.m_nShadowOffsetY = 1;
  layout.m_Text.m_nShadowColor = 0;
  layout.m_Text.m_uShadowAlpha = kGoalShadowAlpha;
  layout.m_Text.m_nFlags = kGoalTextFlags | nLineFlags;
  layout.m_rc = TopBarGoalLineRect(y);
  return DrawTextShrinkToFit(&layout, pImage, pszText, kShrinkTextStep);
}

// Whether the goal line writes a '#' for the goal in the slot: as it is built, a goal past the list's end
// stands for a '#' (so a stray '#' still takes a check), and one that is missing, waits to be revealed or has
// no short text writes none.
bool HasGoalMark(int32_t nSlot) {
  // The count is clamped to 0..kMaxGoals, so a negative count gives 0, and then every slot counts
  // as having a mark.
  if (nSlot >= std::clamp(InterfaceHost().GetGoalCount(), 0, kMaxGoals))
    return true;
  GoalSlot goal;
  std::string sText;
  return InterfaceHost().GetGoalSlot(nSlot, &goal) && !goal.bConcealed &&
         InterfaceHost().GetGoalMiniText(nSlot, &sText) && !sText.empty();
}

}  // namespace

KivRect TopBarGoalLineRect(int32_t y) {
  int32_t nRight = kGoalLineRight;
  const CKivGuiCtrl* pMenu = g_PlayGuiList.FindCtrl(kPlayMenuButtonId);
  // A button at or left of x 32 is ignored, and the band keeps its full width.
  if (pMenu != nullptr && pMenu->m_nLeft > kGoalLineLeft)
    nRight = std::min(nRight, pMenu->m_nLeft - kGoalLineButtonGap);
  // Narrowed alike on the left, the band keeps its centre: a line that fits stays where it always was.
  const int32_t nLeft = std::min(kGoalLineLeft + (kGoalLineRight - nRight), nRight);
  // For a menu button at x 900, right is 896 and left is 32 + 126 = 158, which keeps the centre at
  // 527 as with the full band. A button at x 100 gives right 96 and left min(958, 96) = 96, an
  // empty band. The band is 16 pixels tall around y.
  return {nLeft, y - 8, nRight, y + 8};
}

// Null for an index outside 0-3, for a number never made (such as power without structures), or
// for one the scene no longer lists under the stored serial.
CSpriteNum* GetTopBarNumber(int32_t nIndex) {
  CSpriteNum* const apNums[] = {g_TopBar.m_pAppealNum, g_TopBar.m_pPowerNum, g_TopBar.m_pWorldNum,
                                g_TopBar.m_pLevelNum};
  if (nIndex < 0 || nIndex >= 4 || apNums[nIndex] == nullptr)
    return nullptr;
  CDynamicMgr* pMgr = g_Wap.m_pDynamicMgr;
  if (pMgr == nullptr || g_TopBar.m_auNumSerials[nIndex] == 0)
    return nullptr;
  CDynamic* p = pMgr->FindDynamicBySerial(g_TopBar.m_auNumSerials[nIndex]);
  // An object found under the serial counts only if it is this very number, so a reused serial
  // gives null.
  return p == static_cast<CDynamic*>(apNums[nIndex]) ? apNums[nIndex] : nullptr;
}

// Order matters. The timer and old sprites are cleared before the state reset, and the mode is
// taken from the current track. The level timer is started only when the displays were made, which
// needs mode 1; otherwise false is returned and the timer stays cleared.
bool InitTopBar() {
  g_LevelTimer.Clear();
  RemoveTopBarSprites();
  ClearTopBarState();
  g_TopBar.m_nMode = g_Track;
  g_bTopBarNoSlide = false;
  // A best time is shown only on tracks 2-5, for a level below kBestTimesLevels, with a stored
  // time below kNoBestTime.
  g_TopBar.m_bHasBestTime =
      IsBestTimeTrack(g_Track) && g_nCurrentLevel < kBestTimesLevels && GetLevelBestTime() < kNoBestTime;
  if (!CreateTopBarDisplays())
    return false;
  constexpr uint32_t kMsPerSecond = 1000;
  // Seconds become milliseconds, so a 90 s star time becomes 90000.
  g_LevelTimer.Init(static_cast<uint32_t>(g_LevelMgr.m_nLevelTimeSecs1Star) * kMsPerSecond,
                    static_cast<uint32_t>(g_LevelMgr.m_nLevelTimeSecs2Stars) * kMsPerSecond,
                    static_cast<uint32_t>(g_LevelMgr.m_nLevelTimeSecs3Stars) * kMsPerSecond);
  return true;
}

void ClearTopBarState() {
  // Nulls the numbers, zeroes the serials and sets mode 0 without killing any sprite; InitTopBar
  // and RestoreTopBar kill the sprites first.
  g_TopBar = CTopBar{};
}

void RemoveTopBarSprites() {
  for (int32_t nKind : kKilledKinds)
    KillSpritesOfKind(nKind, false);
  for (int32_t nKind : kHiddenKinds)
    KillAndHideSpritesOfKind(nKind);
}

bool CreateTopBarDisplays() {
  // Killing first keeps a repeated call from doubling the pieces; a plate whose image set is not
  // loaded is then skipped.
  RemoveTopBarSprites();
  for (const Plate& plate : kPlates) {
    if (!HasImageSet(plate.pszSet))
      continue;
    CSprite* pSprite = CreatePiece(plate.pszLogic, plate.nKind, plate.x, plate.y, plate.z);
    if (pSprite == nullptr)
      continue;
    pSprite->SetImageSetByName(plate.pszSet, plate.nFrame);
    if (plate.bRunLogic)
      RunSpriteLogic(pSprite);
  }
  // The plates are made in every mode. Only mode 1 goes on to the numbers, and any other mode
  // returns false.
  if (g_TopBar.m_nMode != 1)
    return false;
  return CreateTopBarNumbers();
}

bool CreateTopBarNumbers() {
  const bool bTutorial = CLevelMgr::IsTrackOneTownOne();
  const bool bStructures = g_LevelMgr.HasAvailableStructures();
  // With structures and in the tutorial, P = 575 - 32 = 543, which puts the points icon at 543,
  // the world number at 578 and the gnome at 503. L is 690 in the tutorial, else 850, with the
  // level number 28 pixels to its right.
  const int32_t P = (bStructures ? 575 : 525) - (bTutorial ? 32 : 0);
  const int32_t L = bTutorial ? 690 : 850;

  g_TopBar.m_pAppealNum = CreateNumber(0, kTopBarAppealKind, 0, kAppealSet, 345, 4, 1, 0x220);
  CreatePiece("TopBarSmileyLogic", kTopBarSmileyKind, 325, kNumberY, kNumberDepth);
  // The power pieces exist only with structures. Otherwise m_pPowerNum stays null and slot 1 keeps
  // serial 0.
  if (bStructures) {
    CreatePiece("TopBarPowerLogic", kTopBarPowerKind, 450, 10, kNumberDepth);
    g_TopBar.m_pPowerNum =
        CreateNumber(1, kTopBarPowerKind, ComputePowerUse(), "GAME_TOPBAR_NUMBERS_POWER", 469, 3, -1, 0);
  }
  CreatePiece("TopBarPointsLogic", kTopBarPointsKind, P, kNumberY, kNumberDepth);
  g_TopBar.m_pWorldNum =
      CreateNumber(2, kTopBarPointsKind, g_CurrentUser.WorldPoints, "GAME_TOPBAR_NUMBERS_WORLD", P + 35, 9, -1, 0x20);
  CreatePiece("TopBarGnomeLogic", kTopBarGnomeKind, P - 40, kNumberY, kNumberDepth + 1);
  CreatePiece("TopBarLevelLogic", kTopBarLevelKind, L, kNumberY, kNumberDepth);
  g_TopBar.m_pLevelNum =
      CreateNumber(3, kTopBarLevelKind, g_nCurrentLevel, "GAME_TOPBAR_NUMBERS_LEVEL", L + 28, 4, -1, 0x20);
  CreateTopBarGoalChecks();
  return true;
}

void CreateTopBarGoalChecks() {
  for (int32_t i = 0; i < kTopBarGoalSlots; ++i) {
    // Every check starts at (0, 38). Its logic reads its slot from the work word set below, and a
    // failed check keeps serial 0, which later lookups skip.
    CSprite* pCheck = CreatePiece("TopBarGoalCheckLogic", kTopBarGoalCheckKind, 0, 38, kNumberDepth);
    if (pCheck == nullptr || pCheck->m_pLogic == nullptr) {
      g_TopBar.m_auGoalChecks[i] = 0;
      continue;
    }
    pCheck->m_pLogic->m_nWorkA[kWordTopBarSlot] = i;
    g_TopBar.m_auGoalChecks[i] = pCheck->GetSerial();
  }
}

// Runs once per frame. It advances the timer, refreshes the numbers through GetTopBarNumber so
// that a number the scene dropped is skipped, and redraws the goal line when marked.
void UpdateTopBar() {
  g_LevelTimer.Update();
  if (CSpriteNum* pWorld = GetTopBarNumber(2))
    pWorld->m_nValue = g_CurrentUser.WorldPoints;
  if (CSpriteNum* pAppeal = GetTopBarNumber(0)) {
    const int32_t nAppeal = g_nAppeal;
    const char* pszSet = kAppealSet;
    // Appeal -5 shows a minus prefix from the negative set, 5 shows a plus prefix from the normal
    // set, and 0 shows no prefix.
    if (nAppeal < 0) {
      pAppeal->m_uNumFlags |= kSpriteNumPrefix;
      pAppeal->m_nPrefixFrame = kSpriteNumMinusFrame;
      pszSet = kAppealNegSet;
    } else if (nAppeal > 0) {
      pAppeal->m_uNumFlags |= kSpriteNumPrefix;
      pAppeal->m_nPrefixFrame = kSpriteNumPlusFrame;
    } else {
      pAppeal->m_uNumFlags &= ~kSpriteNumPrefix;
    }
    // The image set is swapped and the splash shown only when the value changes, not on every
    // frame the sign holds.
    if (pAppeal->m_nValue != nAppeal) {
      pAppeal->m_nValue = nAppeal;
      pAppeal->SetImageSetByNameFirst(pszSet);
      if (WorldHost().GetPlaySubState() != kLevelStartSubState)
        ShowWhiteBarSplash(kAppealSplashX, kAppealSplashY);
    }
  }
  if (CSpriteNum* pPower = GetTopBarNumber(1))
    pPower->m_nValue = ComputePowerUse();
  if (g_TopBar.m_bRedrawPending)
    RedrawTopBar();
}

bool RedrawTopBar() {
  CImage* pClean = MainFrame(kCleanFrame);
  CImage* pWorking = MainFrame(kWorkingFrame);
  // The copy restores the clean plate, so the new goal line is drawn on a fresh picture rather
  // than over the old line.
  const bool bCopied = pClean != nullptr && pWorking != nullptr && CopyImageConverted(pWorking, pClean);
  if (bCopied && g_TopBar.m_nMode == 1)
    DrawTopBarGoalTexts();
  // The pending mark is cleared even when the copy fails, so a failed redraw waits for the next
  // MarkTopBarRedraw.
  g_TopBar.m_bRedrawPending = false;
  return bCopied;
}

void MarkTopBarRedraw() {
  g_TopBar.m_bRedrawPending = true;
}

CTopBarCharHandler& GetTopBarCharHandler() {
  // One handler lasts for the program's life, because the fonts hold a pointer to it while the
  // goal line draws.
  static CTopBarCharHandler handler;
  return handler;
}

void DrawTopBarGoalTexts() {
  std::string sLine1;
  std::string sLine2;
  const int32_t nLines = InterfaceHost().GetGoalsText(&sLine1, &sLine2);
  // With no goal text the checks are left where they were. Only the first line is ever drawn.
  if (nLines < 1 || sLine1.empty())
    return;
  if (CDynamicMgr* pMgr = SceneSprites()) {
    // Every check is parked first, so a check that no '#' claims stays where its logic hides it.
    for (uint32_t uSerial : g_TopBar.m_auGoalChecks) {
      CSprite* pCheck = uSerial != 0 ? pMgr->FindSpriteBySerial(uSerial) : nullptr;
      if (pCheck != nullptr) {
        pCheck->m_nX = kTopBarParkedCheck;
        pCheck->m_nY = kTopBarParkedCheck;
      }
    }
  }
  CTopBarCharHandler& handler = GetTopBarCharHandler();
  handler.m_pTopBar = &g_TopBar;
  handler.m_nNextCheck = 0;
  // The handler is installed for this one line only and removed straight after, so other text
  // drawing moves no checks. Nulling m_pTopBar keeps any late call inert.
  SetHandlerOnFonts(&handler);
  DrawTopBarGoalLine(0, kGoalRow, sLine1.c_str());
  SetHandlerOnFonts(nullptr);
  handler.m_pTopBar = nullptr;
}

// Returns false on every path and changes neither the character nor the pen.
bool CTopBarCharHandler::OnDrawChar(uint32_t& uChar, int32_t& /*nIndex*/, int32_t& nPenX, int32_t& nPenY) {
  m_bSeen = true;
  // Measuring and the shadow passes leave the checks alone: only the line's own pass places them, so each
  // '#' moves one check once.
  if (uChar != '#' || m_pTopBar == nullptr || m_Line.m_nAlpha != kFinalPassAlpha)
    return false;
  // The goal line leaves out every goal still waiting to be revealed; their checks are passed over.
  while (m_nNextCheck < kTopBarGoalSlots && !HasGoalMark(m_nNextCheck))
    ++m_nNextCheck;
  if (m_nNextCheck >= kTopBarGoalSlots)
    return false;
  CDynamicMgr* pMgr = SceneSprites();
  const uint32_t uSerial = m_pTopBar->m_auGoalChecks[m_nNextCheck];
  if (CSprite* pCheck = pMgr != nullptr && uSerial != 0 ? pMgr->FindSpriteBySerial(uSerial) : nullptr) {
    // The pen is divided by 64, so a pen at (6400, 2048) puts the check at (106, 37).
    pCheck->m_nX = nPenX / 64 + kCheckOffsetX;
    pCheck->m_nY = nPenY / 64 + kCheckOffsetY;
  }
  // The slot advances even when its sprite is gone, so the next '#' still takes the next slot.
  ++m_nNextCheck;
  return false;
}

uint8_t* SaveTopBar(uint8_t* pBlock, size_t nSize) {
  // Needs the full 72 bytes, the mode's 4 plus the timer's 68; the timer writes into what is left
  // after the mode.
  if (pBlock == nullptr || nSize < kTopBarSaveBytes)
    return nullptr;
  uint8_t* p = Kiv_PutI32(pBlock, g_TopBar.m_nMode);
  return g_LevelTimer.Save(p, nSize - 4);
}

const uint8_t* RestoreTopBar(const uint8_t* pBlock, size_t nSize) {
  // Everything is cleared first, so a failed restore leaves no bar and a cleared timer.
  g_LevelTimer.Clear();
  RemoveTopBarSprites();
  ClearTopBarState();
  if (pBlock == nullptr || nSize < 4) {
    LogPrintf("RestoreTopBar() - the block needs %zu bytes, %zu left\n", kTopBarSaveBytes, nSize);
    return nullptr;
  }
  uint32_t uMode = 0;
  // The mode is read as four bytes, lowest first, so bytes 01 00 00 00 give mode 1.
  for (int i = 0; i < 4; ++i)
    uMode |= static_cast<uint32_t>(pBlock[i]) << (8 * i);
  g_TopBar.m_nMode = static_cast<int32_t>(uMode);
  // Only the mode's 4 bytes are checked here; the timer's loader judges the rest.
  const uint8_t* pEnd = g_LevelTimer.Load(pBlock + 4, nSize - 4);
  if (pEnd == nullptr)
    return nullptr;
  // The best-time flag is taken from the manager for the track, and the displays are rebuilt from
  // the restored mode; their result does not change the return.
  g_TopBar.m_bHasBestTime = g_BestTimesMgr.HasBestTime(g_Track);
  CreateTopBarDisplays();
  return pEnd;
}

int32_t GetLevelBestTime() {
  if (!IsBestTimeTrack(g_Track) || g_nCurrentLevel < 0 || g_nCurrentLevel >= kBestTimesLevels)
    return kNoBestTime;
  return g_BestTimesMgr.GetTime(g_Track, g_nCurrentLevel);
}

void ShowTopBarBestTime() {}

void UpdateTopBarBestTime() {
  // Only ever clears the flag. Once the level's best time is gone, the flag is dropped and the bar
  // redrawn once; nothing here sets it again.
  if (!g_TopBar.m_bHasBestTime)
    return;
  if (GetLevelBestTime() == kNoBestTime || !IsBestTimeTrack(g_Track)) {
    g_TopBar.m_bHasBestTime = false;
    RedrawTopBar();
  }
}

bool ShowBarSplash(int32_t x, int32_t y, int32_t z, const char* pszSuffix) {
  CSprite* pSplash = CreatePiece("AniAlphaForwardCustomLogic", kBarSplashKind, x, y, z);
  // False when there is no scene or the sprite has no logic.
  if (pSplash == nullptr || pSplash->m_pLogic == nullptr)
    return false;
  const std::string sSet = std::string("GAME_BAR_SPLASH") + (pszSuffix != nullptr ? pszSuffix : "");
  pSplash->SetImageSetByNameFirst(sSet.c_str());
  pSplash->StartAniByName("GAME_FORWARD100");
  LogicTweenWords w(*pSplash->m_pLogic);
  // The fade window opens 50 ms after now and closes 500 ms later, both on game time.
  w.m_nTweenStart = g_GameTime + kSplashStartMs;
  w.m_nTweenEnd = g_GameTime + kSplashEndMs;
  return true;
}
