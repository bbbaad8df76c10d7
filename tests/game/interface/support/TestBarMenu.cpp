// The test kind of bar menu and the blank image sets tests make for the bar.
#include "tests/game/interface/support/TestBarMenu.h"

#include "Src/graphics/KivTex.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrlList.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/LogicMgr.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/PlayGuiList.h"
#include "game/interface/BarMeters.h"
#include "game/world/Player.h"

namespace kivtest {

namespace {

// File-wide state shared by every test menu. ResetAll clears the setup, the log and the text
// calls, but not the live count.
TestBarMenuSetup g_Setup;
std::vector<std::string> g_Log;
std::vector<TestBarTextCall> g_TextCalls;
// The number of menus constructed minus those destroyed.
int32_t g_nLive = 0;

constexpr const char* kMeterLogicName = "BarMenuResGetMeterLogic";
constexpr int32_t kMeterDepth = 2554;
// The plate's meter rectangle's centre on the screen with the bar at rest: the plate's top-left corner lands
// at (8, 656).
constexpr int32_t kPlateScreenX = 8;
constexpr int32_t kPlateScreenY = 656;

}  // namespace

// The tab is captured at construction, so later changes to Setup do not touch menus already made.
CTestBarMenu::CTestBarMenu() : m_nMadeTab(g_Setup.nTab) {
  ++g_nLive;
}

CTestBarMenu::~CTestBarMenu() {
  --g_nLive;
  g_Log.emplace_back("delete");
}

CBarMenuBase* CTestBarMenu::Make() {
  return new CTestBarMenu;
}

void CTestBarMenu::ResetAll() {
  g_Setup = TestBarMenuSetup{};
  g_Log.clear();
  g_TextCalls.clear();
}

TestBarMenuSetup& CTestBarMenu::Setup() {
  return g_Setup;
}

std::vector<std::string>& CTestBarMenu::Log() {
  return g_Log;
}

std::vector<TestBarTextCall>& CTestBarMenu::TextCalls() {
  return g_TextCalls;
}

int32_t CTestBarMenu::Live() {
  return g_nLive;
}

int32_t CTestBarMenu::GetTab() {
  return m_nMadeTab;
}

// The entry is logged before delegating, so entries caused by the base's work come after it.
bool CTestBarMenu::Open(int32_t nType) {
  g_Log.push_back("open " + std::to_string(nType));
  return CBarMenuBase::Open(nType);
}

void CTestBarMenu::Close() {
  g_Log.emplace_back("close");
  CBarMenuBase::Close();
}

// Buttons are matched against the current Setup, not the ones created. The first match spends
// nCost; an unknown id spends nothing and returns false.
bool CTestBarMenu::OnCommand(int32_t nId) {
  g_Log.push_back("command " + std::to_string(nId));
  for (const TestBarButton& button : g_Setup.Buttons)
    if (button.nId == nId) {
      SpendMoney(g_Setup.nCost);
      return true;
    }
  return false;
}

bool CTestBarMenu::OnHoverChanged(int32_t nId) {
  g_Log.push_back("hover " + std::to_string(nId));
  Redraw();
  return true;
}

bool CTestBarMenu::OnDisabledClick(int32_t nId) {
  g_Log.push_back("disabled " + std::to_string(nId));
  return true;
}

// All buttons use the test button set. With the failure flag set, none are added.
bool CTestBarMenu::CreateButtons() {
  if (g_Setup.bFailCreateButtons)
    return false;
  for (const TestBarButton& button : g_Setup.Buttons)
    AddButtonWithLabel(button.nId, button.x, button.y, kTestBarButtonSet, button.pszLabel, button.bDisabled, false, 0,
                       0, false, false);
  return true;
}

void CTestBarMenu::RemoveButtons() {
  // Ids are looked up in the play controls, so this removes the right buttons only while Setup
  // still lists the buttons that were created.
  for (const TestBarButton& button : g_Setup.Buttons)
    g_PlayGuiList.RemoveCtrl(g_PlayGuiList.FindCtrl(button.nId));
}

bool CTestBarMenu::CreateMeter() {
  if (g_Setup.bFailCreateMeter)
    return false;
  // A meter that is not wanted, or a scene without a dynamic manager, counts as success. Only
  // bFailCreateMeter makes this fail.
  if (!g_Setup.bMeter || !g_Wap.IsValid() || g_Wap.m_pDynamicMgr == nullptr)
    return true;
  // Open gives the menu its default meter only after CreateMeter; the meter is placed by that default.
  if (m_rcMeter.nRight <= m_rcMeter.nLeft)
    SetMeterRect(625, 640);
  // The logic template is made once by name and reused by later menus.
  if (g_Wap.m_pLogicMgr != nullptr && FindWapObjByName(kMeterLogicName, g_Wap.m_pLogicMgr) == nullptr)
    g_Wap.m_pLogicMgr->CreateTemplate(&BarMenuResGetMeterLogic, kMeterLogicName, 0);
  // The rectangle's centre is offset by the plate's origin. For example, left 100 and right 140
  // give x = 8 + 120 = 128.
  const int32_t x = kPlateScreenX + (m_rcMeter.nLeft + m_rcMeter.nRight) / 2;
  const int32_t y = kPlateScreenY + (m_rcMeter.nTop + m_rcMeter.nBottom) / 2;
  CSprite* pMeter =
      g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName(kMeterLogicName, kTestBarMeterId, x, y, kMeterDepth, 0);
  // A sprite that cannot be made is not a failure of the menu.
  if (pMeter == nullptr)
    return true;
  SetBarMeterTarget(pMeter, &g_Player.m_Orders[kOrderWorkers]);
  if (pMeter->m_pLogic != nullptr)
    pMeter->m_pLogic->m_nGameValues[kBarOffsetGameValue] = y - kBarRestY;
  return true;
}

void CTestBarMenu::RemoveMeter() {
  KillSpritesOfKind(kTestBarMeterId, true);
}

bool CTestBarMenu::DrawContents() {
  // The base draws first, and the details go on top of it.
  CBarMenuBase::DrawContents();
  if (g_Setup.bDrawDetails) {
    DrawTitle("Test menu");
    DrawMoneyRequirement(this, 1, 2500, true);
    DrawWorkersRequirement(this, 2, 12, false);
    DrawImageByName(kBarMeterImageSet, 2, (m_rcMeter.nLeft + m_rcMeter.nRight) / 2,
                    (m_rcMeter.nTop + m_rcMeter.nBottom) / 2);
  }
  return true;
}

bool CTestBarMenu::DrawText(const char* pszText, const KivRect& rc, int32_t nSize, uint32_t uFlags, uint32_t uColor,
                            bool bOutline) {
  if (g_Setup.bRecordText)
    g_TextCalls.push_back({pszText != nullptr ? pszText : "", rc, nSize, uFlags, bOutline});
  return CBarMenuBase::DrawText(pszText, rc, nSize, uFlags, uColor, bOutline);
}

ScopedTestBarMenus::ScopedTestBarMenus(std::initializer_list<int32_t> types) {
  // The old maker of each type is saved in order, and the destructor puts them back in the same
  // order.
  for (int32_t nType : types)
    m_Old.emplace_back(nType, SetBarMenuMaker(nType, &CTestBarMenu::Make));
}

ScopedTestBarMenus::~ScopedTestBarMenus() {
  for (const auto& [nType, pfnOld] : m_Old)
    SetBarMenuMaker(nType, pfnOld);
}

bool AddBlankImageSet(const char* pszName, int32_t nFirst, int32_t nLast, int32_t nWidth, int32_t nHeight,
                      uint32_t uColour) {
  CImageMgr* pImages = g_Wap.IsValid() ? g_Wap.m_pImageMgr : nullptr;
  if (pImages == nullptr)
    return false;
  // A set with the same name is removed first, so old frames of another size or colour do not mix
  // with the new ones.
  pImages->RemoveImageSetByName(pszName);
  CImageSet* pSet = pImages->FindOrCreateImageSet(pszName, nullptr);
  if (pSet == nullptr)
    return false;
  for (int32_t nFrame = nFirst; nFrame <= nLast; ++nFrame) {
    CImage* pImage = pSet->AddImageBlank(nWidth, nHeight, nFrame, true);
    // Returns at the first frame that cannot be made or filled; the frames made before it stay in
    // the set.
    if (pImage == nullptr || pImage->GetTexture() == nullptr)
      return false;
    // With colour 0, frames 1 to 4 take their own entry (frame 3 gets 0xFF606060), and any other
    // frame takes entry 0.
    const uint32_t uFill = uColour != 0 ? uColour : kTestBarButtonColours[nFrame >= 1 && nFrame <= 4 ? nFrame : 0];
    if (!pImage->GetTexture()->FillRegion(uFill, 0xFFFFFFFFu, nullptr))
      return false;
  }
  return true;
}

bool AddTestBarButtonSet() {
  return AddBlankImageSet(kTestBarButtonSet, 1, 4, kTestBarButtonWidth, kTestBarButtonHeight, 0);
}

}  // namespace kivtest
