// Running modal dialogs: the choice of host, scripted headless runs and the record of every run.
#include <strings.h>
#include <cstdio>
#include <cstdlib>

#include "platform/window/ActiveWindow.h"
#include "platform/window/Dialog.h"
#include "platform/window/Window.h"
#include "platform/window/dialog/DialogHost.h"
#include "platform/os/Terminal.h"

namespace plat {

namespace {

struct QueuedScript {
  std::string sLayoutName;
  DialogScript script;
};

// Created on first use and shared by every dialog run in the process; the queue and the records
// last until cleared.
std::vector<QueuedScript>& Scripts() {
  static std::vector<QueuedScript> s_Scripts;
  return s_Scripts;
}

std::vector<DialogRecord>& Records() {
  static std::vector<DialogRecord> s_Records;
  return s_Records;
}

// Takes the first script queued for this layout.
bool TakeScript(const std::string& sName, DialogScript& script) {
  // Names match case-insensitively and the oldest script for a layout wins. Erasing it means each
  // queued script drives exactly one run.
  auto& scripts = Scripts();
  for (auto it = scripts.begin(); it != scripts.end(); ++it) {
    if (strcasecmp(it->sLayoutName.c_str(), sName.c_str()) == 0) {
      script = std::move(it->script);
      scripts.erase(it);
      return true;
    }
  }
  return false;
}

bool RunsHeadless() {
  const char* pszChoice = std::getenv(kDialogBackendEnv);
  // Any non-empty value other than "sdl", in any case, means headless, so "null" and unknown words
  // behave alike. Unset or empty: headless only when the active window system is "null"; with none
  // active, on screen.
  if (pszChoice != nullptr && *pszChoice != '\0')
    return strcasecmp(pszChoice, "sdl") != 0;
  const WindowSystem* pSystem = GetActiveWindowSystem();
  return pSystem != nullptr && strcasecmp(pSystem->GetName(), "null") == 0;
}

void RunHeadless(Dialog& dlg, const DialogScript& script) {
  for (const DialogInput& in : script) {
    // Steps left after the dialog ends are dropped.
    if (dlg.IsEnded())
      break;
    ApplyDialogInput(dlg, in);
  }
  if (!dlg.IsEnded())
    dlg.OnClose();
  if (!dlg.IsEnded()) {
    // A procedure that refuses to close would hold a headless run for ever.
    plat::TerminalPrintf("dialog: \"%s\" ignored closing; ended as cancelled\n", dlg.GetLayout().sName.c_str());
    dlg.EndDialog(IDCANCEL);
  }
}

}  // namespace

void QueueDialogScript(std::string_view sLayoutName, DialogScript script) {
  Scripts().push_back({std::string(sLayoutName), std::move(script)});
}

void ClearDialogScripts() {
  Scripts().clear();
}

const std::vector<DialogRecord>& GetDialogRecords() {
  return Records();
}

void ClearDialogRecords() {
  Records().clear();
}

void ApplyDialogInput(Dialog& dlg, const DialogInput& in) {
  switch (in.eKind) {
    case DialogInput::Kind::Click:
    case DialogInput::Kind::DoubleClick: {
      size_t nIndex = Dialog::kNoControl;
      // The last control with the id wins; -1 never matches, since such controls cannot be
      // addressed.
      for (size_t i = 0; i < dlg.GetControlCount(); ++i)
        if (dlg.GetControlDesc(i).nId == in.nId && in.nId != -1)
          nIndex = i;
      if (nIndex == Dialog::kNoControl) {
        plat::TerminalPrintf("dialog: scripted click on missing control %d\n", in.nId);
        return;
      }
      const Rect rc = dlg.GetControlRect(nIndex);
      // The centre: a rect with left 10 and width 40 gives x 30.
      const int nX = rc.nLeft + rc.Width() / 2;
      const int nY = rc.nTop + rc.Height() / 2;
      // A double click sends OnDoubleClick in place of the mouse-down, then the same mouse-up.
      if (in.eKind == DialogInput::Kind::DoubleClick) {
        dlg.OnDoubleClick(nX, nY);
      } else {
        dlg.OnMouseDown(nX, nY);
      }
      dlg.OnMouseUp(nX, nY);
      return;
    }
    case DialogInput::Kind::MouseDown:
      dlg.OnMouseDown(in.nX, in.nY);
      return;
    case DialogInput::Kind::MouseUp:
      dlg.OnMouseUp(in.nX, in.nY);
      return;
    case DialogInput::Kind::Key:
      dlg.OnKeyDown(in.nVirtualKey, in.bShift, in.bControl, in.bAlt);
      return;
    case DialogInput::Kind::Text:
      dlg.OnText(in.sText);
      return;
    case DialogInput::Kind::Close:
      dlg.OnClose();
      return;
  }
}

intptr_t DialogBoxIndirectParam(const DialogLayout& layout, WindowHandle hOwner, DialogProc pfnProc,
                                intptr_t nInitParam) {
  Dialog dlg(layout, pfnProc, nInitParam);
  DialogScript script;
  // Taken before Init, so a script is used up even when WM_INITDIALOG ends the dialog at once. A
  // scripted run is headless whatever the environment says.
  const bool bScripted = TakeScript(layout.sName, script);
  dlg.Init();
  // A dialog that ended during Init gets no host but is still recorded.
  if (!dlg.IsEnded()) {
    if (bScripted || RunsHeadless()) {
      RunHeadless(dlg, script);
    } else if (!RunDialogOnScreen(dlg, hOwner)) {
      plat::TerminalPrintf("dialog: \"%s\" could not be shown\n", layout.sName.c_str());
      // A dialog that could not be shown leaves no record.
      return -1;
    }
  }
  Records().push_back({layout.sName, dlg.GetResult(), dlg.GetControlStates(), dlg.GetCaption()});
  return dlg.GetResult();
}

// A missing or malformed layout answers -1 before any Dialog exists, so it leaves no record.
intptr_t DialogBoxParam(std::string_view sName, WindowHandle hOwner, DialogProc pfnProc, intptr_t nInitParam) {
  const std::optional<DialogLayout> layout = LoadDialogLayout(sName);
  if (!layout)
    return -1;
  return DialogBoxIndirectParam(*layout, hOwner, pfnProc, nInitParam);
}

}  // namespace plat
