// Stand-ins for the dialogs still to come (the awards dialog):
// each helper records what was asked and opens nothing. The dialog framework, its pushers and the message
// dialogs are in game/screens.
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

bool PushAwardsDialog();
