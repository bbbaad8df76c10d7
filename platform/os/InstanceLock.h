// One running instance per user: an advisory lock file in the data folder, and a way for a
// second instance to ask the running one to come to the front.
#pragma once

#include <string>

namespace plat {

enum class LockResult {
  Acquired,
  Held,    // a live instance holds the lock
  Failed,  // the lock file cannot be opened or locked; GetFailure says why
};

class InstanceLock {
public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes "<sFolder>/<sName>.lock". Only a lock that another process holds answers Held: a lock file that
  // cannot be opened (a folder in its place, no permission, no folder) answers Failed.
  LockResult TryAcquire(const std::string& sFolder, const std::string& sName);
  // TryAcquire, true only when the lock was taken.
  bool Acquire(const std::string& sFolder, const std::string& sName) {
    return TryAcquire(sFolder, sName) == LockResult::Acquired;
  }
  // The lock file and the reason of the last Failed answer.
  const std::string& GetFailure() const { return m_sFailure; }
  bool IsHeld() const { return m_nFd >= 0; }
  void Release();

  // From a second instance: leave a request for the holder to bring its window to the front.
  static bool RequestRaise(const std::string& sFolder, const std::string& sName);
  // In the holder, polled from its message loop: true once per pending request. The request file is deleted
  // only once the folder's watch saw it made (or, without a watch, once it is there).
  bool TakeRaiseRequest();
  // Times the holder tried to delete a request file: what polling costs the file system.
  unsigned GetRaiseDeleteCount() const { return m_nRaiseDeletes; }

private:
  // Whether a request may have come since the last poll; true when the watch cannot tell.
  bool RaiseMayBeThere();

  int m_nFd = -1;
  int m_nWatchFd = -1;  // an inotify descriptor on the folder, or -1
  std::string m_sRaiseName;
  std::string m_sRaisePath;
  unsigned m_nRaiseDeletes = 0;
  std::string m_sFailure;
};

}  // namespace plat
