// The profile file: its layout, every owner's record through it, damaged and newer files, and writing.
#include "game/play/BedMgr.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Src/core/KivFileBytes.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivRezMgr.h"
#include "Src/core/KivScrambler.h"
#include "Src/core/KivTime.h"
#include "Src/runtime/KivStartup.h"
#include "game/base/EnergyMgr.h"
#include "game/base/TownMgr.h"
#include "game/play/SaveGame.h"
#include "game/screens/StateMgr.h"
#include "online/KivBillingMgr.h"
#include "online/LeanplumMgr.h"
#include "platform/os/DataFolder.h"
#include "platform/os/FileIo.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"
#include "tests/game/management/GameTestFixture.h"
#include "tests/support/AnalyticsSession.h"
#include "tests/support/FakeClock.h"
#include "tools/rezpack/RezWriter.h"

namespace {

intptr_t Proc(uintptr_t hWnd, uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
  return plat::GetActiveWindowSystem()->DefWindowProc(hWnd, nMsg, wParam, lParam);
}

CKivGameState* MakeState(int32_t, int32_t, int32_t, int32_t) {
  return new CKivGameState;
}

class BedMgrTest : public kivtest::GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    std::snprintf(g_sUserDataPath, sizeof(g_sUserDataPath), "%s", m_TempDir.GetPath().c_str());
    ASSERT_TRUE(g_Log.Open(m_TempDir.Path("test.log").c_str()));
    g_FeatureMgr.m_nEnergyMax = 20;
    g_FeatureMgr.m_nEnergyRegenAmount = 1;
    g_FeatureMgr.m_nEnergyRegenDurationInMinutes = 10;
    ResetOwners();
    g_BedMgr.Reset();
  }
  void TearDown() override {
    if (m_pSystem != nullptr) {
      m_pSystem->DestroyWindow(g_hWnd);
      plat::SetActiveWindowSystem(nullptr);
      g_hWnd = 0;
    }
    g_StateMgr.Term();
    g_StateMgr.m_pfnCreate = nullptr;
    g_StateMgr.m_SwitchRequests.clear();
    ResetOwners();
    g_BedMgr.Reset();
    g_RezMgr.CloseAll();
    g_Log.Close();
    g_sUserDataPath[0] = '\0';
    GameTest::TearDown();
  }
  // A remote variable of the profile's analytics block, as the start-up loads it.
  static int32_t AnalyticsVarFromProfile(const char* pszName) {
    kivtest::ResetAnalytics();
    g_LeanplumMgr.LoadVars(g_BedMgr.GetArea(kBedAreaAnalytics));
    return g_LeanplumMgr.GetVarInt(pszName, -1);
  }
  static void ResetOwners() {
    g_EnergyMgr.Term();
    g_TownMgr.Term();
    kivtest::ResetAnalytics();
    g_BillingMgr.Term();
    g_BillingMgr.Reset();
    g_DailySpinMgr = CDailySpinMgr{};
    ResetUserProfile(&g_CurrentUser);
  }
  void LoadTowns() {
    g_RezMgr.CloseAll();
    rezpack::CRezWriter writer;
    ASSERT_TRUE(writer.AddItem("TOWNS/TOWNS.KIF",
                               "[Town 001]\nNumLevels=2\nButton1_Coord=1 2\nButton2_Coord=3 4\n"
                               "[Town 002]\nNumLevels=1\nButton1_Coord=5 6\n"));
    ASSERT_TRUE(writer.Build(m_sArchive));
    ASSERT_TRUE(g_RezMgr.OpenMemory(m_sArchive.data(), m_sArchive.size()));
    ASSERT_TRUE(g_TownMgr.Init());
  }
  // Every owner with a recognisable state, and every owner dirty.
  void FillOwners() {
    g_EnergyMgr.Init();
    g_EnergyMgr.SpendEnergy(8);
    LoadTowns();
    g_TownMgr.SetLevelStars(2, 3);
    g_TownMgr.FindLevel(3)->m_nBestTime = 321;
    g_TownMgr.UnlockLevel(3);
    g_CurrentUser.WorldPoints = 4567;
    g_CurrentUser.Jumpstarts = 12;
    g_CurrentUser.PurchasedFeatures[3] = 1;
    g_CurrentUser.UserBlockDirty = 1;
    kivtest::SetAnalyticsVars({{"Bed/Check", 1000}, {"Bed/Seven", 7}});
    g_LeanplumMgr.SetReplyCopyChanged(true);
    g_BillingMgr.m_Record.sInstallGuid = "GUID5A";
    g_BillingMgr.m_Record.sEmail = "me@example.test";
    g_BillingMgr.m_Pending.AddStarted("INV1");
    g_BillingMgr.m_Pending.MarkCredited("INV1");
    g_BillingMgr.m_Pending.AddStarted("INV2", "WorldPointsPackTier5", 15000);
    g_BillingMgr.m_Credited.Add("INV0");
    g_BillingMgr.m_Credited.Add("INV1");
    g_BillingMgr.SetDirty(true);
    g_DailySpinMgr.m_nLastLoginDay = 730000;
    g_DailySpinMgr.m_nLoginStreak = 4;
    g_DailySpinMgr.m_nStartCount = 9;
    g_DailySpinMgr.m_bDirty = true;
  }
  std::string File() const { return m_TempDir.ReadFile("Vellacor.bed"); }
  void WriteBed(const std::string& sData) const { m_TempDir.WriteFile("Vellacor.bed", sData); }
  // A sound file with every owner's state, written by the profile manager.
  std::string WriteFullFile() {
    FillOwners();
    EXPECT_TRUE(g_BedMgr.SaveIfDirty());
    return File();
  }
  // Decodes a block of a file into its area.
  static std::vector<uint8_t> DecodeBlock(const std::string& sFile, EBedArea eArea) {
    std::vector<uint8_t> area(GetBedAreaSize(eArea));
    int32_t nLength = 0;
    EXPECT_TRUE(UnscrambleFromText(sFile.data() + GetBedBlockOffset(eArea), area.data(),
                                   static_cast<int32_t>(area.size()), &nLength, GetBedBlockSize(eArea)));
    EXPECT_EQ(nLength, static_cast<int32_t>(area.size()));
    return area;
  }
  void OpenWindow() {
    m_pSystem = plat::CreateWindowSystem("null");
    ASSERT_NE(m_pSystem, nullptr);
    plat::SetActiveWindowSystem(m_pSystem.get());
    plat::WindowClass wc;
    wc.sClassName = "BedTest";
    wc.pfnProc = &Proc;
    ASSERT_TRUE(m_pSystem->RegisterClass(wc));
    plat::WindowDesc desc;
    desc.sClassName = "BedTest";
    desc.nWidth = 1024;
    desc.nHeight = 768;
    desc.nStyle = plat::WS_POPUP;
    g_hWnd = m_pSystem->CreateWindow(desc);
    ASSERT_NE(g_hWnd, 0u);
    g_StateMgr.Init(&MakeState);
  }
  // The commands posted, each with its parameter.
  std::vector<std::pair<uintptr_t, intptr_t>> TakeCommands() {
    std::vector<std::pair<uintptr_t, intptr_t>> ids;
    plat::WindowMessage msg;
    while (m_pSystem->PeekMessage(msg))
      if (msg.nMsg == plat::WM_COMMAND)
        ids.emplace_back(msg.wParam, msg.lParam);
    return ids;
  }
  // The file with one bit of an area's text flipped such that the block still decodes, to other bytes.
  static std::string FlipPassingTheCheckByte(const std::string& sFile, EBedArea eArea) {
    const std::vector<uint8_t> original = DecodeBlock(sFile, eArea);
    std::vector<uint8_t> area(original.size());
    for (size_t n = 0; n < 4096; ++n) {
      std::string sFlipped = sFile;
      sFlipped[GetBedBlockOffset(eArea) + n / 8] ^= static_cast<char>(1 << (n % 8));
      int32_t nLength = 0;
      if (UnscrambleFromText(sFlipped.data() + GetBedBlockOffset(eArea), area.data(), static_cast<int32_t>(area.size()),
                             &nLength, GetBedBlockSize(eArea)) &&
          nLength == static_cast<int32_t>(area.size()) && area != original)
        return sFlipped;
    }
    ADD_FAILURE() << "no flip passes the check byte";
    return sFile;
  }

  std::string m_sArchive;
  std::unique_ptr<plat::WindowSystem> m_pSystem;
};

