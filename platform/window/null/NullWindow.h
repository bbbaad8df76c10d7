// The headless window: nothing on screen, input scripted by tests, and a record of what would have been shown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/window/Window.h"

namespace plat {

class NullWindowSystem final : public WindowSystem {
public:
  const char* GetName() const override { return "null"; }

  // Scripted keyboard: tests hold keys down and let them go (as key input, so messages follow).
  void SetKeyDown(int nVirtualKey, bool bDown);

  // What the screen would have shown, one line each: "create 921x690 at 51,12", "show 1", "raise",
  // "title Vellacor", "cursor hidden", "capture on", "clip 0,0,10,10", "box Caption: text".
  const std::vector<std::string>& GetEvents() const { return m_Events; }

  static std::unique_ptr<WindowSystem> Create() { return std::make_unique<NullWindowSystem>(); }

protected:
  bool NativeCreate(const NativeSpec& spec) override;
  void NativeDestroy() override;
  void NativeUpdate(const NativeSpec& spec) override;
  void NativeShow(int nCmdShow) override;
  void NativeRaise() override;
  int NativeMessageBox(std::string_view sText, std::string_view sCaption, uint32_t nType, int nDefault) override;
  void NativeCursor(bool bVisible, int nShape) override;
  void NativeCapture(bool bCapture) override;
  void NativeClip(const Rect* pClient) override;
  bool NativeOpenFolder(const std::string& sPath) override;

private:
  std::vector<std::string> m_Events;
  std::string m_sTitle;
  bool m_bCursorVisible = true;
};

}  // namespace plat
