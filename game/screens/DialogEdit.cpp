// The text-entry fields and the dialog base that owns them.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Src/core/KivStringEncoding.h"
#include "Src/graphics/KivText.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "game/base/GameDrawUtils.h"
#include "game/base/GameUtils.h"
#include "game/base/MainWindow.h"
#include "game/screens/Dialogs.h"
#include "game/world/SoundCues.h"
#include "platform/os/Clock.h"
#include "platform/window/Window.h"

namespace {

constexpr int32_t kCmdPaste = 40102;
constexpr int32_t kBackspace = 8;
constexpr int32_t kTab = 9;
constexpr const char* kEditSet = "GAME_DIALOGS_EDITS";
// The field's picture draws its frame on the box's edge: the text keeps this far inside it on either side.
constexpr int32_t kTextInnerMargin = 8;

// The characters a field takes, typed or pasted.
bool IsTypableChar(int32_t nChar) {
  return nChar >= 32 && nChar <= 126;
}

// Cuts the text to at most nMax bytes, before a character the cut would split.
void CutText(char* pszText, int32_t nMax) {
  pszText[Kiv_Utf8CutLength(pszText, static_cast<size_t>(nMax))] = '\0';
}

int32_t TextLength(const TextEntryField& field) {
  return static_cast<int32_t>(strnlen(field.szText, sizeof(field.szText)));
}

GameTextLayout FieldLayout(const TextEntryField& field) {
  GameTextLayout layout;
  std::snprintf(layout.m_Text.m_szFontName, sizeof(layout.m_Text.m_szFontName), "%s", "Title");
  layout.m_Text.m_nSizeX = 1200;
  layout.m_Text.m_nSizeY = 1200;
  layout.m_Text.m_nColor = 0xD2D2D2;
  layout.m_Text.m_uAlpha = 255;
  layout.m_Text.m_nFlags = 0xC14;
  layout.m_rc = {field.rcBox.nLeft + kTextInnerMargin, field.rcBox.nTop + 3, field.rcBox.nRight - kTextInnerMargin,
                 field.rcBox.nBottom - 1};
  return layout;
}

// Where the ink of the characters [nFrom, nTo) followed by the cursor ends on the pane, the line starting at the
// layout's left edge: measured unclipped, so a line that runs past the box says so.
int32_t CursorRightEnd(const GameTextLayout& layout, const char* pszText, int32_t nFrom, int32_t nTo) {
  std::string sLine(pszText + nFrom, static_cast<size_t>(nTo - nFrom));
  sLine += '_';
  GameTextLayout measure = layout;
  measure.m_Text.m_nFlags &= ~static_cast<int32_t>(kKivTextClipToRect);
  KivRect rc{};
  return DrawTextWithLayout(measure, nullptr, sLine.c_str(), &rc) ? rc.nRight : layout.m_rc.nLeft;
}

// The first character drawn moves so that the caret and its cursor stand inside the box; once text before the
// caret was removed, the characters scrolled out before the view come back as far as the box holds them.
void ScrollToCaret(TextEntryField* pField, const GameTextLayout& layout) {
  const char* pszText = pField->szText;
  const int32_t nLength = TextLength(*pField);
  const int32_t nCaret = GetTextEntryCaret(pField);
  const auto Fits = [&](int32_t nFrom, int32_t nTo) {
    return CursorRightEnd(layout, pszText, nFrom, nTo) <= layout.m_rc.nRight;
  };
  // The lowest start in [nLow, nHigh] from which the characters up to nTo fit (nHigh always does).
  const auto FirstFitting = [&](int32_t nLow, int32_t nHigh, int32_t nTo) {
    while (nLow < nHigh) {
      const int32_t nMid = nLow + (nHigh - nLow) / 2;
      if (Fits(nMid, nTo))
        nHigh = nMid;
      else
        nLow = nMid + 1;
    }
    return nLow;
  };
  int32_t& nScroll = pField->nScroll;
  nScroll = std::clamp(nScroll, 0, nCaret);
  if (!Fits(nScroll, nCaret))
    nScroll = FirstFitting(nScroll + 1, nCaret, nCaret);
  else if (nScroll > 0 && Fits(nScroll - 1, nLength))
    nScroll = FirstFitting(0, nScroll - 1, nLength);
}

// Typing or moving the caret shows the cursor at once and starts its blink again.
void ShowCursorNow(TextEntryField* pField) {
  pField->bCursorShown = 1;
  pField->uNextBlink = plat::GetTickMs() + static_cast<uint32_t>(pField->nBlinkMs);
  pField->bDirty = 1;
}

}  // namespace

