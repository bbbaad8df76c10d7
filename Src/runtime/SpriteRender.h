// The render sprite (CRenderSprite): a dynamic object whose logic draws into a render surface during a render
// pass, and which shows that surface when the frame is drawn.
#pragma once

#include <cstdint>

#include "Src/runtime/Dynamic.h"

class CKivDisplayRenderSurf;

// Every render sprite carries this id.
inline constexpr int32_t kRenderSpriteId = 2105;
// Logic states of the two kinds of render pass.
inline constexpr int32_t kLogicStateRenderSaved = 32;
inline constexpr int32_t kLogicStateRenderPass = 33;

class CRenderSprite : public CDynamic {
public:
  CRenderSprite(uint32_t uCreationFlags, CKivWap* pWap) : CDynamic(uCreationFlags, pWap, kRenderSpriteId) {}
  ~CRenderSprite() override;
  const CKivString* GetClassName() const override;

  void Term() override;
  int32_t GetType() const override { return kWapTypeRenderSprite; }
  using CDynamic::Init;
  // Counts the sprite in its render pass.
  bool Init(int32_t x, int32_t y, int32_t z, const CLogic* pTemplate) override;
  // Clears the rendered mark, then lets the logic draw when this is the sprite's pass.
  bool RenderPass() override;
  bool Draw(CPage* pPage) override;
  bool Serialize(CWapStream* pStream, int32_t nPhase, intptr_t nValue1, intptr_t nValue2) override;

  virtual bool SaveStep() { return true; }
  virtual bool LoadStep() { return true; }
  virtual void RenderInPass();
  virtual void RenderInSavedStates();
  // Draws the surface on the screen page with the sprite's place, scale, rotation, clip and tint.
  virtual bool DrawSurface(CPage* pPage);

  // The game gives the surface (released through the display manager at Term) and marks it rendered.
  CKivDisplayRenderSurf* m_pSurface = nullptr;
  int32_t m_nPassIndex = 0;
  bool m_bRegistered = false;
  bool m_bRendered = false;

private:
  void RenderWithState(int32_t nState);
  // The sprite's pass record, or null when its index lies outside the scene's passes.
  struct WapRenderPass* OwnPass() const;
};
