// The headless play screen: the window queue drained as the application's loop does before each idle frame,
// and each message routed as the running level routes it.
#include "tests/game/interface/support/PlayScreen.h"

#include "Src/core/KivInfo.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/core/KivRezWrapRezMgr.h"
#include "Src/core/KivStringFormatter.h"
#include "Src/core/KivTextUtil.h"
#include "Src/graphics/KivText.h"
#include "Src/runtime/AniMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "game/base/GameFrame.h"
#include "game/base/MapTypes.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenus.h"
#include "game/play/GameApp.h"
#include "game/world/MapMgr.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"
#include "tests/support/FakeClock.h"

namespace kivtest {
namespace {

constexpr const char* kWindowClass = "VellacorTestPlayScreen";
constexpr int32_t kCmdSwitchBarMenu = 43142;
constexpr int32_t kCmdToggleBarMode = 43170;
constexpr int32_t kBarCommandFirst = 3000;
constexpr int32_t kBarCommandLast = 5999;
constexpr int32_t kSubStatePlaying = 2;

// Passes every message to the active window system's default procedure, and answers 0 once no
// system is active, as after Stop. Only messages that DrainMessages does not route itself reach
// it, through DispatchMessage.
intptr_t PlayScreenProc(uintptr_t hWnd, uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  return pSystem != nullptr ? pSystem->DefWindowProc(hWnd, nMsg, wParam, lParam) : 0;
}

// Reads the low word of lParam as a signed 16-bit value, so a point just left of the window
// (0xFFFF) comes out as -1 and not 65535. MouseY does the same with the high word.
int32_t MouseX(intptr_t lParam) {
  return static_cast<int16_t>(plat::LoWord(static_cast<uintptr_t>(lParam)));
}
int32_t MouseY(intptr_t lParam) {
  return static_cast<int16_t>(plat::HiWord(static_cast<uintptr_t>(lParam)));
}

}  // namespace

// Each step needs the one before it and the function returns false at the first failure. Globals
// set by earlier steps stay set, for example g_pTextInfo when the fonts then fail to load.
bool LoadPlayScreenContent(const char* pszArchive, CKivText* pFonts) {
  if (pszArchive == nullptr || pFonts == nullptr || !g_Wap.IsValid() || !g_RezMgr.Open(pszArchive))
    return false;
  CKivRezDir* pRoot = g_RezMgr.GetRootDir();
  CKivRezItem* pStrings = pRoot != nullptr ? pRoot->FindItem("INFO_LANG-ENGLISH", PackTypeCode("KIF")) : nullptr;
  if (pStrings == nullptr || !g_StringTableInfo.LoadFromRezItem(pStrings))
    return false;
  g_pTextInfo = &g_StringTableInfo;
  g_pLocalizer = &g_StringFormatter;
  if (!pFonts->Init(&g_StringTableInfo, &g_RezWrapRezMgr))
    return false;
  g_pTextFonts = pFonts;
  // The pictures are required, so adding no image sets counts as failure. The animations are
  // optional and are skipped when there is no animation manager.
  if (g_Wap.m_pImageMgr->AddImageSetsFromRezDir(pRoot->FindDir("GAME_IMAGES"), "GAME", "_") <= 0)
    return false;
  if (g_Wap.m_pAniMgr != nullptr)
    g_Wap.m_pAniMgr->AddAnisFromRezDir(pRoot->FindDir("GAME_ANIS"), "GAME", "_");
  return true;
}

CTestPlayScreen::CTestPlayScreen() = default;

CTestPlayScreen::~CTestPlayScreen() {
  Stop();
}

bool CTestPlayScreen::Start(FakeClock* pClock, int32_t nSubState) {
  // Stop comes first so a second Start puts the earlier window's globals back before they are
  // saved again. Otherwise m_hOldGameWnd would capture the test's own window.
  Stop();
  m_pSystem = plat::CreateWindowSystem("null");
  if (m_pSystem == nullptr)
    return false;
  plat::SetActiveWindowSystem(m_pSystem.get());
  plat::WindowClass wc;
  wc.sClassName = kWindowClass;
  wc.pfnProc = &PlayScreenProc;
  plat::WindowDesc desc;
  desc.sClassName = kWindowClass;
  desc.nStyle = plat::WS_POPUP;
  desc.nX = 0;
  desc.nY = 0;
  desc.nWidth = kPlayScreenWidth;
  desc.nHeight = kPlayScreenHeight;
  // On failure the active system is cleared before the system is destroyed. m_bStarted stays
  // false, so a later Stop does nothing.
  if (!m_pSystem->RegisterClass(wc) || (m_hWnd = m_pSystem->CreateWindow(desc)) == 0) {
    plat::SetActiveWindowSystem(nullptr);
    m_pSystem.reset();
    return false;
  }
  m_pSystem->ShowWindow(m_hWnd, plat::SW_SHOW);
  m_hOldGameWnd = g_GameWnd.m_hWnd;
  m_hOldEngineWnd = g_hWnd;
  g_GameWnd.m_hWnd = m_hWnd;
  g_hWnd = m_hWnd;
  g_PlayGuiList.Init();
  m_pClock = pClock;
  m_nSubState = nSubState;
  // The sub-state goes to both the member and the global. Update copies the member back into the
  // global every frame, so changing the global alone lasts only until the next frame.
  g_nPlaySubState = nSubState;
  g_pPlayState = this;
  m_Commands.clear();
  m_MapClicks.clear();
  m_nFrames = 0;
  m_bUpdateMap = false;
  m_bStarted = true;
  return true;
}

// Stop can be called any number of times, because m_bStarted guards it. The play state and the
// active system are cleared only while they are still this object's, so ones installed by someone
// else stay.
void CTestPlayScreen::Stop() {
  if (!m_bStarted)
    return;
  m_bStarted = false;
  if (g_pPlayState == this)
    g_pPlayState = nullptr;
  g_PlayGuiList.Reset();
  g_GameWnd.m_hWnd = m_hOldGameWnd;
  g_hWnd = m_hOldEngineWnd;
  if (plat::GetActiveWindowSystem() == m_pSystem.get())
    plat::SetActiveWindowSystem(nullptr);
  m_pSystem.reset();
  m_hWnd = 0;
  m_pClock = nullptr;
}

// Does nothing before Start. The button is always 1, so every press and release is the left one.
void CTestPlayScreen::Inject(int nKind, int32_t x, int32_t y) {
  if (m_pSystem == nullptr)
    return;
  plat::InputEvent ev;
  ev.eKind = static_cast<plat::InputKind>(nKind);
  ev.nX = x;
  ev.nY = y;
  ev.nButton = 1;
  m_pSystem->InjectInput(ev);
}

void CTestPlayScreen::MoveMouse(int32_t x, int32_t y) {
  Inject(static_cast<int>(plat::InputKind::MouseMove), x, y);
}

void CTestPlayScreen::PressLeft(int32_t x, int32_t y) {
  // Moving first makes the cursor position the frame reads match the press.
  MoveMouse(x, y);
  Inject(static_cast<int>(plat::InputKind::MouseDown), x, y);
}

void CTestPlayScreen::ReleaseLeft(int32_t x, int32_t y) {
  MoveMouse(x, y);
  Inject(static_cast<int>(plat::InputKind::MouseUp), x, y);
}

// The press and the release each get a frame of their own, so the controls see the press in one
// Update and the release in the next.
void CTestPlayScreen::Click(int32_t x, int32_t y) {
  PressLeft(x, y);
  RunFrame();
  ReleaseLeft(x, y);
  RunFrame();
}

// The id goes in wParam with a zero high word, which is the code OnCommand ignores. It reaches
// OnCommand at the next drain.
void CTestPlayScreen::PostCommand(int32_t nId, intptr_t lParam) {
  if (m_pSystem != nullptr)
    m_pSystem->PostMessage(m_hWnd, plat::WM_COMMAND, static_cast<uintptr_t>(nId), lParam);
}

// The four routed kinds go straight to this state's handlers, and anything else goes through the
// window procedure. The count includes dispatched messages as well.
int32_t CTestPlayScreen::DrainMessages() {
  if (m_pSystem == nullptr)
    return 0;
  int32_t nHandled = 0;
  plat::WindowMessage msg;
  // What a handler posts lands at the back of the queue and is taken in this same drain, before the frame.
  while (m_pSystem->PeekMessage(msg)) {
    ++nHandled;
    const uint32_t nKeys = static_cast<uint32_t>(msg.wParam);
    switch (msg.nMsg) {
      case plat::WM_COMMAND:
        OnCommand(plat::HiWord(msg.wParam), plat::LoWord(msg.wParam), msg.lParam);
        break;
      case plat::WM_MOUSEMOVE:
        OnMouseMove(nKeys, MouseX(msg.lParam), MouseY(msg.lParam));
        break;
      case plat::WM_LBUTTONDOWN:
      // A double click is treated as a second press.
      case plat::WM_LBUTTONDBLCLK:
        OnLButtonDown(nKeys, MouseX(msg.lParam), MouseY(msg.lParam));
        break;
      case plat::WM_LBUTTONUP:
        OnLButtonUp(nKeys, MouseX(msg.lParam), MouseY(msg.lParam));
        break;
      default:
        m_pSystem->DispatchMessage(msg);
        break;
    }
  }
  return nHandled;
}

void CTestPlayScreen::RunFrame(uint32_t nMs) {
  // Messages are handled before the clock moves, so input flags set by the handlers are seen by
  // this frame's Update. Three frames at 50 ms add 150 to g_GameTime and to the fake clock.
  DrainMessages();
  if (m_pClock != nullptr)
    m_pClock->Advance(nMs);
  g_FrameDelta = static_cast<int32_t>(nMs);
  g_GameTime += nMs;
  // The cursor and the button as the frame step reads them from the window system.
  if (m_pSystem != nullptr) {
    plat::Point pt;
    // The cursor globals change only when both calls succeed; otherwise the last position is kept.
    if (m_pSystem->GetCursorPos(pt) && m_pSystem->ScreenToClient(m_hWnd, pt)) {
      g_MouseX = pt.nX;
      g_MouseY = pt.nY;
    }
    // The high bit 0x8000 of the key state means the button is held now.
    g_bLButtonDown = (m_pSystem->GetAsyncKeyState(plat::VK_LBUTTON) & 0x8000) != 0 ? 1 : 0;
  }
  ++g_FrameCount;
  ++m_nFrames;
  Update();
}

void CTestPlayScreen::RunFrames(int32_t nCount, uint32_t nMs) {
  for (int32_t i = 0; i < nCount; ++i)
    RunFrame(nMs);
}

// The order is fixed: controls, bar, the optional map update, drawing, and the shell last. The
// shell clears the frame's input flags, so anything before it still sees this frame's clicks.
bool CTestPlayScreen::Update() {
  g_nPlaySubState = m_nSubState;
  g_PlayGuiList.Update();
  UpdateBar();
  if (m_bUpdateMap)
    UpdateMapMgr();
  g_Wap.DrawFrame();
  return CPlayState::Update();
}

bool CTestPlayScreen::OnCommand(int32_t /*nCode*/, int32_t nId, intptr_t lParam) {
  // Every command is recorded before routing, so refused ones also show up in m_Commands.
  m_Commands.emplace_back(nId, lParam);
  // The range is inclusive at both ends. For example, 3005 in sub-state 2, when the bar handles
  // it, becomes nLastCommand. In any other sub-state it is refused but still recorded.
  if (nId >= kBarCommandFirst && nId <= kBarCommandLast) {
    if (m_nSubState != kSubStatePlaying || !HandleBarCommand(nId, &g_Bar.m_Holder))
      return false;
    g_Bar.m_Holder.nLastCommand = nId;
    return true;
  }
  switch (nId) {
    case kCmdSwitchBarMenu:
      // lParam is narrowed to the 32-bit menu type.
      SwitchBarMenu(&g_Bar.m_Holder, static_cast<int32_t>(lParam));
      return true;
    case kCmdToggleBarMode:
      ToggleBarMode();
      return true;
    default:
      return false;
  }
}

bool CTestPlayScreen::OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) {
  g_PlayGuiList.OnMouseMove(nKeys, x, y);
  // Off every plot the current plot becomes -1. Over a plot that is locked, or while all plots are
  // locked, the current plot stays as it was.
  PlotRecord* pPlot = FindPlotAt(x, y);
  if (pPlot == nullptr)
    g_MapMgr.m_nCurrentPlot = -1;
  else if (!g_MapMgr.m_bPlotsLocked && !pPlot->bLocked)
    SetCurrentPlot(pPlot);
  return true;
}

bool CTestPlayScreen::OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) {
  // The flags are set before the controls are asked, so a press no control takes and that falls on
  // locked plots still leaves them set while nothing reaches the map.
  m_bLeftDownThisFrame = true;
  g_bPlayClicked = true;
  if (g_PlayGuiList.OnLButtonDown(nKeys, x, y)) {
    // A control took it: nothing else on the screen sees this press.
    m_bLeftDownThisFrame = false;
    m_bGuiClick = true;
    m_nGuiClickX = x;
    m_nGuiClickY = y;
    return true;
  }
  if (!g_MapMgr.m_bPlotsLocked) {
    m_MapClicks.emplace_back(x, y);
    m_bMapLeftClick = true;
    OnMapClick(x, y);
  }
  return true;
}

bool CTestPlayScreen::OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) {
  // Releases go only to the controls; the map never sees them.
  g_PlayGuiList.OnLButtonUp(nKeys, x, y);
  return true;
}

}  // namespace kivtest
