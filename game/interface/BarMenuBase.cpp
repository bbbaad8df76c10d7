// The base of the bottom-bar menus: life, buttons and labels, hover and press-and-hold preview, the plate's
// drawing helpers and the requirement rows.
#include "game/interface/BarMenuBase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "Src/core/KivDeviceKind.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivNamedVars.h"
#include "Src/core/KivTextUtil.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrlList.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameDrawUtils.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameUtils.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayGuiList.h"
#include "game/interface/Bar.h"
#include "game/interface/InterfaceHost.h"
#include "game/world/HouseImages.h"
#include "game/world/MapMgr.h"
#include "game/world/RadiusMgr.h"
#include "game/world/SoundCues.h"
#include "game/world/WorldHost.h"

namespace {

// The bar's texts that left their rectangles, kept for the next TakeBarTextMisfits; a few are enough to name.
constexpr size_t kMostMisfitsKept = 64;
// Holds each distinct misfit line once, in the order first seen. Only TakeBarTextMisfits empties
// it, so a misfit already taken can be logged and kept again afterwards.
std::vector<std::string> s_Misfits;

// A text that does not fit its rectangle even at the smallest size is drawn anyway (it wraps or runs over what
// lies next to it): the log names it, and a check can take the list.
void NoteBarTextMisfit(const char* pszText, const KivRect& rc) {
  // The line is the quoted text followed by its rectangle's corners. For example, "Buy" in a
  // rectangle from 10,20 to 100,40 becomes "Buy" in (10,20)-(100,40). Comparing whole lines means
  // the same text in another rectangle counts as a separate misfit.
  std::string sLine = std::string("\"") + pszText + "\" in (" + std::to_string(rc.nLeft) + "," +
                      std::to_string(rc.nTop) + ")-(" + std::to_string(rc.nRight) + "," + std::to_string(rc.nBottom) +
                      ")";
  // A line already in the list, or any line once 64 are held, returns before logging. So each
  // distinct misfit is logged once per take, and nothing more is logged until the list is taken.
  if (std::find(s_Misfits.begin(), s_Misfits.end(), sLine) != s_Misfits.end() || s_Misfits.size() >= kMostMisfitsKept)
    return;
  LogPrintf("CBarMenuBase : %s does not fit\n", Kiv_EscapeLogText(sLine).c_str());
  s_Misfits.push_back(std::move(sLine));
}

}  // namespace

// Swapping with an empty vector hands the caller every kept line and leaves the list empty in one
// step, with no copy.
std::vector<std::string> TakeBarTextMisfits() {
  std::vector<std::string> taken;
  taken.swap(s_Misfits);
  return taken;
}

