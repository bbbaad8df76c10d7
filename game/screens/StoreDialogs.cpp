// The store dialogs: world points, jump-starts, all partnerships and one partnership, on their shared base.
#include "game/screens/StoreDialogs.h"

#include <cJSON.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Src/core/KivNamedVars.h"
#include "Src/core/KivTextUtil.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameUtils.h"
#include "game/base/MainWindow.h"
#include "game/base/PlayRun.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenuPartnerships.h"
#include "game/screens/DialogParams.h"
#include "game/screens/Dialogs.h"
#include "game/screens/StoreCredits.h"
#include "game/screens/StoreMgr.h"
#include "online/LeanplumMgr.h"
#include "platform/window/Window.h"

std::function<StorePurchaseStatus()> g_pfnGetStorePurchase;
std::function<void()> g_pfnClearStorePurchase;
// Each pack store writes the chosen pack's quantity here at Buy, and its grant credits it and then
// sets it back to 0; the close buttons also set it to 0, so a grant after a close credits nothing.
int32_t g_nStoreWorldPointsQuantity = 0;
int32_t g_nStoreJumpstartsQuantity = 0;
int32_t g_nStorePartnershipType = 0;
int32_t g_nStoreSingleType = 0;

namespace {

// nType is the building type and pszName is both the catalogue internal name and the store name of
// the single dialog's open event; nPaneFrame and nPriceColour are used only by the
// single-partnership dialog.
struct PartnershipRow {
  int32_t nType;
  const char* pszName;
  int32_t nPaneFrame;
  int32_t nPriceColour;
};

// The array order is the row number. Buy button ids are kStoreBuyFirstId + row and the button y is
// 132 + 69 * row, so reordering moves buttons and grants together. Type 205 has no row, so
// GetPartnershipRow answers -1 for it.
constexpr PartnershipRow kRows[] = {
    {200, "Workshop", 1, 0xFFCD00},   {201, "Sawmill", 2, 0xD80000}, {202, "Garden", 3, 0xEF8400},
    {203, "RealEstate", 4, 0x902AF5}, {207, "Tech", 5, 0xBC00FF},    {206, "Business", 6, 0x139FEB},
    {204, "Bank", 7, 0x35C000},
};
// Loops and range checks use this count, not the array's size, so it must equal the number of
// kRows entries.
constexpr int32_t kRowCount = 7;
constexpr int32_t kCloseButtonId = 53105;
constexpr const char* kBuyButtonSet = "GAME_STORE_BUTTONS_BUY";
constexpr const char* kCloseButtonSet = "GAME_STORE_BUTTONS_CLOSE";
constexpr const char* kStickerSet = "GAME_STORE_STICKERS";
constexpr int32_t kResultPanelOkY = 400;
constexpr int32_t kResultPanelOkMargin = 50;

// A store text: the "Primary" font drawn to an image, white unless told, with the store's shadow.
void AddStoreText(DialogParams& record, const char* pszText, const KivRect& rc, int32_t nSize, int32_t nColour,
                  int32_t nFlags, double dOutline, uint8_t uLastByte = 0) {
  // When the item could not be added nothing is styled; otherwise the new item is the last one,
  // texts[nTextCount - 1].
  if (!AddDialogTextItem(pszText, &record, 0, nFlags, rc))
    return;
  DialogTextItem& item = record.texts[record.nTextCount - 1];
  std::snprintf(item.layout.m_szFontName, sizeof(item.layout.m_szFontName), "%s", "Primary");
  item.layout.m_nSizeX = nSize;
  item.layout.m_nSizeY = nSize;
  item.layout.m_nColor = nColour;
  item.layout.m_uAlpha = 255;
  item.layout.m_nShadowOffsetX = 0;
  item.layout.m_nShadowOffsetY = 0;
  item.layout.m_nShadowColor = 0;
  item.layout.m_uShadowAlpha = 128;
  item.layout.m_nFlags = nFlags;
  item.nStylePreset = 0;
  item.bRenderToImage = 1;
  // dOutline becomes the render width and uLastByte the render's uDraw; only the
  // single-partnership price passes 1 there.
  item.render.dWidth = dOutline;
  item.render.nColor = 0;
  item.render.uAlpha1 = 255;
  item.render.uAlpha2 = 255;
  item.render.dFactor = 1.0;
  item.render.nMode = 2;
  item.render.uDraw = uLastByte;
}

void AddSticker(DialogParams& record, const CStoreItem& item, int32_t x, int32_t y) {
  // A shown sticker of 0 or below adds no image.
  const int32_t nSticker = item.GetShownSticker();
  if (nSticker > 0)
    AddDialogImageItem(kStickerSet, &record, nSticker, x, y);
}

// The pack rows of the world-point and jump-start stores.
struct PackLayout {
  // pszItemFormat takes the tier number, and bPlus puts "+" before the quantity. The X0/X1 pairs
  // are the left and right edges of the quantity and price rectangles, nPriceDy drops the price
  // below the row top, and nBuyX is the buy button's x.
  const char* pszItemFormat;
  bool bPlus;
  int32_t nQuantityX0, nQuantityX1;
  int32_t nPriceX0, nPriceX1, nPriceDy;
  int32_t nStickerX;
  int32_t nBuyX;
};
// Tier 3 of the world-point store, for example, has its quantity in x 138..298 and, with no tier
// missing, y 270..315 (row top 110 + 2 * 80).
constexpr PackLayout kWorldPointsLayout = {"WorldPointsPackTier%i", true, 138, 298, 380, 480, 11, 54, 535};
constexpr PackLayout kJumpstartsLayout = {"JumpstartPackTier%i", false, 90, 260, 355, 455, 12, 48, 509};

CStoreItem* FindTier(const PackLayout& layout, int32_t nTier) {
  char szName[64];
  // With the world-point layout, tier 2 looks up the internal name "WorldPointsPackTier2".
  std::snprintf(szName, sizeof(szName), layout.pszItemFormat, nTier);
  return FindStoreItemByName(szName);
}

void FillPackRows(DialogParams& record, const PackLayout& layout) {
  int32_t y = 110;
  for (int32_t nTier = 1; nTier <= 5; ++nTier) {
    const CStoreItem* pItem = FindTier(layout, nTier);
    // A missing tier is skipped before y advances, so the following rows move up one place.
    if (pItem == nullptr)
      continue;
    char szNumber[kFormatBufferSize];
    FormatNumberWithSeparators(pItem->m_nQuantity, szNumber, nullptr);
    const std::string sQuantity = (layout.bPlus ? "+" : "") + std::string(szNumber);
    AddStoreText(record, sQuantity.c_str(), {layout.nQuantityX0, y, layout.nQuantityX1, y + 45}, 2500, 0xFFFFFF, 1028,
                 4.0);
    AddStoreText(record, pItem->m_sPriceText.c_str(),
                 {layout.nPriceX0, y + layout.nPriceDy, layout.nPriceX1, y + layout.nPriceDy + 25}, 1200, 0xFFFFFF,
                 1032, 2.0);
    AddSticker(record, *pItem, layout.nStickerX, y + 17);
    // 80 is the same pitch as the buy buttons in BuildControls, whose y is 132 + 80 per tier.
    y += 80;
  }
}

void AddJsonText(cJSON* pObject, const char* pszName, const std::string& sText, size_t nMax) {
  // The text is cut to its first nMax bytes before it is added; callers pass 63.
  cJSON_AddStringToObject(pObject, pszName, sText.substr(0, nMax).c_str());
}

void TrackStoreEvent(const char* pszEvent, const char* pszStoreName) {
  cJSON* pParams = cJSON_CreateObject();
  cJSON_AddNumberToObject(pParams, "Level", g_nCurrentLevel);
  cJSON_AddStringToObject(pParams, "StoreName", pszStoreName);
  // The printed string is freed with cJSON_free and the object with cJSON_Delete only after the
  // manager has had the text.
  char* pszJson = cJSON_PrintUnformatted(pParams);
  g_LeanplumMgr.TrackEventWithParams(pszEvent, pszJson);
  cJSON_free(pszJson);
  cJSON_Delete(pParams);
}

}  // namespace

