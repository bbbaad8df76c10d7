// The update manager against the loopback server: the control file, the archive checks, the writes, the local
// count, the message and build notices, and the settings it reads.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Src/core/KivLog.h"
#include "online/OnlineHost.h"
#include "online/OnlineSettings.h"
#include "online/UpdateMgr.h"
#include "platform/net/HttpClient.h"
#include "platform/os/Sha256.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempDir.h"

namespace {

constexpr const char* kUpdateHost = "updates.vellacor.test";
constexpr const char* kControlPath = "/PC/Morvane/Vellacor_UpdateControl.kif";
constexpr int kMostSteps = 20000;

// The test's own checksum: the manager must use whatever the host gives, over length mod 65,536 bytes.
uint16_t TestCrc(const void* pData, size_t nLength) {
  const auto* p = static_cast<const uint8_t*>(pData);
  uint32_t nSum = 7;
  for (size_t i = 0; i < nLength % 65536u; ++i)
    nSum = (nSum * 31 + p[i]) & 0xFFFF;
  return static_cast<uint16_t>(nSum);
}

std::string ArchivePath(int n) {
  return "/PC/Morvane/Vellacor_Update" + std::to_string(n) + ".rez";
}

// A "Rez n" section for the bytes, with its fields replaceable by the case.
struct RezSection {
  RezSection(std::string sBytesIn, std::string sSizeIn = "", std::string sCrcIn = "", std::string sShaIn = "")
      : sBytes(std::move(sBytesIn)), sSize(std::move(sSizeIn)), sCrc(std::move(sCrcIn)), sSha(std::move(sShaIn)) {}
  std::string sBytes;
  std::string sSize;  // "" : the bytes' size
  std::string sCrc;   // "" : the bytes' checksum
  std::string sSha;   // "" : the bytes' digest; "-" : none
  std::string sUrl;
};

std::string SectionText(int n, const RezSection& rez) {
  std::ostringstream out;
  out << "[Rez " << n << "]\n";
  out << "Size=" << (rez.sSize.empty() ? std::to_string(rez.sBytes.size()) : rez.sSize) << "\n";
  out << "CRC=" << (rez.sCrc.empty() ? std::to_string(TestCrc(rez.sBytes.data(), rez.sBytes.size())) : rez.sCrc)
      << "\n";
  if (rez.sSha != "-")
    out << "SHA256=" << (rez.sSha.empty() ? plat::Sha256Hex(rez.sBytes.data(), rez.sBytes.size()) : rez.sSha) << "\n";
  if (!rez.sUrl.empty())
    out << "URL=" << rez.sUrl << "\n";
  return out.str();
}

class UpdateMgrTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_sData = m_TempDir.Path("data/");
    m_sExe = m_TempDir.Path("exe/");
    std::filesystem::create_directories(m_sData);
    std::filesystem::create_directories(m_sExe);
    m_sIni = m_TempDir.WriteFile("Vellacor.ini", std::string("[Net]\nUpdateHost=") + kUpdateHost + "\n");
    COnlineHost host;
    host.sIniFile = m_sIni;
    host.sDataFolder = m_sData;
    host.sExeFolder = m_sExe;
    host.sBuildNumber = "208";
    host.pfnCrc16 = TestCrc;
    SetOnlineHost(host);
    m_Server.RouteHost(kUpdateHost);
    g_Log.Open(m_TempDir.Path("log.txt").c_str());
  }
  void TearDown() override {
    m_Mgr.Term();
    g_Log.Close();
    SetOnlineHost(COnlineHost{});
  }

  void ServeControl(const std::string& sText) { m_Server.SetReply(kControlPath, {200, sText}); }
  void ServeArchives(const std::vector<RezSection>& sections, const std::string& sExtra = "") {
    std::string sControl = sExtra;
    for (size_t i = 0; i < sections.size(); ++i) {
      sControl += SectionText(static_cast<int>(i + 1), sections[i]);
      m_Server.SetReply(ArchivePath(static_cast<int>(i + 1)), {200, sections[i].sBytes});
    }
    ServeControl(sControl);
  }

  // Steps the manager until it is done, keeping every progress reading.
  void RunToEnd() {
    for (int i = 0; i < kMostSteps && m_Mgr.m_nState != kUpdateStateDone; ++i) {
      m_Mgr.Update();
      m_aryPercents.push_back(m_Mgr.GetProgressPercent());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(m_Mgr.m_nState, kUpdateStateDone);
  }

  std::string ReadData(const std::string& sName) const { return m_TempDir.ReadFile("data/" + sName); }
  // An archive with the digest of its bytes kept beside it, as the manager writes them.
  static void WriteKept(const std::string& sPath, const std::string& sBytes) {
    std::ofstream(sPath, std::ios::binary) << sBytes;
    std::ofstream(sPath + ".sha256", std::ios::binary) << plat::Sha256Hex(sBytes.data(), sBytes.size()) << "\n";
  }
  bool DataHas(const std::string& sName) const { return std::filesystem::exists(m_sData + sName); }
  // Each archive that counts names the file it lies in (the data folder's, else the program folder's) as it is
  // now, so the game mounts exactly it: "" when so, else what is wrong.
  std::string CountedFilesAreTheOnesOnDisk() const {
    std::string sWrong;
    const std::vector<CUpdateLocalFile>& files = m_Mgr.GetLocalUpdateFiles();
    for (size_t i = 0; i < files.size(); ++i) {
      const std::string sName = "Vellacor_Update" + std::to_string(i + 1) + ".rez";
      const std::string sWhere = std::filesystem::exists(m_sData + sName) ? m_sData + sName : m_sExe + sName;
      std::string sHex;
      uint64_t nSize = 0;
      plat::FileIdentity now;
      if (files[i].sPath != sWhere)
        sWrong += files[i].sPath + " is not " + sWhere + "; ";
      else if (!plat::Sha256HexOfFile(sWhere, sHex, nSize, nullptr, nullptr, &now) || now != files[i].identity)
        sWrong += sWhere + " is not as it was checked; ";
    }
    return sWrong;
  }
  std::string Log() const { return m_TempDir.ReadFile("log.txt"); }
  // Archive and temporary names left in the data folder.
  std::vector<std::string> DataFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_sData))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  kivtest::TempDir m_TempDir;
  kivtest::LoopbackHttpServer m_Server;
  std::string m_sData;
  std::string m_sExe;
  std::string m_sIni;
  CUpdateMgr m_Mgr;
  std::vector<int32_t> m_aryPercents;
};

