// The dialog-parameter record, its adders, presets and button table, and the dialog pushers.
#include "game/screens/DialogParams.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "Src/core/KivInfo.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivLookupMisses.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivWap.h"
#include "game/base/GameUtils.h"
#include "game/screens/DialogBase.h"
#include "game/screens/StateMgr.h"

// Zero-initialised: a plain record with nothing to construct.
DialogParams g_DialogParams;
// One-shot preset overrides for the next generic dialog's header and body. A value of 0 or less
// means the default, and PushGenericDialog resets both to 0.
int32_t g_GenericDialogHeaderStyle = 0;
int32_t g_GenericDialogBodyStyle = 0;

namespace {

constexpr int32_t kGenericDialogKind = 55;
constexpr const char* kGenericPane = "GAME_DIALOGS_PANES_GENERIC";
constexpr int32_t kDialogCentreX = 512;
constexpr int32_t kDialogCentreY = 350;
constexpr int32_t kGenericHeaderImageX = 250;
constexpr int32_t kGenericHeaderImageY = 82;
// Rectangles the generic dialog's header and body text are laid out in.
constexpr KivRect kGenericHeaderRect = {19, 10, 471, 80};
constexpr KivRect kGenericBodyRect = {25, 100, 465, 364};
// Presets are 1-based indexes into kStylePresets: 5 is "Title" at 2200 and 1 is "Body" at 1350.
constexpr int32_t kGenericHeaderPreset = 5;
constexpr int32_t kGenericBodyPreset = 1;

struct StylePreset {
  const char* pszFont;
  int32_t nSize;
  int32_t nColor;
  int32_t nShadowOffset;  // both axes; 0 no shadow
  uint32_t uShadowAlpha;
};

// Indexed by preset number minus one; ApplyTextStylePreset maps any number outside 1..10 to the
// first entry.
constexpr StylePreset kStylePresets[10] = {
    {"Body", 1350, 0xFFFFFF, 1, 200},  {"Body", 1100, 0xFFFFFF, 1, 200},  {"Body", 1600, 0xFFFFFF, 1, 200},
    {"Body", 950, 0xFFFFFF, 1, 200},   {"Title", 2700, 0xFFFFFF, 2, 128}, {"Title", 2200, 0xFFFFFF, 2, 128},
    {"Title", 1200, 0xD2D2D2, 0, 128}, {"Title", 1200, 0xFFFFFF, 0, 128}, {"Body", 1100, 0xFFFFFF, 1, 128},
    {"Body", 950, 0xFFFFFF, 1, 128},
};

struct ButtonSet {
  int32_t nId;
  const char* pszSet;
};

// GetDialogButtonImageSet searches this table; any id not listed gets the close-button set.
constexpr ButtonSet kButtonSets[] = {
    {53101, "GAME_DIALOGS_BUTTONS_RESUME"},       {53102, "GAME_DIALOGS_BUTTONS_OPTIONS"},
    {53103, "GAME_DIALOGS_BUTTONS_HELP"},         {53104, "GAME_DIALOGS_BUTTONS_OK"},
    {53105, "GAME_DIALOGS_BUTTONS_CANCEL"},       {53106, "GAME_DIALOGS_BUTTONS_YES"},
    {53107, "GAME_DIALOGS_BUTTONS_NO"},           {53108, "GAME_DIALOGS_BUTTONS_AWARDS"},
    {53109, "GAME_DIALOGS_BUTTONS_NEXT"},         {53110, "GAME_DIALOGS_BUTTONS_PREV"},
    {53111, "GAME_DIALOGS_BUTTONS_SEND"},         {53112, "GAME_DIALOGS_BUTTONS_SUBMIT"},
    {53114, "GAME_DIALOGS_BUTTONS_CONTINUE"},     {53115, "GAME_DIALOGS_BUTTONS_QUIT"},
    {53117, "GAME_DIALOGS_BUTTONS_NOTHANKS"},     {53118, "GAME_DIALOGS_BUTTONS_NEW"},
    {53119, "GAME_DIALOGS_BUTTONS_DELETE"},       {53124, "GAME_DIALOGS_BUTTONS_BIGOK"},
    {53126, "GAME_DIALOGS_BUTTONS_PRINT"},        {53180, "GAME_DIALOGS_BUTTONS_TIPS_CONTINUE"},
    {53181, "GAME_DIALOGS_BUTTONS_TIPS_DISABLE"},
};

// Copies and always terminates.
template <size_t N>
void CopyText(char (&dst)[N], const char* pszSrc) {
  // Reads at most N-1 characters, so a longer source is cut. With N of 4, "HELLO" becomes "HEL".
  // The source must not be null.
  const size_t n = strnlen(pszSrc, N - 1);
  std::memcpy(dst, pszSrc, n);
  dst[n] = '\0';
}

// The pushers treat a suspended state in the state manager as an open dialog and refuse to push
// another one.
bool IsDialogOpen() {
  return g_StateMgr.GetSuspendedState() != nullptr;
}

struct TextBuffer {
  char sz[kDialogItemTextSize];
};

// The localised text of a key, or the default; cut to fit the record's text.
void LookUpText(const char* pszKey, const char* pszDefault, char (&out)[kDialogItemTextSize]) {
  // A null key skips the lookup, is still noted as a miss, and yields the default text.
  const char* pszText =
      pszKey != nullptr ? g_StringTableInfo.GetParamStr("string", "ID", pszKey, "val", nullptr) : nullptr;
  if (pszText == nullptr)
    Kiv_NoteLookupMiss(EKivLookupKind::Text, pszKey);
  CopyText(out, pszText != nullptr ? pszText : pszDefault);
}

}  // namespace

