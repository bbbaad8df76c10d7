// The towns of the progress map with their level buttons and gates.
#include "game/screens/ProTown.h"

#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <cctype>
#include "Src/core/KivInfo.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sprite.h"
#include "game/base/NumberSprites.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/screens/ProLogics.h"
#include "game/screens/ProMgr.h"
#include "game/world/SpriteLook.h"

namespace {

// Pairs a town's "ButtonColor" value with the image set its level buttons and locked looks use.
struct ButtonColour {
  const char* pszName;
  const char* pszSet;
};
// Looked up by FindProButtonSet, which compares the names ignoring case, so "blue", "Blue" and
// "BLUE" all give "PROGRESS_BUTTONS_BLUE".
constexpr ButtonColour kButtonColours[kProButtonColourCount] = {
    {"Blue", "PROGRESS_BUTTONS_BLUE"},     {"Green", "PROGRESS_BUTTONS_GREEN"}, {"Orange", "PROGRESS_BUTTONS_ORANGE"},
    {"Purple", "PROGRESS_BUTTONS_PURPLE"}, {"Red", "PROGRESS_BUTTONS_RED"},
};

// Level numbers are centred on their point; gate numbers, which show a gate's stars, are centred
// and also get separators.
constexpr int32_t kLevelDigits = 3;
constexpr int32_t kGateDigits = 4;
constexpr uint32_t kLevelNumberFlags = kSpriteNumCentred;
constexpr uint32_t kGateNumberFlags = kSpriteNumCentred | kSpriteNumSeparators;

// Offsets from a level button's centre (map y grows upward).
constexpr int32_t kStarsDY = -22;
constexpr int32_t kTutorialDX = -13, kTutorialDY = 37;
constexpr int32_t kGnomeDX = 36, kGnomeDY = 4;
constexpr int32_t kGoalDX = -37, kGoalDY = 29;
constexpr int32_t kRingDX = -4;
constexpr int32_t kNumberDX = -4, kNumberDY = 3;
// While a button is pressed its number moves 2 right and 2 down: map y grows upward, so -2 in map
// y becomes +2 in screen y through ToScreenY.
constexpr int32_t kPressedDX = 2, kPressedDY = -2;
constexpr int32_t kGateNumberDX = 57, kGateNumberDY = -16;

// Both strings advance together; the final test is true only when both end at the same place, so
// "Red" against "Reddish" is false. Each char goes through unsigned char because std::tolower is
// undefined for negative values.
bool EqualsIgnoreCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

// A playable button of the map at its map point, listed with the user value and wrapped in an item.
CKivGuiWapButtonCtrl* CreateMapButton(int32_t nId, int32_t nCommand, int32_t x, int32_t y, int32_t z,
                                      const char* pszSet, uint32_t uFlags, int32_t nUserValue) {
  // The button is first placed at the screen point of the current view; its item re-places it on
  // each later Update.
  if (!g_Wap.IsValid() || pszSet == nullptr)
    return nullptr;
  auto* pButton = new CKivGuiWapButtonCtrl;
  // The control is not listed yet, so on failure it is deleted here.
  if (!pButton->CreateWithSetName(nId, g_ProMgr.ToScreenX(x), g_ProMgr.ToScreenY(y), z, nCommand, &g_Wap, pszSet,
                                  uFlags)) {
    delete pButton;
    return nullptr;
  }
  if (!g_ProgressGuiList.AddCtrl(pButton)) {
    delete pButton;
    return nullptr;
  }
  // The screen reads this back as the level number or the town number.
  pButton->m_nUserValue = nUserValue;
  // Without an item the control is taken out of the list again, so each listed map button also has
  // an item.
  if (g_ProMgr.AddButtonItem(pButton, x, y) == nullptr) {
    g_ProgressGuiList.RemoveCtrl(pButton);
    return nullptr;
  }
  return pButton;
}

// "x y": two decimal integers, held within the map's point limit (a longer number is held, never overflows).
bool ReadTwoNumbers(const char* psz, int32_t* px, int32_t* py) {
  // strtoll skips leading blanks and the second read starts where the first ended, so "12 -40"
  // gives 12 and -40; text after the second number is ignored. No digits at all gives false. An
  // out-of-range value saturates in strtoll and is then clamped, so "99999999999 5" gives 1000000
  // and 5.
  int32_t* targets[2] = {px, py};
  for (int32_t* pTarget : targets) {
    char* pEnd = nullptr;
    const long long n = std::strtoll(psz, &pEnd, 10);
    if (pEnd == psz)
      return false;
    *pTarget = static_cast<int32_t>(std::clamp<long long>(n, -kProMaxMapPoint, kProMaxMapPoint));
    psz = pEnd;
  }
  return true;
}

// Tolerates null.
void KillAndHide(CDynamic* p) {
  if (p == nullptr)
    return;
  spritelook::Remove(p);
  spritelook::Conceal(p);
}

}  // namespace