StorePurchaseStatus GetStorePurchase() {
  // With no function set, the status keeps its defaults: every flag false and no item, so nothing
  // counts as running.
  return g_pfnGetStorePurchase ? g_pfnGetStorePurchase() : StorePurchaseStatus{};
}

bool IsStorePurchaseRunning() {
  const StorePurchaseStatus status = GetStorePurchase();
  // For example, started but neither finished nor active still counts as running, which blocks
  // input and control updates.
  return status.bActive || (status.bStarted && !status.bFinished);
}

int32_t GetPartnershipRow(int32_t nBuildingType) {
  // Linear search over the seven rows; 205 and any type outside the table give -1.
  for (int32_t r = 0; r < kRowCount; ++r)
    if (kRows[r].nType == nBuildingType)
      return r;
  return -1;
}

int32_t GetPartnershipRowType(int32_t nRow) {
  // Out-of-range rows give type 0 and name "", so -1 from GetPartnershipRow can be passed straight
  // in.
  return nRow >= 0 && nRow < kRowCount ? kRows[nRow].nType : 0;
}

const char* GetPartnershipRowName(int32_t nRow) {
  return nRow >= 0 && nRow < kRowCount ? kRows[nRow].pszName : "";
}

bool PushStorePartnershipsSingleDialog(int32_t nBuildingType) {
  if (GetPartnershipRow(nBuildingType) < 0)
    return false;
  // The type is stored before the push because the single dialog's FillParams and OnCommand read
  // it from this global.
  g_nStoreSingleType = nBuildingType;
  return PushDialogOfKind(kDialogStorePartnershipsSingle, 1, 1);
}

