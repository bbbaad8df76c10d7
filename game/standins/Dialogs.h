// Stand-ins for the dialogs still to come (the logo and text messages, the awards, payment, restore, daily
// spin reminder and about dialogs): each helper records what was asked and opens nothing, except the web link,
// which really goes to the browser. The dialog framework and its pushers are in game/screens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One request to a dialog helper, with the arguments it took (unused ones stay empty or 0).
struct DialogCall {
  std::string sHelper;  // the helper's name, e.g. "ShowMessageDialog"
  std::string sTitle;   // title key, header text or header image set
  std::string sBody;    // body key or body text
  int32_t nKind = 0;    // dialog kind, or the store item
  int32_t nFlag = 0;
  int32_t nParam = 0;
  int32_t nResult = 0;  // the result command the dialog posts with 53000 (or its result id)
  int32_t nButton1 = 0;
  int32_t nButton2 = 0;
};

// For tests: the dialog requests so far, oldest first.
extern std::vector<DialogCall> g_DialogCalls;

// The text a message command shows: a text key for 40079, the body text for 40069 (copied here before the
// command is posted, so the command carries no pointer).
inline constexpr int kDialogTextSize = 1024;
extern char g_szDialogText[kDialogTextSize];
// Copies the text into the dialog text buffer (cut to fit, always terminated).
void SetDialogText(const char* pszText);
// Copies the body text into the dialog text buffer, then posts command 40069 to the main window.
void PostLogoMessage(const char* pszBody);

bool ShowLogoMessageDialog(const char* pszBody, int32_t nResult);
bool ShowTextMessageDialog(const char* pszBody, const char* pszHeader);
bool PushAwardsDialog();
bool PushPaymentDialog(int32_t nStoreItem);
bool PushRestoreDialog();
bool PushDailySpinExitReminderDialog();
bool ShowAboutDialog();
// Sends the captured e-mail address once.
void PostEmailCapture();
// Opens the link in the browser (tried twice); on failure shows "KIS_ERROR_CANTLAUNCHWEBLINK". True when it
// opened.
bool OpenWebLink(const char* pszUrl);
