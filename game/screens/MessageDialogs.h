// The game's short message dialogs: the logo and text messages, the dialog text buffer that posted message
// commands carry their text in, and the about box with the version line.
#pragma once

#include <cstddef>
#include <cstdint>

// The parameter the logo message's result carries when the game manager shows a text it built.
inline constexpr int32_t kMessageResultParam = 53011;

// The text a message command shows: a text key for 40079, the body text for 40069 (copied here before the
// command is posted, so the command carries no pointer).
inline constexpr int kDialogTextSize = 1024;
extern char g_szDialogText[kDialogTextSize];
// Copies the text into the dialog text buffer (cut at a whole character to fit, always terminated).
void SetDialogText(const char* pszText);
// Copies the body text into the dialog text buffer, then posts command 40069 to the main window.
void PostLogoMessage(const char* pszBody);

// The generic dialog under the logo header (frame 1) with the body text itself (not a key), result 53000
// with the parameter and one OK button; true when it opened.
bool ShowLogoMessageDialog(bool bDarken, int32_t nResultParam, const char* pszBody);
// The generic dialog with a header text and the body text, result 53000 with parameter 53011, one OK button,
// darkened.
bool ShowTextMessageDialog(const char* pszBody, const char* pszHeader);

// The build number the about box and the title show.
inline constexpr int32_t kAboutBuildNumber = 208;
// The line under the about text: the version, then "(build 208)", "(sandbox build 208)" in the payment
// sandbox, with ", update N" once N update archives were applied. At most nSize - 1 characters.
void FormatAboutVersionLine(char* pBuffer, size_t nSize, const char* pszVersion, bool bSandbox, int32_t nUpdates);
// The about box: the localised "MSG_ABOUT" with its Version variable set to the version line, under the logo
// header, one OK button, darkened.
bool ShowAboutDialog();
