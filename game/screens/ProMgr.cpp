// The progress map's manager: items, towns, view, scroll and tokens.
#include "game/screens/ProMgr.h"

#include <algorithm>
#include <cstdio>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameUtils.h"
#include "game/base/NumberSprites.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/screens/ProLogics.h"
#include "game/screens/ProTown.h"
#include "game/world/FriendMgr.h"
#include "game/world/SpriteLook.h"

CProMgr g_ProMgr;
CKivGuiCtrlList g_ProgressGuiList;

namespace {

// Extra slots reserved past a town's number whenever m_Towns must grow, so close-numbered towns
// don't each trigger a grow.
constexpr int32_t kTownsGrowStep = 100;

// Null while g_Wap is not valid, and the sprite creators then return null.
CDynamicMgr* SceneSprites() {
  return g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
}

// Unload removes these kinds in this order (16003 and 16007 are made by nobody, removed all the same).
constexpr int32_t kUnloadKinds[] = {16003, 16002, 16001, 16004, 16005, 16006, 16007, 16008, 16009};

}  // namespace

// Null for a null name or when there is no valid image manager.
CImageSet* FindProImageSet(const char* pszName) {
  return g_Wap.IsValid() && g_Wap.m_pImageMgr != nullptr && pszName != nullptr
             ? g_Wap.m_pImageMgr->FindImageSet(pszName)
             : nullptr;
}

// Null for a frame outside the set's first..last range, or for an image without a texture that
// fails to load. An image's texture is loaded the first time it is asked for here.
CImage* FindProImage(CImageSet* pSet, int32_t nFrame) {
  if (pSet == nullptr || nFrame < pSet->GetFirst() || nFrame > pSet->GetLast())
    return nullptr;
  CImage* pImage = pSet->GetImage(nFrame);
  if (pImage != nullptr && pImage->GetTexture() == nullptr && !pImage->Load())
    return nullptr;
  return pImage;
}

// A missing parameter reads as 0, and every value is clamped to the range
// -kProMaxMapPoint..kProMaxMapPoint.
int32_t GetProMapPoint(const CKivInfoElem* pElem, const char* pszParam) {
  return std::clamp(pElem->GetParamInt(pszParam, 0), -kProMaxMapPoint, kProMaxMapPoint);
}

// --- items ----------------------------------------------------------------------------------------------------

bool CProItemBase::SetMapPos(int32_t x, int32_t y) {
  m_nMapX = x;
  m_nMapY = y;
  return true;
}

// Items keep only map coordinates. Their screen position is worked out from the manager's view
// each time this runs.
void CProItemBase::UpdatePosition(const CProMgr& mgr) {
  SetScreenPos(mgr.ToScreenX(m_nMapX), mgr.ToScreenY(m_nMapY));
}

// A null target refuses, and the map position is stored only after the target is kept.
bool CProItemSprite::Init(CSprite* pSprite, int32_t nMapX, int32_t nMapY) {
  if (pSprite == nullptr)
    return false;
  m_Sprite = pSprite;
  return SetMapPos(nMapX, nMapY);
}

CSprite* CProItemSprite::GetSprite() const {
  return static_cast<CSprite*>(m_Sprite.Get());
}

void CProItemSprite::SetScreenPos(int32_t x, int32_t y) {
  if (CDynamic* p = m_Sprite.Get()) {
    p->m_nX = x;
    p->m_nY = y;
  }
}

bool CProItemSpriteNum::Init(CSpriteNum* pNumber, int32_t nMapX, int32_t nMapY) {
  if (pNumber == nullptr)
    return false;
  m_Number = pNumber;
  return SetMapPos(nMapX, nMapY);
}

CSpriteNum* CProItemSpriteNum::GetNumber() const {
  return static_cast<CSpriteNum*>(m_Number.Get());
}

void CProItemSpriteNum::SetScreenPos(int32_t x, int32_t y) {
  if (CDynamic* p = m_Number.Get()) {
    p->m_nX = x;
    p->m_nY = y;
  }
}

