// The loading screen: background, label and bar, moved only by the loading steps the scene reports.
#include "game/screens/LoadingScreen.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Src/core/KivFile.h"
#include "Src/core/KivLog.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Page.h"
#include "Src/runtime/PageMgr.h"
#include "game/base/GameSettings.h"
#include "game/base/GameUtils.h"
#include "game/screens/StateMgr.h"
#include "online/UpdateMgr.h"
#include "platform/os/Clock.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

namespace {

// The scene flag that says the game shows the system's own cursor (a window, not the full screen).
constexpr uint32_t kSceneSystemCursor = kWapFlagWindowed;
// Messages a player may have piled up while the screen could not listen; dropped at the end.
constexpr int kMaxDroppedInputs = 64;
// The record of drawn bar edges holds at most this many, and the oldest is dropped first.
constexpr size_t kMaxRecordedEdges = 1024;

// The steps counted since Init, and the percent they make of kLoadingSteps.
int32_t s_nStepCount = 0;
int32_t s_nPercent = 0;
// The percent before the first step after Init. Since Init resets it, this is 0, and a step only
// asks the state to redraw once the percent rises above it.
int32_t s_nFirstPercent = 0;
bool s_bFirstStepSeen = false;
// The bar never moves back while its label stays: an update's phases and the loading each fill their own bar.
int32_t s_nShownLabel = -1;
// The percent last drawn under s_nShownLabel. It is 0 after Init, so the max in DrawLoadingScreen
// has no effect on the first frame.
int32_t s_nShownPercent = 0;
// The right edge of each bar drawn, read back through GetDrawnLoadingBarEdges.
std::vector<int32_t> s_DrawnEdges;

// The windowed flag. With it the game uses the system cursor, and MayDraw lets the screen draw
// while out of front.
bool UsesSystemCursor() {
  return g_Wap.IsValid() && (g_Wap.m_uWapFlags & kSceneSystemCursor) != 0;
}

// 0 without a window system or main window; Term checks for that before touching the message
// queue.
plat::WindowHandle MainWindow() {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  return pSystem != nullptr ? pSystem->GetMainWindow() : 0;
}

// Minimised, or behind another program in the full screen: nothing is drawn, the loading goes on.
bool MayDraw() {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (pSystem == nullptr || !g_Wap.IsValid())
    return false;
  const plat::WindowHandle hWnd = pSystem->GetMainWindow();
  if (hWnd == 0 || pSystem->IsIconic(hWnd))
    return false;
  // In a window the screen draws even with another program in front. In the full screen it draws
  // only while the game's window is the foreground one.
  return UsesSystemCursor() || pSystem->GetForegroundWindow() == hWnd;
}

// Null without a display manager, and the callers then skip drawing.
CKivDisplayRenderViewFrame* Frame() {
  return g_Wap.m_pDisplayMgr != nullptr ? g_Wap.m_pDisplayMgr->GetRenderViewFrame() : nullptr;
}

// Draws frame nFrame of the label set at the label column. Nothing is drawn when the image is
// missing, fails to load or has no texture.
void DrawLabelFrame(int32_t nFrame, int32_t y) {
  CImage* pImage = g_Wap.m_pImageMgr != nullptr ? g_Wap.m_pImageMgr->GetImage(kLoadingLabels, nFrame) : nullptr;
  CKivDisplayRenderViewFrame* pFrame = Frame();
  if (pImage == nullptr || pFrame == nullptr || !pImage->Load() || pImage->GetTexture() == nullptr)
    return;
  pFrame->DrawTex(pImage->GetTexture(), static_cast<float>(kLoadingLabelX), static_cast<float>(y), nullptr, 0xFFFFFFFFu,
                  nullptr);
}

void DrawBackgroundPage() {
  if (g_Wap.m_pPageMgr != nullptr && g_Wap.m_pPageMgr->m_pBackgroundPage != nullptr)
    g_Wap.m_pPageMgr->m_pBackgroundPage->Draw();
}

// A plain file name only: a setting never reaches outside the program's folder.
bool IsPlainFileName(const char* pszName) {
  // Refuses an empty name, any name starting with '.' (which covers ".."), and any name with a
  // slash, backslash or colon, so the exe folder plus the name stays in that folder.
  if (pszName == nullptr || pszName[0] == '\0' || pszName[0] == '.')
    return false;
  return std::strpbrk(pszName, "/\\:") == nullptr;
}

}  // namespace

