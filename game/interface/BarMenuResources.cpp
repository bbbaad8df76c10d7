// The money, workers and materials tabs: the conversion of world points into cash and the way to the store,
// the rent meter and the goal list; the worker and material packages, each starting the player's timed order.
#include "game/interface/BarMenuResources.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Src/core/KivNamedVars.h"
#include "Src/core/KivTextUtil.h"
#include "Src/graphics/KivText.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameSettings.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameUtils.h"
#include "game/base/HouseData.h"
#include "game/base/InterfaceIds.h"
#include "game/base/LevelMgr.h"
#include "game/base/MapTypes.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/base/UserMgr.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenus.h"
#include "game/interface/BarMeters.h"
#include "game/interface/InterfaceHost.h"
#include "game/world/MapQueries.h"
#include "game/world/PersonList.h"
#include "game/world/Player.h"
#include "game/world/Sales.h"
#include "game/world/SoundCues.h"
#include "game/world/Talks.h"
#include "game/world/WorldHost.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"
#include "platform/window/WindowTypes.h"

namespace {

// The price row of a worker or materials order starts where the description does, right of the tab's picture
// (drawn 96 pixels wide about x 64): further left it would be written across the picture.
constexpr int32_t kOrderRowOriginX = -4;

// The goal lines the money menu drew last, in its plate's pixels, by goal index.
struct GoalLine {
  // False for any goal the last drawing of the list skipped; xIconLeft is the icon's left edge and
  // yMiddle the icon's vertical middle, both relative to the plate.
  bool bShown = false;
  int32_t xIconLeft = 0;
  int32_t yMiddle = 0;
};
// Cleared and refilled by each DrawGoalList and read by GetMoneyMenuGoalPoint, which adds the
// plate's origin to turn these plate pixels into screen points.
GoalLine g_aGoalLines[kMaxGoals];

// A frame with its size (one not drawn yet waits in the archive without one); null when missing.
const CImage* SizedImage(const char* pszSet, int32_t nFrame) {
  // Looks the frame up, then loads it when its width is still unset and it has an archive item, so
  // a frame not yet drawn gets its real size; a frame whose width stays at zero counts as missing.
  CImage* pImage = g_Wap.m_pImageMgr != nullptr ? g_Wap.m_pImageMgr->GetImage(pszSet, nFrame) : nullptr;
  if (pImage != nullptr && pImage->m_nWidth <= 0 && pImage->GetRezItem() != nullptr)
    pImage->Load();
  return pImage != nullptr && pImage->m_nWidth > 0 ? pImage : nullptr;
}
// The open-menu type that GetMoneyMenuMeterPoint and GetMoneyMenuGoalPoint require before they
// report a point.
constexpr int32_t kMoneyMenuType = 1;
// The rent meter's picture and where the plate shows it.
constexpr const char* kMoneyMeterSet = "GAME_BAR_METERS_MONEY";
constexpr int32_t kMoneyMeterFrame = 2;
constexpr int32_t kMoneyMeterX = 320;
constexpr int32_t kMoneyMeterY = 51;

// Text colour shared by the goal list and the rent lines.
constexpr uint32_t kWhite = 0xFFFFFFu;
// Model numbers passed to IsModelOwnedIdle: owning the worker one, or either of the two material
// ones, adds the service line to that tab's description.
constexpr int32_t kWorkerServiceModel = 200;
constexpr int32_t kMaterialServiceModel = 201;
constexpr int32_t kMaterialYardModel = 19;
// Where the money tab's splash rises, and its particle frame.
constexpr int32_t kMoneyTabX = 145;
constexpr int32_t kMoneySplashFrame = 1;
// Vertical position of every worker and material order button.
constexpr int32_t kResButtonY = 701;

CImageSet* FindBarImageSet(const char* pszName) {
  // Null while the Wap or its image manager is unavailable; DrawGoalList then stops drawing.
  return g_Wap.IsValid() && g_Wap.m_pImageMgr != nullptr ? g_Wap.m_pImageMgr->FindImageSet(pszName) : nullptr;
}

// Lines the last text drawn took.
int32_t LastTextLines() {
  // Falls back to one line when there are no fonts, so the goal list adds no wrap spacing.
  return g_pTextFonts != nullptr ? g_pTextFonts->m_nLastNumLines : 1;
}

std::string Money(int32_t nAmount) {
  // Formats into a fixed buffer and returns a std::string copy, so callers can pass .c_str()
  // straight into named variables.
  char sz[kFormatBufferSize] = {};
  FormatMoney(sz, nAmount);
  return sz;
}

std::string Grouped(int32_t nAmount) {
  char sz[kFormatBufferSize] = {};
  FormatNumberWithSeparators(nAmount, sz, nullptr);
  return sz;
}

std::string Localized(const char* pszKey) {
  char sz[kLocalizedCopySize] = {};
  GetLocalizedTextCopy(pszKey, sz);
  return sz;
}

// A bar sprite with its own picture that keeps its offset from the bar display.
CSprite* CreateBarSprite(const char* pszLogic, int32_t nId, int32_t x, int32_t y, int32_t z, const char* pszSet,
                         int32_t nFrame) {
  if (!g_Wap.IsValid() || g_Wap.m_pDynamicMgr == nullptr)
    return nullptr;
  // The sprite is created at the given position and depth, and then gets its picture set by name.
  CSprite* pSprite = g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName(pszLogic, nId, x, y, z, 0);
  if (pSprite == nullptr)
    return nullptr;
  pSprite->SetImageSetByName(pszSet, nFrame);
  if (pSprite->m_pLogic != nullptr)
    pSprite->m_pLogic->m_nGameValues[kBarOffsetGameValue] = y - kBarRestY;
  return pSprite;
}

// The description row of the workers and materials tabs, with the service's line when it is owned.
std::string Description(const char* pszKey, const char* pszServiceKey, bool bServiceOwned) {
  std::string s = Localized(pszKey);
  // The service sentence is appended after a space only when its model is owned; the result is
  // then cut to 255 characters.
  if (bServiceOwned)
    s += " " + Localized(pszServiceKey);
  return s.substr(0, 255);
}

}  // namespace