bool CProItemButton::Init(CKivGuiWapButtonCtrl* pButton, int32_t nMapX, int32_t nMapY) {
  if (pButton == nullptr)
    return false;
  m_pButton = pButton;
  return SetMapPos(nMapX, nMapY);
}

// Skipped when the button, its wap or its sprite is gone. Otherwise both the control's centre and
// its sprite move, so the click area and the drawing stay together.
void CProItemButton::SetScreenPos(int32_t x, int32_t y) {
  if (m_pButton == nullptr || m_pButton->m_pWap == nullptr || !m_pButton->m_pWap->IsValid())
    return;
  CSprite* pSprite = m_pButton->GetSprite();
  if (pSprite == nullptr)
    return;
  m_pButton->SetCentre(x, y, true);
  pSprite->m_nX = x;
  pSprite->m_nY = y;
}

// --- the manager ----------------------------------------------------------------------------------------------

CProMgr::CProMgr() : m_EaseX(kEaseSineInOut, 0, 0, 0, 0), m_EaseY(kEaseSineInOut, 0, 0, 0, 0) {}

// Only the two collections are emptied. No sprite is killed here, unlike in Unload.
CProMgr::~CProMgr() {
  // At exit the scene may be gone: only what the manager itself holds is let go.
  m_Items.RemoveAll();
  m_Towns.RemoveAll();
}

// Unload runs first so a reload starts empty. If the info file is missing or unreadable, the
// screen and view defaults and the token level are set, but m_bLoaded stays false.
bool CProMgr::Load(int32_t nTokenLevel, bool bHideToken) {
  Unload();
  CKivRezDir* pRoot = g_RezMgr.GetRootDir();
  CKivRezItem* pItem = pRoot != nullptr ? pRoot->FindItem(kProInfoName, PackTypeCode("KIF")) : nullptr;
  CKivInfo info;
  if (pItem == nullptr || !info.LoadFromRezItem(pItem)) {
    LogPrintf("CProMgr::Load - could not read %s\n", kProInfoName);
    m_nScreenWidth = 1024;
    m_nScreenHeight = 768;
    m_nViewX = 512;
    m_nViewY = 384;
    m_nTokenLevel = nTokenLevel;
    return false;
  }
  return LoadFromInfo(info, nTokenLevel, bHideToken);
}

// Towns load first because the player and friend tokens are placed on level buttons found through
// them. Map width and height become 0 when there is no Dimensions element, which makes the
// background and border skip. The final Update puts every item on screen before m_bLoaded is set.
bool CProMgr::LoadFromInfo(const CKivInfo& info, int32_t nTokenLevel, bool bHideToken) {
  Unload();
  m_nScreenWidth = 1024;
  m_nScreenHeight = 768;
  m_nViewX = 512;
  m_nViewY = 384;
  m_nTokenLevel = nTokenLevel;
  const CKivInfoType* pDimensions = info.FindType("Dimensions");
  const CKivInfoElem* pSize = pDimensions != nullptr ? pDimensions->GetFirstElem() : nullptr;
  m_nMapWidth = pSize != nullptr ? GetProMapPoint(pSize, "Width") : 0;
  m_nMapHeight = pSize != nullptr ? GetProMapPoint(pSize, "Height") : 0;
  LoadTowns(info);
  LoadSprites(info);
  LoadBackground();
  LoadBorder();
  LoadPlayerToken(bHideToken);
  LoadFriendTokens();
  Update();
  m_bLoaded = true;
  return true;
}