TEST_F(BedMgrTest, TheFileHasItsFixedLayout) {
  const size_t kOffsets[] = {2300, 3068, 265468, 267772, 333564, 335356, 335868};
  for (int32_t i = 0; i < kBedAreaCount; ++i)
    EXPECT_EQ(GetBedBlockOffset(static_cast<EBedArea>(i)), kOffsets[i]) << i;
  EXPECT_EQ(GetBedBlockOffset(kBedAreaPaymentLedger) + GetBedBlockSize(kBedAreaPaymentLedger), kBedFileSize);
  EXPECT_EQ(std::string(g_BedMgr.GetPath()), m_TempDir.Path("Vellacor.bed"));

  const std::string sFile = WriteFullFile();
  ASSERT_EQ(sFile.size(), kBedFileSize);
  const auto* p = reinterpret_cast<const uint8_t*>(sFile.data());
  EXPECT_EQ(Kiv_GetI32(p + 0), 252);
  EXPECT_EQ(Kiv_GetI32(p + 4), 105);
  // Each area's CRC-32, then zeros to the end of the reserved bytes.
  for (int32_t i = 0; i < kBedAreaCount; ++i) {
    const std::vector<uint8_t> area = DecodeBlock(sFile, static_cast<EBedArea>(i));
    EXPECT_EQ(Kiv_GetU32(p + 8 + 4 * i), GetBedAreaChecksum(area.data(), area.size())) << i;
  }
  EXPECT_EQ(sFile.find_first_not_of('\0', 8 + 4 * kBedAreaCount), GetBedBlockOffset(kBedAreaEnergy));
  // Each block: its area's text, then filler from the block's range.
  const std::pair<int, int> kRanges[] = {{32, 99}, {33, 98}, {34, 97}, {35, 96}, {35, 96}, {35, 96}, {35, 96}};
  for (int32_t i = 0; i < kBedAreaCount; ++i) {
    const EBedArea eArea = static_cast<EBedArea>(i);
    const size_t nStart = GetBedBlockOffset(eArea);
    const size_t nText = 2 * (GetBedAreaSize(eArea) + 1);
    EXPECT_EQ(sFile[nStart + nText], '\0') << i;
    for (size_t n = nStart + nText + 1; n < nStart + GetBedBlockSize(eArea); ++n) {
      ASSERT_GE(p[n], kRanges[i].first) << i;
      ASSERT_LE(p[n], kRanges[i].second) << i;
    }
  }
  const std::vector<uint8_t> energy = DecodeBlock(sFile, kBedAreaEnergy);
  EXPECT_EQ(Kiv_GetI32(&energy[12]), 12);
  // The payment area: the install record, then the pending purchases.
  const std::vector<uint8_t> payment = DecodeBlock(sFile, kBedAreaPayment);
  EXPECT_EQ(Kiv_GetI32(&payment[0]), static_cast<int32_t>(kInstallRecordSize));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&payment[16])), "GUID5A");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&payment[kInstallRecordSize]), 4), "PEND");
  EXPECT_EQ(payment[kInstallRecordSize + 6], 2);
}

