// The sprite-drawn GUI controls: sprite buttons (with fades and opaque-pixel hits), decal buttons and sprite radios.
#pragma once

#include <cstdint>

#include "Src/core/KivCollectionArray.h"
#include "Src/core/KivObject.h"
#include "Src/runtime/KivGuiCtrlButton.h"

class CDynamic;
class CImage;
class CImageSet;
class CKivWap;
class CSprite;

inline constexpr uint32_t kKivGuiDefaultFadeDelayMs = 100;
inline constexpr uint32_t kKivGuiDefaultFadeTimeMs = 350;
// Characters kept of a decal's image set name.
inline constexpr int32_t kKivGuiDecalNameSize = 100;
// Decal flag bit 0: the decal shows frame 2 while its button shows frame 4.
inline constexpr uint32_t kKivGuiDecalPressedOnHover = 0x1;

// The logics of the controls' sprites (the scene calls them every update; they answer 1).
int32_t KivGuiSpriteButtonLogic(CDynamic* pObject);
int32_t KivGuiSpriteRadioLogic(CDynamic* pObject);
int32_t KivGuiSpriteDecalLogic(CDynamic* pObject);

class CKivGuiWapButtonCtrl : public CKivGuiButtonCtrl {
public:
  CKivGuiWapButtonCtrl();
  // Lets its sprite go as Term does: a sprite left behind would follow a control that no longer exists.
  ~CKivGuiWapButtonCtrl() override;

  void Term() override;
  void Reset() override;
  // With flag 0x10000 only the opaque pixels of the sprite's current image are hits.
  bool HitTest(int32_t x, int32_t y) override;
  // The blink step, then the frame: 2 pressed, 4 hovered or blinking on, else 1; 3 when inert.
  bool Update() override;
  bool DrawInto(CImage* pImage, int32_t x, int32_t y) override;
  bool Hover(bool bEntering) override;
  // False without scene or set, without an image at the set's first frame, or when the sprite cannot be made.
  virtual bool CreateWithSetAndLogic(int32_t nId, int32_t x, int32_t y, int32_t z, int32_t nCommandId, CKivWap* pWap,
                                     const char* pszSetName, const char* pszLogicName, uint32_t uFlags);
  virtual bool CreateWithSetName(int32_t nId, int32_t x, int32_t y, int32_t z, int32_t nCommandId, CKivWap* pWap,
                                 const char* pszSetName, uint32_t uFlags);
  virtual bool CreateWithSet(int32_t nId, int32_t x, int32_t y, int32_t z, int32_t nCommandId, CKivWap* pWap,
                             CImageSet* pSet, uint32_t uFlags);

  // The sprite while the scene is valid; null otherwise.
  CSprite* GetSprite() const;
  int32_t GetCurrentFrame() const;

  CKivWap* m_pWap = nullptr;
  CImageSet* m_pImageSet = nullptr;
  uint32_t m_uSpriteSerial = 0;  // 0: none
  uint32_t m_uFadeDelay = kKivGuiDefaultFadeDelayMs;
  uint32_t m_uFadeTime = kKivGuiDefaultFadeTimeMs;

protected:
  // The rectangle from the image's size, the button initialised, and the flags the device allows.
  bool InitFromImage(int32_t nId, int32_t x, int32_t y, int32_t nCommandId, CImage* pImage, uint32_t uFlags);
  // The start of both ways of creating: the set's first image, the old sprite let go, the button set up from
  // the image, and the scene and set kept; *pnFrame is the first image's frame.
  bool BeginCreate(int32_t nId, int32_t x, int32_t y, int32_t nCommandId, CKivWap* pWap, CImageSet* pSet,
                   uint32_t uFlags, int32_t* pnFrame);
  void ReleaseSprite();
};

// A picture that rides on a decal button, with a sprite of its own.
class CKivGuiWapDecal : public CKivObject {
public:
  CKivGuiWapDecal() = default;
  ~CKivGuiWapDecal() override { Reset(); }
  const CKivString* GetClassName() const override;

