// Path helpers: file extensions and the normalised form that keys names of archive items and textures.
#pragma once

#include "Src/core/KivString.h"
#include "Src/core/KivStringX.h"

// Empties pOut, then puts the text from the name's last "." to its end ("." included) into it when that
// "." is not the first character. False only without an output or a name.
bool GetFileExtension(CKivString* pOut, const CKivString* pName);

// The path in ASCII lower case with "\" turned into "/" and every run of separators made one "/".
// False when either pointer is missing.
bool NormalizePathName(const char* pszPath, CKivStringX* pOut);
