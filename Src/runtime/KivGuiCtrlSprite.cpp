// Shared plumbing of the sprite-drawn GUI controls: logic link, templates, sprite lookup and release.
#include "Src/runtime/KivGuiCtrlSprite.h"

#include <cstring>

#include "Src/graphics/KivTex.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/LogicMgr.h"
#include "Src/runtime/Sprite.h"

namespace {

// The blend colour that keeps none of the destination under opaque source pixels.
constexpr uint32_t kBlendWhite = 0xFFFFFF;

}  // namespace

void Kiv_SetGuiLogicCtrl(CLogic* pLogic, CKivGuiCtrl* pCtrl) {
  // The pointer's bytes are copied into m_nAfterWork, which must hold at least a pointer. memcpy
  // moves the bytes without a cast between unrelated types.
  static_assert(sizeof(pCtrl) <= sizeof(pLogic->m_nAfterWork), "the link needs room for a pointer");
  if (pLogic != nullptr)
    std::memcpy(pLogic->m_nAfterWork, &pCtrl, sizeof(pCtrl));
}

CKivGuiCtrl* Kiv_GetGuiLogicCtrl(const CLogic* pLogic) {
  CKivGuiCtrl* pCtrl = nullptr;
  // A null logic reads as no control.
  if (pLogic != nullptr)
    std::memcpy(&pCtrl, pLogic->m_nAfterWork, sizeof(pCtrl));
  return pCtrl;
}

CImage* Kiv_GuiFirstImage(CImageSet* pSet, int32_t* pnFrame) {
  if (pSet == nullptr)
    return nullptr;
  // A set whose first frame is -1 uses frame 0.
  const int32_t nFrame = pSet->GetFirst() < 0 ? 0 : pSet->GetFirst();
  CImage* pImage = pSet->GetImage(nFrame);
  if (pImage == nullptr)
    return nullptr;
  // An image that loads on first use learns its size from its texture.
  if (pImage->m_nWidth <= 0 && !pImage->Load())
    return nullptr;
  if (pnFrame != nullptr)
    *pnFrame = nFrame;
  return pImage;
}

CLogic* Kiv_GuiLogicTemplate(CKivWap* pWap, const char* pszName, WapLogicFunc pCallback) {
  if (pWap == nullptr || pWap->m_pLogicMgr == nullptr)
    return nullptr;
  // Registered per scene on its first use, so a scene made later (or a second one) has it too.
  if (CLogic* pTemplate = FindWapObjByName(pszName, pWap->m_pLogicMgr))
    return pTemplate;
  return pWap->m_pLogicMgr->CreateTemplate(pCallback, pszName, 0);
}

CSprite* Kiv_GuiFindSprite(CKivWap* pWap, uint32_t uSerial) {
  // Serial 0 stands for no sprite. The scene is checked as valid before its dynamic manager is
  // used.
  if (uSerial == 0 || pWap == nullptr || !pWap->IsValid())
    return nullptr;
  return pWap->m_pDynamicMgr->FindSpriteBySerial(uSerial);
}

void Kiv_GuiReleaseSprite(CKivWap* pWap, uint32_t uSerial) {
  CSprite* pSprite = Kiv_GuiFindSprite(pWap, uSerial);
  if (pSprite == nullptr)
    return;
  // The sprite is flagged, not deleted here. The button and radio logics also stop following once
  // the delete flag is set.
  pSprite->AddWapFlags(kDynFlagDelete);
  Kiv_SetGuiLogicCtrl(pSprite->m_pLogic, nullptr);
}

void Kiv_GuiShowFrame(CSprite* pSprite, CImageSet* pSet, int32_t nFrame) {
  if (pSprite == nullptr || pSet == nullptr)
    return;
  // For the same set only the frame changes.
  if (pSprite->GetImageSet() == pSet)
    pSprite->SetFrame(nFrame);
  else
    pSprite->SetImageSet(pSet, nFrame);
}

void Kiv_GuiApplyVisibility(CSprite* pSprite, CLogic* pLogic, const CKivGuiCtrl* pCtrl) {
  // The mark records what this function last applied. The hidden flag is only touched when the
  // control's flag changes, so between changes other code, such as the button logic's fades,
  // controls it.
  int32_t& nMark = pLogic->m_nWorkA[kKivGuiWorkVisibilityMark];
  const bool bInvisible = pCtrl->HasFlags(kKivGuiInvisible);
  if (bInvisible && nMark == 0) {
    pSprite->m_uDrawFlags |= kVisualDrawHidden;
    nMark = 1;
  } else if (!bInvisible && nMark == 1) {
    pSprite->m_uDrawFlags &= ~kVisualDrawHidden;
    nMark = 0;
  }
}

bool Kiv_GuiDrawImageAtHotSpot(CImage* pTarget, CImage* pSource, int32_t x, int32_t y) {
  if (pTarget == nullptr || pSource == nullptr)
    return false;
  // Textures are loaded on demand before the blit.
  if (pTarget->GetTexture() == nullptr)
    pTarget->Load();
  if (pSource->GetTexture() == nullptr)
    pSource->Load();
  CKivTex* pTargetTex = pTarget->GetTexture();
  CKivTex* pSourceTex = pSource->GetTexture();
  if (pTargetTex == nullptr || pSourceTex == nullptr)
    return false;
  // The source's centre is subtracted so that (x, y) lands on its hot spot: a centre of (8, 8) and
  // x 20 draw from column 12.
  return pTargetTex->BlitRect(pSourceTex, nullptr, x - pSource->m_nCentreX, y - pSource->m_nCentreY, kBlendWhite);
}
