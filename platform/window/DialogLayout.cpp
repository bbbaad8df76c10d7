// Reading dialog layouts from their text description, with limits on every count and size.
#include "platform/window/DialogLayout.h"

#include <strings.h>
#include <cstdio>

#include "platform/os/Resources.h"
#include "platform/window/WindowTypes.h"
#include "platform/os/Terminal.h"

namespace plat {

namespace {

// One word or quoted text of a line. bQuoted keeps a quoted text that spells a keyword from acting
// as a statement, flag or number, because Is and ReadNumber both refuse quoted tokens.
struct Token {
  std::string sText;
  bool bQuoted = false;
};

bool Fail(std::string* pError, size_t nLine, const std::string& sWhy) {
  if (pError)
    *pError = "line " + std::to_string(nLine) + ": " + sWhy;
  return false;
}

// Case-insensitive, so DIALOG and Dialog match "dialog", but the quoted text "dialog" never does.
bool Is(const Token& t, const char* pszWord) {
  return !t.bQuoted && strcasecmp(t.sText.c_str(), pszWord) == 0;
}

// Splits one line into words and quoted texts; false for an unterminated quote or a stray escape.
bool SplitLine(std::string_view line, std::vector<Token>& tokens, std::string& sWhy) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    Token t;
    // A quote opens a text even in the middle of a word: the bare-word loop stops at '"', so a"b"
    // splits into the word a and the text b.
    if (c == '"') {
      t.bQuoted = true;
      ++i;
      bool bClosed = false;
      while (i < line.size()) {
        const char d = line[i++];
        if (d == '"') {
          bClosed = true;
          break;
        }
        if (d == '\\') {
          if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
            sWhy = "unknown escape in a text";
            return false;
          }
          t.sText += line[i++];
          continue;
        }
        t.sText += d;
      }
      if (!bClosed) {
        sWhy = "text without its closing quote";
        return false;
      }
      if (t.sText.size() > kMaxDialogTextBytes) {
        sWhy = "text longer than " + std::to_string(kMaxDialogTextBytes) + " bytes";
        return false;
      }
    } else {
      // '#' is not special inside a line; only a first token starting with '#' makes a comment
      // line, in ParseDialogLayout.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '"')
        t.sText += line[i++];
    }
    tokens.push_back(std::move(t));
  }
  return true;
}

// A signed decimal number within [nMin, nMax]; no sign-only, no trailing characters.
bool ReadNumber(const Token& t, int nMin, int nMax, int& nOut) {
  // At most 11 characters (a sign and ten digits) keeps the accumulation below far inside long
  // long, so the range check cannot be fooled by overflow; "99999999999" is read exactly and then
  // refused by the range.
  if (t.bQuoted || t.sText.empty() || t.sText.size() > 11)
    return false;
  size_t i = 0;
  const bool bNegative = t.sText[0] == '-';
  if (bNegative || t.sText[0] == '+')
    i = 1;
  // A sign with no digits, such as "-" or "+", is not a number.
  if (i >= t.sText.size())
    return false;
  long long n = 0;
  for (; i < t.sText.size(); ++i) {
    const char c = t.sText[i];
    if (c < '0' || c > '9')
      return false;
    n = n * 10 + (c - '0');
  }
  if (bNegative)
    n = -n;
  if (n < nMin || n > nMax)
    return false;
  nOut = static_cast<int>(n);
  return true;
}

// Texts shown by the dialog never hold control characters; a line break would change the layout's meaning.
bool IsPlainText(const std::string& s) {
  // Bytes from 0x80 up pass, so UTF-8 texts are kept; only the C0 control bytes and DEL are
  // refused.
  for (const unsigned char c : s)
    if (c < 0x20 || c == 0x7F)
      return false;
  return true;
}

struct KindName {
  const char* pszName;
  DialogControlKind eKind;
};
constexpr KindName kKinds[] = {
    {"text", DialogControlKind::Text},      {"groupbox", DialogControlKind::GroupBox},
    {"check", DialogControlKind::CheckBox}, {"radio", DialogControlKind::RadioButton},
    {"edit", DialogControlKind::Edit},      {"button", DialogControlKind::PushButton},
    {"combo", DialogControlKind::ComboBox}, {"list", DialogControlKind::ListBox},
};

struct FlagName {
  const char* pszName;
  uint32_t nFlag;
};
// "center" appears here and in kStyles; which table applies depends on the statement, so the two
// meanings never meet.
constexpr FlagName kFlags[] = {
    {"group", kDialogGroup},       {"tabstop", kDialogTabStop},   {"notabstop", kDialogNoTabStop},
    {"default", kDialogDefault},   {"number", kDialogNumber},     {"center", kDialogCenter},
    {"right", kDialogRight},       {"disabled", kDialogDisabled}, {"hidden", kDialogHidden},
    {"readonly", kDialogReadOnly},
};

