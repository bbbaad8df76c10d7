// The window system: one window, an engine-owned message queue, input state, cursor, metrics and message boxes.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/WindowTypes.h"

namespace plat {

struct WindowSystemState;

// The behaviour of the queue, the key state, accelerators, capture and the translation of input into
// messages lives here, shared by every back end; a back end only shows the window, reports its input
// and answers the questions about the screen. So the headless back end behaves as the real one does.
class WindowSystem {
public:
  WindowSystem();
  virtual ~WindowSystem();
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;

  virtual const char* GetName() const = 0;

  // --- Classes and the one window -------------------------------------------------------------
  // False for an empty name, a null procedure or a name already registered.
  bool RegisterClass(const WindowClass& wc);
  bool UnregisterClass(std::string_view sClassName);
  // Sends WM_CREATE (lparam points at the record), WM_SIZE and WM_MOVE through the class's procedure;
  // a WM_CREATE answer of -1 undoes the window. 0 when a window exists already, for an unregistered
  // class or a size below 1. The window is hidden until ShowWindow unless the style has WS_VISIBLE.
  WindowHandle CreateWindow(const WindowDesc& desc);
  // Sends WM_DESTROY, then the window is gone. False for a handle that is not the window.
  bool DestroyWindow(WindowHandle hWnd);
  bool IsWindow(WindowHandle hWnd) const;
  WindowHandle GetMainWindow() const;
  // Answers whether the window was visible before. Showing it the first time also activates it.
  bool ShowWindow(WindowHandle hWnd, int nCmdShow);
  bool IsWindowVisible(WindowHandle hWnd) const;
  bool IsIconic(WindowHandle hWnd) const;
  bool SetForegroundWindow(WindowHandle hWnd);
  bool SetWindowText(WindowHandle hWnd, std::string_view sTitle);
  std::string GetWindowText(WindowHandle hWnd) const;
  // Outer position and size, as CreateWindow takes them; sends WM_SIZE/WM_MOVE when they change.
  bool MoveWindow(WindowHandle hWnd, int nX, int nY, int nWidth, int nHeight);
  bool SetWindowStyle(WindowHandle hWnd, uint32_t nStyle, uint32_t nExStyle);
  uint32_t GetWindowStyle(WindowHandle hWnd) const;
  bool GetWindowRect(WindowHandle hWnd, Rect& rc) const;  // outer, screen coordinates
  bool GetClientRect(WindowHandle hWnd, Rect& rc) const;  // (0, 0, width, height)
  bool ClientToScreen(WindowHandle hWnd, Point& pt) const;
  bool ScreenToClient(WindowHandle hWnd, Point& pt) const;
  // The outer rectangle of a client rectangle for a style (caption and frames added).
  void AdjustWindowRect(Rect& rc, uint32_t nStyle) const;

  // Older single-call form: a plain captioned or full-screen window without a procedure.
  virtual bool CreateMainWindow(const char* pszTitle, int nWidth, int nHeight, bool bFullScreen);
  virtual void DestroyMainWindow();

  // --- Messages ---------------------------------------------------------------------------------
  // Takes the next message: posted and input messages in arrival order, then WM_QUIT once a quit
  // was posted, then WM_PAINT while the window needs painting. False when there is none.
  virtual bool PeekMessage(WindowMessage& msg);
  virtual void PostMessage(const WindowMessage& msg);
  bool PostMessage(WindowHandle hWnd, uint32_t nMsg, uintptr_t wParam, intptr_t lParam);
  void PostQuitMessage(int nExitCode);
  // Calls the window's procedure at once.
  intptr_t SendMessage(WindowHandle hWnd, uint32_t nMsg, uintptr_t wParam, intptr_t lParam);
  // The procedure's answer; 0 for a message to no window or to a window that is gone.
  intptr_t DispatchMessage(const WindowMessage& msg);
  // Key messages that type a control character (Ctrl+letter, Backspace, Tab, Enter, Escape) get
  // their WM_CHAR next in the queue; printable characters arrive as text input already.
  bool TranslateMessage(const WindowMessage& msg);
  // Close on WM_CLOSE, the system commands, Alt+F4, and WM_PAINT marks the window painted.
  intptr_t DefWindowProc(WindowHandle hWnd, uint32_t nMsg, uintptr_t wParam, intptr_t lParam);
  // Takes up to nMax queued messages of one kind for the window out of the queue, oldest first, as if they
  // were read and dropped (the key state follows them); the rest keep their order. Answers how many.
  int RemoveQueuedMessages(WindowHandle hWnd, uint32_t nMsg, int nMax);
  // Waits up to nTimeoutMs for a message; true when one is there.
  bool WaitMessage(uint32_t nTimeoutMs);
  void InvalidateWindow(WindowHandle hWnd);
  void ValidateWindow(WindowHandle hWnd);

