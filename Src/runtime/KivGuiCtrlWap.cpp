// The sprite-drawn GUI controls: sprite buttons with their fades, decal buttons and sprite radios.
#include "Src/runtime/KivGuiCtrlWap.h"

#include <cstring>
#include <new>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivDeviceKind.h"
#include "Src/graphics/KivTex.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrlSprite.h"
#include "Src/runtime/KivInterpolate.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/SoundMgr.h"
#include "Src/runtime/Sprite.h"

namespace {

// The record GetClassName builds the decal's class name from.
constinit CKivClassName s_ClassNameDecal = {"CKivGuiWapDecal", nullptr, nullptr};

// Transparency bytes: a fade in runs from kClear to kOpaque, a fade out the other way.
constexpr uint8_t kOpaque = 0;
constexpr uint8_t kClear = 255;
constexpr uint32_t kFullAlpha = 0xFF000000u;

bool PlaySceneSound(CKivWap* pWap, const char* pszName) {
  // False without a scene or a sound manager, or when the sound does not play.
  return pWap != nullptr && pWap->m_pSoundMgr != nullptr && pWap->m_pSoundMgr->PlaySound(pszName);
}

// The control a GUI sprite follows, or null when the sprite is going or was cut loose.
CKivGuiCtrl* FollowedCtrl(CDynamic* pObject) {
  // A sprite flagged for deletion or without a logic follows nothing, so its logic returns at
  // once.
  if (pObject == nullptr || pObject->HasWapFlags(kDynFlagDelete) || pObject->m_pLogic == nullptr)
    return nullptr;
  return Kiv_GetGuiLogicCtrl(pObject->m_pLogic);
}

// Draws the sprite's current image with its hot spot at x, y; false without a sprite or an image.
bool DrawSpriteImage(CSprite* pSprite, CImage* pTarget, int32_t x, int32_t y) {
  if (pSprite == nullptr || pSprite->GetImage() == nullptr)
    return false;
  return Kiv_GuiDrawImageAtHotSpot(pTarget, pSprite->GetImage(), x, y);
}

CImageSet* FindSet(CKivWap* pWap, const char* pszName) {
  if (pWap == nullptr || pWap->m_pImageMgr == nullptr || pszName == nullptr)
    return nullptr;
  return pWap->m_pImageMgr->FindImageSet(pszName);
}

}  // namespace

// --- Sprite logics ----------------------------------------------------------------------------------

