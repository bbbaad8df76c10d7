// Display groups: scene objects bound to one moving anchor, so that a panel moves, shows, hides and fades as one.
#pragma once

#include <cstdint>

#include "Src/core/KivCollectionList.h"
#include "Src/core/KivObject.h"
#include "Src/runtime/Dynamic.h"

class CKivGuiWapButtonCtrl;
class CKivGuiWapRadioCtrl;
class CKivGuiWapSliderCtrl;
class CSprite;
class CSpriteNum;
class CSpriteTimeNum;

enum EDisplayItemKind : int32_t {
  kDisplayItemSprite = 0,
  kDisplayItemSpriteNum = 1,
  kDisplayItemSpriteTimeNum = 2,
  kDisplayItemGuiButton = 3,
  kDisplayItemGuiRadio = 4,
  kDisplayItemGuiSlider = 6,
};

// Radio buttons and sliders always sit this far above the anchor.
inline constexpr int32_t kDisplayItemControlZ = 10;

// One member of a group: its offset from the anchor and whether the anchor's visibility and alpha pass on.
// The target is never owned; sprite targets are followed through a link that the scene clears when it
// destroys them, so a member the scene has killed is never touched.
class CDisplayItemBase : public CKivObject {
public:
  virtual bool SetOffsets(int32_t dx, int32_t dy, int32_t dz, bool bApplyVisible, bool bApplyAlpha);
  virtual void Reset() { Clear(); }
  virtual void Clear();
  virtual int32_t GetKind() const = 0;
  // For comparison only: the object the item was made for, whether or not it still exists.
  virtual const void* GetTarget() const = 0;
  virtual void Place(int32_t x, int32_t y, int32_t z, bool bVisible, bool bAlphaOn, uint8_t byAlpha);
  virtual void SetPosition(int32_t x, int32_t y, int32_t z) = 0;
  virtual void SetVisible(bool bVisible) = 0;
  virtual void SetAlpha(bool bOn, uint8_t byAlpha) = 0;

  int32_t m_nOffsetX = 0;
  int32_t m_nOffsetY = 0;
  int32_t m_nOffsetZ = 0;
  bool m_bApplyVisible = false;
  bool m_bApplyAlpha = false;
};

class CDisplayGroup : public CKivObject {
public:
  CDisplayGroup() = default;
  ~CDisplayGroup() override;
  CDisplayGroup(const CDisplayGroup&) = delete;
  CDisplayGroup& operator=(const CDisplayGroup&) = delete;

  // Each returns the new item (valid while it is in the group), or null for a null target.
  CDisplayItemBase* AddSprite(CSprite* pSprite, int32_t dx, int32_t dy, int32_t dz, bool bApplyVisible,
                              bool bApplyAlpha);
  CDisplayItemBase* AddSpriteNum(CSpriteNum* pNumber, int32_t dx, int32_t dy, int32_t dz);
  CDisplayItemBase* AddSpriteTimeNum(CSpriteTimeNum* pNumber, int32_t dx, int32_t dy, int32_t dz, bool bApplyVisible,
                                     bool bApplyAlpha);
  CDisplayItemBase* AddGuiButton(CKivGuiWapButtonCtrl* pButton, int32_t dx, int32_t dy, int32_t dz);
  CDisplayItemBase* AddGuiRadio(CKivGuiWapRadioCtrl* pRadio, int32_t dx, int32_t dy);
  CDisplayItemBase* AddGuiSlider(CKivGuiWapSliderCtrl* pSlider, int32_t dx, int32_t dy);

  // Every item in adding order.
  void Place(int32_t x, int32_t y, int32_t z, bool bVisible, bool bAlphaOn, uint8_t byAlpha);
  // Place at the sprite's position, depth, visibility and alpha; nothing for null.
  void PlaceAtSprite(const CDynamic* pSprite);
  // Removes the first item made for the target; false when none was.
  bool RemoveTarget(const void* pTarget);
  // Removes every item (the targets stay as they are).
  void Empty() { m_Items.RemoveAll(); }
  int32_t GetCount() const { return m_Items.GetCount(); }

private:
  CDisplayItemBase* Adopt(CDisplayItemBase* pItem, bool bInitialised);

  CKivCollectionList m_Items;
};