// Towns are read in file order, and the first bad one ends the list while the towns already added
// stay. A number must be 1..kMaxTownNumber, known to g_TownMgr, and not yet on the map.
void CProMgr::LoadTowns(const CKivInfo& info) {
  const CKivInfoType* pType = info.FindType("Town");
  for (const CKivInfoElem* pElem = pType != nullptr ? pType->GetFirstElem() : nullptr; pElem != nullptr;
       pElem = pElem->GetNext()) {
    const int32_t nTown = pElem->GetParamInt("ID", 0);
    if (nTown <= 0 || nTown > kMaxTownNumber || g_TownMgr.GetTown(nTown) == nullptr) {
      LogPrintf("CProMgr::LoadTowns - town %i is not in the town table; towns end here\n", nTown);
      return;
    }
    if (GetTown(nTown) != nullptr) {
      LogPrintf("CProMgr::LoadTowns - town %i is on the map twice; towns end here\n", nTown);
      return;
    }
    // A town that fails takes everything it put on the map with it.
    const CKivObject* pLastItem = m_Items.GetTail();
    auto* pTown = new CProTown;
    pTown->SetHeapOwned(true);
    if (!pTown->Init(nTown, pElem)) {
      LogPrintf("CProMgr::LoadTowns - town %i could not be built; towns end here\n", nTown);
      pTown->Clear();
      pTown->Release();
      RemoveItemsAfter(pLastItem);
      return;
    }
    // Grows to nTown + kTownsGrowStep when the town's slot is past the capacity. For example,
    // capacity 0 and town 3 reserve 103 slots, so towns up to 102 fit without growing again.
    if (m_Towns.GetCapacity() <= nTown)
      m_Towns.Reserve(nTown + kTownsGrowStep);
    m_Towns.SetAt(pTown, nTown);
    pTown->Release();
  }
}

// Elements without an ImageSet are skipped. MapZ defaults to kProDecorZ and Image to frame 0.
void CProMgr::LoadSprites(const CKivInfo& info) {
  const CKivInfoType* pType = info.FindType("Sprite");
  for (const CKivInfoElem* pElem = pType != nullptr ? pType->GetFirstElem() : nullptr; pElem != nullptr;
       pElem = pElem->GetNext()) {
    const char* pszSet = pElem->GetParamStr("ImageSet", nullptr);
    if (pszSet == nullptr)
      continue;
    CreateMapSprite(kProDecorKind, GetProMapPoint(pElem, "MapX"), GetProMapPoint(pElem, "MapY"),
                    pElem->GetParamInt("MapZ", kProDecorZ), pszSet, pElem->GetParamInt("Image", 0));
  }
}

// Covers the map with frame 1 of the background set, placing each tile by its centre.
void CProMgr::LoadBackground() {
  CImageSet* pSet = FindProImageSet(kProBackgroundSet);
  CImage* pTile = FindProImage(pSet, 1);
  if (pTile == nullptr || pTile->m_nWidth <= 0 || pTile->m_nHeight <= 0)
    return;
  // A size out of bounds would ask for millions of tiles: the background is left out.
  if (m_nMapWidth < 1 || m_nMapWidth > kProMaxMapSide || m_nMapHeight < 1 || m_nMapHeight > kProMaxMapSide) {
    LogPrintf("CProMgr::LoadBackground - map size %i x %i is out of bounds; no background\n", m_nMapWidth,
              m_nMapHeight);
    return;
  }
  const int32_t w = pTile->m_nWidth;
  const int32_t h = pTile->m_nHeight;
  // The counts round up so a last partial tile still covers the edge, and they are computed in 64
  // bits. For example, a map 2000 wide with tiles 512 wide gives (2000+511)/512 = 4 columns,
  // centred at 256, 768, 1280 and 1792.
  const int64_t nColumns = (int64_t{m_nMapWidth} + w - 1) / w;
  const int64_t nRows = (int64_t{m_nMapHeight} + h - 1) / h;
  if (nColumns * nRows > kProMaxTiles) {
    LogPrintf("CProMgr::LoadBackground - %lld tiles are too many; no background\n",
              static_cast<long long>(nColumns * nRows));
    return;
  }
  for (int32_t r = 0; r < nRows; ++r)
    for (int32_t c = 0; c < nColumns; ++c)
      CreateSetSprite(kProTileKind, w / 2 + c * w, h / 2 + r * h, kProTileZ, pSet, 1);
}

