// The slot a lower layer of the game keeps for its host: the narrow interface through which it reaches the
// layers above, filled in by the game at start-up (game/world/WorldHost.h, game/interface/InterfaceHost.h,
// game/screens/ScreensHost.h).
#pragma once

// Logs and prints "<accessor>() - the game has not set <whose> host", then stops the program.
[[noreturn]] void StopWithoutLayerHost(const char* pszAccessor, const char* pszWhose);

template <class THost>
class CLayerHostSlot {
public:
  constexpr CLayerHostSlot(const char* pszAccessor, const char* pszWhose)
      : m_pszAccessor(pszAccessor), m_pszWhose(pszWhose) {}

  void Set(THost* pHost) { m_pHost = pHost; }
  // The host; without one the program stops loudly rather than going on without the layers above.
  THost& Get() const {
    if (m_pHost == nullptr)
      StopWithoutLayerHost(m_pszAccessor, m_pszWhose);
    return *m_pHost;
  }

private:
  THost* m_pHost = nullptr;
  const char* m_pszAccessor;
  const char* m_pszWhose;
};
