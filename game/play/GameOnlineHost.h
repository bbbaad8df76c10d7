// The game's side of the online clients' host: the texts and helpers they need, installed at start-up.
#pragma once

#include <string>

// Installs the host from the game's globals (the version texts, the installation's identifier, the ini file,
// the online flag, the date and checksum helpers, the folders update archives are written to and shipped in;
// whether requests may go out: not while input is recorded or replayed).
// Called again once the version text is complete.
void InstallGameOnlineHost(const std::string& sAppGuid);