void TrackStoreItemEvent(const char* pszEvent, const CStoreItem* pItem) {
  if (pItem == nullptr)
    return;
  cJSON* pParams = cJSON_CreateObject();
  cJSON_AddNumberToObject(pParams, "Level", g_nCurrentLevel);
  // Cents become units here: 499 is sent as 4.99.
  const float fPrice = static_cast<float>(pItem->m_nPriceInCents) / 100.0f;
  cJSON_AddNumberToObject(pParams, "Price", fPrice);
  cJSON_AddNumberToObject(pParams, "Quantity", pItem->m_nQuantity);
  cJSON_AddBoolToObject(pParams, "OnSale", pItem->m_bOnSale);
  cJSON_AddBoolToObject(pParams, "Consumable", !pItem->IsNonConsumable());
  cJSON_AddStringToObject(pParams, "Category", pItem->GetTypeName());
  AddJsonText(pParams, "ItemName", pItem->m_sDisplayName, 63);
  AddJsonText(pParams, "ProductID", pItem->m_sProductId, 63);
  char* pszJson = cJSON_PrintUnformatted(pParams);
  // A "Purchase" event goes through TrackPurchase with the price. Every other event name goes
  // through TrackEventWithParams.
  if (std::strcmp(pszEvent, "Purchase") == 0)
    g_LeanplumMgr.TrackPurchase(pszJson, fPrice);
  else
    g_LeanplumMgr.TrackEventWithParams(pszEvent, pszJson);
  cJSON_free(pszJson);
  cJSON_Delete(pParams);
}

// ---- the base

bool CDialogStoreBaseState::Init(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) {
  // The name is cleared so that a dialog that never sends an open event sends no close event
  // either (Close tests the name).
  m_szStoreName[0] = '\0';
  m_bCloseEventSent = false;
  m_bPurchaseShown = false;
  return CDialogBaseState::Init(nType, nParamA, nParamB, nParamC);
}

void CDialogStoreBaseState::SendOpenEvent(const char* pszStoreName) {
  std::snprintf(m_szStoreName, sizeof(m_szStoreName), "%s", pszStoreName != nullptr ? pszStoreName : "");
  m_bCloseEventSent = false;
  TrackStoreEvent("StoreDialogOpen", m_szStoreName);
}

