// The sign base: the pane image and its drawing operations, the buttons that ride on a sign and its sound.
#include "game/interface/SignBase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "Src/core/KivRezMgr.h"
#include "Src/graphics/KivImageVideo.h"
#include "Src/graphics/KivTextToImageUtil.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameDrawUtils.h"
#include "game/base/GameFrame.h"
#include "game/base/GameUtils.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/interface/InterfaceHost.h"
#include "game/world/PersonList.h"
#include "game/world/SoundCues.h"
#include "game/world/Talks.h"

namespace {

// The pane set every sign draws into unless a kind overrides GetPaneSetName: frame 0 is the
// working pane the sign sprite shows, frame 1 the clean copy ClearPane restores it from.
constexpr const char* kPaneSet = "GAME_SIGNS_PANES";
constexpr const char* kPaneFolder = "GAME_IMAGES_SIGNS_PANES";
constexpr int32_t kPaneWorkFrame = 0;
constexpr int32_t kPaneCleanFrame = 1;
// The header of a passed sign in the tutorial town.
constexpr int32_t kTutorialPassHeaderFrame = 11;
// The title style GetSignTitleLayout fills in: character size, flags, shadow alpha and the outline
// width RenderSignText is given.
constexpr int32_t kTitleSize = 2400;
constexpr int32_t kTitleFlags = 1028;
constexpr uint8_t kTitleShadowAlpha = 128;
constexpr double kTitleOutlineWidth = 4.0;
// The body style GetTextStyle returns; a sign's DrawText and DrawBodyText add their adjustments to
// these sizes.
constexpr int32_t kBodySize = 1100;
constexpr int32_t kBodyColor = 0x1E1E1E;
constexpr int32_t kBodyFlags = 3077;
constexpr int32_t kBodyLineHeight = 22;
// DrawText's last spacing value.
constexpr int32_t kSignTextSpacing = 25;
// Hover tracking and the hover sound.
constexpr uint32_t kSignButtonFlags = 640;
// The logic each sign button sprite gets; SignButtonLogic keeps the button on the sign while it
// moves and removes it with the sign.
constexpr const char* kSignButtonLogic = "SignButtonLogic";
// The logic game value where a sign button keeps its y offset from the sign.
constexpr int kSignButtonOffsetValue = 0;
// Longest localised texts the sign draws.
constexpr size_t kSignTextChars = 1020;
// Sizes of the local text buffers, terminator included.
constexpr size_t kSignTitleChars = 127;

// snprintf with "%s" cuts a long name to the field and always terminates it, so m_szFontName never
// overflows.
void CopyFontName(TextLayout* pLayout, const char* pszName) {
  std::snprintf(pLayout->m_szFontName, sizeof(pLayout->m_szFontName), "%s", pszName);
}

}  // namespace

// Null on any missing piece. The frame is taken from the set first and loaded from the folder only
// when the set lacks it and a folder is given; a frame found without a texture has its pixels
// loaded, so a non-null result always has a texture.
CImage* LoadSignImage(const char* pszSet, int32_t nFrame, const char* pszFolder) {
  if (pszSet == nullptr || !g_Wap.IsValid() || g_Wap.m_pImageMgr == nullptr)
    return nullptr;
  CImageSet* pSet = g_Wap.m_pImageMgr->FindImageSet(pszSet);
  if (pSet == nullptr)
    return nullptr;
  CImage* pImage = pSet->GetImage(nFrame);
  if (pImage == nullptr && pszFolder != nullptr)
    pImage = pSet->LoadFrameOnDemand(nFrame, &g_RezMgr, pszFolder);
  if (pImage == nullptr || (pImage->GetTexture() == nullptr && !pImage->Load()))
    return nullptr;
  return pImage;
}