TEST_F(UpdateMgrTest, AControlFileAndTwoArchivesEndDoneWithBothWrittenAndProgressRisingTo100) {
  const std::string sOne(70000, 'a');  // past 65,536 bytes: the checksum covers the length modulo 65,536
  const std::string sTwo = "second archive";
  ServeArchives({{sOne}, {sTwo}});
  ASSERT_TRUE(m_Mgr.Start());
  EXPECT_EQ(m_Mgr.m_nState, kUpdateStateGetControlFile);
  RunToEnd();
  EXPECT_FALSE(m_Mgr.m_bAborted) << Log();
  EXPECT_EQ(m_Mgr.CountLocalUpdates(), 2);
  EXPECT_EQ(m_Mgr.CountTotalUpdates(), 2);
  EXPECT_EQ(ReadData("Vellacor_Update1.rez"), sOne);
  EXPECT_EQ(ReadData("Vellacor_Update2.rez"), sTwo);
  // Each with the digest it was promised beside it, for a start without the control file.
  EXPECT_EQ(DataFiles(), (std::vector<std::string>{"Vellacor_Update1.rez", "Vellacor_Update1.rez.sha256",
                                                   "Vellacor_Update2.rez", "Vellacor_Update2.rez.sha256"}));
  EXPECT_EQ(ReadData("Vellacor_Update2.rez.sha256"), plat::Sha256Hex(sTwo.data(), sTwo.size()) + "\n");
  EXPECT_EQ(CountedFilesAreTheOnesOnDisk(), "");
  ASSERT_FALSE(m_aryPercents.empty());
  EXPECT_TRUE(std::is_sorted(m_aryPercents.begin(), m_aryPercents.end()) || m_aryPercents.front() == 100);
  EXPECT_EQ(m_aryPercents.back(), 100);

  // Each file is fetched from the update host with the body "foo".
  const std::vector<kivtest::LoopbackRequest> requests = m_Server.GetRequests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].sPath, kControlPath);
  EXPECT_EQ(requests[1].sPath, ArchivePath(1));
  EXPECT_EQ(requests[2].sPath, ArchivePath(2));
  for (const kivtest::LoopbackRequest& request : requests) {
    EXPECT_EQ(request.sMethod, "POST");
    EXPECT_EQ(request.sHost, kUpdateHost);
    EXPECT_EQ(request.sBody, std::string("foo", 4));
  }

  // A second start with both on disk fetches only the control file.
  m_Server.SetReply(ArchivePath(1), {404, "gone"});
  ASSERT_TRUE(m_Mgr.Start());
  RunToEnd();
  EXPECT_FALSE(m_Mgr.m_bAborted);
  EXPECT_EQ(m_Mgr.CountLocalUpdates(), 2);
  EXPECT_EQ(CountedFilesAreTheOnesOnDisk(), "");
  EXPECT_EQ(m_Server.CountRequests(), 4u);
}

