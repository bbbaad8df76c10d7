// The table of the program's global objects: their fixed order of construction and destruction, and a
// trace of the exit so that a test can see every entry go.
#pragma once

#include <cstdint>

// Entries of the table, in construction order (destruction runs the other way).
inline constexpr int32_t kKivGlobalsEntryCount = 80;

// Where an entry's object is defined.
enum EKivGlobalsWhere : int32_t {
  kKivGlobalsHere = 0,       // defined in the table, constructed and destroyed at its place
  kKivGlobalsElsewhere = 1,  // constant-initialised beside its class; the table only marks its place
  kKivGlobalsConstant = 2,   // a constant; nothing is destroyed
  kKivGlobalsGame = 3,       // one of the game's globals, which joins the table with the game
};

struct KivGlobalsEntry {
  int32_t nNumber;  // 1 to 80
  const char* pszName;
  EKivGlobalsWhere eWhere;
};

// The entry with the given number (1 to 80), or null.
const KivGlobalsEntry* Kiv_GetGlobalsEntry(int32_t nNumber);

// Numbers of the entries passed during static construction so far, in the order they were passed.
int32_t Kiv_GetGlobalsConstructedCount();
int32_t Kiv_GetGlobalsConstructedNumber(int32_t nIndex);

// Called with "destroyed <name>" as each marked entry is destroyed at exit, and once with "globals gone"
// after the first entry; null stops the trace. For tests and for the log of a shutdown.
using KivGlobalsTraceFunc = void (*)(const char* pszLine);
void Kiv_SetGlobalsTrace(KivGlobalsTraceFunc pfnTrace);