int32_t KivGuiSpriteButtonLogic(CDynamic* pObject) {
  // In this file the button logic's link is set only by CKivGuiWapButtonCtrl::CreateWithSet, so
  // the followed control is a sprite button or a class derived from it.
  auto* pCtrl = static_cast<CKivGuiWapButtonCtrl*>(FollowedCtrl(pObject));
  if (pCtrl == nullptr)
    return 1;
  CLogic* pLogic = pObject->m_pLogic;
  const uint32_t uNow = g_WapFrameTime;
  // Times are kept as tick values in the work area; spans are unsigned differences, so a fade across the
  // tick counter's wrap still runs and ends.
  int32_t& nStart = pLogic->m_nWorkA[kKivGuiWorkFadeStart];
  int32_t& nEnd = pLogic->m_nWorkA[kKivGuiWorkFadeEnd];
  // Since gives the ticks from nTick to now, wrap included: now 5 and a tick stored as -16
  // (0xFFFFFFF0) give 21. A negative answer means the tick is still ahead.
  const auto Since = [uNow](int32_t nTick) { return static_cast<int32_t>(uNow - static_cast<uint32_t>(nTick)); };
  const auto SetTimes = [&](uint32_t uStart, uint32_t uSpan) {
    nStart = static_cast<int32_t>(uStart);
    nEnd = static_cast<int32_t>(uStart + uSpan);
  };

  // A new logic starts with the visibility mark at 0, matching a shown sprite, then follows.
  if (pLogic->m_nState == kLogicStateStart) {
    pLogic->m_nWorkA[kKivGuiWorkVisibilityMark] = 0;
    pLogic->m_nState = kKivGuiLogicFollow;
  }
  // The sprite only tracks the control's centre while following; during a fade or after it, it
  // stays where it was.
  if (pLogic->m_nState == kKivGuiLogicFollow) {
    pObject->m_nX = pCtrl->m_nCentreX;
    pObject->m_nY = pCtrl->m_nCentreY;
    // When both fade flags are set, the fade in is taken first and the fade out waits for a later
    // frame. The sprite is hidden until the fade branch below draws it with transparency.
    if (pCtrl->HasFlags(kKivGuiFadeIn)) {
      pCtrl->ClearFlags(kKivGuiFadeIn);
      pObject->m_uDrawFlags |= kVisualDrawHidden;
      SetTimes(uNow, pCtrl->m_uFadeTime);
      pLogic->m_nState = kKivGuiLogicFadeIn;
    } else if (pCtrl->HasFlags(kKivGuiFadeOut)) {
      pCtrl->ClearFlags(kKivGuiFadeOut);
      // A fade out starts m_uFadeDelay ticks from now, and both its times are shifted by the
      // delay.
      SetTimes(uNow + pCtrl->m_uFadeDelay, pCtrl->m_uFadeTime);
      pLogic->m_nState = kKivGuiLogicFadeOut;
    }
  }
  const bool bFading = pLogic->m_nState == kKivGuiLogicFadeIn || pLogic->m_nState == kKivGuiLogicFadeOut;
  // The fade runs while now is before its end. During a fade out's delay Since(nStart) is negative
  // and the clamped value stays opaque. A fade time of 0 never enters here: Since(nEnd) is 0 at
  // once, so the fade ends in the same frame.
  if (bFading && Since(nEnd) < 0) {
    const bool bIn = pLogic->m_nState == kKivGuiLogicFadeIn;
    // Since(nStart) - Since(nEnd) equals end minus start, the fade time, for example 300 for a
    // fade time of 300.
    const int32_t nSpan = Since(nStart) - Since(nEnd);
    pObject->m_byTransparency = static_cast<uint8_t>(
        InterpolateClamped(Since(nStart), 0, bIn ? kClear : kOpaque, nSpan, bIn ? kOpaque : kClear));
    // Lifting the hidden flag here shows a fading-in sprite from the fade's first frame.
    pObject->m_uDrawFlags = (pObject->m_uDrawFlags | kVisualDrawTransparency) & ~kVisualDrawHidden;
  } else if (pLogic->m_nState == kKivGuiLogicFadeIn) {
    // A finished fade in draws fully opaque again and returns to following.
    pObject->m_uDrawFlags &= ~(kVisualDrawHidden | kVisualDrawTransparency);
    pLogic->m_nState = kKivGuiLogicFollow;
  } else if (pLogic->m_nState == kKivGuiLogicFadeOut) {
    // A finished fade out asks for the control's removal and hides the sprite. In the done state
    // the logic no longer moves the sprite.
    pCtrl->AddFlags(kKivGuiRemove);
    pObject->m_uDrawFlags |= kVisualDrawHidden;
    pLogic->m_nState = kKivGuiLogicDone;
  }
  // Runs in every state, so the invisible flag applies during fades too.
  Kiv_GuiApplyVisibility(static_cast<CSprite*>(pObject), pLogic, pCtrl);
  return 1;
}

// The radio sprite has no fades; it follows the control's centre every frame, whatever its state.
int32_t KivGuiSpriteRadioLogic(CDynamic* pObject) {
  CKivGuiCtrl* pCtrl = FollowedCtrl(pObject);
  if (pCtrl == nullptr)
    return 1;
  CLogic* pLogic = pObject->m_pLogic;
  if (pLogic->m_nState == kLogicStateStart) {
    pLogic->m_nWorkA[kKivGuiWorkVisibilityMark] = 0;
    pLogic->m_nState = kKivGuiLogicFollow;
  }
  pObject->m_nX = pCtrl->m_nCentreX;
  pObject->m_nY = pCtrl->m_nCentreY;
  Kiv_GuiApplyVisibility(static_cast<CSprite*>(pObject), pLogic, pCtrl);
  return 1;
}

