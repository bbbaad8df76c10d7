// Sprite helpers by kind and hit tests.
#include "game/base/GameSpriteUtils.h"

#include <vector>

#include "Src/graphics/KivTex.h"
#include "Src/runtime/Dynamic.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"

namespace {

constexpr uint32_t kDrawFlagConcealed = 0x1;
constexpr int32_t kHiddenKind = 1;
constexpr int32_t kLogicStateRefresh = 90001;
constexpr int32_t kTipArrowKind = 2107;
constexpr int32_t kFadeOutState = 12049;
constexpr int32_t kFadingOutState = 12050;
constexpr int32_t kLogicStateWaiting = 15;

CDynamicMgr* SceneSprites() {
  // This does not check g_Wap.IsValid, so lookups use the manager whenever it exists, whereas the
  // kill functions go through ValidSceneSprites.
  return g_Wap.m_pDynamicMgr;
}

CDynamicMgr* ValidSceneSprites() {
  return g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
}

// The sprites of a kind, taken before any logic runs (a logic may add or remove sprites).
std::vector<CDynamic*> SpritesOfKind(CDynamicMgr* pMgr, int32_t nKind) {
  std::vector<CDynamic*> sprites;
  if (pMgr == nullptr)
    return sprites;
  for (CDynamic* p = pMgr->GetFirstSprite(); p != nullptr; p = pMgr->GetNextSprite())
    if (p->GetId() == nKind)
      sprites.push_back(p);
  return sprites;
}

void MarkDead(CDynamic* p) {
  // Only a flag is set; the sprite stays in the manager's list until the manager deletes flagged
  // sprites.
  p->AddWapFlags(kDynFlagDelete);
}

}  // namespace

// Besides the delete flag, each sprite is concealed and given kHiddenKind, so later searches for
// nKind skip it before it is removed. The count returned is the number marked.
int32_t KillAndHideSpritesOfKind(int32_t nKind) {
  const std::vector<CDynamic*> sprites = SpritesOfKind(ValidSceneSprites(), nKind);
  for (CDynamic* p : sprites) {
    MarkDead(p);
    p->m_uDrawFlags |= kDrawFlagConcealed;
    p->SetId(kHiddenKind);
  }
  return static_cast<int32_t>(sprites.size());
}

int32_t KillSpritesOfKind(int32_t nKind, bool bPurgeNow) {
  CDynamicMgr* pMgr = ValidSceneSprites();
  const std::vector<CDynamic*> sprites = SpritesOfKind(pMgr, nKind);
  for (CDynamic* p : sprites)
    MarkDead(p);
  // Without bPurgeNow, the marked sprites remain until the manager removes flagged sprites on its
  // own.
  if (bPurgeNow && pMgr != nullptr)
    pMgr->DeleteFlaggedNow();
  return static_cast<int32_t>(sprites.size());
}

bool KillSprite(uint32_t uSerial) {
  CDynamicMgr* pMgr = ValidSceneSprites();
  CDynamic* p = pMgr != nullptr ? pMgr->FindDynamicBySerial(uSerial) : nullptr;
  if (p == nullptr)
    return false;
  MarkDead(p);
  return true;
}

bool KillSpriteById(int32_t nId) {
  CDynamicMgr* pMgr = ValidSceneSprites();
  CDynamic* p = pMgr != nullptr ? pMgr->FindDynamicById(nId) : nullptr;
  if (p == nullptr)
    return false;
  MarkDead(p);
  return true;
}

bool HasSpriteOfKind(int32_t nKind) {
  CDynamicMgr* pMgr = SceneSprites();
  if (pMgr == nullptr)
    return false;
  for (CDynamic* p = pMgr->GetFirstSprite(); p != nullptr; p = pMgr->GetNextSprite())
    if (p->GetId() == nKind)
      return true;
  return false;
}

// The check uses the inclusive kind range kFirstDamageIconKind..kLastDamageIconKind and stops at
// the first match in the manager's order.
bool AnySpriteOfKinds7501To7504() {
  CDynamicMgr* pMgr = SceneSprites();
  if (pMgr == nullptr)
    return false;
  for (CDynamic* p = pMgr->GetFirstSprite(); p != nullptr; p = pMgr->GetNextSprite())
    if (p->GetId() >= kFirstDamageIconKind && p->GetId() <= kLastDamageIconKind)
      return true;
  return false;
}

