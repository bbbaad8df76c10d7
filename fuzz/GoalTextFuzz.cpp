// Any text as a goal text of the string table: the shop goal's two-argument format through the checked
// substitution, and the other kinds' keys through the named-variable formatter. Every text stays within its
// bytes and ends on a whole character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Src/core/KivInfo.h"
#include "Src/core/KivStringFormatter.h"
#include "Src/core/KivTextUtil.h"
#include "game/base/GameUtils.h"
#include "game/base/HouseData.h"
#include "game/base/PlayRun.h"
#include "game/play/GoalKinds.h"
#include "game/play/GoalMgr.h"
#include "game/play/GoalTexts.h"

namespace {

// The keys the input's text may also stand under, so every kind of lookup meets it.
constexpr const char* kHostKeys[] = {
    "KIS_GOAL_BASE_1",
    "KIS_GOAL_CONSTRUCT_2",
    "KIS_GOAL_CONSTRUCT_4",
    "KIS_GOAL_1_LEVEL_1",
    "KIS_GOAL_NORUNDOWN_1",
    "KIS_GOAL_MINAPPEAL_1",
    "KIS_GOAL_MINAPPEAL_3",
    "KIS_HOUSES",
    "KIS_COLOR_RED_WITH_PLURAL",
    "KIS_GOAL_PAINT_2",
    "KIS_GOAL_OPTIONAL",
    "KIS_SHOPS",
    "KIS_GOAL_SPECIALPLOT_TOWN1_ACTION2",
    "KIS_GOAL_FULL_1",
    "KIS_GOAL_MONEY_2",
    "KIS_GOAL_UPGRADE_6",
};

void AddString(const char* pszKey, const std::string& sText, const char* pszOrder) {
  CKivInfoElem* pElem = g_StringTableInfo.AddElemFromLine("[string]");
  if (pElem == nullptr)
    return;
  pElem->AddParam("ID", pszKey);
  pElem->AddParam("val", sText.c_str());
  if (pszOrder != nullptr)
    pElem->AddParam("order", pszOrder);
}

// Well-formed UTF-8 (shortest forms not checked: only the cut matters here).
bool IsUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const uint8_t lead = static_cast<uint8_t>(s[i]);
    const size_t n = lead < 0x80                   ? 1
                     : lead >= 0xC2 && lead < 0xE0 ? 2
                     : lead >= 0xE0 && lead < 0xF0 ? 3
                     : lead >= 0xF0 && lead < 0xF5 ? 4
                                                   : 0;
    if (n == 0 || i + n > s.size())
      return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80)
        return false;
    i += n;
  }
  return true;
}

// Within the limit and, for a well-formed source, not cut inside a character.
void Check(const std::string& sText, size_t nMax, bool bSourceUtf8) {
  if (sText.size() > nMax)
    std::abort();
  if (bSourceUtf8 && !IsUtf8(sText))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize < 1)
    return 0;
  const uint8_t flags = pData[0];
  std::string sText(reinterpret_cast<const char*>(pData + 1), nSize - 1);
  sText = sText.substr(0, sText.find('\0'));
  if (sText.empty())
    return 0;
  // An escape of the formatter may make any character, so only texts without one must stay well-formed.
  const bool bUtf8 = IsUtf8(sText) && sText.find('\\') == std::string::npos;

  g_pTextInfo = &g_StringTableInfo;
  g_pLocalizer = &g_StringFormatter;
  g_StringTableInfo.Clear();
  g_StringTableInfo.InitDefaultTextDefs();
  const char* pszOrder = (flags & 1) != 0 ? "NAME_COUNT" : (flags & 2) != 0 ? "COUNT_NAME" : nullptr;
  AddString("KIS_GOAL_FANCYSHOP_1", sText, pszOrder);
  AddString("KIS_GOAL_FANCYSHOP_1_PLURAL", sText, pszOrder);
  AddString("KIS_GOAL_FANCYSHOP_2_PLURAL", sText, pszOrder);
  AddString(kHostKeys[(flags >> 2) % (sizeof(kHostKeys) / sizeof(kHostKeys[0]))], sText, nullptr);
  AddString("KIS_SHOP", "shop", nullptr);

  g_HouseData[0].nValues[0] = 1;
  g_Track = 1;
  g_nCurrentTown = 1;
  g_nCurrentLevel = 1;
  g_GoalMgr.Reset();
  const int32_t nCount = (flags & 0x80) != 0 ? 1 : 3;
  g_GoalMgr.AddGoal(33, nCount, 0, 0);
  g_GoalMgr.AddGoal(8, nCount, 0, 0);
  g_GoalMgr.AddGoal(23, nCount, 0, kGoalColourRed);
  g_GoalMgr.AddGoal(27, 5, 0, 0);
  g_GoalMgr.AddGoal(41, 2, 0, 0);
  if (g_GoalMgr.m_nCount > 0)
    g_GoalMgr.m_apGoals[g_GoalMgr.m_nCount - 1]->m_bOptional = true;
  for (int32_t i = 0; i < g_GoalMgr.m_nCount; ++i) {
    std::string sFull, sMini;
    g_GoalMgr.m_apGoals[i]->GetText(&sFull);
    g_GoalMgr.m_apGoals[i]->GetMiniText(&sMini);
    Check(sFull, kGoalTextSize - 1, bUtf8);
    Check(sMini, kGoalTextSize - 1, bUtf8);
  }
  std::string sLine;
  g_GoalMgr.BuildGoalLine(&sLine);
  Check(sLine, kGoalLineSize - 1, bUtf8);

  // The substitution itself, into a small buffer with both argument orders.
  char szOut[32];
  FormatTextSafely(szOut, sizeof(szOut), sText.c_str(), "fuzz", {nCount, "shops"});
  FormatTextSafely(szOut, sizeof(szOut), sText.c_str(), "fuzz", {"shops", nCount});
  g_GoalMgr.Reset();
  g_HouseData[0].nValues[0] = 0;
  return 0;
}
