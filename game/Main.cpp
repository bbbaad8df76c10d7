// The program's entry point.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/os/FileLookup.h"
#include "platform/os/Resources.h"
#include "platform/window/Window.h"

namespace {

// "--window=NAME", "--gfx=NAME", "--audio=NAME" pick back ends; "--content=DIR" the content folder.
const char* FindOption(int argc, char** argv, const char* pszPrefix) {
  const size_t nLen = std::strlen(pszPrefix);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], pszPrefix, nLen) == 0)
      return argv[i] + nLen;
  }
  return nullptr;
}

std::string ExeFolder(const char* pszArgv0) {
  std::string sPath(pszArgv0 ? pszArgv0 : "");
  const size_t nSlash = sPath.rfind('/');
  return nSlash == std::string::npos ? std::string("./") : sPath.substr(0, nSlash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  auto pWindow = plat::CreateWindowSystem(FindOption(argc, argv, "--window="));
  auto pGfx = plat::CreateGfxDevice(FindOption(argc, argv, "--gfx="));
  auto pAudio = plat::CreateAudioDevice(FindOption(argc, argv, "--audio="));
  if (!pWindow || !pGfx || !pAudio) {
    std::fprintf(stderr, "vellacor: unknown back end requested\n");
    return 2;
  }
  std::printf("Vellacor: engine started (window %s, graphics %s, audio %s)\n", pWindow->GetName(), pGfx->GetName(),
              pAudio->GetName());

  const char* pszContent = FindOption(argc, argv, "--content=");
  const std::string sContent = pszContent ? pszContent : ExeFolder(argv[0]) + "content";
  const bool bHasStartup = plat::FindEmbeddedResource("STARTUP", "KIFFILE").has_value();
  if (!plat::FindPathIgnoreCase(sContent + "/Vellacor.rez")) {
    std::printf("Vellacor: no content is installed (looked in %s)%s\n", sContent.c_str(),
                bHasStartup ? "" : "; start-up options missing");
    return 0;
  }
  std::printf("Vellacor: content found in %s, but the game is not built yet\n", sContent.c_str());
  return 0;
}