TEST_F(BedMgrTest, EveryOwnerComesBackFromTheFileAndTheFileStaysByteExact) {
  const std::string sFile = WriteFullFile();
  const CEnergyMgr energy = g_EnergyMgr;
  const UserProfile user = g_CurrentUser;
  ResetOwners();
  g_BedMgr.Reset();
  ASSERT_TRUE(g_BedMgr.LoadAtStartUp());
  EXPECT_TRUE(g_BedMgr.m_bLoaded);
  g_BedMgr.LoadEnergyOwner();
  LoadTowns();
  g_BedMgr.LoadTownOwner();
  g_BedMgr.LoadUserOwner();
  g_BedMgr.LoadDailySpinOwner();

  EXPECT_EQ(g_EnergyMgr.m_nEnergy, 12);
  EXPECT_EQ(g_EnergyMgr.m_nNextRegen, energy.m_nNextRegen);
  EXPECT_EQ(g_TownMgr.FindLevel(2)->m_nStars, 3);
  EXPECT_EQ(g_TownMgr.FindLevel(3)->m_nBestTime, 321);
  EXPECT_EQ(g_TownMgr.m_nHighestUnlockedLevel, 3);
  EXPECT_EQ(g_CurrentUser.WorldPoints, user.WorldPoints);
  EXPECT_EQ(g_CurrentUser.PurchasedFeatures[3], 1);
  EXPECT_EQ(AnalyticsVarFromProfile("Bed/Check"), 1000);
  EXPECT_EQ(g_BillingMgr.m_Record.sInstallGuid, "GUID5A");
  EXPECT_EQ(g_BillingMgr.m_Record.sEmail, "me@example.test");
  EXPECT_TRUE(g_BillingMgr.m_Pending.IsCredited("INV1"));
  EXPECT_TRUE(g_BillingMgr.m_Pending.Contains("INV2"));
  EXPECT_FALSE(g_BillingMgr.m_Pending.IsCredited("INV2"));
  EXPECT_EQ(g_BillingMgr.m_Pending.At(1).sItemId, "WorldPointsPackTier5");
  EXPECT_EQ(g_BillingMgr.m_Pending.At(1).nQuantity, 15000);
  EXPECT_EQ(g_BillingMgr.m_Credited.Count(), 2u);
  EXPECT_TRUE(g_BillingMgr.m_Credited.Contains("INV0"));
  EXPECT_EQ(g_DailySpinMgr.m_nStartCount, 10);  // one more start
  EXPECT_TRUE(g_DailySpinMgr.m_bDirty);

  // Written again unchanged, the file is the same to the byte, and nothing temporary is left.
  ASSERT_TRUE(g_BedMgr.WriteFile());
  EXPECT_TRUE(File() == sFile);
  for (const auto& entry : std::filesystem::directory_iterator(m_TempDir.GetPath()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos);
}

TEST_F(BedMgrTest, AVersion103FileWithoutChecksumsLoadsAndIsWrittenWithThem) {
  std::string sFile = WriteFullFile();
  sFile.resize(GetBedBlockOffset(kBedAreaPaymentLedger));
  auto* p = reinterpret_cast<uint8_t*>(sFile.data());
  Kiv_PutI32(p + 4, 103);
  std::memset(p + 8, 0, 4 * kBedAreaCount);
  WriteBed(sFile);
  ResetOwners();
  g_BedMgr.Reset();
  ASSERT_TRUE(g_BedMgr.LoadAtStartUp());
  g_BedMgr.LoadEnergyOwner();
  EXPECT_EQ(g_EnergyMgr.m_nEnergy, 12);
  // Saved again (only the energy changed), every area carries its checksum and the file loads as 105.
  g_EnergyMgr.m_bDirty = true;
  ASSERT_TRUE(g_BedMgr.SaveIfDirty());
  const std::string sNew = File();
  EXPECT_EQ(Kiv_GetI32(reinterpret_cast<const uint8_t*>(sNew.data()) + 4), 105);
  g_BedMgr.Reset();
  EXPECT_TRUE(g_BedMgr.Load());
}

TEST_F(BedMgrTest, AVersion104FileEndsAfterTheDailySpinBlockAndIsWrittenWithAnEmptyLedger) {
  std::string sFile = WriteFullFile();
  sFile.resize(GetBedBlockOffset(kBedAreaPaymentLedger));
  auto* p = reinterpret_cast<uint8_t*>(sFile.data());
  Kiv_PutI32(p + 4, 104);
  Kiv_PutU32(p + kBedChecksumOffset + 4 * kBedAreaPaymentLedger, 0);
  WriteBed(sFile);
  ResetOwners();
  g_BedMgr.Reset();
  ASSERT_TRUE(g_BedMgr.LoadAtStartUp());
  EXPECT_EQ(g_BillingMgr.m_Record.sInstallGuid, "GUID5A");
  EXPECT_TRUE(g_BillingMgr.m_Pending.IsCredited("INV1"));
  EXPECT_TRUE(g_BillingMgr.m_Pending.At(1).sItemId.empty());
  EXPECT_EQ(g_BillingMgr.m_Credited.Count(), 0u);
  // Written again for another owner alone, the file is whole and its ledger reads back empty.
  g_EnergyMgr.m_bDirty = true;
  ASSERT_TRUE(g_BedMgr.SaveIfDirty());
  ASSERT_EQ(File().size(), kBedFileSize);
  g_BedMgr.Reset();
  ASSERT_TRUE(g_BedMgr.Load());
  const std::vector<uint8_t> ledger = DecodeBlock(File(), kBedAreaPaymentLedger);
  EXPECT_EQ(std::count(ledger.begin(), ledger.end(), 0), static_cast<std::ptrdiff_t>(ledger.size()));
}

TEST_F(BedMgrTest, AVersion102FileEndsAfterTheAnalyticsBlock) {
  std::string sFile = WriteFullFile();
  sFile.resize(GetBedBlockOffset(kBedAreaPayment));
  Kiv_PutI32(reinterpret_cast<uint8_t*>(sFile.data()) + 4, 102);
  WriteBed(sFile);
  ResetOwners();
  g_BedMgr.Reset();
  ASSERT_TRUE(g_BedMgr.LoadAtStartUp());
  g_BedMgr.LoadEnergyOwner();
  g_BedMgr.LoadDailySpinOwner();
  EXPECT_EQ(g_EnergyMgr.m_nEnergy, 12);
  EXPECT_EQ(AnalyticsVarFromProfile("Bed/Seven"), 7);
  EXPECT_FALSE(g_BillingMgr.IsInstallIdEmpty());
  EXPECT_TRUE(g_BillingMgr.IsDirty());
  EXPECT_EQ(g_DailySpinMgr.m_nStartCount, 1);  // defaults
  EXPECT_EQ(g_DailySpinMgr.m_nLoginStreak, 1);
}

// Profiles written before every player's balances were kept hold one block, the current player's: each version
// loads with it, the player current at the start takes it, and the next write keeps it under that player beside
// the others'.
TEST_F(BedMgrTest, AProfileOfOneUserBlockGivesItToTheCurrentPlayerAtEveryVersion) {
  const std::string sFull = WriteFullFile();
  g_CurrentUser.WorldPoints = 15100;
  g_CurrentUser.PurchasedFeatures[5] = 1;
  std::vector<uint8_t> oneBlock(GetBedAreaSize(kBedAreaUser), 0);
  ASSERT_NE(SaveUserBlock(oneBlock.data(), oneBlock.size()), nullptr);
  const struct {
    int32_t nVersion;
    EBedArea eEndsBefore;  // kBedAreaCount: the whole file
  } kCases[] = {
      {102, kBedAreaPayment}, {103, kBedAreaPaymentLedger}, {104, kBedAreaPaymentLedger}, {105, kBedAreaCount}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.nVersion);
    std::string sFile = sFull;
    auto* p = reinterpret_cast<uint8_t*>(sFile.data());
    ASSERT_TRUE(ScrambleToText(oneBlock.data(), static_cast<int32_t>(oneBlock.size()),
                               sFile.data() + GetBedBlockOffset(kBedAreaUser),
                               static_cast<int32_t>(GetBedBlockSize(kBedAreaUser))));
    Kiv_PutU32(p + kBedChecksumOffset + 4 * kBedAreaUser, GetBedAreaChecksum(oneBlock.data(), oneBlock.size()));
    if (c.eEndsBefore != kBedAreaCount)
      sFile.resize(GetBedBlockOffset(c.eEndsBefore));
    Kiv_PutI32(p + 4, c.nVersion);
    WriteBed(sFile);

    ResetOwners();
    ClearUserList();
    ASSERT_TRUE(AddUser("Ann"));
    ASSERT_TRUE(AddUser("Bob"));
    SwitchToUser(&g_UserMgr.m_aUsers[0]);
    g_BedMgr.Reset();
    ASSERT_TRUE(g_BedMgr.LoadAtStartUp());
    g_BedMgr.LoadUserOwner();
    EXPECT_EQ(g_CurrentUser.WorldPoints, 15100);
    EXPECT_EQ(g_CurrentUser.PurchasedFeatures[5], 1);

    // Bob chosen and the profile written; at the next start Ann's balance is still hers.
    SwitchToUser(&g_UserMgr.m_aUsers[1]);
    EXPECT_EQ(g_CurrentUser.WorldPoints, 0);
    ASSERT_TRUE(g_BedMgr.SaveIfDirty());
    const std::string sAnn = g_UserMgr.m_aUsers[0].Guid;
    const std::string sBob = g_CurrentUser.Guid;
    ResetOwners();
    for (UserProfile& user : g_UserMgr.m_aUsers) {
      user.WorldPoints = 0;
      user.PurchasedFeatures[5] = 0;
    }
    CopyUserProfile(&g_CurrentUser, FindUserByGuid(sBob.c_str()));
    g_BedMgr.Reset();
    ASSERT_TRUE(g_BedMgr.LoadAtStartUp());
    g_BedMgr.LoadUserOwner();
    EXPECT_EQ(g_CurrentUser.WorldPoints, 0);
    EXPECT_EQ(FindUserByGuid(sAnn.c_str())->WorldPoints, 15100);
    EXPECT_EQ(FindUserByGuid(sAnn.c_str())->PurchasedFeatures[5], 1);
  }
}

