// Host rotation: a random first server, other try numbers on the same server, then the next server.
#include "online/KivNetURLMgr.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "Src/core/KivTime.h"
#include "platform/os/Clock.h"

namespace {

// The same linear congruential rule as the program's generator, on a state of the rotation's own.
std::mutex g_RotationLock;
// Shared by every manager and guarded by g_RotationLock. It is set either by the first draw or by
// SeedRotation, so a seed given before the first Init is kept.
uint32_t g_nRotationState = 0;
bool g_bRotationSeeded = false;

// Returns 15 bits (0 to 32767) from bits 16 to 30 of the advanced state. The first call without a
// seed starts the state from the wall clock seconds, cut to 32 bits.
int32_t DrawRotation() {
  std::lock_guard<std::mutex> lock(g_RotationLock);
  if (!g_bRotationSeeded) {
    g_nRotationState = static_cast<uint32_t>(GetSystemTimeSeconds() - plat::kEpochDelta1601Seconds);
    g_bRotationSeeded = true;
  }
  g_nRotationState = g_nRotationState * 214013u + 2531011u;
  return static_cast<int32_t>((g_nRotationState >> 16) & 0x7FFF);
}

// The text from its sixth character on: the server and domain part of a rotation host.
bool SameServerPart(const std::string& sA, const std::string& sB) {
  // Index 5 skips the "tryN." prefix, which is five characters for try numbers 1 to 3. For
  // example, "try1.srv4.<domain>" and "try2.srv4.<domain>" match.
  return sA.size() > 5 && sB.size() > 5 && sA.compare(5, std::string::npos, sB, 5, std::string::npos) == 0;
}

}  // namespace

void CKivNetURLMgr::SeedRotation(uint32_t nSeed) {
  std::lock_guard<std::mutex> lock(g_RotationLock);
  g_nRotationState = nSeed;
  g_bRotationSeeded = true;
}

CKivNetURLMgr::~CKivNetURLMgr() {
  CKivNetURLMgr::Term();
}

bool CKivNetURLMgr::Init(const char* pszDomain) {
  if (pszDomain == nullptr)
    return false;
  // A repeated Init drops the hosts and rotation state of the earlier domain.
  Term();
  m_sDomain = pszDomain;
  // Hosts saved by OnSuccess and OnFailure are cut to this length. The longest built prefix,
  // "try3.srv12.", is 11 characters, so every built host fits.
  m_nUsableLength = m_sDomain.size() + 17;
  // Keeps the server number in 1 to 12; a draw of 30 gives 30 % 12 + 1 = 7.
  m_nServer = DrawRotation() % kKivURLMaxServer + 1;
  m_sHost.clear();
  m_sLastFailed.clear();
  m_sLastGood.clear();
  m_nGoodServer = m_nGoodTry = m_nFailedServer = m_nFailedTry = 0;
  m_bInitialized = true;
  return true;
}

void CKivNetURLMgr::Term() {
  if (!m_bInitialized)
    return;
  m_sDomain.clear();
  m_sHost.clear();
  m_sLastFailed.clear();
  m_sLastGood.clear();
  m_bInitialized = false;
}

void CKivNetURLMgr::ReadHostNumbers(const char* pszHost, int32_t& nTry, int32_t& nServer) {
  int32_t anRuns[2] = {0, 0};
  int nRun = 0;
  const char* p = pszHost;
  // A null host, or one without digits, leaves both numbers 0. Digits after the second run are
  // ignored.
  while (p != nullptr && *p != '\0' && nRun < 2) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) {
      ++p;
      continue;
    }
    int64_t nValue = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
      if (nValue < INT32_MAX)  // a long run saturates rather than wraps
        nValue = nValue * 10 + (*p - '0');
    }
    anRuns[nRun++] = nValue > INT32_MAX ? INT32_MAX : static_cast<int32_t>(nValue);
  }
  nTry = anRuns[0];
  nServer = anRuns[1];
}

void CKivNetURLMgr::BuildHost(int32_t nTry, int32_t nServer) {
  // When a number is out of range, m_sHost keeps its last text, so GetHost returns the host it
  // returned before.
  if (nServer < 1 || nServer > kKivURLMaxServer || nTry < 1 || nTry > kKivURLMaxTry)
    return;
  char szPrefix[32];
  std::snprintf(szPrefix, sizeof(szPrefix), "try%i.srv%i.", static_cast<int>(nTry), static_cast<int>(nServer));
  m_sHost = szPrefix + m_sDomain;
}

void CKivNetURLMgr::AdvanceServer() {
  // Server 12 wraps to 1.
  m_nServer = m_nServer >= kKivURLMaxServer ? 1 : m_nServer + 1;
}