int32_t KivGuiSpriteDecalLogic(CDynamic*) {
  return 1;  // the decal button places its decals itself
}

// --- Sprite button ----------------------------------------------------------------------------------

CKivGuiWapButtonCtrl::CKivGuiWapButtonCtrl() {
  CKivGuiWapButtonCtrl::Reset();
}

CKivGuiWapButtonCtrl::~CKivGuiWapButtonCtrl() {
  CKivGuiWapButtonCtrl::Reset();
}

// Zeroing the serial makes a second release find nothing.
void CKivGuiWapButtonCtrl::ReleaseSprite() {
  Kiv_GuiReleaseSprite(m_pWap, m_uSpriteSerial);
  m_uSpriteSerial = 0;
}

void CKivGuiWapButtonCtrl::Term() {
  // Reset releases again, but then finds serial 0 and does nothing.
  ReleaseSprite();
  Reset();
}

void CKivGuiWapButtonCtrl::Reset() {
  // Also on a plain Reset: a sprite left running would keep following this object.
  ReleaseSprite();
  CKivGuiButtonCtrl::Reset();
  // Cleared only after the release above, which needs the scene to find the sprite.
  m_pWap = nullptr;
  m_pImageSet = nullptr;
  m_uFadeDelay = kKivGuiDefaultFadeDelayMs;
  m_uFadeTime = kKivGuiDefaultFadeTimeMs;
}

CSprite* CKivGuiWapButtonCtrl::GetSprite() const {
  return Kiv_GuiFindSprite(m_pWap, m_uSpriteSerial);
}

bool CKivGuiWapButtonCtrl::InitFromImage(int32_t nId, int32_t x, int32_t y, int32_t nCommandId, CImage* pImage,
                                         uint32_t uFlags) {
  // The rectangle is the image's size around (x, y): width 40 at x 100 gives left 80 and right
  // 119.
  const int32_t nLeft = x - pImage->m_nWidth / 2;
  const int32_t nTop = y - pImage->m_nHeight / 2;
  // Hover tracking is only kept on computer devices.
  if (GetDeviceKind() != kDeviceKindComputer)
    uFlags &= ~kKivGuiTracksHover;
  return InitButton(nId, nLeft, nTop, nLeft + pImage->m_nWidth - 1, nTop + pImage->m_nHeight - 1, nCommandId, 0,
                    uFlags);
}

bool CKivGuiWapButtonCtrl::BeginCreate(int32_t nId, int32_t x, int32_t y, int32_t nCommandId, CKivWap* pWap,
                                       CImageSet* pSet, uint32_t uFlags, int32_t* pnFrame) {
  // A set without a usable image fails before the old sprite is touched. Past it, the old sprite
  // is released even if InitFromImage then fails.
  CImage* pImage = Kiv_GuiFirstImage(pSet, pnFrame);
  if (pImage == nullptr)
    return false;
  ReleaseSprite();
  if (!InitFromImage(nId, x, y, nCommandId, pImage, uFlags))
    return false;
  // The scene and set are stored only once the button is initialised.
  m_pWap = pWap;
  m_pImageSet = pSet;
  return true;
}

