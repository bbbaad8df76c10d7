// The lines of the levels' goal cards: every shipped level's goals read from its goals file, worded as the top
// bar's goal line words them (the short texts of the language file), the goals a trigger holds back left off and
// the bonus goal marked. Header only, on the standard library alone: the content generator draws the cards from
// it, and the game's tests hold it against the game's own goal line.
#pragma once

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kivcontent::goalcards {

// A data file's text by its path under the data folder ("towns/towns.kif"); "" when it is missing.
using FileReader = std::function<std::string(const std::string& sPath)>;

// A text file of the game data read as its sections' keys and values (keys upper-cased; repeated sections, as
// the language file's, each kept).
struct KifSection {
  std::string sName;
  std::map<std::string, std::string> values;
};

inline std::string Stripped(const std::string& s) {
  const size_t nFirst = s.find_first_not_of(" \t\r\n");
  return nFirst == std::string::npos ? "" : s.substr(nFirst, s.find_last_not_of(" \t\r\n") - nFirst + 1);
}

inline std::string Upper(std::string s) {
  for (char& c : s)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

inline std::vector<KifSection> ParseKif(const std::string& sText) {
  std::vector<KifSection> sections;
  size_t nStart = 0;
  while (nStart < sText.size()) {
    size_t nEnd = sText.find('\n', nStart);
    if (nEnd == std::string::npos)
      nEnd = sText.size();
    const std::string sLine = Stripped(sText.substr(nStart, nEnd - nStart));
    nStart = nEnd + 1;
    if (sLine.empty() || sLine[0] == '#' || sLine[0] == ';')
      continue;
    if (sLine[0] == '[') {
      const size_t nClose = sLine.find(']');
      sections.push_back({Upper(Stripped(sLine.substr(1, nClose == std::string::npos ? nClose : nClose - 1))), {}});
      continue;
    }
    const size_t nEquals = sLine.find('=');
    if (!sections.empty() && nEquals != std::string::npos)
      sections.back().values.emplace(Upper(Stripped(sLine.substr(0, nEquals))), Stripped(sLine.substr(nEquals + 1)));
  }
  return sections;
}

inline int IntValue(const std::map<std::string, std::string>& values, const std::string& sKey) {
  const auto it = values.find(Upper(sKey));
  return it == values.end() ? 0 : std::atoi(it->second.c_str());
}

// The language file's texts by their upper-cased keys.
using GoalWords = std::map<std::string, std::string>;

inline GoalWords ParseGoalWords(const std::string& sText) {
  GoalWords words;
  for (const KifSection& section : ParseKif(sText))
    if (section.sName == "STRING" && section.values.contains("ID") && section.values.contains("VAL"))
      words.emplace(Upper(section.values.at("ID")), section.values.at("VAL"));
  return words;
}

// A text with its {$Name} variables filled in.
inline std::string Filled(std::string sText, const std::map<std::string, std::string>& vars) {
  for (const auto& [sName, sValue] : vars) {
    const std::string sVar = "{$" + sName + "}";
    for (size_t n = sText.find(sVar); n != std::string::npos; n = sText.find(sVar, n + sValue.size()))
      sText.replace(n, sVar.size(), sValue);
  }
  return sText;
}

inline std::string Grouped(int nValue) {
  std::string s = std::to_string(nValue < 0 ? -nValue : nValue);
  for (int n = static_cast<int>(s.size()) - 3; n > 0; n -= 3)
    s.insert(static_cast<size_t>(n), ",");
  return (nValue < 0 ? "-" : "") + s;
}

// A goal as its level file gives it, the kind's numbered variants already turned into their kind and data.
struct GoalDef {
  int nType = 0, nData1 = 0, nData2 = 0, nData3 = 0;
  bool bHidden = false;  // a trigger holds it back at the level's start
  bool bBonus = false;
};

inline GoalDef NormalGoal(int nType, int d1, int d2, int d3) {
  if (nType >= 101 && nType <= 104)
    return {15, d1, d2, nType - 100};
  if (nType >= 201 && nType <= 209) {
    constexpr int kColours[9] = {1, 3, 4, 0, 6, 0, 5, 0, 2};
    return {23, d1, d2, kColours[nType - 201]};
  }
  if (nType >= 301 && nType <= 306)
    return {26, d1, nType - 300, d2};
  GoalDef goal{nType, d1, d2, d3};
  switch (nType) {
    case 1:
      goal.nData1 = d1 == 0 ? 10000 : d1;
      break;
    case 9:
      goal.nData1 = d1 == 0 ? 5000 : d1;
      break;
    case 2:
    case 13:
      if (d1 == 0 && d2 == 0)
        goal.nData1 = goal.nData2 = 1;
      break;
    case 15:
      if (d1 == 0 && d2 == 0 && d3 == 0)
        goal.nData1 = goal.nData2 = goal.nData3 = 1;
      break;
    case 23:
    case 24:
    case 33:
    case 44:
      if (d1 == 0 && d2 == 0 && (nType != 23 || d3 == 0))
        goal.nData1 = 1;
      break;
    case 26:
      if (d1 == 0 && d2 == 0 && d3 == 0)
        goal = {26, 1, 0, 5};
      break;
    case 18:
    case 3:
    case 6:
    case 7:
    case 8:
    case 10:
    case 11:
    case 12:
    case 14:
    case 16:
    case 19:
    case 20:
    case 21:
    case 29:
    case 35:
    case 36:
    case 38:
    case 39:
      goal.nData1 = d1 == 0 ? 1 : d1;
      break;
    default:
      break;
  }
  return goal;
}

// The names the goal lines need: the texts, and the level's models for its bedroom numbers 1-6.
struct LineContext {
  const GoalWords& words;
  std::map<int, int> bedroomModels;

  std::string Word(const std::string& sKey) const {
    const auto it = words.find(Upper(sKey));
    return it == words.end() ? std::string() : it->second;
  }
  bool Has(const std::string& sKey) const { return words.contains(Upper(sKey)); }
  // A model's name; model 0 (any) reads "house"/"shop" where a generic name is allowed.
  std::string ModelName(int nModel, bool bPlural, bool bGeneric, bool bShop = false) const {
    if (nModel == 0)
      return bGeneric ? Word(std::string(bShop ? "KIS_SHOP" : "KIS_HOUSE") + (bPlural ? "S" : "")) : "";
    const auto it = bedroomModels.find(nModel);
    char szKey[48];
    std::snprintf(szKey, sizeof(szKey), "KIS_HOUSE_%03d_NAME_%s", it != bedroomModels.end() ? it->second : nModel,
                  bPlural ? "PLURAL" : "SINGULAR");
    return Word(szKey);
  }
  std::string TypeName(int nKind, bool bPlural) const {
    static constexpr const char* kKinds[] = {"LOT", "HOUSE", "BUILDING", "SHOP", "PARK", "POWER", "TREE", "SERVICE"};
    if (nKind < 0 || nKind >= 8)
      return "";
    return Word(std::string("KIS_TYPE_NAME_") + kKinds[nKind] + (bPlural ? "_PLURAL" : ""));
  }
  std::string ColourName(int nColour, bool bPlural) const {
    static constexpr const char* kColours[] = {"RED", "ORANGE", "GREEN", "BLUE", "PURPLE", "PINK"};
    std::string sName;
    if (nColour >= 1 && nColour <= 6) {
      const std::string sPlain = std::string("KIS_COLOR_") + kColours[nColour - 1];
      sName = Word(sPlain + (bPlural ? "_WITH_PLURAL" : "_WITH_SINGLE"));
      if (sName.empty())
        sName = Word(sPlain);
    } else {
      sName = Word(bPlural ? "KIS_GOAL_PAINT_PAINTED_WITH_PLURAL" : "KIS_GOAL_PAINT_PAINTED");
      if (sName.empty())
        sName = Word("KIS_GOAL_PAINT_PAINTED");
    }
    for (char& c : sName)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return sName;
  }
};

// The kinds that count something, with their texts' key stems (_3 for one, _4 for several).
struct CountWords {
  int nType;
  const char* pszStem;
};
inline constexpr CountWords kCountWords[] = {
    {3, "COUNT"},    {6, "BUY"},      {7, "SELL"},      {8, "CONSTRUCT"},     {10, "PRIME"},    {11, "INSPECT"},
    {12, "PERMIT"},  {14, "DONATE"},  {16, "FOURSTAR"}, {19, "WORKERS"},      {20, "DEMOLISH"}, {21, "REPAIR"},
    {29, "RESTORE"}, {35, "HARVEST"}, {36, "REFOREST"}, {38, "OWNZONEDLOTS"}, {39, "STAGING"},
};

// A goal's short words as the top bar shows them, without the bonus mark ("" for a kind with no short words).
inline std::string GoalWording(const GoalDef& goal, const LineContext& context) {
  const int d1 = goal.nData1, d2 = goal.nData2, d3 = goal.nData3;
  const auto key = [](const char* pszStem, int n) {
    return std::string("KIS_GOAL_") + pszStem + "_" + std::to_string(n);
  };
  const auto plural = [&](const std::string& sKey, int nCount) {
    return nCount != 1 && context.Has(sKey + "_PLURAL") ? sKey + "_PLURAL" : sKey;
  };
  for (const CountWords& kind : kCountWords)
    if (kind.nType == goal.nType)
      return Filled(context.Word(key(kind.pszStem, d1 == 1 ? 3 : 4)), {{"Count", std::to_string(d1)}});
  switch (goal.nType) {
    case 1:
    case 9:
      return Filled(context.Word(key(goal.nType == 1 ? "MONEY" : "RENT", 2)), {{"Money", "$" + Grouped(d1)}});
    case 2:
    case 13:
      return Filled(context.Word(key(goal.nType == 2 ? "HOUSE" : "PREMIER", d2 == 1 ? 3 : 4)),
                    {{"Name", context.ModelName(d1, false, false)},
                     {"NamePlural", context.ModelName(d1, true, false)},
                     {"Count", std::to_string(d2)}});
    case 15:
      return Filled(context.Word(d1 == 1 ? "KIS_GOAL_UPGRADE_1_MINI" : "KIS_GOAL_UPGRADE_1_PLURAL_MINI"),
                    {{"Model", context.ModelName(d2, d1 != 1, true)},
                     {"Stars", d3 >= 1 && d3 <= 4 ? context.Word(key("UPGRADE", 1 + d3)) : ""},
                     {"Count", std::to_string(d1)}});
    case 17:
      return context.Word(key("FULL", 2));
    case 25:
      return context.Word(key("NONNEGAPPEAL", 2));
    case 30:
      return context.Word(key("NORUNDOWN", 2));
    case 27:
      return Filled(context.Word(key("MINAPPEAL", 2)), {{"MinAppeal", std::to_string(d1)}});
    case 18:
      return Filled(context.Word(key("EMPTY", 2)), {{"Count", std::to_string(d1)}});
    case 22:
      return Filled(context.Word(d1 >= 1 ? "KIS_GOAL_APPEAL_3" : "KIS_GOAL_APPEAL_3_NEG"),
                    {{"Appeal", std::to_string(d1)}});
    case 23:
      return Filled(context.Word("KIS_GOAL_PAINT_3"), {{"Model", context.ModelName(d2, d1 > 1, true)},
                                                       {"Color", context.ColourName(d3, d1 > 1)},
                                                       {"Count", std::to_string(d1)}});
    case 24:
    case 26:
    case 44: {
      const char* pszStem = goal.nType == 24 ? "LANDSCAPE" : goal.nType == 26 ? "HOUSEAPPEAL" : "FLIP";
      std::map<std::string, std::string> vars = {{"Model", context.ModelName(d2, d1 > 1, true)},
                                                 {"Count", std::to_string(d1)}};
      if (goal.nType == 26)
        vars.emplace("Appeal", std::to_string(d3));
      return Filled(context.Word(plural(key(pszStem, 2), d1)), vars);
    }
    case 28:
      return Filled(context.Word(plural(key("OWNTYPE", 2), d1)),
                    {{"TypeName", context.TypeName(d2, d1 > 1)}, {"Count", std::to_string(d1)}});
    case 33: {
      // The shop text is a format of a count and a name, in either order.
      std::string sFormat = context.Word(plural("KIS_GOAL_FANCYSHOP_2", d1));
      const std::string sName = context.ModelName(d2, d1 > 1, true, true);
      std::string sText;
      for (size_t i = 0; i < sFormat.size(); ++i) {
        if (sFormat[i] == '%' && i + 1 < sFormat.size()) {
          const char c = sFormat[++i];
          sText += c == 's' ? sName : c == 'i' || c == 'd' ? std::to_string(d1) : std::string(1, c);
        } else {
          sText += sFormat[i];
        }
      }
      return sText;
    }
    case 37:
      return Filled(context.Word("KIS_GOAL_MATERIALS_4"), {{"Count", Grouped(d1)}});
    case 40: {
      std::map<std::string, std::string> vars = {{"Count", std::to_string(d1)}};
      if (d2 > 0)
        vars.emplace("Name", context.ModelName(d2, d1 != 1, false));
      return Filled(context.Word(d2 != 0 ? "KIS_GOAL_APPRAISAL_5" : key("APPRAISAL", d1 == 1 ? 3 : 4)), vars);
    }
    case 42:
      return Filled(context.Word(key("NOMODEL", 2)), {{"ModelName", context.ModelName(d1, true, false)}});
    case 43:
      return Filled(context.Word(key("NOTYPE", 2)), {{"TypeName", context.TypeName(d1, true)}});
    case 45:
      return Filled(context.Word("KIS_GOAL_POWER_3"), {{"Power", std::to_string(d1)}});
    default:
      return "";
  }
}

// A line of a card: the goal's words ("(bonus)" after them for the bonus goal) and whether it is the bonus.
struct GoalCardLine {
  std::string sText;
  bool bBonus = false;
  bool operator==(const GoalCardLine&) const = default;
};

// The cards by track and global level number: a town's levels are numbered on from the previous towns' in the
// towns table.
using GoalCards = std::map<std::pair<int, int>, std::vector<GoalCardLine>>;

// The levels of the first town's first track up to this number are the lessons: their goals have no bonus.
// Every other level's last goal is its bonus.
inline constexpr int kLessonLevels = 3;

inline GoalCards ReadGoalCards(const FileReader& read) {
  const GoalWords words = ParseGoalWords(read("info/lang-english.kif"));
  GoalCards cards;
  int nFirstLevel = 1;
  int nTown = 0;
  for (const KifSection& town : ParseKif(read("towns/towns.kif"))) {
    if (town.sName.rfind("TOWN", 0) != 0)
      continue;
    ++nTown;
    const int nLevels = IntValue(town.values, "NUMLEVELS");
    for (int nTrack = 1; nTrack <= 5; ++nTrack)
      for (int nIndex = 1; nIndex <= nLevels; ++nIndex) {
        char szFile[96];
        std::snprintf(szFile, sizeof(szFile), "towns/town%03d/tracks/track%d/goals/level%02d.kif", nTown, nTrack,
                      nIndex);
        std::vector<GoalDef> goals;
        LineContext context{words, {}};
        const std::vector<KifSection> sections = ParseKif(read(szFile));
        for (const KifSection& section : sections) {
          if (section.sName == "BEDROOMMODELIDS")
            for (int n = 1; n <= 6; ++n)
              if (const int nModel = IntValue(section.values, std::to_string(n) + "BR"); nModel > 0)
                context.bedroomModels[n] = nModel;
          for (int i = 1; section.sName == "GOALS" && i <= 8; ++i) {
            const std::string sGoal = "GOAL" + std::to_string(i) + "_";
            if (const int nType = IntValue(section.values, sGoal + "TYPE"); nType != 0)
              goals.push_back(NormalGoal(nType, IntValue(section.values, sGoal + "DATA1"),
                                         IntValue(section.values, sGoal + "DATA2"),
                                         IntValue(section.values, sGoal + "DATA3")));
          }
        }
        for (const KifSection& section : sections)
          for (size_t i = 0; section.sName == "TRIGGERS" && i < goals.size(); ++i)
            if (IntValue(section.values, "TRIGGERGOAL" + std::to_string(i + 1) + "_TYPE") > 0)
              goals[i].bHidden = true;
        if (goals.empty())
          continue;
        const int nLevel = nFirstLevel + nIndex - 1;
        goals.back().bBonus = !(nTrack == 1 && nTown == 1 && nLevel <= kLessonLevels);
        std::vector<GoalCardLine>& lines = cards[{nTrack, nLevel}];
        for (const GoalDef& goal : goals) {
          std::string sLine = goal.bHidden ? "" : GoalWording(goal, context);
          if (sLine.empty())
            continue;
          if (goal.bBonus)
            sLine += " " + context.Word("KIS_GOAL_OPTIONAL");
          lines.push_back({std::move(sLine), goal.bBonus});
        }
      }
    nFirstLevel += nLevels;
  }
  return cards;
}

}  // namespace kivcontent::goalcards
