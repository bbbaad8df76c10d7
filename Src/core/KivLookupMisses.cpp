// Counts of names asked for by the image, sound, text and font lookups and not found.
#include "Src/core/KivLookupMisses.h"

#include <mutex>

#include "Src/core/KivLog.h"

namespace {

constexpr int32_t kKindCount = static_cast<int32_t>(EKivLookupKind::Count);

// Per kind, the distinct names kept (at most kKivLookupMissNamesMax) and the count of every miss,
// whether its name was kept or not.
struct SMissTable {
  std::vector<SKivLookupMiss> aNames[kKindCount];
  int64_t anTotals[kKindCount] = {};
};

// Both the lock and the table are function-local statics, built on their first call.
std::mutex& MissLock() {
  static std::mutex s_Lock;
  return s_Lock;
}

SMissTable& Misses() {
  static SMissTable s_Table;
  return s_Table;
}

// Guards every array index: Count and any value cast from outside 0..Count-1 are rejected.
bool IsKind(EKivLookupKind eKind) {
  return static_cast<int32_t>(eKind) >= 0 && static_cast<int32_t>(eKind) < kKindCount;
}

}  // namespace

const char* Kiv_LookupKindName(EKivLookupKind eKind) {
  switch (eKind) {
    case EKivLookupKind::Image:
      return "image";
    case EKivLookupKind::Sound:
      return "sound";
    case EKivLookupKind::Text:
      return "text";
    case EKivLookupKind::Font:
      return "font";
    default:
      return "?";
  }
}

void Kiv_NoteLookupMiss(EKivLookupKind eKind, const char* pszName) {
  if (!IsKind(eKind) || pszName == nullptr || pszName[0] == '\0')
    return;
  std::lock_guard<std::mutex> lock(MissLock());
  SMissTable& table = Misses();
  const auto nKind = static_cast<int32_t>(eKind);
  // The total grows before the name search and the limit check, so repeats and names past the
  // limit still count.
  ++table.anTotals[nKind];
  std::vector<SKivLookupMiss>& names = table.aNames[nKind];
  for (SKivLookupMiss& miss : names) {
    // Exact, case-sensitive match.
    if (miss.sName == pszName) {
      ++miss.nCount;
      return;
    }
  }
  // Past the limit, a new name only adds to the total above.
  if (static_cast<int32_t>(names.size()) < kKivLookupMissNamesMax)
    names.push_back({pszName, 1});
}

std::vector<SKivLookupMiss> Kiv_GetLookupMisses(EKivLookupKind eKind) {
  if (!IsKind(eKind))
    return {};
  std::lock_guard<std::mutex> lock(MissLock());
  // A copy is returned, so the caller can read it without holding the lock.
  return Misses().aNames[static_cast<int32_t>(eKind)];
}

int64_t Kiv_GetLookupMissTotal(EKivLookupKind eKind) {
  if (!IsKind(eKind))
    return 0;
  std::lock_guard<std::mutex> lock(MissLock());
  return Misses().anTotals[static_cast<int32_t>(eKind)];
}

void Kiv_ResetLookupMisses() {
  std::lock_guard<std::mutex> lock(MissLock());
  SMissTable& table = Misses();
  for (int32_t n = 0; n < kKindCount; ++n) {
    table.aNames[n].clear();
    table.anTotals[n] = 0;
  }
}

void Kiv_LogLookupMisses(CKivLog* pLog) {
  if (pLog == nullptr)
    return;
  for (int32_t n = 0; n < kKindCount; ++n) {
    const auto eKind = static_cast<EKivLookupKind>(n);
    const std::vector<SKivLookupMiss> names = Kiv_GetLookupMisses(eKind);
    const int64_t nTotal = Kiv_GetLookupMissTotal(eKind);
    // A kind with no miss since the last reset writes no line.
    if (nTotal == 0)
      continue;
    std::string sList;
    // At most kKivLookupMissNamesLogged names are written, each escaped for the log. Example: with
    // 15 names kept and 40 misses, the line reads "40 misses of 15 names", lists 12 names and ends
    // in ", ...".
    for (int32_t i = 0; i < static_cast<int32_t>(names.size()) && i < kKivLookupMissNamesLogged; ++i) {
      if (!sList.empty())
        sList += ", ";
      sList += Kiv_EscapeLogText(names[size_t(i)].sName);
    }
    if (static_cast<int32_t>(names.size()) > kKivLookupMissNamesLogged)
      sList += ", ...";
    pLog->Printf("Lookup misses : %s : %lld misses of %d names : %s\n", Kiv_LookupKindName(eKind),
                 static_cast<long long>(nTotal), static_cast<int>(names.size()), sList.c_str());
  }
}