// A user area damaged under a good checksum: a damaged count or tag still gives each of three players its own
// balance, and the next write makes the list whole; a block under an identifier the settings do not list is a
// player's they no longer know, so the listed player without a block starts with none and the block is kept; where
// the area holds one identifier twice its own bytes cannot tell whose block is whose, and the file goes aside whole
// and the player is told, so no balance is dropped without a word.
TEST_F(BedMgrTest, AUserAreaDamagedUnderItsChecksumKeepsEveryWholeBlockOrGoesAsideWhole) {
  kivtest::FakeClock clock;
  for (const char* pszName : {"Ann", "Bob", "Cy"}) {
    ASSERT_TRUE(AddUser(pszName));
    g_CurrentUser.WorldPoints = 100 * g_UserMgr.m_nCount;
  }
  SwitchToUser(&g_UserMgr.m_aUsers[1]);
  const std::string sGood = WriteFullFile();  // Bob current with 4567 points
  const std::vector<uint8_t> good = DecodeBlock(sGood, kBedAreaUser);
  ASSERT_EQ(CheckUserArea(good.data(), good.size(), true), kUserAreaAsWritten);
  const std::string sBob = g_CurrentUser.Guid;
  static constexpr size_t kAnnSlot = 1, kCySlot = 2;  // after the current player
  enum EOutcome { kWhole, kCyStartsAfresh, kAside };
  const struct {
    const char* pszCase;
    void (*pfnDamage)(std::vector<uint8_t>&);
    EOutcome eOutcome;
  } kCases[] = {
      {"a count past the area", [](std::vector<uint8_t>& a) { a[kUserAreaCountOffset] = 8; }, kWhole},
      {"a count of 0", [](std::vector<uint8_t>& a) { a[kUserAreaCountOffset] = 0; }, kWhole},
      {"a damaged tag", [](std::vector<uint8_t>& a) { a[kUserAreaTagOffset + 1] = 'X'; }, kWhole},
      {"Cy's identifier changed",
       [](std::vector<uint8_t>& a) { a[kUserAreaEntriesOffset + kCySlot * kUserAreaEntrySize + 2] = '!'; },
       kCyStartsAfresh},
      {"Ann's block twice",
       [](std::vector<uint8_t>& a) {
         std::copy_n(a.begin() + kUserAreaEntriesOffset + kAnnSlot * kUserAreaEntrySize, kUserAreaEntrySize,
                     a.begin() + kUserAreaEntriesOffset + kCySlot * kUserAreaEntrySize);
       },
       kAside},
  };
  OpenWindow();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszCase);
    std::vector<uint8_t> area = good;
    c.pfnDamage(area);
    std::string sFile = sGood;
    ASSERT_TRUE(ScrambleToText(area.data(), static_cast<int32_t>(area.size()),
                               sFile.data() + GetBedBlockOffset(kBedAreaUser),
                               static_cast<int32_t>(GetBedBlockSize(kBedAreaUser))));
    Kiv_PutU32(reinterpret_cast<uint8_t*>(sFile.data()) + kBedChecksumOffset + 4 * kBedAreaUser,
               GetBedAreaChecksum(area.data(), area.size()));
    WriteBed(sFile);
    // The next start: the settings give the list without balances, Bob current.
    ResetOwners();
    for (UserProfile& user : g_UserMgr.m_aUsers)
      ClearUserBalances(user);
    CopyUserProfile(&g_CurrentUser, FindUserByGuid(sBob.c_str()));
    ASSERT_TRUE(g_StateMgr.SwitchState(3, 0, 0, 0));
    g_BedMgr.Reset();
    EXPECT_EQ(g_BedMgr.LoadAtStartUp(), c.eOutcome != kAside);
    g_BedMgr.LoadUserOwner();
    g_BedMgr.SaveIfDirty();
    const std::vector<uint8_t> written = DecodeBlock(File(), kBedAreaUser);
    std::vector<std::string> bad;
    for (const auto& entry : std::filesystem::directory_iterator(m_TempDir.GetPath()))
      if (entry.path().extension() == ".bad")
        bad.push_back(entry.path().filename().string());
    if (c.eOutcome != kAside) {
      EXPECT_EQ(g_CurrentUser.WorldPoints, 4567);
      EXPECT_EQ(g_UserMgr.m_aUsers[0].WorldPoints, 100);
      EXPECT_EQ(g_UserMgr.m_aUsers[2].WorldPoints, c.eOutcome == kWhole ? 300 : 0);
      if (c.eOutcome == kWhole) {
        EXPECT_TRUE(written == good) << "the list is written whole again";
      } else {
        // Cy's fresh block comes where his was; the block under the changed identifier is kept behind it.
        const auto Entry = [&written](size_t nSlot) {
          return std::vector<uint8_t>(written.begin() + kUserAreaEntriesOffset + nSlot * kUserAreaEntrySize,
                                      written.begin() + kUserAreaEntriesOffset + (nSlot + 1) * kUserAreaEntrySize);
        };
        const auto Original = [&area](size_t nSlot) {
          return std::vector<uint8_t>(area.begin() + kUserAreaEntriesOffset + nSlot * kUserAreaEntrySize,
                                      area.begin() + kUserAreaEntriesOffset + (nSlot + 1) * kUserAreaEntrySize);
        };
        EXPECT_TRUE(Entry(3) == Original(kCySlot));
        EXPECT_EQ(CheckUserArea(written.data(), written.size(), true), kUserAreaAsWritten);
      }
      EXPECT_TRUE(bad.empty());
      EXPECT_TRUE(TakeCommands().empty());
      continue;
    }
    EXPECT_TRUE(g_BedMgr.m_bError1);
    EXPECT_EQ(TakeCommands(), (std::vector<std::pair<uintptr_t, intptr_t>>{{kBedLoadErrorCommand, 1}}));
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_TRUE(m_TempDir.ReadFile(bad[0]) == sFile) << "every block is kept in the file set aside";
    EXPECT_EQ(CheckUserArea(written.data(), written.size(), true), kUserAreaAsWritten);
    std::filesystem::remove(m_TempDir.Path(bad[0]));
  }
}

