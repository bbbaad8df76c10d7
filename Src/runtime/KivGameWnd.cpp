// The game window and its window procedure.
#include "Src/runtime/KivGameWnd.h"

#include "Src/core/KivLog.h"
#include "Src/runtime/KivGameApp.h"
#include "Src/runtime/KivGameMgr.h"
#include "Src/runtime/KivTouchMgr.h"
#include "platform/window/ActiveWindow.h"

// Binds one window object to a platform window and turns its messages into calls of that object's
// operations. Create sets g_pGameWnd before the window exists, and GameWndProc reads it for every
// message. GameWndProc asks PreFilter first, then dispatches by message, and sends anything
// unhandled to DefWindowProc. Paint, keyboard, text, IME and system-command operations forward to
// the manager taken from the application. Commands try the application, then OnCommandPre, then
// the manager. Pointer, move and size points pass through MapMouseCoords, and OnDestroy informs
// the application and posts the quit.
CKivGameWnd* g_pGameWnd = nullptr;

// Clears the global only while it still names this object, so destroying some other window object
// leaves the registered one in place.
CKivGameWnd::~CKivGameWnd() {
  if (g_pGameWnd == this)
    g_pGameWnd = nullptr;
}

bool CKivGameWnd::Create(const plat::WindowDesc* pCreate, CKivGameApp* pApp, int nShowCmd) {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  // Fails, changing nothing, without a window system, a record or an application, or while another
  // window already holds g_pGameWnd.
  if (pCreate == nullptr || pApp == nullptr || g_pGameWnd != nullptr || pSystem == nullptr)
    return false;
  m_pApp = pApp;
  m_pMgr = pApp->m_pMgr;
  m_bClosing = false;
  // Messages sent while the window is being made already find their way here.
  g_pGameWnd = this;
  m_hWnd = pSystem->CreateWindow(*pCreate);
  if (m_hWnd == 0) {
    g_Log.Printf("CKivGameWnd::Create : the window could not be created\n");
    return false;
  }
  pSystem->ShowWindow(m_hWnd, nShowCmd);
  return true;
}

void CKivGameWnd::Destroy() {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  // IsWindow skips the call when the window is already gone, for example after OnClose destroyed
  // it.
  if (pSystem != nullptr && pSystem->IsWindow(m_hWnd))
    pSystem->DestroyWindow(m_hWnd);
  Reset();
}

void CKivGameWnd::Reset() {
  m_hWnd = 0;
  m_pApp = nullptr;
  m_pMgr = nullptr;
  m_bClosing = false;
  if (g_pGameWnd == this)
    g_pGameWnd = nullptr;
}

bool CKivGameWnd::OnClose() {
  // The first close request destroys the window. Later ones do nothing but still answer true, so
  // the default handling never acts on them.
  if (!m_bClosing) {
    m_bClosing = true;
    if (plat::WindowSystem* pSystem = plat::GetActiveWindowSystem())
      pSystem->DestroyWindow(m_hWnd);
  }
  return true;
}

// Each forwarder answers false without a manager, as after OnDestroy, so the message then goes on
// to the default handling.
bool CKivGameWnd::OnPaint() {
  return m_pMgr != nullptr && m_pMgr->OnPaint();
}
bool CKivGameWnd::OnChar(uintptr_t w, intptr_t l) {
  return m_pMgr != nullptr && m_pMgr->OnChar(w, l);
}
bool CKivGameWnd::OnImeChar(uintptr_t w, intptr_t l) {
  return m_pMgr != nullptr && m_pMgr->OnImeChar(w, l);
}
bool CKivGameWnd::OnImeComposition(plat::WindowHandle h, uintptr_t w, intptr_t l) {
  return m_pMgr != nullptr && m_pMgr->OnImeComposition(h, w, l);
}
bool CKivGameWnd::OnImeStartComposition(plat::WindowHandle h, uintptr_t w, intptr_t l) {
  return m_pMgr != nullptr && m_pMgr->OnImeStartComposition(h, w, l);
}
bool CKivGameWnd::OnImeEndComposition(plat::WindowHandle h, uintptr_t w, intptr_t l) {
  return m_pMgr != nullptr && m_pMgr->OnImeEndComposition(h, w, l);
}
bool CKivGameWnd::OnUniChar(uintptr_t w, intptr_t l) {
  return m_pMgr != nullptr && m_pMgr->OnUniChar(w, l);
}
bool CKivGameWnd::OnKeyDown(uintptr_t w, intptr_t l) {
  return m_pMgr != nullptr && m_pMgr->OnKeyDown(w, l);
}
bool CKivGameWnd::OnKeyUp(uintptr_t w, intptr_t l) {
  return m_pMgr != nullptr && m_pMgr->OnKeyUp(w, l);
}
bool CKivGameWnd::OnSysKeyDown(uintptr_t w, intptr_t l) {
  return m_pMgr != nullptr && m_pMgr->OnSysKeyDown(w, l);
}
bool CKivGameWnd::OnSysCommand(uintptr_t w) {
  return m_pMgr != nullptr && m_pMgr->OnSysCommand(w);
}

