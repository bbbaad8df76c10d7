// Display groups: the item kinds and how each passes the anchor's position, depth, visibility and alpha on.
#include "game/base/DisplayGroup.h"

#include <new>

#include "Src/runtime/KivGuiCtrlSprite.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/KivGuiCtrlWapSlider.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sprite.h"
#include "game/base/NumberSprites.h"

namespace {

// These are bits of m_uDrawFlags. kDrawHidden is set while the object is not visible, and
// kDrawAlpha is set with m_byTransparency alongside. PlaceAtSprite reads both bits from an anchor
// sprite.
constexpr uint32_t kDrawHidden = 0x1;
constexpr uint32_t kDrawAlpha = 0x10;

// Depth changes only with the re-sort flag, so the scene moves the object to its place in the z order.
void SetDepth(CDynamic* pObject, int32_t z) {
  // An equal depth returns early, so an unchanged z never flags the object for a re-sort.
  if (pObject->m_nZ == z)
    return;
  pObject->m_nZ = z;
  pObject->AddWapFlags(kDynFlagResort);
}

void SetHidden(CDynamic* pObject, bool bVisible) {
  if (bVisible)
    pObject->m_uDrawFlags &= ~kDrawHidden;
  else
    pObject->m_uDrawFlags |= kDrawHidden;
}

void SetSpriteAlpha(CDynamic* pObject, bool bOn, uint8_t byAlpha) {
  // Turning alpha off only clears the bit; m_byTransparency keeps its last value.
  if (bOn) {
    pObject->m_uDrawFlags |= kDrawAlpha;
    pObject->m_byTransparency = byAlpha;
  } else {
    pObject->m_uDrawFlags &= ~kDrawAlpha;
  }
}

// A scene object target, followed through a link the scene clears when it destroys the object.
class CDisplayItemDynamic : public CDisplayItemBase {
public:
  bool Init(CDynamic* pTarget, int32_t dx, int32_t dy, int32_t dz, bool bApplyVisible, bool bApplyAlpha) {
    if (pTarget == nullptr)
      return false;
    // m_pTarget keeps the address only as an identity for GetTarget and RemoveTarget, so matching
    // still works after the link has been cleared. Every access to the object goes through m_Link.
    m_pTarget = pTarget;
    m_Link = pTarget;
    return SetOffsets(dx, dy, dz, bApplyVisible, bApplyAlpha);
  }
  void Clear() override {
    // The base clear zeroes the offsets and stops visibility and alpha being passed on; the target
    // and link are dropped after it.
    CDisplayItemBase::Clear();
    m_pTarget = nullptr;
    m_Link = nullptr;
  }
  const void* GetTarget() const override { return m_pTarget; }
  void SetPosition(int32_t x, int32_t y, int32_t z) override {
    CDynamic* pObject = m_Link.Get();
    if (pObject == nullptr)
      return;
    // x and y are written directly; only z goes through SetDepth, because only a depth change
    // needs the re-sort flag.
    pObject->m_nX = x;
    pObject->m_nY = y;
    SetDepth(pObject, z);
  }

protected:
  const void* m_pTarget = nullptr;
  CDynamicLink m_Link;
};

class CDisplayItemSprite : public CDisplayItemDynamic {
public:
  int32_t GetKind() const override { return kDisplayItemSprite; }
  // Plain sprites show, hide and fade through their own draw flags.
  void SetVisible(bool bVisible) override {
    if (CDynamic* pObject = m_Link.Get())
      SetHidden(pObject, bVisible);
  }
  void SetAlpha(bool bOn, uint8_t byAlpha) override {
    if (CDynamic* pObject = m_Link.Get())
      SetSpriteAlpha(pObject, bOn, byAlpha);
  }
};

// Both number kinds: the digits follow the number's flag at its next update.
class CDisplayItemSpriteNum : public CDisplayItemDynamic {
public:
  int32_t GetKind() const override { return kDisplayItemSpriteNum; }
  void SetVisible(bool bVisible) override {
    // Numbers hide through the digit flag on the number, not through the draw flags.
    CSpriteNum* pNumber = Number();
    if (pNumber == nullptr)
      return;
    if (bVisible)
      pNumber->m_uNumFlags &= ~kSpriteNumHideDigits;
    else
      pNumber->m_uNumFlags |= kSpriteNumHideDigits;
  }
  // The number is passed to SetChildAlpha as is, which is null once the link has cleared.
  void SetAlpha(bool bOn, uint8_t byAlpha) override { SetChildAlpha(Number(), bOn, byAlpha); }

protected:
  // Made only for numbers, whose serial the scene never gives again.
  CSpriteNum* Number() const { return static_cast<CSpriteNum*>(m_Link.Get()); }
};

// Differs from the number item only in the kind it reports.
class CDisplayItemSpriteTimeNum : public CDisplayItemSpriteNum {
public:
  int32_t GetKind() const override { return kDisplayItemSpriteTimeNum; }
};

// The control kinds: every setter does nothing while the control has no live sprite in a valid scene.
template <typename TCtrl>
class CDisplayItemCtrl : public CDisplayItemBase {
public:
  // Controls are kept by raw pointer with no link, so Sprite() looks their sprite up again on
  // every call.
  bool Init(TCtrl* pCtrl, int32_t dx, int32_t dy, int32_t dz, bool bApplyVisible, bool bApplyAlpha) {
    if (pCtrl == nullptr)
      return false;
    m_pCtrl = pCtrl;
    return SetOffsets(dx, dy, dz, bApplyVisible, bApplyAlpha);
  }
  void Clear() override {
    CDisplayItemBase::Clear();
    m_pCtrl = nullptr;
  }
  const void* GetTarget() const override { return m_pCtrl; }
  void SetAlpha(bool bOn, uint8_t byAlpha) override {
    if (CSprite* pSprite = Sprite())
      SetSpriteAlpha(pSprite, bOn, byAlpha);
  }

protected:
  CSprite* Sprite() const {
    // A serial of 0 means the control has no sprite. The lookup in the control's m_pWap runs on
    // each call, so no sprite pointer is kept between calls.
    if (m_pCtrl == nullptr || m_pCtrl->m_pWap == nullptr || SpriteSerial() == 0)
      return nullptr;
    return Kiv_GuiFindSprite(m_pCtrl->m_pWap, SpriteSerial());
  }
  virtual uint32_t SpriteSerial() const = 0;

