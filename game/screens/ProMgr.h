// The progress map: every map item placed on the screen from its map point and the view, the towns with their
// level buttons and gates, the eased scroll, and the tokens of the player and the friends.
#pragma once

#include <cstdint>

#include "Src/core/KivCollectionArray.h"
#include "Src/core/KivCollectionList.h"
#include "Src/core/KivEasing.h"
#include "Src/core/KivIntRange.h"
#include "Src/core/KivObject.h"
#include "Src/runtime/Dynamic.h"
#include "Src/runtime/KivGuiCtrlList.h"

class CImage;
class CImageSet;
class CKivGuiWapButtonCtrl;
class CKivInfo;
class CKivInfoElem;
class CProGate;
class CProMgr;
class CProTown;
class CProTownLevel;
class CSprite;
class CSpriteNum;

// Sprite kinds (creation ids) of the map; Unload removes 16001 to 16009.
inline constexpr int32_t kProTownKind = 16001;
inline constexpr int32_t kProTileKind = 16002;  // background tiles and border pieces
inline constexpr int32_t kProLevelDecorKind = 16004;
inline constexpr int32_t kProDecorKind = 16005;
inline constexpr int32_t kProGateKind = 16006;  // gate button, ring and number
inline constexpr int32_t kProTokenKind = 16008;
inline constexpr int32_t kProAvatarKind = 16009;
inline constexpr int32_t kProFirstKind = 16001;
inline constexpr int32_t kProLastKind = 16009;
inline constexpr int32_t kProLevelButtonBase = 24000;  // + level: the button's sprite, control id and command
inline constexpr int32_t kProLevelNumberBase = 25000;  // + level: the level's number
inline constexpr int32_t kProGateCommand = 26000;
inline constexpr int32_t kProEffectKind = 2101;  // fireworks and stars of the reveal

// Depths.
inline constexpr int32_t kProTileZ = 0;
inline constexpr int32_t kProTownZ = 50;
inline constexpr int32_t kProDecorZ = 55;
inline constexpr int32_t kProRingZ = 58;
inline constexpr int32_t kProButtonZ = 60;
inline constexpr int32_t kProNumberZ = 62;
inline constexpr int32_t kProStarsZ = 65;
inline constexpr int32_t kProIconZ = 75;
inline constexpr int32_t kProFriendTokenZ = 80;
inline constexpr int32_t kProFriendAvatarZ = 81;
inline constexpr int32_t kProGateRingZ = 99;
inline constexpr int32_t kProGateButtonZ = 100;
inline constexpr int32_t kProGateNumberZ = 101;
inline constexpr int32_t kProTokenZ = 200;
inline constexpr int32_t kProAvatarZ = 201;
inline constexpr int32_t kProBorderZ = 1000;
inline constexpr int32_t kProEffectZ = 1890;

// Control flags the map's buttons use.
inline constexpr uint32_t kProButtonFlags = 128;
inline constexpr uint32_t kProRevealButtonFlags = 4224;  // plus the fade-in on creation
inline constexpr uint32_t kProDisabledFlag = 0x40000;
inline constexpr uint32_t kProInertFlag = 8;
inline constexpr uint32_t kProHoverFlag = 0x100;

// Where the player's token and avatar stand beside a level button (a friend's likewise).
inline constexpr int32_t kProTokenDX = -66;
inline constexpr int32_t kProAvatarDX = -70;
inline constexpr int32_t kProAvatarDY = 1;
// A friend on the player's current level stands this much further left and lower.
inline constexpr int32_t kProFriendShift = -6;

// Map sizes beyond these leave the background out (a huge size would ask for millions of tiles).
inline constexpr int32_t kProMaxMapSide = 32768;
inline constexpr int64_t kProMaxTiles = 10000;
// Points read from the info file are held within this many pixels of the origin, so the offsets added to
// them cannot overflow.
inline constexpr int32_t kProMaxMapPoint = 1000000;
// A point parameter of an info element, held within kProMaxMapPoint.
int32_t GetProMapPoint(const CKivInfoElem* pElem, const char* pszParam);