TEST_F(UpdateMgrTest, ProgressInTheArchiveStepCountsFinishedArchivesAndNeverGoesDown) {
  // The second archive trickles in, so the readings see it arrive piece by piece after the first is in.
  const std::string sOne(4000, 'x');
  const std::string sTwo(6000, 'y');
  ServeArchives({{sOne}, {sTwo}});
  kivtest::LoopbackReply slow{200, sTwo};
  slow.nTrickleBytes = 1000;
  slow.nTrickleMs = 20;
  m_Server.SetReply(ArchivePath(2), slow);
  ASSERT_TRUE(m_Mgr.Start());
  std::vector<int32_t> aryInArchives;
  for (int i = 0; i < kMostSteps && m_Mgr.m_nState != kUpdateStateDone; ++i) {
    m_Mgr.Update();
    if (m_Mgr.m_nState == kUpdateStateGetRezFiles)
      aryInArchives.push_back(m_Mgr.GetProgressPercent());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(m_Mgr.m_nState, kUpdateStateDone);
  EXPECT_FALSE(m_Mgr.m_bAborted) << Log();
  ASSERT_FALSE(aryInArchives.empty());
  EXPECT_TRUE(std::is_sorted(aryInArchives.begin(), aryInArchives.end()));
  // Once the first archive is in, the reading holds at least its share (40 %).
  EXPECT_GE(aryInArchives.back(), 40);
  EXPECT_EQ(m_Mgr.GetProgressPercent(), 100);
}

TEST_F(UpdateMgrTest, ABadSecondArchiveIsRefusedWithNothingWrittenAndTheFirstKept) {
  const std::string sOne = "first";
  const std::string sTwo = "second archive bytes";
  const std::string sForeignHost = "elsewhere.example.test";
  struct Case {
    const char* pszName;
    RezSection second;
    std::string sServed;  // what the server sends for archive 2
    const char* pszLog;
  };
  const std::string sWrongSha = plat::Sha256Hex("other", 5);
  const Case kCases[] = {
      {"CRC", {sTwo, "", "1", ""}, sTwo, "CRC does not match for update rez file #2"},
      {"SHA-256", {sTwo, "", "", sWrongSha}, sTwo, "SHA256 does not match for update rez file #2"},
      {"short body", {sTwo}, sTwo.substr(0, 10), "Update rez file #2 has 10 bytes"},
      {"long body", {sTwo}, sTwo + "tail", "Update rez file #2 has 24 bytes"},
      {"much longer body", {sTwo}, sTwo + std::string(100, 'z'), "Update rez file #2 has"},
      {"no SHA256", {sTwo, "", "", "-"}, sTwo, "Update rez file #2 has no SHA256 digest"},
      {"oversize Size", {sTwo, "268435457"}, sTwo, "Update rez file #2 is too large"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszName);
    std::filesystem::remove_all(m_sData);
    std::filesystem::create_directories(m_sData);
    ServeArchives({{sOne}, c.second});
    m_Server.SetReply(ArchivePath(2), {200, c.sServed});
    ASSERT_TRUE(m_Mgr.Start());
    RunToEnd();
    EXPECT_TRUE(m_Mgr.m_bAborted);
    EXPECT_EQ(m_Mgr.CountLocalUpdates(), 1);
    EXPECT_EQ(ReadData("Vellacor_Update1.rez"), sOne);
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"Vellacor_Update1.rez", "Vellacor_Update1.rez.sha256"}));
    EXPECT_NE(Log().find(c.pszLog), std::string::npos) << Log();
  }
}

TEST_F(UpdateMgrTest, AnArchiveUrlIsHonouredOnlyForAnAllowedHost) {
  const std::string sOne = "from the mirror";
  m_Server.RouteHost("mirror.updates.vellacor.test");
  m_Server.RouteHost("elsewhere.example.test");
  struct Case {
    const char* pszUrl;
    const char* pszExpectedHost;
  };
  const Case kCases[] = {
      {"mirror.updates.vellacor.test", "mirror.updates.vellacor.test"},
      {"elsewhere.example.test", kUpdateHost},
      {"http://elsewhere.example.test/x", kUpdateHost},
      {"evilupdates.vellacor.test", kUpdateHost},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszUrl);
    std::filesystem::remove_all(m_sData);
    std::filesystem::create_directories(m_sData);
    const size_t nBefore = m_Server.CountRequests();
    RezSection rez{sOne};
    rez.sUrl = c.pszUrl;
    ServeArchives({rez});
    ASSERT_TRUE(m_Mgr.Start());
    RunToEnd();
    EXPECT_FALSE(m_Mgr.m_bAborted);
    EXPECT_EQ(ReadData("Vellacor_Update1.rez"), sOne);
    const std::vector<kivtest::LoopbackRequest> requests = m_Server.GetRequests();
    ASSERT_EQ(requests.size(), nBefore + 2);
    EXPECT_EQ(requests.back().sHost, c.pszExpectedHost);
    if (std::string(c.pszExpectedHost) == kUpdateHost) {
      EXPECT_NE(Log().find("names a host outside the allowed ones"), std::string::npos);
    }
  }
}