CDynamic* FindSpriteOfKindInState15(int32_t nKind) {
  // Returns the first match in manager order whose logic is in kLogicStateWaiting; sprites without
  // a logic never match.
  for (CDynamic* p : SpritesOfKind(SceneSprites(), nKind))
    if (p->m_pLogic != nullptr && p->m_pLogic->m_nState == kLogicStateWaiting)
      return p;
  return nullptr;
}

int32_t SendLogicState90001ToKind(int32_t nKind) {
  int32_t nCount = 0;
  for (CDynamic* p : SpritesOfKind(SceneSprites(), nKind)) {
    CLogic* pLogic = p->m_pLogic;
    if (pLogic == nullptr)
      continue;
    // The logic runs once in kLogicStateRefresh, and then its own state is restored so that it
    // carries on as before. Only sprites with a logic are counted.
    const int32_t nState = pLogic->m_nState;
    pLogic->m_nState = kLogicStateRefresh;
    pLogic->Call(p);
    pLogic->m_nState = nState;
    ++nCount;
  }
  return nCount;
}

int32_t FadeOutKind2107Sprites() {
  int32_t nCount = 0;
  for (CDynamic* p : SpritesOfKind(SceneSprites(), kTipArrowKind)) {
    // Sprites already in kFadingOutState are left alone, so a fade in progress is not restarted.
    // Only the sprites that were switched are counted.
    if (p->m_pLogic == nullptr || p->m_pLogic->m_nState == kFadingOutState)
      continue;
    p->m_pLogic->m_nState = kFadeOutState;
    ++nCount;
  }
  return nCount;
}

int32_t RunSpriteLogic(CDynamic* pSprite) {
  if (pSprite == nullptr || pSprite->m_pLogic == nullptr)
    return 0;
  return pSprite->m_pLogic->Call(pSprite);
}

int32_t RunLogicOfSpritesOfKind(int32_t nKind) {
  int32_t nCount = 0;
  // Every sprite of the kind is counted, including those without a logic, for which RunSpriteLogic
  // does nothing.
  for (CDynamic* p : SpritesOfKind(SceneSprites(), nKind)) {
    RunSpriteLogic(p);
    ++nCount;
  }
  return nCount;
}

namespace {
// The image's rectangle on the screen; false without an image.
bool ImageOrigin(const CSprite* pSprite, const CImage** ppImage, int32_t* pnLeft, int32_t* pnTop) {
  if (pSprite == nullptr || pSprite->GetImage() == nullptr)
    return false;
  CImage* pImage = pSprite->GetImage();
  // A frame the screen has not drawn yet still waits in the archive without a size: it is loaded here, so that
  // an animated sprite is hit on whichever frame it shows.
  if (pImage->m_nWidth <= 0 && pImage->GetRezItem() != nullptr)
    pImage->Load();
  *ppImage = pImage;
  *pnLeft = pSprite->m_nX - pImage->m_nCentreX;
  *pnTop = pSprite->m_nY - pImage->m_nCentreY;
  return true;
}
}  // namespace

bool IsPointOnSpriteImage(const CSprite* pSprite, int32_t x, int32_t y) {
  const CImage* pImage = nullptr;
  int32_t nLeft = 0, nTop = 0;
  if (!ImageOrigin(pSprite, &pImage, &nLeft, &nTop))
    return false;
  // Both edges are inclusive. With left 84 and width 32, x from 84 to 116 counts as a hit.
  return x >= nLeft && x <= nLeft + pImage->m_nWidth && y >= nTop && y <= nTop + pImage->m_nHeight;
}

bool IsPointOnSpriteOpaque(const CSprite* pSprite, int32_t x, int32_t y) {
  const CImage* pImage = nullptr;
  int32_t nLeft = 0, nTop = 0;
  if (!ImageOrigin(pSprite, &pImage, &nLeft, &nTop))
    return false;
  // These are pixel coordinates inside the image. The bounds check below is exclusive, so width 32
  // allows px from 0 to 31.
  const int32_t px = x - nLeft, py = y - nTop;
  CKivTex* pTex = pImage->GetTexture();
  if (pTex == nullptr || px < 0 || py < 0 || px >= pImage->m_nWidth || py >= pImage->m_nHeight)
    return false;
  // A 32-bit value at least 0xFF000000 has its highest byte equal to 0xFF; anything lower there
  // counts as not solid.
  return pTex->GetPixel(px, py) >= 0xFF000000u;
}

bool IsPointOnSpriteSolid(const CSprite* pSprite, int32_t x, int32_t y) {
  // The rectangle test runs first and short-circuits, so the texture is read only for points
  // inside the rectangle.
  return IsPointOnSpriteImage(pSprite, x, y) && IsPointOnSpriteOpaque(pSprite, x, y);
}