// --- Shared helpers -----------------------------------------------------------------------------------------

bool GetMoneyMenuMeterPoint(int32_t* px, int32_t* py) {
  const CImage* pMeter = SizedImage(kMoneyMeterSet, kMoneyMeterFrame);
  int32_t xPlate = 0, yPlate = 0;
  // Returns false when the frame is missing, the money menu is not the open one, or the plate has
  // no origin; the outputs are then left untouched.
  if (pMeter == nullptr || GetOpenBarMenuType() != kMoneyMenuType || !GetBarMenuPlateOrigin(&xPlate, &yPlate))
    return false;
  *px = xPlate + kMoneyMeterX - pMeter->m_nCentreX + pMeter->m_nWidth;
  *py = yPlate + kMoneyMeterY - pMeter->m_nCentreY + pMeter->m_nHeight / 2;
  return true;
}

bool GetMoneyMenuGoalPoint(int32_t nGoal, int32_t* px, int32_t* py) {
  // yFirst stays at -1 until a line matches, which marks the case where no goal was found.
  int32_t xPlate = 0, yFirst = -1, yLast = -1;
  for (int32_t i = 0; i < kMaxGoals; ++i) {
    const GoalLine& line = g_aGoalLines[i];
    // A goal of -1 takes every shown line; any other value takes only that index, and only if its
    // line was drawn.
    if (!line.bShown || (nGoal >= 0 && i != nGoal))
      continue;
    // The x is the leftmost icon among the matched lines, so the arrow clears all of them.
    xPlate = yFirst < 0 ? line.xIconLeft : std::min(xPlate, line.xIconLeft);
    yLast = line.yMiddle;
    if (yFirst < 0)
      yFirst = line.yMiddle;
  }
  int32_t xTab = 0, yTab = 0;
  if (yFirst < 0 || GetOpenBarMenuType() != kMoneyMenuType || !GetBarMenuPlateOrigin(&xTab, &yTab))
    return false;
  *px = xTab + xPlate;
  *py = yTab + (yFirst + yLast) / 2;
  return true;
}