// Corner frames 1, 3, 7 and 9 are placed in that order, and the first missing one ends the border
// there. Frames 4 and 6 then fill the left and right edges, and frames 2 and 8 fill the top and
// bottom between the corners.
void CProMgr::LoadBorder() {
  CImageSet* pSet = FindProImageSet(kProBorderSet);
  CImage* p1 = FindProImage(pSet, 1);
  if (p1 == nullptr)
    return;
  const int32_t w = m_nMapWidth;
  const int32_t h = m_nMapHeight;
  // Half of frame 1's size. All four corners are placed using this offset from their edges.
  const int32_t cx1 = p1->m_nWidth / 2;
  const int32_t cy1 = p1->m_nHeight / 2;
  // The same bounds as the background: a huge map would ask for too many pieces.
  if (w < 1 || w > kProMaxMapSide || h < 1 || h > kProMaxMapSide) {
    LogPrintf("CProMgr::LoadBorder - map size %i x %i is out of bounds; no border\n", w, h);
    return;
  }
  CreateSetSprite(kProTileKind, cx1, cy1 - 1, kProBorderZ, pSet, 1);
  CImage* p3 = FindProImage(pSet, 3);
  if (p3 == nullptr)
    return;
  CreateSetSprite(kProTileKind, w - cx1, cy1 - 1, kProBorderZ, pSet, 3);
  CImage* p7 = FindProImage(pSet, 7);
  if (p7 == nullptr)
    return;
  CreateSetSprite(kProTileKind, cx1, h - cy1, kProBorderZ, pSet, 7);
  if (FindProImage(pSet, 9) == nullptr)
    return;
  CreateSetSprite(kProTileKind, w - cx1, h - cy1, kProBorderZ, pSet, 9);
  // Left and right edges.
  CImage* p4 = FindProImage(pSet, 4);
  CImage* p6 = FindProImage(pSet, 6);
  if (p4 == nullptr || p6 == nullptr || p4->m_nHeight <= 0)
    return;
  const int32_t h4 = p4->m_nHeight;
  // The number of side pieces that fill the height between the top and bottom corners, rounded up
  // and never negative. For example, h 768, corners 64 high and pieces 128 high give
  // (768-64-64+127)/128 = 5.
  const int32_t nSide =
      static_cast<int32_t>(std::max<int64_t>(0, (int64_t{h} - p1->m_nHeight - p7->m_nHeight + h4 - 1) / h4));
  for (int32_t i = 0; i < nSide; ++i) {
    // The first piece sits just below the top corner, and each next one is one piece height lower.
    const int32_t y = p1->m_nHeight + h4 / 2 - 1 + i * h4;
    CreateSetSprite(kProTileKind, p4->m_nWidth / 2, y, kProBorderZ, pSet, 4);
    CreateSetSprite(kProTileKind, w - p6->m_nWidth / 2 - 1, y, kProBorderZ, pSet, 6);
  }
  // Bottom and top edges.
  CImage* p2 = FindProImage(pSet, 2);
  CImage* p8 = FindProImage(pSet, 8);
  if (p2 == nullptr || p8 == nullptr || p8->m_nWidth <= 0)
    return;
  const int32_t w8 = p8->m_nWidth;
  const int32_t nEdge =
      static_cast<int32_t>(std::max<int64_t>(0, (int64_t{w} - p1->m_nWidth - p3->m_nWidth + w8 - 1) / w8));
  for (int32_t i = 0; i < nEdge; ++i) {
    const int32_t x = p1->m_nWidth + w8 / 2 + i * w8;
    CreateSetSprite(kProTileKind, x, h - p8->m_nHeight / 2, kProBorderZ, pSet, 8);
    CreateSetSprite(kProTileKind, x, p2->m_nHeight / 2, kProBorderZ, pSet, 2);
  }
}

