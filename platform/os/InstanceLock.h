// One running instance per user: an advisory lock file in the data folder, and a way for a
// second instance to ask the running one to come to the front.
#pragma once

#include <string>

namespace plat {

class InstanceLock {
public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes "<sFolder>/<sName>.lock"; false when another instance holds it (or it cannot be made).
  bool Acquire(const std::string& sFolder, const std::string& sName);
  bool IsHeld() const { return m_nFd >= 0; }
  void Release();

  // From a second instance: leave a request for the holder to bring its window to the front.
  static bool RequestRaise(const std::string& sFolder, const std::string& sName);
  // In the holder, polled from its message loop: true once per pending request.
  bool TakeRaiseRequest();

private:
  int m_nFd = -1;
  std::string m_sRaisePath;
};

}  // namespace plat