  // False for a null name; keeps at most 100 characters of it.
  virtual bool Init(const char* pszSetName, int32_t dx, int32_t dy, int32_t z, uint32_t uDecalFlags);
  virtual void Term() { Reset(); }
  virtual void Reset();

  char m_szSetName[kKivGuiDecalNameSize + 1] = {};
  int32_t m_nOffsetX = 0;
  int32_t m_nOffsetY = 0;
  int32_t m_nZ = 0;
  uint32_t m_uDecalFlags = 0;
  uint32_t m_uSpriteSerial = 0;
};

class CKivGuiWapDecalButtonCtrl : public CKivGuiWapButtonCtrl {
public:
  CKivGuiWapDecalButtonCtrl();
  ~CKivGuiWapDecalButtonCtrl() override;

  void Term() override;
  void Reset() override;
  bool Update() override;
  bool DrawInto(CImage* pImage, int32_t x, int32_t y) override;
  virtual bool HasScene() const { return m_pWap != nullptr; }
  virtual void SetPressOffset(int32_t x, int32_t y) {
    m_nPressOffsetX = x;
    m_nPressOffsetY = y;
  }
  virtual int32_t GetPressOffsetX() const { return m_nPressOffsetX; }
  virtual int32_t GetPressOffsetY() const { return m_nPressOffsetY; }
  // A new decal kept by the button (null on failure).
  virtual CKivGuiWapDecal* AddDecal(const char* pszSetName, int32_t dx, int32_t dy, int32_t z, uint32_t uDecalFlags);
  virtual bool AddDecalObject(CKivGuiWapDecal* pDecal);
  virtual int32_t GetDecalCount() const { return m_Decals.GetCount(); }
  virtual bool CreateDecalSprite(CKivGuiWapDecal* pDecal);
  // Follows the button's sprite: position (plus the press offset while pressed), draw flags, transparency, frame.
  virtual bool PlaceDecal(CKivGuiWapDecal* pDecal);

  CKivGuiWapDecal* GetDecal(int32_t nIndex) const { return static_cast<CKivGuiWapDecal*>(m_Decals.GetAt(nIndex)); }

  CKivCollectionArray m_Decals;
  int32_t m_nPressOffsetX = 1;
  int32_t m_nPressOffsetY = 1;

private:
  void ReleaseDecals();
};

class CKivGuiWapRadioCtrl : public CKivGuiRadioCtrl {
public:
  CKivGuiWapRadioCtrl();
  ~CKivGuiWapRadioCtrl() override;

  void Term() override;
  void Reset() override;
  // The frame: 2 selected, 4 hovered or blinking on, else 1; 3 when inert.
  bool Update() override;
  bool DrawInto(CImage* pImage, int32_t x, int32_t y) override;
  // Entering plays nothing; a click plays the click sound.
  bool Hover(bool bEntering) override;
  virtual bool CreateWithSetAndLogic(int32_t nId, int32_t x, int32_t y, int32_t z, int32_t nUnselectCommand,
                                     int32_t nSelectCommand, CKivWap* pWap, const char* pszSetName,
                                     const char* pszLogicName, uint32_t uFlags);
  virtual bool CreateWithSetName(int32_t nId, int32_t x, int32_t y, int32_t z, int32_t nUnselectCommand,
                                 int32_t nSelectCommand, CKivWap* pWap, const char* pszSetName, uint32_t uFlags);
  virtual bool CreateWithSet(int32_t nId, int32_t x, int32_t y, int32_t z, int32_t nUnselectCommand,
                             int32_t nSelectCommand, CKivWap* pWap, CImageSet* pSet, uint32_t uFlags);

  CSprite* GetSprite() const;

  CKivWap* m_pWap = nullptr;
  CImageSet* m_pImageSet = nullptr;
  uint32_t m_uSpriteSerial = 0;

private:
  bool Create(int32_t nId, int32_t x, int32_t y, int32_t z, int32_t nUnselectCommand, int32_t nSelectCommand,
              CKivWap* pWap, CImageSet* pSet, const char* pszLogicName, uint32_t uFlags);
};