// Below 100 the edge is one pixel past the left plus 3.71 pixels per percent, truncated: 0 gives
// 328, 50 gives 328 + 185 = 513, and 99 gives 328 + 367 = 695. At 100 it jumps to 697, the full
// edge.
int32_t GetLoadingBarRight(int32_t nPercent) {
  nPercent = std::clamp(nPercent, 0, 100);
  if (nPercent == 100)
    return kLoadingBarFullRight;
  return kLoadingBarLeft + 1 + static_cast<int32_t>(3.71 * nPercent);
}

void DrawLoadingProgress(int32_t nPercent) {
  if (!MayDraw())
    return;
  CKivDisplayRenderViewFrame* pFrame = Frame();
  if (pFrame == nullptr)
    return;
  const int32_t nRight = GetLoadingBarRight(nPercent);
  // The fill stops one pixel short of the edge, so at 0 percent it covers only column 327.
  pFrame->FillRect(static_cast<float>(kLoadingBarLeft), static_cast<float>(kLoadingBarTop),
                   static_cast<float>(nRight - 1), static_cast<float>(kLoadingBarBottom), kLoadingBarColor);
  // Erasing the front keeps the record at 1024 entries, oldest first.
  if (s_DrawnEdges.size() >= kMaxRecordedEdges)
    s_DrawnEdges.erase(s_DrawnEdges.begin());
  s_DrawnEdges.push_back(nRight);
}

void DrawLoadingLabel(int32_t nLabel) {
  if (!MayDraw())
    return;
  DrawLabelFrame(nLabel, kLoadingLabelY);
  // Labels 2 and 3, the update phases, also show the note (frame 0) under the bar.
  if (nLabel == 2 || nLabel == 3)
    DrawLabelFrame(0, kLoadingNoteY);
}

bool DrawLoadingScreen(int32_t nPercent, int32_t nLabel) {
  // Always true: a minimised window or a failed BeginDrawing skips the frame without an error.
  if (!MayDraw())
    return true;
  if (nLabel < 0)
    nLabel = g_UpdateMgr.m_nState;
  if (nPercent < 0)
    nPercent = g_UpdateMgr.GetProgressPercent();
  nPercent = std::clamp(nPercent, 0, 100);
  // Under the same label the bar only grows. If label 4 is drawn at 60 and then asked for 55, it
  // draws 60 again; a new label starts from its own percent.
  if (nLabel == s_nShownLabel)
    nPercent = std::max(nPercent, s_nShownPercent);
  // The floor is remembered before BeginDrawing, so a frame that fails to begin still sets it for
  // the next one.
  s_nShownLabel = nLabel;
  s_nShownPercent = nPercent;
  if (!g_Wap.BeginDrawing())
    return true;
  // The background covers the last frame first, then the label and bar are drawn over it.
  DrawBackgroundPage();
  DrawLoadingLabel(nLabel);
  DrawLoadingProgress(nPercent);
  g_Wap.EndDrawing();
  return true;
}

void LoadingProgressStep(CKivWap*) {
  // Steps are counted even while nothing draws, so the bar catches up when the window comes back.
  ++s_nStepCount;
  if (!s_bFirstStepSeen) {
    s_bFirstStepSeen = true;
    s_nFirstPercent = s_nPercent;
  }
  // After Init the first step gives 1 * 100 / 118 = 0, which is not above s_nFirstPercent, so
  // nothing redraws. The second step gives 200 / 118 = 1 and redraws.
  s_nPercent = static_cast<int32_t>(static_cast<int64_t>(s_nStepCount) * 100 / kLoadingSteps);
  // Only the loading state is updated, and its own 50 ms limit keeps each loaded image from
  // drawing a frame.
  if (s_nPercent > s_nFirstPercent && g_StateMgr.GetCurStateKind() == kStateIdLoading)
    g_StateMgr.GetCurState()->Update();
}

int32_t GetLoadingStepCount() {
  return s_nStepCount;
}

int32_t GetLoadingPercent() {
  return s_nPercent;
}

const std::vector<int32_t>& GetDrawnLoadingBarEdges() {
  return s_DrawnEdges;
}

void ClearDrawnLoadingBarEdges() {
  s_DrawnEdges.clear();
}

