// The goals' texts: each kind's full and short text from the localised table with its named variables, the
// level's own goal texts, the progress suffixes, the name helpers and the goal line of the top bar.
#include "game/play/GoalTexts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "Src/core/KivInfo.h"
#include "Src/core/KivLookupMisses.h"
#include "Src/core/KivNamedVars.h"
#include "Src/core/KivTextUtil.h"
#include "game/base/GameUtils.h"
#include "game/base/HouseData.h"
#include "game/base/PlayRun.h"
#include "game/play/GoalKinds.h"
#include "game/play/GoalMgr.h"
#include "game/world/MapMgr.h"
#include "game/world/MapQueries.h"
#include "game/world/Player.h"

namespace {

// Bounds in bytes of the progress suffix of types 25, 27 and 30 and of type 17's longer one; the
// terminator is added when the buffer is sized.
constexpr size_t kSuffixMax = 31;
constexpr size_t kFullSuffixMax = 63;
constexpr size_t kOptionalTextMax = 31;
constexpr int32_t kGoalSeparatorSpaces = 13;
// Replaces the whole short text of an optional goal once its bonus is earned, so the goal line
// keeps a blank slot after the goal's mark.
constexpr const char* kEarnedOptionalText = "    ";
constexpr size_t kFancyShopWorkSize = 1024;

// The raw text of a key ("" when missing); lookups ignore case.
const char* RawText(const char* pszKey) {
  // An empty or null key never reaches the table; the answer is then null, as for a key the table
  // lacks.
  if (pszKey == nullptr || pszKey[0] == '\0')
    return nullptr;
  return g_StringTableInfo.GetParamStr("string", "ID", pszKey, "val", nullptr);
}

// Answers the key's text, or an empty string after recording a lookup miss, so callers can test
// for emptiness without a null check.
std::string Text(const std::string& sKey) {
  const char* psz = RawText(sKey.c_str());
  if (psz == nullptr)
    Kiv_NoteLookupMiss(EKivLookupKind::Text, sKey.c_str());
  return psz != nullptr ? psz : "";
}

// A probe for optional keys: unlike Text it records no miss when the key is absent.
bool HasKey(const std::string& sKey) {
  return RawText(sKey.c_str()) != nullptr;
}

// The key with "_PLURAL" appended when the count is not 1 and the table holds that key.
std::string PluralIfPresent(const std::string& sKey, int32_t nCount) {
  // For a count of 0 or 2 and up the plural key is used only when the table holds it; otherwise
  // the singular key stands in.
  if (nCount != 1 && HasKey(sKey + "_PLURAL"))
    return sKey + "_PLURAL";
  return sKey;
}

// Sizes a buffer of nSize bytes, lets the formatter fill it and then trims the string at the first
// terminator, so the result is at most nSize - 1 bytes.
std::string Formatted(const std::string& sRaw, const CKivNamedVars* pVars, size_t nSize) {
  std::string sOut(nSize, '\0');
  FormatTextWithVars(sRaw.c_str(), pVars, sOut.data(), static_cast<int32_t>(nSize));
  sOut.resize(std::strlen(sOut.c_str()));
  return sOut;
}

std::string NumberText(int32_t n) {
  char sz[kFormatBufferSize] = {};
  FormatNumberWithSeparators(n, sz, nullptr);
  return sz;
}

std::string MoneyText(int32_t n) {
  char sz[kFormatBufferSize] = {};
  FormatMoney(sz, n);
  return sz;
}

// Only the 26 ASCII capitals change; bytes of multi-byte UTF-8 characters are left as they are.
void LowerAscii(std::string* pText) {
  for (char& c : *pText) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
}

template <typename Pred>
int32_t CountPlots(Pred pred) {
  int32_t nCount = 0;
  // The plot count is clamped to 0..kMaxPlots so a bad map count cannot index past g_Plots; slots
  // with a negative plot number are skipped.
  const int32_t nPlots = std::clamp(g_MapMgr.m_nPlots, 0, kMaxPlots);
  for (int32_t i = 0; i < nPlots; ++i) {
    if (g_Plots[i].nPlot >= 0 && pred(g_Plots[i]))
      ++nCount;
  }
  return nCount;
}

// What a kind's text is made of: the key (or the literal text), its variables and its progress figures.
struct TextPlan {
  std::string sKey;
  std::string sLiteral;  // used instead of a key when set
  // When set, BuildText answers sLiteral at once, with no lookup or formatting.
  bool bLiteral = false;
  // Not read by the text path below; MainText decides on its own whether the level's text is used.
  bool bUseLevelText = true;
  bool bProgress = false;
  int32_t nWanted = 0;
  int32_t nNeeded = 0;
  CKivNamedVars Vars;
};

// Standard count kinds: key stem, and whether the full text names Needed.
struct CountKind {
  int32_t nType;
  const char* pszStem;
  bool bNeededVar;
};
// Kinds with the shared key scheme; when bNeededVar is false the full text gets no Needed
// variable, though the progress suffix is still appended.
constexpr CountKind kCountKinds[] = {
    {3, "COUNT", true},     {6, "BUY", true},       {7, "SELL", true},       {8, "CONSTRUCT", true},
    {10, "PRIME", true},    {11, "INSPECT", true},  {12, "PERMIT", true},    {14, "DONATE", true},
    {16, "FOURSTAR", true}, {19, "WORKERS", true},  {20, "DEMOLISH", true},  {21, "REPAIR", true},
    {29, "RESTORE", true},  {35, "HARVEST", false}, {36, "REFOREST", false}, {38, "OWNZONEDLOTS", false},
    {39, "STAGING", false},
};

std::string Key(const char* pszStem, int32_t n) {
  // For example Key("BUY", 4) gives "KIS_GOAL_BUY_4".
  return std::string("KIS_GOAL_") + pszStem + "_" + std::to_string(n);
}

// The standard progress: the wanted count and what is still missing of it.
void StdProgress(const CGoalBase& goal, int32_t nWanted, TextPlan* pPlan) {
  // The figure is widened to 64 bits before the subtraction so the result cannot overflow; for
  // example wanted 5 with a figure of 2 gives Needed 3, and a figure of 7 gives -2, which
  // AppendProgressText ignores.
  pPlan->bProgress = true;
  pPlan->nWanted = nWanted;
  pPlan->nNeeded =
      static_cast<int32_t>(std::clamp<int64_t>(int64_t{nWanted} - GetGoalCurrentFigure(goal), INT32_MIN, INT32_MAX));
}

// The model name of the paint, landscape, appeal and flip goals: model D2, any house for 0.
std::string GoalModelName(const CGoalBase& goal) {
  // Plural when the wanted count is over 1; a model of 0 may become the generic house word.
  return GetModelNameText(goal.m_nData1 > 1, goal.m_nData2, true, kHouseKindHouse);
}

// Fills the plan of the kind's full (bMini false) or short text; false for a kind with its own text path.
bool PlanText(const CGoalBase& goal, bool bMini, TextPlan* pPlan) {
  const int32_t d1 = goal.m_nData1;
  const int32_t d2 = goal.m_nData2;
  const int32_t d3 = goal.m_nData3;
  const int32_t nType = goal.GetType();
  CKivNamedVars& vars = pPlan->Vars;
  for (const CountKind& kind : kCountKinds) {
    if (kind.nType != nType)
      continue;
    // Full texts use suffix 1 for a count of exactly 1 and 2 otherwise, short texts 3 and 4; for
    // example BUY with d1 = 3 gives KIS_GOAL_BUY_2 in full and KIS_GOAL_BUY_4 short.
    pPlan->sKey = Key(kind.pszStem, (bMini ? 3 : 1) + (d1 == 1 ? 0 : 1));
    vars.AddInt("Count", d1);
    if (!bMini) {
      StdProgress(goal, d1, pPlan);
      if (kind.bNeededVar)
        vars.AddInt("Needed", pPlan->nNeeded);
    }
    return true;
  }
  switch (nType) {
    case 0:
      pPlan->bLiteral = true;
      pPlan->sLiteral = "None";
      return true;
    case 1:
    case 9:
      // Money goals have one full (1) and one short (2) key, with the amount formatted as money.
      pPlan->sKey = Key(nType == 1 ? "MONEY" : "RENT", bMini ? 2 : 1);
      vars.AddText("Money", MoneyText(d1).c_str());
      return true;
    case 2:
    case 13: {
      const char* pszStem = nType == 2 ? "HOUSE" : "PREMIER";
      // Here d1 is the model and d2 the count, so the singular-or-plural choice follows d2.
      pPlan->sKey = Key(pszStem, (bMini ? 3 : 1) + (d2 == 1 ? 0 : 1));
      vars.AddText("Name", GetModelNameText(false, d1, false, kHouseKindHouse).c_str());
      vars.AddText("NamePlural", GetModelNameText(true, d1, false, kHouseKindHouse).c_str());
      vars.AddInt("Count", d2);
      if (!bMini) {
        StdProgress(goal, d2, pPlan);
        // Only type 13 names the owned figure and Needed in its full text; type 2 gets the
        // progress suffix alone.
        if (nType == 13) {
          vars.AddInt("Owned", GetGoalCurrentFigure(goal));
          vars.AddInt("Needed", pPlan->nNeeded);
        }
      }
      return true;
    }
    case 15: {
      // For example d1 = 2 with a short text gives "KIS_GOAL_UPGRADE_1_PLURAL_MINI".
      pPlan->sKey = std::string("KIS_GOAL_UPGRADE_1") + (d1 == 1 ? "" : "_PLURAL") + (bMini ? "_MINI" : "");
      vars.AddText("Model", GetModelNameText(d1 != 1, d2, true, kHouseKindHouse).c_str());
      // The star wording comes from UPGRADE_2..5 for a short text and UPGRADE_6..9 for a full one,
      // chosen by d3 from 1 to 4; any other d3 gives empty stars.
      const std::string sStars = d3 >= 1 && d3 <= 4 ? Text(Key("UPGRADE", (bMini ? 1 : 5) + d3)) : "";
      vars.AddText("Stars", sStars.c_str());
      vars.AddInt("Count", d1);
      if (!bMini) {
        StdProgress(goal, d1, pPlan);
        vars.AddInt("Needed", pPlan->nNeeded);
      }
      return true;
    }
    case 18: {
      pPlan->sKey = Key("EMPTY", bMini ? 2 : 1);
      vars.AddInt("Count", d1);
      if (!bMini) {
        const int32_t nEmpty = GetGoalCurrentFigure(goal);
        vars.AddInt("Empty", nEmpty);
        // Progress is set by hand from the empty figure rather than through StdProgress, with
        // Needed as d1 minus that figure.
        pPlan->bProgress = true;
        pPlan->nWanted = d1;
        pPlan->nNeeded = d1 - nEmpty;
        vars.AddInt("Needed", pPlan->nNeeded);
      }
      return true;
    }
    case 22:
      if (bMini) {
        pPlan->sKey = d1 >= 1 ? "KIS_GOAL_APPEAL_3" : "KIS_GOAL_APPEAL_3_NEG";
      } else {
        pPlan->sKey = d1 > 0 ? "KIS_GOAL_APPEAL_1" : "KIS_GOAL_APPEAL_1_NEG";
        StdProgress(goal, d1, pPlan);
        // A goal of lowering the appeal, or an appeal below zero, has no count to show.
        pPlan->bProgress = d1 >= 0 && g_nAppeal >= 0;
        vars.AddInt("Needed", pPlan->nNeeded);
      }
      vars.AddInt("Appeal", d1);
      return true;
    case 23: {
      // Short texts share one key; a full text takes key 2 when a colour is named (d3 > 0) and key
      // 1 otherwise.
      pPlan->sKey = bMini ? "KIS_GOAL_PAINT_3" : d3 > 0 ? "KIS_GOAL_PAINT_2" : "KIS_GOAL_PAINT_1";
      // The colour word is lower-cased so it can sit inside the sentence.
      std::string sColour = CGoalPaint::GetColorText(d3, d1 > 1);
      LowerAscii(&sColour);
      vars.AddText("Model", GoalModelName(goal).c_str());
      vars.AddText("Color", sColour.c_str());
      vars.AddInt("Count", d1);
      if (!bMini) {
        StdProgress(goal, d1, pPlan);
        vars.AddInt("Needed", pPlan->nNeeded);
      }
      return true;
    }
    case 24:
    case 26:
    case 44: {
      const char* pszStem = nType == 24 ? "LANDSCAPE" : nType == 26 ? "HOUSEAPPEAL" : "FLIP";
      // For example LANDSCAPE, full, d1 = 3 gives KIS_GOAL_LANDSCAPE_1_PLURAL if the table holds
      // it, else KIS_GOAL_LANDSCAPE_1.
      pPlan->sKey = PluralIfPresent(Key(pszStem, bMini ? 2 : 1), d1);
      vars.AddText("Model", GoalModelName(goal).c_str());
      if (nType == 26)
        vars.AddInt("Appeal", d3);
      vars.AddInt("Count", d1);
      if (!bMini) {
        StdProgress(goal, d1, pPlan);
        vars.AddInt("Needed", pPlan->nNeeded);
      }
      return true;
    }
    case 28:
      pPlan->sKey = PluralIfPresent(Key("OWNTYPE", bMini ? 2 : 1), d1);
      vars.AddText("TypeName", GetStructureTypeNameText(d2, d1 > 1).c_str());
      vars.AddInt("Count", d1);
      if (!bMini) {
        StdProgress(goal, d1, pPlan);
        vars.AddInt("Needed", pPlan->nNeeded);
      }
      return true;
    case 37:
      pPlan->sKey = bMini ? "KIS_GOAL_MATERIALS_4" : "KIS_GOAL_MATERIALS_2";
      // The count is passed as a text with thousands separators, not as an integer variable.
      vars.AddText("Count", NumberText(d1).c_str());
      if (!bMini)
        StdProgress(goal, d1, pPlan);
      return true;
    case 40:
      // Any nonzero d2 selects key 5 for both the full and the short text, but the Name variable
      // is added only for a positive d2.
      if (d2 != 0)
        pPlan->sKey = "KIS_GOAL_APPRAISAL_5";
      else
        pPlan->sKey = Key("APPRAISAL", (bMini ? 3 : 1) + (d1 == 1 ? 0 : 1));
      vars.AddInt("Count", d1);
      if (d2 > 0)
        vars.AddText("Name", GetModelNameText(d1 != 1, d2, false, kHouseKindHouse).c_str());
      if (!bMini)
        StdProgress(goal, d1, pPlan);
      return true;
    case 42:
      pPlan->sKey = Key("NOMODEL", bMini ? 2 : 1);
      // Types 42 and 43 carry no progress here; BuildText appends their "present" count
      // afterwards.
      vars.AddText("ModelName", GetModelNameText(true, d1, false, kHouseKindHouse).c_str());
      return true;
    case 43:
      pPlan->sKey = Key("NOTYPE", bMini ? 2 : 1);
      vars.AddText("TypeName", GetStructureTypeNameText(d1, true).c_str());
      return true;
    case 45:
      pPlan->sKey = bMini ? "KIS_GOAL_POWER_3" : "KIS_GOAL_POWER_1";
      vars.AddInt("Power", d1);
      if (!bMini) {
        StdProgress(goal, d1, pPlan);
        // As for type 22, progress shows only while both the wanted power and the current figure
        // are not negative.
        pPlan->bProgress = d1 >= 0 && GetGoalCurrentFigure(goal) >= 0;
        vars.AddInt("Needed", pPlan->nNeeded);
      }
      return true;
    default:
      // Unknown types end with no plan, and BuildText then answers an empty text.
      return false;
  }
}

// The main text of a full text: the level's own text, else the key's.
std::string MainText(const CGoalBase& goal, const std::string& sKey) {
  std::string sLevel;
  // The level's own wording, when present, replaces the key's text.
  if (goal.GetLevelText(&sLevel))
    return sLevel;
  return Text(sKey);
}

// Types 17, 25, 27 and 30: the main text, with a suffix while something is left to do.
std::string SuffixKindText(const CGoalBase& goal, bool bMini) {
  const int32_t nType = goal.GetType();
  // Any other type reaching here is treated as type 30 (NORUNDOWN).
  const char* pszStem = nType == 17 ? "FULL" : nType == 25 ? "NONNEGAPPEAL" : nType == 27 ? "MINAPPEAL" : "NORUNDOWN";
  CKivNamedVars vars;
  if (nType == 27) {
    vars.AddInt("NumHouses", CountHousesBelowAppeal(goal.m_nData1));
    vars.AddInt("MinAppeal", goal.m_nData1);
  }
  if (bMini) {
    // Short texts use key 2 with no suffix; only type 27 has variables to fill.
    const std::string sRaw = Text(Key(pszStem, 2));
    if (nType == 27)
      return Formatted(sRaw, &vars, kGoalTextSize);
    std::string sText = sRaw;
    CutUtf8Text(&sText, kGoalTextSize - 1);
    return sText;
  }
  std::string sText = MainText(goal, Key(pszStem, 1));
  int32_t nLeft = 0;
  CKivNamedVars suffixVars;
  std::string sSuffixKey;
  switch (nType) {
    case 17:
      // Each type counts what is still undone: type 17 counts lots, 25 and 27 count houses outside
      // the appeal rule, and 30 counts rundown houses.
      nLeft = CountPlotsOfKind(kHouseKindLot);
      suffixVars.AddText("Needed", NumberText(nLeft).c_str());
      sSuffixKey = "KIS_GOAL_BASE_1";
      break;
    case 25:
      nLeft = CountHousesWithNegativeAppeal();
      suffixVars.AddInt("NumHouses", nLeft);
      sSuffixKey = "KIS_GOAL_NONNEGAPPEAL_3";
      break;
    case 27:
      nLeft = CountHousesBelowAppeal(goal.m_nData1);
      suffixVars.AddInt("NumHouses", nLeft);
      suffixVars.AddInt("MinAppeal", goal.m_nData1);
      sSuffixKey = "KIS_GOAL_MINAPPEAL_3";
      break;
    default:
      nLeft = CountPlots([](const PlotRecord& p) { return p.House.bRundown; });
      suffixVars.AddInt("Count", nLeft);
      sSuffixKey = "KIS_GOAL_NORUNDOWN_3";
      break;
  }
  if (nLeft > 0) {
    // The suffix is formatted into a buffer of nMax + 1 bytes, so at most 63 bytes for type 17 and
    // 31 for the others.
    const size_t nMax = nType == 17 ? kFullSuffixMax : kSuffixMax;
    std::string sSuffix = Formatted(Text(sSuffixKey), &suffixVars, nMax + 1);
    // The progress text brings its own leading space; a second one would show.
    sText += sSuffix.starts_with(' ') ? sSuffix : " " + sSuffix;
  }
  // Type 27 is formatted last so that its main text may also name NumHouses and MinAppeal; the
  // other types keep their text unformatted.
  if (nType == 27)
    return Formatted(sText, &vars, kGoalTextSize);
  CutUtf8Text(&sText, kGoalTextSize - 1);
  return sText;
}

// Type 33: the key's text is a two-argument format filled through the checked substitution, never printf.
std::string FancyShopText(const CGoalBase& goal, bool bMini) {
  const int32_t nCount = goal.m_nData1;
  const std::string sKey = std::string("KIS_GOAL_FANCYSHOP_") + (bMini ? "2" : "1") + (nCount == 1 ? "" : "_PLURAL");
  // The plural key takes part only when the table holds it.
  const std::string sTextKey = HasKey(sKey) ? sKey : sKey.substr(0, sKey.size() - (nCount == 1 ? 0 : 7));
  std::string sFormat = bMini ? Text(sTextKey) : MainText(goal, sTextKey);
  if (!bMini) {
    const int32_t nNeeded = nCount - GetGoalCurrentFigure(goal);
    goal.AppendProgressText(&sFormat, nCount, nNeeded, kGoalTextSize);
  }
  // Here the generic name is the shop word, not the house word.
  const std::string sName = GetModelNameText(nCount > 1, goal.m_nData2, true, kHouseKindShop);
  // The order belongs to the entry whose text is used, so a singular text standing in for a missing plural
  // keeps its own order.
  const char* pszOrder = g_StringTableInfo.GetParamStr("string", "ID", sTextKey.c_str(), "order", "COUNT_NAME");
  const bool bNameFirst = pszOrder != nullptr && Kiv_InfoNamesEqual(pszOrder, "NAME_COUNT");
  // Filled whole first, then cut: the substitution's own bound could end inside a character.
  char szOut[kFancyShopWorkSize] = {};
  if (bNameFirst)
    FormatTextSafely(szOut, sizeof(szOut), sFormat.c_str(), sKey.c_str(), {sName.c_str(), nCount});
  else
    FormatTextSafely(szOut, sizeof(szOut), sFormat.c_str(), sKey.c_str(), {nCount, sName.c_str()});
  std::string sText = szOut;
  CutUtf8Text(&sText, kGoalTextSize - 1);
  return sText;
}

// Type 41: the town's and action's key, else the same for this level; no variables.
std::string SpecialPlotText(const CGoalBase& goal, bool bMini) {
  char szKey[96];
  // For example a full text in town 2 for action 3 looks up KIS_GOAL_SPECIALPLOT_TOWN2_ACTION3,
  // then KIS_GOAL_SPECIALPLOT_TOWN2_ACTION3_LEVEL4 in level 4.
  std::snprintf(szKey, sizeof(szKey), "KIS_GOAL_SPECIALPLOT_%sTOWN%i_ACTION%i", bMini ? "MINI_" : "", g_nCurrentTown,
                goal.m_nData1);
  std::string sText = Text(szKey);
  // The first failed lookup has already recorded a miss before the level key is tried.
  if (sText.empty()) {
    const size_t nLength = std::strlen(szKey);
    std::snprintf(szKey + nLength, sizeof(szKey) - nLength, "_LEVEL%i", g_nCurrentLevel);
    sText = Text(szKey);
  }
  CutUtf8Text(&sText, kGoalTextSize - 1);
  return sText;
}

std::string BuildText(const CGoalBase& goal, bool bMini) {
  switch (goal.GetType()) {
    case 17:
    case 25:
    case 27:
    case 30:
      return SuffixKindText(goal, bMini);
    case 33:
      return FancyShopText(goal, bMini);
    case 41:
      return SpecialPlotText(goal, bMini);
    default:
      break;
  }
  // Every other type goes through a plan: its key, its variables and its progress.
  TextPlan plan;
  if (!PlanText(goal, bMini, &plan))
    return "";
  if (plan.bLiteral)
    return plan.sLiteral;
  std::string sRaw = bMini ? Text(plan.sKey) : MainText(goal, plan.sKey);
  if (!bMini) {
    if (plan.bProgress)
      goal.AppendProgressText(&sRaw, plan.nWanted, plan.nNeeded, kLocalizedCopySize);
    // The "present" count of type 42 is the number of plots holding the goal's model; for type 43
    // it is the number of plots of the goal's kind.
    if (goal.GetType() == 42)
      goal.AppendNeededText(&sRaw, CountPlots([&](const PlotRecord& p) { return p.House.nModel == goal.m_nData1; }),
                            kLocalizedCopySize);
    else if (goal.GetType() == 43)
      goal.AppendNeededText(&sRaw, CountPlotsOfKind(goal.m_nData1), kLocalizedCopySize);
  }
  return Formatted(sRaw, &plan.Vars, kGoalTextSize);
}

// Formats one of the "still needed" keys with Needed as a number text and appends it within nSize.
void AppendNeededKey(std::string* pText, const char* pszKey, int32_t nNeeded, size_t nSize) {
  CKivNamedVars vars;
  vars.AddText("Needed", NumberText(nNeeded).c_str());
  *pText += Formatted(Text(pszKey), &vars, kGoalTextSize);
  if (nSize > 0)
    CutUtf8Text(pText, nSize - 1);
}

}  // namespace