namespace {

constexpr const char* kPlateSetName = "GAME_BAR_MENUS_PLATES";
// Frame 1 of the plate set is the image that text and icons are drawn onto. GetBarPlateImage
// refuses a set whose first frame comes after it.
constexpr int32_t kPlateFrame = 1;
constexpr const char* kMissingLabel = "Missing Button Label!";
constexpr int32_t kButtonDepth = 2553;
constexpr uint32_t kPlainButtonFlags = 0x20000;
constexpr uint32_t kHoverButtonFlags = 0x20280;
constexpr uint32_t kPreviewFlag = 0x100000;
// In milliseconds. Update compares the summed frame deltas against this, so a hold must last
// longer than 1750 before the preview takes over.
constexpr uint32_t kPreviewHoldMs = 1750;
// The one control id that IsFirstTownButton leaves out in the first town of the first track.
constexpr int32_t kFirstTownFreeButton = 3061;
// Compared with WorldHost's play sub-state in Update: a press on an inert button is answered only
// in this state.
constexpr int32_t kLevelRunning = 2;
// The width a label takes for a button whose set has no first image.
constexpr int32_t kLabelWidthWithoutImage = 50;
constexpr uint32_t kWhite = 0xFFFFFF;
// Where the plate lands in the tab's working image, and the bar area it covers in the tab's clean image.
constexpr int32_t kPlateCentreX = 508;
constexpr int32_t kPlateCentreY = 104;
// Left, top, right and bottom: 1001 wide and 119 high. GetBarMenuPlateOrigin also uses its corner
// to turn plate points into screen points.
constexpr KivRect kTabMenuArea{10, 44, 1011, 163};
// The meter's default place.
constexpr int32_t kMeterCentreX = 625;
// With SetMeterRect, a centre of 625 and a width of 640 give a meter from x 305 to 945.
constexpr int32_t kMeterWidth = 640;

// Ranges of control ids that show a press-and-hold preview away from a computer.
constexpr struct {
  // Both ends of a range count. 3027 and 3041 are both in the second range, while 3042 falls
  // between ranges.
  int32_t nFirst;
  int32_t nLast;
} kPreviewIds[] = {{3005, 3014}, {3027, 3041}, {3048, 3049}, {3054, 3055}, {3061, 3066},
                   {3201, 3218}, {3361, 3366}, {3410, 3416}, {3501, 4615}};

// Tests the id against every range and stops at the first match. For example, 3062 matches the
// range 3061 to 3066, and 3100 matches none.
bool IsPreviewId(int32_t nId) {
  return std::any_of(std::begin(kPreviewIds), std::end(kPreviewIds),
                     [nId](const auto& range) { return nId >= range.nFirst && nId <= range.nLast; });
}

bool IsComputer() {
  return GetDeviceKind() == kDeviceKindComputer;
}

// Returns null while g_Wap is not valid. Every set and frame lookup below then yields null instead
// of touching the manager.
CImageMgr* SceneImages() {
  return g_Wap.IsValid() ? g_Wap.m_pImageMgr : nullptr;
}

CImageSet* FindSet(const char* pszName) {
  CImageMgr* pImages = SceneImages();
  return pImages != nullptr && pszName != nullptr ? pImages->FindImageSet(pszName) : nullptr;
}

// Rejects frames outside the set's first to last range. It loads the texture only when it is
// missing, and a failed load returns null, so callers treat an unloadable frame as absent.
CImage* FrameOf(CImageSet* pSet, int32_t nFrame) {
  if (pSet == nullptr || nFrame < pSet->GetFirst() || nFrame > pSet->GetLast())
    return nullptr;
  CImage* pImage = pSet->GetImage(nFrame);
  if (pImage != nullptr && pImage->GetTexture() == nullptr && !pImage->Load())
    return nullptr;
  return pImage;
}

// The plate's set is kept with a reference of its own, so a scene that lets it go (a test's scene, a reload)
// is noticed and the set found again instead of read freed.
CImageSet* g_pPlateSet = nullptr;

// The held set is given to the lookup as well. Only a change in what is found moves the reference:
// the new set gains its reference before the old one loses its own. When nothing is found, the
// held set is released and null is returned, so a set the scene dropped is never handed out.
CImageSet* PlateSet() {
  CImageMgr* pImages = SceneImages();
  CImageSet* pFound = pImages != nullptr ? pImages->FindImageSet(kPlateSetName, g_pPlateSet) : nullptr;
  if (pFound != g_pPlateSet) {
    if (pFound != nullptr)
      pFound->AddRef();
    if (g_pPlateSet != nullptr)
      g_pPlateSet->Release();
    g_pPlateSet = pFound;
  }
  return g_pPlateSet;
}

// At most kBarLabelChars characters and what the field holds, cut between characters.
void CopyLabelText(char* pszOut, size_t nSize, const char* pszText) {
  // Walks the UTF-8 text one character at a time by skipping continuation bytes of the form
  // 10xxxxxx. It stops at kBarLabelChars characters or when the next character would leave no byte
  // for the terminator. For example, "Café" with nSize 4 keeps "Caf", because the é would end at
  // byte 5. pszText must not be null.
  size_t nBytes = 0;
  int32_t nChars = 0;
  const size_t nLen = std::strlen(pszText);
  while (nBytes < nLen && nChars < kBarLabelChars) {
    size_t nNext = nBytes + 1;
    while (nNext < nLen && (static_cast<uint8_t>(pszText[nNext]) & 0xC0) == 0x80)
      ++nNext;
    if (nNext >= nSize)
      break;
    nBytes = nNext;
    ++nChars;
  }
  std::memcpy(pszOut, pszText, nBytes);
  pszOut[nBytes] = '\0';
}

// Clears only a preview that still has a centre. Any other radius mode is left as it is.
void EndRadiusPreview() {
  if (g_RadiusMgr.m_nMode == kRadiusModePreview && g_RadiusMgr.m_pCentre != nullptr) {
    g_RadiusMgr.m_pCentre = nullptr;
    g_RadiusMgr.m_nPlots = 0;
    g_RadiusMgr.m_nMode = kRadiusModeNone;
    g_RadiusMgr.m_nModel = 0;
  }
}

// Returns null for controls that are not sprite buttons, which lets the reposition loop skip them.
CKivGuiWapButtonCtrl* AsSpriteButton(CKivGuiCtrl* pCtrl) {
  return dynamic_cast<CKivGuiWapButtonCtrl*>(pCtrl);
}

// The id is cleared only when the control is still found, and cleared only after its inert flag is
// lifted. An id of zero or less means nothing is tipped.
void RestoreTippedCtrl(int32_t* pnTippedId) {
  if (*pnTippedId <= 0)
    return;
  if (CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(*pnTippedId)) {
    pCtrl->ClearFlags(kKivGuiInert);
    *pnTippedId = 0;
  }
}

bool IsRow(int32_t nRow) {
  return nRow >= 1 && nRow <= 5;
}

// Rows are 19 apart, with the row's centre 5 below the row's step. For example, an origin of 10
// and row 2 give 10 + 38 + 5 = 53.
int32_t RowY(const CBarMenuBase* pMenu, int32_t nRow) {
  return pMenu->m_nTextOriginY + 19 * nRow + 5;
}

// Pins values that do not fit an int32 to its ends. For example, 3000000000 becomes 2147483647, so
// FormatMoney shows the largest amount instead of a wrapped one.
int32_t ClampToInt32(int64_t nValue) {
  return static_cast<int32_t>(std::clamp<int64_t>(nValue, INT32_MIN, INT32_MAX));
}

// A row whose text fills a named variable of its key's text.
bool DrawVarRow(CBarMenuBase* pMenu, int32_t nRow, const char* pszKey, const char* pszVar, const char* pszValue,
                const char* pszIcon, bool bMet) {
  // The key's text is localized first, then its named variable is filled with the value, and the
  // result is cut to 128 bytes. Because of the &&, the icon is drawn only when the text was drawn.
  char szRaw[kLocalizedCopySize] = {};
  GetLocalizedTextCopy(pszKey, szRaw);
  CKivNamedVars vars;
  vars.AddText(pszVar, pszValue);
  char szText[128] = {};
  FormatTextWithVars(szRaw, &vars, szText, static_cast<int32_t>(sizeof(szText)));
  return DrawRowText(pMenu, nRow, szText, false) && DrawRowIcon(nRow, pMenu, pszIcon, bMet);
}

// A row whose key's text takes the value as its one number; the texts come from content, so they go through
// the checked formatter rather than printf.
bool DrawNumberRow(CBarMenuBase* pMenu, int32_t nRow, const char* pszKey, int32_t nValue, const char* pszIcon,
                   bool bMet) {
  char szText[128] = {};
  // The value is the only argument the key's text can take.
  FormatLocalizedText(szText, sizeof(szText), pszKey, {nValue});
  return DrawRowText(pMenu, nRow, szText, false) && DrawRowIcon(nRow, pMenu, pszIcon, bMet);
}

}  // namespace

// --- Life ---------------------------------------------------------------------------------------------------

CBarMenuBase::~CBarMenuBase() {
  // The destructor only ends a radius preview and clears the fields; it does not remove buttons or
  // the meter, which only Close does.
  EndRadiusPreview();
  CBarMenuBase::Reset();
}

bool CBarMenuBase::Open(int32_t nType) {
  if (nType == 0)
    return false;
  // Close runs before the type is stored because its Reset zeroes m_nType.
  Close();
  m_nType = nType;
  // On a failure, m_nType keeps the new type and whatever CreateButtons made stays in place; the
  // meter rectangle is not set.
  if (!CreateButtons() || !CreateMeter())
    return false;
  SetMeterRect(kMeterCentreX, kMeterWidth);
  return true;
}

void CBarMenuBase::Close() {
  // The meter and buttons go first. Reset then zeroes every field it sets, including the label
  // count, so labels from the previous menu are never drawn again.
  RemoveMeter();
  RemoveButtons();
  EndRadiusPreview();
  Reset();
}

void CBarMenuBase::Reset() {
  m_nType = 0;
  m_nHoveredId = 0;
  m_rcMeter = KivRect{};
  m_nLabelCount = 0;
  m_nTextOriginX = 0;
  m_nTextOriginY = 0;
  m_uHoverTime = 0;
  m_nTippedId = 0;
}

// The plate must be fully drawn before it is copied into the tab's working image. Reversing the
// order would show the previous contents.
void CBarMenuBase::Redraw() {
  DrawContents();
  CopyPlateToTab();
}