bool CDialogStoreBaseState::Update() {
  const StorePurchaseStatus status = GetStorePurchase();
  const char* pszHeader = nullptr;
  const char* pszBody = nullptr;
  const char* pszEvent = nullptr;
  // Outcomes are tested in this order: success, then a cancellation of a started purchase, then
  // any other finish as failure. For example, started and not finished with bPurchaseCancelled set
  // reads as cancelled, and finished without success or cancel reads as failed.
  if (status.bFinished && status.bSucceeded) {
    // This flag stops Close from sending StoreDialogClose. The posted grant command reaches
    // OnCommand, which credits the value remembered at Buy.
    m_bPurchaseShown = true;
    PostGameCommand(kCmdStoreGrant);
    pszHeader = "KIS_BILLING_WQJ_TRANSACTION_SUCCESS_HEADER";
    pszBody = "KIS_BILLING_WQJ_TRANSACTION_SUCCESS_BODY";
    pszEvent = "Purchase";
  } else if (status.bStarted && (status.bCancelled || (!status.bFinished && status.bPurchaseCancelled))) {
    pszHeader = "KIS_BILLING_WQJ_TRANSACTION_ABORT_HEADER";
    pszBody = "KIS_BILLING_WQJ_TRANSACTION_ABORT_BODY";
    pszEvent = "PurchaseCanceled";
  } else if (status.bFinished) {
    pszHeader = "KIS_BILLING_WQJ_TRANSACTION_FAILURE_HEADER";
    pszBody = "KIS_BILLING_WQJ_TRANSACTION_FAILURE_BODY";
    pszEvent = "PurchaseFailed";
  }
  if (pszHeader != nullptr) {
    char szHeader[256] = {};
    char szBody[1024] = {};
    GetLocalizedText(kMissingKifText, szHeader, sizeof(szHeader), pszHeader);
    CKivNamedVars vars;
    vars.AddText("ItemName", status.pItem != nullptr ? status.pItem->m_sDisplayName.c_str() : "Unknown Virtual Item");
    // If the formatted body cannot be produced, the missing-text marker is shown instead.
    if (!GetLocalizedTextFormatted(pszBody, szBody, &vars, static_cast<int32_t>(sizeof(szBody))))
      std::snprintf(szBody, sizeof(szBody), "%s", kMissingKifText);
    ShowResultPanel(szHeader, szBody);
    TrackStoreItemEvent(pszEvent, status.pItem);
    // Clearing the payment manager's flags keeps the next Update from showing the same outcome
    // again.
    if (g_pfnClearStorePurchase)
      g_pfnClearStorePurchase();
  }
  const bool bRunning = IsStorePurchaseRunning();
  MarkFramePurchaseRunning(GetFrameSprite(), bRunning);
  // While a purchase runs, the frame carries the running flag and the controls are neither updated
  // nor redrawn.
  if (bRunning)
    return true;
  m_CtrlList.Update();
  RedrawDialog();
  return true;
}

bool CDialogStoreBaseState::OnKeyDown(uintptr_t wParam, intptr_t lParam) {
  // Returning true reports the key as handled, so no control sees input while a purchase runs; the
  // three mouse handlers below do the same.
  return IsStorePurchaseRunning() ? true : CDialogBaseState::OnKeyDown(wParam, lParam);
}

bool CDialogStoreBaseState::OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) {
  return IsStorePurchaseRunning() ? true : CDialogBaseState::OnMouseMove(nKeys, x, y);
}

bool CDialogStoreBaseState::OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) {
  return IsStorePurchaseRunning() ? true : CDialogBaseState::OnLButtonDown(nKeys, x, y);
}

bool CDialogStoreBaseState::OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) {
  return IsStorePurchaseRunning() ? true : CDialogBaseState::OnLButtonUp(nKeys, x, y);
}

bool CDialogStoreBaseState::Close(int32_t nId) {
  // The close event is sent at most once per open, only after SendOpenEvent gave a non-empty name,
  // and never after a successful purchase was shown.
  if (!m_bCloseEventSent && m_szStoreName[0] != '\0' && !m_bPurchaseShown) {
    m_bCloseEventSent = true;
    TrackStoreEvent("StoreDialogClose", m_szStoreName);
  }
  return CDialogBaseState::Close(nId);
}

bool CDialogStoreBaseState::BuyItem(const CStoreItem* pItem) {
  // A null item is the only refusal; callers then update and close the dialog themselves.
  if (pItem == nullptr)
    return false;
  // A second press before the dialog has closed buys nothing more (the payment dialog opens once).
  if (m_bCloseRequested)
    return true;
  TrackStoreItemEvent("StoreDialogBuy", pItem);
  // The result parameter is the item's 1-based catalogue number, or 0 when the item is not in
  // g_StoreMgr.
  SetResult(kCmdStoreBuy, g_StoreMgr.GetItemNumber(pItem));
  Close(kDialogButtonOk);
  return true;
}

