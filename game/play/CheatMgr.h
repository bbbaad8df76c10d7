// The typed cheat words of a level: the word table, built from what the remote tuning allows this build,
// the typing buffer that recognises a word and posts its command, and the mark of a cheated game.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/window/WindowTypes.h"

inline constexpr int32_t kMaxCheatWords = 32;
inline constexpr size_t kCheatWordSize = 32;  // 31 characters and the terminator
inline constexpr size_t kCheatBufferSize = 256;
// The game's build number, which the remote tuning's range has to hold.
inline constexpr int32_t kGameBuildNumber = 208;
// Bytes of the cheated mark in the game-data block.
inline constexpr size_t kCheatedBlockSize = 4;
// Flag bit of a harmless word: using it does not mark the game as cheated.
inline constexpr int32_t kCheatFlagHarmless = 1;

struct CheatWord {
  char szWord[kCheatWordSize] = {};
  int32_t nCommand = 0;
  int32_t nFlags = 0;
};

class CCheatMgr {
public:
  // Forgets the table, the typing and the mark; the commands go to this window.
  void Reset(plat::WindowHandle hWnd);
  // Adds the words that are always there, then those the remote tuning allows, logging its decisions.
  void BuildCheatTable();
  // A harmless word; false when the table is full or the word is empty or too long.
  bool AddCheatWord(int32_t nCommand, const char* pszWord);
  // The entry whose word is the text exactly (case counts), else null.
  const CheatWord* FindCheatWord(const char* pszText) const;
  // A key pressed while a level is shown (a virtual-key code).
  void OnCheatKey(int32_t nKey);

  // The mark as 4 bytes (int32 0 or 1): the position after it, or null when it does not fit.
  uint8_t* SaveCheated(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* LoadCheated(const uint8_t* p, const uint8_t* pEnd);

  plat::WindowHandle m_hWnd = 0;
  CheatWord m_aWords[kMaxCheatWords];
  int32_t m_nCount = 0;
  char m_szTyped[kCheatBufferSize] = {};
  int32_t m_nTyped = 0;
  uint32_t m_nLastKeyMs = 0;
  bool m_bCheated = false;

private:
  bool AddWord(int32_t nCommand, const char* pszWord, int32_t nFlags);
  void ClearTyped();
};

extern CCheatMgr g_CheatMgr;

// The words in table order, for whoever needs to type one (the developer's notes, tests).
inline constexpr int32_t kCheatWordCount = 18;
const char* GetCheatWordText(int32_t nPosition);  // 1..18; null outside