// Null for a null or unknown colour; CProTown::Init then fails.
const char* FindProButtonSet(const char* pszColour) {
  if (pszColour == nullptr)
    return nullptr;
  for (const ButtonColour& c : kButtonColours)
    if (EqualsIgnoreCase(c.pszName, pszColour))
      return c.pszSet;
  return nullptr;
}

// Playable only up to the highest unlocked level. The highest level is held back while a new
// unlock is pending so that a reveal can show it, and gate-locked levels are excluded. With
// highest 12 and an unlock pending, 12 is locked and 11 is playable unless a gate locks it.
bool IsProLevelPlayable(int32_t nLevel) {
  const int32_t nProgress = g_TownMgr.m_nHighestUnlockedLevel;
  if (nLevel > nProgress)
    return false;
  if (g_TownMgr.m_bNewLevelUnlocked && nLevel == nProgress)
    return false;
  return !g_TownMgr.IsGateLockedAtLevel(nLevel);
}

// With a first level of 21: current 19 draws the gate locked, current 20 does not (unless the gate
// itself is locked), and current 21 draws it locked while an unlock is pending.
bool IsProGateDrawnLocked(const CTown& town) {
  if (town.IsGateLocked())
    return true;
  if (g_nCurrentLevel < town.m_nFirstLevel - 1)
    return true;
  return g_nCurrentLevel == town.m_nFirstLevel && g_TownMgr.m_bNewLevelUnlocked;
}

// --- the gate -------------------------------------------------------------------------------------------------

CProGate::~CProGate() = default;

// The button's user value is the town number. A locked gate's button is disabled; an open one is
// inert. Only a locked gate shows its star count, created at the gate point but listed at (+57,
// -16), where the next Update moves it. True even when the button could not be made.
bool CProGate::Init(int32_t nTown, int32_t x, int32_t y, int32_t nStars, bool bLocked) {
  if (nTown <= 0)
    return false;
  m_nTown = nTown;
  m_nX = x;
  m_nY = y;
  m_nStars = nStars;
  m_bLocked = bLocked;
  m_pButton =
      CreateMapButton(kProGateKind, kProGateCommand, x, y, kProGateButtonZ, kProGateButtonSet, kProButtonFlags, nTown);
  if (m_pButton != nullptr)
    m_pButton->AddFlags(bLocked ? kProDisabledFlag : kProInertFlag);
  if (bLocked) {
    CSpriteNum* pNumber = CreateSpriteNum(kProGateKind, nStars, kProNumbersGate, g_ProMgr.ToScreenX(x),
                                          g_ProMgr.ToScreenY(y), kProGateNumberZ, kGateDigits, 0, kGateNumberFlags);
    m_Number = pNumber;
    g_ProMgr.AddSpriteNumItem(pNumber, x + kGateNumberDX, y + kGateNumberDY);
  }
  return true;
}

// Only drops the links; the sprites and the button are removed by the manager's Unload.
void CProGate::Clear() {
  m_nTown = m_nX = m_nY = m_nStars = 0;
  m_bLocked = false;
  m_pButton = nullptr;
  m_Ring = nullptr;
  m_Number = nullptr;
}

// Runs once: a ring already shown stops it. The ring cycles and fades in, and the button loses
// both blocking flags so it can be clicked.
void CProGate::ShowSelection() {
  if (m_pButton == nullptr || m_Ring.Get() != nullptr)
    return;
  CSprite* pRing =
      g_ProMgr.CreateLogicSprite("ProFaderLogic", kProGateSelectionSet, kProGateKind, m_nX, m_nY, kProGateRingZ, 1);
  if (pRing != nullptr) {
    pRing->StartAniByName(kProRingAni);
    SetProFaderState(pRing, kProFaderFadeIn);
  }
  m_Ring = pRing;
  m_pButton->ClearFlags(kProDisabledFlag | kProInertFlag);
}

