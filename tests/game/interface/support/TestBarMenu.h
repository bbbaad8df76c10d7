// A bar menu kind for tests: a few labelled buttons, a title, a met and an unmet requirement row and a meter
// on the money tab, each part chosen by the test, with a log of what the bar asked of it. The blank image
// sets it (and a bar) needs can be made in the scene, so tests run without the shipped content.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/interface/BarMenuBase.h"
#include "game/interface/BarMenus.h"

namespace kivtest {

// The set the test buttons show: 80 x 40, frames 1-4 in four plain colours.
inline constexpr const char* kTestBarButtonSet = "TEST_BAR_BUTTON";
inline constexpr int32_t kTestBarButtonWidth = 80;
inline constexpr int32_t kTestBarButtonHeight = 40;
inline constexpr uint32_t kTestBarButtonColours[5] = {0, 0xFF3060C0u, 0xFF203C80u, 0xFF606060u, 0xFF50A0FFu};
// The meter sprite of the test kind; it shows the worker order's progress.
inline constexpr int32_t kTestBarMeterId = 42001;

struct TestBarButton {
  int32_t nId = 0;
  int32_t x = 0;
  int32_t y = 0;
  const char* pszLabel = "";
  bool bDisabled = false;
};

// What the menus made from now on take; ResetAll puts the defaults back (no buttons, tab 1, nothing drawn but the
// plate and labels, no meter, no cost).
struct TestBarMenuSetup {
  std::vector<TestBarButton> Buttons;
  int32_t nTab = 1;
  bool bFailCreateButtons = false;
  bool bFailCreateMeter = false;
  // A title, a met money row (row 1), an unmet workers row (row 2) and the meter's frame.
  bool bDrawDetails = false;
  bool bMeter = false;
  // What a click on one of its buttons spends.
  int32_t nCost = 0;
  // Record every DrawText call in TextCalls (the text is drawn all the same).
  bool bRecordText = false;
};

struct TestBarTextCall {
  std::string sText;
  KivRect rc{};
  int32_t nSize = 0;
  uint32_t uFlags = 0;
  bool bOutline = false;
  bool operator==(const TestBarTextCall&) const = default;
};

class CTestBarMenu : public CBarMenuBase {
public:
  CTestBarMenu();
  ~CTestBarMenu() override;

  static CBarMenuBase* Make();
  static void ResetAll();
  static TestBarMenuSetup& Setup();
  // "open 1", "close", "command 3005", "hover 3005", "disabled 3005", "delete", ... in call order.
  static std::vector<std::string>& Log();
  static std::vector<TestBarTextCall>& TextCalls();
  // Menus alive now.
  static int32_t Live();

  const char* GetPlateName() override { return "GAME_BAR_MENUS_MONEY"; }
  int32_t GetTab() override;
  bool Open(int32_t nType) override;
  void Close() override;
  bool OnCommand(int32_t nId) override;
  bool OnHoverChanged(int32_t nId) override;
  bool OnDisabledClick(int32_t nId) override;
  bool CreateButtons() override;
  void RemoveButtons() override;
  bool CreateMeter() override;
  void RemoveMeter() override;
  bool DrawContents() override;
  bool DrawText(const char* pszText, const KivRect& rc, int32_t nSize, uint32_t uFlags, uint32_t uColor,
                bool bOutline) override;

  // The tab it was made for (a test kind may stand in for the kinds of several tabs).
  int32_t m_nMadeTab = 1;
};

// Puts the test kind into the rows of the types for the object's life, then the makers it found back.
class ScopedTestBarMenus {
public:
  explicit ScopedTestBarMenus(std::initializer_list<int32_t> types);
  ~ScopedTestBarMenus();
  ScopedTestBarMenus(const ScopedTestBarMenus&) = delete;
  ScopedTestBarMenus& operator=(const ScopedTestBarMenus&) = delete;

private:
  std::vector<std::pair<int32_t, BarMenuMaker>> m_Old;
};

// A set of blank frames first..last of the size in g_Wap's image manager, each filled with the colour (the
// button set takes kTestBarButtonColours by frame when colour is 0); an existing set of the name goes first.
bool AddBlankImageSet(const char* pszName, int32_t nFirst, int32_t nLast, int32_t nWidth, int32_t nHeight,
                      uint32_t uColour);
bool AddTestBarButtonSet();

}  // namespace kivtest