bool CKivGuiWapButtonCtrl::CreateWithSet(int32_t nId, int32_t x, int32_t y, int32_t z, int32_t nCommandId,
                                         CKivWap* pWap, CImageSet* pSet, uint32_t uFlags) {
  if (pWap == nullptr || pSet == nullptr || pWap->m_pDynamicMgr == nullptr)
    return false;
  int32_t nFrame = 0;
  if (!BeginCreate(nId, x, y, nCommandId, pWap, pSet, uFlags, &nFrame))
    return false;
  CLogic* pTemplate = Kiv_GuiLogicTemplate(pWap, kKivGuiButtonLogicName, &KivGuiSpriteButtonLogic);
  if (pTemplate == nullptr)
    return false;
  // The sprite is created at the control's centre with the control's id.
  CSprite* pSprite = pWap->m_pDynamicMgr->CreateSprite(nId, x, y, z, pTemplate, 0);
  if (pSprite == nullptr)
    return false;
  pSprite->SetImageSet(pSet, nFrame);
  // This link is what lets KivGuiSpriteButtonLogic follow this control.
  Kiv_SetGuiLogicCtrl(pSprite->m_pLogic, this);
  m_uSpriteSerial = pSprite->GetSerial();
  // A fading-in button starts hidden, so it is not drawn in full before its logic starts the fade.
  if (HasFlags(kKivGuiFadeIn))
    pSprite->m_uDrawFlags |= kVisualDrawHidden;
  if (HasFlags(kKivGuiClipToOutput))
    pSprite->m_uDrawFlags |= kVisualDrawClipOutput;
  return true;
}

bool CKivGuiWapButtonCtrl::CreateWithSetName(int32_t nId, int32_t x, int32_t y, int32_t z, int32_t nCommandId,
                                             CKivWap* pWap, const char* pszSetName, uint32_t uFlags) {
  CImageSet* pSet = FindSet(pWap, pszSetName);
  // A missing scene, name or set fails before anything changes.
  return pSet != nullptr && CreateWithSet(nId, x, y, z, nCommandId, pWap, pSet, uFlags);
}

bool CKivGuiWapButtonCtrl::CreateWithSetAndLogic(int32_t nId, int32_t x, int32_t y, int32_t z, int32_t nCommandId,
                                                 CKivWap* pWap, const char* pszSetName, const char* pszLogicName,
                                                 uint32_t uFlags) {
  CImageSet* pSet = FindSet(pWap, pszSetName);
  // pWap is known to be non-null here, since FindSet returned a set.
  if (pSet == nullptr || pWap->m_pDynamicMgr == nullptr || pszLogicName == nullptr)
    return false;
  int32_t nFrame = 0;
  if (!BeginCreate(nId, x, y, nCommandId, pWap, pSet, uFlags, &nFrame))
    return false;
  // The game's own logic drives this sprite; it gets no link to the control.
  CSprite* pSprite = pWap->m_pDynamicMgr->CreateSpriteWithLogicName(pszLogicName, nId, x, y, z, 0);
  if (pSprite == nullptr)
    return false;
  pSprite->SetImageSet(pSet, nFrame);
  m_uSpriteSerial = pSprite->GetSerial();
  return true;
}

int32_t CKivGuiWapButtonCtrl::GetCurrentFrame() const {
  // Pressed beats hover or blink, which beat normal; inert overrides every state.
  int32_t nFrame = kKivGuiFrameNormal;
  if (m_bPressed)
    nFrame = kKivGuiFramePressed;
  else if (HasFlags(kKivGuiHovered) || HasFlags(kKivGuiBlinkPhase))
    nFrame = kKivGuiFrameHover;
  if (HasFlags(kKivGuiInert))
    nFrame = kKivGuiFrameInert;
  return nFrame;
}

bool CKivGuiWapButtonCtrl::Update() {
  CKivGuiCtrl::Update();
  // Blinking stops as soon as the button is pressed. Then the frame for the current state is
  // shown, which does nothing when the sprite is gone.
  if (m_bPressed)
    StopBlink();
  Kiv_GuiShowFrame(GetSprite(), m_pImageSet, GetCurrentFrame());
  return true;
}