  // --- Accelerators -----------------------------------------------------------------------------
  // A table handle (never 0) from entries, or from the embedded resource of type "ACCELERATORS"
  // with this name (see Accelerators.h for its text); 0 when missing or malformed.
  uintptr_t CreateAcceleratorTable(const std::vector<Accelerator>& entries);
  uintptr_t LoadAccelerators(std::string_view sName);
  bool DestroyAcceleratorTable(uintptr_t hAccel);
  // For a key-down that matches an entry with the modifiers as the queue last saw them: sends
  // WM_COMMAND (command id, 1) to the window and answers true. The key message itself stays valid.
  bool TranslateAccelerator(WindowHandle hWnd, uintptr_t hAccel, const WindowMessage& msg);

  // --- Keys and buttons -------------------------------------------------------------------------
  // The key's state at this moment, not as queued messages saw it: as input reported it, and for a key no input
  // has reported since the window took the keyboard as the system held it then (a key held since before the window
  // was there); while no window of ours has the keyboard, as the system holds it now.
  // VK_SHIFT, VK_CONTROL and VK_MENU answer for either side. Mouse buttons are the physical ones, before the swap
  // setting.
  virtual bool IsKeyDown(int nVirtualKey) const;
  int16_t GetAsyncKeyState(int nVirtualKey) const { return IsKeyDown(nVirtualKey) ? static_cast<int16_t>(0x8000) : 0; }
  // The state as the messages taken so far saw it (high bit down), for decisions about one message.
  int16_t GetKeyState(int nVirtualKey) const;
  // Swapped buttons: the right button sends the left-button messages and the other way round.
  void SetSwapButtons(bool bSwap);

  // --- Cursor, capture, clip --------------------------------------------------------------------
  // A display counter: the cursor shows while it is 0 or more. Answers the new count.
  int ShowCursor(bool bShow);
  void SetCursorShape(int nCursor);  // IDC_ARROW or IDC_WAIT
  int GetCursorShape() const;
  bool GetCursorPos(Point& pt) const;  // screen coordinates
  bool SetCursorPos(int nX, int nY);
  // With capture, the mouse reaches the window outside its client area too (coordinates may be
  // negative); without it, input outside the client area is not the window's.
  WindowHandle SetCapture(WindowHandle hWnd);
  bool ReleaseCapture();
  WindowHandle GetCapture() const;
  // Keeps the cursor inside a screen rectangle; null frees it.
  bool ClipCursor(const Rect* pScreenRect);
  bool GetClipCursor(Rect& rc) const;  // the screen when not clipped

  // --- Screen -------------------------------------------------------------------------------------
  int GetSystemMetrics(int nIndex) const;
  // The desktop area not taken by panels; false when there is no screen.
  bool GetWorkArea(Rect& rc) const;
  uint32_t GetDoubleClickTime() const;
  // Fixed answers instead of the back end's, for tests and forced screen sizes; ClearMetricOverrides
  // drops them all.
  void SetMetricOverride(int nIndex, int nValue);
  void SetWorkAreaOverride(const Rect& rc);
  void ClearMetricOverrides();

  // --- Message boxes and the clipboard ------------------------------------------------------------
  // Shows a modal box and answers the button (IDOK, IDCANCEL, IDYES, IDNO). Every box is recorded.
  int MessageBox(WindowHandle hWnd, std::string_view sText, std::string_view sCaption, uint32_t nType);
  struct ShownMessageBox {
    std::string sText;
    std::string sCaption;
    uint32_t nType = 0;
    int nAnswer = 0;
  };
  const std::vector<ShownMessageBox>& GetShownMessageBoxes() const;
  // The next boxes answer these (first in, first used) without being shown.
  void QueueMessageBoxAnswer(int nAnswer);
  bool SetClipboardText(std::string_view sText);
  std::string GetClipboardText() const;
  // Shows a folder in the desktop's file manager, handed over as one argument (never through a shell).
  // False for a path that is not absolute, holds control characters or is longer than 4096 bytes.
  bool OpenFolder(std::string_view sPath);
  const std::vector<std::string>& GetOpenedFolders() const;
  // A short alert of a message-box kind (MB_OK, MB_ICONERROR, ...): recorded; the desktop has no sound for it.
  void MessageBeep(uint32_t nType);
  const std::vector<uint32_t>& GetBeeps() const;

  // --- Desktop services ---------------------------------------------------------------------------
  // The window that has the user's input: the one window while it is shown, not minimised and active;
  // else 0 (another program's window has it, or there is none).
  WindowHandle GetForegroundWindow() const;
  // The desktop offers none of these: each answers false for "not available" and does nothing.
  // Whether the screen is a 256-colour (palette) device; bPalette stays false.
  bool QueryPaletteDisplay(bool& bPalette) const;
  // Detaches the input-method context from the window (it would compose text for it).
  bool DetachInputContext(WindowHandle hWnd);
  // Stops the desktop from replacing a window that answers slowly with a ghost of it.
  bool DisableWindowGhosting();

