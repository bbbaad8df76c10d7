// Numbers drawn with digit images: a parent sprite that lays out a fixed row of child sprites, one per
// character, every frame; and the same for a time in milliseconds.
#pragma once

#include <cstdint>

#include "Src/runtime/Sprite.h"

class CDynamicMgr;
class CLogic;

// Flags of a number sprite.
inline constexpr uint32_t kSpriteNumStarted = 0x1;       // set by the parent logic on its first run
inline constexpr uint32_t kSpriteNumRightAlign = 0x2;    // the text ends at the sprite's x
inline constexpr uint32_t kSpriteNumHideDigits = 0x4;    // every digit child invisible
inline constexpr uint32_t kSpriteNumCentred = 0x8;       // centred on the sprite's x
inline constexpr uint32_t kSpriteNumFixedWidth = 0x10;   // right-aligned in width places, zeros in front
inline constexpr uint32_t kSpriteNumSeparators = 0x20;   // a ',' every three digits
inline constexpr uint32_t kSpriteNumSuffix = 0x40;       // the currency symbol after the number
inline constexpr uint32_t kSpriteNumPrefix = 0x80;       // the currency symbol before the number
inline constexpr uint32_t kSpriteNumMoney = 0x100;       // scaled by the currency (time number: nothing shown)
inline constexpr uint32_t kSpriteNumMagnitude = 0x200;   // no minus sign in the separated form
inline constexpr uint32_t kSpriteNumAltDrawing = 0x400;  // the digits get the scene's sprite flag 0x400

// Frames of a digit image set beside '0'-'9'.
inline constexpr int32_t kSpriteNumSuffixFrame = 10;
inline constexpr int32_t kSpriteNumSeparatorFrame = 11;
inline constexpr int32_t kSpriteNumPrefixFrame = 12;
inline constexpr int32_t kSpriteNumTimeSeparatorFrame = 13;
inline constexpr int32_t kSpriteNumPlusFrame = 14;
inline constexpr int32_t kSpriteNumMinusFrame = 15;

inline constexpr int32_t kSpriteNumChildren = 18;
inline constexpr int32_t kSpriteTimeNumChildren = 12;

// The parent logic's running state.
inline constexpr int32_t kSpriteNumLogicRunning = 15;

class CSpriteNum : public CMultiSprite {
public:
  CSpriteNum(int32_t nId, uint32_t uCreationFlags, CKivWap* pWap);
  using CMultiSprite::Init;
  bool Init(int32_t x, int32_t y, int32_t z, const CLogic* pTemplate) override;
  void Term() override;
  // Lays the children out for the value, flags and symbol frames as they are now.
  virtual void UpdateDigits();

  uint32_t m_uNumFlags = 0;
  int32_t m_nValue = 0;
  int32_t m_nWidth = 0;    // fixed-width places (0: none)
  int32_t m_nSpacing = 0;  // added to every character's width; may be negative
  int32_t m_nSeparatorFrame = kSpriteNumSeparatorFrame;
  int32_t m_nSuffixFrame = kSpriteNumSuffixFrame;
  int32_t m_nPrefixFrame = kSpriteNumPrefixFrame;

  // Adds the children (all hidden, showing the parent's set); false when one cannot be made.
  bool AddDigits(int32_t nCount, const CLogic* pTemplate);
  int32_t GetDigitCount() const { return m_nDigits; }
  CSprite* GetDigit(int32_t i) const { return i >= 0 && i < m_nDigits ? m_pDigits[i] : nullptr; }

protected:
  // Width of a character for the layout: its image's width plus the spacing.
  int32_t CharWidth(char c) const;
  // Places the children along the text; the time number keeps a zero before ':' visible.
  void LayOut(const char* pszText, bool bKeepZeroBeforeColon);
  void ForgetDigits();

  // The children in order (owned by the multi-sprite's list).
  CSprite* m_pDigits[kSpriteNumChildren] = {};
  int32_t m_nDigits = 0;
};

class CSpriteTimeNum : public CSpriteNum {
public:
  CSpriteTimeNum(int32_t nId, uint32_t uCreationFlags, CKivWap* pWap);
  void Term() override;
  // The value is in milliseconds: h:mm:ss from one hour, else mm:ss.
  void UpdateDigits() override;
};

// A layer's own dynamic list for the next number made (a dialog's layer); cleared by every create call.
extern CDynamicMgr* g_NumberSpriteTargetPage;
extern CDynamicMgr* g_TimeNumberSpriteTargetPage;

// Null on any failure, leaving nothing in the scene. The money flag adds the suffix or prefix flag by where
// the currency symbol stands.
CSpriteNum* CreateSpriteNum(int32_t nId, int32_t nValue, const char* pszImageSet, int32_t x, int32_t y, int32_t z,
                            int32_t nWidth, int32_t nSpacing, uint32_t uFlags);
// Value 100 at (210, 455); the caller moves it.
CSpriteTimeNum* CreateSpriteTimeNum(int32_t nId, const char* pszImageSet, uint32_t uFlags, int32_t z);

// On: every child gets the alpha draw flag and the alpha value; off: the flag is cleared.
void SetChildAlpha(CSpriteNum* pNumber, bool bOn, uint8_t byAlpha);

// The parent and digit logics (registered with the scene's logic manager on first use).
int32_t SpriteNumParentLogic(CDynamic* pObject);
int32_t SpriteNumDigitLogic(CDynamic* pObject);
int32_t SpriteTimeNumParentLogic(CDynamic* pObject);
int32_t SpriteTimeNumDigitLogic(CDynamic* pObject);
