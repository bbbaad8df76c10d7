// The 32-bit image over a texture: locking on demand, and creating and releasing the textures it owns.
#include "Src/graphics/KivImageVideo.h"

#include "Src/core/KivClassNames.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivTexMgr.h"

CKivImageRGBA32Video::~CKivImageRGBA32Video() {
  LetGoOfTex();
}

const CKivString* CKivImageRGBA32Video::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivImageRGBA32Video);
}

void CKivImageRGBA32Video::LetGoOfTex() {
  Unlock();
  CKivTex* pTex = m_pTex;
  const bool bOwned = m_bOwnsTex;
  m_pTex = nullptr;
  m_bOwnsTex = false;
  if (pTex == nullptr || !bOwned)
    return;
  CKivTexMgr* pMgr = pTex->GetMgr();
  if (pMgr != nullptr && pTex->GetMgrElem() != nullptr)
    pMgr->RemoveTex(pTex);
  else
    delete pTex;
}

bool CKivImageRGBA32Video::Create(int32_t nWidth, int32_t nHeight) {
  if (m_pTex != nullptr && nWidth == GetWidth() && nHeight == GetHeight())
    return true;
  LetGoOfTex();
  CKivTexMgr* pMgr = g_DisplayMgr != nullptr ? g_DisplayMgr->GetTexMgr() : nullptr;
  if (pMgr == nullptr || nWidth <= 0 || nHeight <= 0)
    return false;
  m_pTex = pMgr->CreateEmptyTex(nWidth, nHeight, g_DisplayMgr->GetDefaultTexFormat(true), 0);
  m_bOwnsTex = m_pTex != nullptr;
  return m_pTex != nullptr;
}

void CKivImageRGBA32Video::Free() {
  LetGoOfTex();
}

bool CKivImageRGBA32Video::Lock() {
  if (m_bLocked)
    return true;
  if (m_pTex == nullptr || !m_pTex->LockRect(&m_Lock, kKivTexLockReadWrite, nullptr))
    return false;
  m_bLocked = true;
  m_pLockedPixels = reinterpret_cast<uint32_t*>(m_Lock.m_pBits);
  return true;
}

void CKivImageRGBA32Video::Unlock() {
  if (!m_bLocked)
    return;
  if (m_pTex != nullptr)
    m_pTex->UnlockRect(&m_Lock);
  m_bLocked = false;
  m_pLockedPixels = nullptr;
}

uint32_t* CKivImageRGBA32Video::GetPixels() {
  // Locked through the one path every lock takes, so Unlock always finds it and the pointer always
  // belongs to a lock that is still open.
  if (!Lock())
    return nullptr;
  return reinterpret_cast<uint32_t*>(m_Lock.m_pBits);
}

int32_t CKivImageRGBA32Video::GetPitch() {
  if (m_bLocked)
    return m_Lock.m_nPitch / 4;
  if (!Lock())
    return 0;
  const int32_t nPitch = m_Lock.m_nPitch / 4;
  Unlock();
  return nPitch;
}

int32_t CKivImageRGBA32Video::GetPixelCount() {
  return GetPitch() * GetHeight();
}
