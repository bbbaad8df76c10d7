// A town on the progress map: its picture, its level buttons (playable or locked) and the gate before it.
#pragma once

#include <cstdint>

#include "Src/core/KivCollectionArray.h"
#include "Src/core/KivObject.h"
#include "Src/core/KivString.h"
#include "Src/runtime/Dynamic.h"

class CImageSet;
class CKivGuiWapButtonCtrl;
class CKivInfoElem;
class CProItemSpriteNum;
class CSprite;
class CSpriteNum;
class CTown;
class CTownLevel;

// The number's look: which digits it shows and where.
inline constexpr int32_t kProLookNormal = 0;
inline constexpr int32_t kProLookPressed = 1;
inline constexpr int32_t kProLookHovered = 2;

// The five button colours of the info file and their image sets, by index.
inline constexpr int32_t kProButtonColourCount = 5;
// The image set of a colour named in the info file (case ignored), or null.
const char* FindProButtonSet(const char* pszColour);

// Whether a level is drawn playable: unlocked, not waiting for its reveal, and not behind a locked gate.
bool IsProLevelPlayable(int32_t nLevel);
// Whether the gate before a town is drawn locked (its extra cases beside the town's own rule).
bool IsProGateDrawnLocked(const CTown& town);

class CProGate : public CKivObject {
public:
  ~CProGate() override;
  bool IsValid() const override { return m_nTown > 0; }
  // Creates the gate button (and with a lock the stars number); false for a town number <= 0.
  virtual bool Init(int32_t nTown, int32_t x, int32_t y, int32_t nStars, bool bLocked);
  virtual void Clear();
  // A fading ring that turns the button clickable.
  void ShowSelection();
  // The ring fades out, the button goes dead and the number hides.
  void Unlock();

  int32_t m_nTown = 0;
  int32_t m_nX = 0;
  int32_t m_nY = 0;
  int32_t m_nStars = 0;
  bool m_bLocked = false;
  CKivGuiWapButtonCtrl* m_pButton = nullptr;  // owned by g_ProgressGuiList
  CDynamicLink m_Ring;                        // the selection ring (a sprite)
  CDynamicLink m_Number;                      // the stars needed (a number sprite)
};

class CProTownLevel : public CKivObject {
public:
  ~CProTownLevel() override;
  // False for a bad town or button number, an unknown town or level, or a failed number.
  virtual bool Init(int32_t nTown, int32_t nButton, int32_t x, int32_t y, const char* pszButtonSet);
  virtual void Reset();
  virtual void Clear();
  // The number's look follows the button (pressed, hovered, else normal).
  virtual void Update();
  // Turns a locked-looking level into a playable one with fades; nothing when it already has a button.
  void Reveal();
  bool IsLocked() const { return m_pButton == nullptr; }

  int32_t m_nTown = 0;
  int32_t m_nButton = 0;
  int32_t m_nLevel = 0;
  int32_t m_nX = 0;
  int32_t m_nY = 0;
  CTown* m_pTownRecord = nullptr;
  CTownLevel* m_pLevelRecord = nullptr;
  CDynamicLink m_Number;                      // the level's number sprite
  CKivGuiWapButtonCtrl* m_pButton = nullptr;  // owned by g_ProgressGuiList; null while locked
  CProItemSpriteNum* m_pNumberItem = nullptr;
  const char* m_pszButtonSet = nullptr;
  CDynamicLink m_LockedLook;
  int32_t m_nLook = kProLookNormal;
  int32_t m_nNumberX = 0;
  int32_t m_nNumberY = 0;

private:
  // The playable button with its icons and ring; bFading makes them fade in (the reveal).
  bool CreateButton(uint32_t uFlags, bool bFading);
};

class CProTown : public CKivObject {
public:
  ~CProTown() override;
  // Picture, gate and level buttons from the info element; false on a bad colour, a missing set or picture,
  // or a button entry without two numbers.
  virtual bool Init(int32_t nTown, const CKivInfoElem* pElem);
  virtual void Clear();
  virtual void Update();

  // Level button n (1..), or null.
  CProTownLevel* GetLevel(int32_t n) const;
  int32_t GetLevelCount() const { return m_Levels.GetCount() > 0 ? m_Levels.GetCount() - 1 : 0; }

  CKivString m_Name;
  int32_t m_nTown = 0;
  int32_t m_nMapX = 0;
  int32_t m_nMapY = 0;
  int32_t m_nGateX = 0;
  int32_t m_nGateY = 0;
  CProGate m_Gate;
  CKivCollectionArray m_Levels;  // index = button number; index 0 empty
};
