// The URL opener: xdg-open started with an argument vector, detached from the program.
#include "platform/os/UrlOpener.h"

#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plat {
namespace {

constexpr size_t kMaxUrlBytes = 2048;

bool SpawnDetached(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& s : argv)
    args.push_back(const_cast<char*>(s.c_str()));
  args.push_back(nullptr);
  // Fork twice so that the opener is adopted by init and never left as a zombie of ours.
  const pid_t pid = fork();
  if (pid < 0)
    return false;
  if (pid == 0) {
    if (fork() == 0) {
      setsid();
      execvp(args[0], args.data());
      _exit(127);
    }
    _exit(0);
  }
  int nStatus = 0;
  waitpid(pid, &nStatus, 0);
  return WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0;
}

UrlLauncher g_pfnLauncher = &SpawnDetached;

}  // namespace

bool IsOpenableUrl(std::string_view sUrl) {
  if (sUrl.size() > kMaxUrlBytes)
    return false;
  size_t nSchemeLen = 0;
  if (sUrl.size() > 7 && strncasecmp(sUrl.data(), "http://", 7) == 0)
    nSchemeLen = 7;
  else if (sUrl.size() > 8 && strncasecmp(sUrl.data(), "https://", 8) == 0)
    nSchemeLen = 8;
  else
    return false;
  if (sUrl[nSchemeLen] == '/')
    return false;  // no host
  for (const char c : sUrl) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f)
      return false;
  }
  return true;
}

bool OpenUrl(std::string_view sUrl) {
  if (!IsOpenableUrl(sUrl))
    return false;
  return g_pfnLauncher({"xdg-open", std::string(sUrl)});
}

void SetUrlLauncher(UrlLauncher pfnLauncher) { g_pfnLauncher = pfnLauncher ? pfnLauncher : &SpawnDetached; }

}  // namespace plat
