// Masking of the program's localised texts; kept apart because it needs the global database.
#include "Src/core/KivInfo.h"

void MaskTextValues(const char* pszType) {
  g_StringTableInfo.MaskTextValues(pszType);
}