void SetDefaultRenderParams(TextRenderParams* pParams) {
  *pParams = TextRenderParams{5.5, 0xFFFFFF, 255, 255, 1.0, 4, 0, 0, 1};
}

// Gives every text slot the default render parameters, which NextTextItem keeps when a slot is
// reused.
void InitDialogParams() {
  for (DialogTextItem& item : g_DialogParams.texts)
    SetDefaultRenderParams(&item.render);
}

bool AddDialogButtonItemTo(DialogParams* pRecord, int32_t nId, int32_t x, int32_t y, const char* pszImageSet,
                           bool bDisabled) {
  // Fails on a null record or image set, a corrupt count or a full table; on failure the record is
  // left unchanged.
  if (pRecord == nullptr || pszImageSet == nullptr || pRecord->nButtonCount < 0 ||
      pRecord->nButtonCount >= kDialogMaxButtons)
    return false;
  DialogButtonItem& item = pRecord->buttons[pRecord->nButtonCount];
  CopyText(item.szImageSet, pszImageSet);
  item.nCommand = nId;
  item.x = x;
  item.y = y;
  item.bDisabled = bDisabled ? 1 : 0;
  item.nCtrlFlags = kDialogButtonFlags;
  ++pRecord->nButtonCount;
  return true;
}

bool AddDialogButtonItem(int32_t nId, int32_t x, int32_t y, const char* pszImageSet, bool bDisabled) {
  return AddDialogButtonItemTo(&g_DialogParams, nId, x, y, pszImageSet, bDisabled);
}

// Zero ids are skipped and the rest are packed in order, so (53104, 0, 53105) lays out two
// buttons. With no ids it fails.
bool AddDialogButtons(DialogParams* pRecord, int32_t nId1, int32_t nId2, int32_t nId3) {
  if (pRecord == nullptr)
    return false;
  int32_t ids[3];
  int32_t n = 0;
  for (int32_t nId : {nId1, nId2, nId3})
    if (nId != 0)
      ids[n++] = nId;
  if (n == 0)
    return false;
  // The layout needs the size of the pane's first image. It is loaded if its width is not yet
  // known, and the call fails with a log if it is still not loaded.
  CImageSet* pSet = g_Wap.m_pImageMgr != nullptr ? g_Wap.m_pImageMgr->FindImageSet(pRecord->szPaneSet) : nullptr;
  CImage* pImage = pSet != nullptr ? pSet->GetFirstImage() : nullptr;
  if (pImage != nullptr && pImage->m_nWidth <= 0)
    pImage->Load();
  if (pImage == nullptr || pImage->m_nWidth <= 0) {
    LogPrintf("AddDialogButtons : the pane \"%s\" is not loaded\n", pRecord->szPaneSet);
    return false;
  }
  const int32_t w = pImage->m_nWidth;
  const int32_t h = pImage->m_nHeight;
  // With a pane 500 wide and two buttons, d is 165 and x1 is 247 - 82 = 165, giving buttons at 165
  // and 330. Three buttons use d 145, giving 102, 247 and 392. All sit 45 above the pane's bottom.
  const int32_t d = n == 3 ? 145 : 165;
  const int32_t x1 = (w - 5) / 2 - (d * (n - 1)) / 2;
  // If the table fills partway through, the buttons already added stay and the call returns false.
  for (int32_t i = 0; i < n; ++i)
    if (!AddDialogButtonItemTo(pRecord, ids[i], x1 + d * i, h - 45, GetDialogButtonImageSet(ids[i]), false))
      return false;
  return true;
}