// With no level button for the token level, nothing is created and the token pointers are not set.
// Both sprites run ProFaderLogic so ShowPlayerToken and HidePlayerToken can pop them.
void CProMgr::LoadPlayerToken(bool bHideToken) {
  const CProTownLevel* pLevel = FindLevelButton(m_nTokenLevel);
  if (pLevel == nullptr)
    return;
  const int32_t bx = pLevel->m_nX;
  const int32_t by = pLevel->m_nY;
  CSprite* pToken = CreateLogicSprite("ProFaderLogic", kProTokensSet, kProTokenKind, bx + kProTokenDX, by, kProTokenZ,
                                      kProTokenPlayerFrame);
  CSprite* pAvatar = CreateLogicSprite("ProFaderLogic", kProTokensSet, kProAvatarKind, bx + kProAvatarDX,
                                       by + kProAvatarDY, kProAvatarZ, kProTokenAvatarFrame);
  // Each item is found by its sprite so the scroll can move the tokens. If a sprite was not
  // created, FindSpriteItem gives null.
  m_pTokenItem = static_cast<CProItemSprite*>(FindSpriteItem(pToken));
  m_pAvatarItem = static_cast<CProItemSprite*>(FindSpriteItem(pAvatar));
  if (bHideToken) {
    SetProFaderState(pToken, kProFaderHidden);
    SetProFaderState(pAvatar, kProFaderHidden);
  }
}

// Each friend with a positive level and a button on the map gets a plain token and an avatar from
// the friends' avatar set. A friend on the player's current level is shifted by kProFriendShift on
// both axes.
void CProMgr::LoadFriendTokens() {
  for (int32_t i = 0; i < g_FriendMgr.GetCount(); ++i) {
    const CFriend* pFriend = g_FriendMgr.GetFriend(i);
    if (pFriend == nullptr || pFriend->m_nLevel <= 0)
      continue;
    const CProTownLevel* pLevel = FindLevelButton(pFriend->m_nLevel);
    if (pLevel == nullptr)
      continue;
    const int32_t nShift = pFriend->m_nLevel == g_nCurrentLevel ? kProFriendShift : 0;
    const int32_t bx = pLevel->m_nX + nShift;
    const int32_t by = pLevel->m_nY + nShift;
    CreateMapSprite(kProTokenKind, bx + kProTokenDX, by, kProFriendTokenZ, kProTokensSet, kProTokenFriendFrame);
    CreateMapSprite(kProAvatarKind, bx + kProAvatarDX, by + kProAvatarDY, kProFriendAvatarZ, kProFriendAvatarsSet,
                    pFriend->m_nAvatarIndex);
  }
}

// Kind 3 is a button item and kind 0 a sprite item; any other kind is treated as a number item. A
// button item leaves the GUI list. Other items kill and conceal their target only when
// bKillTargets is set. Token pointers to this item are cleared before it is reset and released.
void CProMgr::DropItem(CProItemBase* pItem, bool bKillTargets) {
  // The map's buttons leave the control list with their items.
  if (pItem->GetKind() == 3) {
    auto* pButtonItem = static_cast<CProItemButton*>(pItem);
    if (pButtonItem->m_pButton != nullptr)
      g_ProgressGuiList.RemoveCtrl(pButtonItem->m_pButton);
    pButtonItem->m_pButton = nullptr;
  } else if (bKillTargets) {
    CDynamic* pTarget = pItem->GetKind() == 0 ? static_cast<CProItemSprite*>(pItem)->m_Sprite.Get()
                                              : static_cast<CProItemSpriteNum*>(pItem)->m_Number.Get();
    if (pTarget != nullptr) {
      spritelook::Remove(pTarget);
      spritelook::Conceal(pTarget);
    }
  }
  if (pItem == m_pTokenItem)
    m_pTokenItem = nullptr;
  if (pItem == m_pAvatarItem)
    m_pAvatarItem = nullptr;
  pItem->Reset();
  pItem->Release();
}

