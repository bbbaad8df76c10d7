// The game's short message dialogs and the about box.
#include "game/screens/MessageDialogs.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Src/core/KivNamedVars.h"
#include "Src/core/KivTextUtil.h"
#include "game/base/GameSettings.h"
#include "game/base/GameUtils.h"
#include "game/screens/DialogParams.h"
#include "online/UpdateMgr.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

char g_szDialogText[kDialogTextSize] = {};

namespace {

constexpr const char* kLogoHeaderSet = "GAME_DIALOGS_HEADERS_LOGO";
// The about text holds at most 511 characters.
constexpr size_t kAboutTextSize = 512;

}  // namespace

// A null text becomes empty. strnlen reads at most kDialogTextSize bytes, so unterminated input is
// bounded. The cut to 1023 bytes keeps the terminator's index, sText.size(), inside the buffer.
void SetDialogText(const char* pszText) {
  const char* psz = pszText != nullptr ? pszText : "";
  std::string sText(psz, strnlen(psz, kDialogTextSize));
  CutUtf8Text(&sText, kDialogTextSize - 1);
  std::memcpy(g_szDialogText, sText.data(), sText.size());
  g_szDialogText[sText.size()] = '\0';
}

// The text is stored even when there is no window system or main window. In that case the command
// is simply not posted.
void PostLogoMessage(const char* pszBody) {
  SetDialogText(pszBody);
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (pSystem != nullptr && pSystem->GetMainWindow() != 0)
    pSystem->PostMessage(pSystem->GetMainWindow(), plat::WM_COMMAND, 40069, 0);
}

bool ShowLogoMessageDialog(bool bDarken, int32_t nResultParam, const char* pszBody) {
  return PushGenericDialog(nullptr, true, kLogoHeaderSet, 1, pszBody, kDialogResultCommand, nResultParam,
                           kDialogButtonOk, 0, bDarken);
}

bool ShowTextMessageDialog(const char* pszBody, const char* pszHeader) {
  return PushGenericDialog(pszHeader, false, nullptr, 0, pszBody, kDialogResultCommand, kMessageResultParam,
                           kDialogButtonOk, 0, true);
}

// Does nothing for a null buffer or zero size. snprintf cuts the line to nSize - 1 characters. For
// example, version "1.2", not in the sandbox, with 3 updates gives "1.2\n(build 208, update 3)".
// With 0 updates it gives "1.2\n(build 208)".
void FormatAboutVersionLine(char* pBuffer, size_t nSize, const char* pszVersion, bool bSandbox, int32_t nUpdates) {
  if (pBuffer == nullptr || nSize == 0)
    return;
  const char* pszWord = bSandbox ? "sandbox build" : "build";
  const char* psz = pszVersion != nullptr ? pszVersion : "";
  if (nUpdates > 0)
    std::snprintf(pBuffer, nSize, "%s\n(%s %i, update %i)", psz, pszWord, kAboutBuildNumber, nUpdates);
  else
    std::snprintf(pBuffer, nSize, "%s\n(%s %i)", psz, pszWord, kAboutBuildNumber);
}

bool ShowAboutDialog() {
  char szLine[kAboutTextSize];
  FormatAboutVersionLine(szLine, sizeof(szLine), g_sVersion, g_GameOptions.m_bSandboxMode,
                         g_UpdateMgr.CountLocalUpdates());
  CKivNamedVars vars;
  vars.AddText("Version", szLine);
  // The body starts zeroed, so it stays a terminated string even if the lookup writes nothing.
  char szBody[kAboutTextSize] = {};
  GetLocalizedTextFormatted("MSG_ABOUT", szBody, &vars, static_cast<int32_t>(sizeof(szBody)));
  // Result command 0: the generic dialog takes its own, 53000.
  return PushGenericDialog(nullptr, true, kLogoHeaderSet, 1, szBody, 0, kDialogButtonOk, kDialogButtonOk, 0, true);
}