bool AddDialogImageItem(const char* pszImageSet, DialogParams* pRecord, int32_t nFrame, int32_t x, int32_t y) {
  if (pRecord == nullptr || pszImageSet == nullptr || pRecord->nImageCount < 0 ||
      pRecord->nImageCount >= kDialogMaxImages)
    return false;
  DialogImageItem& item = pRecord->images[pRecord->nImageCount];
  CopyText(item.szImageSet, pszImageSet);
  item.nFrame = nFrame;
  item.x = x;
  item.y = y;
  ++pRecord->nImageCount;
  return true;
}

namespace {

// Returns the next free slot, cleared except for its render parameters, but does not count it.
// Callers raise nTextCount only after filling the slot.
DialogTextItem* NextTextItem(DialogParams* pRecord) {
  if (pRecord == nullptr || pRecord->nTextCount < 0 || pRecord->nTextCount >= kDialogMaxTexts)
    return nullptr;
  DialogTextItem& item = pRecord->texts[pRecord->nTextCount];
  // The render parameters stay as the record has them; the rest is this item's.
  const TextRenderParams render = item.render;
  std::memset(static_cast<void*>(&item), 0, sizeof(item));
  item.render = render;
  return &item;
}

}  // namespace

// Adds literal text to the given record; the item's key stays empty.
bool AddDialogTextItem(const char* pszText, DialogParams* pRecord, int32_t nStylePreset, int32_t nLayoutFlags,
                       const KivRect& rc) {
  if (pszText == nullptr)
    return false;
  DialogTextItem* pItem = NextTextItem(pRecord);
  if (pItem == nullptr)
    return false;
  CopyText(pItem->szText, pszText);
  pItem->rc = rc;
  pItem->nStylePreset = nStylePreset;
  pItem->nLayoutFlags = nLayoutFlags;
  pItem->bRenderToImage = 0;
  pItem->bShrinkToFit = 0;
  ++pRecord->nTextCount;
  return true;
}

// Adds a key item, always to the global record; the item's text stays empty.
bool AddDialogTextKeyItem(const char* pszKey, int32_t nStylePreset, int32_t nLayoutFlags, const KivRect& rc) {
  if (pszKey == nullptr)
    return false;
  DialogTextItem* pItem = NextTextItem(&g_DialogParams);
  if (pItem == nullptr)
    return false;
  CopyText(pItem->szKey, pszKey);
  pItem->rc = rc;
  pItem->nStylePreset = nStylePreset;
  pItem->nLayoutFlags = nLayoutFlags;
  pItem->bRenderToImage = 0;
  pItem->bShrinkToFit = 0;
  ++g_DialogParams.nTextCount;
  return true;
}

void ApplyTextStylePreset(int32_t nPreset, TextLayout* pLayout) {
  if (pLayout == nullptr)
    return;
  // A preset of 0, 11 or a negative number falls back to preset 1. The layout is fully reset
  // first, so fields not set here keep their defaults.
  const StylePreset& preset = kStylePresets[(nPreset >= 1 && nPreset <= 10) ? nPreset - 1 : 0];
  *pLayout = TextLayout{};
  CopyText(pLayout->m_szFontName, preset.pszFont);
  pLayout->m_nSizeY = preset.nSize;
  pLayout->m_nColor = preset.nColor;
  pLayout->m_uAlpha = 255;
  pLayout->m_nShadowOffsetX = preset.nShadowOffset;
  pLayout->m_nShadowOffsetY = preset.nShadowOffset;
  pLayout->m_nShadowColor = 0x000000;
  pLayout->m_uShadowAlpha = preset.uShadowAlpha;
}

const char* GetDialogButtonImageSet(int32_t nId) {
  for (const ButtonSet& set : kButtonSets)
    if (set.nId == nId)
      return set.pszSet;
  return "GAME_DIALOGS_BUTTONS_CLOSE";
}

// Copies the record into the global unless it already is the global. The global is overwritten
// even if the push then fails. A failed push is logged and ends with the default result, so the
// caller still gets an answer.
bool PushDialog(const DialogParams& record) {
  if (IsDialogOpen())
    return false;
  if (&record != &g_DialogParams)
    std::memcpy(static_cast<void*>(&g_DialogParams), &record, sizeof(DialogParams));
  if (g_StateMgr.PushState(g_DialogParams.nKind, 0, 0, 0))
    return true;
  LogPrintf("PushDialog() - dialog kind %i could not open; it ends with its default result\n", g_DialogParams.nKind);
  PostUnopenedDialogResult(g_DialogParams);
  return false;
}

