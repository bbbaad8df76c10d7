// The window layer's own message box, laid out from its text and run as a modal dialog in this process.
#include "platform/window/dialog/MessageBoxDialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/window/Dialog.h"
#include "platform/os/Utf8Steps.h"
#include "platform/window/dialog/DialogPainter.h"
#include "platform/window/dialog/SdlDialogHost.h"

namespace plat {

namespace {

// Dialog units: the margin round the box, a text line's height, a button's size and the gap between buttons.
constexpr int kMargin = 7;
constexpr int kLineUnits = 8;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kButtonGap = 4;
constexpr int kMinWidth = 120;

struct BoxButton {
  int nId;
  const char* pszText;
};

std::vector<BoxButton> ButtonsOf(uint32_t nType) {
  switch (nType & 0x0Fu) {
    case MB_OKCANCEL:
      return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_YESNOCANCEL:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    default:
      return {{IDOK, "OK"}};
  }
}

// Pixels to dialog units, rounded up so that the room is never short of the text.
int PixelsToUnitsX(int nPixels) {
  return (nPixels * 4 + kDialogBaseUnitX - 1) / kDialogBaseUnitX;
}

// A '&' shows as itself: in a control's text it would mark a mnemonic.
std::string Plain(std::string_view s) {
  std::string out;
  for (const char c : s) {
    out += c;
    if (c == '&')
      out += '&';
  }
  return out;
}

// The text in lines no wider than the limit: paragraphs at line feeds, words at blanks, and a word too
// long for a line (a folder's path) cut between characters.
std::vector<std::string> WrapText(std::string_view sText, const DialogPainter& painter) {
  std::vector<std::string> lines;
  auto fits = [&](const std::string& s) {
    const std::string sShown = Plain(s);
    return sShown.size() <= kMaxDialogTextBytes && painter.MeasureText(sShown) <= kMessageBoxTextPixels;
  };
  size_t nStart = 0;
  while (nStart <= sText.size()) {
    const size_t nEnd = std::min(sText.find('\n', nStart), sText.size());
    std::string_view sParagraph = sText.substr(nStart, nEnd - nStart);
    std::string sLine;
    while (!sParagraph.empty()) {
      const size_t nBlank = sParagraph.find(' ');
      const std::string_view sWord = sParagraph.substr(0, nBlank);
      sParagraph = nBlank == std::string_view::npos ? std::string_view() : sParagraph.substr(nBlank + 1);
      const std::string sJoined = sLine.empty() ? std::string(sWord) : sLine + " " + std::string(sWord);
      if (fits(sJoined)) {
        sLine = sJoined;
        continue;
      }
      if (!sLine.empty())
        lines.push_back(sLine);
      sLine.clear();
      for (size_t i = 0; i < sWord.size();) {
        const std::string sStep(sWord.substr(i, Utf8StepLength(sWord, i)));
        const std::string sMore = sLine + sStep;
        if (!sLine.empty() && !fits(sMore)) {
          lines.push_back(sLine);
          sLine = sStep;
        } else {
          sLine = sMore;
        }
        i += sStep.size();
      }
    }
    lines.push_back(sLine);
    nStart = nEnd + 1;
  }
  while (!lines.empty() && lines.back().empty())
    lines.pop_back();
  if (lines.size() > static_cast<size_t>(kMessageBoxMaxLines))
    lines.resize(kMessageBoxMaxLines);
  return lines;
}

// Ends the box with the button's answer; Escape and the close box give the escape answer.
intptr_t MessageBoxProc(Dialog& dlg, uint32_t nMsg, uintptr_t wParam, intptr_t) {
  if (nMsg == WM_INITDIALOG)
    return 1;
  if (nMsg != WM_COMMAND)
    return 0;
  const int nId = LoWord(wParam);
  if (nId == IDCANCEL && !dlg.HasControl(IDCANCEL))
    dlg.EndDialog(dlg.GetInitParam());
  else if (nId == IDOK || nId == IDCANCEL || nId == IDYES || nId == IDNO)
    dlg.EndDialog(nId);
  return 1;
}

}  // namespace

int GetMessageBoxEscapeAnswer(uint32_t nType) {
  switch (nType & 0x0Fu) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
      return IDCANCEL;
    case MB_YESNO:
      return IDNO;
    default:
      return IDOK;
  }
}

DialogLayout MakeMessageBoxLayout(std::string_view sText, std::string_view sCaption, uint32_t nType,
                                  const DialogPainter& painter) {
  DialogLayout layout;
  layout.sName = "MESSAGE_BOX";
  layout.sCaption = std::string(sCaption.substr(0, Utf8StepFit(sCaption, kMaxDialogTextBytes)));
  layout.nStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  const std::vector<std::string> lines = WrapText(sText, painter);
  int nTextUnits = 0;
  for (const std::string& sLine : lines)
    nTextUnits = std::max(nTextUnits, PixelsToUnitsX(painter.MeasureText(Plain(sLine))) + 2);
  const std::vector<BoxButton> buttons = ButtonsOf(nType);
  const int nButtons = static_cast<int>(buttons.size());
  const int nButtonsUnits = nButtons * kButtonWidth + (nButtons - 1) * kButtonGap;
  layout.nWidth = std::max({kMinWidth, nTextUnits + 2 * kMargin, nButtonsUnits + 2 * kMargin});
  int y = kMargin;
  for (const std::string& sLine : lines) {
    DialogControlDesc text;
    text.eKind = DialogControlKind::Text;
    text.nX = kMargin;
    text.nY = y;
    text.nWidth = layout.nWidth - 2 * kMargin;
    text.nHeight = kLineUnits;
    text.sText = Plain(sLine);
    layout.controls.push_back(text);
    y += kLineUnits;
  }
  y += kMargin;
  int x = (layout.nWidth - nButtonsUnits) / 2;
  for (const BoxButton& b : buttons) {
    DialogControlDesc button;
    button.eKind = DialogControlKind::PushButton;
    button.nId = b.nId;
    button.nX = x;
    button.nY = y;
    button.nWidth = kButtonWidth;
    button.nHeight = kButtonHeight;
    button.sText = b.pszText;
    button.nFlags = b.nId == buttons.front().nId ? kDialogDefault | kDialogGroup : 0;
    layout.controls.push_back(button);
    x += kButtonWidth + kButtonGap;
  }
  layout.nHeight = y + kButtonHeight + kMargin;
  return layout;
}

int RunMessageBoxOnScreen(std::string_view sText, std::string_view sCaption, uint32_t nType, WindowHandle hOwner) {
  DialogPainter painter;
  if (!painter.OpenFont())
    return 0;
  const DialogLayout layout = MakeMessageBoxLayout(sText, sCaption, nType, painter);
  Dialog dlg(layout, &MessageBoxProc, GetMessageBoxEscapeAnswer(nType));
  dlg.Init();
  SdlDialogHost host;
  host.EndWhenTheOwnerCloses(true);
  if (!host.Open(dlg, hOwner))
    return 0;
  while (host.Pump(50)) {
  }
  host.Close();
  return dlg.IsEnded() ? static_cast<int>(dlg.GetResult()) : GetMessageBoxEscapeAnswer(nType);
}

}  // namespace plat
