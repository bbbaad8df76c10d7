// Dialog layouts: every control kind read from text, refused descriptions, and the embedded start-up layout.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/window/DialogLayout.h"
#include "platform/window/WindowTypes.h"

namespace {

using namespace plat;

// The text holds one statement of each control kind and style word, plus a comment line, quotes
// escaped inside the caption, an id of -1 on the group box, and one line ending in CR LF that must
// read like the others.
const char kEveryKind[] =
    "# one of each\n"
    "dialog EVERY_KIND 200 150\n"
    "caption \"Every \\\"kind\\\"\"\n"
    "font 8 \"MS Sans Serif\"\n"
    "style popup caption sysmenu center modalframe setfont\n"
    "text 10 5 5 60 8 \"&Name:\" right\n"
    "edit 11 70 5 60 12 \"start\"\n"
    "edit 12 70 20 30 12 number\n"
    "groupbox -1 5 35 120 50 \"Group\"\n"
    "check 13 10 45 60 10 \"Check\" disabled\n"
    "radio 14 10 57 40 10 \"One\" group\n"
    "radio 15 50 57 40 10 \"Two\"\r\n"
    "radio 16 10 69 40 10 \"Other\" group\n"
    "combo 17 130 40 60 12\n"
    "item \"Red\"\n"
    "item \"Green\"\n"
    "list 18 130 60 60 40 tabstop\n"
    "item \"a\"\n"
    "button 1 40 130 50 14 \"&OK\" default\n"
    "button 2 100 130 50 14 \"Cancel\" hidden\n";

TEST(DialogLayoutTest, EveryControlKindParses) {
  DialogLayout layout;
  std::string sError;
  // On failure the reason lands in sError, which is shown beside the failed assertion.
  ASSERT_TRUE(ParseDialogLayout(kEveryKind, layout, &sError)) << sError;
  EXPECT_EQ(layout.sName, "EVERY_KIND");
  EXPECT_EQ(layout.nWidth, 200);
  EXPECT_EQ(layout.nHeight, 150);
  EXPECT_EQ(layout.sCaption, "Every \"kind\"");
  EXPECT_EQ(layout.sFontName, "MS Sans Serif");
  EXPECT_EQ(layout.nFontSize, 8);
  // The style words combine by OR into one value.
  EXPECT_EQ(layout.nStyle, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER | DS_MODALFRAME | DS_SETFONT);
  // Item lines add to the combo or list above them and are not controls, so the fifteen control
  // and item lines give twelve controls.
  ASSERT_EQ(layout.controls.size(), 12u);

  // The fields run in this order: kind, id, x, y, width, height, text, flags and items. A control
  // with no quoted text gets an empty one, and a flag word becomes its kDialog bit.
  const DialogControlDesc kExpected[] = {
      {DialogControlKind::Text, 10, 5, 5, 60, 8, "&Name:", kDialogRight, {}},
      {DialogControlKind::Edit, 11, 70, 5, 60, 12, "start", 0, {}},
      {DialogControlKind::Edit, 12, 70, 20, 30, 12, "", kDialogNumber, {}},
      {DialogControlKind::GroupBox, -1, 5, 35, 120, 50, "Group", 0, {}},
      {DialogControlKind::CheckBox, 13, 10, 45, 60, 10, "Check", kDialogDisabled, {}},
      {DialogControlKind::RadioButton, 14, 10, 57, 40, 10, "One", kDialogGroup, {}},
      {DialogControlKind::RadioButton, 15, 50, 57, 40, 10, "Two", 0, {}},
      {DialogControlKind::RadioButton, 16, 10, 69, 40, 10, "Other", kDialogGroup, {}},
      {DialogControlKind::ComboBox, 17, 130, 40, 60, 12, "", 0, {"Red", "Green"}},
      {DialogControlKind::ListBox, 18, 130, 60, 60, 40, "", kDialogTabStop, {"a"}},
      {DialogControlKind::PushButton, 1, 40, 130, 50, 14, "&OK", kDialogDefault, {}},
      {DialogControlKind::PushButton, 2, 100, 130, 50, 14, "Cancel", kDialogHidden, {}},
  };
  // The size was asserted above, so each index is in range.
  for (size_t i = 0; i < std::size(kExpected); ++i)
    EXPECT_EQ(layout.controls[i], kExpected[i]) << "control " << i;
}

TEST(DialogLayoutTest, BadDescriptionsAreRefusedWithTheLine) {
  const std::string kHead = "dialog D 100 100\n";
  struct Case {
    std::string sText;
    const char* pszLine;  // the line the reason names
  };
  const Case kCases[] = {
      {"", "line 0"},
      {"\n\n# only a comment\n", "line 3"},
      {"caption \"x\"\n", "line 1"},      // no dialog statement first
      {"dialog D 0 100\n", "line 1"},     // size below 1
      {"dialog D 100 2001\n", "line 1"},  // size past the limit
      {"dialog D 100\n", "line 1"},
      {kHead + "dialog E 10 10\n", "line 2"},
      {kHead + "caption \"open\n", "line 2"},          // unterminated text
      {kHead + "caption \"a\\nb\"\n", "line 2"},       // unknown escape
      {kHead + "caption \"a\tb\"\n", "line 2"},        // control character
      {kHead + "button 1 0 0 10\n", "line 2"},         // no size
      {kHead + "button 65536 0 0 10 10\n", "line 2"},  // id out of range
      {kHead + "button -2 0 0 10 10\n", "line 2"},
      {kHead + "button 1 0 0 10 2001\n", "line 2"},
      {kHead + "button 1 0 0 1x 10\n", "line 2"},
      {kHead + "button 1 0 0 10 10 \"a\" shiny\n", "line 2"},
      {kHead + "check 1 0 0 10 10 default\n", "line 2"},  // only a push button is the default
      {kHead + "text 1 0 0 10 10 number\n", "line 2"},    // only an edit takes numbers
      {kHead + "item \"a\"\n", "line 2"},                 // no list above
      {kHead + "button 1 0 0 9 9\nbutton 1 0 0 9 9\n", "line 3"},
      {kHead + "slider 1 0 0 9 9\n", "line 2"},
      {kHead + "style popup wobbly\n", "line 2"},
      {kHead + "font 0 \"x\"\n", "line 2"},
      {kHead + std::string("caption \"a\0b\"\n", 14), "line 2"},
      {kHead + "caption \"" + std::string(kMaxDialogTextBytes + 1, 'a') + "\"\n", "line 2"},
      {kHead + "# " + std::string(kMaxDialogLineBytes, '#') + "\n", "line 2"},
  };
  for (const Case& c : kCases) {
    DialogLayout layout;
    std::string sError;
    EXPECT_FALSE(ParseDialogLayout(c.sText, layout, &sError)) << c.sText;
    // rfind from position 0 matches only at the start, so the reason must begin with the named
    // line.
    EXPECT_EQ(sError.rfind(c.pszLine, 0), 0u) << c.sText << " -> " << sError;
  }
}

TEST(DialogLayoutTest, CountsPastTheirLimitsAreRefused) {
  std::string sControls = "dialog D 100 100\n";
  // This builds one button more than kMaxDialogControls, each with its own id, so the duplicate
  // rule does not refuse the text first.
  for (size_t i = 0; i <= kMaxDialogControls; ++i)
    sControls += "button " + std::to_string(i + 1) + " 0 0 9 9\n";
  std::string sItems = "dialog D 100 100\nlist 1 0 0 9 9\n";
  // This builds one item more than kMaxDialogItems, all under the single list.
  for (size_t i = 0; i <= kMaxDialogItems; ++i)
    sItems += "item \"x\"\n";
  std::string sHuge = "dialog D 100 100\n";
  // Padding goes on while the text is at or below kMaxDialogLayoutBytes, so it ends just past the
  // limit.
  while (sHuge.size() <= kMaxDialogLayoutBytes)
    sHuge += "# padding padding padding padding padding padding padding padding\n";

  DialogLayout layout;
  std::string sError;
  EXPECT_FALSE(ParseDialogLayout(sControls, layout, &sError));
  // These reasons are checked by a word in them rather than by a line.
  EXPECT_NE(sError.find("controls"), std::string::npos) << sError;
  EXPECT_FALSE(ParseDialogLayout(sItems, layout, &sError));
  EXPECT_NE(sError.find("items"), std::string::npos) << sError;
  EXPECT_FALSE(ParseDialogLayout(sHuge, layout, &sError));
  EXPECT_NE(sError.find("larger"), std::string::npos) << sError;

  // One below each limit still reads.
  sControls.resize(sControls.rfind("button"));
  // Cutting at the last "button" drops the final line, which leaves exactly kMaxDialogControls
  // buttons; that text must read.
  EXPECT_TRUE(ParseDialogLayout(sControls, layout, &sError)) << sError;
  EXPECT_EQ(layout.controls.size(), kMaxDialogControls);
}

TEST(DialogLayoutTest, EmbeddedStartupLayoutHasItsControls) {
  const std::optional<DialogLayout> layout = LoadDialogLayout("startup_options");  // names ignore case
  ASSERT_TRUE(layout.has_value());
  EXPECT_EQ(layout->nWidth, 250);
  EXPECT_EQ(layout->nHeight, 265);
  // Only the caption's last 19 bytes, the length of the suffix, are compared.
  EXPECT_EQ(layout->sCaption.substr(layout->sCaption.size() - 19), " - Advanced Options");
  ASSERT_EQ(layout->controls.size(), 22u);
  struct Spot {
    size_t nIndex;
    DialogControlKind eKind;
    int nId, nX, nY, nW, nH;
    const char* pszText;
  };
  // These spot checks pick controls by their index in the layout; the label and the group box
  // carry id -1.
  const Spot kSpots[] = {
      {0, DialogControlKind::RadioButton, 1002, 37, 20, 140, 10, "Full Screen"},
      {3, DialogControlKind::RadioButton, 1007, 37, 56, 129, 10, "Windowed mode using custom size:"},
      {5, DialogControlKind::Edit, 1035, 197, 56, 24, 12, ""},
      {6, DialogControlKind::Text, -1, 191, 57, 6, 8, "x"},
      {15, DialogControlKind::PushButton, 1033, 150, 203, 32, 12, "Copy"},
      {16, DialogControlKind::CheckBox, 1014, 47, 217, 158, 10, "Log cycle details (game will run slower)"},
      {17, DialogControlKind::PushButton, 1, 67, 244, 50, 14, "&Play Game"},
      {21, DialogControlKind::GroupBox, -1, 24, 114, 203, 45, "Audio Options"},
  };
  for (const Spot& s : kSpots) {
    const DialogControlDesc& c = layout->controls[s.nIndex];
    EXPECT_EQ(c.eKind, s.eKind) << s.nIndex;
    EXPECT_EQ(c.nId, s.nId) << s.nIndex;
    // The four coordinates go into arrays so that one comparison shows them all on failure.
    EXPECT_EQ((std::array{c.nX, c.nY, c.nWidth, c.nHeight}), (std::array{s.nX, s.nY, s.nW, s.nH})) << s.nIndex;
    EXPECT_EQ(c.sText, s.pszText) << s.nIndex;
  }
  // Index 17, the Play Game button, carries the default flag.
  EXPECT_TRUE(layout->controls[17].nFlags & kDialogDefault);
  // An unknown name gives an empty optional.
  EXPECT_FALSE(LoadDialogLayout("NO_SUCH_DIALOG").has_value());
}

}  // namespace
