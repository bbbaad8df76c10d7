// The logo screens: the studio logo's timeline and its sprites, the second logo, and the hand-over to the title.
#include "game/screens/LogoScreens.h"

#include <cstring>
#include <string>

#include "Src/core/KivFile.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivRandom.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivAppHelpers.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Page.h"
#include "Src/runtime/PageMgr.h"
#include "Src/runtime/SoundMgr.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSettings.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameUtils.h"
#include "game/base/MainWindow.h"
#include "game/screens/StateMgr.h"
#include "platform/os/Clock.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

namespace {

// The state the three logo logics rest in after their start step; each later call acts only in
// this state.
constexpr int32_t kLogicRest = 15;
// With the animation skipped, the logo stays this long and then leaves.
constexpr int32_t kSkipAnimationMs = 2000;

// One row of the timeline: the step reached, the step after it, and the wait in milliseconds
// before that next step.
struct LogoStepRule {
  int32_t nStep;
  int32_t nNextStep;
  int32_t nDelayMs;
};
// The timeline: each step's action runs, then the next step follows after its delay.
constexpr LogoStepRule kLogoSteps[] = {
    {1, 2, 1500}, {2, 3, 1300}, {3, 4, 50}, {4, 5, 700}, {5, 6, 1500}, {6, 9, 4000},
};
// The delays add up to 1500 + 1300 + 50 + 700 + 1500 + 4000 = 9050 ms. The static_assert ties the
// table to kLogoTimelineMs, so a changed delay fails to compile until both agree.
constexpr int64_t SumOfLogoDelays() {
  int64_t nSum = 0;
  for (const LogoStepRule& rule : kLogoSteps)
    nSum += rule.nDelayMs;
  return nSum;
}
static_assert(SumOfLogoDelays() == kLogoTimelineMs);

// Where each logo sprite stands and what it shows first.
constexpr int32_t kBallX = 609, kBallY = 398, kBallFirstFrame = 5;
constexpr int32_t kStarX = 392, kStarY = 285;
constexpr int32_t kUrlX = 512, kUrlY = 516;
// The ball changes pose every 20 ms, and the URL sprite steps a frame every 80 ms.
constexpr uint32_t kBallStepMs = 20;
constexpr uint32_t kUrlStepMs = 80;
// The star turns through these frames, one millisecond slower each turn.
constexpr int32_t kStarFrames[] = {2, 1, 3, 0};

// Windowed means the system cursor stays shown.
bool UsesSystemCursor() {
  return g_Wap.IsValid() && (g_Wap.m_uWapFlags & kWapFlagWindowed) != 0;
}

// Posted rather than switched at once, so the change happens when the main window handles the
// command. Nothing is posted without a main window.
void PostSwitch(int32_t nState) {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (pSystem != nullptr && pSystem->GetMainWindow() != 0)
    pSystem->PostMessage(pSystem->GetMainWindow(), plat::WM_COMMAND, kCmdSwitchState, nState);
}

void PlayNamedSound(const char* pszName) {
  if (g_Wap.IsValid() && g_Wap.m_pSoundMgr != nullptr)
    g_Wap.m_pSoundMgr->PlaySound(pszName);
}

void CreateLogoSprite(const char* pszLogic, int32_t nId, int32_t x, int32_t y) {
  if (!g_Wap.IsValid() || g_Wap.m_pDynamicMgr == nullptr)
    return;
  // A failure only logs, and the timeline goes on without that sprite.
  if (g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName(pszLogic, nId, x, y, 0, kDynFlagRunOnCreate) == nullptr)
    LogPrintf("CLogoState : sprite %i (%s) could not be made\n", nId, pszLogic);
}

// The old screen is kept so that the fade starts from it.
void CaptureScreenForTransition() {
  CKivDisplayRenderViewFrame* pFrame =
      g_Wap.m_pDisplayMgr != nullptr ? g_Wap.m_pDisplayMgr->GetRenderViewFrame() : nullptr;
  if (pFrame != nullptr && pFrame->CaptureTransition()) {
    // Holding the screen keeps the captured frame up until RunFade ends the transition.
    pFrame->m_bHoldScreen = true;
    g_bTransitionPending = true;
  }
}

// The fade runs only if it starts. Either way the pending flag and the hold are cleared, so a
// failed start leaves no frozen screen.
void RunFade(int64_t nMs) {
  if (StartScreenTransition(nMs))
    RunScreenTransition();
  g_bTransitionPending = false;
  CKivDisplayRenderViewFrame* pFrame =
      g_Wap.m_pDisplayMgr != nullptr ? g_Wap.m_pDisplayMgr->GetRenderViewFrame() : nullptr;
  if (pFrame != nullptr)
    pFrame->m_bHoldScreen = false;
}

// In the full screen the logo plays without a cursor over it; the title shows it again.
void HideCursorInFullScreen() {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (pSystem != nullptr && g_Wap.IsValid() && !UsesSystemCursor())
    pSystem->ShowCursor(false);
}

bool IsPlainFileName(const char* pszName) {
  if (pszName == nullptr || pszName[0] == '\0' || pszName[0] == '.')
    return false;
  return std::strpbrk(pszName, "/\\:") == nullptr;
}

// Unchecked cast: the object handed to a logo logic must be a CSprite.
CSprite* AsSprite(CDynamic* pObject) {
  return static_cast<CSprite*>(pObject);
}

}  // namespace

