// Every button of the play screen and of the in-level menu answers a press anywhere on what is drawn of it: the
// program runs to the first level on a computer's layout and on a tablet's (-iPad), and each button is pressed
// through the window near each corner and in the middle of each edge of its drawn picture (the nearest opaque
// pixel inward from there). The press must reach that button; the release lands away from it, so nothing is
// carried out. Then the menu button opens the menu and its buttons are pressed the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Src/graphics/KivTex.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivGuiCtrlList.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/Sprite.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/screens/DialogBase.h"
#include "game/screens/MenuDialogs.h"
#include "game/screens/StateMgr.h"
#include "tests/game/FrameClock.h"
#include "tests/game/LevelStartScript.h"
#include "tests/game/PlayWindowInput.h"
#include "tests/game/ProgramRunTest.h"

namespace {

constexpr uint32_t kFrameMs = 50;
// Into play, the top bar has slid in and the screen's buttons stand still.
constexpr uint32_t kSettledPlayMs = 1500;
// How far inside the drawn picture's edge a press starts looking for an opaque pixel.
constexpr int32_t kEdgeInset = 2;

// A press to make: the button's id and where.
struct Press {
  int32_t nId;
  int32_t x, y;
  std::string sWhere;
};

// The sprite a drawn button shows, with the rectangle it is drawn in; null when it shows nothing.
const CSprite* ShownSprite(const CKivGuiCtrl* pCtrl) {
  const CSprite* pSprite = nullptr;
  if (const auto* pButton = dynamic_cast<const CKivGuiWapButtonCtrl*>(pCtrl))
    pSprite = pButton->GetSprite();
  else if (const auto* pRadio = dynamic_cast<const CKivGuiWapRadioCtrl*>(pCtrl))
    pSprite = pRadio->GetSprite();
  if (pSprite == nullptr || pSprite->GetImage() == nullptr ||
      (pSprite->m_uDrawFlags & (kVisualDrawHidden | kVisualDrawTransparency)) != 0 ||
      pCtrl->HasFlags(kKivGuiInert | kKivGuiInvisible | kKivGuiDisabled))
    return nullptr;
  return pSprite;
}

// The presses that cover the control's drawn picture: near its four corners and the middles of its four edges,
// each on the first opaque pixel on the way from there to the picture's middle.
std::vector<Press> PressesOver(const CKivGuiCtrl* pCtrl) {
  std::vector<Press> presses;
  const CSprite* pSprite = ShownSprite(pCtrl);
  if (pSprite == nullptr)
    return presses;
  CImage* pImage = pSprite->GetImage();
  CKivTex* pTex = pImage->GetTexture();
  if (pTex == nullptr && pImage->Load())
    pTex = pImage->GetTexture();
  if (pTex == nullptr)
    return presses;
  const int32_t nLeft = pSprite->m_nX + pSprite->m_nOffsetX + pImage->m_nOffsetX - pImage->m_nCentreX;
  const int32_t nTop = pSprite->m_nY + pSprite->m_nOffsetY + pImage->m_nOffsetY - pImage->m_nCentreY;
  const int32_t w = std::min(pImage->m_nWidth, pTex->GetXSizeInt());
  const int32_t h = std::min(pImage->m_nHeight, pTex->GetYSizeInt());
  const auto Opaque = [&](int32_t ix, int32_t iy) { return (pTex->GetPixel(ix, iy) >> 24) == 0xFF; };
  const struct {
    double fx, fy;
    const char* pszName;
  } kSpots[] = {{0, 0, "top left"},     {0.5, 0, "top"},    {1, 0, "top right"},   {1, 0.5, "right"},
                {1, 1, "bottom right"}, {0.5, 1, "bottom"}, {0, 1, "bottom left"}, {0, 0.5, "left"}};
  for (const auto& spot : kSpots) {
    const double x0 = kEdgeInset + spot.fx * (w - 1 - 2 * kEdgeInset);
    const double y0 = kEdgeInset + spot.fy * (h - 1 - 2 * kEdgeInset);
    constexpr int kSteps = 64;
    for (int i = 0; i < kSteps; ++i) {
      const auto ix = static_cast<int32_t>(x0 + (w / 2.0 - x0) * i / kSteps);
      const auto iy = static_cast<int32_t>(y0 + (h / 2.0 - y0) * i / kSteps);
      if (Opaque(ix, iy)) {
        presses.push_back({pCtrl->m_nId, nLeft + ix, nTop + iy, spot.pszName});
        break;
      }
    }
  }
  return presses;
}

std::vector<Press> PressesOverList(const CKivGuiCtrlList& list) {
  std::vector<Press> presses;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    const std::vector<Press> more = PressesOver(list.GetAt(i));
    presses.insert(presses.end(), more.begin(), more.end());
  }
  return presses;
}