GoalListLayout GetGoalListLayout(int32_t nVisibleGoals) {
  // The default {6, 70, 24} applies to zero goals; more than four keep that top but tighten the
  // step to 21. Fewer goals start lower and sit further apart: three give {11, 75, 27}.
  GoalListLayout layout{6, 70, 24};
  if (nVisibleGoals > 4)
    layout.nStep = 21;
  else if (nVisibleGoals == 4)
    layout = {9, 73, 25};
  else if (nVisibleGoals == 3)
    layout = {11, 75, 27};
  else if (nVisibleGoals == 2)
    layout = {11, 75, 29};
  else if (nVisibleGoals == 1)
    layout = {11, 75, 31};
  return layout;
}

int32_t GetPlotHouseKind(const PlotRecord* pPlot) {
  // Without a plot the result is kHouseKindNone, and GetHouseKind is not called.
  return pPlot != nullptr ? GetHouseKind(&pPlot->House) : kHouseKindNone;
}

bool ShowWorkerMessage(const char* pszTopic) {
  // A worker already talking is not interrupted; the click then gets the bad sound instead.
  if (!g_Worker.IsTalking()) {
    CTalkTopic* pTopic = pszTopic != nullptr ? FindTalkTopic(pszTopic) : nullptr;
    CTalkItem* pItem = pTopic != nullptr ? GetNextTalkItem(pTopic) : nullptr;
    // Returns true only when a talk item was found and shown; a null or unknown topic, or a topic
    // with no next item, falls through to the bad sound.
    if (pItem != nullptr && g_Worker.ShowTalkText(pTopic, pItem, 0, false))
      return true;
  }
  PlayBadBarButtonClickSound();
  return false;
}

bool PostGameWindowCommand(int32_t nId, intptr_t lParam) {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  // The command is posted, not sent, so the game window handles it later; failure only logs and
  // returns false.
  if (pSystem == nullptr || InterfaceHost().GetGameWindow() == 0 ||
      !pSystem->PostMessage(InterfaceHost().GetGameWindow(), plat::WM_COMMAND, static_cast<uintptr_t>(nId), lParam)) {
    LogPrintf("PostGameWindowCommand : no window took command %i\n", nId);
    return false;
  }
  return true;
}

bool IsTutorialGuidedStep() {
  // Requires both the tutorial town and the world's tutorial flag; the tutorial town alone is not
  // enough.
  return CLevelMgr::IsTrackOneTownOne() && WorldHost().IsTutorial();
}

// --- Money ----------------------------------------------------------------------------------------------------

CBarMenuBase* CBarMenuMoney::Make() {
  return new CBarMenuMoney;
}

void CBarMenuMoney::RemoveButtons() {
  // Removes the whole id range, so the convert button and the buy button both go, whichever of the
  // two was created.
  RemoveBarControls(kConvertWorldPointsId, kBuyWorldPointsId);
}

bool CBarMenuMoney::CreateButtons() {
  // Clears the previous button first, so a rebuild after a conversion cannot leave both buttons.
  RemoveButtons();
  if (!InterfaceHost().IsPlayRunning())
    return false;
  // The tutorial town gets no button but still counts as success.
  if (CLevelMgr::IsTrackOneTownOne())
    return true;
  const int32_t nCost = g_FeatureMgr.m_nWorldPointsConvertCost;
  // Below the conversion cost, the store button takes the convert button's place and position.
  if (g_CurrentUser.WorldPoints < nCost)
    return AddButtonWithLocalizedLabel(kBuyWorldPointsId, 102, 696, "GAME_BAR_BUTTONS_BUYWORLDPOINTS",
                                       "KIS_MONEY_BUY_WORLD_POINTS", false, false, 5, 86, false, false);
  CKivNamedVars vars;
  vars.AddText("Points", Grouped(nCost).c_str());
  vars.AddText("Cash", Money(g_FeatureMgr.m_nWorldPointsConvertCash).c_str());
  // The label fills Points and Cash into its text, e.g. the cost as a grouped number and the cash
  // as money.
  char szLabel[128] = {};
  GetLocalizedTextFormatted("KIS_WORLD_POINTS_CONVERT", szLabel, &vars, static_cast<int32_t>(sizeof(szLabel)));
  return AddButtonWithLabel(kConvertWorldPointsId, 102, 696, "GAME_BAR_BUTTONS_CONVERTWORLDPOINTS", szLabel, false,
                            false, 5, 86, false, false);
}