bool CKivGameWnd::OnActivateApp(uintptr_t bActive, intptr_t nThread) {
  if (m_pApp != nullptr)
    m_pApp->m_bActive = bActive != 0;
  // False, so the default handling still runs after the active flag is recorded.
  return false;
}

bool CKivGameWnd::OnDestroy() {
  // The application hears of the destruction first, and its OnQuit runs only when a quit was
  // requested. The manager pointer is then cleared so later messages reach no manager.
  if (m_pApp != nullptr) {
    m_pApp->OnWndDestroyed();
    m_pMgr = nullptr;
    if (m_pApp->m_bQuitRequested)
      m_pApp->OnQuit();
  }
  m_pMgr = nullptr;
  if (plat::WindowSystem* pSystem = plat::GetActiveWindowSystem())
    pSystem->PostQuitMessage(0);
  return false;
}

bool CKivGameWnd::OnCommand(uintptr_t wParam, intptr_t lParam) {
  // The high word of wParam is the notification code and the low word the id: 0x00010005 gives
  // code 1 and id 5.
  const int32_t nCode = plat::HiWord(wParam);
  const int32_t nId = plat::LoWord(wParam);
  if (m_pApp != nullptr && m_pApp->OnCommand(nCode, nId, lParam))
    return true;
  if (OnCommandPre(nCode, nId, lParam))
    return true;
  return m_pMgr != nullptr && m_pMgr->OnCommand(nCode, nId, lParam);
}

void CKivGameWnd::MapMouseCoords(intptr_t lParam, int32_t& x, int32_t& y) {
  // Read signed: a captured mouse left of or above the client area gives negative coordinates, which
  // as unsigned words would land on the far side of the screen.
  x = plat::GetXLParam(lParam);
  y = plat::GetYLParam(lParam);
  // Mapping is skipped only when the current procedure depth equals g_nGameCoordsMessageDepth.
  // With that at 0 and the depth at least 1 inside GameWndProc, every point is mapped. The
  // manager's answer is ignored.
  if (m_pMgr != nullptr && g_nGameCoordsMessageDepth != g_nGameWndProcDepth)
    m_pMgr->MapToGameCoords(x, y);
}

bool CKivGameWnd::HandOverTouch(uintptr_t wParam, intptr_t lParam) {
  // The high word of wparam is reserved; only the low word counts the records.
  return g_pTouchMgr != nullptr && g_pTouchMgr->OnTouchMessage(plat::LoWord(wParam), lParam);
}

int32_t g_nGameWndProcDepth = 0;
int32_t g_nGameCoordsMessageDepth = 0;