// Empties the list from the head without killing sprites; Unload then removes the sprites by kind.
void CProMgr::RemoveItems() {
  while (CKivObject* pObject = m_Items.RemoveHead())
    DropItem(static_cast<CProItemBase*>(pObject), false);
}

// Drops items from the tail back to pLast and kills their sprites. A null pLast empties the whole
// list.
void CProMgr::RemoveItemsAfter(const CKivObject* pLast) {
  while (m_Items.GetTail() != nullptr && m_Items.GetTail() != pLast)
    DropItem(static_cast<CProItemBase*>(m_Items.RemoveTail()), true);
}

// Each town is cleared before the collection is emptied.
void CProMgr::RemoveTowns() {
  for (int32_t i = 0; i < m_Towns.GetCount(); ++i)
    if (auto* pTown = static_cast<CProTown*>(m_Towns.GetAt(i)))
      pTown->Clear();
  m_Towns.RemoveAll();
}

// Does nothing when not loaded. Towns and items go first, then every sprite of the listed kinds is
// killed, including sprites not held as items. The screen size and the token level are kept.
void CProMgr::Unload() {
  if (!m_bLoaded)
    return;
  RemoveTowns();
  RemoveItems();
  for (int32_t nKind : kUnloadKinds)
    KillAndHideSpritesOfKind(nKind);
  m_nMapWidth = m_nMapHeight = 0;
  m_nViewX = m_nViewY = 0;
  m_pAvatarItem = nullptr;
  m_pTokenItem = nullptr;
  m_bScrolling = false;
  m_bTokensFollow = false;
  m_bLoaded = false;
}

// The scroll runs first so items are placed against this frame's view. Every item is then placed,
// and every town updated.
void CProMgr::Update() {
  UpdateScroll();
  for (auto* pElem = m_Items.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext)
    static_cast<CProItemBase*>(pElem->m_pObject)->UpdatePosition(*this);
  for (int32_t i = 0; i < m_Towns.GetCount(); ++i)
    if (auto* pTown = static_cast<CProTown*>(m_Towns.GetAt(i)))
      pTown->Update();
}

// Keeps the view centre at least half a screen from the left edge and half a screen short of the
// right. For example, map 2048 and screen 1024 allow 512..1536. For a map narrower than the screen
// the upper bound wins: map 800 always gives 288.
int32_t CProMgr::ClampX(int32_t x) const {
  x = std::max(x, m_nScreenWidth / 2);
  return std::min(x, std::max(0, m_nMapWidth - m_nScreenWidth / 2));
}

int32_t CProMgr::ClampY(int32_t y) const {
  y = std::max(y, m_nScreenHeight / 2);
  return std::min(y, std::max(0, m_nMapHeight - m_nScreenHeight / 2));
}

// Before a load the view is left unclamped.
void CProMgr::ClampView() {
  if (!m_bLoaded)
    return;
  m_nViewX = ClampX(m_nViewX);
  m_nViewY = ClampY(m_nViewY);
}

void CProMgr::SetView(int32_t x, int32_t y) {
  m_nViewX = x;
  m_nViewY = y;
  ClampView();
}

// Refuses while a scroll runs. The eases run between clamped ends, but the unclamped target is
// stored and taken when the scroll ends, where ClampView limits the view. From here on the tokens
// follow the scroll.
bool CProMgr::ScrollTo(int64_t nStartTime, int64_t nEndTime, int32_t nFromX, int32_t nFromY, int32_t nToX,
                       int32_t nToY) {
  if (m_bScrolling)
    return false;
  m_nScrollFromX = nFromX;
  m_nScrollFromY = nFromY;
  m_nScrollToX = nToX;
  m_nScrollToY = nToY;
  m_nScrollStart = nStartTime;
  m_nScrollEnd = nEndTime;
  m_bTokensFollow = true;
  const int64_t nDuration = nEndTime - nStartTime;
  m_EaseX = CKivEase(kEaseSineInOut, ClampX(nFromX), ClampX(nToX), nStartTime, nDuration);
  m_EaseY = CKivEase(kEaseSineInOut, ClampY(nFromY), ClampY(nToY), nStartTime, nDuration);
  m_bScrolling = true;
  return true;
}

