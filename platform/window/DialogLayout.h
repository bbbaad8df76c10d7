// Dialog layouts: the size, caption and controls of a modal dialog, read from a small text description.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Dialog styles beside the window styles of WindowTypes.h.
inline constexpr uint32_t DS_SETFONT = 0x0040;
inline constexpr uint32_t DS_MODALFRAME = 0x0080;
inline constexpr uint32_t DS_CENTER = 0x0800;

// The resource type under which layouts are embedded.
inline constexpr const char* kDialogResourceType = "DIALOG";

// Limits of the layout reader; a description past any of them is refused.
inline constexpr size_t kMaxDialogLayoutBytes = 64 * 1024;
inline constexpr size_t kMaxDialogLineBytes = 1024;
inline constexpr size_t kMaxDialogControls = 255;
inline constexpr size_t kMaxDialogItems = 1024;     // entries of one combo or list box
inline constexpr size_t kMaxDialogTextBytes = 255;  // caption, control text, entries, edit contents
inline constexpr int kMaxDialogUnits = 2000;        // any position or size
inline constexpr int kMaxDialogControlId = 65535;
inline constexpr int kMaxDialogFontSize = 72;

enum class DialogControlKind {
  Text,  // static text
  GroupBox,
  CheckBox,     // checks and unchecks itself when clicked
  RadioButton,  // checks itself and unchecks the rest of its group when clicked
  Edit,         // single line
  PushButton,
  ComboBox,  // a drop-down list to choose one entry from
  ListBox,
};

// Control flags.
inline constexpr uint32_t kDialogGroup = 0x0001;    // starts a new radio group
inline constexpr uint32_t kDialogTabStop = 0x0002;  // Tab stops here even where the kind does not by default
inline constexpr uint32_t kDialogNoTabStop = 0x0004;
inline constexpr uint32_t kDialogDefault = 0x0008;  // the default push button: Enter presses it
inline constexpr uint32_t kDialogNumber = 0x0010;   // edit takes a signed integer only
inline constexpr uint32_t kDialogCenter = 0x0020;   // text centred
inline constexpr uint32_t kDialogRight = 0x0040;    // text right-aligned
inline constexpr uint32_t kDialogDisabled = 0x0080;
inline constexpr uint32_t kDialogHidden = 0x0100;
inline constexpr uint32_t kDialogReadOnly = 0x0200;  // edit shows its text but takes no typing

struct DialogControlDesc {
  DialogControlKind eKind = DialogControlKind::Text;
  int nId = -1;  // -1 for controls no one addresses
  // Dialog units.
  int nX = 0;
  int nY = 0;
  int nWidth = 0;
  int nHeight = 0;
  std::string sText;  // UTF-8; '&' marks the next character as the mnemonic, "&&" is a plain '&'
  uint32_t nFlags = 0;
  std::vector<std::string> items;  // first entries of a combo or list box

  bool operator==(const DialogControlDesc&) const = default;
};

struct DialogLayout {
  std::string sName;
  int nWidth = 0;  // dialog units
  int nHeight = 0;
  std::string sCaption;
  std::string sFontName;
  int nFontSize = 8;
  uint32_t nStyle = 0;  // WS_* and DS_* bits
  std::vector<DialogControlDesc> controls;

  bool operator==(const DialogLayout&) const = default;
};

// Reads a layout description. One statement a line; '#' starts a comment line; words are separated by
// blanks; texts are in double quotes with \" and \\ as escapes.
//
//   dialog NAME WIDTH HEIGHT            (first statement)
//   caption "TEXT"
//   font SIZE "NAME"
//   style WORD...                       popup caption sysmenu center modalframe setfont
//   KIND ID X Y WIDTH HEIGHT ["TEXT"] [FLAG...]
//        KIND: text groupbox check radio edit button combo list
//        FLAG: group tabstop notabstop default number center right disabled hidden readonly
//   item "TEXT"                         an entry of the combo or list box above
//
// False with a reason naming the line for anything else, and for descriptions past the limits above.
bool ParseDialogLayout(std::string_view text, DialogLayout& out, std::string* pError = nullptr);

// The embedded layout of this name (resource type "DIALOG"); nothing when missing or malformed (logged).
std::optional<DialogLayout> LoadDialogLayout(std::string_view sName);

}  // namespace plat
