// The typed cheat words: the table the remote tuning gates, the typing buffer and the cheated mark.
#include "game/play/CheatMgr.h"

#include <cstring>

#include "Src/core/KivFileBytes.h"
#include "game/base/GameUtils.h"
#include "online/LeanplumMgr.h"
#include "platform/os/Clock.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

// The one manager that key handling and the game-data block's g_CheatMgr entry share; Reset
// rebuilds it from a default-constructed CCheatMgr, so every field's starting value comes from the
// default member initialisers.
constinit CCheatMgr g_CheatMgr;

namespace {

// A pause longer than this between two keys starts a new word.
constexpr uint32_t kCheatKeyGapMs = 1500;
// A buffer longer than this is thrown away before the next key.
constexpr int32_t kCheatBufferLimit = 200;
// OnCheatKey looks nothing up until this many characters are buffered, so a word added through
// AddCheatWord with fewer than five characters can never match; the built-in words are all at
// least eight long.
constexpr int32_t kMinCheatLength = 5;
// Keys from 48 to 90 are buffered, which also takes the seven codes between '9' and 'A'; any other
// key empties the buffer. Lowercase codes fall outside, so only uppercase words such as the
// table's can be typed.
constexpr int32_t kFirstCheatKey = 48;  // '0'
constexpr int32_t kLastCheatKey = 90;   // 'Z'

// One built-in word: bHarmless becomes kCheatFlagHarmless when BuildCheatTable adds it, and
// without it the word marks the game as cheated.
struct CheatDef {
  const char* pszWord;
  int32_t nCommand;
  bool bHarmless;
};

// In table order: 1-5 always, 6-13 when the build is allowed, 14-17 with store items, 18 with level warp.
constexpr CheatDef kCheatDefs[kCheatWordCount] = {
    {"BACKTOSTART", 40002, true},  // the logo screen
    {"TITLEPAGE", 40002, true},    // the logo screen
    {"SHOWFRAMES", 40194, true},   // frames per second
    {"KNOCKKNOCK", 40050, true},   // nobody answers
    {"HELLOTOWN", 40050, true},    // nobody answers
    {"LASTCALL", 40205, true},     // five seconds left
    {"SLEEPYHEAD", 43324, true},   // energy spent
    {"CLEANSLATE", 43325, true},   // world points, jump-starts and features cleared
    {"RIBBONCUT", 40195, false},   // the level won
    {"MONEYTREE", 40230, false},   // money
    {"BRICKYARD", 40231, false},   // materials and workers
    {"LOSTGNOME", 43326, false},   // the gnome hidden again
    {"GOALAGAIN", 43327, false},   // the world goal open again
    {"FULLTANK", 40323, false},    // energy refilled
    {"KICKSTART", 40324, false},   // jump-starts
    {"GLOBETROT", 40325, false},   // world points
    {"HANDSHAKE", 40326, false},   // partnerships
    {"WARPDRIVE", 40086, true},    // the go-to-level dialog
};

// One-based table positions where each gated range starts (words 6-13, 14-17 and 18); a word
// inserted into kCheatDefs shifts the ranges, so these must move with it.
constexpr int32_t kFirstBuildWord = 6;
constexpr int32_t kFirstStoreWord = 14;
constexpr int32_t kLevelWarpWord = 18;

const char* const kMinBuildVar = "Internal/Cheats/AllowForMinBuildNumber";
const char* const kMaxBuildVar = "Internal/Cheats/AllowForMaxBuildNumber";
const char* const kStoreItemsVar = "Internal/Cheats/AllowStoreItems";
const char* const kLevelWarpVar = "Internal/Cheats/AllowLevelWarp";

// An absent variable reads as 0, which BuildCheatTable takes as no range, so cheats are not
// allowed.
int32_t RemoteInt(const char* pszPath) {
  return g_LeanplumMgr.GetVarInt(pszPath, 0);
}

bool RemoteBool(const char* pszPath) {
  return g_LeanplumMgr.GetVarBool(pszPath);
}

}  // namespace

// One-based like the table: 1 answers the first entry and 18 the last, while 0 or 19 give null.
const char* GetCheatWordText(int32_t nPosition) {
  if (nPosition < 1 || nPosition > kCheatWordCount)
    return nullptr;
  return kCheatDefs[nPosition - 1].pszWord;
}

// Assigning a fresh object empties the table, the count, the typed text, the last key time and the
// cheated mark before the window is set.
void CCheatMgr::Reset(plat::WindowHandle hWnd) {
  *this = CCheatMgr{};
  m_hWnd = hWnd;
}

// The word needs 1 to 31 characters and a free slot of the 32, and the copy is always terminated;
// duplicates are not checked, and FindCheatWord returns the first of them.
bool CCheatMgr::AddWord(int32_t nCommand, const char* pszWord, int32_t nFlags) {
  if (pszWord == nullptr || pszWord[0] == '\0' || std::strlen(pszWord) >= kCheatWordSize)
    return false;
  if (m_nCount < 0 || m_nCount >= kMaxCheatWords)
    return false;
  CheatWord& entry = m_aWords[m_nCount++];
  std::strncpy(entry.szWord, pszWord, kCheatWordSize - 1);
  entry.szWord[kCheatWordSize - 1] = '\0';
  entry.nCommand = nCommand;
  entry.nFlags = nFlags;
  return true;
}

bool CCheatMgr::AddCheatWord(int32_t nCommand, const char* pszWord) {
  return AddWord(nCommand, pszWord, kCheatFlagHarmless);
}