// A null or empty text returns false before the image is touched; the image's pixels are loaded if
// it has none yet, and the text is drawn through an RGBA32 view of its texture with a switched-on
// outline of the given width and colour.
bool RenderSignText(CImage* pImage, const KivRect& rc, const char* pszText, const TextLayout& layout,
                    double dOutlineWidth, int32_t nOutlineColor) {
  if (pImage == nullptr || pszText == nullptr || pszText[0] == '\0')
    return false;
  if (pImage->GetTexture() == nullptr && !pImage->Load())
    return false;
  CKivImageRGBA32Video view(pImage->GetTexture());
  KivTextOutlineOptions outline;
  outline.m_dWidth = dOutlineWidth;
  outline.m_nColor = nOutlineColor;
  outline.m_dFactor = 1.0;
  outline.m_nFactor = 2;
  outline.m_uEnable = 1;
  return RenderTextToImage(rc, &outline, &view, pszText, &layout);
}

// Init runs InitHook, which runs InitExtra, so a kind can override either level of set-up; the
// base result is always true.
CSignBase::~CSignBase() = default;

bool CSignBase::Init() {
  InitHook();
  return true;
}

void CSignBase::InitHook() {
  InitExtra();
}

void CSignBase::InitExtra() {}

const char* CSignBase::GetPaneSetName() {
  return kPaneSet;
}

const char* CSignBase::GetPaneFolderName() {
  return kPaneFolder;
}

// Only finds the set by name; unlike GetPaneImage it loads no frames.
CImageSet* CSignBase::GetPaneSet() {
  if (!g_Wap.IsValid() || g_Wap.m_pImageMgr == nullptr)
    return nullptr;
  return g_Wap.m_pImageMgr->FindImageSet(GetPaneSetName());
}

CImage* CSignBase::GetPaneImage() {
  return LoadSignImage(GetPaneSetName(), kPaneWorkFrame, GetPaneFolderName());
}

bool CSignBase::CreateButtons() {
  return true;
}

// Both frames come through LoadSignImage, so each has a texture before the copy.
bool CSignBase::ClearPane() {
  CImage* pClean = LoadSignImage(GetPaneSetName(), kPaneCleanFrame, GetPaneFolderName());
  CImage* pPane = GetPaneImage();
  if (pClean == nullptr || pPane == nullptr) {
    LogPrintf("CSignBase::ClearPane() - %s has no frames 0 and 1\n", GetPaneSetName());
    return false;
  }
  // A plain copy: the scene's pixel copy merges into what is there, which would keep a rebuilt pane's old drawing.
  CKivTex* pDst = pPane->GetTexture();
  CKivTex* pSrc = pClean->GetTexture();
  // The whole clean frame is copied to (0, 0), so the two frames must match in size.
  if (pPane->m_nWidth != pClean->m_nWidth || pPane->m_nHeight != pClean->m_nHeight) {
    LogPrintf("CSignBase::ClearPane() - the frames of %s differ in size\n", GetPaneSetName());
    return false;
  }
  // A working texture without an alpha channel is switched to one before the copy; if that fails
  // the pane is left as it was.
  if (pDst->GetFormat() == kKivPixelFormatXRGB8888 && !pDst->SetAlpha(true))
    return false;
  return pDst->CopyRect(pSrc, nullptr, 0, 0, 0xFFFFFFFFu, 0, false);
}

// ClearPane's result is not checked: the header is drawn even on an uncleared pane, and Build
// answers true either way.
bool CSignBase::Build() {
  ClearPane();
  DrawHeader();
  return true;
}

void CSignBase::Update() {}

bool CSignBase::DrawHeader() {
  char szSet[64];
  char szFolder[80];
  // Both names carry the current town as two digits: town 3 gives "GAME_SIGNS_HEADERS_TOWN03"
  // loaded from "GAME_IMAGES_SIGNS_HEADERS_TOWN03".
  std::snprintf(szSet, sizeof(szSet), "GAME_SIGNS_HEADERS_TOWN%02i", g_nCurrentTown);
  std::snprintf(szFolder, sizeof(szFolder), "GAME_IMAGES_SIGNS_HEADERS_TOWN%02i", g_nCurrentTown);
  const int32_t nKind = GetKind();
  // The frame is the sign's kind, except a passed sign on track one, town one, which takes frame
  // 11.
  const int32_t nFrame = nKind == kSignPass && CLevelMgr::IsTrackOneTownOne() ? kTutorialPassHeaderFrame : nKind;
  CImage* pHeader = LoadSignImage(szSet, nFrame, szFolder);
  return pHeader != nullptr && DrawImageAtHotSpot(GetPaneImage(), pHeader, kSignHeaderX, kSignHeaderY);
}

