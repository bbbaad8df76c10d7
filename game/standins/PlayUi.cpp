// Stand-ins for the play screens' pieces: calls recorded, nothing drawn.
#include "game/standins/PlayUi.h"

#include "Src/core/KivRezDir.h"

std::vector<std::string> g_PlayUiCalls;

namespace {
// A null pointer becomes an empty field, so the recorded line keeps its spaces.
std::string OrEmpty(const char* psz) {
  return psz != nullptr ? psz : "";
}
}  // namespace

int32_t LoadImageGroup(CKivRezDir* pDir, const char* pszGroup, const char* pszSeparator, bool bReload) {
  // The line gives the group, then the folder's name (empty when pDir is null), then the
  // separator. A reload is recorded under its own name, and 0 is always answered.
  g_PlayUiCalls.push_back(std::string(bReload ? "ReloadImageGroup " : "LoadImageGroup ") + OrEmpty(pszGroup) + " " +
                          (pDir != nullptr ? pDir->GetName() : std::string()) + " " + OrEmpty(pszSeparator));
  return 0;
}

void UnloadImageGroup(const char* pszGroup) {
  g_PlayUiCalls.push_back("UnloadImageGroup " + OrEmpty(pszGroup));
}
