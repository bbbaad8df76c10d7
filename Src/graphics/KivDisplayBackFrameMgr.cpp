// The back-frame manager (g_DisplayBackFrameMgr): loads the large image shown around the work screen.
#include "Src/graphics/KivDisplayBackFrameMgr.h"

#include "Src/core/KivClassNames.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezMgr.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/graphics/KivTexMgr.h"

// constinit forces constant initialisation, so the object exists with its default fields before
// any dynamic initialisation runs.
constinit CKivDisplayBackFrameMgr g_DisplayBackFrameMgr;

namespace {
constexpr KivPixelFormat kBackFrameFormat = 0x1000101;
constexpr uint32_t kBackFrameTexFlags = KivTexFlagDisplayModeOnly;
}  // namespace

CKivDisplayBackFrameMgr::~CKivDisplayBackFrameMgr() {
  Term();
}

const CKivString* CKivDisplayBackFrameMgr::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivDisplayBackFrameMgr);
}

bool CKivDisplayBackFrameMgr::Init(const char* pszImageName) {
  // A second Init is refused, and an initialised display manager is required. The pointers stored
  // below serve SetImage and ReleaseImage until Term.
  if (m_bInitialized || g_DisplayMgr == nullptr || !g_DisplayMgr->IsInitialized())
    return false;
  CKivDisplayRenderView* pView = g_DisplayMgr->GetRenderView();
  if (pView == nullptr || !pView->IsValid())
    return false;
  m_pDisplayMgr = g_DisplayMgr;
  m_pRezMgr = &g_RezMgr;
  m_nWidth = kKivBackFrameSizeX;
  m_nHeight = kKivBackFrameSizeY;
  // Set before SetImage, which returns at once while the flag is false. SetImage's result is not
  // passed on, so Init returns true even when no texture was made.
  m_bInitialized = true;
  SetImage(pszImageName);
  return true;
}

bool CKivDisplayBackFrameMgr::SetImage(const char* pszImageName) {
  if (!m_bInitialized)
    return false;
  // The old texture is released first, so a failed load never leaves the previous image in place.
  ReleaseImage();
  CKivTexMgr* pTexMgr = m_pDisplayMgr->GetTexMgr();
  if (pTexMgr == nullptr)
    return false;
  if (pszImageName != nullptr) {
    m_sImageName.Set(pszImageName);
    CKivRezDir* pRoot = m_pRezMgr != nullptr ? m_pRezMgr->GetRootDir() : nullptr;
    // A name the root cannot find is still stored but falls through to the solid texture below.
    if (pRoot != nullptr && pRoot->FindItemAnyType(pszImageName) != nullptr) {
      m_pTex = pTexMgr->CreateTexFromRezItem(m_pRezMgr, pszImageName, kBackFrameFormat, kBackFrameTexFlags);
      // Example: a 1280 by 720 image, checked against the 1424 by 800 size, is removed again and
      // replaced by the solid texture.
      if (m_pTex != nullptr && (m_pTex->GetXSizeInt() != m_nWidth || m_pTex->GetYSizeInt() != m_nHeight)) {
        pTexMgr->RemoveTex(m_pTex);
        m_pTex = nullptr;
      }
    }
  } else {
    m_sImageName.Set("");
  }
  if (m_pTex == nullptr)
    m_pTex = pTexMgr->CreateSolidTex(m_nWidth, m_nHeight, 0xFF000000u, kBackFrameFormat, kBackFrameTexFlags);
  return m_pTex != nullptr;
}

void CKivDisplayBackFrameMgr::ReleaseImage() {
  if (!m_bInitialized || m_pTex == nullptr)
    return;
  CKivTex* pTex = m_pTex;
  m_pTex = nullptr;
  // The frame must not keep pointing at a texture that is going.
  CKivDisplayRenderViewFrame* pFrame = m_pDisplayMgr->GetRenderViewFrame();
  // The frame's pointer is compared first, so a frame showing some other texture keeps it.
  if (pFrame != nullptr && pFrame->GetBackFrameImage() == pTex)
    pFrame->ForgetBackFrameImage();
  CKivTexMgr* pTexMgr = m_pDisplayMgr->GetTexMgr();
  // After the display manager's Term the texture went with its manager.
  if (pTexMgr != nullptr && pTexMgr->IsInitialized())
    pTexMgr->RemoveTex(pTex);
}

void CKivDisplayBackFrameMgr::Term() {
  if (!m_bInitialized)
    return;
  ReleaseImage();
  m_sImageName.FreeBuffer();
  m_bInitialized = false;
}