bool CKivGuiWapButtonCtrl::HitTest(int32_t x, int32_t y) {
  // Without the alpha-hit flag the plain rectangle test is used.
  if (!HasFlags(kKivGuiAlphaHit))
    return CKivGuiCtrl::HitTest(x, y);
  CSprite* pSprite = GetSprite();
  CImage* pImage = pSprite != nullptr ? pSprite->GetImage() : nullptr;
  // The sprite's image is loaded on demand; no sprite or no image means no hit.
  if (pImage == nullptr || (pImage->GetTexture() == nullptr && !pImage->Load()))
    return false;
  CKivTex* pTex = pImage->GetTexture();
  if (pTex == nullptr)
    return false;
  // Where the image's top-left corner is drawn for the sprite.
  const int64_t nLeft = int64_t{pSprite->m_nX} + pSprite->m_nOffsetX + pImage->m_nOffsetX - pImage->m_nCentreX;
  const int64_t nTop = int64_t{pSprite->m_nY} + pSprite->m_nOffsetY + pImage->m_nOffsetY - pImage->m_nCentreY;
  // With the sprite at 100, zero offsets and a centre of 16, the image starts at 84, so x 90 tests
  // column 6.
  const int64_t ix = x - nLeft;
  const int64_t iy = y - nTop;
  // The point must fall inside both the image and its texture. The 64-bit sums cannot overflow.
  if (ix < 0 || iy < 0 || ix >= pImage->m_nWidth || iy >= pImage->m_nHeight || ix >= pTex->GetXSizeInt() ||
      iy >= pTex->GetYSizeInt())
    return false;
  // Only pixels with every alpha bit set count as a hit.
  return (pTex->GetPixel(static_cast<int32_t>(ix), static_cast<int32_t>(iy)) & kFullAlpha) == kFullAlpha;
}

bool CKivGuiWapButtonCtrl::DrawInto(CImage* pImage, int32_t x, int32_t y) {
  // Updating first makes the drawn frame match the button's state.
  Update();
  return DrawSpriteImage(GetSprite(), pImage, x, y);
}

bool CKivGuiWapButtonCtrl::Hover(bool bEntering) {
  // Without a scene no sound plays and the call answers false. Leaving plays the click sound;
  // entering plays the grow sound only for controls with the hover-sound flag.
  if (m_pWap == nullptr)
    return false;
  if (!bEntering)
    PlaySceneSound(m_pWap, kKivGuiSoundClick);
  else if (HasFlags(kKivGuiHoverSound))
    PlaySceneSound(m_pWap, kKivGuiSoundGrow);
  return true;
}

// --- Decals -----------------------------------------------------------------------------------------

const CKivString* CKivGuiWapDecal::GetClassName() const {
  return Kiv_BuildClassName(s_ClassNameDecal);
}

bool CKivGuiWapDecal::Init(const char* pszSetName, int32_t dx, int32_t dy, int32_t z, uint32_t uDecalFlags) {
  if (pszSetName == nullptr)
    return false;
  // Longer names are cut to kKivGuiDecalNameSize characters. strncpy leaves no terminator then, so
  // the next line adds one.
  std::strncpy(m_szSetName, pszSetName, kKivGuiDecalNameSize);
  m_szSetName[kKivGuiDecalNameSize] = '\0';
  m_nOffsetX = dx;
  m_nOffsetY = dy;
  m_nZ = z;
  m_uDecalFlags = uDecalFlags;
  return true;
}

void CKivGuiWapDecal::Reset() {
  m_szSetName[0] = '\0';
  m_nOffsetX = 0;
  m_nOffsetY = 0;
  m_nZ = 0;
  m_uDecalFlags = 0;
  // Only the serial is forgotten. Releasing the sprite is ReleaseDecals' task, since only the
  // button knows the scene.
  m_uSpriteSerial = 0;
}

CKivGuiWapDecalButtonCtrl::CKivGuiWapDecalButtonCtrl() {
  CKivGuiWapDecalButtonCtrl::Reset();
}

CKivGuiWapDecalButtonCtrl::~CKivGuiWapDecalButtonCtrl() {
  CKivGuiWapDecalButtonCtrl::Reset();
}

void CKivGuiWapDecalButtonCtrl::ReleaseDecals() {
  // Each decal's sprite is released before the array empties; a null entry is skipped.
  for (int32_t i = 0; i < m_Decals.GetCount(); ++i) {
    if (CKivGuiWapDecal* pDecal = GetDecal(i)) {
      Kiv_GuiReleaseSprite(m_pWap, pDecal->m_uSpriteSerial);
      pDecal->m_uSpriteSerial = 0;
    }
  }
  m_Decals.RemoveAll();
}