bool CBarMenuMoney::CreateMeter() {
  CSprite* pMeter = CreateBarSprite("BarMenuResGetMeterLogic", kResMeterId, 326, 708, 2552, "GAME_BAR_METERS_MONEY", 1);
  // The meter follows the player's rent order; when creation fails, only the icon is added.
  if (pMeter != nullptr)
    SetBarMeterTarget(pMeter, &g_Player.m_Orders[kOrderRent]);
  CreateBarSprite("DoNothing", kResMeterIconId, 229, 708, 2553, "GAME_BAR_METERS_ICONS", 103);
  return true;
}

void CBarMenuMoney::RemoveMeter() {
  // Kills both sprite kinds that CreateMeter made.
  KillSpritesOfKind(kResMeterId, true);
  KillSpritesOfKind(kResMeterIconId, true);
}

bool CBarMenuMoney::Convert() {
  const int32_t nCost = g_FeatureMgr.m_nWorldPointsConvertCost;
  const int32_t nCash = g_FeatureMgr.m_nWorldPointsConvertCash;
  // Returns false with no sound when there are too few points.
  if (g_CurrentUser.WorldPoints < nCost)
    return false;
  // Points are only taken for cash that fits under the money's cap: bought currency is never lost.
  if (nCash < 0 || static_cast<int64_t>(g_Player.m_nMoney) + nCash > kMaxMoney) {
    PlayBadBarButtonClickSound();
    return false;
  }
  // Cash is added before points are spent; both happen only after every check has passed, so a
  // refused conversion changes nothing.
  AddMoneyCapped(nCash);
  SpendWorldPoints(nCost);
  InterfaceHost().AddWorldPointsSpent(nCost);
  CountStat(kStatWorldPointConversions, 1);
  // Marks the user block as changed after the world points drop.
  g_CurrentUser.UserBlockDirty = 1;
  PlaySignGoOutSound2();
  // The splash at the money tab and the conversion tracking happen only while a play is running.
  if (InterfaceHost().IsPlayRunning()) {
    InterfaceHost().SpawnResourceSplash(kMoneyTabX, kMoneySplashFrame);
    InterfaceHost().TrackWorldPointConversion();
  }
  return true;
}

bool CBarMenuMoney::OnCommand(int32_t nId) {
  if (nId == kConvertWorldPointsId) {
    Convert();
    // The bar is reopened even when Convert refused, so the button is rebuilt and can switch to
    // the store button once the points fall below the cost.
    RequestBarReopen();
    return true;
  }
  if (nId == kBuyWorldPointsId) {
    // Runs the play state once before asking the game window for the store; returns false, unlike
    // the convert case.
    InterfaceHost().RunPlayStateOnce();
    PostGameWindowCommand(kCmdWorldPointsStore, 0);
    return false;
  }
  return false;
}

bool CBarMenuMoney::OnHoverChanged(int32_t /*nId*/) {
  // Any hover change redraws, so the plate reflects the hovered button.
  Redraw();
  return false;
}