std::string GetModelNameText(bool bPlural, int32_t nModel, bool bAllowGeneric, int32_t nKind) {
  std::string sName;
  // A nonzero model gives its name; model 0 gives the generic house or shop word only when allowed
  // and model 0 is defined, otherwise an empty name.
  if (nModel != 0) {
    sName = GetModelName(nModel, bPlural);
  } else if (IsModelDefined(0) && bAllowGeneric) {
    sName = Text(std::string(nKind == kHouseKindShop ? "KIS_SHOP" : "KIS_HOUSE") + (bPlural ? "S" : ""));
  }
  CutUtf8Text(&sName, kGoalNameMax);
  return sName;
}

std::string GetStructureTypeNameText(int32_t nKind, bool bPlural) {
  static constexpr const char* kKindKeys[] = {
      "KIS_TYPE_NAME_LOT",  "KIS_TYPE_NAME_HOUSE", "KIS_TYPE_NAME_BUILDING", "KIS_TYPE_NAME_SHOP",
      "KIS_TYPE_NAME_PARK", "KIS_TYPE_NAME_POWER", "KIS_TYPE_NAME_TREE",     "KIS_TYPE_NAME_SERVICE",
  };
  // Kinds 0 to 7 have names; any other kind gives an empty text, and no lookup is made.
  if (nKind < 0 || nKind >= static_cast<int32_t>(std::size(kKindKeys)))
    return "";
  std::string sName = Text(std::string(kKindKeys[nKind]) + (bPlural ? "_PLURAL" : ""));
  CutUtf8Text(&sName, kGoalNameMax);
  return sName;
}

