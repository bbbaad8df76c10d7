// The application object and the message loop.
#include "Src/runtime/KivGameApp.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Src/core/KivLog.h"
#include "Src/runtime/KivGameMgr.h"
#include "Src/runtime/KivGameWnd.h"
#include "Src/runtime/KivStartup.h"
#include "platform/window/ActiveWindow.h"

namespace {

// Copies text into a record field; text that does not fit is cut and logged rather than overrunning.
void CopyField(char* pField, size_t nSize, const char* pszText, const char* pszName) {
  // Null text leaves the field untouched.
  if (pszText == nullptr)
    return;
  const size_t nLen = std::strlen(pszText);
  // For example, a 300-character title in a 256-byte field is logged as cut to 255, and snprintf
  // keeps 255 characters plus the terminator.
  if (nLen >= nSize)
    g_Log.Printf("CKivGameApp : %s of %zu characters cut to %zu\n", pszName, nLen, nSize - 1);
  std::snprintf(pField, nSize, "%s", pszText);
}

}  // namespace

// Answers 0 when there is no window.
plat::WindowHandle CKivGameApp::GetWindowHandle() const {
  return m_pWnd != nullptr ? m_pWnd->m_hWnd : 0;
}

// A zero instance handle is refused before anything is registered. The record is stamped with the
// size that InitFromRecord checks.
bool CKivGameApp::Init(uintptr_t hInstance, const char* pszTitle, const char* pszClassBaseName, const char* pszCmdLine,
                       uint32_t nFlags, int32_t nWidth, int32_t nHeight) {
  if (hInstance == 0)
    return false;
  KivGameAppInitRecord record;
  record.m_nSize = kKivGameAppInitRecordSize;
  record.m_nFlags = nFlags;
  record.m_hInstance = hInstance;
  record.m_nWidth = nWidth;
  record.m_nHeight = nHeight;
  CopyField(record.m_szTitle, sizeof(record.m_szTitle), pszTitle, "title");
  CopyField(record.m_szClassBaseName, sizeof(record.m_szClassBaseName), pszClassBaseName, "class base name");
  CopyField(record.m_szCmdLine, sizeof(record.m_szCmdLine), pszCmdLine, "command line");
  return InitFromRecord(&record, nullptr, nullptr);
}

// The one name serves as both title and class base name, with a default size and no flags.
bool CKivGameApp::InitDefault(uintptr_t hInstance, const char* pszName) {
  return Init(hInstance, pszName, pszName, "", 0, plat::CW_USEDEFAULT, plat::CW_USEDEFAULT);
}

bool CKivGameApp::InitFromRecord(const KivGameAppInitRecord* pRecord, const plat::WindowClass* pWndClass,
                                 const plat::WindowDesc* pCreate) {
  // A record whose size stamp differs is refused.
  if (pRecord == nullptr || pRecord->m_nSize != kKivGameAppInitRecordSize)
    return false;
  if (pWndClass != nullptr && pWndClass->sClassName.empty())
    return false;
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (pSystem == nullptr) {
    g_Log.Printf("CKivGameApp::InitFromRecord : no window system\n");
    return false;
  }
  // These flags are set before any step that can fail.
  m_bQuitRequested = false;
  m_bRunning = true;
  m_InitRecord = *pRecord;
  m_hInstance = m_InitRecord.m_hInstance;
  if (m_hInstance == 0)
    return false;
  KivGameAppInitRecord& rec = m_InitRecord;
  // An empty class name is derived from the base name, e.g. "Game" becomes "GameClass", and is cut
  // by CopyField if too long.
  if (rec.m_szClassName[0] == '\0') {
    const std::string sClass = std::string(rec.m_szClassBaseName) + "Class";
    CopyField(rec.m_szClassName, sizeof(rec.m_szClassName), sClass.c_str(), "class name");
  }
  if (rec.m_szTitle[0] == '\0')
    std::snprintf(rec.m_szTitle, sizeof(rec.m_szTitle), "%s", rec.m_szClassBaseName);

  // FillWndClass and FillCreateParams read m_InitRecord, so the record and its derived names must
  // be settled before these calls.
  if (pWndClass != nullptr)
    m_WndClass = *pWndClass;
  else
    FillWndClass();
  if (pCreate != nullptr)
    m_CreateParams = *pCreate;
  else
    FillCreateParams();

  if (!pSystem->RegisterClass(m_WndClass)) {
    Kiv_NoteStartFailure("the window class %s could not be registered", m_WndClass.sClassName.c_str());
    return false;
  }
  LoadAccelerators(rec.m_szClassBaseName);  // a game without one is fine

  m_pWnd = CreateWnd();
  if (m_pWnd == nullptr)
    return false;
  m_pMgr = CreateMgr();
  if (m_pMgr == nullptr)
    return false;
  m_nShowCmd = (rec.m_nFlags & kKivAppHidden) != 0 ? plat::SW_HIDE : plat::SW_SHOWNORMAL;
  // On failure the window object is freed and the class unregistered, so a later Init can register
  // it again.
  if (!m_pWnd->Create(&m_CreateParams, this, m_nShowCmd)) {
    Kiv_NoteStartFailure("no window: the %s window back end could not create the game window", pSystem->GetName());
    DestroyWnd();
    m_pWnd = nullptr;
    pSystem->UnregisterClass(m_WndClass.sClassName);
    return false;
  }
  // Unwinds in reverse order: manager, then window, then class.
  if (!m_pMgr->Init(m_pWnd, rec.m_szCmdLine)) {
    // The manager has noted the reason when it knew one.
    Kiv_NoteStartFailure("the game failed to initialise");
    DestroyMgr();
    m_pMgr = nullptr;
    DestroyWnd();
    m_pWnd = nullptr;
    pSystem->UnregisterClass(m_WndClass.sClassName);
    return false;
  }
  return true;
}