bool CBarMenuMoney::DrawGoalList() {
  const GoalListLayout layout = GetGoalListLayout(InterfaceHost().CountVisibleGoals());
  int32_t nTop = layout.nTop, nBottom = layout.nBottom;
  CImageSet* pIcons = nullptr;
  // Every line is cleared first, so goals that are no longer drawn stop reporting a point.
  std::fill(std::begin(g_aGoalLines), std::end(g_aGoalLines), GoalLine{});
  for (int32_t i = 0; i < InterfaceHost().GetGoalCount() && i < kMaxGoals; ++i) {
    GoalSlot goal;
    // Concealed goals and goals without text keep no line, and they do not advance the layout.
    if (!InterfaceHost().GetGoalSlot(i, &goal) || goal.bConcealed)
      continue;
    std::string sText;
    if (!InterfaceHost().GetGoalText(i, &sText) || sText.empty())
      continue;
    sText = sText.substr(0, 127);
    // The icon set is looked up once, at the first goal that is drawn; if it is missing, the list
    // stops and returns false, leaving the remaining lines unshown.
    if (pIcons == nullptr && (pIcons = FindBarImageSet("GAME_BAR_ICONS_GOALS")) == nullptr)
      return false;
    // Frames: 1 unmet and 2 met; optional goals add 2 (giving 3 or 4) and shift 4 pixels right.
    // Once the optional bonus is earned, the frame becomes 4 with the mini text.
    int32_t nFrame = goal.bMet ? 2 : 1;
    int32_t nShift = 0;
    if (goal.bOptional) {
      nFrame += 2;
      nShift = 4;
      if (InterfaceHost().IsOptionalBonusEarned()) {
        std::string sMini;
        InterfaceHost().GetGoalMiniText(i, &sMini);
        sText = sMini + Localized("KIS_MONEY_WORLD_GOAL_PREVIOUSLY_COMPLETED").substr(0, 59);
        nFrame = 4;
      } else if (sText.find('(') == std::string::npos) {
        sText += " " + Localized("KIS_GOAL_OPTIONAL").substr(0, 31);
      }
    }
    const KivRect rc{522, nTop, 1082, nBottom};
    const CImage* pIcon = SizedImage("GAME_BAR_ICONS_GOALS", nFrame);
    // The line's icon marks it: the arrow goes just left of it, halfway down it.
    const int32_t xIcon = rc.nLeft + nShift - 15, yIcon = nTop + 7;
    // The stored point is the icon's left edge and vertical middle, taken from its centre and
    // height; when its frame is missing, the drawing point is stored instead.
    g_aGoalLines[i] = {true, pIcon != nullptr ? xIcon - pIcon->m_nCentreX : xIcon,
                       pIcon != nullptr ? yIcon - pIcon->m_nCentreY + pIcon->m_nHeight / 2 : yIcon};
    DrawImage(pIcons, nFrame, xIcon, yIcon);
    DrawText(sText.c_str(), rc, 900, 3077, kWhite, false);
    nTop += layout.nStep;
    nBottom += layout.nStep;
    // Text that wrapped gets 12 extra pixels, so the next goal starts below the wrapped lines.
    if (LastTextLines() > 1) {
      nTop += 12;
      nBottom += 12;
    }
  }
  return true;
}

bool CBarMenuMoney::DrawContents() {
  DrawTabPlate();
  DrawButtonLabels(this);
  DrawIconByName("GAME_BAR_MENUS_MONEY", 1);
  DrawImageByName(kMoneyMeterSet, kMoneyMeterFrame, kMoneyMeterX, kMoneyMeterY);
  DrawLocalizedTextAt("KIS_MONEY_3", 320, 23);
  CKivNamedVars current;
  // The first line shows ComputeIdleHouseRent and the second shows ComputeRentIncome.
  current.AddText("CurrentRentalIncome", Money(ComputeIdleHouseRent()).c_str());
  CKivNamedVars potential;
  potential.AddText("PotentialRentalIncome", Money(ComputeRentIncome()).c_str());
  char szCurrent[256] = {}, szPotential[256] = {};
  // If either line fails to format, drawing stops before the goal list, so the goal lines stay as
  // they were last drawn.
  if (!GetLocalizedTextFormatted("KIS_MONEY_1", szCurrent, &current, static_cast<int32_t>(sizeof(szCurrent))) ||
      !GetLocalizedTextFormatted("KIS_MONEY_2", szPotential, &potential, static_cast<int32_t>(sizeof(szPotential))))
    return false;
  DrawText(szCurrent, KivRect{125, 72, 525, 88}, 850, 2049, kWhite, false);
  DrawText(szPotential, KivRect{125, 91, 525, 107}, 850, 2049, kWhite, false);
  return DrawGoalList();
}