  TCtrl* m_pCtrl = nullptr;
};

class CDisplayItemGuiButton : public CDisplayItemCtrl<CKivGuiWapButtonCtrl> {
public:
  int32_t GetKind() const override { return kDisplayItemGuiButton; }
  uint32_t SpriteSerial() const override { return m_pCtrl->m_uSpriteSerial; }
  void SetPosition(int32_t x, int32_t y, int32_t z) override {
    if (CSprite* pSprite = Sprite()) {
      // The control is re-centred, not the sprite, while the depth is set on the sprite itself.
      m_pCtrl->SetCentre(x, y, true);
      SetDepth(pSprite, z);
    }
  }
  // The button's sprite logic shows or hides the sprite from the control's flag.
  void SetVisible(bool bVisible) override {
    // A live sprite is required, but the change goes to the control's invisible flag rather than
    // the sprite's draw flags.
    if (Sprite() == nullptr)
      return;
    if (bVisible)
      m_pCtrl->ClearFlags(kKivGuiInvisible);
    else
      m_pCtrl->AddFlags(kKivGuiInvisible);
  }
};

class CDisplayItemGuiRadio : public CDisplayItemCtrl<CKivGuiWapRadioCtrl> {
public:
  int32_t GetKind() const override { return kDisplayItemGuiRadio; }
  uint32_t SpriteSerial() const override { return m_pCtrl->m_uSpriteSerial; }
  void SetPosition(int32_t x, int32_t y, int32_t z) override {
    if (CSprite* pSprite = Sprite()) {
      m_pCtrl->SetCentre(x, y, true);
      SetDepth(pSprite, z);
    }
  }
  void SetVisible(bool bVisible) override {
    // Radio buttons, unlike buttons, hide through the sprite's own draw flags.
    if (CSprite* pSprite = Sprite())
      SetHidden(pSprite, bVisible);
  }
};

class CDisplayItemGuiSlider : public CDisplayItemCtrl<CKivGuiWapSliderCtrl> {
public:
  int32_t GetKind() const override { return kDisplayItemGuiSlider; }
  // Moving the centre with its rectangle carries the track's ends along and places the knob from the value.
  void SetPosition(int32_t x, int32_t y, int32_t z) override {
    if (CSprite* pSprite = Sprite()) {
      m_pCtrl->SetCentre(x, y, true);
      SetDepth(pSprite, z);
    }
  }
  void SetVisible(bool bVisible) override {
    if (CSprite* pSprite = Sprite())
      SetHidden(pSprite, bVisible);
  }

protected:
  // Uses the knob's serial, so Sprite(), and with it the depth and hidden bit, refers to the knob
  // sprite.
  uint32_t SpriteSerial() const override { return m_pCtrl->m_uKnobSerial; }
};

template <typename TItem, typename TTarget>
TItem* MakeItem(TTarget* pTarget, int32_t dx, int32_t dy, int32_t dz, bool bApplyVisible, bool bApplyAlpha,
                bool* pbInitialised) {
  // nothrow new gives null instead of throwing. The flag is false then, or when Init refuses a
  // null target, and the item is still returned so Adopt can delete it.
  auto* pItem = new (std::nothrow) TItem;
  *pbInitialised = pItem != nullptr && pItem->Init(pTarget, dx, dy, dz, bApplyVisible, bApplyAlpha);
  return pItem;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// CDisplayItemBase

bool CDisplayItemBase::SetOffsets(int32_t dx, int32_t dy, int32_t dz, bool bApplyVisible, bool bApplyAlpha) {
  // Always succeeds; the bool return lets each Init end with this call.
  m_nOffsetX = dx;
  m_nOffsetY = dy;
  m_nOffsetZ = dz;
  m_bApplyVisible = bApplyVisible;
  m_bApplyAlpha = bApplyAlpha;
  return true;
}

void CDisplayItemBase::Clear() {
  SetOffsets(0, 0, 0, false, false);
}

void CDisplayItemBase::Place(int32_t x, int32_t y, int32_t z, bool bVisible, bool bAlphaOn, uint8_t byAlpha) {
  // Offsets are added to the anchor: anchor (100, 50, 10) with offsets (8, -4, 1) places the
  // target at (108, 46, 11). Position is always passed on, but visibility and alpha only when the
  // item was made to apply them.
  SetPosition(x + m_nOffsetX, y + m_nOffsetY, z + m_nOffsetZ);
  if (m_bApplyVisible)
    SetVisible(bVisible);
  if (m_bApplyAlpha)
    SetAlpha(bAlphaOn, byAlpha);
}

// ---------------------------------------------------------------------------------------------------------
// CDisplayGroup

CDisplayGroup::~CDisplayGroup() {
  m_Items.RemoveAll();
}

// Returns null on every failure, deleting an item that was created but not initialised or not
// added. A returned item stays held by the list.
CDisplayItemBase* CDisplayGroup::Adopt(CDisplayItemBase* pItem, bool bInitialised) {
  if (pItem == nullptr)
    return nullptr;
  if (!bInitialised) {
    delete pItem;
    return nullptr;
  }
  pItem->SetHeapOwned(true);
  if (!m_Items.AddTail(pItem)) {
    delete pItem;
    return nullptr;
  }
  // The list's reference is the only one left.
  pItem->Release();
  return pItem;
}

CDisplayItemBase* CDisplayGroup::AddSprite(CSprite* pSprite, int32_t dx, int32_t dy, int32_t dz, bool bApplyVisible,
                                           bool bApplyAlpha) {
  bool bOk = false;
  CDisplayItemBase* pItem =
      MakeItem<CDisplayItemSprite>(static_cast<CDynamic*>(pSprite), dx, dy, dz, bApplyVisible, bApplyAlpha, &bOk);
  return Adopt(pItem, bOk);
}

CDisplayItemBase* CDisplayGroup::AddSpriteNum(CSpriteNum* pNumber, int32_t dx, int32_t dy, int32_t dz) {
  bool bOk = false;
  // Number items always pass visibility and alpha on.
  CDisplayItemBase* pItem =
      MakeItem<CDisplayItemSpriteNum>(static_cast<CDynamic*>(pNumber), dx, dy, dz, true, true, &bOk);
  return Adopt(pItem, bOk);
}

CDisplayItemBase* CDisplayGroup::AddSpriteTimeNum(CSpriteTimeNum* pNumber, int32_t dx, int32_t dy, int32_t dz,
                                                  bool bApplyVisible, bool bApplyAlpha) {
  bool bOk = false;
  CDisplayItemBase* pItem = MakeItem<CDisplayItemSpriteTimeNum>(static_cast<CDynamic*>(pNumber), dx, dy, dz,
                                                                bApplyVisible, bApplyAlpha, &bOk);
  return Adopt(pItem, bOk);
}

CDisplayItemBase* CDisplayGroup::AddGuiButton(CKivGuiWapButtonCtrl* pButton, int32_t dx, int32_t dy, int32_t dz) {
  bool bOk = false;
  CDisplayItemBase* pItem = MakeItem<CDisplayItemGuiButton>(pButton, dx, dy, dz, true, true, &bOk);
  return Adopt(pItem, bOk);
}

CDisplayItemBase* CDisplayGroup::AddGuiRadio(CKivGuiWapRadioCtrl* pRadio, int32_t dx, int32_t dy) {
  bool bOk = false;
  // Radio and slider items take no depth argument; their depth offset is kDisplayItemControlZ.
  CDisplayItemBase* pItem = MakeItem<CDisplayItemGuiRadio>(pRadio, dx, dy, kDisplayItemControlZ, true, true, &bOk);
  return Adopt(pItem, bOk);
}

CDisplayItemBase* CDisplayGroup::AddGuiSlider(CKivGuiWapSliderCtrl* pSlider, int32_t dx, int32_t dy) {
  bool bOk = false;
  CDisplayItemBase* pItem = MakeItem<CDisplayItemGuiSlider>(pSlider, dx, dy, kDisplayItemControlZ, true, true, &bOk);
  return Adopt(pItem, bOk);
}

void CDisplayGroup::Place(int32_t x, int32_t y, int32_t z, bool bVisible, bool bAlphaOn, uint8_t byAlpha) {
  // Each item is placed in list order, which is the order of adding.
  for (CKivCollectionList::CElem* pElem = m_Items.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext)
    static_cast<CDisplayItemBase*>(pElem->m_pObject)->Place(x, y, z, bVisible, bAlphaOn, byAlpha);
}

// Anchors the group at a sprite, copying its position, its visibility from the hidden bit, and its
// alpha bit and transparency. A null sprite changes nothing.
void CDisplayGroup::PlaceAtSprite(const CDynamic* pSprite) {
  if (pSprite == nullptr)
    return;
  Place(pSprite->m_nX, pSprite->m_nY, pSprite->m_nZ, (pSprite->m_uDrawFlags & kDrawHidden) == 0,
        (pSprite->m_uDrawFlags & kDrawAlpha) != 0, pSprite->m_byTransparency);
}

bool CDisplayGroup::RemoveTarget(const void* pTarget) {
  if (pTarget == nullptr)
    return false;
  // Matches by the stored target address, so an item whose object the scene destroyed is still
  // found. Only the first match is unlinked, and the result is UnlinkElem's.
  for (CKivCollectionList::CElem* pElem = m_Items.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext) {
    if (static_cast<CDisplayItemBase*>(pElem->m_pObject)->GetTarget() == pTarget)
      return m_Items.UnlinkElem(pElem);
  }
  return false;
}
