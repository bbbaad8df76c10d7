// The 32-bit image that is a view onto a texture: every pixel access goes to the locked texture memory.
#pragma once

#include "Src/graphics/KivImage.h"
#include "Src/graphics/KivTex.h"

class CKivImageRGBA32Video : public CKivImageRGBA32Base {
public:
  CKivImageRGBA32Video() = default;
  // Wraps the caller's texture, unlocked. The caller keeps it: the image never releases it.
  explicit CKivImageRGBA32Video(CKivTex* pTex) : m_pTex(pTex) {}
  // Unlocks, and releases the texture when the image made it.
  ~CKivImageRGBA32Video() override;

  const CKivString* GetClassName() const override;
  bool IsValid() const override { return m_pTex != nullptr; }

  int32_t GetWidth() const override { return m_pTex != nullptr ? m_pTex->GetXSizeInt() : 0; }
  int32_t GetHeight() const override { return m_pTex != nullptr ? m_pTex->GetYSizeInt() : 0; }
  // A new empty texture of the display manager's default format with alpha, owned by the image; the old
  // one is let go first (released only when the image made it).
  bool Create(int32_t nWidth, int32_t nHeight) override;
  void Free() override;
  // From the lock; an unlocked image locks and unlocks to read it (0 when that fails).
  int32_t GetPitch() override;
  int32_t GetPixelCount() override;
  int32_t GetDepth() const override { return 32; }
  bool Lock() override;
  void Unlock() override;
  bool HasAlpha() override { return m_pTex != nullptr && m_pTex->HasAlpha(); }
  // Locks an unlocked image first (it stays locked until Unlock); null when the lock fails.
  uint32_t* GetPixels() override;

  CKivTex* GetTex() const { return m_pTex; }
  bool IsLocked() const { return m_bLocked; }
  bool OwnsTex() const { return m_bOwnsTex; }

private:
  void LetGoOfTex();

  CKivTex* m_pTex = nullptr;
  CKivTexLock m_Lock;
  bool m_bLocked = false;
  bool m_bOwnsTex = false;
};
