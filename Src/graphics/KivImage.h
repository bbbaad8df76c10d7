// Images in memory: the small pixel interface of the effects, glyphs and scripts, and its 32-bit and gray kinds.
#pragma once

#include <cstdint>

#include "Src/core/KivObject.h"
#include "Src/core/KivStringX.h"

// Name-mode bits of an image.
inline constexpr uint32_t kKivImageNameModeByName = 0x2;         // hash and compare by name
inline constexpr uint32_t kKivImageNameModeDepthNoHeight = 0x4;  // depth before the width; height left out
inline constexpr uint32_t kKivImageNameModeDepthFirst = 0x8;     // depth before the width instead of last
inline constexpr uint32_t kKivImageNameModeTextIsName = 0x10;

// A request of this many pixels or more is refused, so a hostile size never reaches the allocator.
inline constexpr int64_t kKivImageMaxPixels = int64_t{1} << 30;

// The interface every image kind gives. Pixel words are 0xAARRGGBB; rows follow from the top down and
// the pitch counts pixels, not bytes.
class CKivImageBase : public CKivObject {
public:
  CKivImageBase() = default;
  CKivImageBase(const CKivImageBase&) = delete;
  CKivImageBase& operator=(const CKivImageBase&) = delete;

  const CKivString* GetClassName() const override;
  // The name with kKivImageNameModeTextIsName, else "CKivImageBase <address> : width=.. height=.. depth=..".
  CKivString* CopyClassName(CKivString* pOut, bool bClearFirst) const override;
  uint32_t GetHashKey() const override;
  int32_t Compare(const CKivObject* pOther) const override;

  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  // Same size: nothing. Otherwise the pixels are given up and new ones (undefined) are made.
  virtual bool Create(int32_t nWidth, int32_t nHeight) = 0;
  virtual void Free() = 0;
  // Pixels per row. Not const: a view over a texture has to lock it to learn its pitch.
  virtual int32_t GetPitch() = 0;
  virtual int32_t GetPixelCount() = 0;
  virtual int32_t GetDepth() const = 0;
  virtual bool Lock() { return true; }
  virtual void Unlock() {}
  virtual bool HasAlpha() { return false; }

  CKivStringX m_sName;
  uint32_t m_uNameMode = 0;
};

// The 32-bit kinds: one word per pixel.
class CKivImageRGBA32Base : public CKivImageBase {
public:
  const CKivString* GetClassName() const override;
  // The first pixel; null when the image has none (or its texture cannot be locked).
  virtual uint32_t* GetPixels() = 0;

  // Set by Lock and cleared by Unlock; the single-pixel access below writes only while it is set.
  uint32_t* m_pLockedPixels = nullptr;
};

// The 8-bit gray kind: one coverage byte per pixel (0 nothing, 255 full).
class CKivImageGray8Base : public CKivImageBase {
public:
  const CKivString* GetClassName() const override;
  virtual uint8_t* GetPixels() = 0;
  // The same address as GetPixels.
  virtual uint8_t* GetBits() { return GetPixels(); }
};

// A 32-bit image whose pixels live in a buffer of its own; pitch always equals the width.
class CKivImageRGBA32Generic : public CKivImageRGBA32Base {
public:
  CKivImageRGBA32Generic() = default;
  // Allocates width x height words (not cleared) when both are above 0.
  CKivImageRGBA32Generic(int32_t nWidth, int32_t nHeight);
  ~CKivImageRGBA32Generic() override;

  const CKivString* GetClassName() const override;
  bool IsValid() const override { return m_pPixels != nullptr; }

  int32_t GetWidth() const override { return m_nWidth; }
  int32_t GetHeight() const override { return m_nHeight; }
  // A width or height not above 0 frees the pixels and answers false.
  bool Create(int32_t nWidth, int32_t nHeight) override;
  void Free() override;
  int32_t GetPitch() override { return m_nPitch; }
  int32_t GetPixelCount() override { return m_nPixelCount; }
  int32_t GetDepth() const override { return 32; }
  bool Lock() override;
  void Unlock() override { m_pLockedPixels = nullptr; }
  bool HasAlpha() override { return true; }
  uint32_t* GetPixels() override { return m_pPixels; }

private:
  bool Allocate(int32_t nWidth, int32_t nHeight);

  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  int32_t m_nPitch = 0;
  int32_t m_nPixelCount = 0;
  uint32_t* m_pPixels = nullptr;
};

// The gray image: mask, coverage and kernel buffer of the effects.
class CKivImageGray8Generic : public CKivImageGray8Base {
public:
  CKivImageGray8Generic() = default;
  // Allocates width x height bytes when both are above 0; else (or when that fails) every size is 0.
  CKivImageGray8Generic(int32_t nWidth, int32_t nHeight);
  // The same, with every pixel set to 0.
  CKivImageGray8Generic(int32_t nWidth, int32_t nHeight, bool bClear);
  ~CKivImageGray8Generic() override;

  const CKivString* GetClassName() const override;
  bool IsValid() const override { return m_pPixels != nullptr; }

  int32_t GetWidth() const override { return m_nWidth; }
  int32_t GetHeight() const override { return m_nHeight; }
  bool Create(int32_t nWidth, int32_t nHeight) override;
  void Free() override;
  int32_t GetPitch() override { return m_nPitch; }
  int32_t GetPixelCount() override { return m_nPixelCount; }
  int32_t GetDepth() const override { return m_nDepth; }
  uint8_t* GetPixels() override { return m_pPixels; }

  // Read as a number by the effects.
  int32_t m_nDepth = 8;

private:
  bool Allocate(int32_t nWidth, int32_t nHeight);

  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  int32_t m_nPitch = 0;
  int32_t m_nPixelCount = 0;
  uint8_t* m_pPixels = nullptr;
};

// One 32-bit pixel of a locked image (after Lock); nothing outside the image or while it is unlocked.
void Kiv_ImageSetPixel(CKivImageRGBA32Base* pImage, int32_t x, int32_t y, uint32_t uValue);
// 0 outside the image or while it is unlocked.
uint32_t Kiv_ImageGetPixel(CKivImageRGBA32Base* pImage, int32_t x, int32_t y);
