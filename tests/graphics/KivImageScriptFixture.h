// Test fixtures of image scripts: an in-memory file source with the archive's lookup rules, encoded
// pictures, and running a script into a kit image.
#pragma once

#include <fnmatch.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Src/core/KivRezWrapRezMgr.h"
#include "Src/graphics/KivImageScript.h"
#include "platform/image/ImageFixtures.h"
#include "platform/image/KitImage.h"

namespace kivtest {

// Files by path. Plain paths compare ignoring case; a "*" or "?" in the last name matches NAME.EXT of the
// files in that directory, and the found name comes back as the directory, "/" and NAME.EXT in capitals.
class CMemoryRez : public CKivRez {
public:
  void Add(const std::string& sPath, std::vector<uint8_t> bytes) { m_Files[sPath] = std::move(bytes); }
  void Add(const std::string& sPath, const std::string& sText) {
    Add(sPath, std::vector<uint8_t>(sText.begin(), sText.end()));
  }

  bool LoadFile(const char* pszPath, void** ppData, uint32_t* pnSize, char** ppszName, uint32_t* pnNameCap) override {
    std::string sFound;
    const std::vector<uint8_t>* pBytes = Find(pszPath, &sFound);
    if (pBytes == nullptr)
      return false;
    if (ppszName != nullptr && *ppszName != nullptr && pnNameCap != nullptr && *pnNameCap > 0)
      std::snprintf(*ppszName, *pnNameCap, "%s", sFound.c_str());
    if (ppData == nullptr) {
      *pnSize = static_cast<uint32_t>(pBytes->size());
      return true;
    }
    m_Buffers.push_back(*ppData);
    const uint32_t nCount = std::min<uint32_t>(*pnSize, static_cast<uint32_t>(pBytes->size()));
    std::memcpy(*ppData, pBytes->data(), nCount);
    *pnSize = nCount;
    return true;
  }

  // The data buffers the reads were handed, in order.
  std::vector<void*> m_Buffers;

private:
  const std::vector<uint8_t>* Find(const char* pszPath, std::string* psFound) const {
    const std::string sPath(pszPath);
    const bool bPattern = sPath.find_first_of("*?") != std::string::npos;
    const size_t nSep = sPath.find_last_of('/');
    for (const auto& [sName, bytes] : m_Files) {
      if (!bPattern) {
        if (strcasecmp(sName.c_str(), pszPath) == 0) {
          *psFound = sPath;
          return &bytes;
        }
        continue;
      }
      const size_t nNameSep = sName.find_last_of('/');
      if (nSep == std::string::npos || nNameSep != nSep || strncasecmp(sName.c_str(), pszPath, nSep) != 0)
        continue;
      if (fnmatch(sPath.substr(nSep + 1).c_str(), sName.substr(nSep + 1).c_str(), FNM_CASEFOLD) == 0) {
        std::string sUpper = sName.substr(nSep + 1);
        for (char& c : sUpper)
          c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        *psFound = sPath.substr(0, nSep) + "/" + sUpper;
        return &bytes;
      }
    }
    return nullptr;
  }

  std::map<std::string, std::vector<uint8_t>> m_Files;
};

// A picture of w x h whose pixel (x, y), y from the top, is given by fn.
template <class Fn>
plat::FixturePicture MakePicture(int w, int h, Fn fn) {
  plat::FixturePicture picture;
  picture.nWidth = w;
  picture.nHeight = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      picture.pixels.push_back(fn(x, y));
  return picture;
}

// Pixel (x, y), y from the top, as 0xAARRGGBB (alpha 255 without an alpha channel).
inline uint32_t PixelAt(const plat::KitImage& image, int x, int y) {
  const plat::KitColor c = image.GetPixelColor(x, image.GetHeight() - 1 - y, true);
  return (uint32_t{c.nAlpha} << 24) | (uint32_t{c.nRed} << 16) | (uint32_t{c.nGreen} << 8) | c.nBlue;
}

inline uint32_t RgbAt(const plat::KitImage& image, int x, int y) {
  return PixelAt(image, x, y) & 0xFFFFFF;
}

// Every pixel, top row first.
inline std::vector<uint32_t> AllPixels(const plat::KitImage& image) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      pixels.push_back(PixelAt(image, x, y));
  return pixels;
}

inline int32_t RunScript(const std::string& sScript, plat::KitImage* pImage, CKivRez* pRez = nullptr,
                         CKivText* pText = nullptr, KivImageScriptUsage* pUsage = nullptr) {
  return Kiv_RunImageScript(pRez, reinterpret_cast<const uint8_t*>(sScript.data()),
                            static_cast<uint32_t>(sScript.size()), pImage, 9, 24, pText, pUsage, 0);
}

// Switches the script alpha on for one test and back afterwards.
class CScriptAlphaOn {
public:
  CScriptAlphaOn() : m_bOld(g_bImageScriptAlpha) { g_bImageScriptAlpha = true; }
  ~CScriptAlphaOn() { g_bImageScriptAlpha = m_bOld; }

private:
  bool m_bOld;
};

}  // namespace kivtest