constexpr FlagName kStyles[] = {
    {"popup", WS_POPUP},   {"caption", WS_CAPTION},       {"sysmenu", WS_SYSMENU},
    {"center", DS_CENTER}, {"modalframe", DS_MODALFRAME}, {"setfont", DS_SETFONT},
};

// tokens[0] is the kind word that the caller has already matched; the fixed fields start at
// tokens[1].
bool ParseControl(DialogControlKind eKind, const std::vector<Token>& tokens, DialogControlDesc& c, std::string& sWhy) {
  c.eKind = eKind;
  if (tokens.size() < 6) {
    sWhy = "a control needs an id, a position and a size";
    return false;
  }
  // -1 marks a control no one addresses; 0 is also accepted.
  if (!ReadNumber(tokens[1], -1, kMaxDialogControlId, c.nId)) {
    sWhy = "bad control id";
    return false;
  }
  if (!ReadNumber(tokens[2], 0, kMaxDialogUnits, c.nX) || !ReadNumber(tokens[3], 0, kMaxDialogUnits, c.nY) ||
      !ReadNumber(tokens[4], 0, kMaxDialogUnits, c.nWidth) || !ReadNumber(tokens[5], 0, kMaxDialogUnits, c.nHeight)) {
    sWhy = "bad control position or size";
    return false;
  }
  size_t i = 6;
  // The text may only stand right after the size. A quoted token further on reaches the flag loop
  // and fails as an unknown flag, because Is never matches quoted tokens.
  if (i < tokens.size() && tokens[i].bQuoted) {
    if (!IsPlainText(tokens[i].sText)) {
      sWhy = "control character in a text";
      return false;
    }
    c.sText = tokens[i++].sText;
  }
  for (; i < tokens.size(); ++i) {
    bool bKnown = false;
    for (const FlagName& f : kFlags)
      if (Is(tokens[i], f.pszName)) {
        // Flags are OR-ed, so a repeated flag changes nothing.
        c.nFlags |= f.nFlag;
        bKnown = true;
      }
    if (!bKnown) {
      sWhy = "unknown control flag \"" + tokens[i].sText + "\"";
      return false;
    }
  }
  // Checked after all flags are read, so the order of the words does not matter.
  if ((c.nFlags & kDialogNumber) && eKind != DialogControlKind::Edit) {
    sWhy = "only an edit takes numbers";
    return false;
  }
  if ((c.nFlags & kDialogDefault) && eKind != DialogControlKind::PushButton) {
    sWhy = "only a push button can be the default";
    return false;
  }
  return true;
}

}  // namespace