// The image sets of the map.
inline constexpr const char* kProInfoName = "PROGRESS_PROGRESS";
inline constexpr const char* kProTownsSet = "PROGRESS_TOWNS";
inline constexpr const char* kProBackgroundSet = "PROGRESS_BACKGROUND";
inline constexpr const char* kProBorderSet = "PROGRESS_BORDER";
inline constexpr const char* kProSelectionSet = "PROGRESS_BUTTONS_SELECTION";
inline constexpr const char* kProIconsSet = "PROGRESS_ICONS";
inline constexpr const char* kProNumbersNormal = "PROGRESS_NUMBERS_NORMAL";
inline constexpr const char* kProNumbersLocked = "PROGRESS_NUMBERS_LOCKED";
inline constexpr const char* kProNumbersHighlight = "PROGRESS_NUMBERS_HIGHLIGHT";
inline constexpr const char* kProNumbersGate = "PROGRESS_NUMBERS_GATE";
inline constexpr const char* kProGateButtonSet = "PROGRESS_GATE_BUTTON";
inline constexpr const char* kProGateSelectionSet = "PROGRESS_GATE_SELECTION";
inline constexpr const char* kProTokensSet = "PROGRESS_TOKENS";
inline constexpr const char* kProFriendAvatarsSet = "GAME_FRIENDS_AVATARS";
inline constexpr const char* kProRingAni = "GAME_CYCLE75";

// Frames of "PROGRESS_ICONS" and "PROGRESS_TOKENS".
inline constexpr int32_t kProIconWorldGoal = 4;
inline constexpr int32_t kProIconGnome = 5;
inline constexpr int32_t kProIconTutorial = 6;
inline constexpr int32_t kProTokenPlayerFrame = 1;
inline constexpr int32_t kProTokenFriendFrame = 2;
inline constexpr int32_t kProTokenAvatarFrame = 3;
// The frame of a button set that shows a level locked.
inline constexpr int32_t kProLockedFrame = 3;

// The scene's image set of that name, or null; the loaded image of a frame inside its set's range, or null.
CImageSet* FindProImageSet(const char* pszName);
CImage* FindProImage(CImageSet* pSet, int32_t nFrame);

// One item of the map: a map point, drawn where the view puts it.
class CProItemBase : public CKivObject {
public:
  virtual bool SetMapPos(int32_t x, int32_t y);
  virtual void Reset() { Clear(); }
  virtual void Clear() { m_nMapX = m_nMapY = 0; }
  // 0 sprite, 1 sprite number, 3 button; -1 for the base.
  virtual int32_t GetKind() const { return -1; }
  // Computes the screen point of the map point from the manager's view and calls SetScreenPos.
  virtual void UpdatePosition(const CProMgr& mgr);
  virtual void SetScreenPos(int32_t x, int32_t y) {}

  int32_t m_nMapX = 0;
  int32_t m_nMapY = 0;
};

// The targets are held by links, which the scene clears when it destroys the sprite.
class CProItemSprite : public CProItemBase {
public:
  // False for a null target.
  virtual bool Init(CSprite* pSprite, int32_t nMapX, int32_t nMapY);
  int32_t GetKind() const override { return 0; }
  void SetScreenPos(int32_t x, int32_t y) override;
  CSprite* GetSprite() const;
  CDynamicLink m_Sprite;
};

class CProItemSpriteNum : public CProItemBase {
public:
  virtual bool Init(CSpriteNum* pNumber, int32_t nMapX, int32_t nMapY);
  int32_t GetKind() const override { return 1; }
  void SetScreenPos(int32_t x, int32_t y) override;
  CSpriteNum* GetNumber() const;
  CDynamicLink m_Number;
};

// The control belongs to g_ProgressGuiList; Unload takes the map's controls out of it.
class CProItemButton : public CProItemBase {
public:
  virtual bool Init(CKivGuiWapButtonCtrl* pButton, int32_t nMapX, int32_t nMapY);
  int32_t GetKind() const override { return 3; }
  // Re-centres the control there while its scene is valid and its sprite still exists.
  void SetScreenPos(int32_t x, int32_t y) override;
  CKivGuiWapButtonCtrl* m_pButton = nullptr;
};

class CProMgr : public CKivObject {
public:
  CProMgr();
  ~CProMgr() override;
  bool IsValid() const override { return m_bLoaded; }

  // Builds the whole map from "PROGRESS_PROGRESS" and the towns; false only when the file is missing.
  bool Load(int32_t nTokenLevel, bool bHideToken);
  // The same from an info document already read (Load's steps after the read).
  bool LoadFromInfo(const CKivInfo& info, int32_t nTokenLevel, bool bHideToken);
  // Removes every item, town and map sprite, and deletes the map's own buttons from g_ProgressGuiList (so that
  // the list must still hold them); nothing unless loaded.
  void Unload();
  // One frame: the scroll step, every item placed, every town's Update.
  void Update();

