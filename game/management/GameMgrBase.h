// The game's manager base over the engine's manager: the options it loads and saves and the build settings
// it reads at start-up.
#pragma once

#include "Src/runtime/KivGameMgr.h"

class CGameMgrBase : public CKivGameMgr {
public:
  // Reads the options of the settings file (g_sIniFile) into memory; missing keys keep what memory holds
  // where the option is read with its current value. Makes the application GUID when there is none and
  // decides the sound conversions.
  void LoadOptionSettings();
  // Writes the registry values and the options, in one rewrite of the settings file.
  void SaveOptionSettings();
  // The BUILD, PARTNER and LOCALIZE settings and the number formats from g_StringTableInfo.
  void LoadBuildOverrides();

  bool m_bStartFullScreen = false;
};