void InitTextEntryField(TextEntryField* pField, int32_t nId, int32_t x, int32_t y) {
  if (pField == nullptr)
    return;
  pField->szText[0] = '\0';
  pField->szDisplay[0] = '\0';
  pField->nId = nId;
  pField->nMaxLength = kTextEntryMaxLength;
  pField->nBlinkMs = kTextEntryBlinkMs;
  pField->bCursorShown = 0;
  pField->bFocused = 0;
  pField->uNextBlink = 0;
  pField->bDirty = 1;
  pField->nInitX = x;
  pField->nInitY = y;
  pField->nCaretBack = 0;
  pField->nScroll = 0;
}

bool AddTextEntryField(CDialogEditBase* pDialog, TextEntryField* pField, int32_t nId, int32_t x, int32_t y,
                       const char* pszInitial) {
  if (pField == nullptr)
    return false;
  pField->pOwner = pDialog;
  pField->x = x;
  pField->y = y;
  InitTextEntryField(pField, nId, x, y);
  if (pDialog == nullptr || pDialog->GetPaneImage() == nullptr)
    return false;
  if (pszInitial != nullptr && pszInitial[0] != '\0') {
    std::snprintf(pField->szText, sizeof(pField->szText), "%s", pszInitial);
    CutText(pField->szText, kTextEntryFillLength);
    pField->bDirty = 1;
  }
  pField->rcBox = {x - 180, y - 18, x + 179, y + 17};
  pField->rcHit = pField->rcBox;
  pDialog->PaneToScreen(pField->rcBox.nLeft, pField->rcBox.nTop, &pField->rcHit.nLeft, &pField->rcHit.nTop);
  pDialog->PaneToScreen(pField->rcBox.nRight, pField->rcBox.nBottom, &pField->rcHit.nRight, &pField->rcHit.nBottom);
  return DrawTextEntryField(pField);
}

const char* GetTextEntryDisplay(TextEntryField* pField) {
  if (pField->bFocused != 0 && pField->bCursorShown != 0) {
    const size_t nLength = std::min(std::strlen(pField->szText), sizeof(pField->szDisplay) - 2);
    std::memcpy(pField->szDisplay, pField->szText, nLength);
    pField->szDisplay[nLength] = '_';
    pField->szDisplay[nLength + 1] = '\0';
    return pField->szDisplay;
  }
  return pField->szText;
}

bool DrawTextEntryField(TextEntryField* pField) {
  if (pField == nullptr || pField->pOwner == nullptr)
    return false;
  CImage* pPane = pField->pOwner->GetPaneImage();
  if (pPane == nullptr)
    return false;
  CImageSet* pSet = pField->pOwner->GetScene()->m_pImageMgr != nullptr
                        ? pField->pOwner->GetScene()->m_pImageMgr->FindImageSet(kEditSet)
                        : nullptr;
  if (pSet != nullptr)
    DrawImageAtHotSpot(pPane, pSet->GetImage(pField->bFocused != 0 ? 2 : 1), pField->x, pField->y);
  const GameTextLayout layout = FieldLayout(*pField);
  ScrollToCaret(pField, layout);
  const bool bCursor = pField->bFocused != 0 && pField->bCursorShown != 0;
  const int32_t nCaret = GetTextEntryCaret(pField);
  const bool bCaretAtEnd = nCaret == TextLength(*pField);
  // The box clips what runs past its right edge.
  std::string sShown(pField->szText + pField->nScroll);
  if (bCursor && bCaretAtEnd)
    sShown += '_';
  if (!sShown.empty())
    DrawTextInImage(sShown.c_str(), pPane, layout);
  if (bCursor && !bCaretAtEnd) {
    // Inside the text the cursor underlines the character after the caret, where a typed one would go.
    GameTextLayout cursor = layout;
    cursor.m_rc.nLeft +=
        CursorRightEnd(layout, pField->szText, pField->nScroll, nCaret) - CursorRightEnd(layout, pField->szText, 0, 0);
    DrawTextInImage("_", pPane, cursor);
  }
  pField->bDirty = 0;
  return true;
}

