// Tiles: fixed objects that are stamped once into the background page and then discarded.
#pragma once

#include <cstdint>

#include "Src/runtime/WapObj.h"

class CImage;
class CImageSet;
class CVirtPage;

// The kind value a tile gets from its set-up.
inline constexpr int32_t kTileKind = 2;

// Base of the fixed objects.
class CFixed : public CVisual {
public:
  explicit CFixed(CKivWap* pWap) : CVisual(pWap, 0, 0) {}
  const CKivString* GetClassName() const override;
};

class CTile : public CFixed {
public:
  explicit CTile(CKivWap* pWap);
  ~CTile() override;
  const CKivString* GetClassName() const override;
  // Valid while it has an image.
  bool IsValid() const override { return m_pImage != nullptr; }

  void Term() override;
  int32_t GetType() const override { return kWapTypeTile; }
  // Placed at x, y with scale 1, draw flags 0 and blink period 50.
  virtual bool Reset(int32_t x, int32_t y);
  // Copies the image into the background page at its scroll offset plus the tile's clipped position.
  virtual bool Draw(CVirtPage* pScreen, CVirtPage* pBackground);
  virtual bool InitWithImage(int32_t x, int32_t y, CImage* pImage);
  // The set's image at the frame (first <= frame <= last).
  virtual bool InitFromSet(int32_t x, int32_t y, CImageSet* pSet, int32_t nFrame);
  virtual bool InitByName(int32_t x, int32_t y, const char* pszSetName, int32_t nFrame);

  int32_t m_nKind = 0;
  CImage* m_pImage = nullptr;  // not owned
};