bool ParseDialogLayout(std::string_view text, DialogLayout& out, std::string* pError) {
  // Cleared first, so nothing from an earlier call survives; after a failure out still holds what
  // was read before the bad line.
  out = DialogLayout();
  if (text.size() > kMaxDialogLayoutBytes)
    return Fail(pError, 0, "description larger than " + std::to_string(kMaxDialogLayoutBytes) + " bytes");
  bool bHaveDialog = false;
  size_t nLine = 0;
  size_t nPos = 0;
  while (nPos < text.size()) {
    // A last line without '\n' is still read, while a final '\n' ends the loop without an extra
    // empty line: for "a\n", nEnd is 1 and nPos becomes 2, past the size.
    size_t nEnd = text.find('\n', nPos);
    if (nEnd == std::string_view::npos)
      nEnd = text.size();
    const std::string_view line = text.substr(nPos, nEnd - nPos);
    nPos = nEnd + 1;
    ++nLine;
    // Measured on the raw line, escapes included.
    if (line.size() > kMaxDialogLineBytes)
      return Fail(pError, nLine, "line longer than " + std::to_string(kMaxDialogLineBytes) + " bytes");
    // Refused because the keyword comparisons use c_str and would stop at an embedded NUL, letting
    // a word such as "dialog" followed by NUL and other bytes pass as "dialog".
    if (line.find('\0') != std::string_view::npos)
      return Fail(pError, nLine, "NUL byte");
    std::vector<Token> tokens;
    std::string sWhy;
    if (!SplitLine(line, tokens, sWhy))
      return Fail(pError, nLine, sWhy);
    // Blank lines and comment lines may appear anywhere, before the dialog statement too.
    if (tokens.empty() || (!tokens[0].bQuoted && !tokens[0].sText.empty() && tokens[0].sText[0] == '#'))
      continue;
    const Token& head = tokens[0];
    if (!bHaveDialog) {
      // The name must be a bare word; exactly four tokens, with no text or flags.
      if (!Is(head, "dialog") || tokens.size() != 4 || tokens[1].bQuoted ||
          tokens[1].sText.size() > kMaxDialogTextBytes)
        return Fail(pError, nLine, "a layout starts with: dialog NAME WIDTH HEIGHT");
      if (!ReadNumber(tokens[2], 1, kMaxDialogUnits, out.nWidth) ||
          !ReadNumber(tokens[3], 1, kMaxDialogUnits, out.nHeight))
        return Fail(pError, nLine, "bad dialog size");
      out.sName = tokens[1].sText;
      bHaveDialog = true;
      continue;
    }
    if (Is(head, "dialog"))
      return Fail(pError, nLine, "a second dialog statement");
    // A repeated caption or font statement replaces the earlier value.
    if (Is(head, "caption")) {
      if (tokens.size() != 2 || !tokens[1].bQuoted || !IsPlainText(tokens[1].sText))
        return Fail(pError, nLine, "caption takes one text");
      out.sCaption = tokens[1].sText;
    } else if (Is(head, "font")) {
      if (tokens.size() != 3 || !ReadNumber(tokens[1], 1, kMaxDialogFontSize, out.nFontSize) || !tokens[2].bQuoted ||
          !IsPlainText(tokens[2].sText))
        return Fail(pError, nLine, "font takes a size and a name");
      out.sFontName = tokens[2].sText;
    } else if (Is(head, "style")) {
      // Style words add up across lines; a bare "style" adds nothing and is accepted.
      for (size_t i = 1; i < tokens.size(); ++i) {
        bool bKnown = false;
        for (const FlagName& s : kStyles)
          if (Is(tokens[i], s.pszName)) {
            out.nStyle |= s.nFlag;
            bKnown = true;
          }
        if (!bKnown)
          return Fail(pError, nLine, "unknown style \"" + tokens[i].sText + "\"");
      }
    } else if (Is(head, "item")) {
      if (tokens.size() != 2 || !tokens[1].bQuoted || !IsPlainText(tokens[1].sText))
        return Fail(pError, nLine, "item takes one text");
      // An item always belongs to the most recent control, so items must follow their combo or
      // list box directly, before any other control statement.
      if (out.controls.empty() || (out.controls.back().eKind != DialogControlKind::ComboBox &&
                                   out.controls.back().eKind != DialogControlKind::ListBox))
        return Fail(pError, nLine, "item follows a combo or list box");
      if (out.controls.back().items.size() >= kMaxDialogItems)
        return Fail(pError, nLine, "more than " + std::to_string(kMaxDialogItems) + " items");
      out.controls.back().items.push_back(tokens[1].sText);
    } else {
      const KindName* pKind = nullptr;
      for (const KindName& k : kKinds)
        if (Is(head, k.pszName))
          pKind = &k;
      if (pKind == nullptr)
        return Fail(pError, nLine, "unknown statement \"" + head.sText + "\"");
      // Checked before parsing, so the 256th control is refused even if it is well formed.
      if (out.controls.size() >= kMaxDialogControls)
        return Fail(pError, nLine, "more than " + std::to_string(kMaxDialogControls) + " controls");
      DialogControlDesc c;
      if (!ParseControl(pKind->eKind, tokens, c, sWhy))
        return Fail(pError, nLine, sWhy);
      // Only addressable ids must be unique; any number of controls may share -1.
      if (c.nId != -1)
        for (const DialogControlDesc& other : out.controls)
          if (other.nId == c.nId)
            return Fail(pError, nLine, "control id " + std::to_string(c.nId) + " used twice");
      out.controls.push_back(std::move(c));
    }
  }
  // Empty text or text with only comments fails here, naming the last line read.
  if (!bHaveDialog)
    return Fail(pError, nLine, "no dialog statement");
  return true;
}

std::optional<DialogLayout> LoadDialogLayout(std::string_view sName) {
  const auto data = FindEmbeddedResource(sName, kDialogResourceType);
  // A copy, because a string_view need not end in NUL and %s requires it.
  const std::string sNameText(sName);
  if (!data) {
    plat::TerminalPrintf("dialog: no layout \"%s\"\n", sNameText.c_str());
    return std::nullopt;
  }
  DialogLayout layout;
  std::string sError;
  // The resource bytes are read as text as they are; parse errors are logged with their line and
  // become nothing.
  if (!ParseDialogLayout(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()), layout,
                         &sError)) {
    plat::TerminalPrintf("dialog: layout \"%s\" is malformed: %s\n", sNameText.c_str(), sError.c_str());
    return std::nullopt;
  }
  return layout;
}

}  // namespace plat
