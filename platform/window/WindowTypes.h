// Numbers and records of the window system: messages, keys, styles, metrics, and the input it translates.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

using WindowHandle = uintptr_t;  // 0 = no window

// One message of the queue, in the shape the engine's window procedure takes.
struct WindowMessage {
  uintptr_t hWnd = 0;
  uint32_t nMsg = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

// The window procedure of a window class.
using WindowProc = intptr_t (*)(uintptr_t hWnd, uint32_t nMsg, uintptr_t wParam, intptr_t lParam);

// Rectangles keep right and bottom one past the last pixel, as a desktop window system does.
struct Rect {
  int nLeft = 0;
  int nTop = 0;
  int nRight = 0;
  int nBottom = 0;
  int Width() const { return nRight - nLeft; }
  int Height() const { return nBottom - nTop; }
  bool Contains(int x, int y) const { return x >= nLeft && x < nRight && y >= nTop && y < nBottom; }
  bool operator==(const Rect&) const = default;
};

struct Point {
  int nX = 0;
  int nY = 0;
  bool operator==(const Point&) const = default;
};

// Messages, with the numbers the engine's dispatch tables use.
inline constexpr uint32_t WM_NULL = 0x0000;
inline constexpr uint32_t WM_CREATE = 0x0001;
inline constexpr uint32_t WM_DESTROY = 0x0002;
inline constexpr uint32_t WM_MOVE = 0x0003;
inline constexpr uint32_t WM_SIZE = 0x0005;
inline constexpr uint32_t WM_PAINT = 0x000F;
inline constexpr uint32_t WM_CLOSE = 0x0010;
inline constexpr uint32_t WM_QUIT = 0x0012;
inline constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
inline constexpr uint32_t WM_GETMINMAXINFO = 0x0024;
inline constexpr uint32_t WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr uint32_t WM_DISPLAYCHANGE = 0x007E;
inline constexpr uint32_t WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_KEYUP = 0x0101;
inline constexpr uint32_t WM_CHAR = 0x0102;
inline constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr uint32_t WM_SYSCHAR = 0x0106;
inline constexpr uint32_t WM_UNICHAR = 0x0109;
inline constexpr uint32_t WM_IME_STARTCOMPOSITION = 0x010D;
inline constexpr uint32_t WM_IME_ENDCOMPOSITION = 0x010E;
inline constexpr uint32_t WM_IME_COMPOSITION = 0x010F;
inline constexpr uint32_t WM_COMMAND = 0x0111;
inline constexpr uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
inline constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr uint32_t WM_TOUCH = 0x0240;
inline constexpr uint32_t WM_IME_CHAR = 0x0286;
inline constexpr uint32_t WM_USER = 0x0400;

// WM_SIZE kinds.
inline constexpr uintptr_t SIZE_RESTORED = 0;
inline constexpr uintptr_t SIZE_MINIMIZED = 1;
inline constexpr uintptr_t SIZE_MAXIMIZED = 2;

// WM_SYSCOMMAND commands (the low four bits are the system's own and ignored).
inline constexpr uintptr_t SC_MINIMIZE = 0xF020;
inline constexpr uintptr_t SC_MAXIMIZE = 0xF030;
inline constexpr uintptr_t SC_CLOSE = 0xF060;
inline constexpr uintptr_t SC_KEYMENU = 0xF100;
inline constexpr uintptr_t SC_RESTORE = 0xF120;

// Mouse-message key flags in wparam.
inline constexpr uintptr_t MK_LBUTTON = 0x0001;
inline constexpr uintptr_t MK_RBUTTON = 0x0002;
inline constexpr uintptr_t MK_SHIFT = 0x0004;
inline constexpr uintptr_t MK_CONTROL = 0x0008;
inline constexpr uintptr_t MK_MBUTTON = 0x0010;

// One wheel notch.
inline constexpr int WHEEL_DELTA = 120;

// Virtual keys. Letters and digits are their upper-case ASCII codes.
inline constexpr int VK_LBUTTON = 0x01;
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_MBUTTON = 0x04;
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;  // Alt
inline constexpr int VK_PAUSE = 0x13;
inline constexpr int VK_CAPITAL = 0x14;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_SNAPSHOT = 0x2C;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_NUMPAD0 = 0x60;
inline constexpr int VK_MULTIPLY = 0x6A;
inline constexpr int VK_ADD = 0x6B;
inline constexpr int VK_SUBTRACT = 0x6D;
inline constexpr int VK_DECIMAL = 0x6E;
inline constexpr int VK_DIVIDE = 0x6F;
inline constexpr int VK_F1 = 0x70;  // VK_F1 + n is F(n+1), up to F24
inline constexpr int VK_F4 = 0x73;
inline constexpr int VK_F5 = 0x74;
inline constexpr int VK_F10 = 0x79;
inline constexpr int VK_NUMLOCK = 0x90;
inline constexpr int VK_SCROLL = 0x91;
inline constexpr int VK_LSHIFT = 0xA0;
inline constexpr int VK_RSHIFT = 0xA1;
inline constexpr int VK_LCONTROL = 0xA2;
inline constexpr int VK_RCONTROL = 0xA3;
inline constexpr int VK_LMENU = 0xA4;
inline constexpr int VK_RMENU = 0xA5;
inline constexpr int VK_OEM_1 = 0xBA;  // ;
inline constexpr int VK_OEM_PLUS = 0xBB;
inline constexpr int VK_OEM_COMMA = 0xBC;
inline constexpr int VK_OEM_MINUS = 0xBD;
inline constexpr int VK_OEM_PERIOD = 0xBE;
inline constexpr int VK_OEM_2 = 0xBF;  // /
inline constexpr int VK_OEM_3 = 0xC0;  // `
inline constexpr int VK_OEM_4 = 0xDB;  // [
inline constexpr int VK_OEM_5 = 0xDC;  // backslash
inline constexpr int VK_OEM_6 = 0xDD;  // ]
inline constexpr int VK_OEM_7 = 0xDE;  // '
inline constexpr int kVirtualKeyCount = 256;

// The one key either side's key stands for (VK_SHIFT for the left and the right Shift, and so on); any other key is
// its own.
inline constexpr int GenericVirtualKey(int nKey) {
  switch (nKey) {
    case VK_LSHIFT:
    case VK_RSHIFT:
      return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
      return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
      return VK_MENU;
    default:
      return nKey;
  }
}

// Older names the engine's key test uses.
inline constexpr int kKeyLeftShift = VK_LSHIFT;
inline constexpr int kKeyRightShift = VK_RSHIFT;

// System metrics.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_SWAPBUTTON = 23;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
inline constexpr int SM_DIGITIZER = 94;
inline constexpr int SM_MAXIMUMTOUCHES = 95;
inline constexpr int SM_CMONITORS = 80;  // displays attached
inline constexpr int kMetricCount = 96;

// SM_DIGITIZER bits.
inline constexpr int NID_MULTI_INPUT = 0x40;
inline constexpr int NID_READY = 0x80;

// Window styles: only the bits this window system looks at.
inline constexpr uint32_t WS_OVERLAPPED = 0x00000000;
inline constexpr uint32_t WS_POPUP = 0x80000000;
inline constexpr uint32_t WS_VISIBLE = 0x10000000;
inline constexpr uint32_t WS_CAPTION = 0x00C00000;
inline constexpr uint32_t WS_BORDER = 0x00800000;
inline constexpr uint32_t WS_SYSMENU = 0x00080000;
inline constexpr uint32_t WS_THICKFRAME = 0x00040000;
inline constexpr uint32_t WS_MINIMIZEBOX = 0x00020000;
inline constexpr uint32_t WS_MAXIMIZEBOX = 0x00010000;
inline constexpr uint32_t WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr uint32_t WS_EX_TOPMOST = 0x00000008;
inline constexpr uint32_t WS_EX_APPWINDOW = 0x00040000;

// Class styles.
inline constexpr uint32_t CS_DBLCLKS = 0x0008;
inline constexpr uint32_t CS_OWNDC = 0x0020;

// Position "let the system choose".
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_RESTORE = 9;

// Message boxes: buttons in the low four bits, then the icon.
inline constexpr uint32_t MB_OK = 0x00;
inline constexpr uint32_t MB_OKCANCEL = 0x01;
inline constexpr uint32_t MB_YESNOCANCEL = 0x03;
inline constexpr uint32_t MB_YESNO = 0x04;
inline constexpr uint32_t MB_ICONERROR = 0x10;
inline constexpr uint32_t MB_ICONQUESTION = 0x20;
inline constexpr uint32_t MB_ICONWARNING = 0x30;
inline constexpr uint32_t MB_ICONINFORMATION = 0x40;
// Our own bit: the caller has written the text to the terminal already, so a box that cannot be shown
// (no desktop) is not copied there a second time.
inline constexpr uint32_t MB_ALREADYONTERMINAL = 0x80000000u;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Standard cursors.
inline constexpr int IDC_ARROW = 32512;
inline constexpr int IDC_WAIT = 32514;

// Accelerator entry flags.
inline constexpr uint8_t FVIRTKEY = 0x01;
inline constexpr uint8_t FSHIFT = 0x04;
inline constexpr uint8_t FCONTROL = 0x08;
inline constexpr uint8_t FALT = 0x10;

// Touch records.
inline constexpr uint32_t TOUCHEVENTF_MOVE = 0x0001;
inline constexpr uint32_t TOUCHEVENTF_DOWN = 0x0002;
inline constexpr uint32_t TOUCHEVENTF_UP = 0x0004;
inline constexpr uint32_t TOUCHEVENTF_PRIMARY = 0x0010;
inline constexpr uint32_t TOUCHINPUTMASKF_TIMEFROMSYSTEM = 0x0001;
inline constexpr uint32_t TWF_WANTPALM = 0x0002;

struct TouchInput {
  int32_t nX = 0;  // hundredths of a screen pixel
  int32_t nY = 0;
  uint32_t nId = 0;
  uint32_t nFlags = 0;
  uint32_t nMask = 0;
  uint32_t nTime = 0;  // ms, valid with TOUCHINPUTMASKF_TIMEFROMSYSTEM
};

struct Accelerator {
  uint8_t nFlags = 0;  // FVIRTKEY and the modifiers; without FVIRTKEY nKey is a character code
  uint16_t nKey = 0;
  uint16_t nCommand = 0;
};

// A window class: the procedure and the class styles of windows created with its name.
struct WindowClass {
  std::string sClassName;
  WindowProc pfnProc = nullptr;
  uint32_t nStyle = 0;
  int nCursor = IDC_ARROW;
};

// What to create: outer position and size, as a desktop window system takes them.
struct WindowDesc {
  std::string sClassName;
  std::string sTitle;
  uint32_t nStyle = WS_OVERLAPPEDWINDOW;
  uint32_t nExStyle = 0;
  int nX = CW_USEDEFAULT;
  int nY = CW_USEDEFAULT;
  int nWidth = 0;
  int nHeight = 0;
  void* pParam = nullptr;  // handed to WM_CREATE (lparam points at this record)
};

// Input as a back end reports it, before translation into messages. Tests inject the same records.
enum class InputKind {
  MouseMove,  // nX, nY: client pixels
  MouseDown,  // + nButton: 1 left, 2 middle, 3 right (as pressed, before any swap)
  MouseUp,
  MouseWheel,  // nWheel: notches, positive away from the user
  KeyDown,     // nVirtualKey (left/right codes for the modifiers), bRepeat
  KeyUp,
  Text,  // sText: UTF-8
  FocusGained,
  FocusLost,
  CloseRequest,  // the close box, the window manager's close
  Moved,         // nX, nY: client origin on the screen
  Resized,       // nX, nY: client width and height
  Minimized,
  Maximized,
  Restored,
  Exposed,         // the window needs painting
  DisplayChanged,  // nX, nY: new screen size
  TouchDown,       // nX, nY: hundredths of a screen pixel; nTouchId
  TouchMove,
  TouchUp,
};

struct InputEvent {
  InputKind eKind = InputKind::MouseMove;
  int nX = 0;
  int nY = 0;
  int nButton = 0;
  int nWheel = 0;
  int nVirtualKey = 0;
  bool bRepeat = false;
  int64_t nTouchId = 0;
  std::string sText;
};

// Packing of message parameters.
constexpr intptr_t MakeLParam(int nLow, int nHigh) {
  return static_cast<intptr_t>((static_cast<uint32_t>(nLow) & 0xFFFFu) |
                               ((static_cast<uint32_t>(nHigh) & 0xFFFFu) << 16));
}
constexpr uintptr_t MakeWParam(int nLow, int nHigh) {
  return static_cast<uintptr_t>(MakeLParam(nLow, nHigh));
}
constexpr uint16_t LoWord(uintptr_t n) {
  return static_cast<uint16_t>(n & 0xFFFFu);
}
constexpr uint16_t HiWord(uintptr_t n) {
  return static_cast<uint16_t>((n >> 16) & 0xFFFFu);
}
// Signed coordinates of a mouse message: a point left of or above the client area is negative.
constexpr int GetXLParam(intptr_t l) {
  return static_cast<int16_t>(LoWord(static_cast<uintptr_t>(l)));
}
constexpr int GetYLParam(intptr_t l) {
  return static_cast<int16_t>(HiWord(static_cast<uintptr_t>(l)));
}

}  // namespace plat
