// Stand-in message dialog: records the request.
#include "game/standins/MessageDialog.h"

std::vector<MessageDialogCall> g_MessageDialogCalls;

bool ShowMessageDialog(const char* pszTitleKey, const char* pszTextKey, int32_t nCommand1, int32_t nCommand2) {
  // Null keys are recorded as empty, and false is always returned because no dialog opens.
  g_MessageDialogCalls.push_back({pszTitleKey ? pszTitleKey : "", pszTextKey ? pszTextKey : "", nCommand1, nCommand2});
  return false;
}