bool CDialogStoreBaseState::ShowResultPanel(const char* pszHeader, const char* pszBody) {
  return ShowDialogResultPanel(this, pszHeader, pszBody);
}

bool ShowDialogResultPanel(CDialogBaseState* pDialog, const char* pszHeader, const char* pszBody) {
  if (pDialog == nullptr)
    return false;
  // The old pictures are hidden before the group lets go of them, then the controls go.
  pDialog->GetGroup().Place(pDialog->GetFrameX(), pDialog->GetFrameY(), kDialogFrameZ, false, false, 255);
  pDialog->GetGroup().Empty();
  pDialog->GetCtrlList().RemoveAll();
  CImageMgr* pImages = pDialog->GetScene()->m_pImageMgr;
  CImageSet* pGeneric = pImages != nullptr ? pImages->FindImageSet("GAME_DIALOGS_PANES_GENERIC") : nullptr;
  // Without the generic image set, the dialog keeps its current pane and pane frames.
  if (pGeneric != nullptr) {
    pDialog->SetPaneSet(pGeneric);
    std::snprintf(g_DialogParams.szPaneSet, sizeof(g_DialogParams.szPaneSet), "%s", "GAME_DIALOGS_PANES_GENERIC");
    g_DialogParams.nCleanFrame = 0;
    g_DialogParams.nPaneFrame = 1;
  }
  // Resetting both counts means only the header and body added below are drawn.
  g_DialogParams.nTextCount = 0;
  g_DialogParams.nImageCount = 0;
  pDialog->RestorePane();
  // OK stands at 400 on a pane tall enough for it; on a shorter one it keeps to the pane's button band.
  const int32_t nOkY = std::min(kResultPanelOkY, pDialog->GetPaneHeight() - kResultPanelOkMargin);
  // On a 420-tall pane, for example, nOkY is min(400, 370) = 370.
  pDialog->AddButton(kDialogButtonClose, 250, nOkY, "GAME_DIALOGS_BUTTONS_OK", false, kDialogButtonFlags);
  // The header is written inside the generic pane's header band, smaller where it would not fit on it.
  if (AddDialogTextItem(pszHeader != nullptr ? pszHeader : "", &g_DialogParams, 6, 0x800, {24, 16, 476, 86}))
    g_DialogParams.texts[g_DialogParams.nTextCount - 1].bShrinkToFit = 1;
  AddDialogTextItem(pszBody != nullptr ? pszBody : "", &g_DialogParams, 3, 0x800, {25, 100, 465, 364});
  // Presets are applied after both texts exist: 6 for the header, 3 for the body.
  for (int32_t i = 0; i < g_DialogParams.nTextCount; ++i)
    ApplyTextStylePreset(g_DialogParams.texts[i].nStylePreset, &g_DialogParams.texts[i].layout);
  pDialog->DrawTexts();
  if (CSprite* pFrame = pDialog->GetFrameSprite())
    pDialog->AttachPane(pFrame);
  return true;
}

void MarkFramePurchaseRunning(CWapObj* pFrame, bool bRunning) {
  // Frames of any other kind, and a null frame, are left as they are.
  if (pFrame == nullptr || pFrame->GetType() != kPurchaseFrameKind)
    return;
  if (bRunning)
    pFrame->AddWapFlags(1);
  else
    pFrame->ClearWapFlags(1);
}

// ---- world points and jump-starts

void CDialogStoreWorldPointsState::FillParams(DialogParams& record) {
  // Each fill sends a fresh open event and resets the close-event guard.
  SendOpenEvent("WorldPoints");
  FillPackRows(record, kWorldPointsLayout);
}

bool CDialogStoreWorldPointsState::BuildControls() {
  // All five buy buttons are added, ids 38501 to 38505 at y 132 to 452, whether or not their tiers
  // exist.
  for (int32_t n = 1; n <= 5; ++n)
    AddButton(kStoreBuyFirstId + n - 1, kWorldPointsLayout.nBuyX, 132 + 80 * (n - 1), kBuyButtonSet, false,
              kDialogButtonFlags);
  AddButton(kCloseButtonId, GetPaneWidth() - 18, 19, kCloseButtonSet, false, kDialogButtonFlags);
  return true;
}

