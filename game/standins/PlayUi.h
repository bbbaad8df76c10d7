// Stand-ins for the play screens' pieces the game manager starts and stops until they arrive: image
// groups. Every call is recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CKivRezDir;

// The image sets of an archive folder loaded (or reloaded) under a group name, and the group unloaded.
int32_t LoadImageGroup(CKivRezDir* pDir, const char* pszGroup, const char* pszSeparator, bool bReload);
void UnloadImageGroup(const char* pszGroup);

// For tests: one line per call, such as "LoadImageGroup MAPCOVERSPRITES CUTOUTS01 _".
extern std::vector<std::string> g_PlayUiCalls;
