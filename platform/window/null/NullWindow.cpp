// The headless window.
#include "platform/window/null/NullWindow.h"

namespace plat {

namespace {
// Formats a rect as "WxH at left,top"; for example, a rect at left 51, top 12 that is 921 wide and
// 690 high gives "921x690 at 51,12", the form the create and place lines use.
std::string Size(const Rect& rc) {
  return std::to_string(rc.Width()) + "x" + std::to_string(rc.Height()) + " at " + std::to_string(rc.nLeft) + "," +
         std::to_string(rc.nTop);
}
}  // namespace

// The key becomes a KeyDown or KeyUp input event handed to InjectInput, not a state set directly.
void NullWindowSystem::SetKeyDown(int nVirtualKey, bool bDown) {
  InputEvent ev;
  ev.eKind = bDown ? InputKind::KeyDown : InputKind::KeyUp;
  ev.nVirtualKey = nVirtualKey;
  InjectInput(ev);
}

// The title is kept so that NativeUpdate logs a "title" line only when it changes.
bool NullWindowSystem::NativeCreate(const NativeSpec& spec) {
  m_Events.push_back("create " + Size(spec.rcClient) + (spec.bFullScreen ? " full screen" : ""));
  m_sTitle = spec.sTitle;
  return true;
}

void NullWindowSystem::NativeDestroy() {
  m_Events.push_back("destroy");
}

// A title line is logged only on a change of title, but a place line is logged on every update,
// even an unchanged one.
void NullWindowSystem::NativeUpdate(const NativeSpec& spec) {
  if (spec.sTitle != m_sTitle) {
    m_sTitle = spec.sTitle;
    m_Events.push_back("title " + spec.sTitle);
  }
  m_Events.push_back("place " + Size(spec.rcClient) + (spec.bFullScreen ? " full screen" : ""));
}

void NullWindowSystem::NativeShow(int nCmdShow) {
  m_Events.push_back("show " + std::to_string(nCmdShow));
}

void NullWindowSystem::NativeRaise() {
  m_Events.push_back("raise");
}

// No box is shown: the caption and text are logged, and nDefault is returned as the answer.
int NullWindowSystem::NativeMessageBox(std::string_view sText, std::string_view sCaption, uint32_t nType,
                                       int nDefault) {
  m_Events.push_back("box " + std::string(sCaption) + ": " + std::string(sText));
  return nDefault;
}

// Only a change of visibility is logged; nShape leaves no trace.
void NullWindowSystem::NativeCursor(bool bVisible, int nShape) {
  if (bVisible != m_bCursorVisible) {
    m_bCursorVisible = bVisible;
    m_Events.push_back(bVisible ? "cursor shown" : "cursor hidden");
  }
}

void NullWindowSystem::NativeCapture(bool bCapture) {
  m_Events.push_back(bCapture ? "capture on" : "capture off");
}

// A null rect logs "clip off"; otherwise the edges are logged in left, top, right, bottom order.
void NullWindowSystem::NativeClip(const Rect* pClient) {
  if (pClient == nullptr)
    m_Events.push_back("clip off");
  else
    m_Events.push_back("clip " + std::to_string(pClient->nLeft) + "," + std::to_string(pClient->nTop) + "," +
                       std::to_string(pClient->nRight) + "," + std::to_string(pClient->nBottom));
}

// Nothing opens: the path is logged and success is reported.
bool NullWindowSystem::NativeOpenFolder(const std::string& sPath) {
  m_Events.push_back("open " + sPath);
  return true;
}

}  // namespace plat