class HitAreasRunTest : public kivtest::ProgramRunTest {
protected:
  // Runs to the first level, presses every button of the play screen, opens the menu with its button and presses
  // every button of the menu; answers the presses that reached another button or none.
  std::string PressEveryButton(const std::vector<std::string>& extra) {
    kivtest::CFrameClock clock;
    kivtest::CLevelStartScript start(1);
    enum { kStart, kPlayScreen, kOpenMenu, kMenu, kDone } eStep = kStart;
    std::vector<Press> presses;
    size_t nNext = 0;
    bool bPressed = false;
    std::string sMissed;
    // One press a frame, checked and let go away from every button in the next.
    const auto Step = [&](CKivGuiCtrlList& list, int32_t nAwayX, int32_t nAwayY) {
      if (bPressed) {
        const Press& press = presses[nNext++];
        const CKivGuiCtrl* pCaptured = list.GetCaptured();
        if (pCaptured == nullptr || pCaptured->m_nId != press.nId)
          sMissed += "\n  button " + std::to_string(press.nId) + " at its " + press.sWhere + " (" +
                     std::to_string(press.x) + "," + std::to_string(press.y) + ") reached " +
                     (pCaptured != nullptr ? std::to_string(pCaptured->m_nId) : std::string("nothing")) + " in state " +
                     std::to_string(GetCurrentStateType());
        kivtest::InjectAt(plat::InputKind::MouseMove, nAwayX, nAwayY);
        kivtest::InjectAt(plat::InputKind::MouseUp, nAwayX, nAwayY);
        bPressed = false;
        return nNext >= presses.size();
      }
      kivtest::InjectAt(plat::InputKind::MouseMove, presses[nNext].x, presses[nNext].y);
      kivtest::InjectAt(plat::InputKind::MouseDown, presses[nNext].x, presses[nNext].y);
      bPressed = true;
      return false;
    };
    kivtest::g_FrameScript = [&] {
      clock.Advance(kFrameMs);
      auto* pDialog = dynamic_cast<CDialogBaseState*>(g_StateMgr.GetCurState());
      switch (eStep) {
        case kStart:
          if (!start.Step() && kivtest::PlaySubState() == kPlaySubPlaying && g_nLevelElapsedMs >= kSettledPlayMs) {
            presses = PressesOverList(g_PlayGuiList);
            m_nPlayPresses = presses.size();
            eStep = presses.empty() ? kDone : kPlayScreen;
          }
          break;
        case kPlayScreen:
          // Released over the town's sky, where no button stands.
          if (Step(g_PlayGuiList, 512, 300))
            eStep = kOpenMenu;
          break;
        case kOpenMenu:
          if (const CKivGuiCtrl* pMenu = g_PlayGuiList.FindCtrl(kPlayMenuButtonId)) {
            kivtest::ClickAt(pMenu->m_nCentreX, pMenu->m_nCentreY);
            eStep = kMenu;
          }
          break;
        case kMenu:
          if (pDialog != nullptr && pDialog->GetType() == kDialogKindInGameMenu && pDialog->IsInteractive()) {
            if (m_nMenuPresses == 0) {
              presses = PressesOverList(pDialog->GetCtrlList());
              m_nMenuPresses = presses.size();
              nNext = 0;
              if (presses.empty()) {
                eStep = kDone;
                break;
              }
            }
            // Released in the screen's corner, outside the menu's pane.
            if (Step(pDialog->GetCtrlList(), 2, 2))
              eStep = kDone;
          }
          break;
        default:
          kivtest::CloseMainWindow();
          break;
      }
    };
    EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 6000, "memory", extra), 0);
    kivtest::g_FrameScript = nullptr;
    EXPECT_EQ(eStep, kDone) << "the level and its menu were not reached";
    return sMissed;
  }

  size_t m_nPlayPresses = 0;
  size_t m_nMenuPresses = 0;
};

TEST_F(HitAreasRunTest, EveryButtonAnswersAPressAnywhereOnWhatIsDrawnOfIt) {
  for (const auto& extra : {std::vector<std::string>{}, std::vector<std::string>{"-iPad"}}) {
    SCOPED_TRACE(extra.empty() ? "computer" : "tablet");
    m_nPlayPresses = m_nMenuPresses = 0;
    EXPECT_EQ(PressEveryButton(extra), "");
    // The menu and skip buttons at least (the tutorial holds the bar's tabs), and the menu's own four.
    EXPECT_GE(m_nPlayPresses, 8u * 2);
    EXPECT_GE(m_nMenuPresses, 8u * 4);
  }
}

}  // namespace
