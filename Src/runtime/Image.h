// One picture of the scene (CImage): a frame of an image set, its texture made at once or on first use, and
// the drawing of an image for a sprite or tile.
#pragma once

#include <cstdint>

#include "Src/runtime/WapObj.h"

class CKivDisplayRenderViewFrame;
class CKivRezItem;
class CKivTex;
class CKivTexLoader;
class CKivTexMgr;
class CPage;

// Item attribute flag bit 0, set by the "-sm" name marker.
inline constexpr uint32_t kImageItemFlagSm = 0x1;
// Item attribute flag bit 1: the item asks for its texture at once.
inline constexpr uint32_t kImageItemFlagLoadNow = 0x2;

// Applies the name markers of an archive item to its attributes: "-sm"/"-SM" sets flag bit 0, and the last of
// "-pl", "-pm", "-ph", "-pc" (either case) sets the load level 0 to 3.
void Kiv_ApplyImageNameMarkers(CKivRezItem* pItem);
// Whether a name holds one of the markers (each in lower or upper case as written).
bool Kiv_NameHasLoadLaterMarker(const char* pszName);
bool Kiv_NameHasNoTransparencyMarker(const char* pszName);
// The frame number of an item name: the decimal number from its first digit on, 0 without a digit. -1 for a
// number above kImageMaxFrame, which is refused rather than grown into a huge frame array.
int32_t Kiv_FrameNumberFromName(const char* pszName);
inline constexpr int32_t kImageMaxFrame = 99998;

// The scene's texture manager (through its display manager), or null.
CKivTexMgr* Kiv_GetSceneTexMgr(const CKivWap* pWap);

// Steps of drawing a visual object shared by images and render sprites.
// Hidden and blinking: false (drawn marker -1) when nothing is to be drawn this time.
bool Kiv_VisualIsShown(CVisual* pVisual);
// The rectangle clipped to the page, or to the visual's own clip rectangle when it has one.
KivRect Kiv_ClipVisualRect(const CVisual* pVisual, const CPage* pPage, const KivRect& rc);
// The frame's clip for the draw: the visual's own rectangle met with the visible area, else the visible or
// output area by draw flag. False when the own rectangle misses (nothing may be drawn); *pbClipped says
// whether the clip must be reset after the draw.
bool Kiv_ApplyVisualFrameClip(const CVisual* pVisual, CKivDisplayRenderViewFrame* pFrame, bool* pbClipped);
// The colour of a screen draw: white, or with transparency white under the matching alpha.
uint32_t Kiv_VisualScreenColour(const CVisual* pVisual);
void Kiv_StoreDrawnArea(CVisual* pVisual, const KivRect& rcClipped);

class CImage : public CWapObj {
public:
  // The id is the frame number.
  CImage(CKivWap* pWap, int32_t nFrame) : CWapObj(pWap, nFrame, 0) {}
  ~CImage() override;
  const CKivString* GetClassName() const override;
  // Usable once it has a size or an archive item to load from.
  bool IsValid() const override { return m_nWidth > 0 || m_pItem != nullptr; }

  // Frees the texture, clears the sizes and lets the archive item go.
  void Term() override;
  int32_t GetType() const override { return kWapTypeImage; }
  // An empty texture of the size in the display's default format.
  virtual bool CreateBlank(int32_t nWidth, int32_t nHeight, bool bAlpha);
  // The loader decodes the encoded bytes into the texture.
  virtual bool CreateFromMemory(const uint8_t* pBytes, CKivTexLoader* pLoader, uint32_t nSize);
  // Applies the item's name markers and keeps the item; with bLoadLater the texture waits for first use.
  virtual bool CreateFromRezItem(CKivRezItem* pItem, int32_t nValue, bool bLoadLater);
  virtual bool CreateFromFile(const char* pszFileName, int32_t nValue);
  // Clears sizes, texture and item without freeing anything.
  virtual void Forget();
  virtual bool ImageHook1(intptr_t nArg) { return true; }
  virtual bool ImageHook2(intptr_t nArg) { return nArg != 0; }
  // The reload hook: leaves the texture as it is.
  virtual bool Reload() { return true; }
  virtual bool ReloadFromMemory(const uint8_t* pBytes, CKivTexLoader* pLoader, uint32_t nSize);
  virtual bool ReloadFromFile(const char* pszFileName, int32_t nValue);
  virtual bool ReloadFromRezItem(CKivRezItem* pItem, int32_t nValue);
  // Draws the image for a visual object onto a page; see the source for the steps.
  virtual bool Draw(CVisual* pVisual, CPage* pPage);

  // Makes the texture on first use; false without an archive item or a texture manager.
  bool Load();
  // Copies the whole source texture into the destination's at 0,0 when both exist and measure the same.
  static bool CopyPixels(CImage* pSource, CImage* pDest);
  // Frees the texture only; the item stays so that the next use loads it again.
  void Unload();
  // When the picture was last drawn before nTime (the texture manager's draw time), its texture lets its pixels
  // go if it can decode them again unchanged at its next use (CKivTex::ReleasePixels); the texture itself stays.
  // Answers the bytes let go.
  int64_t ReleasePixelsIdleSince(int64_t nTime);
  // Drops the texture pointer without freeing it.
  void ForgetTexture() { m_pTex = nullptr; }

  CKivTex* GetTexture() const { return m_pTex; }
  CKivRezItem* GetRezItem() const { return m_pItem; }
  int32_t GetFrame() const { return m_nId; }

  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  int32_t m_nCentreX = 0;
  int32_t m_nCentreY = 0;
  int32_t m_nOffsetX = 0;
  int32_t m_nOffsetY = 0;

private:
  // Sizes and centre from the texture.
  void TakeSizes();
  // Frees the texture through the texture manager when it is still there.
  void FreeTexture();
  void SetRezItem(CKivRezItem* pItem);

  CKivTex* m_pTex = nullptr;
  CKivRezItem* m_pItem = nullptr;  // one reference of our own while set
};