  // The screen point of a map point (map y grows upward) and back; far points are held within int32.
  int32_t ToScreenX(int32_t nMapX) const { return Kiv_ClampToInt32(int64_t{m_nScreenWidth / 2} + nMapX - m_nViewX); }
  int32_t ToScreenY(int32_t nMapY) const {
    return Kiv_ClampToInt32(int64_t{m_nViewY} - m_nScreenHeight / 2 + m_nScreenHeight - 1 - nMapY);
  }
  int32_t ToMapX(int32_t nScreenX) const { return Kiv_ClampToInt32(int64_t{nScreenX} - m_nScreenWidth / 2 + m_nViewX); }
  int32_t ToMapY(int32_t nScreenY) const {
    return Kiv_ClampToInt32(int64_t{m_nViewY} - m_nScreenHeight / 2 + m_nScreenHeight - 1 - nScreenY);
  }

  // Holds the view inside the map (only when loaded).
  void ClampView();
  // The ClampView bounds applied to one point.
  int32_t ClampX(int32_t x) const;
  int32_t ClampY(int32_t y) const;
  // Eases the view from one point to another on the game clock; refused while a scroll runs.
  bool ScrollTo(int64_t nStartTime, int64_t nEndTime, int32_t nFromX, int32_t nFromY, int32_t nToX, int32_t nToY);
  void UpdateScroll();
  bool IsScrolling() const { return m_bScrolling; }
  // Sets the view directly and clamps it.
  void SetView(int32_t x, int32_t y);

  CProTownLevel* FindLevelButton(int32_t nLevel) const;
  // The town of that number, or null.
  CProTown* GetTown(int32_t nTown) const;
  // The gate of the town holding the current level, or null.
  CProGate* GetCurrentGate() const;
  CProItemBase* FindSpriteItem(const CSprite* pSprite) const;
  void ShowPlayerToken();
  void HidePlayerToken();

  // Item creators: null for a null target or a failed Init; the item list owns what they give.
  CProItemSprite* AddSpriteItem(CSprite* pSprite, int32_t nMapX, int32_t nMapY);
  CProItemSpriteNum* AddSpriteNumItem(CSpriteNum* pNumber, int32_t nMapX, int32_t nMapY);
  CProItemButton* AddButtonItem(CKivGuiWapButtonCtrl* pButton, int32_t nMapX, int32_t nMapY);

  // A "DoNothing" sprite of the id and depth showing the set at the frame, wrapped in a sprite item.
  CSprite* CreateMapSprite(int32_t nId, int32_t nMapX, int32_t nMapY, int32_t z, const char* pszImageSet,
                           int32_t nFrame);
  // The same with a named logic template; null when the set name is null.
  CSprite* CreateLogicSprite(const char* pszLogic, const char* pszImageSet, int32_t nId, int32_t nMapX, int32_t nMapY,
                             int32_t z, int32_t nFrame);
  // The same with the image set itself (and "DoNothing" unless another logic is named).
  CSprite* CreateSetSprite(int32_t nId, int32_t nMapX, int32_t nMapY, int32_t z, CImageSet* pSet, int32_t nFrame,
                           const char* pszLogic = "DoNothing");

  int32_t GetItemCount() const { return m_Items.GetCount(); }

  CKivCollectionList m_Items;
  CKivCollectionArray m_Towns;  // index = town number; index 0 empty
  int32_t m_nMapWidth = 0;
  int32_t m_nMapHeight = 0;
  int32_t m_nViewX = 0;
  int32_t m_nViewY = 0;
  int32_t m_nScreenWidth = 1024;
  int32_t m_nScreenHeight = 768;
  int32_t m_nTokenLevel = 0;
  bool m_bLoaded = false;
  CProItemSprite* m_pAvatarItem = nullptr;
  CProItemSprite* m_pTokenItem = nullptr;
  bool m_bScrolling = false;
  bool m_bTokensFollow = false;
  int32_t m_nScrollFromX = 0;
  int32_t m_nScrollFromY = 0;
  int32_t m_nScrollToX = 0;
  int32_t m_nScrollToY = 0;
  int32_t m_nScrollX = 0;
  int32_t m_nScrollY = 0;
  int64_t m_nScrollStart = 0;
  int64_t m_nScrollEnd = 0;
  CKivEase m_EaseX;
  CKivEase m_EaseY;

private:
  void LoadTowns(const CKivInfo& info);
  void LoadSprites(const CKivInfo& info);
  void LoadBackground();
  void LoadBorder();
  void LoadPlayerToken(bool bHideToken);
  void LoadFriendTokens();
  // Takes the item out: its button out of the control list, and with bKillTargets its sprite out of the scene.
  void DropItem(CProItemBase* pItem, bool bKillTargets);
  void RemoveItems();
  // Drops the items added after that one (all of them for null).
  void RemoveItemsAfter(const CKivObject* pLast);
  void RemoveTowns();
  void SetTokenSprites(int32_t nState);
};

extern CProMgr g_ProMgr;
// The controls of the progress screen: the map's level and gate buttons (user value: level or town number).
extern CKivGuiCtrlList g_ProgressGuiList;