void CKivGuiWapDecalButtonCtrl::Term() {
  // Decals go first, while m_pWap still names the scene their sprites are in.
  ReleaseDecals();
  CKivGuiWapButtonCtrl::Term();
}

void CKivGuiWapDecalButtonCtrl::Reset() {
  // Must come before the base Reset, which clears m_pWap. A press offset of 1, 1 shifts pressed
  // decals one pixel right and down.
  ReleaseDecals();
  CKivGuiWapButtonCtrl::Reset();
  m_nPressOffsetX = 1;
  m_nPressOffsetY = 1;
}

bool CKivGuiWapDecalButtonCtrl::CreateDecalSprite(CKivGuiWapDecal* pDecal) {
  if (pDecal == nullptr || m_pWap == nullptr || m_pWap->m_pDynamicMgr == nullptr)
    return false;
  CLogic* pTemplate = Kiv_GuiLogicTemplate(m_pWap, kKivGuiDecalLogicName, &KivGuiSpriteDecalLogic);
  if (pTemplate == nullptr)
    return false;
  // The decal starts at the control's centre plus its offset; PlaceDecal then moves it relative to
  // the button's sprite.
  CSprite* pSprite = m_pWap->m_pDynamicMgr->CreateSprite(m_nId, m_nCentreX + pDecal->m_nOffsetX,
                                                         m_nCentreY + pDecal->m_nOffsetY, pDecal->m_nZ, pTemplate, 0);
  if (pSprite == nullptr)
    return false;
  pDecal->m_uSpriteSerial = pSprite->GetSerial();
  pSprite->SetImageSetByNameFirst(pDecal->m_szSetName);
  // Hidden until PlaceDecal copies the button sprite's draw flags over it.
  pSprite->m_uDrawFlags |= kVisualDrawHidden;
  return true;
}

CKivGuiWapDecal* CKivGuiWapDecalButtonCtrl::AddDecal(const char* pszSetName, int32_t dx, int32_t dy, int32_t z,
                                                     uint32_t uDecalFlags) {
  // Allocation failure gives null rather than an exception.
  auto* pDecal = new (std::nothrow) CKivGuiWapDecal();
  if (pDecal == nullptr)
    return nullptr;
  pDecal->SetHeapOwned(true);
  // On any failure the decal's own reference is dropped and null returned.
  if (!pDecal->Init(pszSetName, dx, dy, z, uDecalFlags) || !AddDecalObject(pDecal)) {
    pDecal->Release();
    return nullptr;
  }
  pDecal->Release();  // the array's reference keeps it
  return pDecal;
}

bool CKivGuiWapDecalButtonCtrl::AddDecalObject(CKivGuiWapDecal* pDecal) {
  // The sprite is made before the decal joins the array. If the add fails, the sprite is released
  // again so that it does not stay in the scene.
  if (!CreateDecalSprite(pDecal))
    return false;
  if (!m_Decals.Add(pDecal)) {
    Kiv_GuiReleaseSprite(m_pWap, pDecal->m_uSpriteSerial);
    pDecal->m_uSpriteSerial = 0;
    return false;
  }
  PlaceDecal(pDecal);
  return true;
}

bool CKivGuiWapDecalButtonCtrl::PlaceDecal(CKivGuiWapDecal* pDecal) {
  if (pDecal == nullptr)
    return false;
  CSprite* pButton = GetSprite();
  CSprite* pSprite = Kiv_GuiFindSprite(m_pWap, pDecal->m_uSpriteSerial);
  if (pButton == nullptr || pSprite == nullptr)
    return false;
  // The decal keeps its offset from the button's sprite, plus the press offset while pressed: a
  // button at 100, an offset of 10 and a press give 111.
  pSprite->m_nX = pButton->m_nX + pDecal->m_nOffsetX + (m_bPressed ? m_nPressOffsetX : 0);
  pSprite->m_nY = pButton->m_nY + pDecal->m_nOffsetY + (m_bPressed ? m_nPressOffsetY : 0);
  // Draw flags and transparency are copied, so the decal hides and fades with the button.
  pSprite->m_uDrawFlags = pButton->m_uDrawFlags;
  pSprite->m_byTransparency = pButton->m_byTransparency;
  int32_t nFrame = pButton->GetFrame();
  // A decal with this flag shows its pressed frame while the button shows its hover frame.
  if (nFrame == kKivGuiFrameHover && (pDecal->m_uDecalFlags & kKivGuiDecalPressedOnHover) != 0)
    nFrame = kKivGuiFramePressed;
  pSprite->SetFrame(nFrame);
  return true;
}