std::string CGoalPaint::GetColorText(int32_t nColour, bool bPlural) {
  static constexpr const char* kColourKeys[] = {
      "KIS_COLOR_RED", "KIS_COLOR_ORANGE", "KIS_COLOR_GREEN", "KIS_COLOR_BLUE", "KIS_COLOR_PURPLE", "KIS_COLOR_PINK",
  };
  // Colours from red to pink index the table from 1; any other value takes the "painted" wording.
  const bool bNamed = nColour >= kGoalColourRed && nColour <= kGoalColourPink;
  const std::string sPlain = bNamed ? kColourKeys[nColour - 1] : "KIS_GOAL_PAINT_PAINTED";
  const std::string sKey = bNamed ? sPlain + (bPlural ? "_WITH_PLURAL" : "_WITH_SINGLE")
                                  : std::string(bPlural ? "KIS_GOAL_PAINT_PAINTED_WITH_PLURAL" : sPlain);
  std::string sName = Text(sKey);
  // A table missing the _WITH_ form falls back to the plain key.
  if (sName.empty())
    sName = Text(sPlain);
  CutUtf8Text(&sName, kGoalNameMax);
  return sName;
}

bool CGoalBase::GetText(std::string* pText) const {
  if (pText == nullptr)
    return false;
  *pText = BuildText(*this, false);
  CutUtf8Text(pText, kGoalTextSize - 1);
  return true;
}