// Unlike Open, this keeps the type, hover, hold and label fields as they are.
bool CBarMenuBase::Rebuild() {
  RemoveMeter();
  RemoveButtons();
  return CreateButtons() && CreateMeter();
}

bool CBarMenuBase::OnHoverChanged(int32_t /*nId*/) {
  // The base answer to a hover change is a full redraw; it always reports false.
  Redraw();
  return false;
}

// Writes the type as 4 bytes, low byte first. For example, type 258 is written as 02 01 00 00. The
// caller must provide 4 writable bytes, and a null cursor writes nothing.
uint8_t* CBarMenuBase::Save(uint8_t* pCursor) {
  if (pCursor == nullptr)
    return nullptr;
  const uint32_t u = static_cast<uint32_t>(m_nType);
  for (int i = 0; i < 4; ++i)
    pCursor[i] = static_cast<uint8_t>(u >> (8 * i));
  return pCursor + 4;
}

const uint8_t* CBarMenuBase::Restore(const uint8_t* pCursor, const uint8_t* pEnd) {
  // Needs at least 4 bytes between cursor and end; otherwise it reads nothing and returns null.
  if (pCursor == nullptr || pEnd == nullptr || pEnd < pCursor || pEnd - pCursor < 4)
    return nullptr;
  m_nType = static_cast<int32_t>(static_cast<uint32_t>(pCursor[0]) | static_cast<uint32_t>(pCursor[1]) << 8 |
                                 static_cast<uint32_t>(pCursor[2]) << 16 | static_cast<uint32_t>(pCursor[3]) << 24);
  // Only the type and the meter rectangle come back. Buttons are not created here.
  SetMeterRect(kMeterCentreX, kMeterWidth);
  return pCursor + 4;
}

void CBarMenuBase::SetMeterRect(int32_t xCentre, int32_t nWidth) {
  // The meter always spans y 94 to 110. An odd width loses a pixel: a width of 641 gives 320 on
  // each side.
  m_rcMeter = KivRect{xCentre - nWidth / 2, 94, xCentre + nWidth / 2, 110};
}

// --- Hover and preview --------------------------------------------------------------------------------------

int32_t CBarMenuBase::Update() {
  const bool bComputer = IsComputer();
  bool bHoverChanged = false;
  if (InterfaceHost().IsPlayRunning()) {
    // Reads the cursor from the global mouse position and finds the control under it.
    const int32_t x = g_MouseX, y = g_MouseY;
    CKivGuiCtrl* pHit = g_PlayGuiList.HitTest(x, y);
    const int32_t nHitId = pHit != nullptr ? pHit->m_nId : 0;
    // A cursor that leaves the bar keeps its button hovered until it crosses a point without a control.
    const bool bOutside = x < 100 || x > 1020 || y < 660 || y > 780;
    // A new id is taken only inside the bar or over empty space. Outside the bar, a different
    // control under the cursor leaves the old hover in place, but the hold timer still restarts.
    if (nHitId != m_nHoveredId) {
      if (!bOutside || nHitId == 0) {
        m_nHoveredId = nHitId;
        OnHoverChanged(nHitId);
      }
      m_uHoverTime = 0;
      bHoverChanged = true;
    } else if (bOutside || g_bLButtonDown == 0 || m_nHoveredId == 0) {
      m_uHoverTime = 0;
    } else {
      // A negative frame delta adds nothing, so the timer never runs backwards.
      m_uHoverTime += static_cast<uint32_t>(std::max(g_FrameDelta, 0));
      // Only one button can be tipped at a time. m_nTippedId is nonzero until RestoreTippedCtrl
      // finds the control and lifts its inert flag.
      if (!bComputer && m_uHoverTime > kPreviewHoldMs && m_nTippedId == 0) {
        CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(m_nHoveredId);
        // The held button turns inert, so letting go shows its preview instead of pressing it.
        if (pCtrl != nullptr && !pCtrl->HasFlags(kKivGuiInert) && pCtrl->HasFlags(kPreviewFlag)) {
          pCtrl->AddFlags(kKivGuiInert);
          // Capture is released so the control no longer treats the held press as its own.
          g_PlayGuiList.ReleaseCapture();
          m_nTippedId = m_nHoveredId;
          PlayMoneyAddSound();
        }
      }
    }
    // Only a press made this frame counts. It must land inside the bar, on an inert control, while
    // the level is running; then the hold timer restarts.
    if (WorldHost().IsPlayLeftDownThisFrame() && !bOutside && pHit != nullptr && pHit->HasFlags(kKivGuiInert) &&
        WorldHost().GetPlaySubState() == kLevelRunning) {
      // In the first town of the first track, every button except 3061 goes to OnDisabledClick
      // even when it shows a preview.
      if (!bComputer && pHit->HasFlags(kPreviewFlag) && !IsFirstTownButton(m_nHoveredId))
        PlayButtonGrowSound();
      else
        OnDisabledClick(m_nHoveredId);
      m_uHoverTime = 0;
    }
  }
  // Away from a computer, lifting the finger returns a tipped button to normal, and so does moving
  // onto another control while holding.
  if (!bComputer) {
    if (g_bLButtonDown == 0) {
      m_uHoverTime = 0;
      RestoreTippedCtrl(&m_nTippedId);
    } else if (bHoverChanged) {
      RestoreTippedCtrl(&m_nTippedId);
    }
  }
  // Always returns 1.
  return 1;
}

bool CBarMenuBase::Reopen() {
  if (!InterfaceHost().IsPlayRunning())
    return false;
  // Open runs Close, whose Reset zeroes these fields, so they are copied before the rebuild and
  // put back after it.
  const int32_t nHoveredId = m_nHoveredId;
  const uint32_t uHoverTime = m_uHoverTime;
  const int32_t nTippedId = m_nTippedId;
  // The control list's state is saved around Open and restored after it, whether or not Open
  // succeeded.
  g_PlayGuiList.SaveState();
  const bool bOpened = Open(m_nType);
  g_PlayGuiList.RestoreState();
  if (!bOpened)
    return false;
  m_uHoverTime = uHoverTime;
  m_nTippedId = nTippedId;
  m_nHoveredId = nHoveredId;
  const int32_t x = g_MouseX, y = g_MouseY;
  CKivGuiCtrl* pHit = g_PlayGuiList.HitTest(x, y);
  const int32_t nHitId = pHit != nullptr ? pHit->m_nId : 0;
  // These bounds differ from Update's: x 10 to 1020 and y 650 to 765.
  const bool bOutside = x < 10 || x > 1020 || y < 650 || y > 765;
  // A different control under the cursor inside these bounds becomes the hovered one. Otherwise a
  // hold that was under way off a computer is carried over: the rebuilt control gets a left-button
  // press at its centre, is updated, and its sprites' logic is run.
  if (nHitId != m_nHoveredId && !bOutside) {
    m_nHoveredId = nHitId;
  } else if (m_nHoveredId != 0 && m_uHoverTime > 0 && !IsComputer()) {
    // A finger still held on a rebuilt button keeps it pressed.
    if (CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(m_nHoveredId)) {
      g_PlayGuiList.OnLButtonDown(0, pCtrl->m_nCentreX, pCtrl->m_nCentreY);
      pCtrl->Update();
      RunLogicOfSpritesOfKind(m_nHoveredId);
    }
  }
  // Reports the hover even when it has not changed, so the rebuilt menu is always redrawn.
  OnHoverChanged(m_nHoveredId);
  return true;
}

