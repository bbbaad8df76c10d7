// The window manager's part, which a bare Xvfb has none of: finding a program's windows and pressing a close box.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

#include "tests/support/XvfbServer.h"

namespace kivtest {

namespace {

// The first window below (and with) w named sName that is a dialog of another window, or one that is not.
::Window FindNamed(Display* pDisplay, ::Window w, const std::string& sName, bool bDialog) {
  // The name's bytes whatever their encoding (a program may name its window in UTF-8).
  XTextProperty name{};
  if (XGetWMName(pDisplay, w, &name) != 0 && name.value != nullptr) {
    const bool bNamed = sName == std::string(reinterpret_cast<const char*>(name.value), name.nitems);
    XFree(name.value);
    ::Window owner = 0;
    // A window the library marks as the root's own is no dialog.
    const bool bOwned =
        XGetTransientForHint(pDisplay, w, &owner) != 0 && owner != 0 && owner != DefaultRootWindow(pDisplay);
    if (bNamed && bOwned == bDialog)
      return w;
  }
  ::Window root = 0;
  ::Window parent = 0;
  ::Window* pChildren = nullptr;
  unsigned int nChildren = 0;
  if (XQueryTree(pDisplay, w, &root, &parent, &pChildren, &nChildren) == 0)
    return 0;
  ::Window found = 0;
  for (unsigned int i = 0; i < nChildren && found == 0; ++i)
    found = FindNamed(pDisplay, pChildren[i], sName, bDialog);
  if (pChildren != nullptr)
    XFree(pChildren);
  return found;
}

}  // namespace

bool XvfbServer::HasWindow(const std::string& sName, bool bDialog) const {
  Display* pDisplay = m_sDisplay.empty() ? nullptr : XOpenDisplay(m_sDisplay.c_str());
  if (pDisplay == nullptr)
    return false;
  const bool bFound = FindNamed(pDisplay, DefaultRootWindow(pDisplay), sName, bDialog) != 0;
  XCloseDisplay(pDisplay);
  return bFound;
}

bool XvfbServer::PressCloseBox(const std::string& sName) const {
  Display* pDisplay = m_sDisplay.empty() ? nullptr : XOpenDisplay(m_sDisplay.c_str());
  if (pDisplay == nullptr)
    return false;
  const ::Window w = FindNamed(pDisplay, DefaultRootWindow(pDisplay), sName, false);
  if (w != 0) {
    XClientMessageEvent e{};
    e.type = ClientMessage;
    e.window = w;
    e.message_type = XInternAtom(pDisplay, "WM_PROTOCOLS", False);
    e.format = 32;
    e.data.l[0] = static_cast<long>(XInternAtom(pDisplay, "WM_DELETE_WINDOW", False));
    e.data.l[1] = CurrentTime;
    XSendEvent(pDisplay, w, False, NoEventMask, reinterpret_cast<XEvent*>(&e));
    // Once the server has taken it, it waits on the program's connection.
    XSync(pDisplay, False);
  }
  XCloseDisplay(pDisplay);
  return w != 0;
}

bool XvfbServer::MovePointerInto(const std::string& sName, int nX, int nY) const {
  Display* pDisplay = m_sDisplay.empty() ? nullptr : XOpenDisplay(m_sDisplay.c_str());
  if (pDisplay == nullptr)
    return false;
  const ::Window w = FindNamed(pDisplay, DefaultRootWindow(pDisplay), sName, false);
  if (w != 0) {
    XWarpPointer(pDisplay, 0, w, 0, 0, 0, 0, nX, nY);
    XSync(pDisplay, False);
  }
  XCloseDisplay(pDisplay);
  return w != 0;
}

}  // namespace kivtest
