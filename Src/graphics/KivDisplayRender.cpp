// Render targets: the base every drawing goes through, the window's view and off-screen surfaces.
#include "Src/graphics/KivDisplayRender.h"

#include "Src/core/KivClassNames.h"

const CKivString* CKivDisplayRenderBase::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivDisplayRenderBase);
}

const CKivString* CKivDisplayRenderView::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivDisplayRenderView);
}

const CKivString* CKivDisplayRenderSurf::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivDisplayRenderSurf);
}