// Appends to whatever the table already holds; the 18 built-in words fit in its 32 slots.
void CCheatMgr::BuildCheatTable() {
  auto addRange = [this](int32_t nFirst, int32_t nLast) {
    for (int32_t n = nFirst; n <= nLast; ++n) {
      const CheatDef& def = kCheatDefs[n - 1];
      AddWord(def.nCommand, def.pszWord, def.bHarmless ? kCheatFlagHarmless : 0);
    }
  };
  // Words 1-5 go in even when the server's variables never arrived.
  addRange(1, kFirstBuildWord - 1);
  if (!g_LeanplumMgr.HasVars()) {
    LogPrintf("Cheat codes not allowed due to not having variables from the server.\n");
    return;
  }
  const int32_t nMin = RemoteInt(kMinBuildVar);
  const int32_t nMax = RemoteInt(kMaxBuildVar);
  // Both numbers must be set and the range must hold this build: min 200 and max 210 allow build
  // 208, while min 209, max 207, or either one at 0 refuse it.
  const bool bAllowed = nMin != 0 && nMax != 0 && nMax >= nMin && nMax >= kGameBuildNumber && nMin <= kGameBuildNumber;
  if (!bAllowed) {
    LogPrintf("Cheat codes not allowed for build number %i.\n", kGameBuildNumber);
    return;
  }
  LogPrintf("Cheat codes are allowed for build number %i.\n", kGameBuildNumber);
  addRange(kFirstBuildWord, kFirstStoreWord - 1);
  // Store words and the level warp each have their own boolean, and each is asked only after the
  // build range passed.
  if (RemoteBool(kStoreItemsVar)) {
    LogPrintf("Cheat codes allowed for store-items\n");
    addRange(kFirstStoreWord, kLevelWarpWord - 1);
  }
  if (RemoteBool(kLevelWarpVar)) {
    LogPrintf("Cheat codes allowed for level-warp\n");
    addRange(kLevelWarpWord, kLevelWarpWord);
  }
}

// A linear, exact, case-sensitive comparison, bounded by kMaxCheatWords as well so that a count
// past the array cannot read beyond it.
const CheatWord* CCheatMgr::FindCheatWord(const char* pszText) const {
  if (pszText == nullptr)
    return nullptr;
  for (int32_t i = 0; i < m_nCount && i < kMaxCheatWords; ++i) {
    if (std::strcmp(m_aWords[i].szWord, pszText) == 0)
      return &m_aWords[i];
  }
  return nullptr;
}

void CCheatMgr::ClearTyped() {
  m_szTyped[0] = '\0';
  m_nTyped = 0;
}

void CCheatMgr::OnCheatKey(int32_t nKey) {
  if (nKey < kFirstCheatKey || nKey > kLastCheatKey) {
    ClearTyped();
    return;
  }
  const uint32_t nNow = plat::GetTickMs();
  // The unsigned difference holds across the tick counter's wrap: a last key at 0xFFFFFF00 and now
  // 0x100 give 512 ms, so the word goes on. A pause over 1.5 s or a buffer past 200 characters
  // starts over.
  if (nNow - m_nLastKeyMs > kCheatKeyGapMs || m_nTyped > kCheatBufferLimit)
    ClearTyped();
  m_nLastKeyMs = nNow;
  // Only a negative or over-long count gets here, since the check above already cleared any count
  // past 200; it keeps the write and its terminator inside the 256 bytes.
  if (m_nTyped < 0 || m_nTyped >= static_cast<int32_t>(kCheatBufferSize) - 1)
    ClearTyped();
  m_szTyped[m_nTyped++] = static_cast<char>(nKey);
  m_szTyped[m_nTyped] = '\0';
  if (m_nTyped < kMinCheatLength)
    return;
  // The whole buffer must equal a word, so a stray key before RIBBONCUT keeps it from matching
  // until a pause or a key outside the range empties the buffer.
  const CheatWord* pWord = FindCheatWord(m_szTyped);
  // A matching word without a positive command is ignored, and its text stays in the buffer.
  if (pWord == nullptr || pWord->nCommand <= 0)
    return;
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  // The command is posted, not run here; when no window system takes it the failure is only
  // logged, and the mark below is still set.
  if (pSystem == nullptr || !pSystem->PostMessage(m_hWnd, plat::WM_COMMAND, static_cast<uintptr_t>(pWord->nCommand), 0))
    LogPrintf("CCheatMgr::OnCheatKey : no window took command %i\n", pWord->nCommand);
  // Only words added without the harmless flag set the mark that SaveCheated writes.
  if ((pWord->nFlags & kCheatFlagHarmless) == 0)
    m_bCheated = true;
  // Emptied after each match so that the next word starts from its first key.
  ClearTyped();
}

// Writes the mark as int32 1 or 0 once kCheatedBlockSize bytes are free; null pointers or an end
// before the start also give null.
uint8_t* CCheatMgr::SaveCheated(uint8_t* p, const uint8_t* pEnd) const {
  if (p == nullptr || pEnd == nullptr || p > pEnd || static_cast<size_t>(pEnd - p) < kCheatedBlockSize)
    return nullptr;
  return Kiv_PutI32(p, m_bCheated ? 1 : 0);
}

// Any nonzero int32 reads as cheated; the position returned is four bytes on, matching what
// SaveCheated wrote.
const uint8_t* CCheatMgr::LoadCheated(const uint8_t* p, const uint8_t* pEnd) {
  if (p == nullptr || pEnd == nullptr || p > pEnd || static_cast<size_t>(pEnd - p) < kCheatedBlockSize)
    return nullptr;
  m_bCheated = Kiv_GetI32(p) != 0;
  return p + kCheatedBlockSize;
}