void CKivGameApp::FillWndClass() {
  const uint32_t nFlags = m_InitRecord.m_nFlags;
  m_WndClass = plat::WindowClass();
  m_WndClass.sClassName = m_InitRecord.m_szClassName;
  m_WndClass.pfnProc = &GameWndProc;
  if ((nFlags & kKivAppDoubleClicks) != 0)
    m_WndClass.nStyle |= plat::CS_DBLCLKS;
  if ((nFlags & kKivAppOwnDC) != 0)
    m_WndClass.nStyle |= plat::CS_OWNDC;
  // The desktop's arrow in a window; full screen has no cursor of its own to offer either.
  m_WndClass.nCursor = plat::IDC_ARROW;
}

// Centring uses an inclusive work area. For example, left 0 and right 1919 make a width of 1920;
// an 800-pixel window then gets x = 0 + 960 - 400 = 560. Without an explicit width the position
// stays CW_USEDEFAULT.
void CKivGameApp::FillCreateParams() {
  using namespace plat;
  const uint32_t nFlags = m_InitRecord.m_nFlags;
  const bool bWindowed = (nFlags & kKivAppWindowed) != 0;
  WindowDesc& cs = m_CreateParams;
  cs = WindowDesc();
  cs.sClassName = m_InitRecord.m_szClassName;
  cs.sTitle = m_InitRecord.m_szTitle;
  WindowSystem* pSystem = GetActiveWindowSystem();
  if (bWindowed) {
    cs.nWidth = m_InitRecord.m_nWidth;
    cs.nHeight = m_InitRecord.m_nHeight;
    cs.nX = cs.nY = CW_USEDEFAULT;
    KivInclusiveRect work;
    if ((nFlags & kKivAppCentered) != 0 && cs.nWidth != CW_USEDEFAULT && GetWorkArea(&work)) {
      const int32_t nWorkW = work.m_nRight - work.m_nLeft + 1;
      const int32_t nWorkH = work.m_nBottom - work.m_nTop + 1;
      cs.nX = work.m_nLeft + nWorkW / 2 - cs.nWidth / 2;
      cs.nY = work.m_nTop + nWorkH / 2 - cs.nHeight / 2;
    }
    if ((nFlags & kKivAppBorderless) != 0) {
      cs.nStyle = WS_POPUP | WS_BORDER;
      cs.nExStyle = 0;
    } else {
      cs.nStyle = (nFlags & kKivAppCaptioned) != 0 ? (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX) : WS_OVERLAPPEDWINDOW;
      cs.nExStyle = WS_EX_APPWINDOW;
    }
  } else {
    // Full screen covers the whole screen from 0,0. The size is 0 when there is no window system.
    cs.nWidth = pSystem ? pSystem->GetSystemMetrics(SM_CXSCREEN) : 0;
    cs.nHeight = pSystem ? pSystem->GetSystemMetrics(SM_CYSCREEN) : 0;
    cs.nX = cs.nY = 0;
    cs.nStyle = WS_POPUP | WS_SYSMENU;
    cs.nExStyle = WS_EX_APPWINDOW | WS_EX_TOPMOST;
  }
  // This applies in both windowed and full-screen modes.
  if ((nFlags & kKivAppNoThickFrame) != 0)
    cs.nStyle &= ~WS_THICKFRAME;
}