// Fades the ring out, blocks the button again and hides the number's digits.
void CProGate::Unlock() {
  if (m_pButton == nullptr)
    return;
  if (CDynamic* pRing = m_Ring.Get())
    SetProFaderState(pRing, kProFaderFadeOut);
  m_pButton->AddFlags(kProDisabledFlag | kProInertFlag);
  if (auto* pNumber = static_cast<CSpriteNum*>(m_Number.Get()))
    pNumber->m_uNumFlags |= kSpriteNumHideDigits;
}

// --- a level --------------------------------------------------------------------------------------------------

CProTownLevel::~CProTownLevel() = default;

// The level number comes from the town record's entry for this button, not from the button index.
// A locked level gets only a fading locked look and no button; a playable one gets its button now.
// The number's sprite id is 25000 + level. Fails only without a record or a number sprite; a
// failed button is not checked.
bool CProTownLevel::Init(int32_t nTown, int32_t nButton, int32_t x, int32_t y, const char* pszButtonSet) {
  if (nTown <= 0 || nButton <= 0)
    return false;
  CTown* pTown = g_TownMgr.GetTown(nTown);
  CTownLevel* pRecord = pTown != nullptr ? pTown->GetLevel(nButton) : nullptr;
  if (pRecord == nullptr)
    return false;
  m_nTown = nTown;
  m_nButton = nButton;
  m_nX = x;
  m_nY = y;
  m_pTownRecord = pTown;
  m_pLevelRecord = pRecord;
  m_nLevel = pRecord->m_nLevel;
  m_pszButtonSet = pszButtonSet;
  const bool bLocked = !IsProLevelPlayable(m_nLevel);
  if (bLocked) {
    // A fader that idles until a reveal fades it out.
    m_LockedLook = g_ProMgr.CreateSetSprite(kProLevelDecorKind, x, y, kProButtonZ, FindProImageSet(pszButtonSet),
                                            kProLockedFrame, "ProFaderLogic");
  } else {
    CreateButton(kProButtonFlags, false);
  }
  // Kept so Update can move the number between its rest point and its pressed point.
  m_nNumberX = x + kNumberDX;
  m_nNumberY = y + kNumberDY;
  CSpriteNum* pNumber = CreateSpriteNum(
      kProLevelNumberBase + m_nLevel, m_nLevel, bLocked ? kProNumbersLocked : kProNumbersNormal,
      g_ProMgr.ToScreenX(m_nNumberX), g_ProMgr.ToScreenY(m_nNumberY), kProNumberZ, kLevelDigits, 0, kLevelNumberFlags);
  if (pNumber == nullptr)
    return false;
  m_Number = pNumber;
  m_pNumberItem = g_ProMgr.AddSpriteNumItem(pNumber, m_nNumberX, m_nNumberY);
  return true;
}