TEST_F(UpdateMgrTest, AFailedWriteLeavesNoArchive) {
  // The data folder is a file: nothing can be written under it.
  std::filesystem::remove_all(m_sData);
  std::ofstream(m_TempDir.Path("data")) << "not a folder";
  COnlineHost host = GetOnlineHost();
  host.sDataFolder = m_TempDir.Path("data/");
  SetOnlineHost(host);
  ServeArchives({{"bytes"}});
  ASSERT_TRUE(m_Mgr.Start());
  RunToEnd();
  EXPECT_TRUE(m_Mgr.m_bAborted);
  EXPECT_EQ(m_Mgr.CountLocalUpdates(), 0);
  EXPECT_NE(Log().find("Unable to write data to disk for update rez file #1!"), std::string::npos) << Log();
  for (const auto& entry : std::filesystem::directory_iterator(m_TempDir.GetPath()))
    EXPECT_EQ(entry.path().filename().string().find("Vellacor_Update"), std::string::npos) << entry.path();

  // The temporary is written but cannot take the archive's name (a folder holds it): it is removed again.
  std::filesystem::remove(m_TempDir.Path("data"));
  std::filesystem::create_directories(m_sData + "Vellacor_Update1.rez/inside");
  ASSERT_TRUE(m_Mgr.Start());
  RunToEnd();
  EXPECT_TRUE(m_Mgr.m_bAborted);
  EXPECT_EQ(m_Mgr.CountLocalUpdates(), 0);
  EXPECT_EQ(DataFiles(), std::vector<std::string>{"Vellacor_Update1.rez"});
}

TEST_F(UpdateMgrTest, TheArchiveListEndsAtTheFirstMissingOrZeroSize) {
  struct Case {
    const char* pszControl;
    int32_t nTotal;
  };
  const Case kCases[] = {
      {"", 0},
      {"[Rez 1]\nSize=10\n[Rez 3]\nSize=10\n", 1},
      {"[Rez 1]\nSize=10\n[Rez 2]\nCRC=4\n[Rez 3]\nSize=10\n", 1},
      {"[Rez 1]\nSize=10\n[Rez 2]\nSize=0\n", 1},
      {"[Rez 1]\nSize=abc\n[Rez 2]\nSize=10\n", 0},
      {"[Rez 1]\nSize=1\n[Rez 2]\nSize=2\n[Rez 3]\nSize=3\n", 3},
      {"[rez 1]\nsize=5\n", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszControl);
    CUpdateMgr mgr;
    const std::string sText = std::string("[Other]\nx=1\n") + c.pszControl;
    ASSERT_TRUE(mgr.LoadControlFile(sText.data(), sText.size()));
    mgr.ReadControlFile();
    EXPECT_EQ(mgr.CountTotalUpdates(), c.nTotal);
  }
}

TEST_F(UpdateMgrTest, AControlFileWithNoMoreArchivesThanOnDiskEndsDoneWithoutAborting) {
  std::ofstream(m_sData + "Vellacor_Update1.rez") << "one";
  ServeControl("[Rez 1]\nSize=3\nCRC=1\nSHA256=" + plat::Sha256Hex("one", 3) + "\n");
  ASSERT_TRUE(m_Mgr.Start());
  RunToEnd();
  EXPECT_FALSE(m_Mgr.m_bAborted);
  EXPECT_EQ(m_Mgr.CountLocalUpdates(), 1);
  EXPECT_EQ(m_Server.CountRequests(), 1u);
}