void CBarMenuBase::RepositionBarControls() {
  if (!InterfaceHost().IsPlayRunning())
    return;
  CDynamicMgr* pSprites = g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
  CSprite* pDisplay = GetCurrentTabDisplaySprite();
  // The scan is capped at kMaxGuiCtrls entries.
  const int32_t nCount = std::min(g_PlayGuiList.GetCount(), kMaxGuiCtrls);
  for (int32_t i = 0; i < nCount; ++i) {
    CKivGuiWapButtonCtrl* pButton = AsSpriteButton(g_PlayGuiList.GetAt(i));
    // Only sprite buttons with ids in the bar range, on a valid scene, are moved.
    if (pButton == nullptr || pButton->m_nId < kBarCtrlIdFirst || pButton->m_nId > kBarCtrlIdLast ||
        pButton->m_pWap == nullptr || !pButton->m_pWap->IsValid())
      continue;
    CSprite* pSprite = pButton->GetSprite();
    if (pSprite == nullptr)
      continue;
    if (pSprite->m_pLogic != nullptr && pDisplay != nullptr)
      pSprite->m_nY = pSprite->m_pLogic->m_nGameValues[kBarOffsetGameValue] + pDisplay->m_nY;
    pButton->SetCentre(pButton->m_nCentreX, pSprite->m_nY, true);
  }
  // Meters move only when the sprite manager, the display sprite and a current tab all exist.
  if (pSprites == nullptr || pDisplay == nullptr || GetCurrentBarTab() == nullptr)
    return;
  for (CDynamic* p = pSprites->GetFirstSprite(); p != nullptr; p = pSprites->GetNextSprite())
    if (p->m_nId >= kBarMeterIdFirst && p->m_nId <= kBarMeterIdLast && p->m_pLogic != nullptr)
      p->m_nY = p->m_pLogic->m_nGameValues[kBarOffsetGameValue] + pDisplay->m_nY;
}

// --- Buttons and labels -------------------------------------------------------------------------------------

bool CBarMenuBase::AddButton(int32_t nId, int32_t x, int32_t y, const char* pszSet, bool bDisabled, bool bPlain,
                             int32_t nInflate, bool bDecal) {
  // Cleared first so a failed or plain call leaves it null. AddLocalizedButtonGetCtrl returns this
  // field as its answer.
  m_pLastDecalButton = nullptr;
  if (pszSet == nullptr || !InterfaceHost().IsPlayRunning())
    return false;
  // The preview flag is added only away from a computer, and only for ids in kPreviewIds.
  const bool bPreview = !IsComputer() && IsPreviewId(nId);
  CKivGuiWapButtonCtrl* pButton =
      bDecal ? new (std::nothrow) CKivGuiWapDecalButtonCtrl : new (std::nothrow) CKivGuiWapButtonCtrl;
  if (pButton == nullptr)
    return false;
  uint32_t uFlags = bPlain ? kPlainButtonFlags : kHoverButtonFlags;
  if (bPreview)
    uFlags |= kPreviewFlag;
  // On either failure the new button is deleted here and false is returned, so the list never
  // holds a button that failed to be created.
  if (!pButton->CreateWithSetName(nId, x, y, kButtonDepth, nId, &g_Wap, pszSet, uFlags)) {
    delete pButton;
    return false;
  }
  if (!g_PlayGuiList.AddCtrl(pButton)) {
    LogPrintf("CBarMenuBase::AddButton : the control list refused button %i\n", nId);
    delete pButton;
    return false;
  }
  // The inert flag and the inflation are applied only after the list has accepted the button.
  if (bDisabled)
    pButton->AddFlags(kKivGuiInert);
  if (nInflate > 0)
    pButton->Inflate(nInflate, 0);
  // A button born under the cursor is hovered at once, as if the cursor had just moved onto it.
  if (pButton->HitTest(g_MouseX, g_MouseY) &&
      pButton->OnMouseMove(0, g_MouseX - pButton->m_nLeft, g_MouseY - pButton->m_nTop)) {
    g_PlayGuiList.m_pHovered = pButton;
    g_PlayGuiList.m_pLastHit = pButton;
  }
  if (CSprite* pSprite = pButton->GetSprite(); pSprite != nullptr && pSprite->m_pLogic != nullptr)
    pSprite->m_pLogic->m_nGameValues[kBarOffsetGameValue] = pSprite->m_nY - kBarRestY;
  if (bDecal)
    m_pLastDecalButton = pButton;
  return true;
}

bool CBarMenuBase::AddButtonWithLabel(int32_t nId, int32_t x, int32_t y, const char* pszSet, const char* pszLabel,
                                      bool bDisabled, bool bPlain, int32_t nInflate, int32_t nExtraWidth, bool bDecal,
                                      bool bOutline) {
  if (pszSet == nullptr || pszLabel == nullptr)
    return false;
  if (!AddButton(nId, x, y, pszSet, bDisabled, bPlain, nInflate, bDecal))
    return false;
  CImageSet* pSet = FindSet(pszSet);
  CImage* pFirst = pSet != nullptr ? pSet->GetFirstImage() : nullptr;
  // The label is as wide as the set's first image, or 50 when that image is missing or has no
  // width; nExtraWidth is added to either.
  const int32_t nWidth = pFirst != nullptr && pFirst->m_nWidth > 0 ? pFirst->m_nWidth : kLabelWidthWithoutImage;
  // Running out of label slots is only logged. The button is already in the list, so the call
  // still succeeds.
  if (!AddLabel(pszLabel, x, nExtraWidth + nWidth, -3, bOutline))
    LogPrintf("CBarMenuBase::AddButtonWithLabel : no room for the label of button %i\n", nId);
  return true;
}

