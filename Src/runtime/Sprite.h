// Sprites: a dynamic object showing one frame of an image set with its animation program (CSprite), and the
// sprite that draws a list of child sprites instead of itself (CMultiSprite).
#pragma once

#include <cstdint>

#include "Src/core/KivCollectionList.h"
#include "Src/runtime/AniProg.h"
#include "Src/runtime/Dynamic.h"

class CImage;
class CImageSet;
class CKivIteratorList;

// Id of every child of a multi-sprite.
inline constexpr int32_t kMultiSpriteChildId = 89654;

class CSprite : public CDynamic {
public:
  CSprite(int32_t nId, uint32_t uCreationFlags, CKivWap* pWap);
  ~CSprite() override;
  const CKivString* GetClassName() const override;

  void Term() override;
  int32_t GetType() const override { return kWapTypeSprite; }
  using CDynamic::Init;
  bool Init(int32_t x, int32_t y, int32_t z, const CLogic* pTemplate) override;
  bool Draw(CPage* pPage) override;
  bool Serialize(CWapStream* pStream, int32_t nPhase, intptr_t nValue1, intptr_t nValue2) override { return false; }

  // Frame operations; each does nothing while the sprite has no image set.
  void SetImageSet(CImageSet* pSet, int32_t nFrame);
  void SetFrame(int32_t nFrame);
  void NextFrame();
  void PrevFrame();
  void FirstFrame();
  void LastFrame();
  void ForwardFrames(int32_t n);
  void BackFrames(int32_t n);
  void ClearImageSet();
  void SetImageSetByName(const char* pszName, int32_t nFrame);
  void SetImageSetByNameFirst(const char* pszName);
  void StartAni(CAni* pAni) { m_AniProg.Start(pAni); }
  bool StartAniByName(const char* pszName);

  int32_t GetFrame() const { return m_nFrame; }
  CImageSet* GetImageSet() const { return m_pImageSet; }
  CImage* GetImage() const { return m_pImage; }
  CAniProg& GetAniProg() { return m_AniProg; }

  int32_t m_nSpareFrame = -1;
  int32_t m_nSpareValue = 0;

protected:
  // Drops a set that was removed under the sprite; true when the sprite still has a live set.
  bool HasLiveSet();
  // The set's image at the frame, or null.
  CImage* ImageAt(int32_t nFrame);
  void HoldSet(CImageSet* pSet);

  int32_t m_nFrame = -1;
  CImageSet* m_pImageSet = nullptr;  // one reference of our own while set
  CImage* m_pImage = nullptr;
  CAniProg m_AniProg;
};

class CMultiSprite : public CSprite {
public:
  CMultiSprite(int32_t nId, uint32_t uCreationFlags, CKivWap* pWap) : CSprite(nId, uCreationFlags, pWap) {}
  ~CMultiSprite() override;
  const CKivString* GetClassName() const override;

  void Term() override;
  int32_t GetType() const override { return kWapTypeMultiSprite; }
  bool Init(int32_t x, int32_t y, int32_t z, const CLogic* pTemplate) override;
  bool Draw(CPage* pPage) override;
  void SavePrevPos() override;
  void Hook5() override;
  void Hook6() override;

  // A new child sprite at x, y, z with the template; null when it cannot be initialised.
  CSprite* AddChild(int32_t x, int32_t y, int32_t z, const CLogic* pTemplate);
  void RemoveAllChildren();
  int32_t RunChildLogics();
  CSprite* GetFirstChild();
  int32_t GetChildCount() const { return m_Children.GetCount(); }

private:
  CKivCollectionList m_Children;
  CKivIteratorList* m_pChildIterator = nullptr;
};