// ---- the studio logo

bool CLogoState::Init(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) {
  if (!CBaseState::Init(nType, nParamA, nParamB, nParamC))
    return false;
  if (g_Wap.IsValid()) {
    // The capture comes before the logo picture is shown, so the fade runs from the old screen to
    // the logo.
    CaptureScreenForTransition();
    if (!ShowScreenImage("Logo"))
      LogPrintf("CLogoState : no logo picture\n");
    RunFade(kLogoFadeMs);
    HideCursorInFullScreen();
  }
  // Step 1 with no delay, so the first Update runs step 1's action at once.
  m_nStep = 1;
  m_nDelayMs = 0;
  // A second logo follows unless it came first. No second-logo picture is configured at start-up.
  m_nNextState = g_BuildSettings.m_bDoLogo2 && !g_BuildSettings.m_bLogo2First ? kStateIdLogo2 : kStateIdTitle;
  return true;
}

void CLogoState::Term() {
  CBaseState::Term();
  if (g_Wap.IsValid() && g_Wap.m_pDynamicMgr != nullptr)
    g_Wap.m_pDynamicMgr->Clear();
  Reset();
}

void CLogoState::Reset() {
  CBaseState::Reset();
  m_nStep = 0;
  m_nDelayMs = 0;
  m_nNextState = kStateIdTitle;
}

bool CLogoState::Update() {
  LogoStep();
  DrawFrame(0);
  return true;
}

bool CLogoState::Redraw() {
  ShowScreenImage("Logo");
  DrawFrame(0);
  return true;
}

void CLogoState::LogoStep() {
  // The delay is worn down by frame time. A delay no longer than the frame runs the action this
  // frame, and the leftover time is not carried over.
  if (m_nDelayMs > g_FrameDelta) {
    m_nDelayMs -= g_FrameDelta;
    return;
  }
  m_nDelayMs = 0;
  switch (m_nStep) {
    case 1:
      // Skipping jumps straight to the leave step with a 2 s wait, past every sprite and sound.
      if (g_BuildSettings.m_bSkipLogoAnimation) {
        m_nStep = kLogoStepLeave;
        m_nDelayMs = kSkipAnimationMs;
        return;
      }
      break;
    case 2:
      PlayNamedSound("LOGO_DRUMS");
      CreateLogoSprite("LogoBallLogic", kLogoBallSpriteId, kBallX, kBallY);
      break;
    case 3:
      // The ball lives 1300 ms from step 2.
      KillSpriteById(kLogoBallSpriteId);
      break;
    case 4:
      CreateLogoSprite("LogoStarLogic", kLogoStarSpriteId, kStarX, kStarY);
      PlayNamedSound("LOGO_SYMBAL");
      break;
    case 5:
      if (g_BuildSettings.m_bDoMorvaneLogoUrl)
        CreateLogoSprite("LogoUrlLogic", kLogoUrlSpriteId, kUrlX, kUrlY);
      break;
    case 6:
      KillSpriteById(kLogoStarSpriteId);
      break;
    // Returns before the table lookup, so the step number stays as it is.
    case kLogoStepLeave:
      PostSwitch(m_nNextState);
      return;
    default:
      return;
  }
  // After an action the table gives the next step and its wait. From step 2, for example, step 3
  // follows after 1300 ms, and step 6 hands over to step 9 after 4000 ms.
  for (const LogoStepRule& rule : kLogoSteps)
    if (rule.nStep == m_nStep) {
      m_nStep = rule.nNextStep;
      m_nDelayMs = rule.nDelayMs;
      return;
    }
}

void CLogoState::LeaveNow() {
  // Switches at once through the state manager instead of posting, so a key or click ends the logo
  // inside the handler.
  const int32_t nNext = m_nNextState;
  g_StateMgr.SwitchState(nNext, 0, 0, 0);
}

bool CLogoState::OnKeyDown(uintptr_t wParam, intptr_t) {
  // Only Space and Escape leave; any other key returns false, unhandled.
  if (wParam != static_cast<uintptr_t>(plat::VK_SPACE) && wParam != static_cast<uintptr_t>(plat::VK_ESCAPE))
    return false;
  LeaveNow();
  return true;
}

// Any left click leaves, wherever it lands.
bool CLogoState::OnLButtonDown(uint32_t, int32_t, int32_t) {
  LeaveNow();
  return true;
}

// ---- the second logo