// --- Workers ----------------------------------------------------------------------------------------------

CBarMenuBase* CBarMenuWorkers::Make() {
  return new CBarMenuWorkers;
}

void CBarMenuWorkers::RemoveButtons() {
  RemoveBarControls(kTrainWorkersFirstId, kTrainWorkersLastId);
}

bool CBarMenuWorkers::CreateButtons() {
  RemoveButtons();
  if (!InterfaceHost().IsPlayRunning())
    return false;
  // Non-English labels get wider spacing. In English the three buttons sit at x 609, 725 and 841,
  // centred on the middle one.
  const int32_t nStep = g_bLanguageIsEnglish ? 116 : 141;
  constexpr int32_t kExtraWidths[] = {-12, -12, -7};
  for (int32_t k = 0; k < 3; ++k) {
    OrderTerms terms;
    const bool bTerms = GetEffectiveWorkerOrderTerms(k, &terms);
    std::string sKey = "KIS_BB_TRAINWORKER";
    // A plural key is used for any amount other than one.
    if (terms.nAmount != 1)
      sKey += "S";
    CKivNamedVars vars;
    vars.AddInt("Amount", terms.nAmount);
    vars.AddText("Money", Money(terms.nPrice).c_str());
    char szLabel[64] = {};
    GetLocalizedTextFormatted(sKey.c_str(), szLabel, &vars, static_cast<int32_t>(sizeof(szLabel)));
    char szSet[64] = {};
    std::snprintf(szSet, sizeof(szSet), "GAME_BAR_RES_BUTTONS_WORKERS_WORK%i", k + 1);
    // A button is disabled when its terms are unavailable or the player cannot order that package;
    // clicks on it go to OnDisabledClick.
    const bool bDisabled = !bTerms || !g_Player.CanOrderWorkers(k);
    AddButtonWithLabel(kTrainWorkersFirstId + k, 725 + (k - 1) * nStep, kResButtonY, szSet, szLabel, bDisabled, false,
                       5, kExtraWidths[k], false, false);
  }
  return true;
}

bool CBarMenuWorkers::OnCommand(int32_t nId) {
  if (nId < kTrainWorkersFirstId || nId > kTrainWorkersLastId)
    return false;
  // The package index is the id minus the first id. Only a successful order opens the hire menu,
  // but every id in range is reported handled.
  if (g_Player.OrderWorkers(nId - kTrainWorkersFirstId))
    RequestBarMenu(kMenuWorkersHire, true);
  return true;
}

bool CBarMenuWorkers::OnHoverChanged(int32_t /*nId*/) {
  Redraw();
  return true;
}

bool CBarMenuWorkers::OnDisabledClick(int32_t /*nId*/) {
  // During the guided tutorial step a refused click is consumed silently.
  if (IsTutorialGuidedStep())
    return true;
  ShowWorkerMessage("Worker_CantBuyWorkers");
  return true;
}

bool CBarMenuWorkers::DrawContents() {
  // As its description, the workers' row leaves room for the meter's icon.
  m_nTextOriginX = kOrderRowOriginX + 20;
  m_nTextOriginY = 48;
  DrawTabPlate();
  DrawButtonLabels(this);
  DrawLocalizedTitle("KIS_GENERAL_WORKERS");
  DrawIconByName(GetPlateName(), 1);
  OrderTerms terms;
  // Hovering an order button replaces the description with its price, marked affordable when the
  // player's money covers it.
  if (m_nHoveredId >= kTrainWorkersFirstId && m_nHoveredId <= kTrainWorkersLastId &&
      GetEffectiveWorkerOrderTerms(m_nHoveredId - kTrainWorkersFirstId, &terms))
    return DrawMoneyRequirement(this, 1, terms.nPrice, g_Player.m_nMoney >= terms.nPrice);
  return DrawDescription(Description("KIS_WORKERS_1", "KIS_WORKERS_2", IsModelOwnedIdle(kWorkerServiceModel)).c_str());
}