bool CBarMenuBase::AddButtonWithLocalizedLabel(int32_t nId, int32_t x, int32_t y, const char* pszSet,
                                               const char* pszKey, bool bDisabled, bool bPlain, int32_t nInflate,
                                               int32_t nExtraWidth, bool bDecal, bool bOutline) {
  char szLabel[60] = {};
  // The localized label is cut to the 60-byte buffer before CopyLabelText cuts it again to
  // kBarLabelChars characters.
  GetLocalizedText(kMissingLabel, szLabel, sizeof(szLabel), pszKey);
  return AddButtonWithLabel(nId, x, y, pszSet, szLabel, bDisabled, bPlain, nInflate, nExtraWidth, bDecal, bOutline);
}

CKivGuiCtrl* CBarMenuBase::AddLocalizedButtonGetCtrl(int32_t nId, int32_t x, int32_t y, const char* pszSet,
                                                     const char* pszKey, bool bDisabled, bool bPlain, int32_t nInflate,
                                                     int32_t nExtraWidth, bool bOutline) {
  // Always makes a decal button, so m_pLastDecalButton holds the new control when the call
  // succeeds.
  if (!AddButtonWithLocalizedLabel(nId, x, y, pszSet, pszKey, bDisabled, bPlain, nInflate, nExtraWidth, true, bOutline))
    return nullptr;
  return m_pLastDecalButton;
}

bool CBarMenuBase::AddLabel(const char* pszText, int32_t x, int32_t nWidth, int32_t dy, bool bOutline) {
  // At most kMaxBarLabels labels are kept. Only Reset returns the count to zero.
  if (pszText == nullptr || m_nLabelCount < 0 || m_nLabelCount >= kMaxBarLabels)
    return false;
  BarLabel& label = m_Labels[m_nLabelCount++];
  CopyLabelText(label.szText, sizeof(label.szText), pszText);
  label.x = x;
  label.nWidth = nWidth;
  label.dy = dy;
  label.bOutline = bOutline;
  return true;
}

namespace {

// The rectangle of the plate a button's label is written in, under its button.
KivRect LabelPlateRect(const BarLabel& label) {
  // The rectangle is centred 6 left of the label's x, with half its width less 8 on each side. For
  // example, x 200, width 60 and dy -3 give a rectangle from 172,79 to 216,110.
  const int32_t c = label.x - 6;
  const int32_t h = label.nWidth / 2 - 8;
  return KivRect{c - h, 82 + label.dy, c + h, 113 + label.dy};
}

}  // namespace

bool DrawButtonLabels(CBarMenuBase* pMenu) {
  if (pMenu == nullptr)
    return false;
  // The count is clamped, so a count outside 0 to kMaxBarLabels never reads past the array.
  const int32_t nCount = std::clamp(pMenu->m_nLabelCount, 0, kMaxBarLabels);
  for (int32_t i = 0; i < nCount; ++i) {
    const BarLabel& label = pMenu->m_Labels[i];
    pMenu->DrawText(label.szText, LabelPlateRect(label), 900, 2049, kWhite, label.bOutline);
  }
  return true;
}

bool GetBarLabelRect(const CBarMenuBase* pMenu, int32_t nLabel, KivRect* pRect) {
  int32_t x = 0, y = 0;
  // The index must name a kept label, and the tab's display sprite must have an image.
  if (pMenu == nullptr || nLabel < 0 || nLabel >= std::clamp(pMenu->m_nLabelCount, 0, kMaxBarLabels) ||
      !GetBarMenuPlateOrigin(&x, &y))
    return false;
  const KivRect rc = LabelPlateRect(pMenu->m_Labels[nLabel]);
  *pRect = {x + rc.nLeft, y + rc.nTop, x + rc.nRight, y + rc.nBottom};
  return true;
}

// --- The plate ----------------------------------------------------------------------------------------------

CImage* GetBarPlateImage() {
  CImageSet* pSet = PlateSet();
  // Refuses a set that starts after frame 1, then leaves the range and load checks to FrameOf.
  if (pSet == nullptr || pSet->GetFirst() > kPlateFrame)
    return nullptr;
  return FrameOf(pSet, kPlateFrame);
}

bool GetBarMenuPlateOrigin(int32_t* px, int32_t* py) {
  const CSprite* pDisplay = GetCurrentTabDisplaySprite();
  const CImage* pImage = pDisplay != nullptr ? pDisplay->GetImage() : nullptr;
  if (pImage == nullptr || pImage->m_nWidth <= 0)
    return false;
  *px = pDisplay->m_nX - pImage->m_nCentreX + kTabMenuArea.nLeft;
  *py = pDisplay->m_nY - pImage->m_nCentreY + kTabMenuArea.nTop;
  return true;
}

bool CBarMenuBase::DrawTabPlate() {
  CImage* pPlate = GetBarPlateImage();
  CImage* pClean = FrameOf(GetBarTabImageSet(GetCurrentBarTab()), 0);
  if (pPlate == nullptr || pClean == nullptr || pPlate->GetTexture() == nullptr || pClean->GetTexture() == nullptr)
    return false;
  // Copies the menu area of the tab's clean frame 0 over the plate from its corner. This wipes the
  // previous text and icons before anything is drawn again.
  return pPlate->GetTexture()->CopyRect(pClean->GetTexture(), &kTabMenuArea, 0, 0, 0xFFFFFFFFu, 0, false);
}

bool CBarMenuBase::DrawContents() {
  // Failures are ignored: a missing plate leaves the labels undrawn, and true is still returned.
  DrawTabPlate();
  DrawButtonLabels(this);
  return true;
}

bool CBarMenuBase::CopyPlateToTab() {
  // Frame 1 of the tab's set is the working image shown on screen; frame 0 stays clean for
  // DrawTabPlate.
  CImage* pWorking = FrameOf(GetBarTabImageSet(GetCurrentBarTab()), 1);
  CImage* pPlate = GetBarPlateImage();
  if (pWorking == nullptr || pPlate == nullptr)
    return false;
  // The plate's own centre, whatever hot spot its file gave it.
  DrawImageAt(pWorking, pPlate, kPlateCentreX - pPlate->m_nWidth / 2, kPlateCentreY - pPlate->m_nHeight / 2);
  return true;
}

