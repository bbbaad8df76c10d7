// Stand-in dialogs: each request is recorded.
#include "game/standins/Dialogs.h"

#include <cstring>

#include "game/management/GameMessageBox.h"
#include "game/management/GameUtils.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

std::vector<DialogCall> g_DialogCalls;
char g_szDialogText[kDialogTextSize] = {};

namespace {

const char* OrEmpty(const char* psz) {
  return psz != nullptr ? psz : "";
}

// A new record naming the helper; the caller fills the arguments it took.
DialogCall& Record(const char* pszHelper) {
  DialogCall& call = g_DialogCalls.emplace_back();
  call.sHelper = pszHelper;
  return call;
}

}  // namespace

void SetDialogText(const char* pszText) {
  const char* psz = OrEmpty(pszText);
  const size_t n = strnlen(psz, kDialogTextSize - 1);
  std::memcpy(g_szDialogText, psz, n);
  g_szDialogText[n] = '\0';
}

void PostLogoMessage(const char* pszBody) {
  SetDialogText(pszBody);
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (pSystem != nullptr && pSystem->GetMainWindow() != 0)
    pSystem->PostMessage(pSystem->GetMainWindow(), plat::WM_COMMAND, 40069, 0);
}

bool ShowLogoMessageDialog(const char* pszBody, int32_t nResult) {
  DialogCall& call = Record("ShowLogoMessageDialog");
  call.sBody = OrEmpty(pszBody);
  call.nResult = nResult;
  return false;
}

bool ShowTextMessageDialog(const char* pszBody, const char* pszHeader) {
  DialogCall& call = Record("ShowTextMessageDialog");
  call.sTitle = OrEmpty(pszHeader);
  call.sBody = OrEmpty(pszBody);
  return false;
}

bool PushAwardsDialog() {
  Record("PushAwardsDialog");
  return false;
}

bool PushPaymentDialog(int32_t nStoreItem) {
  DialogCall& call = Record("PushPaymentDialog");
  call.nKind = nStoreItem;
  return false;
}

bool PushRestoreDialog() {
  Record("PushRestoreDialog");
  return false;
}

bool PushDailySpinExitReminderDialog() {
  DialogCall& call = Record("PushDailySpinExitReminderDialog");
  call.nKind = 88;
  return false;
}

bool ShowAboutDialog() {
  Record("ShowAboutDialog");
  return false;
}

void PostEmailCapture() {
  Record("PostEmailCapture");
}

bool OpenWebLink(const char* pszUrl) {
  DialogCall& call = Record("OpenWebLink");
  call.sBody = OrEmpty(pszUrl);
  // A link that fails to launch is tried once more before the player is told.
  if (LaunchUrl(pszUrl) || LaunchUrl(pszUrl))
    return true;
  ShowLocalizedMessageBox("KIS_ERROR_CANTLAUNCHWEBLINK", "KIS_GAME_TITLE", plat::MB_OK | plat::MB_ICONWARNING);
  return false;
}
