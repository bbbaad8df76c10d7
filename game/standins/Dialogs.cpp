// Stand-in dialogs: each request is recorded.
#include "game/standins/Dialogs.h"

std::vector<DialogCall> g_DialogCalls;

namespace {

// A new record naming the helper; the caller fills the arguments it took.
DialogCall& Record(const char* pszHelper) {
  DialogCall& call = g_DialogCalls.emplace_back();
  call.sHelper = pszHelper;
  return call;
}

}  // namespace

bool PushAwardsDialog() {
  Record("PushAwardsDialog");
  return false;
}
