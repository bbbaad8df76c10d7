// The options dialog: full screen or a window, the three volume sliders that act while dragged, and the way to
// the restore-purchases dialog.
#include <algorithm>

#include "Src/runtime/KivGuiCtrlButton.h"
#include "Src/runtime/KivGuiCtrlSlider.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/KivGuiCtrlWapSlider.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/SoundMgr.h"
#include "Src/runtime/Sprite.h"
#include "game/base/AmbientMgr.h"
#include "game/base/GameSettings.h"
#include "game/base/GameUtils.h"
#include "game/interface/Bar.h"
#include "game/interface/InterfaceHost.h"
#include "game/screens/Dialogs.h"
#include "game/screens/StoreDialogs.h"
#include "online/KivBillingMgr.h"

// Options dialog state: building the controls records the screen mode and the three volumes as
// they are when it opens, then slider presses and drags change the live volumes at once. OK
// compares the controls against that record to reapply volumes, post a screen toggle and save.
// Cancel puts the recorded volumes back. Each Update polls the billing manager and, once a started
// restore has an outcome, shows a result panel. Key and mouse input is swallowed while a restore
// or purchase runs. BuildControls must run before OK or Cancel, since both read the record it
// fills.
OptionsAtOpening g_OptionsAtOpening;

namespace {

constexpr int32_t kIdFullScreen = 1;
constexpr int32_t kIdEffects = 3;
constexpr int32_t kIdMusic = 4;
constexpr int32_t kIdAmbient = 5;
constexpr int32_t kIdRestorePurchases = 26404;
constexpr int32_t kCmdRestorePurchases = 43344;
constexpr int32_t kCmdToggleScreen = 40008;
constexpr int32_t kHitExtension = 205;
constexpr const char* kTickSound = "GAME_TICK";

// The sound manager may be null; every caller in this file checks before using it.
CSoundMgr* Sounds() {
  return g_Wap.m_pSoundMgr;
}

void PlayAtVolume(const char* pszName, int32_t nVolume) {
  if (Sounds() != nullptr)
    Sounds()->PlaySoundAt(pszName, nVolume, 0);
}

// Keeps the options record and the global effects volume equal, both clamped to 0..100; a value of
// 130 stores 100 in both.
void SetEffectsVolume(int32_t nVolume) {
  g_GameOptions.m_nEffectsVolume = std::clamp(nVolume, 0, 100);
  g_nEffectsVolume = g_GameOptions.m_nEffectsVolume;
}

// The text key of how the restore or the start-up check ended; null while it runs.
const char* RestoreResultKey(const CBillingMgr_KivPay& billing) {
  // A finished, completed restore maps result kinds 0..3 onto the four texts; any other kind gives
  // the empty string, which Update shows as a header-only panel.
  if (billing.m_bRestoreFinished) {
    if (billing.m_bRestoreCompleted) {
      static const char* const kKinds[] = {
          "KIS_BILLING_RESTORE_RESULT_NO_ITEMS_RESTORED", "KIS_BILLING_RESTORE_RESULT_NO_ITEMS_TO_RESTORE",
          "KIS_BILLING_RESTORE_RESULT_SOME_ITEMS_RESTORED", "KIS_BILLING_RESTORE_RESULT_ALL_ITEMS_RESTORED"};
      const int32_t nKind = billing.m_nRestoreResultKind;
      return nKind >= 0 && nKind < 4 ? kKinds[nKind] : "";
    }
    if (billing.m_bCancelled)
      return "KIS_BILLING_RESTORE_RESULT_CANCELED";
    return billing.m_bOffline ? "KIS_BILLING_RESTORE_RESULT_OFFLINE" : "KIS_BILLING_RESTORE_RESULT_ERROR";
  }
  // With no finished restore, a cancelled restore or cancelled purchase still ends the wait as
  // cancelled.
  if (billing.m_bCancelled || billing.m_bPurchaseCancelled)
    return "KIS_BILLING_RESTORE_RESULT_CANCELED";
  return nullptr;
}

}  // namespace

