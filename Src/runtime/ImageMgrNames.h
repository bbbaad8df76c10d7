// Name helpers shared by the scene's image, sound and animation managers: case-blind lookups in their name
// maps, prefix tests and the names joined from archive directories.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CKivCollectionMapHash;
class CKivObject;
class CKivString;

// The value stored under the 8-bit name (compared ignoring case), or null.
CKivObject* Kiv_LookupSceneName(CKivCollectionMapHash* pMap, const char* pszName);
// Whether the name begins with the prefix (ASCII case ignored), and with bUnderscore also has "_" right after.
bool Kiv_SceneNameHasPrefix(const CKivString& sName, const char* pszPrefix, bool bUnderscore);
// prefix + separator + name, or the name alone when the prefix is empty.
std::string Kiv_JoinSceneName(const char* pszPrefix, const char* pszSeparator, std::string_view sName);
// The values of the map, in map order, taken before any of them is removed.
std::vector<CKivObject*> Kiv_SceneMapValues(CKivCollectionMapHash* pMap);
