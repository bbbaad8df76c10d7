// The restore dialog: asks for the e-mail address of earlier purchases, runs a restore and lists what came.
#include <algorithm>
#include <cstdio>
#include <string>
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "game/base/GameDrawUtils.h"

#include "Src/runtime/KivGuiCtrl.h"
#include "game/base/GameFrame.h"
#include "game/base/GameUtils.h"
#include "game/interface/Bar.h"
#include "game/screens/Dialogs.h"
#include "game/screens/PaymentDialogs.h"
#include "game/world/SoundCues.h"

namespace {

// The dialog's only entry field; RemoveEntry takes it away through RemoveFieldWithIdOne once the
// restore starts or a result comes.
constexpr int32_t kEmailFieldId = 1;
constexpr int32_t kIdOk = 53104;
constexpr int32_t kIdSubmit = 53112;
constexpr int32_t kIdClose = 53105;
// How long the Checking line waits before it replaces "Contacting server...", counted down in
// Update by the frame time clamped to 0–100 ms.
constexpr uint32_t kCheckingArmMs = 100;
constexpr KivRect kStepRect{16, 163, 557, 200};
// Taller than the step rectangle, so the list of delivered items has room below the pane's top.
constexpr KivRect kResultRect{16, 100, 557, 320};
constexpr const char* kRestoreEditSet = "DIALOGS_RESTORE_EDIT";

}  // namespace

bool PushRestoreDialog() {
  // Flags left from an earlier restore are cleared first, so the new dialog's Update does not take
  // them as its own result.
  if (g_RestoreFlow.clearResultFlags)
    g_RestoreFlow.clearResultFlags();
  return PushDialogOfKind(kDialogRestore, 1, 1);
}

// The field starts with the address the restore flow remembers, or empty without that hook. A
// failed field fails the build; the two text items are added either way, and the result is true
// only when both buttons are added.
bool CDialogRestoreState::BuildControls() {
  const std::string sEmail = g_RestoreFlow.email ? g_RestoreFlow.email() : std::string();
  if (!AddField(kEmailFieldId, 290, 210, sEmail.c_str()))
    return false;
  AddDialogTextKeyItem("KIS_RESTORE_INSTRUCTIONS", 1, 0x800, {25, 100, 545, 185});
  AddDialogTextKeyItem("KIS_RESTORE_EMAIL_NOTE", 4, 0x800, {25, 245, 545, 290});
  const int32_t w = GetPaneWidth(), h = GetPaneHeight();
  return AddDialogButtonItem(53112, w / 2, h - 44, "GAME_DIALOGS_BUTTONS_SUBMIT", false) &&
         AddDialogButtonItem(53105, w - 18, 19, "GAME_STORE_BUTTONS_CLOSE", false);
}

bool CDialogRestoreState::RestorePane() {
  const bool bRestored = CDialogBaseState::RestorePane();
  CImage* pPane = GetPaneImage();
  CImageSet* pEdit = m_Wap.m_pImageMgr != nullptr ? m_Wap.m_pImageMgr->FindImageSet(kRestoreEditSet) : nullptr;
  // Each field gets frame 1 of the edit set drawn at the same spot on the repainted pane, then its
  // text on top.
  for (int32_t i = 0; i < m_nFieldCount; ++i) {
    if (pPane != nullptr && pEdit != nullptr)
      DrawImageAtHotSpot(pPane, pEdit->GetImage(1), 292, 212);
    DrawTextEntryField(&m_Fields[i]);
  }
  return bRestored;
}

void CDialogRestoreState::Reset() {
  m_nShownStep = 0;
  m_uStepDelay = 0;
  m_bCheckingTextArmed = m_bCompleted = m_bNotVerified = m_bFinished = m_bEntryRemoved = m_bSubmitted = false;
  CDialogEditBase::Reset();
}

bool CDialogRestoreState::StartRestore() {
  const char* pszEmail = GetFieldText(kEmailFieldId);
  return g_RestoreFlow.start && pszEmail != nullptr && g_RestoreFlow.start(pszEmail);
}

// OK and Submit share one path: after a result either closes with OK; before it, a valid address
// starts exactly one restore.
bool CDialogRestoreState::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  switch (nId) {
    case kIdOk:
    case kIdSubmit: {
      if (m_bCompleted || m_bNotVerified || m_bFinished) {
        Close(kIdOk);
        return true;
      }
      // One restore per dialog: a second press while it runs starts nothing.
      if (m_bSubmitted)
        return true;
      const char* pszEmail = GetFieldText(kEmailFieldId);
      // A bad address only plays the bad click and leaves m_bSubmitted unset, so the player can
      // correct it and press again.
      if (pszEmail == nullptr || !IsValidEmail(pszEmail)) {
        PlayBadClickSound();
        return true;
      }
      m_bSubmitted = true;
      if (!StartRestore()) {
        Close(kIdClose);
        return true;
      }
      // The entry and Submit go at once, however fast the server answers.
      ShowStep(1);
      return true;
    }
    case kIdClose:
      // Once the restore has finished, Close reports OK; before that it cancels the run and clears
      // its flags.
      if (m_bCompleted || m_bFinished) {
        Close(kIdOk);
        return true;
      }
      if (g_RestoreFlow.cancel)
        g_RestoreFlow.cancel();
      if (g_RestoreFlow.clearResultFlags)
        g_RestoreFlow.clearResultFlags();
      Close(kIdClose);
      return true;
    default:
      return CDialogEditBase::OnCommand(nCode, nId, lParam);
  }
}