// Before m_nScrollEnd the eased value is used; at or after it the target is taken exactly and
// scrolling stops. The view is clamped, but the tokens follow the unclamped scroll point with
// their load-time offsets, summed in 64 bits and clamped to int32.
void CProMgr::UpdateScroll() {
  if (!m_bScrolling)
    return;
  const int64_t nNow = g_GameTime;
  if (nNow >= m_nScrollEnd) {
    m_nScrollX = m_nScrollToX;
    m_nScrollY = m_nScrollToY;
    m_bScrolling = false;
  } else {
    m_nScrollX = static_cast<int32_t>(m_EaseX.ValueAt(nNow));
    m_nScrollY = static_cast<int32_t>(m_EaseY.ValueAt(nNow));
  }
  m_nViewX = m_nScrollX;
  m_nViewY = m_nScrollY;
  ClampView();
  if (m_bTokensFollow) {
    if (m_pTokenItem != nullptr)
      m_pTokenItem->SetMapPos(Kiv_ClampToInt32(int64_t{m_nScrollX} + kProTokenDX), m_nScrollY);
    if (m_pAvatarItem != nullptr)
      m_pAvatarItem->SetMapPos(Kiv_ClampToInt32(int64_t{m_nScrollX} + kProAvatarDX),
                               Kiv_ClampToInt32(int64_t{m_nScrollY} + kProAvatarDY));
  }
}

// Town numbers of 0 or less give null.
CProTown* CProMgr::GetTown(int32_t nTown) const {
  return nTown > 0 ? static_cast<CProTown*>(m_Towns.GetAt(nTown)) : nullptr;
}

// A linear search through every town's levels; the first match wins.
CProTownLevel* CProMgr::FindLevelButton(int32_t nLevel) const {
  for (int32_t i = 0; i < m_Towns.GetCount(); ++i) {
    const auto* pTown = static_cast<const CProTown*>(m_Towns.GetAt(i));
    if (pTown == nullptr)
      continue;
    for (int32_t n = 0; n < pTown->m_Levels.GetCount(); ++n) {
      auto* pLevel = static_cast<CProTownLevel*>(pTown->m_Levels.GetAt(n));
      if (pLevel != nullptr && pLevel->m_nLevel == nLevel)
        return pLevel;
    }
  }
  return nullptr;
}

// The gate of the town that holds g_nCurrentLevel. Null when the level has no town in the table or
// that town is not on this map.
CProGate* CProMgr::GetCurrentGate() const {
  const CTown* pRecord = g_TownMgr.FindTownOfLevel(g_nCurrentLevel);
  CProTown* pTown = pRecord != nullptr ? GetTown(static_cast<int32_t>(pRecord->m_nTown)) : nullptr;
  return pTown != nullptr ? &pTown->m_Gate : nullptr;
}

// Only sprite items, kind 0, are compared.
CProItemBase* CProMgr::FindSpriteItem(const CSprite* pSprite) const {
  if (pSprite == nullptr)
    return nullptr;
  for (auto* pElem = m_Items.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext) {
    auto* pItem = static_cast<CProItemBase*>(pElem->m_pObject);
    if (pItem->GetKind() == 0 && static_cast<CProItemSprite*>(pItem)->GetSprite() == pSprite)
      return pItem;
  }
  return nullptr;
}

// Both token sprites must exist, or neither changes.
void CProMgr::SetTokenSprites(int32_t nState) {
  CSprite* pToken = m_pTokenItem != nullptr ? m_pTokenItem->GetSprite() : nullptr;
  CSprite* pAvatar = m_pAvatarItem != nullptr ? m_pAvatarItem->GetSprite() : nullptr;
  if (pToken == nullptr || pAvatar == nullptr)
    return;
  SetProFaderState(pToken, nState);
  SetProFaderState(pAvatar, nState);
}