bool CDialogOptionsState::Update() {
  // Only a started restore is reported, and the key stays null while it runs, so nothing is shown
  // until there is an outcome.
  const char* pszKey = g_BillingMgr.m_bRestoreStarted ? RestoreResultKey(g_BillingMgr) : nullptr;
  if (pszKey != nullptr) {
    // What the start-up check delivered is reported as the title would have, before the flags go.
    if (g_BillingMgr.m_bRestoreCompleted && g_BillingMgr.m_nUndeliveredCheckMode != 0 &&
        g_BillingMgr.m_nItemsDelivered > 0)
      g_BillingMgr.SendRestoreDelivered();
    g_BillingMgr.ClearResultFlags();
    char szHeader[128] = {};
    char szBody[512] = {};
    GetLocalizedText(kMissingKifText, szHeader, sizeof(szHeader), "KIS_BILLING_RESTORE_HEADER");
    // An empty key leaves the body blank, so the panel shows only the header.
    if (*pszKey != '\0')
      GetLocalizedText(kMissingKifText, szBody, sizeof(szBody), pszKey);
    ShowDialogResultPanel(this, szHeader, szBody);
    if (InterfaceHost().IsPlayRunning())
      MarkBarTabsDirty();
  }
  // Runs every frame, whether or not a result was shown, so the frame follows the purchase state.
  MarkFramePurchaseRunning(GetFrameSprite(), g_BillingMgr.m_bPurchaseInProgress);
  return CDialogBaseState::Update();
}

bool CDialogOptionsState::BuildControls() {
  // The opening values are clamped to the sliders' 0..100 range, so OK and Cancel compare against
  // what the sliders actually started at.
  OptionsAtOpening& at = g_OptionsAtOpening;
  at.bFullScreen = !g_Wap.IsWindowed();
  at.nEffects = std::clamp(g_GameOptions.m_nEffectsVolume, 0, 100);
  at.nMusic = std::clamp(g_GameOptions.m_nMusicVolume, 0, 100);
  at.nAmbient = std::clamp(g_GameOptions.m_nAmbientVolume, 0, 100);
  if (!AddDialogButtons(&g_DialogParams, 53104, 53105, 0))
    return false;
  if (!AddButton(kIdRestorePurchases, GetPaneWidth() / 2, GetPaneHeight() - 110,
                 "GAME_DIALOGS_BUTTONS_RESTOREPURCHASES", false, 0))
    return false;
  CKivGuiWapRadioCtrl* pBox = AddRadio(kIdFullScreen, 86, 115, 40063, 40068, "GAME_DIALOGS_CHECKBOXES", 0);
  if (pBox == nullptr)
    return false;
  // Widens the checkbox's hit area to the right, so clicks beside the box also count.
  pBox->m_nRight += kHitExtension;
  pBox->m_nSelected = at.bFullScreen ? 1 : 0;
  // Each row holds a slider's id, its press, move and release commands, its row y and its start
  // value. Every slider runs from x 63 to 317 on its row, with range 0..100.
  const struct {
    int32_t nId, nPress, nMove, nRelease, y, nValue;
  } kSliders[] = {
      {kIdEffects, 40110, 40112, 40111, 187, at.nEffects},
      {kIdMusic, 40113, 40115, 40114, 258, at.nMusic},
      {kIdAmbient, 40121, 40123, 40122, 329, at.nAmbient},
  };
  for (const auto& s : kSliders)
    if (AddSlider(s.nId, s.nPress, s.nMove, s.nRelease, "GAME_DIALOGS_SLIDERS", 63, s.y, 317, s.y, 0, 100, s.nValue,
                  0) == nullptr)
      return false;
  return true;
}

// A missing slider clears *pbFound and gives 0. Nothing here sets the flag to true, so callers
// start it true and can share one flag across several lookups.
int32_t CDialogOptionsState::SliderValue(int32_t nId, bool* pbFound) {
  auto* pSlider = dynamic_cast<CKivGuiSliderCtrl*>(m_CtrlList.FindCtrl(nId));
  if (pSlider == nullptr) {
    *pbFound = false;
    return 0;
  }
  return pSlider->GetSliderValue();
}