TEST_F(UpdateMgrTest, TheLocalCountLooksInTheDataFolderElseTheProgramsFolderAndStopsAtAGap) {
  struct Case {
    const char* pszData;  // archive numbers present with their kept digest, as digits
    const char* pszExe;   // the same in the program's folder
    const char* pszBare;  // in the data folder without a kept digest
    int32_t nCount;
  };
  const Case kCases[] = {
      {"", "", "", 0},
      {"2", "1", "", 2},
      {"1", "2", "", 2},
      {"13", "", "", 1},
      {"", "123", "", 3},
      {"12", "4", "", 2},
      {"", "12", "1", 0},  // the data folder's copy is the one mounted, and
                           // nothing vouches for it
      {"1", "", "2", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.pszData) + "/" + c.pszExe + "/" + c.pszBare);
    for (const std::string& sFolder : {m_sData, m_sExe}) {
      std::filesystem::remove_all(sFolder);
      std::filesystem::create_directories(sFolder);
    }
    for (const char* p = c.pszData; *p != '\0'; ++p)
      WriteKept(m_sData + "Vellacor_Update" + *p + ".rez", "x");
    for (const char* p = c.pszExe; *p != '\0'; ++p)
      WriteKept(m_sExe + "Vellacor_Update" + *p + ".rez", "x");
    for (const char* p = c.pszBare; *p != '\0'; ++p)
      std::ofstream(m_sData + "Vellacor_Update" + *p + ".rez") << "x";
    m_Mgr.CountLocalArchives();
    EXPECT_EQ(m_Mgr.CountLocalUpdates(), c.nCount);
  }
  // A folder under an archive's name does not count.
  std::filesystem::remove_all(m_sExe);
  std::filesystem::remove_all(m_sData);
  std::filesystem::create_directories(m_sData + "Vellacor_Update1.rez");
  m_Mgr.CountLocalArchives();
  EXPECT_EQ(m_Mgr.CountLocalUpdates(), 0);
}

// Without the control file (a server error, a silent server, no server), an archive in the data folder is
// mounted only when its bytes match the digest kept beside it when it was written; any other file is left where
// it is, unused.
TEST_F(UpdateMgrTest, WithoutTheControlFileOnlyAnArchiveMatchingItsKeptDigestIsMounted) {
  const std::string sOurs = "the archive the server sent";
  const std::string sForeign = "an archive of other content";
  const std::string sOursDigest = plat::Sha256Hex(sOurs.data(), sOurs.size());
  struct Archive {
    const char* pszName;
    std::string sBytes;
    const char* pszKept;  // the digest file's text; null: none
    int32_t nCount;
  };
  const std::string sUpper = [&] {
    std::string s = sOursDigest;
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return std::toupper(ch); });
    return s;
  }();
  const std::string sForeignKept = plat::Sha256Hex(sForeign.data(), sForeign.size()) + "x\n";
  const std::string sKept = sOursDigest + "\n";
  const std::string sUpperCrLf = sUpper + "\r\n";
  const Archive kArchives[] = {
      {"foreign, nothing kept", sForeign, nullptr, 0},
      {"ours, nothing kept", sOurs, nullptr, 0},
      {"foreign beside our digest", sForeign, sKept.c_str(), 0},
      {"ours beside a digest cut short", sOurs, "0123abcd\n", 0},
      {"a digest with more after it", sForeign, sForeignKept.c_str(), 0},
      {"an empty digest file", sOurs, "", 0},
      {"ours beside its digest", sOurs, sKept.c_str(), 1},
      {"ours beside its digest in capitals, CRLF", sOurs, sUpperCrLf.c_str(), 1},
      {"ours beside its digest without a line end", sOurs, sOursDigest.c_str(), 1},
  };
  enum class Server { Error500, Silent, Refused, None };
  const std::pair<Server, const char*> kServers[] = {
      {Server::Error500, "500"}, {Server::Silent, "silent"}, {Server::Refused, "refused"}, {Server::None, "none"}};
  const uint16_t nClosed = kivtest::LoopbackHttpServer::FindClosedPort();
  for (const auto& [eServer, pszServer] : kServers) {
    for (const Archive& archive : kArchives) {
      SCOPED_TRACE(std::string(pszServer) + ": " + archive.pszName);
      std::filesystem::remove_all(m_sData);
      std::filesystem::create_directories(m_sData);
      std::ofstream(m_sData + "Vellacor_Update1.rez", std::ios::binary) << archive.sBytes;
      if (archive.pszKept != nullptr)
        std::ofstream(m_sData + "Vellacor_Update1.rez.sha256", std::ios::binary) << archive.pszKept;
      const std::vector<std::string> before = DataFiles();
      std::string sHost = kUpdateHost;
      kivtest::LoopbackReply reply{500, "no"};
      if (eServer == Server::Silent)
        reply = {200, ""}, reply.bNeverAnswer = true;
      if (eServer == Server::Refused) {
        sHost = "refused.vellacor.test";
        plat::SetConnectOverride(sHost, nClosed);
      }
      if (eServer == Server::None)
        sHost = "updates.vellacor.invalid";
      m_Server.SetReply(kControlPath, reply);
      std::ofstream(m_sIni, std::ios::trunc) << "[Net]\nUpdateHost=" << sHost << "\n";
      std::unique_ptr<kivtest::FakeClock> pClock;
      if (eServer == Server::Silent)
        pClock = std::make_unique<kivtest::FakeClock>(1000);
      EXPECT_EQ(m_Mgr.Start(), eServer != Server::None);
      for (int i = 0; i < kMostSteps && m_Mgr.m_nState != kUpdateStateDone; ++i) {
        m_Mgr.Update();
        if (pClock)
          pClock->Advance(1000);  // past the control file's time limit within a few steps
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      ASSERT_EQ(m_Mgr.m_nState, kUpdateStateDone);
      EXPECT_TRUE(m_Mgr.m_bAborted);
      EXPECT_EQ(m_Mgr.CountLocalUpdates(), archive.nCount);
      // Kept as it was: with no control file to go by, nothing is set aside or deleted.
      EXPECT_EQ(DataFiles(), before);
      EXPECT_EQ(ReadData("Vellacor_Update1.rez"), archive.sBytes);
      m_Mgr.Term();
      pClock.reset();
      plat::ClearConnectOverride("refused.vellacor.test");
    }
  }
}