void CProMgr::ShowPlayerToken() {
  SetTokenSprites(kProFaderPopIn);
}

void CProMgr::HidePlayerToken() {
  SetTokenSprites(kProFaderPopOut);
}

// When Init fails, the item is deleted at once. On success it is marked heap-owned and added to
// the list before Release is called.
template <class TItem, class TTarget>
static TItem* AddItem(CKivCollectionList& items, TTarget* pTarget, int32_t nMapX, int32_t nMapY) {
  if (pTarget == nullptr)
    return nullptr;
  auto* pItem = new TItem;
  if (!pItem->Init(pTarget, nMapX, nMapY)) {
    delete pItem;
    return nullptr;
  }
  pItem->SetHeapOwned(true);
  items.AddTail(pItem);
  pItem->Release();
  return pItem;
}

CProItemSprite* CProMgr::AddSpriteItem(CSprite* pSprite, int32_t nMapX, int32_t nMapY) {
  return AddItem<CProItemSprite>(m_Items, pSprite, nMapX, nMapY);
}

CProItemSpriteNum* CProMgr::AddSpriteNumItem(CSpriteNum* pNumber, int32_t nMapX, int32_t nMapY) {
  return AddItem<CProItemSpriteNum>(m_Items, pNumber, nMapX, nMapY);
}

CProItemButton* CProMgr::AddButtonItem(CKivGuiWapButtonCtrl* pButton, int32_t nMapX, int32_t nMapY) {
  return AddItem<CProItemButton>(m_Items, pButton, nMapX, nMapY);
}

// Null when the scene, the logic name or the set name is missing. The sprite starts at its map
// point's screen position and is held as a sprite item, so Update keeps it placed as the view
// moves.
CSprite* CProMgr::CreateLogicSprite(const char* pszLogic, const char* pszImageSet, int32_t nId, int32_t nMapX,
                                    int32_t nMapY, int32_t z, int32_t nFrame) {
  CDynamicMgr* pSprites = SceneSprites();
  if (pszImageSet == nullptr || pszLogic == nullptr || pSprites == nullptr)
    return nullptr;
  CSprite* pSprite = pSprites->CreateSpriteWithLogicName(pszLogic, nId, ToScreenX(nMapX), ToScreenY(nMapY), z, 0);
  if (pSprite == nullptr)
    return nullptr;
  pSprite->SetImageSetByName(pszImageSet, nFrame);
  AddSpriteItem(pSprite, nMapX, nMapY);
  return pSprite;
}

// Map sprites run the "DoNothing" logic with a set found by name.
CSprite* CProMgr::CreateMapSprite(int32_t nId, int32_t nMapX, int32_t nMapY, int32_t z, const char* pszImageSet,
                                  int32_t nFrame) {
  return CreateLogicSprite("DoNothing", pszImageSet, nId, nMapX, nMapY, z, nFrame);
}

// Works like CreateLogicSprite but takes a set already looked up; the logic name defaults in the
// declaration.
CSprite* CProMgr::CreateSetSprite(int32_t nId, int32_t nMapX, int32_t nMapY, int32_t z, CImageSet* pSet, int32_t nFrame,
                                  const char* pszLogic) {
  CDynamicMgr* pSprites = SceneSprites();
  if (pSet == nullptr || pszLogic == nullptr || pSprites == nullptr)
    return nullptr;
  CSprite* pSprite = pSprites->CreateSpriteWithLogicName(pszLogic, nId, ToScreenX(nMapX), ToScreenY(nMapY), z, 0);
  if (pSprite == nullptr)
    return nullptr;
  pSprite->SetImageSet(pSet, nFrame);
  AddSpriteItem(pSprite, nMapX, nMapY);
  return pSprite;
}