void CDialogRestoreState::ShowStep(int32_t nState) {
  switch (nState) {
    case 1:
      RemoveEntry();
      AddDialogTextItem("Contacting server...", &g_DialogParams, 1, 0x800, kStepRect);
      RedrawTexts();
      AddActivitySprite(this);
      break;
    case 2:
      // The first request for step 2 only arms the delay and returns without recording the step,
      // so Update asks again when the delay runs out. Example: 100 ms at 16 ms frames goes 84, 68,
      // 52, 36, 20, 4, 0, showing the line on the seventh frame.
      if (!m_bCheckingTextArmed) {
        m_bCheckingTextArmed = true;
        m_uStepDelay = kCheckingArmMs;
        return;
      }
      ReplaceLastText("Checking...", 3, kStepRect);
      RedrawTexts();
      break;
    default:
      break;
  }
  m_nShownStep = nState;
}

bool CDialogRestoreState::RemoveEntry() {
  // True only on the first call, which tells callers whether they must add a fresh result line.
  if (m_bEntryRemoved)
    return false;
  m_bEntryRemoved = true;
  RemoveFieldWithIdOne();
  if (CKivGuiCtrl* pSubmit = m_CtrlList.FindCtrl(kIdSubmit)) {
    m_Group.RemoveTarget(pSubmit);
    m_CtrlList.RemoveCtrl(pSubmit);
  }
  // Drops the last two text items of the record, kept at or above zero.
  g_DialogParams.nTextCount = std::max(0, g_DialogParams.nTextCount - 2);
  return true;
}

void CDialogRestoreState::ShowVerifyNotice() {
  // A result that comes before any step was shown gets a line of its own to replace.
  if (RemoveEntry())
    AddDialogTextItem("", &g_DialogParams, 1, 0x800, kResultRect);
  char szText[512];
  GetLocalizedText(kMissingKifText, szText, sizeof(szText), "KIS_RESTORE_EMAIL_VERIFY");
  ReplaceLastText(szText, 1, kResultRect);
  RedrawTexts();
  // OK stands where Submit stood, at the pane's bottom centre.
  AddButton(kIdOk, GetPaneWidth() / 2, GetPaneHeight() - 44, "GAME_DIALOGS_BUTTONS_OK", false, 0);
  RemoveActivitySprite(this);
}

void CDialogRestoreState::ShowResult(const RestoreStatus& status) {
  if (status.bNotVerified) {
    ShowVerifyNotice();
    return;
  }
  if (RemoveEntry())
    AddDialogTextItem("", &g_DialogParams, 1, 0x800, kResultRect);
  std::string sText;
  if (status.bCompleted) {
    // A list with no name in it (only refills, or items this game cannot name) is no list.
    if (status.nItemsReported < 1 || status.sDelivered.empty()) {
      sText = "There are no items to restore at this time.";
    } else {
      sText = "The following items were successfully delivered:\n\n" + status.sDelivered;
      PlaySignGoOutSound();
    }
  } else if (status.bCancelled) {
    sText = "The restoration process was canceled.";
  } else {
    sText = "Your product restoration could not be completed. Please check your settings or try again later.";
    PlayTonkSound();
  }
  // Texts of 257 characters or more take preset 2 instead of 1; a 300-character delivered list,
  // for example, uses preset 2.
  ReplaceLastText(sText.c_str(), sText.size() < 257 ? 1 : 2, kResultRect);
  RedrawTexts();
  AddButton(kIdOk, GetPaneWidth() / 2, GetPaneHeight() - 44, "GAME_DIALOGS_BUTTONS_OK", false, 0);
  RemoveActivitySprite(this);
}

bool CDialogRestoreState::Update() {
  const RestoreStatus status = g_RestoreFlow.status ? g_RestoreFlow.status() : RestoreStatus{};
  // m_bFinished keeps the result from being shown twice while the flow still reports a finished
  // run.
  if (status.bStarted && !m_bFinished) {
    if (status.bFinished) {
      m_bFinished = true;
      if (status.bCompleted) {
        m_bCompleted = true;
        // The profile is written and the restored items reported as delivered.
        if (g_RestoreFlow.delivered)
          g_RestoreFlow.delivered();
      } else if (status.bNotVerified) {
        m_bNotVerified = true;
      }
      ShowResult(status);
      // The flags are cleared only after the result is drawn and the bar tabs are marked for
      // redraw on the next line.
      if (g_RestoreFlow.clearResultFlags)
        g_RestoreFlow.clearResultFlags();
      MarkBarTabsDirty();
    } else if (status.nState != 0 && status.nState != m_nShownStep) {
      const auto uFrame = static_cast<uint32_t>(std::clamp(g_FrameDelta, 0, 100));
      m_uStepDelay = m_uStepDelay > uFrame ? m_uStepDelay - uFrame : 0;
      if (m_uStepDelay == 0)
        ShowStep(status.nState);
    }
  }
  return CDialogEditBase::Update();
}
