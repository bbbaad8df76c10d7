// The restore dialog: asks for the e-mail address of earlier purchases, runs a restore and lists what came.
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "game/management/GameDrawUtils.h"
#include "game/management/GameSettings.h"
#include "game/screens/Dialogs.h"
#include "game/screens/PaymentDialogs.h"

namespace {

constexpr int32_t kEmailFieldId = 1;
constexpr const char* kRestoreEditSet = "DIALOGS_RESTORE_EDIT";

}  // namespace

bool PushRestoreDialog() {
  if (g_RestoreFlow.clearResultFlags)
    g_RestoreFlow.clearResultFlags();
  return PushDialogOfKind(kDialogRestore, 1, 1);
}

bool CDialogRestoreState::BuildControls() {
  if (!AddField(kEmailFieldId, 290, 210, g_GameOptions.m_szEmail))
    return false;
  AddDialogTextKeyItem("KIS_RESTORE_INSTRUCTIONS", 1, 0x800, {25, 130, 545, 160});
  AddDialogTextKeyItem("KIS_RESTORE_EMAIL_NOTE", 4, 0x800, {25, 245, 545, 290});
  const int32_t w = GetPaneWidth(), h = GetPaneHeight();
  return AddDialogButtonItem(53112, w / 2, h - 44, "GAME_DIALOGS_BUTTONS_SUBMIT", false) &&
         AddDialogButtonItem(53105, w - 18, 19, "GAME_STORE_BUTTONS_CLOSE", false);
}

bool CDialogRestoreState::RestorePane() {
  const bool bRestored = CDialogBaseState::RestorePane();
  CImage* pPane = GetPaneImage();
  CImageSet* pEdit = m_Wap.m_pImageMgr != nullptr ? m_Wap.m_pImageMgr->FindImageSet(kRestoreEditSet) : nullptr;
  for (int32_t i = 0; i < m_nFieldCount; ++i) {
    if (pPane != nullptr && pEdit != nullptr)
      DrawImageAtHotSpot(pPane, pEdit->GetImage(1), 292, 212);
    DrawTextEntryField(&m_Fields[i]);
  }
  return bRestored;
}
