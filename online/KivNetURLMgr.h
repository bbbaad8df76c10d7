// Host rotation over "try%i.srv%i.<domain>" for the server post, and its fixed-host stand-in.
#pragma once

#include <cstdint>
#include <string>

// Try numbers 1-3 on server numbers 1-12.
inline constexpr int32_t kKivURLMaxTry = 3;
inline constexpr int32_t kKivURLMaxServer = 12;

class CKivNetURLMgr {
public:
  CKivNetURLMgr() = default;
  virtual ~CKivNetURLMgr();
  CKivNetURLMgr(const CKivNetURLMgr&) = delete;
  CKivNetURLMgr& operator=(const CKivNetURLMgr&) = delete;

  // Starts on a random server; false for a null domain.
  virtual bool Init(const char* pszDomain);
  virtual void Term();
  // The host for the next try of a tracker whose last two tries went to current and previous (null while
  // there are none). Points into the manager; valid until the next call. Null when not initialised.
  virtual const char* GetHost(const char* pszCurrent, const char* pszPrevious);
  virtual void OnSuccess(const char* pszHost);
  virtual void OnFailure(const char* pszHost);

  bool IsInitialized() const { return m_bInitialized; }
  const char* GetDomain() const { return m_bInitialized ? m_sDomain.c_str() : nullptr; }
  int32_t GetServerNumber() const { return m_nServer; }
  // For tests: put the rotation on a chosen server.
  void SetServerNumber(int32_t nServer) { m_nServer = nServer; }

  // The rotation draws its first servers from a generator of its own, so network activity never moves the
  // game's random numbers. It is seeded once from the wall clock unless a seed is given first.
  static void SeedRotation(uint32_t nSeed);

  // Try and server number of a host text: its first and second runs of digits (0 when missing).
  static void ReadHostNumbers(const char* pszHost, int32_t& nTry, int32_t& nServer);

protected:
  bool m_bInitialized = false;
  std::string m_sDomain;

private:
  // "try%i.srv%i.<domain>" into the host buffer; leaves it as it was for numbers out of range.
  void BuildHost(int32_t nTry, int32_t nServer);
  void AdvanceServer();
  // The smallest try number from 1 that is none of the given ones.
  static int32_t FirstFreeTry(int32_t nA, int32_t nB, int32_t nC);

  int32_t m_nServer = 1;
  std::string m_sHost;
  size_t m_nUsableLength = 0;
  std::string m_sLastFailed;
  std::string m_sLastGood;
  int32_t m_nGoodServer = 0;
  int32_t m_nGoodTry = 0;
  int32_t m_nFailedServer = 0;
  int32_t m_nFailedTry = 0;
};

// One fixed host: every try goes to the text given at Init.
class CKivNetURLMgrFixed : public CKivNetURLMgr {
public:
  void Term() override;
  const char* GetHost(const char* pszCurrent, const char* pszPrevious) override;
};