bool CBarMenuBase::DrawText(const char* pszText, const KivRect& rc, int32_t nSize, uint32_t uFlags, uint32_t uColor,
                            bool bOutline) {
  // Empty or null text draws nothing and returns false. This is also what a localized key with no
  // text produces.
  if (pszText == nullptr || pszText[0] == '\0')
    return false;
  CImage* pPlate = GetBarPlateImage();
  if (pPlate == nullptr)
    return false;
  GameTextLayout layout;
  KivTextLayout& t = layout.m_Text;
  std::snprintf(t.m_szFontName, sizeof(t.m_szFontName), "%s", "PRIMARY");
  t.m_nSizeX = 0;
  t.m_nSizeY = nSize;
  t.m_nColor = static_cast<int32_t>(uColor);
  t.m_uAlpha = 255;
  // Outlined text has no shadow offset and a black outline 1.25 wide. Plain text gets a shadow
  // offset by one pixel.
  t.m_nShadowOffsetX = bOutline ? 0 : 1;
  t.m_nShadowOffsetY = bOutline ? 0 : 1;
  t.m_nShadowColor = 0;
  t.m_uShadowAlpha = 180;
  t.m_nFlags = static_cast<int32_t>(uFlags);
  t.m_nLineHeight = 15;
  t.m_nSpacing = 25;
  layout.m_rc = rc;
  if (bOutline) {
    layout.m_dOutlineWidth = 1.25;
    layout.m_uOutlineColor = 0;
  }
  // Drawn at the size it shrank to even when that is still too big; a text that fits nowhere is noted.
  if (!ShrinkTextToFit(&layout, pszText, bOutline ? 50 : 25))
    NoteBarTextMisfit(pszText, rc);
  DrawTextInImage(pszText, pPlate, layout);
  return true;
}

bool CBarMenuBase::DrawLocalizedText(const char* pszKey, const KivRect& rc, int32_t nSize, uint32_t uFlags,
                                     uint32_t uColor, bool bOutline) {
  // Localized text is cut to 510 bytes before drawing.
  char szText[510] = {};
  GetLocalizedText("", szText, sizeof(szText), pszKey);
  return DrawText(szText, rc, nSize, uFlags, uColor, bOutline);
}

bool CBarMenuBase::DrawIcon(CImageSet* pSet, int32_t nFrame) {
  // Icons are drawn by their hot spot at plate point 64,62.
  return DrawImage(pSet, nFrame, 64, 62);
}

bool CBarMenuBase::DrawIconByName(const char* pszSet, int32_t nFrame) {
  return DrawIcon(FindSet(pszSet), nFrame);
}

bool CBarMenuBase::DrawImage(CImageSet* pSet, int32_t nFrame, int32_t x, int32_t y) {
  CImage* pPlate = GetBarPlateImage();
  CImage* pImage = FrameOf(pSet, nFrame);
  // Fails without drawing when either the plate or the frame is missing or cannot be loaded.
  return pPlate != nullptr && pImage != nullptr && DrawImageAtHotSpot(pPlate, pImage, x, y);
}

bool CBarMenuBase::DrawImageByName(const char* pszSet, int32_t nFrame, int32_t x, int32_t y) {
  return DrawImage(FindSet(pszSet), nFrame, x, y);
}

bool CBarMenuBase::DrawObjectPicture() {
  const HouseRecord* pHouse = GetSelectedPlotHouse();
  if (pHouse == nullptr)
    return false;
  // The house model's picture set is loaded before it is looked up by name, and the owner picks
  // the frame.
  g_HouseImageMgr.LoadHouseImage(pHouse->nModel, kHouseImagePictures);
  DrawIcon(FindSet(g_HouseImageMgr.GetHouseImageName(kHouseImagePictures, pHouse->nModel)), pHouse->nOwner);
  // Runs even when the icon could not be drawn; true is returned whenever a house is selected.
  OnObjectPictureDrawn();
  return true;
}

bool CBarMenuBase::DrawTitle(const char* pszText) {
  // Titles go in a 496-by-20 band at the plate's top left.
  return DrawText(pszText, KivRect{4, 2, 500, 22}, 900, 2053, kWhite, false);
}

bool CBarMenuBase::DrawDescription(const char* pszText) {
  // The workers' menu leaves room for its meter's icon.
  const int32_t dx = m_nType == 2 ? 20 : 0;
  return DrawText(pszText, KivRect{128 + dx, 22, 360 + dx, 142}, 750, 2053, kWhite, false);
}

bool CBarMenuBase::DrawCaption(const char* pszText, bool bSmall) {
  return DrawText(pszText, KivRect{2, 115, 126, 142}, bSmall ? 686 : 750, 2048, kWhite, false);
}

bool CBarMenuBase::DrawCentredLine(const char* pszText) {
  return DrawText(pszText, KivRect{425, 20, 825, 44}, 950, 2048, kWhite, false);
}

bool CBarMenuBase::DrawTextAt(const char* pszText, int32_t x, int32_t y) {
  return DrawText(pszText, KivRect{x - 169, y - 13, x + 169, y + 13}, 950, 2048, kWhite, false);
}

bool CBarMenuBase::DrawTextInRect(const char* pszText, const KivRect& rc) {
  return DrawText(pszText, rc, 900, 2053, kWhite, false);
}

bool CBarMenuBase::DrawSmallTextInRect(const char* pszText, const KivRect& rc) {
  return DrawText(pszText, rc, 750, 2053, kWhite, false);
}

bool CBarMenuBase::DrawLocalizedTitle(const char* pszKey) {
  char szText[1022] = {};
  GetLocalizedText("", szText, sizeof(szText), pszKey);
  return DrawTitle(szText);
}

bool CBarMenuBase::DrawLocalizedCentredLine(const char* pszKey) {
  char szText[252] = {};
  GetLocalizedText("", szText, sizeof(szText), pszKey);
  return DrawCentredLine(szText);
}

bool CBarMenuBase::DrawLocalizedTextAt(const char* pszKey, int32_t x, int32_t y) {
  char szText[252] = {};
  GetLocalizedText("", szText, sizeof(szText), pszKey);
  return DrawTextAt(szText, x, y);
}

bool CBarMenuBase::DrawPriceLabels(int32_t nCtrlId, const char* pszAbove, const char* pszBelow) {
  CImage* pPlate = GetBarPlateImage();
  CKivGuiCtrl* pCtrl = InterfaceHost().IsPlayRunning() ? g_PlayGuiList.FindCtrl(nCtrlId) : nullptr;
  if (pPlate == nullptr || pCtrl == nullptr)
    return false;
  // Screen points onto the plate, with the bar at rest.
  const int32_t cx = pPlate->m_nWidth / 2, cy = pPlate->m_nHeight / 2;
  // Screen points become plate points by measuring from 512,716 and adding the plate's centre. For
  // example, a plate 1001 wide has cx 500, so a control whose left edge is at 600 maps to x1 588.
  const int32_t x1 = cx + pCtrl->m_nLeft - 512, x2 = cx + pCtrl->m_nRight - 512;
  const int32_t ty = cy + pCtrl->m_nTop - 716, by = cy + pCtrl->m_nBottom - 716;
  if (pszAbove != nullptr && pszAbove[0] != '\0')
    DrawText(pszAbove, KivRect{x1 - 15, ty - 10, x2 + 15, ty + 2}, 600, 2066, kWhite, false);
  if (pszBelow != nullptr && pszBelow[0] != '\0')
    DrawText(pszBelow, KivRect{x1 - 15, by, x2 + 15, by + 12}, 600, 2065, kWhite, false);
  // True even when neither label was drawn.
  return true;
}

