// Stand-in for what the update manager learns from its control file until it does: a server message and an
// offer of a newer build. Nothing is ever fetched, so both stay empty unless a test fills them in.
#pragma once

#include <cstdint>
#include <string>

struct UpdateNotices {
  // The server message: shown once when set, its serial remembered in the settings file.
  bool bHasMessage = false;
  int32_t nMessageSerial = 0;
  std::string sMessage;
  // A newer build: its download address, the text that describes it, and how the offer is made.
  bool bHasUrl = false;
  std::string sUrl;
  std::string sBuildText;
  bool bRequired = false;    // the player cannot decline
  bool bNotifyOnly = false;  // the notice only informs; nothing is opened
};
extern UpdateNotices g_UpdateNotices;