// A kept digest saves a second reading only when the control file promises the same one: an archive the server
// has replaced is set aside and fetched again, its new digest kept.
TEST_F(UpdateMgrTest, TheControlFilesDigestOutranksAKeptOne) {
  const std::string sOld = "the first edition of the archive";
  const std::string sNew = "the second edition of the archive";
  WriteKept(m_sData + "Vellacor_Update1.rez", sOld);
  ServeArchives({{sOld}});
  ASSERT_TRUE(m_Mgr.Start());
  RunToEnd();
  EXPECT_FALSE(m_Mgr.m_bAborted) << Log();
  EXPECT_EQ(m_Mgr.CountLocalUpdates(), 1);
  EXPECT_EQ(m_Server.CountRequests(), 1u);

  ServeArchives({{sNew}});
  ASSERT_TRUE(m_Mgr.Start());
  RunToEnd();
  EXPECT_FALSE(m_Mgr.m_bAborted) << Log();
  EXPECT_EQ(m_Mgr.CountLocalUpdates(), 1);
  EXPECT_EQ(ReadData("Vellacor_Update1.rez"), sNew);
  EXPECT_EQ(ReadData("Vellacor_Update1.rez.bad"), sOld);
  EXPECT_EQ(ReadData("Vellacor_Update1.rez.sha256"), plat::Sha256Hex(sNew.data(), sNew.size()) + "\n");
  EXPECT_EQ(CountedFilesAreTheOnesOnDisk(), "");
}

// Only archives that the control file lists, with its size and digest, count as present: any other is never
// mounted, and one in the data folder is set aside and fetched again.
TEST_F(UpdateMgrTest, LocalArchivesCountOnlyWhenTheControlFileVouchesForThem) {
  const std::string sOne = "the first update archive";
  const std::string sTwo = "the second update archive";
  std::string sRandom(243, '\0');
  for (size_t i = 0; i < sRandom.size(); ++i)
    sRandom[i] = static_cast<char>((i * 2654435761u) >> 13);
  const std::string sZeros(243, '\0');
  struct Case {
    const char* pszName;
    std::map<int, std::string> data;  // archives in the data folder by number
    std::map<int, std::string> exe;   // in the program's folder
    std::vector<RezSection> listed;
    std::vector<int> fetched;  // archive numbers requested
    int32_t nCount;
    std::string sSetAside;  // what "Vellacor_Update1.rez.bad" holds ("": no such file)
  };
  const Case kCases[] = {
      {"random bytes", {{1, sRandom}}, {}, {{sOne}}, {1}, 1, sRandom},
      {"zeros", {{1, sZeros}}, {}, {{sOne}}, {1}, 1, sZeros},
      {"zeros in the program's folder", {}, {{1, sZeros}}, {{sOne}}, {1}, 1, ""},
      {"a size the control file does not give", {{1, sOne + "x"}}, {}, {{sOne}}, {1}, 1, sOne + "x"},
      {"good first, bad second", {{1, sOne}, {2, sRandom}}, {}, {{sOne}, {sTwo}}, {2}, 2, ""},
      {"more on disk than listed", {{1, sOne}, {2, sTwo}}, {}, {{sOne}}, {}, 1, ""},
      {"nothing listed", {{1, sOne}}, {}, {}, {}, 0, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszName);
    for (const std::string& sFolder : {m_sData, m_sExe}) {
      std::filesystem::remove_all(sFolder);
      std::filesystem::create_directories(sFolder);
    }
    for (const auto& [n, sBytes] : c.data)
      std::ofstream(m_sData + "Vellacor_Update" + std::to_string(n) + ".rez", std::ios::binary) << sBytes;
    for (const auto& [n, sBytes] : c.exe)
      std::ofstream(m_sExe + "Vellacor_Update" + std::to_string(n) + ".rez", std::ios::binary) << sBytes;
    ServeArchives(c.listed, "[Message]\nActive=0\n");
    const size_t nBefore = m_Server.CountRequests();
    ASSERT_TRUE(m_Mgr.Start());
    RunToEnd();
    EXPECT_FALSE(m_Mgr.m_bAborted) << Log();
    EXPECT_EQ(m_Mgr.CountLocalUpdates(), c.nCount);
    EXPECT_EQ(CountedFilesAreTheOnesOnDisk(), "");
    std::vector<int> fetched;
    const std::vector<kivtest::LoopbackRequest> requests = m_Server.GetRequests();
    for (size_t i = nBefore; i < requests.size(); ++i)
      for (int n = 1; n <= 2; ++n)
        if (requests[i].sPath == ArchivePath(n))
          fetched.push_back(n);
    EXPECT_EQ(fetched, c.fetched);
    for (int n = 1; n <= static_cast<int>(c.listed.size()); ++n)
      EXPECT_EQ(ReadData("Vellacor_Update" + std::to_string(n) + ".rez"), c.listed[static_cast<size_t>(n - 1)].sBytes);
    EXPECT_EQ(DataHas("Vellacor_Update1.rez.bad"), !c.sSetAside.empty());
    if (!c.sSetAside.empty()) {
      EXPECT_EQ(ReadData("Vellacor_Update1.rez.bad"), c.sSetAside);
    }
    for (const auto& [n, sBytes] : c.exe)
      EXPECT_EQ(m_TempDir.ReadFile("exe/Vellacor_Update" + std::to_string(n) + ".rez"), sBytes);
  }
}

