// The placeholder screens.
#include "game/screens/PlaceholderScreens.h"

#include <algorithm>
#include <cstring>

#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezMgr.h"
#include "Src/graphics/KivText.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Page.h"
#include "Src/runtime/PageMgr.h"
#include "game/management/GameDrawUtils.h"
#include "game/management/GameUtils.h"
#include "game/screens/StateMgr.h"
#include "game/standins/PlayState.h"
#include "platform/os/Clock.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

// Starts at 1 and is written in this file only by CProgressState::PlayNextLevel, which never sets
// it below 1.
int32_t g_nStartLevel = 1;

namespace {

constexpr int32_t kCmdQuit = 40003;
constexpr int32_t kCmdTitle = 40010;
constexpr int32_t kCmdSwitchState = 40037;
constexpr int32_t kCmdPlay = 40006;

// Text sizes are in 1/64 pixel.
constexpr int32_t kTitleSize = 112 * 64;
constexpr int32_t kCaptionSize = 30 * 64;

// Queues WM_COMMAND to the main window rather than handling it now, so the command takes effect
// after the current call returns. With no window system or no main window, the command is dropped.
void PostCommand(int32_t nId, intptr_t nParam = 0) {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (pSystem != nullptr && pSystem->GetMainWindow() != 0)
    pSystem->PostMessage(pSystem->GetMainWindow(), plat::WM_COMMAND, static_cast<uintptr_t>(nId), nParam);
}

// Returns null when the archive manager is not open or has no root, so a closed archive looks the
// same as a missing file.
CKivRezItem* FindArchiveItem(const char* pszPath) {
  CKivRezDir* pRoot = g_RezMgr.IsOpen() ? g_RezMgr.GetRootDir() : nullptr;
  return pRoot != nullptr ? pRoot->FindItemByPath(pszPath) : nullptr;
}

// Both logo states share one line and the loading state has its own. Every other state type, the
// title for example, gets the Escape hint.
const char* CaptionOf(int32_t nType) {
  switch (nType) {
    case kStateIdLogo:
    case kStateIdLogo2:
      return "A small town waits for its builder";
    case kStateIdLoading:
      return "Loading...";
    default:
      return "Press Escape to leave";
  }
}

// Returns the result of DrawTextWithLayout. strncpy copies at most one byte less than the buffer,
// leaving its last byte untouched. The shadow is offset 3 pixels right and down at alpha 160 of
// 255. Word wrap is off, so each text is drawn as one line inside rc.
bool DrawText(CKivTex* pTex, const char* pszText, int32_t nSize, const KivRect& rc, uint32_t uColor) {
  GameTextLayout layout;
  std::strncpy(layout.m_Text.m_szFontName, kPlaceholderFont, sizeof(layout.m_Text.m_szFontName) - 1);
  layout.m_Text.m_nSizeY = nSize;
  layout.m_Text.m_nColor = static_cast<int32_t>(uColor);
  layout.m_Text.m_uAlpha = 255;
  layout.m_Text.m_nShadowOffsetX = 3;
  layout.m_Text.m_nShadowOffsetY = 3;
  layout.m_Text.m_nShadowColor = 0x000000;
  layout.m_Text.m_uShadowAlpha = 160;
  layout.m_Text.m_nFlags = static_cast<int32_t>(kKivTextNoWordWrap);
  // A shadow and no outline: outlining a text this large costs seconds in a debug build.
  layout.m_rc = rc;
  return DrawTextWithLayout(layout, pTex, pszText, nullptr);
}

}  // namespace

// PaintBackground runs even when it finds no scene, and Init still returns true. The state is then
// entered and goes on handling keys and clicks.
bool CPlaceholderState::Init(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) {
  if (!CBaseState::Init(nType, nParamA, nParamB, nParamC))
    return false;
  // Without a scene there is nothing to draw, but the screen still takes its commands and keys.
  PaintBackground();
  return true;
}

// Records the entry time for the logo timeout and re-arms MoveOnFromLogo, so a logo state entered
// again can move on again.
bool CPlaceholderState::Enter(int32_t) {
  m_uEnterMs = plat::GetTickMs();
  m_bMovedOn = false;
  return true;
}

bool CPlaceholderState::Update() {
  // For example, a state entered at tick 1000 asks for the title at tick 3000 or later, since
  // kPlaceholderLogoMs is 2000.
  if (IsLogo() && plat::GetTickMs() - m_uEnterMs >= kPlaceholderLogoMs)
    MoveOnFromLogo();
  DrawFrame(0);
  return true;
}

bool CPlaceholderState::Redraw() {
  PaintBackground();
  return true;
}

bool CPlaceholderState::OnDisplayChanged() {
  PaintBackground();
  return true;
}

// Only Escape is handled; any other key returns false. Escape posts kCmdQuit in every state this
// class serves, the logos included.
bool CPlaceholderState::OnKeyDown(uintptr_t wParam, intptr_t) {
  if (wParam != static_cast<uintptr_t>(plat::VK_ESCAPE))
    return false;
  PostCommand(kCmdQuit);
  return true;
}

