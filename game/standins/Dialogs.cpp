// Stand-in dialogs: each request is recorded.
#include "game/standins/Dialogs.h"

#include <cstring>

std::vector<DialogCall> g_DialogCalls;
int32_t g_nLastDialogButton = 0;
char g_szDialogText[kDialogTextSize] = {};

namespace {

const char* OrEmpty(const char* psz) {
  return psz != nullptr ? psz : "";
}

void Record(const char* pszHelper, DialogCall call) {
  call.sHelper = pszHelper;
  g_DialogCalls.push_back(std::move(call));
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
}

bool PushDialogOfKind(int32_t nKind, int32_t nFlag, int32_t nParam) {
  Record("PushDialogOfKind", {.nKind = nKind, .nFlag = nFlag, .nParam = nParam});
  return false;
}

bool ShowMessageDialog(const char* pszTitleKey, const char* pszBodyKey, int32_t nResult, int32_t nButton1,
                       int32_t nButton2) {
  Record("ShowMessageDialog", {.sTitle = OrEmpty(pszTitleKey),
                               .sBody = OrEmpty(pszBodyKey),
                               .nResult = nResult,
                               .nButton1 = nButton1,
                               .nButton2 = nButton2});
  return false;
}

bool ShowImageHeaderMessageDialog(const char* pszBodyKey, const char* pszHeaderSet, int32_t nResult, int32_t nButton1,
                                  int32_t nButton2, int32_t nFlag) {
  Record("ShowImageHeaderMessageDialog", {.sTitle = OrEmpty(pszHeaderSet),
                                          .sBody = OrEmpty(pszBodyKey),
                                          .nFlag = nFlag,
                                          .nResult = nResult,
                                          .nButton1 = nButton1,
                                          .nButton2 = nButton2});
  return false;
}

bool ShowLogoMessageDialog(const char* pszBody, int32_t nResult) {
  Record("ShowLogoMessageDialog", {.sBody = OrEmpty(pszBody), .nResult = nResult});
  return false;
}

bool ShowTextMessageDialog(const char* pszBody, const char* pszHeader) {
  Record("ShowTextMessageDialog", {.sTitle = OrEmpty(pszHeader), .sBody = OrEmpty(pszBody)});
  return false;
}

bool PushGenericDialog(const char* pszHeader, const char* pszBody, int32_t nResultCommand, int32_t nResultId,
                       int32_t nButton1, int32_t nButton2, int32_t nFlag) {
  Record("PushGenericDialog", {.sTitle = OrEmpty(pszHeader),
                               .sBody = OrEmpty(pszBody),
                               .nFlag = nFlag,
                               .nParam = nResultCommand,
                               .nResult = nResultId,
                               .nButton1 = nButton1,
                               .nButton2 = nButton2});
  return false;
}

bool PushAwardsDialog() {
  Record("PushAwardsDialog", {});
  return false;
}

bool PushPaymentDialog(int32_t nStoreItem) {
  Record("PushPaymentDialog", {.nKind = nStoreItem});
  return false;
}

bool PushRestoreDialog() {
  Record("PushRestoreDialog", {});
  return false;
}

bool PushDailySpinExitReminderDialog() {
  Record("PushDailySpinExitReminderDialog", {.nKind = 88});
  return false;
}

bool ShowAboutDialog() {
  Record("ShowAboutDialog", {});
  return false;
}

void PostEmailCapture() {
  Record("PostEmailCapture", {});
}

bool OpenWebLink(const char* pszUrl) {
  Record("OpenWebLink", {.sBody = OrEmpty(pszUrl)});
  return false;
}

void CloseResolutionDialog() {
  Record("CloseResolutionDialog", {});
}

void DrawLoadingLabel() {
  Record("DrawLoadingLabel", {});
}

void DrawLoadingProgress(int32_t nPercent) {
  Record("DrawLoadingProgress", {.nParam = nPercent});
}
