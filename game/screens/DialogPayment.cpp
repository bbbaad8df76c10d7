// The payment dialog: shows the item and its price, starts the purchase on Pay, follows its steps with short
// texts and the spinning activity sign, and at the end credits the item and shows the outcome.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/interface/Bar.h"
#include "game/screens/Dialogs.h"
#include "game/screens/MenuDialogs.h"
#include "game/screens/PaymentDialogs.h"
#include "game/screens/StoreDialogs.h"
#include "game/screens/StoreMgr.h"
#include "game/world/GenericLogics.h"
#include "game/world/SoundCues.h"

PaymentFlow g_PaymentFlow;
RestoreFlow g_RestoreFlow;
const CStoreItem* g_pPaymentItem = nullptr;

namespace {

constexpr int32_t kIdPay = 4001;
constexpr int32_t kIdClose = 53105;
constexpr int32_t kIdOk = 53104;
constexpr int32_t kCmdWindowActive = 40019;
constexpr int32_t kActivityId = 7701;
constexpr uint32_t kWaitingArmMs = 200;
// The steps' and results' lines keep the body's margins, clear of the pane's frame.
constexpr KivRect kStepRect{32, 163, 541, 200};
constexpr KivRect kResultRect{32, 155, 541, 235};

}  // namespace

// The last text item of the dialog's record becomes the text.
void ReplaceLastText(const char* pszText, int32_t nPreset, const KivRect& rc, int32_t nLayoutFlags) {
  if (g_DialogParams.nTextCount <= 0) {
    if (AddDialogTextItem(pszText, &g_DialogParams, nPreset, nLayoutFlags, rc))
      g_DialogParams.texts[g_DialogParams.nTextCount - 1].bShrinkToFit = 1;
    return;
  }
  DialogTextItem& item = g_DialogParams.texts[std::min(g_DialogParams.nTextCount, kDialogMaxTexts) - 1];
  std::snprintf(item.szText, sizeof(item.szText), "%s", pszText);
  item.szKey[0] = '\0';
  item.rc = rc;
  item.nStylePreset = nPreset;
  item.nLayoutFlags = nLayoutFlags;
  // The steps' and results' lines are drawn smaller where they would leave their rectangle.
  item.bShrinkToFit = 1;
  ApplyTextStylePreset(nPreset, &item.layout);
}

namespace {

void ClearPurchase() {
  if (g_pfnClearStorePurchase)
    g_pfnClearStorePurchase();
}

}  // namespace

// The activity sign at the pane's middle, turning slowly.
void AddActivitySprite(CDialogBaseState* pDialog) {
  CSprite* pSprite = pDialog->AddSpriteWithImage(kActivityId, 284, 264, 2002, "GAME_ACTIVITY", 3, "RotationLogic");
  if (pSprite != nullptr && pSprite->m_pLogic != nullptr) {
    GenericLogicWords words(*pSprite->m_pLogic);
    words.m_fRotSpeed = 0.003;
  }
}

void RemoveActivitySprite(CDialogBaseState* pDialog) {
  CSprite* pSprite = pDialog->GetScene()->m_pDynamicMgr != nullptr
                         ? pDialog->GetScene()->m_pDynamicMgr->FindSpriteById(kActivityId)
                         : nullptr;
  if (pSprite == nullptr)
    return;
  pDialog->GetGroup().RemoveTarget(pSprite);
  pSprite->AddWapFlags(kDynFlagDelete);
  pSprite->m_uDrawFlags |= kVisualDrawHidden;
}

bool PushPaymentDialog(int32_t nStoreItem) {
  const CStoreItem* pItem = g_StoreMgr.GetItemByNumber(nStoreItem);
  if (pItem == nullptr || !pItem->IsValid() || !pItem->m_bPriced)
    return false;
  ClearPurchase();
  g_pPaymentItem = pItem;
  return PushDialogOfKind(kDialogPayment, 1, 1);
}

void CDialogPaymentState::Reset() {
  m_nResultCommand = kDialogResultCommand;
  m_nShownStep = 0;
  m_uStepDelay = 0;
  m_bWaitingTextArmed = false;
  m_bGranted = false;
  m_bPayPressed = false;
  CDialogBaseState::Reset();
}

bool CDialogPaymentState::BuildControls() {
  if (g_pPaymentItem == nullptr)
    return false;
  // A time refill answers the out-of-time question however the payment ends: the level plays on or ends.
  if (g_pPaymentItem->GetKind() == kStoreKindTimerRefill)
    SetResult(43310, 0);
  char szName[64], szPrice[32], szLine[128];
  std::snprintf(szName, sizeof(szName), "%s", g_pPaymentItem->m_sDisplayName.c_str());
  std::snprintf(szPrice, sizeof(szPrice), "%s", g_pPaymentItem->m_sPriceText.c_str());
  std::snprintf(szLine, sizeof(szLine), "%s: %s", szName, szPrice);
  AddDialogTextItem(szLine, &g_DialogParams, 3, 0x800, {15, 90, 555, 140});
  AddDialogTextKeyItem("KIS_SECURE_PAYMENT_DESCRIPTION", 2, 0x800, {25, 287, 545, 332});
  const int32_t w = GetPaneWidth(), h = GetPaneHeight();
  return AddDialogButtonItem(kIdPay, w / 2, h - 130, "DIALOGS_PAYMENT_BUTTONS_PAYPAL", false) &&
         AddDialogButtonItem(kIdClose, w - 18, 19, "GAME_STORE_BUTTONS_CLOSE", false);
}