// Outside the logo states a click is reported as unhandled.
bool CPlaceholderState::OnLButtonDown(uint32_t, int32_t, int32_t) {
  if (!IsLogo())
    return false;
  MoveOnFromLogo();
  return true;
}

bool CPlaceholderState::IsLogo() const {
  return GetType() == kStateIdLogo || GetType() == kStateIdLogo2;
}

void CPlaceholderState::MoveOnFromLogo() {
  // Once: the posted switch arrives a frame later.
  if (m_bMovedOn)
    return;
  m_bMovedOn = true;
  PostCommand(kCmdTitle);
}

// Both flags are reset first, so HasPicture and HasTitleText describe this call only, even when it
// returns early. The loading state tries its own picture and falls back to the title's; other
// states use the title's. The texts are drawn on the page texture even when no picture loaded.
void CPlaceholderState::PaintBackground() {
  m_bPicture = false;
  m_bTitleText = false;
  CVirtPage* pPage = g_Wap.IsValid() && g_Wap.m_pPageMgr != nullptr ? g_Wap.m_pPageMgr->m_pBackgroundPage : nullptr;
  if (pPage == nullptr) {
    LogPrintf("CPlaceholderState : no scene, state %i draws nothing\n", GetType());
    return;
  }
  CKivRezItem* pItem = GetType() == kStateIdLoading ? FindArchiveItem(kLoadingScreenPath) : nullptr;
  if (pItem == nullptr)
    pItem = FindArchiveItem(kTitleScreenPath);
  m_bPicture = pItem != nullptr && pPage->LoadFromRezItem(pItem, nullptr);
  if (!m_bPicture)
    LogPrintf("CPlaceholderState : no background picture \"%s\" in the archives\n", kTitleScreenPath);
  CKivTex* pTex = pPage->GetTexture();
  if (pTex == nullptr)
    return;
  char szTitle[kLocalizedCopySize];
  // "Vellacor" is the fallback text passed for the KIS_GAME_TITLE string.
  GetLocalizedText("Vellacor", szTitle, sizeof(szTitle), "KIS_GAME_TITLE");
  // Only the title's result is kept, in m_bTitleText; the caption's is ignored. Both rectangles
  // span x 0..1023, with the title at y 140..330 and the caption below it at 340..400.
  m_bTitleText = DrawText(pTex, szTitle, kTitleSize, {0, 140, 1023, 330}, 0xFFF4D8);
  DrawText(pTex, CaptionOf(GetType()), kCaptionSize, {0, 340, 1023, 400}, 0xFFFFFF);
  if (!m_bTitleText)
    LogPrintf("CPlaceholderState : the title could not be drawn with the font \"%s\"\n", kPlaceholderFont);
}

// m_bPlayAsked is reset so each new progress state can ask for play once. A missing picture is
// logged but does not fail Init.
bool CProgressState::Init(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) {
  if (!CBaseState::Init(nType, nParamA, nParamB, nParamC))
    return false;
  m_bPlayAsked = false;
  m_bPicture = ShowScreenImage("Progress");
  if (!m_bPicture)
    LogPrintf("CProgressState : no \"Progress\" picture in the map's folder\n");
  HideBusyIndicator();
  return true;
}

bool CProgressState::Update() {
  DrawFrame(0);
  return true;
}

bool CProgressState::Redraw() {
  // Redraw and display changes load the picture again and refresh m_bPicture.
  m_bPicture = ShowScreenImage("Progress");
  return true;
}

bool CProgressState::OnDisplayChanged() {
  m_bPicture = ShowScreenImage("Progress");
  return true;
}

// Escape posts kCmdSwitchState with kStateIdTitle as its parameter. Enter plays the next level,
// and other keys go unhandled.
bool CProgressState::OnKeyDown(uintptr_t wParam, intptr_t) {
  if (wParam == static_cast<uintptr_t>(plat::VK_ESCAPE)) {
    PostCommand(kCmdSwitchState, kStateIdTitle);
    return true;
  }
  if (wParam == static_cast<uintptr_t>(plat::VK_RETURN)) {
    PlayNextLevel();
    return true;
  }
  return false;
}

bool CProgressState::OnLButtonDown(uint32_t, int32_t, int32_t) {
  PlayNextLevel();
  return true;
}

// The guard makes repeated clicks or Enter presses post kCmdPlay only once before the posted
// command switches state. The level is one past g_nCurrentLevel and never below 1: a current level
// of 0 or less gives 1, and a current level of 4 gives 5.
void CProgressState::PlayNextLevel() {
  if (m_bPlayAsked)
    return;
  m_bPlayAsked = true;
  g_nStartLevel = std::max(1, g_nCurrentLevel + 1);
  PostCommand(kCmdPlay);
}