  // --- Touch -----------------------------------------------------------------------------------------
  bool RegisterTouchWindow(WindowHandle hWnd, uint32_t nFlags);
  bool UnregisterTouchWindow(WindowHandle hWnd);
  bool IsTouchWindow(WindowHandle hWnd) const;
  // Copies the records of a WM_TOUCH lparam; false for an unknown or closed handle or a short buffer.
  bool GetTouchInputInfo(intptr_t hTouch, uint32_t nCount, TouchInput* pInputs) const;
  bool CloseTouchInputHandle(intptr_t hTouch);

  // --- Input ------------------------------------------------------------------------------------------
  // Feeds input as if the user made it: the real back end passes it through its own event queue,
  // so it meets the same translation as real input.
  void InjectInput(const InputEvent& ev);

  // The back end's own window object (the gfx back end draws into it); null when headless.
  virtual void* GetNativeWindow() const { return nullptr; }

protected:
  // What a back end is asked to put on the screen.
  struct NativeSpec {
    std::string sTitle;
    Rect rcClient;  // screen coordinates
    bool bFullScreen = false;
    bool bBorderless = false;
    bool bTopmost = false;
    bool bResizable = false;
  };
  virtual bool NativeCreate(const NativeSpec& spec) { return true; }
  virtual void NativeDestroy() {}
  virtual void NativeUpdate(const NativeSpec& spec) {}
  virtual void NativeShow(int nCmdShow) {}
  virtual void NativeRaise() {}
  // Moves pending back-end events into the queue through HandleInput.
  virtual void NativePump() {}
  // Waits for back-end events; the headless one sleeps on the program clock. A close signal ends the wait.
  virtual void NativeWait(uint32_t nTimeoutMs);
  virtual int NativeMetric(int nIndex) const;
  virtual bool NativeWorkArea(Rect& rc) const;
  // nDefault is the answer when nothing can be shown.
  virtual int NativeMessageBox(std::string_view sText, std::string_view sCaption, uint32_t nType, int nDefault) {
    return nDefault;
  }
  virtual void NativeCursor(bool bVisible, int nShape) {}
  virtual void NativeCapture(bool bCapture) {}
  virtual void NativeClip(const Rect* pClient) {}
  virtual bool NativeWarp(int nClientX, int nClientY);
  virtual bool NativeInject(const InputEvent& ev);
  virtual bool NativeSetClipboard(std::string_view sText) { return true; }
  virtual bool NativeOpenFolder(const std::string& sPath) { return true; }
  virtual std::optional<std::string> NativeGetClipboard() const { return std::nullopt; }
  // The keys the system holds down now (the generic modifier keys for either side, no mouse button); false where the
  // back end cannot ask, and the keys are then as input reported them.
  virtual bool NativeHeldKeys(std::bitset<kVirtualKeyCount>& keys) const { return false; }

  // Translates one input record into messages; back ends call it from NativePump.
  void HandleInput(const InputEvent& ev);
  bool HasWindow() const;

private:
  // NativePump, then a close signal (CloseOnSignal.h) turned into the window's close request once it came.
  void PumpInput();
  NativeSpec MakeSpec() const;
  void PostInput(uint32_t nMsg, uintptr_t wParam, intptr_t lParam);
  uintptr_t MouseKeyFlags() const;
  void HandleMouseButton(const InputEvent& ev, bool bDown);
  void HandleKey(const InputEvent& ev, bool bDown);
  void HandleTouch(const InputEvent& ev);
  void SetActive(bool bActive);
  void NoteTakenMessage(const WindowMessage& msg);

  std::unique_ptr<WindowSystemState> m_pState;
};

// Environment variable naming the back end ("null" runs headless).
inline constexpr const char* kWindowBackendEnv = "VELLACOR_WINDOW";

// pszName null or empty: the environment's choice, else the preferred back end. Null for an unknown
// name or when the back end cannot start (no display).
std::unique_ptr<WindowSystem> CreateWindowSystem(const char* pszName);
// While blocked, no window system takes input from the user's hands: key, pointer, wheel, typed text and touch input
// is dropped as it comes, and no key or button answers as down. The close box, the focus, moves and sizes still come.
// A replay of recorded input blocks it: the one watching must not play in the recorded player's place.
void SetUserInputBlocked(bool bBlocked);
bool IsUserInputBlocked();

// Why the desktop back end could not start at its last try; empty when it could.
std::string GetWindowSystemError();

}  // namespace plat
