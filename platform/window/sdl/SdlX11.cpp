// The SDL back end's X error handlers and its wait on the X connection.
#include "platform/window/sdl/SdlX11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/os/CloseOnSignal.h"
#include "platform/os/FatalLog.h"

namespace plat {

namespace {

// Kinds of error shown so far; past this many a new kind is only counted.
constexpr size_t kMaxShownKinds = 64;
// Core requests have codes below this; the codes from here on belong to extensions, named by the server only.
constexpr int kFirstExtensionRequest = 128;
constexpr int kErrorTextSize = 160;
// What another thread puts into SDL's queue is seen within one slice of a wait: nothing wakes the wait for it.
constexpr uint32_t kWaitSliceMs = 10;

struct XErrorKind {
  int nError;
  int nRequest;
  int nMinor;
};

// Xlib calls the handler on whichever thread read the error, for any of the program's connections.
std::mutex g_ShownLock;
XErrorKind g_ShownKinds[kMaxShownKinds];
size_t g_nShownKinds = 0;
std::atomic<uint64_t> g_nDroppedErrors{0};

// True the first time a kind is seen (and while the table has room for it).
bool IsNewKind(const XErrorKind& kind) {
  const std::lock_guard<std::mutex> lock(g_ShownLock);
  for (size_t i = 0; i < g_nShownKinds; ++i)
    if (g_ShownKinds[i].nError == kind.nError && g_ShownKinds[i].nRequest == kind.nRequest &&
        g_ShownKinds[i].nMinor == kind.nMinor)
      return false;
  if (g_nShownKinds == kMaxShownKinds)
    return false;
  g_ShownKinds[g_nShownKinds++] = kind;
  return true;
}

// Xlib's own handler ends the process on any error, and exit's clean-up then runs under the threads that still
// draw, play and fetch. An error here is a request the server refused (a message to a window that is gone, a
// property it lacks): the request is dropped and the program goes on.
int OnXError(Display* pDisplay, XErrorEvent* pError) {
  g_nDroppedErrors.fetch_add(1, std::memory_order_relaxed);
  const XErrorKind kind{pError->error_code, pError->request_code, pError->minor_code};
  if (!IsNewKind(kind))
    return 0;
  // The texts come from Xlib's error database on this machine; no request goes to the server from here.
  char szError[kErrorTextSize] = {};
  XGetErrorText(pDisplay, pError->error_code, szError, sizeof(szError));
  char szRequest[kErrorTextSize] = {};
  if (pError->request_code < kFirstExtensionRequest) {
    char szNumber[16];
    std::snprintf(szNumber, sizeof(szNumber), "%d", pError->request_code);
    XGetErrorDatabaseText(pDisplay, "XRequest", szNumber, "", szRequest, sizeof(szRequest));
  }
  std::fprintf(stderr,
               "window: X error %s (%d) of request %d.%d%s%s%s, resource 0x%lx, serial %lu: the request is dropped "
               "(later errors of this kind are not shown)\n",
               szError, pError->error_code, pError->request_code, pError->minor_code, *szRequest ? " (" : "", szRequest,
               *szRequest ? ")" : "", static_cast<unsigned long>(pError->resourceid), pError->serial);
  return 0;
}

// Xlib ends the process once this returns, so it never does: a broken connection has no requests left to
// drop, and _exit keeps exit's clean-up from running under the program's other threads.
int OnXIOError(Display* pDisplay) {
  const char* pszName = pDisplay != nullptr ? DisplayString(pDisplay) : nullptr;
  char szLine[kErrorTextSize + 128];
  std::snprintf(szLine, sizeof(szLine),
                "window: the connection to the X server %s was lost; the program ends (status %d)\n",
                pszName != nullptr ? pszName : "", kX11ConnectionLostExitCode);
  std::fputs(szLine, stderr);
  std::fflush(stderr);
  // The log says why it stops here; its sink writes straight to the file, whichever thread holds the log.
  WriteFatalLog(szLine);
  _exit(kX11ConnectionLostExitCode);
}

bool GetWmInfo(SDL_Window* pWindow, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return pWindow != nullptr && SDL_GetWindowWMInfo(pWindow, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

void InstallX11ErrorHandlers() {
  XSetErrorHandler(&OnXError);
  XSetIOErrorHandler(&OnXIOError);
}

_XDisplay* GetX11Display(SDL_Window* pWindow) {
  SDL_SysWMinfo info;
  return GetWmInfo(pWindow, info) ? info.info.x11.display : nullptr;
}

unsigned long GetX11Window(SDL_Window* pWindow) {
  SDL_SysWMinfo info;
  return GetWmInfo(pWindow, info) ? info.info.x11.window : 0;
}

uint64_t GetDroppedX11ErrorCount() {
  return g_nDroppedErrors.load(std::memory_order_relaxed);
}

bool WaitForSdlEvents(SDL_Window* pWindow, uint32_t nTimeoutMs) {
  Display* pDisplay = GetX11Display(pWindow);
  const uint64_t nStart = SDL_GetTicks64();
  for (;;) {
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE)
      return true;
    const uint64_t nElapsed = SDL_GetTicks64() - nStart;
    if (nElapsed >= nTimeoutMs)
      return false;
    const auto nSliceMs = static_cast<int>(std::min<uint64_t>(kWaitSliceMs, nTimeoutMs - nElapsed));
    // A close signal ends the wait: the caller acts on it as on a close box.
    const int nCloseFd = GetCloseSignalFd();
    pollfd fds[2] = {{nCloseFd, POLLIN, 0}, {pDisplay != nullptr ? ConnectionNumber(pDisplay) : -1, POLLIN, 0}};
    if (pDisplay == nullptr && nCloseFd < 0) {
      SDL_Delay(static_cast<uint32_t>(nSliceMs));
    } else if (pDisplay == nullptr || XEventsQueued(pDisplay, QueuedAlready) == 0) {
      poll(fds, 2, nSliceMs);
    }
    if (nCloseFd >= 0 && (fds[0].revents & POLLIN) != 0)
      return false;
  }
}

}  // namespace plat
