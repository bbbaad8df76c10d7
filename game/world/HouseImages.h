// The house images: the image-set name of a model's picture of each kind in the level's theme, loaded on first
// use and unloaded when the theme changes.
#pragma once

#include <cstdint>

inline constexpr int32_t kHouseImageKinds = 17;  // kinds 0-16
inline constexpr int32_t kHouseImageThemeSize = 50;
inline constexpr int32_t kHouseImageBlockSize = kHouseImageThemeSize;

enum HouseImageKind : int32_t {
  kHouseImageDisplay = 0,
  kHouseImageConstruct = 1,
  kHouseImageDamage = 2,
  kHouseImageLandscape = 3,
  kHouseImageLandscapeGlow = 4,
  kHouseImageAni = 5,
  kHouseImageRestore = 6,
  kHouseImageHover = 7,
  kHouseImageSelected = 8,
  kHouseImageDemolish = 9,
  kHouseImagePaint = 10,
  kHouseImagePaintGlow = 11,
  kHouseImageUpgrade = 12,
  kHouseImagePictures = 13,
  kHouseImageButton = 14,
  kHouseImagePowerOn = 15,
  kHouseImagePowerOff = 16,
};

class CImageSet;

class CHouseImageMgr {
public:
  // False for no name (null or empty). Another theme (compared ignoring case) unloads the house images of the
  // current one first; the name is kept upper-cased, at most 49 characters.
  bool SetHouseImageTheme(const char* pszName);
  // The saved 50-byte theme block; the cursor after it, null (with a log line on load) without a cursor or
  // room. A loaded name is applied as SetHouseImageTheme does, cut at 49 characters whether or not it ends.
  const uint8_t* LoadHouseImageData(const uint8_t* p, const uint8_t* pEnd);
  uint8_t* SaveHouseImageData(uint8_t* p, const uint8_t* pEnd) const;
  // The image-set name of a model's image kind; null while there is no theme or for a kind without images.
  // The text is overwritten by the next call.
  const char* GetHouseImageName(int32_t nKind, int32_t nModel);
  static const char* GetHouseImageSuffix(int32_t nKind);
  // Loads the image set when it is not loaded yet; false without a theme, for a model the house table does not
  // define, or when the archive has no images of that name.
  bool LoadHouseImage(int32_t nModel, int32_t nKind);
  // Removes the image sets of kinds 0-14 of every defined model in the current theme; the plants' on and off
  // pictures stay.
  void UnloadAllHouseImages();
  // The loaded image set of a model's image kind (loading it first), or null.
  CImageSet* FindHouseImageSet(int32_t nModel, int32_t nKind);

  const char* GetTheme() const { return m_szTheme; }
  // Forgets the theme without unloading anything (the image manager is going or has gone).
  void ClearThemeName() { m_szTheme[0] = 0; }

private:
  char m_szTheme[kHouseImageThemeSize] = {};
  char m_szName[96] = {};
};

extern CHouseImageMgr g_HouseImageMgr;

// The hover image set of a model (kind 7), kept for model ids below 256. Each kept set is held with a reference
// of its own, so a set the image manager lets go (a theme change) is noticed and found again, never read freed.
CImageSet* FindHoverImageSet(int32_t nModel);
// Lets every kept hover set go; the level start and the hover outline's end call it.
void ClearHoverImageCache();