bool CProTownLevel::CreateButton(uint32_t uFlags, bool bFading) {
  char szSet[80];
  // A null set name becomes an empty string here, so CreateMapButton's null check passes and the
  // button's create call decides. Longer names are cut to 79 characters.
  std::snprintf(szSet, sizeof(szSet), "%s", m_pszButtonSet != nullptr ? m_pszButtonSet : "");
  // Id and command are the same; level 7 gives 24007.
  const int32_t nId = kProLevelButtonBase + m_nLevel;
  m_pButton = CreateMapButton(nId, nId, m_nX, m_nY, kProButtonZ, szSet, uFlags, m_nLevel);
  if (m_pButton == nullptr)
    return false;
  // Fading icons start hidden and come in with the button.
  auto icon = [&](int32_t nFrame, int32_t dx, int32_t dy, int32_t z) {
    if (!bFading) {
      g_ProMgr.CreateMapSprite(kProLevelDecorKind, m_nX + dx, m_nY + dy, z, kProIconsSet, nFrame);
      return;
    }
    CSprite* p =
        g_ProMgr.CreateLogicSprite("ProFaderLogic", kProIconsSet, kProLevelDecorKind, m_nX + dx, m_nY + dy, z, nFrame);
    SetProFaderState(p, kProFaderFadeIn);
  };
  // The star count is the icon frame, so a level with 3 stars shows frame 3.
  if (m_pLevelRecord->m_nStars > 0)
    icon(m_pLevelRecord->m_nStars, 0, kStarsDY, kProStarsZ);
  // Town 1 shows the tutorial icon only on non-fading buttons below the highest unlocked level;
  // other towns show gnome and world-goal icons.
  if (m_nTown == 1) {
    if (!bFading && m_nLevel < g_TownMgr.m_nHighestUnlockedLevel)
      icon(kProIconTutorial, kTutorialDX, kTutorialDY, kProIconZ);
  } else {
    if (m_pLevelRecord->m_bGnomeFound)
      icon(kProIconGnome, kGnomeDX, kGnomeDY, kProIconZ);
    if (m_pLevelRecord->m_bWorldGoalTaken)
      icon(kProIconWorldGoal, kGoalDX, kGoalDY, kProIconZ);
  }
  // A revealed button always gets a fading-in ring; otherwise only the current level gets a plain
  // cycling ring, and only with no unlock pending.
  if (bFading) {
    CSprite* pRing = g_ProMgr.CreateLogicSprite("ProFaderLogic", kProSelectionSet, kProLevelDecorKind, m_nX + kRingDX,
                                                m_nY, kProRingZ, 1);
    if (pRing != nullptr) {
      pRing->StartAniByName(kProRingAni);
      SetProFaderState(pRing, kProFaderFadeIn);
    }
  } else if (m_nLevel == g_nCurrentLevel && !g_TownMgr.m_bNewLevelUnlocked) {
    if (CSprite* pRing = g_ProMgr.CreateLogicSprite("AniCycle", kProSelectionSet, kProLevelDecorKind, m_nX + kRingDX,
                                                    m_nY, kProRingZ, 1))
      pRing->StartAniByName(kProRingAni);
  }
  return true;
}

// Only for a level that still has no button, which means it was locked at Init. m_nLook returns to
// normal so that Update compares against the normal number set just chosen.
void CProTownLevel::Reveal() {
  if (m_pButton != nullptr || m_pLevelRecord == nullptr)
    return;
  if (!CreateButton(kProRevealButtonFlags, true))
    return;
  if (CDynamic* pLook = m_LockedLook.Get())
    SetProFaderState(pLook, kProFaderFadeOut);
  if (auto* pNumber = static_cast<CSpriteNum*>(m_Number.Get())) {
    pNumber->SetImageSetByNameFirst(kProNumbersNormal);
    pNumber->UpdateDigits();
  }
  m_nLook = kProLookNormal;
}

void CProTownLevel::Reset() {
  // The number sprite is removed only while g_Wap is valid; the fields are cleared either way.
  if (g_Wap.IsValid())
    KillAndHide(m_Number.Get());
  Clear();
}

void CProTownLevel::Clear() {
  m_nTown = m_nButton = m_nLevel = m_nX = m_nY = 0;
  m_pTownRecord = nullptr;
  m_pLevelRecord = nullptr;
  m_Number = nullptr;
  m_pButton = nullptr;
  m_pNumberItem = nullptr;
  m_pszButtonSet = nullptr;
  m_LockedLook = nullptr;
  m_nLook = kProLookNormal;
  m_nNumberX = m_nNumberY = 0;
}

// Levels without a button return at once. Pressed wins over hovered. The number item is re-placed
// every frame, but the image set changes only when the look changes; pressed and hovered share the
// highlight set.
void CProTownLevel::Update() {
  auto* pNumber = static_cast<CSpriteNum*>(m_Number.Get());
  if (m_pButton == nullptr || pNumber == nullptr || m_pNumberItem == nullptr)
    return;
  int32_t nLook = kProLookNormal;
  if (m_pButton->m_bPressed)
    nLook = kProLookPressed;
  else if (m_pButton->HasFlags(kProHoverFlag))
    nLook = kProLookHovered;
  if (nLook == kProLookPressed)
    m_pNumberItem->SetMapPos(m_nNumberX + kPressedDX, m_nNumberY + kPressedDY);
  else
    m_pNumberItem->SetMapPos(m_nNumberX, m_nNumberY);
  if (nLook == m_nLook)
    return;
  m_nLook = nLook;
  pNumber->SetImageSetByNameFirst(nLook == kProLookNormal ? kProNumbersNormal : kProNumbersHighlight);
  pNumber->UpdateDigits();
}