bool CKivGuiWapDecalButtonCtrl::Update() {
  // The button's frame is set first, so PlaceDecal copies the current one.
  CKivGuiWapButtonCtrl::Update();
  for (int32_t i = 0; i < m_Decals.GetCount(); ++i)
    PlaceDecal(GetDecal(i));
  return true;
}

bool CKivGuiWapDecalButtonCtrl::DrawInto(CImage* pImage, int32_t x, int32_t y) {
  const bool bDrawn = CKivGuiWapButtonCtrl::DrawInto(pImage, x, y);
  // Decals are drawn at their offsets without the press shift. The answer is whether the button
  // itself was drawn.
  for (int32_t i = 0; i < m_Decals.GetCount(); ++i) {
    CKivGuiWapDecal* pDecal = GetDecal(i);
    if (pDecal != nullptr)
      DrawSpriteImage(Kiv_GuiFindSprite(m_pWap, pDecal->m_uSpriteSerial), pImage, x + pDecal->m_nOffsetX,
                      y + pDecal->m_nOffsetY);
  }
  return bDrawn;
}

// --- Sprite radio -----------------------------------------------------------------------------------

CKivGuiWapRadioCtrl::CKivGuiWapRadioCtrl() {
  CKivGuiWapRadioCtrl::Reset();
}

CKivGuiWapRadioCtrl::~CKivGuiWapRadioCtrl() {
  CKivGuiWapRadioCtrl::Reset();
}

void CKivGuiWapRadioCtrl::Term() {
  // Term only resets, and Reset releases the sprite.
  Reset();
}

void CKivGuiWapRadioCtrl::Reset() {
  // Released before m_pWap is cleared, since finding the sprite needs the scene.
  Kiv_GuiReleaseSprite(m_pWap, m_uSpriteSerial);
  m_uSpriteSerial = 0;
  CKivGuiRadioCtrl::Reset();
  m_pWap = nullptr;
  m_pImageSet = nullptr;
}

CSprite* CKivGuiWapRadioCtrl::GetSprite() const {
  return Kiv_GuiFindSprite(m_pWap, m_uSpriteSerial);
}

