// The progress map's manager: items, towns, view, scroll and tokens.
#include "game/screens/ProMgr.h"

#include "game/screens/ProTown.h"

CProMgr g_ProMgr;
CKivGuiCtrlList g_ProgressGuiList;

bool CProItemBase::SetMapPos(int32_t x, int32_t y) {
  m_nMapX = x;
  m_nMapY = y;
  return true;
}

void CProItemBase::UpdatePosition(const CProMgr& mgr) {
  SetScreenPos(mgr.ToScreenX(m_nMapX), mgr.ToScreenY(m_nMapY));
}

bool CProItemSprite::Init(CSprite* pSprite, int32_t nMapX, int32_t nMapY) {
  return false;
}
void CProItemSprite::SetScreenPos(int32_t x, int32_t y) {}
bool CProItemSpriteNum::Init(CSpriteNum* pNumber, int32_t nMapX, int32_t nMapY) {
  return false;
}
void CProItemSpriteNum::SetScreenPos(int32_t x, int32_t y) {}
bool CProItemButton::Init(CKivGuiWapButtonCtrl* pButton, int32_t nMapX, int32_t nMapY) {
  return false;
}
void CProItemButton::SetScreenPos(int32_t x, int32_t y) {}

CProMgr::CProMgr() = default;
CProMgr::~CProMgr() = default;
bool CProMgr::Load(int32_t, bool) {
  return false;
}
bool CProMgr::LoadFromInfo(const CKivInfo&, int32_t, bool) {
  return false;
}
void CProMgr::Unload() {}
void CProMgr::Update() {}
void CProMgr::ClampView() {}
int32_t CProMgr::ClampX(int32_t x) const {
  return x;
}
int32_t CProMgr::ClampY(int32_t y) const {
  return y;
}
bool CProMgr::ScrollTo(int64_t, int64_t, int32_t, int32_t, int32_t, int32_t) {
  return false;
}
void CProMgr::UpdateScroll() {}
void CProMgr::SetView(int32_t x, int32_t y) {}
CProTownLevel* CProMgr::FindLevelButton(int32_t) const {
  return nullptr;
}
CProTown* CProMgr::GetTown(int32_t) const {
  return nullptr;
}
CProGate* CProMgr::GetCurrentGate() const {
  return nullptr;
}
CProItemBase* CProMgr::FindSpriteItem(const CSprite*) const {
  return nullptr;
}
void CProMgr::ShowPlayerToken() {}
void CProMgr::HidePlayerToken() {}
CProItemSprite* CProMgr::AddSpriteItem(CSprite*, int32_t, int32_t) {
  return nullptr;
}
CProItemSpriteNum* CProMgr::AddSpriteNumItem(CSpriteNum*, int32_t, int32_t) {
  return nullptr;
}
CProItemButton* CProMgr::AddButtonItem(CKivGuiWapButtonCtrl*, int32_t, int32_t) {
  return nullptr;
}
CSprite* CProMgr::CreateMapSprite(int32_t, int32_t, int32_t, int32_t, const char*, int32_t) {
  return nullptr;
}
CSprite* CProMgr::CreateLogicSprite(const char*, const char*, int32_t, int32_t, int32_t, int32_t, int32_t) {
  return nullptr;
}
CSprite* CProMgr::CreateSetSprite(int32_t, int32_t, int32_t, int32_t, CImageSet*, int32_t) {
  return nullptr;
}
