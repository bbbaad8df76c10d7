// The main window the game's screens post their commands to.
#include "game/base/MainWindow.h"

#include <gtest/gtest.h>

#include <memory>

#include "Src/runtime/KivStartup.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

namespace {

// The first command the queue holds, or a message of 0 when there is none.
plat::WindowMessage TakeCommand(plat::WindowSystem& system) {
  plat::WindowMessage msg;
  for (int i = 0; i < 8 && system.PeekMessage(msg); ++i)
    if (msg.nMsg == plat::WM_COMMAND)
      return msg;
  return {};
}

TEST(MainWindowTest, CommandsGoToTheGameWindowElseTheMainWindowAndFailWithoutOne) {
  const plat::WindowHandle hOldWnd = g_hWnd;
  plat::WindowSystem* pOldSystem = plat::GetActiveWindowSystem();
  plat::SetActiveWindowSystem(nullptr);
  g_hWnd = 0;
  EXPECT_EQ(GameMainWindow(), 0u);
  EXPECT_FALSE(PostGameCommand(40006, 7));
  EXPECT_FALSE(IsGameShiftDown());

  std::unique_ptr<plat::WindowSystem> pSystem = plat::CreateWindowSystem("null");
  ASSERT_NE(pSystem, nullptr);
  plat::SetActiveWindowSystem(pSystem.get());
  EXPECT_FALSE(PostGameCommand(40006, 7));  // no window yet
  ASSERT_TRUE(pSystem->CreateMainWindow("main", 640, 480, false));
  const plat::WindowHandle hMain = pSystem->GetMainWindow();

  EXPECT_EQ(GameMainWindow(), hMain);
  EXPECT_TRUE(PostGameCommand(40006, -3));
  const plat::WindowMessage msg = TakeCommand(*pSystem);
  EXPECT_EQ(msg.hWnd, hMain);
  EXPECT_EQ(msg.wParam, 40006u);
  EXPECT_EQ(msg.lParam, -3);

  // The game's own handle wins; one the window system no longer knows refuses the command.
  g_hWnd = hMain + 1;
  EXPECT_EQ(GameMainWindow(), hMain + 1);
  EXPECT_FALSE(PostGameCommand(40006));
  EXPECT_EQ(TakeCommand(*pSystem).nMsg, 0u);

  g_hWnd = hOldWnd;
  pSystem->DestroyMainWindow();
  plat::SetActiveWindowSystem(pOldSystem);
}

}  // namespace