bool CGoalBase::GetMiniText(std::string* pText) const {
  if (pText == nullptr)
    return false;
  *pText = BuildText(*this, true);
  CutUtf8Text(pText, kGoalTextSize - 1);
  return true;
}

bool CGoalBase::GetLevelText(std::string* pText) const {
  // Level wordings exist only on track 1.
  if (pText == nullptr || g_Track != 1)
    return false;
  int32_t nPosition = 0;
  // The position is counted from 1 and only a goal inside the list gets one; a pointer held twice
  // takes its last place.
  for (int32_t i = 0; i < std::min(g_GoalMgr.m_nCount, kMaxGoals); ++i) {
    if (g_GoalMgr.m_apGoals[i] == this)
      nPosition = i + 1;
  }
  // Triggers and goals outside the list (the gnome's) have no place, so no text.
  if (nPosition == 0)
    return false;
  char szKey[64];
  std::snprintf(szKey, sizeof(szKey), "KIS_GOAL_%i_LEVEL_%i", nPosition, g_nCurrentLevel);
  // A level's own wording of a goal is optional: without it the goal's kind gives the text (no missing key).
  const char* pszText = RawText(szKey);
  if (pszText == nullptr || pszText[0] == '\0')
    return false;
  std::string sText = pszText;
  CutUtf8Text(&sText, kGoalLevelTextMax);
  *pText = sText;
  return true;
}