void TypeIntoTextEntryField(int32_t nChar, TextEntryField* pField) {
  if (pField == nullptr)
    return;
  const int32_t nLength = TextLength(*pField);
  const int32_t nCaret = GetTextEntryCaret(pField);
  char* pszCaret = pField->szText + nCaret;
  // The caret is counted from the end, so it stays behind the character typed or after the one removed.
  if (nChar == kBackspace) {
    if (nCaret == 0)
      return;
    std::memmove(pszCaret - 1, pszCaret, static_cast<size_t>(nLength - nCaret + 1));
  } else if (IsTypableChar(nChar)) {
    if (nLength >= pField->nMaxLength || nLength >= kTextEntryTextSize - 2)
      return;
    std::memmove(pszCaret + 1, pszCaret, static_cast<size_t>(nLength - nCaret + 1));
    *pszCaret = static_cast<char>(nChar);
  } else {
    return;
  }
  ShowCursorNow(pField);
  PlayNamedSound("GAME_TICK");
}

int32_t GetTextEntryCaret(const TextEntryField* pField) {
  const int32_t nLength = TextLength(*pField);
  return nLength - std::clamp(pField->nCaretBack, 0, nLength);
}

bool MoveTextEntryCaret(int32_t nKey, TextEntryField* pField) {
  if (pField == nullptr)
    return false;
  const int32_t nLength = TextLength(*pField);
  int32_t& nBack = pField->nCaretBack;
  nBack = std::clamp(nBack, 0, nLength);
  switch (nKey) {
    case plat::VK_LEFT:
      nBack = std::min(nBack + 1, nLength);
      break;
    case plat::VK_RIGHT:
      nBack = std::max(nBack - 1, 0);
      break;
    case plat::VK_HOME:
      nBack = nLength;
      break;
    case plat::VK_END:
      nBack = 0;
      break;
    case plat::VK_DELETE:
      if (nBack > 0) {
        char* pszCaret = pField->szText + (nLength - nBack);
        std::memmove(pszCaret, pszCaret + 1, static_cast<size_t>(nBack));
        --nBack;
      }
      break;
    default:
      return false;
  }
  ShowCursorNow(pField);
  return true;
}

CDialogEditBase::~CDialogEditBase() {
  ClearFields();
}

void CDialogEditBase::ClearFields() {
  for (TextEntryField& field : m_Fields)
    field = TextEntryField{};
  m_nFieldCount = 0;
}

void CDialogEditBase::Reset() {
  ClearFields();
  CDialogBaseState::Reset();
}

bool CDialogEditBase::AddField(int32_t nId, int32_t x, int32_t y, const char* pszInitial) {
  if (m_nFieldCount >= kEditMaxFields)
    return false;
  TextEntryField* pField = &m_Fields[m_nFieldCount];
  if (!AddTextEntryField(this, pField, nId, x, y, pszInitial))
    return false;
  if (m_nFieldCount == 0) {
    pField->bFocused = 1;
    pField->bDirty = 1;
  }
  ++m_nFieldCount;
  return true;
}

TextEntryField* CDialogEditBase::GetField(int32_t nIndex) {
  return nIndex >= 0 && nIndex < m_nFieldCount ? &m_Fields[nIndex] : nullptr;
}

TextEntryField* CDialogEditBase::GetFocusedField() {
  for (int32_t i = 0; i < m_nFieldCount; ++i)
    if (m_Fields[i].bFocused != 0)
      return &m_Fields[i];
  return m_nFieldCount > 0 ? &m_Fields[0] : nullptr;
}

TextEntryField* CDialogEditBase::GetFieldAt(int32_t x, int32_t y) {
  // The box is taken where the pane stands now, so a click lands right while the pane still moves.
  int32_t px = x, py = y;
  ScreenToPane(x, y, &px, &py);
  for (int32_t i = 0; i < m_nFieldCount; ++i) {
    const KivRect& rc = m_Fields[i].rcBox;
    if (px >= rc.nLeft && px <= rc.nRight && py >= rc.nTop && py <= rc.nBottom)
      return &m_Fields[i];
  }
  return nullptr;
}

const char* CDialogEditBase::GetFieldText(int32_t nId) {
  for (int32_t i = 0; i < m_nFieldCount; ++i)
    if (m_Fields[i].nId == nId)
      return m_Fields[i].szText;
  return nullptr;
}

bool CDialogEditBase::RemoveFieldWithIdOne() {
  for (int32_t i = 0; i < m_nFieldCount; ++i) {
    if (m_Fields[i].nId != 1)
      continue;
    for (int32_t j = i; j + 1 < m_nFieldCount; ++j)
      m_Fields[j] = m_Fields[j + 1];
    m_Fields[--m_nFieldCount] = TextEntryField{};
    return true;
  }
  return false;
}

