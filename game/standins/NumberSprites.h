// Stand-ins for the digit-image numbers and display groups until they arrive: calls are recorded, no digits
// are drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CDynamic;

// A number drawn with digit images; null here (no digits).
CDynamic* CreateSpriteNum(int32_t nKind, int64_t nValue, const char* pszDigitImages, int32_t x, int32_t y, int32_t z,
                          int32_t nWidth, int32_t nSpacing, uint32_t uFlags);

// The frame drawn for the prefix symbol 'P' (flag 0x80) in place of the digit set's own.
void SetSpriteNumPrefixFrame(CDynamic* pNumber, int32_t nFrame);

// Display items placed together.
class CDisplayGroup {
public:
  void AddSpriteNum(CDynamic* pNumber, int32_t xOffset, int32_t yOffset, bool bVisible);
  void Place(int32_t nAlpha, int32_t x, int32_t y, int32_t z, bool bVisible, bool bTranslucent);
  void Empty();
  int32_t GetCount() const { return m_nItems; }

private:
  int32_t m_nItems = 0;
};

// For tests: one line per call, such as "CreateSpriteNum 5510 45000 GAME_NUMBERS_RED".
extern std::vector<std::string> g_NumberSpriteCalls;
