// The per-user data folder and folder creation.
#pragma once

#include <string>

namespace plat {

// Name of the environment variable that overrides the data root (tests point it at a temporary folder).
inline constexpr const char* kDataHomeEnv = "VELLACOR_DATA_HOME";

// The user's application-data root, ending in '/': $VELLACOR_DATA_HOME, else $XDG_DATA_HOME,
// else $HOME/.local/share, else the current folder. The folder is not created here.
std::string GetUserDataRoot();

// Creates sPath and any missing parents; true when it exists as a folder afterwards. pWhy (may be null) gets the
// system's reason of the first step that failed.
bool CreateDirectories(const std::string& sPath, std::string* pWhy = nullptr);

// Whether a file with bytes in it can be written in the folder (a scratch file is written, flushed and removed
// again; a full disk still makes an empty one); false with sWhy set to the system's reason when not.
bool CanWriteInFolder(const std::string& sFolder, std::string& sWhy);

}  // namespace plat