// --- a town ---------------------------------------------------------------------------------------------------

CProTown::~CProTown() = default;

// The colour must name a loaded set, checked before any sprite is made. The town picture is frame
// nTown. A gate is made only when the record asks for gate stars.
bool CProTown::Init(int32_t nTown, const CKivInfoElem* pElem) {
  if (nTown <= 0 || pElem == nullptr)
    return false;
  m_nTown = nTown;
  m_nMapX = GetProMapPoint(pElem, "MapX");
  m_nMapY = GetProMapPoint(pElem, "MapY");
  m_nGateX = GetProMapPoint(pElem, "GateX");
  m_nGateY = GetProMapPoint(pElem, "GateY");
  m_Name = pElem->GetParamStr("Name", "");
  const char* pszSet = FindProButtonSet(pElem->GetParamStr("ButtonColor", nullptr));
  if (pszSet == nullptr || FindProImageSet(pszSet) == nullptr)
    return false;
  g_ProMgr.CreateMapSprite(kProTownKind, m_nMapX, m_nMapY, kProTownZ, kProTownsSet, nTown);
  CTown* pRecord = g_TownMgr.GetTown(nTown);
  if (pRecord == nullptr)
    return false;
  if (pRecord->m_nGateStars > 0)
    m_Gate.Init(nTown, m_nGateX, m_nGateY, pRecord->m_nGateStars, IsProGateDrawnLocked(*pRecord));
  CImage* pPicture = FindProImage(FindProImageSet(kProTownsSet), nTown);
  if (pPicture == nullptr)
    return false;
  // Button points are read from the picture's top-left corner with y downward. Town at (1000,
  // 2000) with a 400x300 picture and "Button1 50 60" gives x = 50 + 1000 - 200 = 850 and y = 150 +
  // 2000 - 60 = 2090.
  const int32_t w = pPicture->m_nWidth;
  const int32_t h = pPicture->m_nHeight;
  // Slot 0 stays empty, so the index equals the button number.
  m_Levels.SetCount(1);
  // Reads Button1, Button2 and so on until the first missing one; an unreadable value fails the
  // whole town.
  for (int32_t n = 1;; ++n) {
    char szParam[24];
    std::snprintf(szParam, sizeof(szParam), "Button%i", n);
    const char* pszValue = pElem->GetParamStr(szParam, nullptr);
    if (pszValue == nullptr)
      break;
    int32_t bx = 0;
    int32_t by = 0;
    if (!ReadTwoNumbers(pszValue, &bx, &by))
      return false;
    auto* pLevel = new CProTownLevel;
    pLevel->SetHeapOwned(true);
    if (!pLevel->Init(nTown, n, bx + m_nMapX - w / 2, h / 2 + m_nMapY - by, pszSet)) {
      // Reset takes the failed level's number sprite away before the level is released.
      pLevel->Reset();
      pLevel->Release();
      return false;
    }
    m_Levels.SetAt(pLevel, n);
    pLevel->Release();
  }
  // A town needs at least one level.
  return m_Levels.GetCount() > 1;
}

void CProTown::Clear() {
  m_nTown = m_nMapX = m_nMapY = m_nGateX = m_nGateY = 0;
  m_Name = "";
  // Each level is Reset, removing its number sprite, before the array is emptied.
  for (int32_t n = 1; n < m_Levels.GetCount(); ++n)
    if (auto* pLevel = static_cast<CProTownLevel*>(m_Levels.GetAt(n)))
      pLevel->Reset();
  m_Levels.RemoveAll();
  m_Gate.Clear();
}

void CProTown::Update() {
  for (int32_t n = 1; n < m_Levels.GetCount(); ++n)
    if (auto* pLevel = static_cast<CProTownLevel*>(m_Levels.GetAt(n)))
      pLevel->Update();
}

CProTownLevel* CProTown::GetLevel(int32_t n) const {
  // Indexed by button number, not level number; null for zero or negative.
  return n > 0 ? static_cast<CProTownLevel*>(m_Levels.GetAt(n)) : nullptr;
}