intptr_t GameWndProc(uintptr_t hWnd, uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
  // Raises the depth on entry and lowers it on every return path, the early ones included, so a
  // message sent during another's handling sees depth 2 or more.
  struct SDepth {
    SDepth() { ++g_nGameWndProcDepth; }
    ~SDepth() { --g_nGameWndProcDepth; }
  } depth;
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  CKivGameWnd* pWnd = g_pGameWnd;
  if (pSystem == nullptr)
    return 0;
  // Until a window object registers, every message goes straight to the default handling.
  if (pWnd == nullptr)
    return pSystem->DefWindowProc(hWnd, nMsg, wParam, lParam);
  // A true answer returns 0 with neither dispatch nor default handling; a touch-taking window uses
  // this for WM_TOUCH.
  if (pWnd->PreFilter(nMsg, wParam, lParam))
    return 0;
  using namespace plat;
  // Pointer messages carry the key and button flags in wParam; the cast keeps its low 32 bits.
  const auto nKeys = static_cast<uint32_t>(wParam);
  int32_t x = 0;
  int32_t y = 0;
  bool bHandled = false;
  switch (nMsg) {
    case WM_CREATE:
      bHandled = pWnd->OnCreate(reinterpret_cast<const WindowDesc*>(lParam));
      break;
    case WM_DESTROY:
      bHandled = pWnd->OnDestroy();
      break;
    case WM_MOVE:
      // WM_MOVE and WM_SIZE pack their position or size like a pointer point, so they are split
      // the same way and also pass through the manager's mapping.
      pWnd->MapMouseCoords(lParam, x, y);
      bHandled = pWnd->OnMove(x, y);
      break;
    case WM_SIZE:
      pWnd->MapMouseCoords(lParam, x, y);
      bHandled = pWnd->OnSize(wParam, x, y);
      break;
    case WM_PAINT:
      bHandled = pWnd->OnPaint();
      break;
    case WM_CLOSE:
      bHandled = pWnd->OnClose();
      break;
    case WM_ACTIVATEAPP:
      bHandled = pWnd->OnActivateApp(wParam, lParam);
      break;
    case WM_WINDOWPOSCHANGING:
      // Answers 0 at once, bypassing both the window's operations and the default handling.
      return 0;
    case WM_KEYDOWN:
      bHandled = pWnd->OnKeyDown(wParam, lParam);
      break;
    case WM_KEYUP:
      bHandled = pWnd->OnKeyUp(wParam, lParam);
      break;
    case WM_CHAR:
      bHandled = pWnd->OnChar(wParam, lParam);
      break;
    case WM_SYSKEYDOWN:
      bHandled = pWnd->OnSysKeyDown(wParam, lParam);
      break;
    case WM_UNICHAR:
      bHandled = pWnd->OnUniChar(wParam, lParam);
      break;
    case WM_IME_STARTCOMPOSITION:
      bHandled = pWnd->OnImeStartComposition(hWnd, wParam, lParam);
      break;
    case WM_IME_ENDCOMPOSITION:
      bHandled = pWnd->OnImeEndComposition(hWnd, wParam, lParam);
      break;
    case WM_IME_COMPOSITION:
      bHandled = pWnd->OnImeComposition(hWnd, wParam, lParam);
      break;
    case WM_IME_CHAR:
      bHandled = pWnd->OnImeChar(wParam, lParam);
      break;
    case WM_COMMAND:
      bHandled = pWnd->OnCommand(wParam, lParam);
      break;
    case WM_SYSCOMMAND:
      bHandled = pWnd->OnSysCommand(wParam);
      break;
    case WM_MOUSEMOVE:
      pWnd->MapMouseCoords(lParam, x, y);
      bHandled = pWnd->OnMouseMove(nKeys, x, y);
      break;
    case WM_LBUTTONDOWN:
      pWnd->MapMouseCoords(lParam, x, y);
      bHandled = pWnd->OnLButtonDown(nKeys, x, y);
      break;
    case WM_LBUTTONUP:
      pWnd->MapMouseCoords(lParam, x, y);
      bHandled = pWnd->OnLButtonUp(nKeys, x, y);
      break;
    case WM_LBUTTONDBLCLK:
      pWnd->MapMouseCoords(lParam, x, y);
      bHandled = pWnd->OnLButtonDblClk(nKeys, x, y);
      break;
    case WM_RBUTTONDOWN:
      pWnd->MapMouseCoords(lParam, x, y);
      bHandled = pWnd->OnRButtonDown(nKeys, x, y);
      break;
    case WM_RBUTTONUP:
      pWnd->MapMouseCoords(lParam, x, y);
      bHandled = pWnd->OnRButtonUp(nKeys, x, y);
      break;
    case WM_RBUTTONDBLCLK:
      pWnd->MapMouseCoords(lParam, x, y);
      bHandled = pWnd->OnRButtonDblClk(nKeys, x, y);
      break;
    default:
      // Messages without a case, WM_TOUCH included once PreFilter declines it, go straight to the
      // default handling.
      return pSystem->DefWindowProc(hWnd, nMsg, wParam, lParam);
  }
  // A handled message answers 0; an unhandled one gets whatever the default handling returns.
  return bHandled ? 0 : pSystem->DefWindowProc(hWnd, nMsg, wParam, lParam);
}
