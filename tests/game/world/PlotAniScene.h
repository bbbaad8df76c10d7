// A scene for tests of the map's rules that want to see the plot animations they start: the program's scene
// over a recording device with only the plot animations' logics registered. The workers' trucks are not, so a
// job started there still counts from its start as it does without a scene.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/LogicMgr.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameSpriteUtils.h"
#include "game/world/GenericLogics.h"
#include "game/world/PlotAnis.h"
#include "game/world/PlotLogic.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/RecordingGfxDevice.h"

namespace kivtest {

// Owns the display manager and the frame record behind g_Wap for one test. Up must succeed before
// Sprites or Count can find anything, and the destructor calls Down.
class PlotAniScene {
public:
  PlotAniScene() = default;
  PlotAniScene(const PlotAniScene&) = delete;
  PlotAniScene& operator=(const PlotAniScene&) = delete;
  ~PlotAniScene() { Down(); }

  // Brings g_Wap up; false (with a test failure) when it cannot.
  bool Up() {
    const char* pszAudio = std::getenv("VELLACOR_AUDIO");
    m_bHadAudio = pszAudio != nullptr;
    if (m_bHadAudio)
      m_sAudio = pszAudio;
    // The audio variable reads "null" while the scene is up. Its earlier value, or the fact that
    // it had none, is restored in Down.
    setenv("VELLACOR_AUDIO", "null", 1);
    m_pDisplay = std::make_unique<CKivDisplayMgrD3DWin>();
    m_pDisplay->SetDeviceFactory(
        []() -> std::unique_ptr<plat::GfxDevice> {
          // Each device the display creates is the null backend wrapped in a recording device.
          return std::make_unique<plat::RecordingGfxDevice>(plat::CreateGfxDevice("null"));
        },
        nullptr);
    int32_t nResult = 0;
    // Each failure adds a test failure as well as returning false, so the failure message names
    // the step that went wrong.
    if (!m_pDisplay->Init(nullptr) || !m_pDisplay->GetRenderViewD3D()->CreateDevice(false, 1024, 768, 0, &nResult)) {
      ADD_FAILURE() << "no display";
      return false;
    }
    m_Record.pDisplayMgr = m_pDisplay.get();
    m_Record.nWorkSizeX = 1024;
    m_Record.nWorkSizeY = 768;
    m_Record.nOutputSizeX = 1024;
    m_Record.nOutputSizeY = 768;
    m_Record.nBackColor = kKivDisplayOpaqueBlack;
    m_Record.nBackFrameSizeX = 1424;
    m_Record.nBackFrameSizeY = 800;
    if (!g_Wap.Init(1, 1024, 768, 32, kWapFlagWindowed, &m_Record, nullptr, nullptr)) {
      ADD_FAILURE() << "no scene";
      return false;
    }
    // This is raised right after g_Wap.Init, so Down terminates the scene even if a logic fails to
    // register after this point.
    m_bUp = true;
    const struct {
      const char* pszName;
      WapLogicFunc pfn;
    } kLogics[] = {
        {"PlotCollectRentAniLogic", &PlotCollectRentAniLogic},
        {"PlotSoldAniLogic", &PlotSoldAniLogic},
        {"PlotRejectOfferAniLogic", &PlotRejectOfferAniLogic},
        {"PlotCompoundAniLogic", &PlotCompoundAniLogic},
        {"PlotFireworkLogic", &PlotFireworkLogic},
        {"PlotStarLogic", &PlotStarLogic},
        {"PlotGlowLogic", &PlotGlowLogic},
        {"PlotPaintGlowLogic", &PlotPaintGlowLogic},
        {"PlotFlowerLogic", &PlotFlowerLogic},
        {"PlotLandscapeGlowLogic", &PlotLandscapeGlowLogic},
        {"PlotHarvestLogic", &PlotHarvestLogic},
        {"AniAlphaForwardCustomLogic", &AniAlphaForwardCustomLogic},
        {"AniCycleRemove", &AniCycleRemove},
    };
    // The first template that cannot be created stops the loop, and the logics after it are not
    // registered.
    for (const auto& logic : kLogics)
      if (g_Wap.m_pLogicMgr->CreateTemplate(logic.pfn, logic.pszName, 0) == nullptr) {
        ADD_FAILURE() << logic.pszName;
        return false;
      }
    return true;
  }
  void Down() {
    // The scene is terminated only if Up brought it up, and the display manager is released after
    // it.
    if (m_bUp)
      g_Wap.Term();
    m_bUp = false;
    m_pDisplay.reset();
    if (m_bHadAudio)
      setenv("VELLACOR_AUDIO", m_sAudio.c_str(), 1);
    else
      unsetenv("VELLACOR_AUDIO");
    m_bHadAudio = false;
  }

  // The live sprites that run the logic.
  static std::vector<CSprite*> Sprites(WapLogicFunc pfnLogic) {
    std::vector<CSprite*> sprites;
    // Without a live scene the list comes back empty.
    CDynamicMgr* pMgr = g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
    if (pMgr == nullptr)
      return sprites;
    // A sprite is kept only if it runs this callback, is not marked for deletion and is of the
    // sprite type. The type check is what lets the cast to CSprite hold.
    for (CDynamic* p = pMgr->GetFirstSprite(); p != nullptr; p = pMgr->GetNextSprite())
      if (p->m_pLogic != nullptr && p->m_pLogic->m_pCallback == pfnLogic && !p->HasWapFlags(kDynFlagDelete) &&
          p->GetType() == kWapTypeSprite)
        sprites.push_back(static_cast<CSprite*>(p));
    return sprites;
  }
  static int32_t Count(WapLogicFunc pfnLogic) { return static_cast<int32_t>(Sprites(pfnLogic).size()); }
  // Every plot animation goes at once.
  static void Clear() { KillSpritesOfKind(kPlotAniKind, true); }

private:
  std::unique_ptr<CKivDisplayMgrD3DWin> m_pDisplay;
  CKivDisplayRenderViewFrameInit m_Record;
  bool m_bUp = false;
  bool m_bHadAudio = false;
  std::string m_sAudio;
};

}  // namespace kivtest