// The checksum, the digest and the write of an archive run off the caller's thread: while they are held up,
// every Update returns at once and the manager stays in its archive step.
TEST_F(UpdateMgrTest, CheckingAndWritingAnArchiveNeverHoldUpUpdate) {
  std::mutex lock;
  std::condition_variable changed;
  bool bRelease = false;
  int nCalls = 0;
  std::thread::id checkThread;
  COnlineHost host = GetOnlineHost();
  host.pfnCrc16 = [&](const void* pData, size_t nLength) {
    std::unique_lock<std::mutex> guard(lock);
    checkThread = std::this_thread::get_id();
    ++nCalls;
    changed.notify_all();
    // Never for ever: a caller that waits here fails the test instead of hanging it.
    changed.wait_for(guard, std::chrono::seconds(30), [&] { return bRelease; });
    return TestCrc(pData, nLength);
  };
  SetOnlineHost(host);
  const std::string sOne(100000, 'u');
  ServeArchives({{sOne}});
  ASSERT_TRUE(m_Mgr.Start());
  auto calls = [&] {
    std::lock_guard<std::mutex> guard(lock);
    return nCalls;
  };
  for (int i = 0; i < kMostSteps && calls() == 0 && m_Mgr.m_nState != kUpdateStateDone; ++i) {
    m_Mgr.Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(calls(), 1);
  {
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_NE(checkThread, std::this_thread::get_id());
  }
  for (int i = 0; i < 100; ++i) {
    m_Mgr.Update();
    EXPECT_EQ(m_Mgr.GetProgressPercent(), 100);
  }
  EXPECT_EQ(m_Mgr.m_nState, kUpdateStateGetRezFiles);
  EXPECT_FALSE(DataHas("Vellacor_Update1.rez"));
  {
    std::lock_guard<std::mutex> guard(lock);
    bRelease = true;
    changed.notify_all();
  }
  RunToEnd();
  EXPECT_FALSE(m_Mgr.m_bAborted) << Log();
  EXPECT_EQ(m_Mgr.CountLocalUpdates(), 1);
  EXPECT_EQ(ReadData("Vellacor_Update1.rez"), sOne);
}

TEST_F(UpdateMgrTest, TheMessageIsOfferedByActiveSerialAndDatesInclusive) {
  // Today is 15 March 2026 (noon UTC) on the platform clock.
  const uint64_t nUnix = 1773576000;  // 2026-03-15 12:00:00 UTC
  kivtest::FakeClock clock(1000, (nUnix + 11644473600ull) * 10000000ull);
  setenv("TZ", "UTC", 1);
  tzset();
  plat::SetClock(&clock);
  std::ofstream(m_sIni, std::ios::app) << "[Misc]\nServerMessageSerial=5\n";
  struct Case {
    const char* pszParams;
    bool bOffered;
  };
  const Case kCases[] = {
      {"Active=true\nSerial=6", true},
      {"Active=false\nSerial=6", false},
      {"Active=true\nSerial=5", false},  // the stored serial: not again
      {"Active=true\nSerial=6\nStartDate=3/15/2026\nEndDate=3/15/2026", true},
      {"Active=true\nSerial=6\nStartDate=3/16/2026", false},
      {"Active=true\nSerial=6\nEndDate=3/14/2026", false},
      {"Active=true\nSerial=6\nStartDate=12/31/2025\nEndDate=1/1/2027", true},
      {"Active=true\nSerial=6\nEndDate=2/20/2026", false},
      {"Active=true\nSerial=6\nStartDate=junk", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszParams);
    CUpdateMgr mgr;
    const std::string sText = std::string("[Message]\n") + c.pszParams + "\nText=Town fair on Friday\n";
    ASSERT_TRUE(mgr.LoadControlFile(sText.data(), sText.size()));
    mgr.ReadControlFile();
    EXPECT_EQ(mgr.m_bMessage, c.bOffered);
    EXPECT_EQ(mgr.m_sMessage, c.bOffered ? "Town fair on Friday" : "");
    EXPECT_EQ(mgr.m_nMessageSerial, c.bOffered ? 6 : 0);
  }
  plat::SetClock(nullptr);
  unsetenv("TZ");
  tzset();
}

TEST_F(UpdateMgrTest, TheBuildNoticeNeedsALaterBuildAndAUrlOfMoreThanFourCharacters) {
  struct Case {
    const char* pszParams;
    bool bNotice;
    bool bUrl;
  };
  const Case kCases[] = {
      {"Latest=208\nUrl=https://vellacor.invalid/new", false, false},
      {"Latest=209\nUrl=https://vellacor.invalid/new\nRequired=true", true, true},
      {"Latest=209\nUrl=abcd", true, false},
      {"Latest=209\nUrl=abcde\nNotifyOnly=true", true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszParams);
    CUpdateMgr mgr;
    const std::string sText = std::string("[Build]\n") + c.pszParams + "\nText=A new build\n";
    ASSERT_TRUE(mgr.LoadControlFile(sText.data(), sText.size()));
    mgr.ReadControlFile();
    EXPECT_EQ(mgr.m_sBuildText, c.bNotice ? "A new build" : "");
    EXPECT_EQ(mgr.m_bUrl, c.bUrl);
    EXPECT_EQ(mgr.m_sBuildUrl.empty(), !c.bUrl);
  }
  CUpdateMgr mgr;
  const std::string sText = "[Build]\nLatest=300\nRequired=true\nNotifyOnly=true\nText=" + std::string(600, 'T') + "\n";
  ASSERT_TRUE(mgr.LoadControlFile(sText.data(), sText.size()));
  mgr.ReadControlFile();
  EXPECT_TRUE(mgr.m_bBuildRequired);
  EXPECT_TRUE(mgr.m_bBuildNotifyOnly);
  EXPECT_EQ(mgr.m_sBuildText.size(), 511u);
}

TEST_F(UpdateMgrTest, WithNoServerTheStartEndsAtOnce) {
  // The built-in default host is under ".invalid" and a host that is not a bare name is unusable: never asked,
  // so the start-up waits for nothing but the check of the archives fetched before. The texts are the [Net]
  // lines.
  const char* const kCases[] = {"", "UpdateHost=updates.vellacor.invalid\n", "UpdateHost=a/b\n"};
  for (const char* pszIni : kCases) {
    SCOPED_TRACE(pszIni);
    std::filesystem::remove(m_sData + "Vellacor_Update1.rez");
    std::ofstream(m_sIni, std::ios::trunc) << "[Net]\n" << pszIni;
    EXPECT_FALSE(m_Mgr.Start());
    EXPECT_EQ(m_Mgr.m_nState, kUpdateStateDone);
    EXPECT_TRUE(m_Mgr.m_bAborted);
    EXPECT_EQ(m_Mgr.GetProgressPercent(), 100);
    EXPECT_EQ(m_Mgr.CountLocalUpdates(), 0);
    // An archive fetched before is still counted once its kept digest is checked, so the game mounts it offline.
    WriteKept(m_sData + "Vellacor_Update1.rez", "x");
    EXPECT_FALSE(m_Mgr.Start());
    EXPECT_TRUE(m_Mgr.m_bAborted);
    RunToEnd();
    EXPECT_EQ(m_Mgr.CountLocalUpdates(), 1);
  }
  EXPECT_EQ(m_Server.CountRequests(), 0u);

  // A host that refuses: the first step after the tracker failed ends the work.
  const uint16_t nClosed = kivtest::LoopbackHttpServer::FindClosedPort();
  plat::SetConnectOverride("refused.vellacor.test", nClosed);
  std::ofstream(m_sIni, std::ios::trunc) << "[Net]\nUpdateHost=refused.vellacor.test\n";
  ASSERT_TRUE(m_Mgr.Start());
  RunToEnd();
  EXPECT_TRUE(m_Mgr.m_bAborted);
  plat::ClearConnectOverride("refused.vellacor.test");
}

}  // namespace