int32_t CKivNetURLMgr::FirstFreeTry(int32_t nA, int32_t nB, int32_t nC) {
  int32_t nTry = 1;
  // For example, (1, 2, 0) gives 3 and (1, 2, 3) gives 4. The caller treats anything above
  // kKivURLMaxTry as a sign to move to the next server.
  while (nTry == nA || nTry == nB || nTry == nC)
    ++nTry;
  return nTry;
}

const char* CKivNetURLMgr::GetHost(const char* pszCurrent, const char* pszPrevious) {
  if (!m_bInitialized)
    return nullptr;
  // First try: the last good host if there is one. Otherwise try1 on the rotation's server,
  // stepping to the next server once if the last failure was on this one, whatever its try number.
  if (pszCurrent == nullptr && pszPrevious == nullptr) {
    if (m_nGoodServer != 0) {
      m_sHost = m_sLastGood;
      return m_sHost.c_str();
    }
    BuildHost(1, m_nServer);
    if (SameServerPart(m_sHost, m_sLastFailed)) {
      AdvanceServer();
      BuildHost(1, m_nServer);
    }
    return m_sHost.c_str();
  }
  // Second try: the last good host when it differs from the current one. Otherwise the same server
  // with a new try number. For example, current "try1.srv4" with try2 failed on server 4 gives
  // FirstFreeTry(1, 2, 2) = 3, which builds try3.srv4.
  if (pszPrevious == nullptr) {
    if (!m_sLastGood.empty() && m_sLastGood != pszCurrent) {
      m_sHost = m_sLastGood;
      return m_sHost.c_str();
    }
    int32_t nTry = 0;
    int32_t nServer = 0;
    ReadHostNumbers(pszCurrent, nTry, nServer);
    const int32_t nS = nServer != 0 ? nServer : m_nServer;
    const int32_t nF = m_nFailedServer == nS ? m_nFailedTry : 0;
    BuildHost(FirstFreeTry(nTry, nF, nF), nS);
    return m_sHost.c_str();
  }
  const char* pszCur = pszCurrent != nullptr ? pszCurrent : "";
  if (!m_sLastGood.empty() && m_sLastGood != pszCur && m_sLastGood != pszPrevious) {
    m_sHost = m_sLastGood;
    return m_sHost.c_str();
  }
  int32_t nCurTry = 0;
  int32_t nCurServer = 0;
  int32_t nPrevTry = 0;
  int32_t nPrevServer = 0;
  ReadHostNumbers(pszCur, nCurTry, nCurServer);
  ReadHostNumbers(pszPrevious, nPrevTry, nPrevServer);
  // Later tries follow the previous host's server. Once all three try numbers are used, the shared
  // rotation advances only if no other tracker has already moved it off this server.
  int32_t nS = nPrevServer != 0 ? nPrevServer : m_nServer;
  const int32_t nF = m_nFailedServer == nS ? m_nFailedTry : 0;
  int32_t nT = FirstFreeTry(nCurTry, nPrevTry, nF);
  if (nT > kKivURLMaxTry) {
    if (nS == m_nServer)
      AdvanceServer();
    nS = m_nServer;
    nT = 1;
  }
  BuildHost(nT, nS);
  return m_sHost.c_str();
}

void CKivNetURLMgr::OnSuccess(const char* pszHost) {
  if (pszHost == nullptr || !m_bInitialized)
    return;
  m_sLastGood.assign(pszHost, strnlen(pszHost, m_nUsableLength));
  ReadHostNumbers(m_sLastGood.c_str(), m_nGoodTry, m_nGoodServer);
  // A success on the host that failed last clears that failure. OnFailure does the same the other
  // way round.
  if (m_nGoodTry == m_nFailedTry && m_nGoodServer == m_nFailedServer) {
    m_nFailedTry = m_nFailedServer = 0;
    m_sLastFailed.clear();
  }
}

void CKivNetURLMgr::OnFailure(const char* pszHost) {
  if (pszHost == nullptr || !m_bInitialized)
    return;
  m_sLastFailed.assign(pszHost, strnlen(pszHost, m_nUsableLength));
  ReadHostNumbers(m_sLastFailed.c_str(), m_nFailedTry, m_nFailedServer);
  if (m_nFailedTry == m_nGoodTry && m_nFailedServer == m_nGoodServer) {
    m_nGoodTry = m_nGoodServer = 0;
    m_sLastGood.clear();
  }
}

void CKivNetURLMgrFixed::Term() {
  CKivNetURLMgr::Term();
}

const char* CKivNetURLMgrFixed::GetHost(const char*, const char*) {
  // Both hosts are ignored, and the domain's own buffer is returned, so a first try yields the
  // same pointer as GetDomain.
  return m_bInitialized ? m_sDomain.c_str() : nullptr;
}