bool CLoadingState::Init(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) {
  if (!CBaseState::Init(nType, nParamA, nParamB, nParamC))
    return false;
  // All progress is reset before the hook is set, so each loading screen counts from zero.
  s_nStepCount = 0;
  s_nPercent = 0;
  s_nFirstPercent = 0;
  s_bFirstStepSeen = false;
  s_nShownLabel = -1;
  s_nShownPercent = 0;
  if (!g_Wap.IsValid())
    return true;
  if (UsesSystemCursor())
    ShowWaitCursor();
  ShowLoadingBackground();
  // The background is drawn once right away, before any step reports.
  if (g_Wap.BeginDrawing()) {
    DrawBackgroundPage();
    g_Wap.EndDrawing();
  }
  // The flag and the hook together make the scene call LoadingProgressStep for each image it
  // loads; Term removes both.
  g_Wap.m_uWapFlags |= kWapFlagHookEveryImage;
  g_Wap.m_pLoadHook = &LoadingProgressStep;
  return true;
}

bool CLoadingState::Update() {
  const uint32_t uNow = plat::GetTickMs();
  // Unsigned subtraction keeps the interval right across a wrap of the millisecond clock, and the
  // first call always draws.
  if (m_bDrawnOnce && uNow - m_uLastDrawMs < kLoadingDrawIntervalMs)
    return true;
  m_bDrawnOnce = true;
  m_uLastDrawMs = uNow;
  DrawLoadingScreen(s_nPercent, kLoadingLabelLoading);
  return true;
}

bool CLoadingState::Redraw() {
  DrawLoadingScreen(s_nPercent, kLoadingLabelLoading);
  return true;
}

void CLoadingState::Term() {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  const plat::WindowHandle hWnd = MainWindow();
  // Only the final frames depend on MayDraw; the input and cursor clean-up below runs either way.
  if (MayDraw()) {
    DrawLoadingScreen(100, kLoadingLabelLoading);
    // The full bar stays a moment, so that the player sees the loading end.
    plat::SleepMs(kLoadingLastFramePauseMs);
    DrawLoadingScreen(100, kLoadingLabelLoading);
    plat::SleepMs(kLoadingLastFramePauseMs);
  }
  // Clicks and keys given while the screen could not answer would land on the next screen.
  if (pSystem != nullptr && hWnd != 0) {
    pSystem->RemoveQueuedMessages(hWnd, plat::WM_LBUTTONDOWN, kMaxDroppedInputs);
    pSystem->RemoveQueuedMessages(hWnd, plat::WM_KEYDOWN, kMaxDroppedInputs);
  }
  if (UsesSystemCursor())
    ShowArrowCursor();
  CBaseState::Term();
  if (g_Wap.IsValid()) {
    g_Wap.m_pLoadHook = nullptr;
    g_Wap.m_uWapFlags &= ~kWapFlagHookEveryImage;
  }
  Reset();
  // When the game is minimised in the full screen, the cursor clip is cleared with a null
  // rectangle.
  if (pSystem != nullptr && hWnd != 0 && pSystem->IsIconic(hWnd) && !UsesSystemCursor())
    pSystem->ClipCursor(nullptr);
}

void CLoadingState::Reset() {
  CBaseState::Reset();
  // Cleared so that the next Update draws at once.
  m_uLastDrawMs = 0;
  m_bDrawnOnce = false;
}

void CLoadingState::ShowLoadingBackground() {
  // An external picture beside the program wins over the built-in one and is loaded into the
  // background page.
  const char* pszFile = g_BuildSettings.m_szExternalLoadingScreen;
  CVirtPage* pPage = g_Wap.m_pPageMgr != nullptr ? g_Wap.m_pPageMgr->m_pBackgroundPage : nullptr;
  if (pPage != nullptr && IsPlainFileName(pszFile)) {
    // The exe folder is looked up only when it is first needed.
    if (g_sExeFolder[0] == '\0')
      FindExeFolder();
    const std::string sPath = std::string(g_sExeFolder) + pszFile;
    if (FileExists(sPath.c_str()) && pPage->LoadFromFile(sPath.c_str(), nullptr))
      return;
  }
  // Falls back to the "Loading" picture. If neither can be shown, only a log line records it.
  if (!ShowScreenImage("Loading"))
    LogPrintf("CLoadingState : no loading picture\n");
}