bool PushDialogOfKind(int32_t nKind, int32_t nDarken, int32_t nRestorePaneFirst) {
  if (IsDialogOpen())
    return false;
  // make_unique value-initialises the record, so every field not set below is zero. The heap copy
  // is freed on return, after PushDialog has copied it.
  auto pRecord = std::make_unique<DialogParams>();
  pRecord->nKind = nKind;
  pRecord->bDarken = nDarken != 0 ? 1 : 0;
  pRecord->bRestorePaneFirst = nRestorePaneFirst != 0 ? 1 : 0;
  pRecord->nCentreX = kDialogCentreX;
  pRecord->nCentreY = kDialogCentreY;
  pRecord->nOpenKind = kDialogSlideLeft;
  pRecord->nCloseKind = kDialogSlideLeft;
  return PushDialog(*pRecord);
}

bool PushGenericDialog(const char* pszHeader, bool bHeaderIsImage, const char* pszHeaderSet, int32_t nHeaderFrame,
                       const char* pszBody, int32_t nResultCommand, int32_t nResultParam, int32_t nButton1,
                       int32_t nButton2, bool bDarken) {
  // A null body, or an image header without a set, fails before anything changes, including the
  // one-shot styles.
  if (pszBody == nullptr || (bHeaderIsImage && pszHeaderSet == nullptr))
    return false;
  auto pRecord = std::make_unique<DialogParams>();
  DialogParams& record = *pRecord;
  record.nKind = kGenericDialogKind;
  CopyText(record.szPaneSet, kGenericPane);
  record.nCentreX = kDialogCentreX;
  record.nCentreY = kDialogCentreY;
  record.bDarken = bDarken ? 1 : 0;
  record.bRestorePaneFirst = 1;
  record.nOpenKind = kDialogSlideLeft;
  record.nCloseKind = kDialogSlideLeft;
  record.nResultCommand = nResultCommand;
  record.nResultParam = nResultParam;
  // The one-shot styles are spent by this dialog whether or not it opens.
  const int32_t nHeaderPreset = g_GenericDialogHeaderStyle > 0 ? g_GenericDialogHeaderStyle : kGenericHeaderPreset;
  const int32_t nBodyPreset = g_GenericDialogBodyStyle > 0 ? g_GenericDialogBodyStyle : kGenericBodyPreset;
  g_GenericDialogHeaderStyle = 0;
  g_GenericDialogBodyStyle = 0;
  // An image header takes precedence. A text header is added only if it is non-empty; otherwise
  // the dialog has no header.
  if (bHeaderIsImage)
    AddDialogImageItem(pszHeaderSet, &record, nHeaderFrame, kGenericHeaderImageX, kGenericHeaderImageY);
  else if (pszHeader != nullptr && *pszHeader != '\0')
    AddDialogTextItem(pszHeader, &record, nHeaderPreset, kGenericDialogTextFlags, kGenericHeaderRect);
  AddDialogTextItem(pszBody, &record, nBodyPreset, kGenericDialogTextFlags, kGenericBodyRect);
  // Any header or message may come here: each is drawn smaller where it would leave its band.
  for (int32_t i = 0; i < record.nTextCount && i < kDialogMaxTexts; ++i)
    record.texts[i].bShrinkToFit = 1;
  // When the buttons fail, nothing is pushed, but the one-shot styles are already spent.
  if (!AddDialogButtons(&record, nButton1, nButton2, 0))
    return false;
  return PushDialog(record);
}

bool ShowMessageDialog(const char* pszHeaderKey, const char* pszBodyKey, int32_t nResultParam, int32_t nButton1,
                       int32_t nButton2) {
  // Both buffers are on the heap and freed on return, after PushDialog has copied the texts into
  // the global record.
  auto pHeader = std::make_unique<TextBuffer>();
  auto pBody = std::make_unique<TextBuffer>();
  LookUpText(pszHeaderKey, "Missing header kif text!!!", pHeader->sz);
  LookUpText(pszBodyKey, "Missing body kif text!!!", pBody->sz);
  return PushGenericDialog(pHeader->sz, false, nullptr, 0, pBody->sz, kDialogResultCommand, nResultParam, nButton1,
                           nButton2, true);
}

bool ShowImageHeaderMessageDialog(const char* pszBodyKey, const char* pszHeaderSet, int32_t nResultParam,
                                  int32_t nButton1, int32_t nButton2, int32_t nDarken) {
  auto pBody = std::make_unique<TextBuffer>();
  LookUpText(pszBodyKey, "Missing body kif text!!!", pBody->sz);
  // An image header always uses frame 1 of its set.
  return PushGenericDialog(nullptr, true, pszHeaderSet, 1, pBody->sz, kDialogResultCommand, nResultParam, nButton1,
                           nButton2, nDarken != 0);
}
