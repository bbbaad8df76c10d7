// The six kinds of level sign: what each draws into its pane, the buttons it adds and the sound it opens with;
// the intro sign also rebuilds itself once a jump-start was bought while it was up.
#pragma once

#include <cstdint>

#include "game/interface/SignBase.h"

class CTownLevel;

// The intro sign: the level's goals and the jump-start offer (the tutorial town's first track: Play alone).
class CSignIntro : public CSignBase {
public:
  int32_t GetKind() override { return kSignIntro; }
  bool Build() override;
  bool CreateButtons() override;
  void Update() override;

  // The last build offered jump-starts (the player had none).
  bool m_bOfferedJumpstarts = false;
  // Rebuilds made after a purchase (for tests).
  int32_t m_nRebuilds = 0;
};

class CSignFail : public CSignBase {
public:
  int32_t GetKind() override { return kSignFail; }
  bool Build() override;
  bool CreateButtons() override;
  const char* GetOpenSoundName() override { return "GAME_LEVELFAIL2"; }
};

class CSignPass : public CSignBase {
public:
  int32_t GetKind() override { return kSignPass; }
  bool Build() override;
  bool CreateButtons() override;
  const char* GetOpenSoundName() override { return "GAME_LEVELPASS"; }
  bool CreateEarnedStars(CDynamic* pSignSprite) override;
};

class CSignGift : public CSignBase {
public:
  int32_t GetKind() override { return kSignGift; }
  bool Build() override;
  bool CreateButtons() override;
};

class CSignEnd : public CSignBase {
public:
  int32_t GetKind() override { return kSignEnd; }
  bool Build() override;
  bool CreateButtons() override;
};

// The chapter sign: the town's name and a line under it on a scroll; no buttons, it closes by itself.
class CSignChapter : public CSignBase {
public:
  CSignChapter();
  int32_t GetKind() override { return kSignChapter; }
  const char* GetPaneSetName() override { return "GAME_SIGNS_CHAPTER"; }
  const char* GetPaneFolderName() override { return "GAME_IMAGES_SIGNS_CHAPTER"; }
  bool Build() override;
  TextLayout GetTextStyle() override { return m_Text; }
  const char* GetOpenSoundName() override { return "GAME_SIGNCHAPTERSTART"; }

  TextLayout m_Text{};
};

// The passed sign's completion text key: the first play without a record of more than one play, the second
// play when the best time (seconds) beats this time in whole seconds, else a new best.
const char* GetCompletionTextKey(const CTownLevel* pLevel, uint32_t nTimeMs);
// The current town level as it stood before the pass wrote its best time, copied into *pBefore; null without a
// record. The passed sign's texts come from it.
const CTownLevel* PassedLevelBeforeItsRecord(CTownLevel* pBefore);
