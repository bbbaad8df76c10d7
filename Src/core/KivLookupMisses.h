// Counts of names asked for by the image, sound, text and font lookups and not found, for tests and the exit log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CKivLog;

enum class EKivLookupKind : int32_t { Image = 0, Sound, Text, Font, Count };

struct SKivLookupMiss {
  std::string sName;
  int32_t nCount = 0;
};

// Notes one miss of the name (names are kept as asked, in the order first missed). A null or empty name is no
// lookup and is not noted; after kKivLookupMissNamesMax distinct names per kind only the count grows.
void Kiv_NoteLookupMiss(EKivLookupKind eKind, const char* pszName);
// The names missed since the last reset, each with its count, in the order first missed.
std::vector<SKivLookupMiss> Kiv_GetLookupMisses(EKivLookupKind eKind);
// Every miss of the kind, the repeated ones and those past the name limit included.
int64_t Kiv_GetLookupMissTotal(EKivLookupKind eKind);
void Kiv_ResetLookupMisses();
// One line per kind that missed: its count and its first names. Nothing when nothing missed.
void Kiv_LogLookupMisses(CKivLog* pLog);
// "image", "sound", "text", "font".
const char* Kiv_LookupKindName(EKivLookupKind eKind);

inline constexpr int32_t kKivLookupMissNamesMax = 512;
// Names written per kind in the exit log line.
inline constexpr int32_t kKivLookupMissNamesLogged = 12;
