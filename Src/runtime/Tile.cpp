// Tiles: set-up from an image, a set or a set name, and the stamp into the background page.
#include "Src/runtime/Tile.h"

#include "Src/core/KivClassNames.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Page.h"

const CKivString* CFixed::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CFixed);
}

// The drawn area starts unset, with a drawn count of -1, until the tile is first stamped.
CTile::CTile(CKivWap* pWap) : CFixed(pWap) {
  m_Drawn.rc.nLeft = kWapUnset;
  m_Drawn.nDrawn = -1;
}

CTile::~CTile() {
  CTile::Term();
}

const CKivString* CTile::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CTile);
}

// The image is only forgotten, not released. Position and drawn area are marked unset again.
void CTile::Term() {
  m_pImage = nullptr;
  m_nX = kWapUnset;
  m_Drawn.rc.nLeft = kWapUnset;
  m_Drawn.nDrawn = -1;
}

bool CTile::Reset(int32_t x, int32_t y) {
  ResetVisual(x, y);
  return true;
}

// The tile is stamped into the background page only, and the screen page is not used.
bool CTile::Draw(CVirtPage* pScreen, CVirtPage* pBackground) {
  if (m_pImage == nullptr || pBackground == nullptr)
    return false;
  return m_pImage->Draw(this, pBackground);
}

// The tile kind is set before Reset places the visual at x, y.
bool CTile::InitWithImage(int32_t x, int32_t y, CImage* pImage) {
  if (pImage == nullptr)
    return false;
  m_pImage = pImage;
  m_nKind = kTileKind;
  return Reset(x, y);
}

bool CTile::InitFromSet(int32_t x, int32_t y, CImageSet* pSet, int32_t nFrame) {
  return pSet != nullptr && InitWithImage(x, y, pSet->GetImage(nFrame));
}

// Fails when there is no scene, no image manager, or no image under that set name and frame.
bool CTile::InitByName(int32_t x, int32_t y, const char* pszSetName, int32_t nFrame) {
  CImageMgr* pImageMgr = m_pWap != nullptr ? m_pWap->m_pImageMgr : nullptr;
  return pImageMgr != nullptr && InitWithImage(x, y, pImageMgr->GetImage(pszSetName, nFrame));
}