namespace {

// The pack stores' commands; the quantity of the chosen pack is remembered for the grant.
bool OnPackCommand(CDialogStoreBaseState& dialog, const PackLayout& layout, int32_t* pQuantity, int32_t nId) {
  // Ids up to 38598 are accepted and the tier is nId - 38500, so 38501 is tier 1. A tier with no
  // catalogue item returns false.
  if (nId >= kStoreBuyFirstId && nId <= 38598) {
    const CStoreItem* pItem = FindTier(layout, nId - 38500);
    if (pItem == nullptr)
      return false;
    *pQuantity = pItem->m_nQuantity;
    if (!dialog.BuyItem(pItem)) {
      dialog.Update();
      dialog.Close(nId);
    }
    return true;
  }
  if (nId == kDialogButtonOk || nId == kCloseButtonId || nId == kDialogButtonClose) {
    *pQuantity = 0;
    dialog.Update();
    dialog.Close(nId);
    return true;
  }
  return false;
}

}  // namespace

bool CDialogStoreWorldPointsState::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  if (nId == kCmdStoreGrant) {
    // As StoreCredits.h describes, this credits the quantity by the "WorldPoints" name. Resetting
    // the global afterwards makes a repeated grant add 0.
    GrantStoreItem("WorldPoints", 0, g_nStoreWorldPointsQuantity);
    MarkBarTabsDirty();
    g_nStoreWorldPointsQuantity = 0;
    return true;
  }
  // These are exactly the ids OnPackCommand handles, passed on with this store's layout and
  // remembered quantity.
  if ((nId >= kStoreBuyFirstId && nId <= 38598) || nId == kDialogButtonOk || nId == kCloseButtonId ||
      nId == kDialogButtonClose)
    return OnPackCommand(*this, kWorldPointsLayout, &g_nStoreWorldPointsQuantity, nId);
  return CDialogStoreBaseState::OnCommand(nCode, nId, lParam);
}

void CDialogStoreJumpstartState::FillParams(DialogParams& record) {
  SendOpenEvent("Jumpstarts");
  FillPackRows(record, kJumpstartsLayout);
}

bool CDialogStoreJumpstartState::BuildControls() {
  for (int32_t n = 1; n <= 5; ++n)
    AddButton(kStoreBuyFirstId + n - 1, kJumpstartsLayout.nBuyX, 132 + 80 * (n - 1), kBuyButtonSet, false,
              kDialogButtonFlags);
  AddButton(kCloseButtonId, GetPaneWidth() - 18, 19, kCloseButtonSet, false, kDialogButtonFlags);
  return true;
}

bool CDialogStoreJumpstartState::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  if (nId == kCmdStoreGrant) {
    // Unlike the world-point grant, this one does not mark the bar tabs dirty.
    GrantStoreItem("Jumpstarts", 0, g_nStoreJumpstartsQuantity);
    g_nStoreJumpstartsQuantity = 0;
    return true;
  }
  if ((nId >= kStoreBuyFirstId && nId <= 38598) || nId == kDialogButtonOk || nId == kCloseButtonId ||
      nId == kDialogButtonClose)
    return OnPackCommand(*this, kJumpstartsLayout, &g_nStoreJumpstartsQuantity, nId);
  return CDialogStoreBaseState::OnCommand(nCode, nId, lParam);
}

// ---- partnerships

void CDialogStorePartnershipsState::FillParams(DialogParams& record) {
  SendOpenEvent("Partnerships");
  // nFound counts only rows with a catalogue item, so rows stack at 118 + 70 per found item. The
  // buy buttons are placed by row index instead.
  int32_t nFound = 0;
  for (int32_t r = 0; r < kRowCount; ++r) {
    const CStoreItem* pItem = FindStoreItemByName(kRows[r].pszName);
    if (pItem == nullptr)
      continue;
    const int32_t y = 118 + 70 * nFound++;
    // An owned partnership shows a green "Owned!" in place of its price and gets no buy button in
    // BuildControls.
    if (IsPartnershipOwned(kRows[r].nType))
      AddStoreText(record, "Owned!", {444, y, 640, y + 30}, 1500, 0x00FF00, 1024, 2.0);
    else
      AddStoreText(record, pItem->m_sPriceText.c_str(), {440, y, 540, y + 30}, 1200, 0xFFFFFF, 1032, 2.0);
    AddSticker(record, *pItem, 40, y + 9);
  }
}