// --- Materials ----------------------------------------------------------------------------------------------

CBarMenuBase* CBarMenuMaterials::Make() {
  return new CBarMenuMaterials;
}

void CBarMenuMaterials::RemoveButtons() {
  RemoveBarControls(kBuyMaterialsFirstId, kBuyMaterialsLastId);
}

bool CBarMenuMaterials::CreateButtons() {
  RemoveButtons();
  if (!InterfaceHost().IsPlayRunning())
    return false;
  const bool bTutorialTown = CLevelMgr::IsTrackOneTownOne();
  // Six packages sit 100 pixels apart from x 445; pairs share a picture, since k / 2 + 1 gives 1,
  // 1, 2, 2, 3, 3.
  for (int32_t k = 0; k < 6; ++k) {
    OrderTerms terms;
    const bool bTerms = GetEffectiveMaterialOrderTerms(k, &terms);
    CKivNamedVars vars;
    vars.AddText("Amount", Grouped(terms.nAmount).c_str());
    vars.AddText("Money", Money(terms.nPrice).c_str());
    char szLabel[128] = {};
    GetLocalizedTextFormatted("KIS_BB_BUYMATERIALS", szLabel, &vars, static_cast<int32_t>(sizeof(szLabel)));
    char szSet[64] = {};
    std::snprintf(szSet, sizeof(szSet), "GAME_BAR_RES_BUTTONS_MATERIALS_MAT%i", k / 2 + 1);
    // In the tutorial town only the first package can be enabled.
    const bool bDisabled = !bTerms || !g_Player.CanOrderMaterials(k) || (bTutorialTown && k != 0);
    AddButtonWithLabel(kBuyMaterialsFirstId + k, 445 + 100 * k, kResButtonY, szSet, szLabel, bDisabled, false, 5,
                       k < 4 ? -7 : 0, false, false);
  }
  return true;
}

bool CBarMenuMaterials::OnCommand(int32_t nId) {
  if (nId < kBuyMaterialsFirstId || nId > kBuyMaterialsLastId)
    return false;
  // The index is the id minus the first id; a successful order switches to the delivery menu.
  if (g_Player.OrderMaterials(nId - kBuyMaterialsFirstId))
    RequestBarMenu(kMenuMaterialsDeliver, true);
  return true;
}

bool CBarMenuMaterials::OnHoverChanged(int32_t /*nId*/) {
  Redraw();
  return true;
}

bool CBarMenuMaterials::OnDisabledClick(int32_t nId) {
  if (IsTutorialGuidedStep())
    return true;
  // In the tutorial town any package but the first gets the tutorial explanation; otherwise the
  // general refusal is shown.
  if (CLevelMgr::IsTrackOneTownOne() && nId != kBuyMaterialsFirstId)
    ShowWorkerMessage("Worker_CantBuyMaterialsOnTutorial");
  else
    ShowWorkerMessage("Worker_CantBuyMaterials");
  return true;
}

bool CBarMenuMaterials::DrawContents() {
  // Materials use the plain origin, with no extra room, and a higher row than workers.
  m_nTextOriginX = kOrderRowOriginX;
  m_nTextOriginY = 30;
  DrawTabPlate();
  DrawButtonLabels(this);
  DrawLocalizedTitle("KIS_GENERAL_MATERIALS");
  DrawIconByName(GetPlateName(), 1);
  OrderTerms terms;
  if (m_nHoveredId >= kBuyMaterialsFirstId && m_nHoveredId <= kBuyMaterialsLastId &&
      GetEffectiveMaterialOrderTerms(m_nHoveredId - kBuyMaterialsFirstId, &terms))
    return DrawMoneyRequirement(this, 1, terms.nPrice, g_Player.m_nMoney >= terms.nPrice);
  // Owning either material model counts as owning the service.
  const bool bServiceOwned = IsModelOwnedIdle(kMaterialServiceModel) || IsModelOwnedIdle(kMaterialYardModel);
  return DrawDescription(Description("KIS_MATERIALS_1", "KIS_MATERIALS_2", bServiceOwned).c_str());
}