// A block of a player the settings do not list keeps its slot in the profile until a listed player needs it; then
// it is written to a file of its own beside the profile before the profile is written without it. While that file
// cannot be written the profile stays as it was and the write is tried again.
TEST_F(BedMgrTest, AnUnlistedPlayersBlockWithoutASlotIsKeptBesideTheProfile) {
  kivtest::FakeClock clock;
  const struct EmptyDisk {
    ~EmptyDisk() { plat::SetSimulatedFullDisk(false); }
  } emptyDiskAfter;
  for (const char* pszName : {"Ann", "Bob", "Cat", "Dee", "Eve"}) {
    ASSERT_TRUE(AddUser(pszName));
    g_CurrentUser.WorldPoints = 100 * g_UserMgr.m_nCount;
  }
  const std::string sFive = WriteFullFile();  // Eve current with 4567 points
  const std::vector<uint8_t> five = DecodeBlock(sFive, kBedAreaUser);
  // The next start reads settings that list Ann and one new player, Gus, current.
  const UserProfile ann = g_UserMgr.m_aUsers[0];
  ClearUserList();
  ResetOwners();
  g_UserMgr.m_aUsers[g_UserMgr.m_nCount++] = ann;
  ASSERT_TRUE(AddUser("Gus"));
  g_BedMgr.Reset();
  ASSERT_TRUE(g_BedMgr.LoadAtStartUp());
  g_BedMgr.LoadUserOwner();
  EXPECT_EQ(FindUserByGuid(ann.Guid)->WorldPoints, 100);
  EXPECT_EQ(g_CurrentUser.WorldPoints, 0);
  ASSERT_EQ(g_UserMgr.m_nUnlisted, 4);  // Bob, Cat, Dee and Eve
  const auto KeptFiles = [this] {
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(m_TempDir.GetPath()))
      if (entry.path().extension() == ".kept")
        kept.push_back(entry.path().filename().string());
    return kept;
  };
  // Two more players leave the four blocks two slots; the disk is full for the first try.
  ASSERT_TRUE(AddUser("Hal"));
  ASSERT_TRUE(AddUser("Ida"));
  const std::string sBefore = File();
  plat::SetSimulatedFullDisk(true);
  EXPECT_FALSE(g_BedMgr.SaveIfDirty());
  EXPECT_TRUE(File() == sBefore);
  EXPECT_TRUE(KeptFiles().empty());
  EXPECT_EQ(g_CurrentUser.UserBlockDirty, 1);
  EXPECT_EQ(g_UserMgr.m_nUnlisted, 4);
  plat::SetSimulatedFullDisk(false);
  clock.Advance(1100);
  EXPECT_TRUE(g_BedMgr.SaveIfDirty());
  const std::vector<std::string> kept = KeptFiles();
  ASSERT_EQ(kept.size(), 1u);
  const std::string sKept = m_TempDir.ReadFile(kept[0]);
  ASSERT_EQ(sKept.size(), kUserAreaSize);
  const std::vector<uint8_t> keptArea(sKept.begin(), sKept.end());
  const std::vector<uint8_t> written = DecodeBlock(File(), kBedAreaUser);
  EXPECT_EQ(CheckUserArea(written.data(), written.size(), true), kUserAreaAsWritten);
  EXPECT_EQ(g_UserMgr.m_nUnlisted, 2);
  // Each of the four blocks (Eve's first, then Ann's, Bob's, Cat's and Dee's) is in the profile or in the file
  // beside it, and in one only.
  for (const size_t nSlot : {0, 2, 3, 4}) {
    const auto pEntry = five.begin() + static_cast<std::ptrdiff_t>(kUserAreaEntriesOffset + nSlot * kUserAreaEntrySize);
    const auto HeldBy = [pEntry](const std::vector<uint8_t>& a) {
      for (size_t n = 0; n < kMaxUserAreaEntries; ++n)
        if (std::equal(pEntry, pEntry + kUserAreaEntrySize,
                       a.begin() + static_cast<std::ptrdiff_t>(kUserAreaEntriesOffset + n * kUserAreaEntrySize)))
          return true;
      return false;
    };
    EXPECT_NE(HeldBy(written), HeldBy(keptArea)) << "slot " << nSlot;
  }
  const std::string sLog = m_TempDir.ReadFile("test.log");
  EXPECT_NE(sLog.find("could not be kept in"), std::string::npos);
  EXPECT_NE(sLog.find("they are kept in"), std::string::npos);
}

