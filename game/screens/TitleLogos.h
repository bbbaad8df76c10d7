// The title screen's moving pictures: the product logo that drops in, the town's sign that pops in under it,
// and the more-games sign that peeks out beside the maker's button on the tablet and phone layouts.
#pragma once

#include <cstdint>

class CDynamic;

// Where the logos come to rest.
inline constexpr int32_t kTitleLogoX = 512;
inline constexpr int32_t kTitleLogoY = 85;
inline constexpr int32_t kTitleLogoStartY = -200;
inline constexpr int32_t kTitleLogoWorldY = 257;
// The logics' states besides the tween states: waiting for the start, resting, and the sign's steps.
inline constexpr int32_t kTitleLogoStateRest = 15;
inline constexpr int32_t kTitleLogoStateEnter = 12060;
inline constexpr int32_t kTitleSignStatePeek = 12059;
inline constexpr int32_t kTitleSignStateWait = 5;
inline constexpr int32_t kTitleSignStateHide = 12061;

int32_t TitleLogoVellacorLogic(CDynamic* pObject);
int32_t TitleLogoWorldLogic(CDynamic* pObject);
int32_t TitleMorvaneLogoMoreGamesSignLogic(CDynamic* pObject);
