// Case-insensitive path lookup over POSIX directories.
#include "platform/os/FileLookup.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace plat {
namespace {

// Uses stat, so symbolic links are followed and a folder counts as much as a file.
bool Exists(const std::string& sPath) {
  struct stat st{};
  return stat(sPath.c_str(), &st) == 0;
}

// The entry of sDir whose name equals sName ignoring case, first in byte order.
std::optional<std::string> FindEntryIgnoreCase(const std::string& sDir, const std::string& sName) {
  // An empty sDir is the parent of the first name of a relative path, which is the current
  // directory.
  DIR* pDir = opendir(sDir.empty() ? "." : sDir.c_str());
  if (pDir == nullptr)
    return std::nullopt;
  // Every match is gathered so that the pick does not depend on readdir's order. With "README" and
  // "Readme" both matching "readme", "README" wins because 'E' sorts before 'e'.
  std::vector<std::string> matches;
  while (dirent* pEntry = readdir(pDir)) {
    if (strcasecmp(pEntry->d_name, sName.c_str()) == 0)
      matches.emplace_back(pEntry->d_name);
  }
  closedir(pDir);
  if (matches.empty())
    return std::nullopt;
  return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

std::string NormalizeSeparators(std::string_view sPath) {
  std::string sOut(sPath);
  std::replace(sOut.begin(), sOut.end(), '\\', '/');
  return sOut;
}

std::optional<std::string> FindPathIgnoreCase(std::string_view sPathIn) {
  const std::string sPath = NormalizeSeparators(sPathIn);
  if (sPath.empty())
    return std::nullopt;
  // An exact match is returned at once, but with backslashes already turned into slashes.
  if (Exists(sPath))
    return sPath;

  std::string sResult;
  size_t nPos = 0;
  if (sPath[0] == '/') {
    sResult = "/";
    nPos = 1;
  }
  // Names are taken one at a time. Each one that exists as written keeps its spelling, and only a
  // missing one is looked up ignoring case.
  while (nPos <= sPath.size()) {
    size_t nEnd = sPath.find('/', nPos);
    if (nEnd == std::string::npos)
      nEnd = sPath.size();
    const std::string sName = sPath.substr(nPos, nEnd - nPos);
    nPos = nEnd + 1;
    if (sName.empty())
      continue;  // doubled or trailing separators
    const std::string sParent = sResult;
    // Joins without doubling the slash when sResult is the root "/".
    std::string sCandidate = sParent.empty() || sParent.back() == '/' ? sParent + sName : sParent + "/" + sName;
    // "." and ".." are kept as they are and never searched for.
    if (sName != "." && sName != ".." && !Exists(sCandidate)) {
      std::optional<std::string> found = FindEntryIgnoreCase(sParent, sName);
      // One name that matches nothing fails the whole lookup, and no partial path is returned.
      if (!found)
        return std::nullopt;
      sCandidate = sParent.empty() || sParent.back() == '/' ? sParent + *found : sParent + "/" + *found;
    }
    sResult = std::move(sCandidate);
  }
  // The joined path is checked once more, since "." and ".." names went in without a check.
  if (sResult.empty() || !Exists(sResult))
    return std::nullopt;
  return sResult;
}

}  // namespace plat