// Tears down in order: accelerators, then the manager before the window, then the window class.
void CKivGameApp::Terminate() {
  if (m_hAccel != 0) {
    if (plat::WindowSystem* pSystem = plat::GetActiveWindowSystem())
      pSystem->DestroyAcceleratorTable(m_hAccel);
    m_hAccel = 0;
  }
  if (m_pMgr != nullptr) {
    DestroyMgr();
    m_pMgr = nullptr;
  }
  if (m_pWnd != nullptr) {
    DestroyWnd();
    m_pWnd = nullptr;
  }
  // The class goes with the application, so a later Init can register it again.
  if (!m_WndClass.sClassName.empty()) {
    if (plat::WindowSystem* pSystem = plat::GetActiveWindowSystem())
      pSystem->UnregisterClass(m_WndClass.sClassName);
  }
}

// Only forgets the handles without destroying them; m_bRunning and the records are left as they
// are.
void CKivGameApp::Reset() {
  m_pWnd = nullptr;
  m_pMgr = nullptr;
  m_hAccel = 0;
  m_hInstance = 0;
  m_bActive = false;
  m_bQuitRequested = false;
}

// Each pass drains every pending message before servicing the running instance and running one
// idle step. The answer is 1 as soon as WM_QUIT is seen.
int32_t CKivGameApp::Run() {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (pSystem == nullptr || m_pWnd == nullptr || m_pWnd->m_hWnd == 0)
    return 0;
  const plat::WindowHandle hWnd = m_pWnd->m_hWnd;
  for (;;) {
    plat::WindowMessage msg;
    while (pSystem->PeekMessage(msg)) {
      if (msg.nMsg == plat::WM_QUIT)
        return 1;
      // The key message goes on even when the table turned it into a command: the game sees both.
      if (msg.hWnd == hWnd && m_hAccel != 0)
        pSystem->TranslateAccelerator(hWnd, m_hAccel, msg);
      pSystem->TranslateMessage(msg);
      pSystem->DispatchMessage(msg);
    }
    Kiv_ServiceRunningInstance();
    OnIdle();
    // Nothing to draw while another window has the focus: wait for input rather than spin a core.
    if (!m_bActive)
      pSystem->WaitMessage(kKivInactiveWaitMs);
  }
}

// m_bRunning goes false at once, so OnIdle stops running frames even before the close arrives. No
// close is posted while the window is already closing.
void CKivGameApp::Quit(int32_t nCode, int32_t nValue) {
  if (m_bQuitRequested)
    return;
  m_bQuitRequested = true;
  if (m_pWnd != nullptr && !m_pWnd->m_bClosing) {
    if (plat::WindowSystem* pSystem = plat::GetActiveWindowSystem())
      pSystem->PostMessage(m_pWnd->m_hWnd, plat::WM_CLOSE, 0, 0);
  }
  m_bRunning = false;
}

void CKivGameApp::OnIdle() {
  if (m_pMgr == nullptr || !m_bRunning)
    return;
  if (m_bActive)
    m_pMgr->OnFrame();
  else
    m_pMgr->OnFrameInactive();
}

void CKivGameApp::OnWndDestroyed() {
  if (m_pMgr != nullptr) {
    DestroyMgr();
    m_pMgr = nullptr;
  }
}

// Any existing table is destroyed first, so a failed load leaves none at all.
bool CKivGameApp::LoadAccelerators(const char* pszName) {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (pSystem == nullptr)
    return false;
  if (m_hAccel != 0) {
    pSystem->DestroyAcceleratorTable(m_hAccel);
    m_hAccel = 0;
  }
  if (pszName == nullptr || *pszName == '\0')
    return false;
  m_hAccel = pSystem->LoadAccelerators(pszName);
  return m_hAccel != 0;
}

CKivGameWnd* CKivGameApp::CreateWnd() {
  return new CKivGameWnd();
}

CKivGameMgr* CKivGameApp::CreateMgr() {
  return new CKivGameMgr();
}

// The pointer is not cleared here; every caller sets m_pWnd to null afterwards.
void CKivGameApp::DestroyWnd() {
  if (m_pWnd == nullptr)
    return;
  m_pWnd->Destroy();
  delete m_pWnd;
}

// Term runs before the delete. As with the window, callers clear m_pMgr themselves.
void CKivGameApp::DestroyMgr() {
  if (m_pMgr == nullptr)
    return;
  m_pMgr->Term();
  delete m_pMgr;
}
