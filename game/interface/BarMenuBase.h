// The base of every bottom-bar menu: its life (open, close, rebuild, reopen), its buttons and labels in the
// play screen's control list, hover tracking with the press-and-hold preview on touch devices, and the
// drawing helpers that paint into the menu plate, which the current tab then shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/graphics/KivTex.h"

class CImage;
class CImageSet;
class CKivGuiCtrl;
struct PlotRecord;
struct HouseRecord;

// Bar controls take ids 3000-5999; menu meters are sprites 42000-42999.
inline constexpr int32_t kBarCtrlIdFirst = 3000;
inline constexpr int32_t kBarCtrlIdLast = 5999;
inline constexpr int32_t kBarMeterIdFirst = 42000;
inline constexpr int32_t kBarMeterIdLast = 42999;
// The bar display's y at rest: bar sprites keep their offset from it.
inline constexpr int32_t kBarRestY = 695;
// The bar menus' value rows and descriptions end short of this x, left of the menus' buttons.
inline constexpr int32_t kBarMenuInfoRight = 360;
// The logic game value where a bar sprite (button or meter) keeps its y offset from the bar display.
inline constexpr int kBarOffsetGameValue = 0;
inline constexpr int32_t kMaxBarLabels = 32;
inline constexpr int32_t kBarLabelChars = 61;

struct BarLabel {
  char szText[128] = {};
  int32_t x = 0;
  int32_t nWidth = 0;
  int32_t dy = 0;
  bool bOutline = false;
};

class CBarMenuBase {
public:
  CBarMenuBase() = default;
  virtual ~CBarMenuBase();
  CBarMenuBase(const CBarMenuBase&) = delete;
  CBarMenuBase& operator=(const CBarMenuBase&) = delete;

  virtual bool Open(int32_t nType);
  virtual void Close();
  virtual void Reset();
  virtual const char* GetPlateName() { return nullptr; }
  virtual int32_t GetTab() { return 0; }
  virtual void Redraw();
  virtual int32_t Update();
  virtual bool OnCommand(int32_t /*nId*/) { return false; }
  virtual bool Reopen();
  virtual bool OnHoverChanged(int32_t nId);
  virtual bool OnDisabledClick(int32_t /*nId*/) { return false; }
  virtual bool StartLoopSound() { return true; }
  virtual bool StopLoopSound() { return true; }
  virtual bool DrawObjectPicture();
  virtual bool DrawIcon(CImageSet* pSet, int32_t nFrame);
  virtual bool DrawIconByName(const char* pszSet, int32_t nFrame);
  virtual bool DrawTitle(const char* pszText);
  virtual bool DrawDescription(const char* pszText);
  virtual bool DrawCaption(const char* pszText, bool bSmall);
  virtual bool DrawCentredLine(const char* pszText);
  virtual bool DrawTextAt(const char* pszText, int32_t x, int32_t y);
  virtual bool DrawImage(CImageSet* pSet, int32_t nFrame, int32_t x, int32_t y);
  virtual bool DrawImageByName(const char* pszSet, int32_t nFrame, int32_t x, int32_t y);
  virtual bool DrawTextInRect(const char* pszText, const KivRect& rc);
  virtual bool DrawSmallTextInRect(const char* pszText, const KivRect& rc);
  virtual bool DrawLocalizedTitle(const char* pszKey);
  virtual bool DrawLocalizedCentredLine(const char* pszKey);
  virtual bool DrawLocalizedTextAt(const char* pszKey, int32_t x, int32_t y);
  virtual void RepositionBarControls();
  // Null cursor in, null out.
  virtual uint8_t* Save(uint8_t* pCursor);
  // Reads from a bounded cursor; null when the bytes run out.
  virtual const uint8_t* Restore(const uint8_t* pCursor, const uint8_t* pEnd);
  virtual bool CreateButtons() { return true; }
  virtual bool AddButton(int32_t nId, int32_t x, int32_t y, const char* pszSet, bool bDisabled, bool bPlain,
                         int32_t nInflate, bool bDecal);
  virtual bool AddButtonWithLabel(int32_t nId, int32_t x, int32_t y, const char* pszSet, const char* pszLabel,
                                  bool bDisabled, bool bPlain, int32_t nInflate, int32_t nExtraWidth, bool bDecal,
                                  bool bOutline);
  virtual bool AddButtonWithLocalizedLabel(int32_t nId, int32_t x, int32_t y, const char* pszSet, const char* pszKey,
                                           bool bDisabled, bool bPlain, int32_t nInflate, int32_t nExtraWidth,
                                           bool bDecal, bool bOutline);
  virtual void RemoveButtons() {}
  virtual CKivGuiCtrl* AddLocalizedButtonGetCtrl(int32_t nId, int32_t x, int32_t y, const char* pszSet,
                                                 const char* pszKey, bool bDisabled, bool bPlain, int32_t nInflate,
                                                 int32_t nExtraWidth, bool bOutline);
  virtual bool AddLabel(const char* pszText, int32_t x, int32_t nWidth, int32_t dy, bool bOutline);
  virtual bool CreateMeter() { return true; }
  virtual void RemoveMeter() {}
  virtual bool DrawTabPlate();
  virtual bool DrawContents();
  virtual bool CopyPlateToTab();
  virtual bool DrawPriceLabels(int32_t nCtrlId, const char* pszAbove, const char* pszBelow);
  virtual bool DrawText(const char* pszText, const KivRect& rc, int32_t nSize, uint32_t uFlags, uint32_t uColor,
                        bool bOutline);
  virtual bool DrawLocalizedText(const char* pszKey, const KivRect& rc, int32_t nSize, uint32_t uFlags, uint32_t uColor,
                                 bool bOutline);
  virtual bool DrawMeterFrame();
  virtual bool DrawMeterWithIcon(int32_t nIconFrame);
  virtual bool DrawNamedMeter(const char* pszName);
  virtual bool OnObjectPictureDrawn() { return true; }
  virtual bool Rebuild();
  virtual void SetMeterRect(int32_t xCentre, int32_t nWidth);

