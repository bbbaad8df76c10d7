// The drawing half of the text utilities: a layout's text drawn into a texture or rendered into an image.
#pragma once

#include "Src/core/KivTextUtil.h"
#include "Src/graphics/KivTex.h"

class CKivImageBase;

// Draws the text in the rectangle (a copy: the drawn bounds are not handed back) into the texture with the
// font list that g_pTextFonts designates. False for a missing texture, layout or font list, an empty text,
// or a drawing that failed.
bool DrawTextToTexture(const KivRect& rect, CKivTex* pTex, const KivTextLayout* pLayout, const char* pszText);

// Renders the text in the rectangle into the image with the text-to-image renderer: mode 3 with an outline
// (options given and enabled), else mode 1. False without an image or text, for an image of no size, or
// when the renderer fails.
bool RenderTextToImage(const KivRect& rect, const KivTextOutlineOptions* pOutline, CKivImageBase* pImage,
                       const char* pszText, const KivTextLayout* pLayout);
