// Bulk operations on the scene's sprites by kind (their creation id) and hit tests on a sprite's image.
#pragma once

#include <cstdint>

class CDynamic;
class CSprite;

// Sprite kinds the level events and the play state wait for.
inline constexpr int32_t kFirstDamageIconKind = 7501;
inline constexpr int32_t kLastDamageIconKind = 7504;

// The killing helpers do nothing (0 or false) unless the scene and its managers exist and it is valid.
int32_t KillAndHideSpritesOfKind(int32_t nKind);
int32_t KillSpritesOfKind(int32_t nKind, bool bPurgeNow);
bool KillSprite(uint32_t uSerial);
bool KillSpriteById(int32_t nId);

bool AnySpriteOfKinds7501To7504();
bool HasSpriteOfKind(int32_t nKind);
CDynamic* FindSpriteOfKindInState15(int32_t nKind);
int32_t SendLogicState90001ToKind(int32_t nKind);
int32_t FadeOutKind2107Sprites();
int32_t RunSpriteLogic(CDynamic* pSprite);
int32_t RunLogicOfSpritesOfKind(int32_t nKind);

// The point within the sprite's image placed at its position minus the hot spot (edges included).
bool IsPointOnSpriteImage(const CSprite* pSprite, int32_t x, int32_t y);
// The image pixel under the point has full alpha.
bool IsPointOnSpriteOpaque(const CSprite* pSprite, int32_t x, int32_t y);
bool IsPointOnSpriteSolid(const CSprite* pSprite, int32_t x, int32_t y);