TEST_F(BedMgrTest, DamagedAndNewerFilesAreMovedAsideAndReportedOnAScreenThatShowsThem) {
  kivtest::FakeClock clock;  // one second for every ".bad" name
  const std::string sGood = WriteFullFile();
  struct Case {
    const char* pszName;
    std::string sData;
    bool bError2;
  };
  std::string sHeader256 = sGood;
  Kiv_PutI32(reinterpret_cast<uint8_t*>(sHeader256.data()), 256);
  const auto WithVersion = [&sGood](int32_t nVersion) {
    std::string sFile = sGood;
    Kiv_PutI32(reinterpret_cast<uint8_t*>(sFile.data()) + 4, nVersion);
    return sFile;
  };
  // The version word's length must match the file's: one bit turns 105 into 104, whose reading would drop the
  // payment ledger.
  std::string sLedgerless = sGood.substr(0, GetBedBlockOffset(kBedAreaPaymentLedger));
  std::string sLongerBy1 = sGood + '\0';
  std::string sBadLetter = sGood;
  sBadLetter[GetBedBlockOffset(kBedAreaUser) + 10] = '#';
  const Case cases[] = {
      {"header size 256", sHeader256, false},
      {"version 106", WithVersion(106), true},
      {"version 0", WithVersion(0), false},
      {"version -1", WithVersion(-1), false},
      // Versions this program never wrote: one bit from 104 (96, 72, 40), and the oldest ones below 102.
      {"version 96", WithVersion(96), false},
      {"version 72", WithVersion(72), false},
      {"version 40", WithVersion(40), false},
      {"version 1", WithVersion(1), false},
      {"version 101", WithVersion(101), false},
      {"version 104 on a 105 file", WithVersion(104), false},
      {"version 102 on a 105 file", WithVersion(102), false},
      {"version 105 on a 104 file", sLedgerless, false},
      {"a byte more than version 105", sLongerBy1, false},
      {"a flip the check byte misses", FlipPassingTheCheckByte(sGood, kBedAreaAnalytics), false},
      {"cut inside the town block", sGood.substr(0, GetBedBlockOffset(kBedAreaTown) + 1000), false},
      {"bad letter", sBadLetter, false},
      {"empty", "", false},
  };
  OpenWindow();
  const uint64_t nStamp = GetSystemTimeSeconds() & 0xFFFFFFFFu;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    ASSERT_TRUE(g_StateMgr.SwitchState(18, 0, 0, 0));  // loading
    WriteBed(c.sData);
    ResetOwners();
    g_BedMgr.Reset();
    EXPECT_FALSE(g_BedMgr.LoadAtStartUp());
    EXPECT_EQ(g_BedMgr.m_bError2, c.bError2);
    EXPECT_EQ(g_BedMgr.m_bError1, !c.bError2);
    EXPECT_TRUE(g_BedMgr.m_bMessagePending);
    // Moved aside whole, and a fresh file written in its place.
    const std::string sBad = "Vellacor_" + std::to_string(nStamp) + ".bad";
    EXPECT_TRUE(m_TempDir.ReadFile(sBad) == c.sData);
    std::filesystem::remove(m_TempDir.Path(sBad));
    EXPECT_EQ(File().size(), kBedFileSize);
    // Not in the loading screen; then on the title.
    g_BedMgr.SaveIfDirty();
    EXPECT_TRUE(TakeCommands().empty());
    ASSERT_TRUE(g_StateMgr.SwitchState(3, 0, 0, 0));
    g_BedMgr.SaveIfDirty();
    EXPECT_EQ(TakeCommands(), (std::vector<std::pair<uintptr_t, intptr_t>>{{kBedLoadErrorCommand, c.bError2 ? 2 : 1}}));
    EXPECT_FALSE(g_BedMgr.m_bMessagePending);
    // The message itself (the error's text) is the commands' test: it needs a scene to open in.
  }
  // A missing file is neither moved nor reported.
  std::filesystem::remove(m_TempDir.Path("Vellacor.bed"));
  g_BedMgr.Reset();
  EXPECT_FALSE(g_BedMgr.LoadAtStartUp());
  EXPECT_TRUE(g_BedMgr.m_bMissing);
  EXPECT_FALSE(g_BedMgr.m_bMessagePending);
  EXPECT_EQ(File().size(), kBedFileSize);
}

TEST_F(BedMgrTest, AFileThatCannotBeReadIsLeftAloneReportedAndNeverWrittenOver) {
  // A file that is there but cannot be opened (a link to itself fails for every account, root's too).
  std::filesystem::create_symlink("Vellacor.bed", m_TempDir.Path("Vellacor.bed"));
  OpenWindow();
  ASSERT_TRUE(g_StateMgr.SwitchState(3, 0, 0, 0));
  EXPECT_FALSE(g_BedMgr.LoadAtStartUp());
  EXPECT_TRUE(g_BedMgr.m_bUnreadable);
  EXPECT_FALSE(g_BedMgr.m_bMissing);
  g_EnergyMgr.Init();
  g_EnergyMgr.SpendEnergy(1);
  EXPECT_FALSE(g_BedMgr.SaveIfDirty());
  EXPECT_EQ(TakeCommands(), (std::vector<std::pair<uintptr_t, intptr_t>>{{kBedLoadErrorCommand, 3}}));
  EXPECT_FALSE(g_BedMgr.WriteFile());
  EXPECT_TRUE(std::filesystem::is_symlink(m_TempDir.Path("Vellacor.bed")));
  size_t nFiles = 0;
  for (const auto& entry : std::filesystem::directory_iterator(m_TempDir.GetPath()))
    nFiles += entry.path().filename() != "test.log" ? 1 : 0;
  EXPECT_EQ(nFiles, 1u);  // nothing moved aside, nothing new beside it

  // A FIFO in the file's place neither holds the start nor is replaced.
  std::filesystem::remove(m_TempDir.Path("Vellacor.bed"));
  ASSERT_EQ(mkfifo(m_TempDir.Path("Vellacor.bed").c_str(), 0644), 0);
  g_BedMgr.Reset();
  EXPECT_FALSE(g_BedMgr.LoadAtStartUp());
  EXPECT_TRUE(g_BedMgr.m_bUnreadable);
  EXPECT_FALSE(g_BedMgr.m_bNoDataFolder);
  EXPECT_EQ(TakeCommands(), (std::vector<std::pair<uintptr_t, intptr_t>>{{kBedLoadErrorCommand, 3}}));
  EXPECT_TRUE(std::filesystem::is_fifo(m_TempDir.Path("Vellacor.bed")));

  // Under a data folder the start could not make (a file in its way) the read fails too, but no profile is there:
  // the player is told the folder is missing, and the log says why.
  m_TempDir.WriteFile("a-file", "");
  setenv(plat::kDataHomeEnv, m_TempDir.Path("a-file").c_str(), 1);
  ASSERT_TRUE(MakeUserDataPath(g_sUserDataPath, sizeof(g_sUserDataPath)));
  setenv(plat::kDataHomeEnv, m_TempDir.GetPath().c_str(), 1);
  ASSERT_STRNE(Kiv_GetDataFolderFailure(g_sUserDataPath), "");
  g_BedMgr.Reset();
  EXPECT_FALSE(g_BedMgr.LoadAtStartUp());
  EXPECT_TRUE(g_BedMgr.m_bNoDataFolder);
  EXPECT_TRUE(g_BedMgr.m_bUnreadable) << "nothing is written there either";
  EXPECT_FALSE(g_BedMgr.SaveIfDirty());
  EXPECT_EQ(TakeCommands(), (std::vector<std::pair<uintptr_t, intptr_t>>{{kBedLoadErrorCommand, 4}}));
  const std::string sLog = m_TempDir.ReadFile("test.log");
  EXPECT_NE(sLog.find(std::string("CBedMgr::Load() - the data folder ") + g_sUserDataPath + " could not be made (" +
                      std::strerror(ENOTDIR) + ")"),
            std::string::npos)
      << sLog;
  EXPECT_EQ(sLog.find("the file is there but cannot be read; it is left as it is: " + m_TempDir.Path("a-file")),
            std::string::npos)
      << sLog;
}

