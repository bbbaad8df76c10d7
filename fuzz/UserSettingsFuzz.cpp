// Settings-file text of any bytes loads the user list and the best times without faults: the count stays
// within the list, every text ends inside its field and every time is a time or "none".
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "Src/runtime/KivStartup.h"
#include "game/base/BestTimesMgr.h"
#include "game/base/UserMgr.h"
#include "platform/os/FileIo.h"

namespace {

bool Terminated(const char* pText, size_t nSize) {
  return std::memchr(pText, '\0', nSize) != nullptr;
}

void CheckUser(const UserProfile& user) {
  if (!Terminated(user.Name, sizeof(user.Name)) || !Terminated(user.ScoreName, sizeof(user.ScoreName)) ||
      !Terminated(user.SubmitName, sizeof(user.SubmitName)) || !Terminated(user.Guid, sizeof(user.Guid)))
    std::abort();
  for (int32_t nTip : user.TipStates)
    if (nTip < 0 || nTip > 99)
      std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  static const std::string s_sPath = "/tmp/vellacor-fuzz-settings-" + std::to_string(getpid()) + ".ini";
  std::snprintf(g_sIniFile, sizeof(g_sIniFile), "%s", s_sPath.c_str());
  if (!plat::WriteFileAtomically(s_sPath, std::string_view(reinterpret_cast<const char*>(pData), nSize)))
    return 0;

  const int32_t nCount = LoadUsers();
  if (nCount < 0 || nCount > kMaxUsers || g_UserMgr.m_nCount != nCount)
    std::abort();
  for (const UserProfile& user : g_UserMgr.m_aUsers)
    CheckUser(user);
  CheckUser(g_CurrentUser);
  EnsureDefaultUser();
  // Listed users may have lost their names in the file; there is always a user afterwards.
  if (g_UserMgr.m_nCount < 1 || g_UserMgr.m_nCount > kMaxUsers)
    std::abort();
  CheckUser(g_CurrentUser);

  g_BestTimesMgr.Load();
  for (int32_t nTrack = 0; nTrack < kBestTimesTables; ++nTrack)
    for (int32_t nLevel = 0; nLevel < kBestTimesLevels; ++nLevel) {
      const int32_t nTime = g_BestTimesMgr.GetTime(nTrack, nLevel);
      if (nTime < 0 || nTime > kNoBestTime)
        std::abort();
    }
  return 0;
}
