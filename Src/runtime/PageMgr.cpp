// The page manager: page set-up with its error codes, and teardown.
#include "Src/runtime/PageMgr.h"

#include <new>

#include "Src/core/KivClassNames.h"
#include "Src/runtime/KivWap.h"

CPageMgr::~CPageMgr() {
  CPageMgr::Term();
}

const CKivString* CPageMgr::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CPageMgr);
}

// Init calls this first, so running Init again replaces all three pages.
void CPageMgr::Term() {
  delete m_pViewPage;
  m_pViewPage = nullptr;
  delete m_pScreenPage;
  m_pScreenPage = nullptr;
  delete m_pBackgroundPage;
  m_pBackgroundPage = nullptr;
}

// Fail returns false so that callers can return Fail(code) directly.
bool CPageMgr::Fail(int32_t nCode) {
  if (m_pWap != nullptr)
    m_pWap->SetError(nCode);
  return false;
}

// All three pages are allocated before any check. A failure leaves the pages made so far in place,
// and IsValid stays false only if an allocation failed. In a windowed scene, the screen and
// background depth is read back from the view page that SetScreenSize has just set.
bool CPageMgr::Init(int32_t nWidth, int32_t nHeight, int32_t nDepth, uint32_t uWapFlags, const PageDesc* pBackground) {
  Term();
  m_pViewPage = new (std::nothrow) CViewPage(m_pWap);
  m_pScreenPage = new (std::nothrow) CVirtPage(m_pWap, kPageIdScreen);
  m_pBackgroundPage = new (std::nothrow) CVirtPage(m_pWap, kPageIdBackground);
  if (m_pViewPage == nullptr || !m_pViewPage->SetScreenSize(nWidth, nHeight, nDepth))
    return Fail(kWapErrViewPageSize);
  const int32_t nUsedDepth = (uWapFlags & kWapFlagWindowed) != 0 ? m_pViewPage->m_nFormat : nDepth;
  if (m_pScreenPage == nullptr || !m_pScreenPage->Create(nWidth, nHeight, nUsedDepth, 0, 0, 0))
    return Fail(kWapErrScreenPage);
  // With this flag the background page is allocated but gets no texture, and Init still succeeds.
  if ((uWapFlags & kWapFlagNoBackgroundTexture) != 0)
    return true;
  if (m_pBackgroundPage == nullptr)
    return Fail(pBackground != nullptr ? kWapErrBackgroundDesc : kWapErrBackgroundPage);
  // Fail runs only when creation fails. Create may already have set a size error, and that first
  // code stays.
  if (pBackground != nullptr)
    return m_pBackgroundPage->CreateFromDesc(pBackground) || Fail(kWapErrBackgroundDesc);
  return m_pBackgroundPage->Create(nWidth, nHeight, nUsedDepth, 0, 0, 0) || Fail(kWapErrBackgroundPage);
}

bool CPageMgr::Reinit(int32_t nWidth, int32_t nHeight, int32_t nDepth, uint32_t uWapFlags) {
  if (m_pViewPage == nullptr)
    return false;
  Term();
  return Init(nWidth, nHeight, nDepth, uWapFlags, nullptr);
}