void CGoalBase::AppendProgressText(std::string* pText, int32_t nWanted, int32_t nNeeded, size_t nSize) const {
  // Nothing for a single item, for a goal already reached, or before anything was done.
  if (pText == nullptr || nWanted == 1 || nNeeded < 1 || nNeeded == nWanted)
    return;
  AppendNeededKey(pText, "KIS_GOAL_BASE_1", nNeeded, nSize);
}

void CGoalBase::AppendNeededText(std::string* pText, int32_t nPresent, size_t nSize) const {
  // A present count of 0 appends nothing.
  if (pText == nullptr || nPresent == 0)
    return;
  AppendNeededKey(pText, "KIS_GOAL_BASE_2", nPresent, nSize);
}

// --- The goal line ------------------------------------------------------------------------------------------

bool CGoalMgr::BuildGoalLine(std::string* pLine) {
  if (pLine == nullptr)
    return false;
  // The line opens with one space ahead of the first mark.
  std::string sLine = " ";
  const int32_t nCount = std::clamp(m_nCount, 0, kMaxGoals);
  for (int32_t i = 0; i < nCount; ++i) {
    // The cursor moves on every index, concealed goals included, so after the loop it stands on
    // the last index; with no goals it keeps its old value.
    m_nCursor = i;
    const CGoalBase* pGoal = m_apGoals[i];
    // A concealed goal adds no text, but the separator below is still appended after it unless it
    // is the last.
    if (pGoal == nullptr || pGoal->m_bConcealed)
      continue;
    std::string sText;
    if (pGoal->GetMiniText(&sText) && !sText.empty()) {
      sLine += "# ";
      if (pGoal->m_bOptional) {
        if (m_bOptionalBonusEarned) {
          sText = kEarnedOptionalText;
        } else {
          std::string sOptional = Text("KIS_GOAL_OPTIONAL");
          CutUtf8Text(&sOptional, kOptionalTextMax);
          sText += " " + sOptional;
        }
      }
      sLine += sText;
    }
    // The separator is added between indexes, not between shown goals; with three goals and the
    // middle one concealed, two runs of 13 spaces follow the first goal.
    if (i + 1 < nCount)
      sLine.append(kGoalSeparatorSpaces, ' ');
  }
  // The whole line is bounded by kGoalLineSize, cut on a character boundary.
  CutUtf8Text(&sLine, kGoalLineSize - 1);
  *pLine = sLine;
  return true;
}

int32_t CGoalMgr::GetGoalsText(std::string* pLine1, std::string* pLine2) {
  if (pLine1 == nullptr || pLine2 == nullptr)
    return 0;
  // Only the first line is filled; pLine2 is left as it is, and the answer is always one line.
  BuildGoalLine(pLine1);
  return 1;
}
