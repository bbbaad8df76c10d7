// The application: registers the window class, creates the window and the manager, and runs the message loop.
#pragma once

#include <cstdint>

#include "platform/window/WindowTypes.h"

class CKivGameWnd;
class CKivGameMgr;

// The size field's value; a record with another is refused.
inline constexpr uint32_t kKivGameAppInitRecordSize = 788;
inline constexpr int kKivCmdLineSize = 256;
inline constexpr int kKivClassBaseNameSize = 128;
inline constexpr int kKivTitleSize = 256;
inline constexpr int kKivClassNameSize = 128;

// Application flags.
inline constexpr uint32_t kKivAppWindowed = 0x001;
inline constexpr uint32_t kKivAppCaptioned = 0x002;  // caption, system menu, minimise box; no sizing
inline constexpr uint32_t kKivAppCentered = 0x004;   // centred in the work area
inline constexpr uint32_t kKivAppDoubleClicks = 0x008;
inline constexpr uint32_t kKivAppOwnDC = 0x010;
inline constexpr uint32_t kKivAppNoMenu = 0x020;
inline constexpr uint32_t kKivAppBorderless = 0x040;
inline constexpr uint32_t kKivAppHidden = 0x080;
inline constexpr uint32_t kKivAppNoThickFrame = 0x100;

// What the application starts from.
struct KivGameAppInitRecord {
  uint32_t m_nSize = 0;
  uint32_t m_nFlags = 0;
  uintptr_t m_hInstance = 0;
  char m_szCmdLine[kKivCmdLineSize] = {};
  char m_szClassBaseName[kKivClassBaseNameSize] = {};  // names the accelerator table
  char m_szTitle[kKivTitleSize] = {};                  // empty: the class base name
  char m_szClassName[kKivClassNameSize] = {};          // empty: "%sClass" of the class base name
  int32_t m_nWidth = 0;                                // outer size in windowed mode
  int32_t m_nHeight = 0;
};

// How long the loop waits for a message while the application is not active.
inline constexpr uint32_t kKivInactiveWaitMs = 50;

class CKivGameApp {
public:
  CKivGameApp() = default;
  virtual ~CKivGameApp() = default;
  CKivGameApp(const CKivGameApp&) = delete;
  CKivGameApp& operator=(const CKivGameApp&) = delete;

  // A null class or create record is filled by FillWndClass or FillCreateParams.
  virtual bool InitFromRecord(const KivGameAppInitRecord* pRecord, const plat::WindowClass* pWndClass,
                              const plat::WindowDesc* pCreate);
  virtual bool Init(uintptr_t hInstance, const char* pszTitle, const char* pszClassBaseName, const char* pszCmdLine,
                    uint32_t nFlags, int32_t nWidth, int32_t nHeight);
  virtual bool InitDefault(uintptr_t hInstance, const char* pszName);
  virtual void Terminate();
  // Forgets window, manager, accelerators and instance; clears active and quit requested.
  virtual void Reset();
  // 1 when the quit message arrives, 0 without a window.
  virtual int32_t Run();
  // Asks the window to close, once.
  virtual void Quit(int32_t nCode, int32_t nValue);
  virtual void OnIdle();
  // The window is being destroyed: the manager goes.
  virtual void OnWndDestroyed();
  virtual bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) { return false; }
  virtual bool LoadAccelerators(const char* pszName);
  virtual void OnQuit() {}
  // The engine's own window and manager objects; the game hands out its globals instead.
  virtual CKivGameWnd* CreateWnd();
  virtual CKivGameMgr* CreateMgr();
  virtual void DestroyWnd();
  virtual void DestroyMgr();
  virtual void FillWndClass();
  virtual void FillCreateParams();

  plat::WindowHandle GetWindowHandle() const;

  CKivGameWnd* m_pWnd = nullptr;
  CKivGameMgr* m_pMgr = nullptr;
  uintptr_t m_hInstance = 0;
  uintptr_t m_hAccel = 0;
  KivGameAppInitRecord m_InitRecord;
  plat::WindowClass m_WndClass;
  plat::WindowDesc m_CreateParams;
  int m_nShowCmd = plat::SW_SHOWNORMAL;
  bool m_bActive = false;
  bool m_bRunning = false;
  bool m_bQuitRequested = false;
};