bool CDialogPaymentState::StartPayment(int32_t nMethod) {
  if (nMethod != 1 || !g_PaymentFlow.start)
    return false;
  return g_PaymentFlow.start(g_pPaymentItem, nMethod);
}

bool CDialogPaymentState::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  switch (nId) {
    case kIdPay:
      // One invoice per dialog: a second press (in the same frame, or once a fast server has moved the purchase
      // past its first step) would start a second purchase and leave the first unpolled.
      if (m_bPayPressed)
        return true;
      m_bPayPressed = true;
      if (!StartPayment(1)) {
        Close(kIdClose);
        return true;
      }
      // Pay goes at once, however fast the server answers.
      ShowStep(1);
      return true;
    case kCmdWindowActive:
      if (g_PaymentFlow.restartPolling)
        g_PaymentFlow.restartPolling();
      return false;  // the others hear of it too
    case kIdOk:
      // Enter (or any OK) while the player pays in the browser would leave the purchase running with no one
      // to credit it: only Close ends a running purchase, and it cancels.
      if (IsStorePurchaseRunning())
        return true;
      return CDialogBaseState::OnCommand(nCode, nId, lParam);
    case kIdClose:
      if (m_bGranted) {
        Close(kIdOk);
        return true;
      }
      if (g_PaymentFlow.cancel)
        g_PaymentFlow.cancel();
      ClearPurchase();
      Close(kIdClose);
      return true;
    default:
      return CDialogBaseState::OnCommand(nCode, nId, lParam);
  }
}

bool CDialogPaymentState::GrantPurchase() {
  if (g_pPaymentItem == nullptr)
    return false;
  // The payment manager credits the item once by its invoice; the dialog adds what the screen under it needs.
  if (g_PaymentFlow.grant)
    g_PaymentFlow.grant();
  switch (g_pPaymentItem->GetKind()) {
    case kStoreKindWorldPoints:
    case kStoreKindPartnership:
      MarkBarTabsDirty();
      return true;
    case kStoreKindJumpstart:
      return true;
    case kStoreKindTimerRefill:
      // The level plays on from a full clock (the play screen ends a level whose clock is still empty).
      RefillLevelTimer();
      SetResult(43310, 0);
      return true;
    case kStoreKindEnergyRefill:
      SetResult(43319, 0);
      return true;
    case kStoreKindPassportGate:
      SetResult(43314, 0);
      return true;
    default:
      return false;
  }
}

void CDialogPaymentState::RemoveControl(int32_t nId) {
  if (CKivGuiCtrl* pCtrl = m_CtrlList.FindCtrl(nId)) {
    m_Group.RemoveTarget(pCtrl);
    m_CtrlList.RemoveCtrl(pCtrl);
  }
}

void CDialogPaymentState::ShowStep(int32_t nState) {
  switch (nState) {
    case 1:
      RemoveControl(kIdPay);
      ReplaceLastText("Contacting server...", 1, kStepRect);
      RedrawTexts();
      AddActivitySprite(this);
      break;
    case 2:
      ReplaceLastText("Preparing secure payment link...", 3, kStepRect);
      RedrawTexts();
      break;
    case 3:
      ReplaceLastText("Launching browser...", 3, kStepRect);
      RedrawTexts();
      break;
    case 4:
      if (!m_bWaitingTextArmed) {
        m_bWaitingTextArmed = true;
        m_uStepDelay = kWaitingArmMs;
        return;
      }
      ReplaceLastText("Waiting for transaction completion in browser...", 3, kStepRect);
      RedrawTexts();
      break;
    default:
      break;
  }
  m_nShownStep = nState;
}

void CDialogPaymentState::ShowResult(bool bSucceeded, bool bCancelled) {
  if (bSucceeded) {
    ReplaceLastText("Your transaction was completed successfully. Thank you for your purchase!", 3, kResultRect);
    PlaySignGoOutSound();
  } else if (bCancelled) {
    ReplaceLastText("The transaction was canceled.", 3, kResultRect);
  } else {
    ReplaceLastText("Your transaction could not be completed. Please check your settings or try again later.", 3,
                    kResultRect);
    PlayTonkSound();
  }
  // OK takes the place of Pay, which goes even when the purchase ended before its first step was shown.
  RemoveControl(kIdPay);
  AddButton(kIdOk, 285, 290, "GAME_DIALOGS_BUTTONS_OK", false, 0);
  RedrawTexts();
  RemoveActivitySprite(this);
  if (bSucceeded) {
    RemoveControl(kIdClose);
    RemoveControl(53113);
  }
}

bool CDialogPaymentState::Update() {
  const StorePurchaseStatus status = GetStorePurchase();
  if (status.bStarted) {
    if (status.bFinished) {
      const char* pszEvent = "PurchaseFailed";
      if (status.bSucceeded) {
        m_bGranted = true;
        GrantPurchase();
        pszEvent = "Purchase";
      } else if (status.bCancelled) {
        pszEvent = "PurchaseCanceled";
      }
      TrackStoreItemEvent(pszEvent, g_pPaymentItem);
      ShowResult(status.bSucceeded, status.bCancelled);
      ClearPurchase();
    } else {
      const int32_t nState = g_PaymentFlow.state ? g_PaymentFlow.state() : 0;
      // Idle (0) is no step: the first one shows as Pay is pressed.
      if (nState != 0 && nState != m_nShownStep) {
        const auto uFrame = static_cast<uint32_t>(std::clamp(g_FrameDelta, 0, 100));
        m_uStepDelay = m_uStepDelay > uFrame ? m_uStepDelay - uFrame : 0;
        if (m_uStepDelay == 0)
          ShowStep(nState);
      }
    }
  }
  return CDialogBaseState::Update();
}