bool CSignBase::DrawPicture(const char* pszSet, int32_t nFrame) {
  return DrawImage(pszSet, nFrame, kSignPictureX, kSignPictureY);
}

// Null topic names and unknown topics return false before anything is drawn.
bool CSignBase::DrawTalkText(const char* pszTopic) {
  CTalkTopic* pTopic = pszTopic != nullptr ? FindTalkTopic(pszTopic) : nullptr;
  if (pTopic == nullptr)
    return false;
  CTalkItem* pItem = GetNextTalkItem(pTopic);
  // A used-up topic keeps saying its first line.
  if (pItem == nullptr && pTopic->m_nItemCount > 0)
    pItem = &pTopic->m_Items[0];
  if (pItem == nullptr)
    return false;
  // The item's own adjustments are passed to DrawText as width and size adjustments.
  if (!DrawText(pItem->m_szText, GetBodyRect(), pItem->m_nAdjX, pItem->m_nAdjY))
    return false;
  // The mood is applied only after the text was drawn, only for moods 0 to 4, and only when it
  // differs, so an unchanged mood keeps its running time.
  if (pTopic->m_nMood >= 0 && pTopic->m_nMood <= 4 && pTopic->m_nMood != g_Person.m_nMood) {
    g_Person.m_nMood = pTopic->m_nMood;
    g_Person.m_nMoodTime = 0;
  }
  return true;
}

// No folder is passed, so the frame must already be in the set; nothing is loaded on demand.
bool CSignBase::DrawImage(const char* pszSet, int32_t nFrame, int32_t x, int32_t y, bool /*bFlag*/) {
  CImage* pImage = LoadSignImage(pszSet, nFrame, nullptr);
  return pImage != nullptr && DrawImageAtHotSpot(GetPaneImage(), pImage, x, y);
}

// The text lands in the working pane; the character width and size adjustments are added to the
// style's values, so a zero adjustment keeps the kind's style.
bool CSignBase::DrawText(const char* pszText, const KivRect& rc, int32_t nWidthAdjust, int32_t nSizeAdjust) {
  if (pszText == nullptr)
    return false;
  GameTextLayout layout;
  layout.m_Text = GetTextStyle();
  layout.m_Text.m_nSizeX += nWidthAdjust;
  layout.m_Text.m_nSizeY += nSizeAdjust;
  layout.m_Text.m_nSpacing = kSignTextSpacing;
  layout.m_rc = rc;
  return DrawTextInImage(pszText, GetPaneImage(), layout);
}

bool CSignBase::DrawBodyText(const char* pszText, int32_t nWidthAdjust, int32_t nSizeAdjust) {
  if (pszText == nullptr)
    return false;
  GameTextLayout layout;
  layout.m_Text = GetTextStyle();
  layout.m_Text.m_nSizeX += nWidthAdjust;
  layout.m_Text.m_nSizeY += nSizeAdjust;
  layout.m_rc = GetBodyRect();
  return DrawTextInImage(pszText, GetPaneImage(), layout);
}

// The buffer starts zero-filled, so it holds a terminated string even if the lookup writes nothing
// into it.
bool CSignBase::DrawLocalizedText(const char* pszKey, const KivRect& rc, int32_t nWidthAdjust, int32_t nSizeAdjust) {
  char szText[kSignTextChars] = {};
  GetLocalizedText("", szText, sizeof(szText), pszKey);
  return DrawText(szText, rc, nWidthAdjust, nSizeAdjust);
}

KivRect CSignBase::GetBodyRect() {
  return kSignBodyRect;
}

