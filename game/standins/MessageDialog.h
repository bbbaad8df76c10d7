// Stand-in for the message dialog until the screens bring it: shows nothing and records what was asked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MessageDialogCall {
  std::string sTitleKey;
  std::string sTextKey;
  int32_t nCommand1;
  int32_t nCommand2;
};

// Opens the message dialog with a title and a text by key and the commands of its two buttons.
bool ShowMessageDialog(const char* pszTitleKey, const char* pszTextKey, int32_t nCommand1, int32_t nCommand2);

// For tests: the dialogs asked for so far.
extern std::vector<MessageDialogCall> g_MessageDialogCalls;