bool CBarMenuBase::DrawMeterFrame() {
  // Frame 2 is drawn, and a missing set is ignored.
  DrawImageByName("GAME_BAR_METERS", 2, 402, 67);
  return true;
}

bool CBarMenuBase::DrawMeterWithIcon(int32_t nIconFrame) {
  DrawImageByName("GAME_BAR_METERS", 2, 625, 60);
  DrawImageByName("GAME_BAR_METERS_ICONS", nIconFrame, 499, 60);
  return true;
}

bool CBarMenuBase::DrawNamedMeter(const char* pszName) {
  char szSet[64] = {};
  // A null name looks up the set "GAME_BAR_METERS_". Long names are cut to 63 characters.
  std::snprintf(szSet, sizeof(szSet), "GAME_BAR_METERS_%s", pszName != nullptr ? pszName : "");
  DrawImageByName(szSet, 2, 625, 67);
  return true;
}

// --- Shared helpers -----------------------------------------------------------------------------------------

HouseRecord* GetSelectedPlotHouse() {
  PlotRecord* pPlot = GetSelectedPlot();
  return pPlot != nullptr ? &pPlot->House : nullptr;
}

void RemoveBarControl(int32_t nId) {
  // Ids with no control are skipped.
  if (CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(nId))
    g_PlayGuiList.RemoveCtrl(pCtrl);
}

void RemoveBarControls(int32_t nFirst, int32_t nLast) {
  // Both ends are included; nLast below nFirst removes nothing.
  for (int32_t nId = nFirst; nId <= nLast; ++nId)
    RemoveBarControl(nId);
}

bool IsFirstTownButton(int32_t nCtrlId) {
  // True for every id except 3061, but only in the first town of the first track.
  return CLevelMgr::IsTrackOneTownOne() && nCtrlId != kFirstTownFreeButton;
}

bool IsPlotOnMarket(const PlotRecord* pPlot) {
  // A plot counts as on the market only in states 3 and 7.
  return pPlot != nullptr && (pPlot->nState == 3 || pPlot->nState == 7);
}

namespace {

// The right edge of a text row of the plate between nTop and nBottom that starts at nLeft: nRight, or short of
// the first bar button standing in the row's band to its right. The more features a level has, the more buttons
// a menu shows and the further left they start, into the rows' own width; the text then shrinks to fit.
int32_t RowRightEdge(int32_t nLeft, int32_t nTop, int32_t nBottom, int32_t nRight) {
  // A control narrows the row when its height overlaps the band and its left edge lies right of
  // nLeft. The edge moves to 6 short of that left edge. For example, a button at plate x 300 turns
  // a right edge of 346 into 294. Controls further left do not count.
  constexpr int32_t kGapBeforeButton = 6;
  CImage* pPlate = GetBarPlateImage();
  if (pPlate == nullptr || !InterfaceHost().IsPlayRunning())
    return nRight;
  // Screen points onto the plate, with the bar at rest (as the price labels place them).
  const int32_t cx = pPlate->m_nWidth / 2, cy = pPlate->m_nHeight / 2;
  for (int32_t i = 0; i < g_PlayGuiList.GetCount(); ++i) {
    const CKivGuiCtrl* pCtrl = g_PlayGuiList.GetAt(i);
    if (pCtrl == nullptr || pCtrl->m_nId < kBarCtrlIdFirst || pCtrl->m_nId > kBarCtrlIdLast)
      continue;
    const int32_t x1 = cx + pCtrl->m_nLeft - 512;
    const int32_t y1 = cy + pCtrl->m_nTop - 716, y2 = cy + pCtrl->m_nBottom - 716;
    if (y2 >= nTop && y1 <= nBottom && x1 > nLeft)
      nRight = std::min(nRight, x1 - kGapBeforeButton);
  }
  return nRight;
}

// nBottom, or the plate's lowest row the window shows with the bar in view (less a small margin), when that is
// higher: the bar's foot hangs below the window, and a text that ran down there would lose its last line.
int32_t VisiblePlateBottom(int32_t nBottom) {
  constexpr int32_t kMarginAboveWindowBottom = 3;
  const CSprite* pDisplay = GetCurrentTabDisplaySprite();
  const CImage* pTab = pDisplay != nullptr ? pDisplay->GetImage() : nullptr;
  const CImage* pPlate = GetBarPlateImage();
  if (pTab == nullptr || pPlate == nullptr || pTab->m_nHeight <= 0)
    return nBottom;
  // The plate's top on screen when the bar is at rest.
  const int32_t nPlateTop = GetBarRestY() - pTab->m_nCentreY + kPlateCentreY - pPlate->m_nHeight / 2;
  // Converts the window's bottom, less one pixel and the margin, into plate rows. For example, a
  // view bottom of 768 and a plate top of 660 give 104, which replaces a bottom of 120.
  return std::min(nBottom, g_GameViewRect.nBottom - 1 - kMarginAboveWindowBottom - nPlateTop);
}

}  // namespace

bool DrawRowText(CBarMenuBase* pMenu, int32_t nRow, const char* pszText, bool bNoIcon) {
  if (pMenu == nullptr || !IsRow(nRow))
    return false;
  const int32_t y = RowY(pMenu, nRow);
  // Text starts 128 in without an icon. With an icon it starts at 156, clear of the icon drawn at
  // 144.
  const int32_t nLeft = pMenu->m_nTextOriginX + (bNoIcon ? 128 : 156);
  // The row's band runs from 6 above its centre to 8 below.
  const int32_t nRight = RowRightEdge(nLeft, y - 6, y + 8, pMenu->m_nTextOriginX + 346);
  return pMenu->DrawText(pszText, KivRect{nLeft, y - 6, nRight, y + 8}, 750, 2053, kWhite, false);
}