bool CKivGuiWapRadioCtrl::Create(int32_t nId, int32_t x, int32_t y, int32_t z, int32_t nUnselectCommand,
                                 int32_t nSelectCommand, CKivWap* pWap, CImageSet* pSet, const char* pszLogicName,
                                 uint32_t uFlags) {
  if (pWap == nullptr || pSet == nullptr || pWap->m_pDynamicMgr == nullptr)
    return false;
  int32_t nFrame = 0;
  // A set without a usable image fails before the old sprite is released.
  CImage* pImage = Kiv_GuiFirstImage(pSet, &nFrame);
  if (pImage == nullptr)
    return false;
  Kiv_GuiReleaseSprite(m_pWap, m_uSpriteSerial);
  m_uSpriteSerial = 0;
  // Hover tracking is only kept on computer devices.
  if (GetDeviceKind() != kDeviceKindComputer)
    uFlags &= ~kKivGuiTracksHover;
  // The rectangle is the image's size centred on (x, y), as for the sprite button.
  const int32_t nLeft = x - pImage->m_nWidth / 2;
  const int32_t nTop = y - pImage->m_nHeight / 2;
  if (!InitRadio(nId, nLeft, nTop, nLeft + pImage->m_nWidth - 1, nTop + pImage->m_nHeight - 1, nUnselectCommand,
                 nSelectCommand, 0, uFlags))
    return false;
  m_pWap = pWap;
  m_pImageSet = pSet;
  CSprite* pSprite = nullptr;
  // With a logic name, the game's logic drives the sprite and gets no link. Otherwise the radio
  // template is used and linked to this control.
  if (pszLogicName != nullptr) {
    pSprite = pWap->m_pDynamicMgr->CreateSpriteWithLogicName(pszLogicName, nId, x, y, z, 0);
  } else {
    CLogic* pTemplate = Kiv_GuiLogicTemplate(pWap, kKivGuiRadioLogicName, &KivGuiSpriteRadioLogic);
    pSprite = pTemplate != nullptr ? pWap->m_pDynamicMgr->CreateSprite(nId, x, y, z, pTemplate, 0) : nullptr;
    if (pSprite != nullptr)
      Kiv_SetGuiLogicCtrl(pSprite->m_pLogic, this);
  }
  if (pSprite == nullptr)
    return false;
  pSprite->SetImageSet(pSet, nFrame);
  m_uSpriteSerial = pSprite->GetSerial();
  return true;
}

bool CKivGuiWapRadioCtrl::CreateWithSet(int32_t nId, int32_t x, int32_t y, int32_t z, int32_t nUnselectCommand,
                                        int32_t nSelectCommand, CKivWap* pWap, CImageSet* pSet, uint32_t uFlags) {
  return Create(nId, x, y, z, nUnselectCommand, nSelectCommand, pWap, pSet, nullptr, uFlags);
}

bool CKivGuiWapRadioCtrl::CreateWithSetName(int32_t nId, int32_t x, int32_t y, int32_t z, int32_t nUnselectCommand,
                                            int32_t nSelectCommand, CKivWap* pWap, const char* pszSetName,
                                            uint32_t uFlags) {
  CImageSet* pSet = FindSet(pWap, pszSetName);
  return pSet != nullptr && Create(nId, x, y, z, nUnselectCommand, nSelectCommand, pWap, pSet, nullptr, uFlags);
}

bool CKivGuiWapRadioCtrl::CreateWithSetAndLogic(int32_t nId, int32_t x, int32_t y, int32_t z, int32_t nUnselectCommand,
                                                int32_t nSelectCommand, CKivWap* pWap, const char* pszSetName,
                                                const char* pszLogicName, uint32_t uFlags) {
  CImageSet* pSet = FindSet(pWap, pszSetName);
  return pSet != nullptr && pszLogicName != nullptr &&
         Create(nId, x, y, z, nUnselectCommand, nSelectCommand, pWap, pSet, pszLogicName, uFlags);
}

bool CKivGuiWapRadioCtrl::Update() {
  CKivGuiCtrl::Update();
  int32_t nFrame = kKivGuiFrameNormal;
  // A selected radio stops blinking and shows the pressed frame; inert overrides every state.
  if (m_nSelected != 0) {
    StopBlink();
    nFrame = kKivGuiFramePressed;
  } else if (HasFlags(kKivGuiHovered) || HasFlags(kKivGuiBlinkPhase)) {
    nFrame = kKivGuiFrameHover;
  }
  if (HasFlags(kKivGuiInert))
    nFrame = kKivGuiFrameInert;
  Kiv_GuiShowFrame(GetSprite(), m_pImageSet, nFrame);
  return true;
}

bool CKivGuiWapRadioCtrl::DrawInto(CImage* pImage, int32_t x, int32_t y) {
  Update();
  return DrawSpriteImage(GetSprite(), pImage, x, y);
}

bool CKivGuiWapRadioCtrl::Hover(bool bEntering) {
  if (m_pWap == nullptr)
    return false;
  // Leaving plays the click sound; entering plays nothing. Without a scene the answer is false.
  if (!bEntering)
    PlaySceneSound(m_pWap, kKivGuiSoundClick);
  return true;
}