bool CDialogOptionsState::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  bool bFound = true;
  switch (nId) {
    case kIdRestorePurchases:
      // The restore command is left as the dialog's result for its owner, then the dialog closes.
      SetResult(kCmdRestorePurchases, 0);
      Close(kIdRestorePurchases);
      return true;
    // Pressing and dragging the effects slider both apply the value. Only the move command plays
    // the tick, so dragging is heard at the new volume.
    case 40110:
    case 40112: {
      const int32_t nValue = SliderValue(kIdEffects, &bFound);
      if (!bFound)
        return true;
      SetEffectsVolume(nValue);
      if (nId == 40112)
        PlayAtVolume(kTickSound, g_GameOptions.m_nEffectsVolume);
      return true;
    }
    // Only the effects slider's release plays a sound; the music and ambient releases are consumed
    // silently further down.
    case 40111:
      if (Sounds() != nullptr)
        Sounds()->PlaySound("GAME_POP");
      return true;
    case 40113:
    case 40115: {
      const int32_t nValue = SliderValue(kIdMusic, &bFound);
      if (!bFound)
        return true;
      // Music volume reaches playing sounds only through the marked-sound volume of the sound
      // manager.
      g_GameOptions.m_nMusicVolume = std::clamp(nValue, 0, 100);
      if (Sounds() != nullptr)
        Sounds()->SetVolumeOfMarkedSounds(g_GameOptions.m_nMusicVolume);
      if (nId == 40115)
        PlayAtVolume(kTickSound, g_GameOptions.m_nMusicVolume);
      return true;
    }
    case 40121:
    case 40123: {
      const int32_t nValue = SliderValue(kIdAmbient, &bFound);
      if (!bFound)
        return true;
      g_GameOptions.m_nAmbientVolume = std::clamp(nValue, 0, 100);
      g_AmbientMgr.SetVolume(g_GameOptions.m_nAmbientVolume);
      if (nId == 40123)
        PlayAtVolume(kTickSound, g_GameOptions.m_nAmbientVolume);
      return true;
    }
    case 40114:
    case 40122:
      return true;
    // Per the button table, these are the resume and quit buttons; each closes with its own id.
    case 53101:
    case 53115:
      Close(nId);
      return true;
    default:
      return CDialogBaseState::OnCommand(nCode, nId, lParam);
  }
}

bool CDialogOptionsState::OnOK() {
  bool bFound = true;
  // All three lookups share bFound. A missing slider or checkbox makes OK do nothing, yet it still
  // reports the event as handled.
  const int32_t nEffects = SliderValue(kIdEffects, &bFound);
  const int32_t nMusic = SliderValue(kIdMusic, &bFound);
  const int32_t nAmbient = SliderValue(kIdAmbient, &bFound);
  auto* pBox = dynamic_cast<CKivGuiRadioCtrl*>(m_CtrlList.FindCtrl(kIdFullScreen));
  if (!bFound || pBox == nullptr)
    return true;
  const OptionsAtOpening& at = g_OptionsAtOpening;
  // All three volumes are reapplied when any slider differs from its opening value. With effects
  // opened at 60 and moved to 75, all three are set.
  if (nEffects != at.nEffects || nMusic != at.nMusic || nAmbient != at.nAmbient)
    SetAudioVolumes(nEffects, nMusic, nAmbient);
  // The toggle is only posted as a result when the checkbox differs from the mode at opening; the
  // switch itself happens elsewhere.
  if ((pBox->m_nSelected != 0) != at.bFullScreen)
    SetResult(kCmdToggleScreen, 0);
  // Saved on every OK that finds its controls, whether or not anything changed.
  SaveOptionSettings();
  return true;
}

bool CDialogOptionsState::OnCancel() {
  bool bFound = true;
  // Cancel undoes any live slider changes by restoring all three opening volumes.
  const int32_t nEffects = SliderValue(kIdEffects, &bFound);
  const int32_t nMusic = SliderValue(kIdMusic, &bFound);
  const int32_t nAmbient = SliderValue(kIdAmbient, &bFound);
  if (!bFound)
    return true;
  const OptionsAtOpening& at = g_OptionsAtOpening;
  if (nEffects != at.nEffects || nMusic != at.nMusic || nAmbient != at.nAmbient)
    SetAudioVolumes(at.nEffects, at.nMusic, at.nAmbient);
  return true;
}

bool CDialogOptionsState::IsInputHeld() const {
  return g_BillingMgr.m_bRestoreActive || g_BillingMgr.m_bPurchaseInProgress;
}

// Returning true while input is held keeps the event from the base dialog; the three mouse
// handlers below do the same.
bool CDialogOptionsState::OnKeyDown(uintptr_t wParam, intptr_t lParam) {
  return IsInputHeld() ? true : CDialogBaseState::OnKeyDown(wParam, lParam);
}

bool CDialogOptionsState::OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) {
  return IsInputHeld() ? true : CDialogBaseState::OnMouseMove(nKeys, x, y);
}

bool CDialogOptionsState::OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) {
  return IsInputHeld() ? true : CDialogBaseState::OnLButtonDown(nKeys, x, y);
}

bool CDialogOptionsState::OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) {
  return IsInputHeld() ? true : CDialogBaseState::OnLButtonUp(nKeys, x, y);
}