  int32_t m_nType = 0;
  int32_t m_nHoveredId = 0;
  KivRect m_rcMeter{};
  int32_t m_nLabelCount = 0;
  BarLabel m_Labels[kMaxBarLabels];
  int32_t m_nTextOriginX = 0;
  int32_t m_nTextOriginY = 0;
  uint32_t m_uHoverTime = 0;
  int32_t m_nTippedId = 0;

protected:
  // The decal button AddButton made last (AddLocalizedButtonGetCtrl's answer).
  CKivGuiCtrl* m_pLastDecalButton = nullptr;
};

// Helpers the menu kinds share.
PlotRecord* GetSelectedPlot();
PlotRecord* GetPlot(int32_t nIndex);
HouseRecord* GetSelectedPlotHouse();
// Takes the bar control of that id off the play screen when it is there; the range form does so for every id
// from nFirst to nLast.
void RemoveBarControl(int32_t nId);
void RemoveBarControls(int32_t nFirst, int32_t nLast);
// Frame 1 of "GAME_BAR_MENUS_PLATES", looked up once; null when missing.
CImage* GetBarPlateImage();
// The screen point where the open menu's plate begins (its pixel 0, 0), as the current tab shows it.
bool GetBarMenuPlateOrigin(int32_t* px, int32_t* py);
bool DrawButtonLabels(CBarMenuBase* pMenu);
// The screen rectangle label n of the menu is written in, where the bar's plate stands now; false without one.
bool GetBarLabelRect(const CBarMenuBase* pMenu, int32_t nLabel, KivRect* pRect);
bool IsFirstTownButton(int32_t nCtrlId);
// The bar menus' texts that did not fit their rectangles even at the smallest size since the last call, each
// once ("text" in (left,top)-(right,bottom)); the list is emptied.
std::vector<std::string> TakeBarTextMisfits();
bool DrawRowText(CBarMenuBase* pMenu, int32_t nRow, const char* pszText, bool bNoIcon);
bool DrawRowIcon(int32_t nRow, CBarMenuBase* pMenu, const char* pszIcon, bool bMet);
bool DrawWideRowText(CBarMenuBase* pMenu, int32_t nRow, const char* pszText, int32_t nExtraWidth);
bool DrawValueLine(CBarMenuBase* pMenu, int32_t nRow, const char* pszText, int64_t nAmount);
bool DrawLocalizedValueLine(const char* pszKey, CBarMenuBase* pMenu, int32_t nRow, int64_t nAmount);
bool DrawLocalizedWideRow(const char* pszKey, CBarMenuBase* pMenu, int32_t nRow, int32_t nExtraWidth);
bool DrawLocalizedRow5(const char* pszKey, CBarMenuBase* pMenu);
bool DrawMoneyRequirement(CBarMenuBase* pMenu, int32_t nRow, int64_t nValue, bool bMet);
bool DrawOfferRequirement(CBarMenuBase* pMenu, int32_t nRow, int64_t nValue, bool bMet);
bool DrawWorkersRequirement(CBarMenuBase* pMenu, int32_t nRow, int32_t nValue, bool bMet);
bool DrawMaterialsRequirement(CBarMenuBase* pMenu, int32_t nRow, int32_t nValue, bool bMet);
bool DrawWorkshopRequirement(CBarMenuBase* pMenu, int32_t nRow, int32_t nValue, bool bMet);
bool DrawGardenCenterRequirement(CBarMenuBase* pMenu, int32_t nRow, int32_t nValue, bool bMet);
bool DrawSawmillRequirement(CBarMenuBase* pMenu, int32_t nRow, int32_t nValue, bool bMet);
bool DrawBusinessCenterRequirement(CBarMenuBase* pMenu, int32_t nRow, int32_t nValue, bool bMet);
bool DrawRealEstateRequirement(CBarMenuBase* pMenu, int32_t nRow, int32_t nValue, bool bMet);
bool DrawPermitRequirement(CBarMenuBase* pMenu, int32_t nRow, int32_t nValue, bool bMet);
bool IsPlotOnMarket(const PlotRecord* pPlot);
void ClearPlotJob(PlotRecord* pPlot);
// The highlight the tutorial puts on a bar control (game bit 0x200000 with the blink phase), shared with the
// tips' scripts; the engine's own 0x400 would swallow the click the tutorial asks for.
inline constexpr uint32_t kBarCtrlHighlight = 0x200000;
void SetBarCtrlHighlight(CKivGuiCtrl* pCtrl, bool bOn);