void CDialogEditBase::MoveFocus(int32_t nStep) {
  if (m_nFieldCount < 2)
    return;
  int32_t nCurrent = 0;
  for (int32_t i = 0; i < m_nFieldCount; ++i) {
    if (m_Fields[i].bFocused != 0) {
      nCurrent = i;
      break;
    }
  }
  for (int32_t i = 0; i < m_nFieldCount; ++i) {
    m_Fields[i].bFocused = 0;
    m_Fields[i].bDirty = 1;
  }
  TextEntryField& next = m_Fields[(nCurrent + nStep + m_nFieldCount) % m_nFieldCount];
  next.bFocused = 1;
  next.bDirty = 1;
}

void CDialogEditBase::FocusNextField() {
  MoveFocus(1);
}

void CDialogEditBase::FocusPreviousField() {
  MoveFocus(-1);
}

void CDialogEditBase::UpdateTextEntryFields() {
  const uint32_t uNow = plat::GetTickMs();
  for (int32_t i = 0; i < m_nFieldCount; ++i) {
    TextEntryField& field = m_Fields[i];
    if (static_cast<int32_t>(uNow - field.uNextBlink) >= 0) {
      field.bCursorShown = field.bCursorShown != 0 ? 0 : 1;
      field.bDirty = 1;
      field.uNextBlink = uNow + static_cast<uint32_t>(field.nBlinkMs);
    }
    // The edit picture is opaque, so drawing the field again covers its old text.
    if (field.bDirty != 0)
      DrawTextEntryField(&field);
  }
}

bool CDialogEditBase::Update() {
  if (IsInteractive())
    UpdateTextEntryFields();
  m_CtrlList.Update();
  RedrawDialog();
  return true;
}

bool CDialogEditBase::OnChar(uintptr_t wParam, intptr_t) {
  if (!IsInteractive())
    return false;
  TextEntryField* pField = GetFocusedField();
  if (pField == nullptr)
    return false;
  TypeIntoTextEntryField(static_cast<int32_t>(wParam), pField);
  return true;
}

bool CDialogEditBase::OnKeyDown(uintptr_t wParam, intptr_t lParam) {
  if (IsInteractive() && wParam == static_cast<uintptr_t>(kTab)) {
    if (IsGameShiftDown())
      FocusPreviousField();
    else
      FocusNextField();
    return true;
  }
  if (IsInteractive() && MoveTextEntryCaret(static_cast<int32_t>(wParam), GetFocusedField()))
    return true;
  return CDialogBaseState::OnKeyDown(wParam, lParam);
}

bool CDialogEditBase::OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) {
  if (!IsInteractive())
    return true;
  TextEntryField* pHit = GetFieldAt(x, y);
  if (pHit == nullptr) {
    m_CtrlList.OnLButtonDown(nKeys, x, y);
    return true;
  }
  for (int32_t i = 0; i < m_nFieldCount; ++i) {
    m_Fields[i].bFocused = 0;
    m_Fields[i].bDirty = 1;
  }
  pHit->bFocused = 1;
  return true;
}

bool CDialogEditBase::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  if (nId != kCmdPaste)
    return CDialogBaseState::OnCommand(nCode, nId, lParam);
  char szClip[kClipboardTextSize] = {};
  TextEntryField* pField = GetFocusedField();
  if (GetClipboardText(szClip) && szClip[0] != '\0' && pField != nullptr) {
    // A paste takes what typing takes (printable characters only: no line ends, tabs or control bytes), goes in
    // at the caret and stops at what the field keeps.
    const int32_t nCaret = GetTextEntryCaret(pField);
    const std::string sAfter(pField->szText + nCaret);
    size_t nLength = static_cast<size_t>(nCaret);
    const auto nMax = static_cast<size_t>(std::clamp(pField->nMaxLength, 0, kTextEntryFillLength));
    for (const char* p = szClip; *p != '\0' && nLength + sAfter.size() < nMax; ++p)
      if (IsTypableChar(static_cast<uint8_t>(*p)))
        pField->szText[nLength++] = *p;
    std::memcpy(pField->szText + nLength, sAfter.c_str(), sAfter.size() + 1);
    pField->bDirty = 1;
  }
  return true;
}

bool CDialogEditBase::RestorePane() {
  const bool bRestored = CDialogBaseState::RestorePane();
  for (int32_t i = 0; i < m_nFieldCount; ++i)
    DrawTextEntryField(&m_Fields[i]);
  return bRestored;
}
