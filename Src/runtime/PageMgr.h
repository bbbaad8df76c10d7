// The page manager: the view page, the screen page and the background page of the scene.
#pragma once

#include <cstdint>

#include "Src/runtime/Page.h"
#include "Src/runtime/WapObj.h"

class CPageMgr : public CWapObj {
public:
  explicit CPageMgr(CKivWap* pWap, int32_t nId = 0) : CWapObj(pWap, nId, 0) {}
  ~CPageMgr() override;
  const CKivString* GetClassName() const override;
  bool IsValid() const override {
    return m_pViewPage != nullptr && m_pScreenPage != nullptr && m_pBackgroundPage != nullptr;
  }

  using CWapObj::Init;
  void Term() override;
  int32_t GetType() const override { return kWapTypePageMgr; }
  // Makes the three pages; false with the scene's error code set (the first one stays).
  virtual bool Init(int32_t nWidth, int32_t nHeight, int32_t nDepth, uint32_t uWapFlags, const PageDesc* pBackground);
  // Term, then Init without a background description; only when a view page exists.
  virtual bool Reinit(int32_t nWidth, int32_t nHeight, int32_t nDepth, uint32_t uWapFlags);

  CViewPage* m_pViewPage = nullptr;
  CVirtPage* m_pScreenPage = nullptr;
  CVirtPage* m_pBackgroundPage = nullptr;

private:
  bool Fail(int32_t nCode);
};