// A data folder the start could not make under a parent that can be entered but not written: the read finds the
// profile simply missing, yet the player is told that the folder could not be made (not that the game keeps trying),
// and, as that message says, nothing is written in this run, even once the parent can be written. Root writes
// anywhere, so this runs as an unprivileged user in a child; the parent is that user's, so the child can open it up.
TEST_F(BedMgrTest, UnderAParentThatCannotBeWrittenThePlayerIsToldTheFolderCouldNotBeMade) {
  const std::string sParent = m_TempDir.Path("read-only");
  ASSERT_TRUE(plat::CreateDirectories(sParent));
  const bool bRoot = geteuid() == 0;
  if (bRoot)
    ASSERT_EQ(chown(sParent.c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(sParent.c_str(), 0555), 0);
  ASSERT_EQ(chmod(m_TempDir.GetPath().c_str(), 0755), 0);
  ASSERT_EQ(chmod(m_TempDir.Path("test.log").c_str(), 0666), 0);  // the child's lines
  OpenWindow();
  ASSERT_TRUE(g_StateMgr.SwitchState(3, 0, 0, 0));
  const pid_t nChild = fork();
  ASSERT_GE(nChild, 0);
  if (nChild == 0) {
    if (bRoot && (setgid(65534) != 0 || setuid(65534) != 0))
      _exit(2);
    std::string sFailed;
    const auto Check = [&sFailed](bool bTrue, const char* pszWhat) {
      if (!bTrue)
        sFailed += std::string(pszWhat) + "\n";
    };
    setenv(plat::kDataHomeEnv, sParent.c_str(), 1);
    MakeUserDataPath(g_sUserDataPath, sizeof(g_sUserDataPath));
    Check(std::string(Kiv_GetDataFolderFailure(g_sUserDataPath)) == std::strerror(EACCES),
          "the start could not make the folder: the parent refused the write");
    g_BedMgr.Reset();
    Check(!g_BedMgr.LoadAtStartUp(), "no profile is loaded");
    Check(!g_BedMgr.m_bMissing && g_BedMgr.m_bNoDataFolder && g_BedMgr.m_bUnreadable,
          "the folder is missing, not only the file, and nothing is written there");
    g_EnergyMgr.Init();
    g_EnergyMgr.SpendEnergy(1);
    Check(!g_BedMgr.SaveIfDirty(), "the profile is not written");
    Check(TakeCommands() == std::vector<std::pair<uintptr_t, intptr_t>>{{kBedLoadErrorCommand, 4}},
          "the player is told the data folder could not be made, and only that");
    // The parent can be written while the game runs: this run still writes nothing, and tells nothing more.
    Check(chmod(sParent.c_str(), 0755) == 0, "the parent is opened up");
    g_EnergyMgr.SpendEnergy(1);
    Check(!g_BedMgr.SaveIfDirty(), "the profile is not written later either");
    SetSceneUpCheck([] { return true; });
    Check(!SaveGameDataToFile(), "the game is not saved");
    Check(TakeCommands().empty(), "no message says that the game keeps trying");
    Check(std::filesystem::is_empty(sParent), "nothing is made under the parent");
    if (!sFailed.empty())
      std::fprintf(stderr, "%s", sFailed.c_str());
    _exit(sFailed.empty() ? 0 : 1);
  }
  int nStatus = 0;
  ASSERT_EQ(waitpid(nChild, &nStatus, 0), nChild);
  chmod(sParent.c_str(), 0755);
  EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << "status " << nStatus;
  const std::string sLog = m_TempDir.ReadFile("test.log");
  EXPECT_NE(sLog.find("CBedMgr::Load() - the data folder " + sParent + "/"), std::string::npos) << sLog;
  EXPECT_NE(sLog.find(std::string(" could not be made (") + std::strerror(EACCES) + "); there is no profile to read"),
            std::string::npos)
      << sLog;
  EXPECT_EQ(sLog.find("could not write"), std::string::npos) << sLog;
}

// The save is of the level the unreadable profile names: a level started in this run neither replaces nor removes
// it, and once the profile reads again it is written as before.
TEST_F(BedMgrTest, WhileTheProfileCannotBeReadTheSavedGameIsKept) {
  SetSceneUpCheck([] { return true; });
  const struct SceneCheckBack {
    ~SceneCheckBack() { SetSceneUpCheck(nullptr); }
  } sceneCheckBack;
  std::fill(std::begin(GameDataBlock), std::end(GameDataBlock), uint8_t{0x35});
  ASSERT_TRUE(SaveGameDataToFile());
  const std::string sSaved = m_TempDir.ReadFile("Vellacor.sav");
  std::filesystem::create_symlink("Vellacor.bed", m_TempDir.Path("Vellacor.bed"));
  EXPECT_FALSE(g_BedMgr.LoadAtStartUp());
  ASSERT_TRUE(g_BedMgr.m_bUnreadable);
  std::fill(std::begin(GameDataBlock), std::end(GameDataBlock), uint8_t{0x31});
  EXPECT_FALSE(SaveGameDataToFile());
  EXPECT_FALSE(DeleteSaveFile());
  EXPECT_TRUE(m_TempDir.ReadFile("Vellacor.sav") == sSaved);

  std::filesystem::remove(m_TempDir.Path("Vellacor.bed"));
  g_BedMgr.Reset();
  g_BedMgr.LoadAtStartUp();
  ASSERT_FALSE(g_BedMgr.m_bUnreadable);
  EXPECT_TRUE(SaveGameDataToFile());
  EXPECT_FALSE(m_TempDir.ReadFile("Vellacor.sav") == sSaved);
  EXPECT_TRUE(DeleteSaveFile());
  EXPECT_FALSE(std::filesystem::exists(m_TempDir.Path("Vellacor.sav")));
}

TEST_F(BedMgrTest, TemporariesOfCutOffWritesAreSweptAtStartUp) {
  const pid_t nChild = fork();
  ASSERT_GE(nChild, 0);
  if (nChild == 0)
    _exit(0);
  ASSERT_EQ(waitpid(nChild, nullptr, 0), nChild);
  const std::string sDead = std::to_string(nChild);
  for (const std::string& sStale : {"Vellacor.bed.tmp" + sDead, "Vellacor.ini.tmp" + sDead, "user.reg.tmp" + sDead})
    m_TempDir.WriteFile(sStale, "cut off");
  m_TempDir.WriteFile("other.txt.tmp" + sDead, "not ours");
  g_BedMgr.LoadAtStartUp();
  for (const std::string& sStale : {"Vellacor.bed.tmp" + sDead, "Vellacor.ini.tmp" + sDead, "user.reg.tmp" + sDead})
    EXPECT_FALSE(std::filesystem::exists(m_TempDir.Path(sStale))) << sStale;
  EXPECT_TRUE(std::filesystem::exists(m_TempDir.Path("other.txt.tmp" + sDead)));
}

TEST_F(BedMgrTest, TheLoadErrorWaitsForTheTitleThePlayStateOrTheMap) {
  OpenWindow();
  for (auto [nKind, bPosted] : {std::pair{18, false}, {54, false}, {3, true}, {4, true}, {5, true}}) {
    ASSERT_TRUE(g_StateMgr.SwitchState(nKind, 0, 0, 0));
    g_BedMgr.m_bMessagePending = true;
    g_BedMgr.SaveIfDirty();
    EXPECT_EQ(TakeCommands().size(), bPosted ? 1u : 0u) << nKind;
    EXPECT_EQ(g_BedMgr.m_bMessagePending, !bPosted) << nKind;
  }
}

TEST_F(BedMgrTest, ABadFileNeverReplacesAnEarlierOne) {
  kivtest::FakeClock clock;
  WriteBed("first");
  ASSERT_TRUE(g_BedMgr.RenameBadFile());
  WriteBed("second");
  ASSERT_TRUE(g_BedMgr.RenameBadFile());
  const std::string sStamp = std::to_string(GetSystemTimeSeconds() & 0xFFFFFFFFu);
  EXPECT_EQ(m_TempDir.ReadFile("Vellacor_" + sStamp + ".bad"), "first");
  EXPECT_EQ(m_TempDir.ReadFile("Vellacor_" + sStamp + "_1.bad"), "second");
}

TEST_F(BedMgrTest, OnlyDirtyAreasAreEncodedButTheWholeFileIsWritten) {
  const std::string sOld = WriteFullFile();
  EXPECT_FALSE(g_EnergyMgr.m_bDirty);
  EXPECT_TRUE(g_BedMgr.SaveIfDirty());  // nothing dirty: nothing written
  g_DailySpinMgr.m_nLoginStreak = 5;
  g_DailySpinMgr.m_bDirty = true;
  g_CurrentUser.WorldPoints = 1;  // changed, but its owner did not mark it
  std::filesystem::remove(m_TempDir.Path("Vellacor.bed"));
  ASSERT_TRUE(g_BedMgr.SaveIfDirty());
  const std::string sNew = File();
  ASSERT_EQ(sNew.size(), kBedFileSize);
  // Only the daily spin's block and its checksum in the header changed.
  const size_t nSpin = GetBedBlockOffset(kBedAreaDailySpin);
  const size_t nSpinSum = kBedChecksumOffset + 4 * kBedAreaDailySpin;
  EXPECT_TRUE(sNew.compare(0, nSpinSum, sOld, 0, nSpinSum) == 0);
  EXPECT_TRUE(sNew.compare(nSpinSum + 4, nSpin - nSpinSum - 4, sOld, nSpinSum + 4, nSpin - nSpinSum - 4) == 0);
  EXPECT_EQ(Kiv_GetI32(&DecodeBlock(sNew, kBedAreaDailySpin)[20]), 5);
}

TEST_F(BedMgrTest, AFailedWriteKeepsTheOwnersDirtyAndTriesAgainASecondLater) {
  kivtest::FakeClock clock;
  const std::string sOld = WriteFullFile();
  const std::string sTemp = m_TempDir.Path("Vellacor.bed.tmp" + std::to_string(getpid()));
  std::filesystem::create_directory(sTemp);  // the temporary file cannot be made
  g_EnergyMgr.SpendEnergy(1);
  EXPECT_FALSE(g_BedMgr.SaveIfDirty());
  EXPECT_TRUE(g_EnergyMgr.m_bDirty);
  EXPECT_TRUE(File() == sOld);
  clock.Advance(500);
  EXPECT_FALSE(g_BedMgr.SaveIfDirty());
  std::filesystem::remove(sTemp);
  EXPECT_FALSE(g_BedMgr.SaveIfDirty());  // still within the second
  clock.Advance(600);
  EXPECT_TRUE(g_BedMgr.SaveIfDirty());
  EXPECT_FALSE(g_EnergyMgr.m_bDirty);
  EXPECT_EQ(Kiv_GetI32(&DecodeBlock(File(), kBedAreaEnergy)[12]), 11);
  const std::string sLog = m_TempDir.ReadFile("test.log");
  const std::string sLine = "CBedMgr::SaveIfDirty() - could not write";
  EXPECT_NE(sLog.find(sLine), std::string::npos);
  EXPECT_EQ(sLog.find(sLine), sLog.rfind(sLine));  // logged once
}

TEST_F(BedMgrTest, AFullDiskKeepsTheFileAndTellsThePlayerOnceOnAScreenThatShowsIt) {
  kivtest::FakeClock clock;
  const struct EmptyDisk {
    ~EmptyDisk() { plat::SetSimulatedFullDisk(false); }
  } emptyDiskAfter;
  const std::string sOld = WriteFullFile();
  OpenWindow();
  ASSERT_TRUE(g_StateMgr.SwitchState(18, 0, 0, 0));  // loading
  plat::SetSimulatedFullDisk(true);
  g_EnergyMgr.SpendEnergy(1);
  EXPECT_FALSE(g_BedMgr.SaveIfDirty());
  EXPECT_TRUE(TakeCommands().empty());  // not on the loading screen
  ASSERT_TRUE(g_StateMgr.SwitchState(3, 0, 0, 0));
  clock.Advance(1100);
  EXPECT_FALSE(g_BedMgr.SaveIfDirty());
  EXPECT_EQ(TakeCommands(), (std::vector<std::pair<uintptr_t, intptr_t>>{{kCmdProgressNotSaved, 1}}));
  clock.Advance(1100);
  EXPECT_FALSE(g_BedMgr.SaveIfDirty());
  EXPECT_TRUE(TakeCommands().empty());  // told once
  EXPECT_TRUE(File() == sOld);
  // Written once there is room again; a later failure is told again.
  plat::SetSimulatedFullDisk(false);
  clock.Advance(1100);
  EXPECT_TRUE(g_BedMgr.SaveIfDirty());
  plat::SetSimulatedFullDisk(true);
  g_EnergyMgr.SpendEnergy(1);
  EXPECT_FALSE(g_BedMgr.SaveIfDirty());
  plat::SetSimulatedFullDisk(false);
  EXPECT_EQ(TakeCommands(), (std::vector<std::pair<uintptr_t, intptr_t>>{{kCmdProgressNotSaved, 1}}));
}

}  // namespace
