// Stand-ins for the digit-image numbers and display groups.
#include "game/standins/NumberSprites.h"

std::vector<std::string> g_NumberSpriteCalls;

CDynamic* CreateSpriteNum(int32_t nKind, int64_t nValue, const char* pszDigitImages, int32_t, int32_t, int32_t, int32_t,
                          int32_t, uint32_t) {
  // Only the kind, the value and the digit image set are recorded, with a null set recorded as
  // empty; position, size and flags are ignored.
  g_NumberSpriteCalls.push_back("CreateSpriteNum " + std::to_string(nKind) + " " + std::to_string(nValue) + " " +
                                (pszDigitImages != nullptr ? pszDigitImages : ""));
  return nullptr;
}

void SetSpriteNumPrefixFrame(CDynamic*, int32_t) {}

void CDisplayGroup::AddSpriteNum(CDynamic* pNumber, int32_t, int32_t, bool) {
  // Null numbers are not counted, so a number from CreateSpriteNum never raises the count.
  if (pNumber != nullptr)
    ++m_nItems;
}

void CDisplayGroup::Place(int32_t, int32_t, int32_t, int32_t, bool, bool) {}

// Empty only resets the count; Place draws nothing.
void CDisplayGroup::Empty() {
  m_nItems = 0;
}
