// The files the game reads from its content folder: the archives it opens by name, and the patterns of the rest.
// The archive opening takes its names from here, and a record's content identity covers every file named here.
#pragma once

#include <string>

// The two archives every start needs.
inline constexpr const char* kPreRezFileName = "VELLACOR_Pre.rez";
inline constexpr const char* kMainRezFileName = "VELLACOR_Common.rez";
// The main archive's other name, tried when the first is not there.
inline constexpr const char* kMainRezOtherFileName = "VELLACOR.rez";
// The platform's overlay of the main archive.
inline constexpr const char* kPlatformRezFileName = "VELLACOR_Windows.rez";
// The overlay archives, each by its names in the order they are tried (then the program's own resource).
inline constexpr const char* kPartnerRezFileNames[] = {"VELLACORp.rez", "partner.rez"};
inline constexpr const char* kEditionRezFileNames[] = {"edition.rez"};
inline constexpr const char* kLocalizeRezFileNames[] = {"VELLACORl.rez", "localize.rez"};
inline constexpr const char* kExtraRezFileNames[] = {"VELLACORe.rez", "extra.rez"};
// The folder of loose files read in place of the main archive when neither of its names is there.
inline constexpr const char* kDevelopmentContentFolder = "Org/Rez_Common";

// Whether the game may read a file of this name from the content folder, names compared ignoring case: the
// archives above, every "VELLACOR_*.rez" (the update archives among them) with the digest kept beside it
// ("VELLACOR_*.rez.sha256", which decides whether an update archive is mounted) and every "*.kif" info file.
bool IsContentFileName(const std::string& sName);