bool CDialogStorePartnershipsState::BuildControls() {
  for (int32_t r = 0; r < kRowCount; ++r)
    if (!IsPartnershipOwned(kRows[r].nType))
      AddButton(kStoreBuyFirstId + r, 595, 132 + 69 * r, kBuyButtonSet, false, kDialogButtonFlags);
  AddButton(kCloseButtonId, GetPaneWidth() - 18, 19, kCloseButtonSet, false, kDialogButtonFlags);
  return true;
}

bool CDialogStorePartnershipsState::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  // Ids 38501 to 38507 map to rows 0 to 6. The row's type is remembered for the grant.
  if (nId >= kStoreBuyFirstId && nId < kStoreBuyFirstId + kRowCount) {
    const PartnershipRow& row = kRows[nId - kStoreBuyFirstId];
    const CStoreItem* pItem = FindStoreItemByName(row.pszName);
    if (pItem == nullptr)
      return false;
    g_nStorePartnershipType = row.nType;
    if (!BuyItem(pItem)) {
      Update();
      Close(nId);
    }
    return true;
  }
  // Only kDialogButtonClose is handled here; other ids, kCloseButtonId among them, go to the base
  // OnCommand.
  if (nId == kDialogButtonClose) {
    g_nStorePartnershipType = 0;
    Update();
    Close(nId);
    return true;
  }
  if (nId == kCmdStoreGrant) {
    // With no remembered type (0), SetFeaturePurchased sets nothing and answers 0.
    SetFeaturePurchased(g_nStorePartnershipType);
    MarkBarTabsDirty();
    g_nStorePartnershipType = 0;
    return true;
  }
  return CDialogStoreBaseState::OnCommand(nCode, nId, lParam);
}

void CDialogStorePartnershipsSingleState::FillParams(DialogParams& record) {
  const int32_t nRow = GetPartnershipRow(g_nStoreSingleType);
  // An unknown type gives row -1 and the name "". That leaves the store name empty, so this dialog
  // sends no close event.
  SendOpenEvent(GetPartnershipRowName(nRow));
  if (nRow < 0)
    return;
  const PartnershipRow& row = kRows[nRow];
  // The row's own clean frame becomes the pane, and frame 0 replaces the pane frame.
  record.nCleanFrame = row.nPaneFrame;
  record.nPaneFrame = 0;
  const CStoreItem* pItem = FindStoreItemByName(row.pszName);
  if (pItem == nullptr)
    return;
  AddStoreText(record, pItem->m_sPriceText.c_str(), {115, 88, 215, 118}, 1600, row.nPriceColour, 1024, 2.0, 1);
  AddSticker(record, *pItem, 45, 125);
}

bool CDialogStorePartnershipsSingleState::BuildControls() {
  AddButton(kStoreBuyFirstId, 165, 389, kBuyButtonSet, false, kDialogButtonFlags);
  AddButton(kCloseButtonId, 308, 21, kCloseButtonSet, false, kDialogButtonFlags);
  return true;
}

bool CDialogStorePartnershipsSingleState::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  if (nId == kStoreBuyFirstId) {
    // The chain runs type, row, name, item; a type with no row searches for the empty name.
    const CStoreItem* pItem = FindStoreItemByName(GetPartnershipRowName(GetPartnershipRow(g_nStoreSingleType)));
    if (pItem == nullptr)
      return false;
    if (!BuyItem(pItem)) {
      Update();
      Close(nId);
    }
    return true;
  }
  if (nId == kDialogButtonClose) {
    Update();
    Close(nId);
    return true;
  }
  if (nId == kCmdStoreGrant) {
    // g_nStoreSingleType stays as the pusher set it, unlike g_nStorePartnershipType, which the
    // grant resets.
    SetFeaturePurchased(g_nStoreSingleType);
    MarkBarTabsDirty();
    return true;
  }
  return CDialogStoreBaseState::OnCommand(nCode, nId, lParam);
}