// Value-initialised first, so every field not set here is zero.
TextLayout CSignBase::GetTextStyle() {
  TextLayout layout{};
  CopyFontName(&layout, "Body");
  layout.m_nSizeX = 0;
  layout.m_nSizeY = kBodySize;
  layout.m_nColor = kBodyColor;
  layout.m_uAlpha = 255;
  layout.m_nFlags = kBodyFlags;
  layout.m_nLineHeight = kBodyLineHeight;
  return layout;
}

// Both rebuilds run the same Build and answer true whatever it returns.
bool CSignBase::Rebuild() {
  Build();
  return true;
}

bool CSignBase::RebuildAgain() {
  Build();
  return true;
}

bool CSignBase::IsSpecial() {
  return false;
}

const char* CSignBase::GetOpenSoundName() {
  return "GAME_SIGNFALLSTART";
}

bool CSignBase::PlayOpenSound() {
  // The named-sound rule: muted, missing, no output or inside the sound's replay interval plays nothing.
  return PlayNamedSound(GetOpenSoundName());
}

// DrawTitle and any code that measures a title share this layout, so a measured title and the
// drawn one agree.
GameTextLayout GetSignTitleLayout() {
  GameTextLayout title;
  TextLayout& layout = title.m_Text;
  CopyFontName(&layout, "Primary");
  layout.m_nSizeX = 0;
  layout.m_nSizeY = kTitleSize;
  layout.m_nColor = 0xFFFFFF;
  layout.m_uAlpha = 255;
  layout.m_uShadowAlpha = kTitleShadowAlpha;
  layout.m_nFlags = kTitleFlags;
  title.m_rc = kSignTitleRect;
  title.m_dOutlineWidth = kTitleOutlineWidth;
  title.m_uOutlineColor = 0x000000;
  return title;
}

bool CSignBase::DrawTitle(const char* pszText) {
  const GameTextLayout title = GetSignTitleLayout();
  // The outline colour is passed as a signed value.
  return RenderSignText(GetPaneImage(), title.m_rc, pszText, title.m_Text, title.m_dOutlineWidth,
                        static_cast<int32_t>(title.m_uOutlineColor));
}

bool CSignBase::DrawLocalizedTitle(const char* pszKey) {
  char szText[kSignTitleChars] = {};
  GetLocalizedText("", szText, sizeof(szText), pszKey);
  return DrawTitle(szText);
}

bool CSignBase::AddButton(int32_t nId, int32_t x, int32_t nYOffset, const char* pszSet, bool bDisabled) {
  // Without a play state no button is made, so a sign shown outside play has no buttons.
  if (pszSet == nullptr || !InterfaceHost().IsPlayRunning() || !g_Wap.IsValid())
    return false;
  auto* pButton = new (std::nothrow) CKivGuiWapButtonCtrl;
  if (pButton == nullptr)
    return false;
  // The id serves as both the control id and the command the button sends.
  if (!pButton->CreateWithSetAndLogic(nId, x, nYOffset, kSignButtonDepth, nId, &g_Wap, pszSet, kSignButtonLogic,
                                      kSignButtonFlags)) {
    LogPrintf("CSignBase::AddButton() - cannot make button %i from %s\n", nId, pszSet);
    delete pButton;
    return false;
  }
  // Until the control list accepts the button it is deleted here on every failure.
  if (!g_PlayGuiList.AddCtrl(pButton)) {
    LogPrintf("CSignBase::AddButton() - the control list refused button %i\n", nId);
    delete pButton;
    return false;
  }
  // The y offset is kept twice: in the control's user value and in the logic's first game value,
  // which SignButtonLogic adds to the sign's y each step.
  pButton->m_nUserValue = nYOffset;
  if (CSprite* pSprite = pButton->GetSprite(); pSprite != nullptr && pSprite->m_pLogic != nullptr)
    pSprite->m_pLogic->m_nGameValues[kSignButtonOffsetValue] = nYOffset;
  // A disabled button is still made and listed, only marked inert.
  if (bDisabled)
    pButton->AddFlags(kKivGuiInert);
  return true;
}

// The base makes no stars and answers true.
bool CSignBase::CreateEarnedStars(CDynamic* /*pSignSprite*/) {
  return true;
}
