// A stage for the talking persons in tests that have no scene of their own: a headless scene on g_Wap with the
// game's logics, the four speech-bubble sets as blank frames 0 and 1, and a "Comic" font to draw the lines with.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/graphics/KivText.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivWap.h"
#include "game/base/GameDrawUtils.h"
#include "game/play/LogicRegistry.h"
#include "game/world/PersonList.h"
#include "platform/gfx/GfxDevice.h"

namespace kivtest {

inline constexpr const char* kPersonStageFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Each bubble set as two blank frames big enough for its text rectangle; false without a scene.
inline bool AddBlankBubbleSets() {
  // Without a live scene there is no image manager to hold the sets, so the function answers false
  // before changing anything.
  CImageMgr* pImages = g_Wap.IsValid() ? g_Wap.m_pImageMgr : nullptr;
  if (pImages == nullptr)
    return false;
  for (int32_t nKind = 0; nKind < 4; ++nKind) {
    const BubbleKind* pKind = GetBubbleKind(nKind);
    // The old set is removed first, so a second stage in the same run gets fresh frames instead of
    // adding to the ones already there.
    pImages->RemoveImageSetByName(pKind->pszSet);
    CImageSet* pSet = pImages->FindOrCreateImageSet(pKind->pszSet, nullptr);
    if (pSet == nullptr)
      return false;
    for (int32_t nFrame = 0; nFrame <= 1; ++nFrame) {
      // Each frame is 20 pixels wider and taller than the point the kind's text rectangle reaches.
      // For example, a text rectangle ending at 200,80 gets a 220 by 100 frame.
      CImage* pImage = pSet->AddImageBlank(pKind->nRight + 20, pKind->nBottom + 20, nFrame, true);
      // A frame with no texture, or a fill that fails, stops the whole setup; the sets made before
      // it stay in place.
      if (pImage == nullptr || pImage->GetTexture() == nullptr ||
          !pImage->GetTexture()->FillRegion(0xFFF4E8D0u, 0xFFFFFFFFu, nullptr))
        return false;
    }
  }
  return true;
}

class PersonStage {
public:
  PersonStage() = default;
  PersonStage(const PersonStage&) = delete;
  PersonStage& operator=(const PersonStage&) = delete;
  ~PersonStage() { Stop(); }

  // The flag is raised first so that Stop undoes whatever part of the start succeeded, the audio
  // variable included, even when a later step returns false.
  bool Start() {
    m_bStarted = true;
    const char* pszAudio = std::getenv("VELLACOR_AUDIO");
    m_bHadAudio = pszAudio != nullptr;
    if (m_bHadAudio)
      m_sAudio = pszAudio;
    // The audio variable reads "null" for as long as the stage runs. Its earlier value, or the
    // fact that it had none, is kept so that Stop can put it back.
    setenv("VELLACOR_AUDIO", "null", 1);
    m_pMgr = std::make_unique<CKivDisplayMgrD3DWin>();
    // Every device the display manager asks for comes from the "null" graphics backend.
    m_pMgr->SetDeviceFactory([]() { return plat::CreateGfxDevice("null"); }, nullptr);
    int32_t nResult = 0;
    if (!m_pMgr->Init(nullptr) || !m_pMgr->GetRenderViewD3D()->CreateDevice(false, 1024, 768, 0, &nResult))
      return false;
    // The record is handed to g_Wap.Init by address, and as a member it lives as long as the stage
    // does.
    m_Record.pDisplayMgr = m_pMgr.get();
    m_Record.nWorkSizeX = m_Record.nOutputSizeX = 1024;
    m_Record.nWorkSizeY = m_Record.nOutputSizeY = 768;
    m_Record.nBackColor = kKivDisplayOpaqueBlack;
    m_Record.nBackFrameSizeX = 1424;
    m_Record.nBackFrameSizeY = 800;
    if (!g_Wap.Init(1, 1024, 768, 32, kWapFlagWindowed, &m_Record, nullptr, nullptr))
      return false;
    // This is set as soon as the scene exists, so Stop terminates it even if the logics, the
    // bubble sets or the font fail after this point.
    m_bScene = true;
    // RegisterLogicsInto must report at least one logic; a count of zero or less counts as a
    // failed start.
    if (RegisterLogicsInto(g_Wap.m_pLogicMgr) <= 0 || !AddBlankBubbleSets())
      return false;
    if (m_Fonts.LoadFont(kPersonStageFont, "Comic", false, 0, false, 3000) == nullptr)
      return false;
    // The global font set is swapped only after the font has loaded, so a failed load leaves
    // g_pTextFonts as it was. Stop puts the old pointer back.
    m_pOldFonts = g_pTextFonts;
    g_pTextFonts = &m_Fonts;
    m_bFonts = true;
    return true;
  }
  void Stop() {
    // A second call, or a call without Start, returns here because m_bStarted is down.
    if (!m_bStarted)
      return;
    m_bStarted = false;
    if (m_bFonts)
      g_pTextFonts = m_pOldFonts;
    m_bFonts = false;
    if (m_bScene) {
      // The persons and workers are reset before g_Wap.Term, while the scene they were made in
      // still exists.
      g_Person.Reset();
      g_Worker.Reset();
      g_Wap.Term();
    }
    m_bScene = false;
    // The display manager is released only after the scene that the record points to has ended.
    m_pMgr.reset();
    if (m_bHadAudio)
      setenv("VELLACOR_AUDIO", m_sAudio.c_str(), 1);
    else
      unsetenv("VELLACOR_AUDIO");
    m_bHadAudio = false;
  }

private:
  std::unique_ptr<CKivDisplayMgrD3DWin> m_pMgr;
  CKivDisplayRenderViewFrameInit m_Record;
  CKivText m_Fonts;
  CKivText* m_pOldFonts = nullptr;
  bool m_bStarted = false;
  bool m_bScene = false;
  bool m_bFonts = false;
  bool m_bHadAudio = false;
  std::string m_sAudio;
};

}  // namespace kivtest