bool CLogo2State::Init(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) {
  if (!CBaseState::Init(nType, nParamA, nParamB, nParamC))
    return false;
  if (g_Wap.IsValid()) {
    CaptureScreenForTransition();
    bool bShown = false;
    CVirtPage* pPage = g_Wap.m_pPageMgr != nullptr ? g_Wap.m_pPageMgr->m_pBackgroundPage : nullptr;
    const char* pszFile = g_BuildSettings.m_szExternalLogo2Screen;
    // The external second-logo picture is tried first, with the same plain-name rule and exe
    // folder lookup.
    if (pPage != nullptr && IsPlainFileName(pszFile)) {
      if (g_sExeFolder[0] == '\0')
        FindExeFolder();
      const std::string sPath = std::string(g_sExeFolder) + pszFile;
      bShown = FileExists(sPath.c_str()) && pPage->LoadFromFile(sPath.c_str(), nullptr);
    }
    if (!bShown && !ShowScreenImage("Logo2"))
      LogPrintf("CLogo2State : no second logo picture\n");
    // The new frame is drawn before the fade starts from the captured screen.
    DrawFrame(0);
    RunFade(kLogo2FadeMs);
  }
  // If the second logo comes first, it hands over to the studio logo; otherwise it goes to the
  // title.
  m_nNextState = g_BuildSettings.m_bLogo2First ? kStateIdLogo : kStateIdTitle;
  // The picture stays kLogo2ShowMs, counted from the end of Init, which comes after the fade.
  m_uEndMs = plat::GetTickMs() + kLogo2ShowMs;
  return true;
}

void CLogo2State::Term() {
  CBaseState::Term();
  Reset();
}

void CLogo2State::Reset() {
  CBaseState::Reset();
  m_nNextState = kStateIdTitle;
  m_uEndMs = 0;
}

bool CLogo2State::Update() {
  // The signed difference turns non-negative once the end time is reached, and stays right across
  // a wrap of the millisecond clock.
  if (static_cast<int32_t>(plat::GetTickMs() - m_uEndMs) >= 0)
    PostSwitch(m_nNextState);
  DrawFrame(0);
  return true;
}

bool CLogo2State::Redraw() {
  DrawFrame(0);
  return true;
}

// ---- the logo's sprites

int32_t LogoBallLogic(CDynamic* pObject) {
  CSprite* pSprite = AsSprite(pObject);
  CLogic* pLogic = pObject->m_pLogic;
  if (pLogic == nullptr)
    return 1;
  // Start step: place the ball, show frame 5 of its set, then rest and act every 20 ms.
  if (pLogic->m_nState == kLogicStateStart) {
    pSprite->m_nX = kBallX;
    pSprite->m_nY = kBallY;
    pSprite->SetImageSetByName("LOGO_BALL", kBallFirstFrame);
    pLogic->m_nState = kLogicRest;
    pLogic->m_uDelay = kBallStepMs;
    return 1;
  }
  if (pLogic->m_nState != kLogicRest)
    return 1;
  // A bouncing ball: a new pose each step, drawn again (at most twice) when it repeats the one shown.
  int32_t nFrame = RandomRange(1, 4);
  // At most two redraws, so the same pose can still show twice in a row.
  for (int i = 0; i < 2 && nFrame == pSprite->GetFrame(); ++i)
    nFrame = RandomRange(1, 4);
  pSprite->SetFrame(nFrame);
  pLogic->m_uDelay = kBallStepMs;
  return 1;
}

int32_t LogoStarLogic(CDynamic* pObject) {
  CSprite* pSprite = AsSprite(pObject);
  CLogic* pLogic = pObject->m_pLogic;
  if (pLogic == nullptr)
    return 1;
  // The turn count lives in the logic's first work slot, so it survives between calls.
  int32_t& nTurns = pLogic->m_nWorkA[0];
  if (pLogic->m_nState == kLogicStateStart) {
    pSprite->m_nX = kStarX;
    pSprite->m_nY = kStarY;
    pSprite->SetImageSetByName("LOGO_STAR", 0);
    nTurns = 0;
    pLogic->m_nState = kLogicRest;
    return 1;
  }
  if (pLogic->m_nState != kLogicRest)
    return 1;
  // Turns 0, 1, 2 and 3 show frames 2, 1, 3 and 0, and turn 4 starts over. The delay after turn n
  // is n + 1 ms, so the star slows one millisecond per turn.
  pSprite->SetFrame(kStarFrames[nTurns % 4]);
  ++nTurns;
  pLogic->m_uDelay = static_cast<uint32_t>(nTurns);
  return 1;
}

int32_t LogoUrlLogic(CDynamic* pObject) {
  CSprite* pSprite = AsSprite(pObject);
  CLogic* pLogic = pObject->m_pLogic;
  if (pLogic == nullptr)
    return 1;
  if (pLogic->m_nState == kLogicStateStart) {
    pSprite->m_nX = kUrlX;
    pSprite->m_nY = kUrlY;
    pSprite->SetImageSetByName("LOGO_URL", 1);
    pLogic->m_nState = kLogicRest;
    pLogic->m_uDelay = kUrlStepMs;
    return 1;
  }
  if (pLogic->m_nState != kLogicRest)
    return 1;
  CImageSet* pSet = pSprite->GetImageSet();
  // The URL plays forward one frame every 80 ms from frame 1, then stays on the set's last frame.
  if (pSet != nullptr && pSprite->GetFrame() < pSet->GetLast()) {
    pSprite->NextFrame();
    pLogic->m_uDelay = kUrlStepMs;
  }
  return 1;
}
