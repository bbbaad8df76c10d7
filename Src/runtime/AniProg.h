// The animation program that every sprite carries (CAniProg): steps an animation's commands on its sprite.
#pragma once

#include <cstdint>

#include "Src/runtime/AniProgData.h"
#include "Src/runtime/WapObj.h"

class CSprite;

class CAniProg : public CWapObj {
public:
  CAniProg(CKivWap* pWap, int32_t nId, uint32_t uFlags) : CWapObj(pWap, nId, uFlags) {}
  ~CAniProg() override;
  const CKivString* GetClassName() const override;
  bool IsValid() const override { return m_pOwner != nullptr; }

  // Forgets owner, animation and command.
  void Term() override;
  int32_t GetType() const override { return kWapTypeDynamic; }

  // Ready for a sprite: no animation, speed 1.0, stopped, waits in milliseconds.
  void Setup(CSprite* pOwner, bool bReportOnce);
  // Starts the animation at its first command. An animation without commands (or null) leaves the program
  // stopped with no animation, so that Update answers -1.
  void Start(CAni* pAni);
  // One step; answers the current command's value (see the source), -1 without an animation.
  int32_t Update();
  void Restart(bool bResetDelay);
  void NextCommand();
  void GotoCommand(int32_t nIndex);

  CAni* GetAni() const { return m_pAni; }
  CAniCmd* GetCommand() const { return m_pCmd; }

  CSprite* m_pOwner = nullptr;
  int32_t m_nCmdIndex = 0;
  uint32_t m_uDelay = 0;
  bool m_bDelayInMs = true;
  bool m_bStopped = true;
  bool m_bReportOnce = false;
  int32_t m_nValue = 0;
  int32_t m_nPrevValue = 0;
  float m_fSpeed = 1.0f;

private:
  void SetAni(CAni* pAni);
  void ApplyEndCondition();
  bool FrameMatches(int32_t nFrame) const;

  CAni* m_pAni = nullptr;  // one reference of our own while set, so a removed animation stays readable
  CAniCmd* m_pCmd = nullptr;
};