bool DrawRowIcon(int32_t nRow, CBarMenuBase* pMenu, const char* pszIcon, bool bMet) {
  if (pMenu == nullptr || pszIcon == nullptr || !IsRow(nRow))
    return false;
  char szSet[64] = {};
  std::snprintf(szSet, sizeof(szSet), "GAME_BAR_ICONS_%s", pszIcon);
  // Frame 2 marks a met requirement and frame 3 an unmet one.
  return pMenu->DrawImageByName(szSet, bMet ? 2 : 3, pMenu->m_nTextOriginX + 144, RowY(pMenu, nRow));
}

bool DrawWideRowText(CBarMenuBase* pMenu, int32_t nRow, const char* pszText, int32_t nExtraWidth) {
  if (pMenu == nullptr || !IsRow(nRow))
    return false;
  const int32_t x0 = pMenu->m_nTextOriginX;
  // The text starts 1 above the row's step and runs down to the visible bottom, so it can take
  // several rows.
  const int32_t y0 = pMenu->m_nTextOriginY + 19 * nRow;
  const int32_t nBottom = VisiblePlateBottom(120);
  const int32_t nRight = RowRightEdge(x0 + 128, y0 - 1, nBottom, x0 + 346 + nExtraWidth);
  return pMenu->DrawText(pszText, KivRect{x0 + 128, y0 - 1, nRight, nBottom}, 750, 2053, kWhite, false);
}

bool DrawValueLine(CBarMenuBase* pMenu, int32_t nRow, const char* pszText, int64_t nAmount) {
  char szMoney[kFormatBufferSize] = {};
  // The amount is clamped before formatting. The line is drawn without the icon column.
  FormatMoney(szMoney, ClampToInt32(nAmount));
  char szLine[256] = {};
  std::snprintf(szLine, sizeof(szLine), "%s %s", pszText != nullptr ? pszText : "", szMoney);
  return DrawRowText(pMenu, nRow, szLine, true);
}

bool DrawLocalizedValueLine(const char* pszKey, CBarMenuBase* pMenu, int32_t nRow, int64_t nAmount) {
  char szText[120] = {};
  GetLocalizedText("", szText, sizeof(szText), pszKey);
  return DrawValueLine(pMenu, nRow, szText, nAmount);
}

bool DrawLocalizedWideRow(const char* pszKey, CBarMenuBase* pMenu, int32_t nRow, int32_t nExtraWidth) {
  char szText[404] = {};
  GetLocalizedText("", szText, sizeof(szText), pszKey);
  return DrawWideRowText(pMenu, nRow, szText, nExtraWidth);
}

bool DrawLocalizedRow5(const char* pszKey, CBarMenuBase* pMenu) {
  char szText[252] = {};
  GetLocalizedText("", szText, sizeof(szText), pszKey);
  return DrawRowText(pMenu, 5, szText, true);
}

bool DrawMoneyRequirement(CBarMenuBase* pMenu, int32_t nRow, int64_t nValue, bool bMet) {
  char szMoney[kFormatBufferSize] = {};
  FormatMoney(szMoney, ClampToInt32(nValue));
  // The amount is clamped first, so a huge price shows the int32 maximum.
  return DrawVarRow(pMenu, nRow, "KIS_BASE_1", "Money", szMoney, "MONEY", bMet);
}

bool DrawOfferRequirement(CBarMenuBase* pMenu, int32_t nRow, int64_t nValue, bool bMet) {
  char szMoney[kFormatBufferSize] = {};
  FormatMoney(szMoney, ClampToInt32(nValue));
  return DrawVarRow(pMenu, nRow, "KIS_BASE_OFFER", "Money", szMoney, "MONEY", bMet);
}

bool DrawWorkersRequirement(CBarMenuBase* pMenu, int32_t nRow, int32_t nValue, bool bMet) {
  char szAmount[kFormatBufferSize] = {};
  // Plain digits here, while materials are grouped with separators.
  std::snprintf(szAmount, sizeof(szAmount), "%d", nValue);
  return DrawVarRow(pMenu, nRow, "KIS_BASE_2", "Amount", szAmount, "WORKERS", bMet);
}

bool DrawMaterialsRequirement(CBarMenuBase* pMenu, int32_t nRow, int32_t nValue, bool bMet) {
  char szAmount[kFormatBufferSize] = {};
  FormatNumberWithSeparators(nValue, szAmount, nullptr);
  return DrawVarRow(pMenu, nRow, "KIS_BASE_3", "Amount", szAmount, "MATERIALS", bMet);
}

bool DrawWorkshopRequirement(CBarMenuBase* pMenu, int32_t nRow, int32_t nValue, bool bMet) {
  // Met and unmet requirements use different keys; both take the same number.
  return DrawNumberRow(pMenu, nRow, bMet ? "KIS_BASE_6" : "KIS_BASE_7", nValue, "WORKSHOP", bMet);
}

bool DrawGardenCenterRequirement(CBarMenuBase* pMenu, int32_t nRow, int32_t nValue, bool bMet) {
  return DrawNumberRow(pMenu, nRow, bMet ? "KIS_BASE_14" : "KIS_BASE_15", nValue, "GARDENCENTER", bMet);
}

bool DrawSawmillRequirement(CBarMenuBase* pMenu, int32_t nRow, int32_t nValue, bool bMet) {
  return DrawNumberRow(pMenu, nRow, bMet ? "KIS_BASE_8" : "KIS_BASE_9", nValue, "SAWMILL", bMet);
}

bool DrawBusinessCenterRequirement(CBarMenuBase* pMenu, int32_t nRow, int32_t nValue, bool bMet) {
  return DrawNumberRow(pMenu, nRow, bMet ? "KIS_BASE_20" : "KIS_BASE_21", nValue, "BUSINESSCENTER", bMet);
}

bool DrawRealEstateRequirement(CBarMenuBase* pMenu, int32_t nRow, int32_t nValue, bool bMet) {
  return DrawNumberRow(pMenu, nRow, bMet ? "KIS_BASE_24" : "KIS_BASE_25", nValue, "REALESTATE", bMet);
}

bool DrawPermitRequirement(CBarMenuBase* pMenu, int32_t nRow, int32_t nValue, bool bMet) {
  return DrawNumberRow(pMenu, nRow, bMet ? "KIS_BASE_10" : "KIS_BASE_11", nValue, "PERMIT", bMet);
}

void SetBarCtrlHighlight(CKivGuiCtrl* pCtrl, bool bOn) {
  if (pCtrl == nullptr)
    return;
  // The blink phase shows the hover frame, which is what draws the eye; the control still takes its click.
  if (bOn)
    pCtrl->AddFlags(kBarCtrlHighlight | kKivGuiBlinkPhase);
  else
    pCtrl->ClearFlags(kBarCtrlHighlight | kKivGuiBlinkPhase);
}
