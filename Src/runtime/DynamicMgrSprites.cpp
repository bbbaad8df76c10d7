// The dynamic manager's sprite services: creation of sprites and render sprites, and the searches by kind.
#include <new>

#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/LogicMgr.h"
#include "Src/runtime/Sprite.h"
#include "Src/runtime/SpriteRender.h"

// Creates the sprite from the template at x, y, z and hands it to AddDynamic with the serial maps.
// Null comes back only when the template is missing, the allocation fails or Init fails.
CSprite* CDynamicMgr::CreateSprite(int32_t nId, int32_t x, int32_t y, int32_t z, const CLogic* pTemplate,
                                   uint32_t uCreationFlags) {
  if (pTemplate == nullptr)
    return nullptr;
  CSprite* pSprite = new (std::nothrow) CSprite(nId, uCreationFlags, m_pWap);
  if (pSprite == nullptr)
    return nullptr;
  // Init failing happens before the sprite reaches the list, so this delete is the only release it
  // needs.
  if (!pSprite->Init(x, y, z, pTemplate)) {
    delete pSprite;
    return nullptr;
  }
  AddDynamic(pSprite, true);
  // The creation call may ask for the sprite's own deletion; it is carried out with the next update, so the
  // pointer handed back stays good until then.
  if ((uCreationFlags & kDynFlagRunOnCreate) != 0 && pSprite->m_pLogic != nullptr)
    pSprite->m_pLogic->Call(pSprite);
  return pSprite;
}

// A name that no logic in the scene's logic manager carries gives null, and nothing is created.
CSprite* CDynamicMgr::CreateSpriteWithLogicName(const char* pszLogicName, int32_t nId, int32_t x, int32_t y, int32_t z,
                                                uint32_t uCreationFlags) {
  const CLogic* pTemplate = FindWapObjByName(pszLogicName, m_pWap != nullptr ? m_pWap->m_pLogicMgr : nullptr);
  if (pTemplate == nullptr)
    return nullptr;
  return CreateSprite(nId, x, y, z, pTemplate, uCreationFlags);
}

// Walks the whole list from its head, so among sprites sharing an id the first in z order wins.
// Multi-sprites and other kinds never match, since only kWapTypeSprite is compared.
CSprite* CDynamicMgr::FindSpriteById(int32_t nId) {
  if (!IsReady())
    return nullptr;
  for (CKivCollectionList::CElem* pElem = m_List.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext) {
    CDynamic* pObject = static_cast<CDynamic*>(pElem->m_pObject);
    if (pObject->GetType() == kWapTypeSprite && pObject->m_nId == nId)
      return static_cast<CSprite*>(pObject);
  }
  return nullptr;
}

// Looks the object up by serial and then checks its kind, so an object of another kind under this
// serial gives null instead of a wrong cast.
CSprite* CDynamicMgr::FindSpriteBySerial(uint32_t uSerial) {
  CDynamic* pObject = FindDynamicBySerial(uSerial);
  return pObject != nullptr && pObject->GetType() == kWapTypeSprite ? static_cast<CSprite*>(pObject) : nullptr;
}

// Render sprites always get id 0 and kRenderSpritePosition on all three axes. Unlike CreateSprite,
// an AddDynamic that refuses the sprite counts as a failure here.
CRenderSprite* CDynamicMgr::CreateRenderSprite(const CLogic* pTemplate) {
  if (pTemplate == nullptr)
    return nullptr;
  CRenderSprite* pSprite = new (std::nothrow) CRenderSprite(0, m_pWap);
  if (pSprite == nullptr)
    return nullptr;
  // The || short-circuits, so AddDynamic runs only after a successful Init. Either failure ends in
  // the delete below.
  if (!pSprite->Init(kRenderSpritePosition, kRenderSpritePosition, kRenderSpritePosition, pTemplate) ||
      !AddDynamic(pSprite, true)) {
    delete pSprite;
    return nullptr;
  }
  return pSprite;
}

// Follows the same serial-then-kind filter as FindSpriteBySerial.
CRenderSprite* CDynamicMgr::FindRenderSpriteBySerial(uint32_t uSerial) {
  CDynamic* pObject = FindDynamicBySerial(uSerial);
  return pObject != nullptr && pObject->GetType() == kWapTypeRenderSprite ? static_cast<CRenderSprite*>(pObject)
                                                                          : nullptr;
}
