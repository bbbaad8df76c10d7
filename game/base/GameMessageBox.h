// The system message box with its texts from the string table, for errors met before any screen is up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The text of the key (empty when missing, at most 509 characters) under the title of the title key (the
// game's name when missing, at most 125 characters), owned by the game window; answers the button
// pressed (IDYES is 6).
int ShowLocalizedMessageBox(const char* pszTextKey, const char* pszTitleKey, uint32_t nType);
// A plain box with fixed texts, for errors met before the string table is loaded.
int ShowPlainMessageBox(const char* pszText, const char* pszCaption, uint32_t nType);

// For tests: every box asked for, shown or not (no window system: answered IDOK... or the queued answer).
struct GameMessageBoxRecord {
  std::string sTextKey;  // empty for a plain box
  std::string sTitleKey;
  std::string sText;
  std::string sCaption;
  uint32_t nType = 0;
};
extern std::vector<GameMessageBoxRecord> g_GameMessageBoxes;
