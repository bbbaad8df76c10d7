// The system message box with its texts from the string table.
#include "game/base/GameMessageBox.h"

#include <cstring>
#include <utility>

#include "Src/runtime/KivStartup.h"
#include "game/base/GameUtils.h"
#include "game/base/InputRecorder.h"
#include "platform/window/ActiveWindow.h"

std::vector<GameMessageBoxRecord> g_GameMessageBoxes;

namespace {

constexpr size_t kTextSize = 510;   // 509 characters
constexpr size_t kTitleSize = 126;  // 125 characters
// Room for the rest of a character cut at the limit, so that the cut can be seen and made whole.
constexpr size_t kUtf8Slack = 4;
constexpr const char* kGameName = "Vellacor";

int ShowBox(GameMessageBoxRecord rec) {
  g_GameMessageBoxes.push_back(rec);
  // A replay has the recorded run's answer: the box is not shown again.
  int32_t nAnswer = 0;
  if (g_InputRecorder.ReplayDialogResult(ERecordedDialog::MessageBox, nAnswer))
    return nAnswer;
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  // Without a window system nothing can be asked: the box counts as dismissed.
  const int nResult = pSystem == nullptr ? ((rec.nType & 0x0F) == 0x04 ? plat::IDNO : plat::IDOK)
                                         : pSystem->MessageBox(g_hWnd, rec.sText, rec.sCaption, rec.nType);
  g_InputRecorder.RecordDialogResult(ERecordedDialog::MessageBox, nResult);
  return nResult;
}

}  // namespace

int ShowLocalizedMessageBox(const char* pszTextKey, const char* pszTitleKey, uint32_t nType) {
  // A character longer than the room left is dropped whole: the box takes UTF-8 text.
  char szText[kTextSize + kUtf8Slack];
  char szTitle[kTitleSize + kUtf8Slack];
  GetLocalizedText("", szText, sizeof(szText), pszTextKey ? pszTextKey : "");
  if (GetLocalizedText("", szTitle, sizeof(szTitle), pszTitleKey ? pszTitleKey : "") == 0 || szTitle[0] == 0) {
    std::strncpy(szTitle, kGameName, sizeof(szTitle) - 1);
    szTitle[sizeof(szTitle) - 1] = 0;
  }
  GameMessageBoxRecord rec;
  rec.sTextKey = pszTextKey ? pszTextKey : "";
  rec.sTitleKey = pszTitleKey ? pszTitleKey : "";
  rec.sText = szText;
  CutUtf8Text(&rec.sText, kTextSize - 1);
  rec.sCaption = szTitle;
  CutUtf8Text(&rec.sCaption, kTitleSize - 1);
  rec.nType = nType;
  return ShowBox(std::move(rec));
}

int ShowPlainMessageBox(const char* pszText, const char* pszCaption, uint32_t nType) {
  GameMessageBoxRecord rec;
  rec.sText = pszText ? pszText : "";
  rec.sCaption = pszCaption ? pszCaption : "";
  rec.nType = nType;
  return ShowBox(std::move(rec));
}
