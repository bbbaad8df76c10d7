// Opening archives: header checks, overlays, damaged archives, folder archives, embedded archives and item lifetimes.
#include "Src/core/KivRezMgr.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Src/core/KivLog.h"
#include "platform/os/Sha256.h"
#include "tests/support/TempDir.h"
#include "tools/rezpack/RezWriter.h"

namespace {

// Uses EXPECT rather than ASSERT, so a failed build reports the writer's error and returns
// whatever output there is; the open that follows then fails too.
std::string Build(rezpack::CRezWriter& writer) {
  std::string sOut;
  EXPECT_TRUE(writer.Build(sOut)) << writer.GetError();
  return sOut;
}

// Tells a missing item apart from an item whose data could not be read, so a failed comparison
// shows which one happened.
std::string DataOf(CKivRezItem* pItem) {
  if (pItem == nullptr)
    return "(no item)";
  const uint8_t* p = pItem->GetData();
  return p == nullptr ? "(no data)" : std::string(reinterpret_cast<const char*>(p), pItem->GetSize());
}

// A hand-made archive: header, then the given bytes, with the root block at nRootPos of size nRootSize.
std::string HandMade(const std::string& sBody, uint32_t nRootPos, uint32_t nRootSize) {
  // Any header field not set here keeps the writer's default. The body follows the header
  // directly, so an absolute position of kRezHeaderSize names the body's first byte.
  rezpack::RezHeaderFields fields;
  fields.nRootPos = nRootPos;
  fields.nRootSize = nRootSize;
  return rezpack::MakeRezHeader(fields) + sBody;
}

TEST(KivRezMgr, PrimaryHeaderIsStoredAndEmptyRootOpens) {
  rezpack::CRezWriter writer;
  writer.SetTitle("Main Content");
  writer.SetTime(1600000000);
  // The second argument is the item's data; the three keys and the one-letter comment set the key
  // and comment maxima checked below.
  ASSERT_TRUE(writer.AddItem("LOADING/SCREENS/LOADING.PNG", "png", 0, "c", {1, 2, 3}));
  const std::string sArchive = Build(writer);
  CKivRezMgr mgr;
  ASSERT_TRUE(mgr.OpenMemory(sArchive.data(), sArchive.size()));
  EXPECT_TRUE(mgr.IsOpen());
  EXPECT_STREQ(mgr.GetTitle(), "Main Content");
  EXPECT_EQ(mgr.GetArchiveTime(), 1600000000u);
  // The writer stamps the root directory with the archive time set above.
  EXPECT_EQ(mgr.GetRootTime(), 1600000000u);
  EXPECT_EQ(mgr.GetRootDir()->GetTime(), 1600000000u);
  EXPECT_EQ(mgr.GetVersion(), 1u);
  EXPECT_TRUE(mgr.IsSorted());
  // The maxima come from the header: three keys, 8 for the seven-letter names "LOADING" and
  // "SCREENS", and 1 for the comment "c".
  EXPECT_EQ(mgr.GetMaxKeys(), 3u);
  EXPECT_EQ(mgr.GetMaxDirName(), 8u);  // "LOADING" + 1
  EXPECT_EQ(mgr.GetMaxItemName(), 8u);
  EXPECT_EQ(mgr.GetMaxComment(), 1u);
  // An archive opened from memory has no path.
  EXPECT_STREQ(mgr.GetPath(), "");
  // Lookup ignores case, and the extension selects the type table.
  EXPECT_EQ(DataOf(mgr.GetRootDir()->FindItemByPath("loading/screens/loading.png")), "png");

  // An archive whose root block is empty opens as an empty tree.
  mgr.CloseAll();
  EXPECT_FALSE(mgr.IsOpen());
  // A root block of size zero opens as an empty tree wherever it points.
  const std::string sEmpty = HandMade("", 0, 0);
  ASSERT_TRUE(mgr.OpenMemory(sEmpty.data(), sEmpty.size()));
  EXPECT_EQ(mgr.GetRootDir()->GetFirstDir(), nullptr);
  EXPECT_EQ(mgr.GetRootDir()->GetFirstType(), nullptr);

  // After Term the header values read back as empty and there is no root directory.
  mgr.Term();
  EXPECT_STREQ(mgr.GetTitle(), "");
  EXPECT_EQ(mgr.GetMaxKeys(), 0u);
  EXPECT_EQ(mgr.GetRootDir(), nullptr);
}

TEST(KivRezMgr, OverlayReplacesAndAddsAndOnlyPrimaryHeaderIsTested) {
  rezpack::CRezWriter first;
  // Without comment or keys, A/X.PNG and A/Y.PNG hold seven bytes each.
  ASSERT_TRUE(first.AddItem("A/X.PNG", "first x"));
  ASSERT_TRUE(first.AddItem("A/Y.PNG", "first y"));
  const std::string sFirst = Build(first);
  rezpack::CRezWriter second;
  ASSERT_TRUE(second.AddItem("A/X.PNG", "second x", 0, "a longer comment", {1, 2, 3, 4, 5}));
  ASSERT_TRUE(second.AddItem("B/Z.KIF", "second z"));
  std::string sSecond = Build(second);
  sSecond[0] = 'J';  // an overlay's marker bytes and version are not tested
  rezpack::PatchLE32(sSecond, kRezOffVersion, 7);

  CKivRezMgr mgr;
  ASSERT_TRUE(mgr.OpenMemory(sFirst.data(), sFirst.size()));
  ASSERT_TRUE(mgr.OpenOverlayMemory(sSecond.data(), sSecond.size()));
  CKivRezDir* pRoot = mgr.GetRootDir();
  // Replacement matches the entry whose name and type are the same.
  EXPECT_EQ(DataOf(pRoot->FindItemByPath("a/x.png")), "second x");
  // A/Y.PNG, present only in the primary, survives the overlay.
  EXPECT_EQ(DataOf(pRoot->FindItemByPath("A/Y.PNG")), "first y");
  EXPECT_EQ(DataOf(pRoot->FindItemByPath("B/Z.KIF")), "second z");
  // After the overlay, A holds "second x" (8 bytes) and "first y" (7 bytes), 15 in all.
  EXPECT_EQ(pRoot->FindDir("A")->GetTotalSize(), 15u);
  // A successful overlay clears the sorted flag, but the version stays the primary's.
  EXPECT_FALSE(mgr.IsSorted());
  EXPECT_EQ(mgr.GetVersion(), 1u);
  // The maxima grow to the overlay's five keys and its 16-letter comment.
  EXPECT_EQ(mgr.GetMaxKeys(), 5u);
  EXPECT_EQ(mgr.GetMaxComment(), 16u);
  EXPECT_EQ(mgr.GetBackEndCount(), 2);

  // Exactly one X remains in its type table.
  int nCount = 0;
  // The type table is walked to prove the replaced X was unlinked, not left beside the new one.
  for (CKivRezItem* p = pRoot->FindDir("A")->FindType(PackTypeCode("PNG"))->GetFirstItem(); p; p = p->GetNextItem())
    ++nCount;
  EXPECT_EQ(nCount, 2);

  // A primary archive with the same damage is refused.
  CKivRezMgr other;
  // The same bytes as a primary fail the marker and version checks and leave no root.
  EXPECT_FALSE(other.OpenMemory(sSecond.data(), sSecond.size()));
  EXPECT_EQ(other.GetRootDir(), nullptr);
}

TEST(KivRezMgr, PrimaryHeaderChecks) {
  struct Case {
    const char* pszWhat;
    size_t nOffset;
    uint32_t nValue;
    bool bOpens;
  };
  const Case cases[] = {
      {"byte 1 free", 1, 'x', true},          {"byte 62 free", 62, 'x', true},
      {"byte 0 not CR", 0, 'x', false},       {"byte 63 not LF", 63, 'x', false},
      {"byte 126 not 0x1A", 126, 'x', false}, {"version 2", kRezOffVersion, 2, false},
  };
  for (const Case& c : cases) {
    std::string sArchive = HandMade("", 0, 0);
    // The version is a four-byte field; every other case overwrites a single byte.
    if (c.nOffset == kRezOffVersion)
      rezpack::PatchLE32(sArchive, c.nOffset, c.nValue);
    else
      sArchive[c.nOffset] = char(c.nValue);
    CKivRezMgr mgr;
    EXPECT_EQ(mgr.OpenMemory(sArchive.data(), sArchive.size()), c.bOpens) << c.pszWhat;
  }
  CKivRezMgr mgr;
  // One byte short of a header.
  const std::string sShort = HandMade("", 0, 0).substr(0, kRezHeaderSize - 1);
  EXPECT_FALSE(mgr.OpenMemory(sShort.data(), sShort.size()));
  EXPECT_FALSE(mgr.OpenMemory(nullptr, 0));
}

TEST(KivRezMgr, DuplicateEntriesInThePrimaryKeepTheFirst) {
  std::string sBlock;
  // X.PNG points at "first" (header, 5 bytes), x.PNG at "second" (header + 5, 6 bytes), and X.KIF
  // at "first" again.
  rezpack::AppendRezItemEntry(sBlock, kRezHeaderSize, 5, 0, 0, PackTypeCode("PNG"), "X");
  rezpack::AppendRezItemEntry(sBlock, kRezHeaderSize + 5, 6, 0, 0, PackTypeCode("PNG"), "x");
  rezpack::AppendRezItemEntry(sBlock, kRezHeaderSize, 5, 0, 0, PackTypeCode("KIF"), "X");
  // The 11 data bytes come first, so the root block starts at kRezHeaderSize + 11.
  const std::string sArchive = HandMade("firstsecond" + sBlock, kRezHeaderSize + 11, uint32_t(sBlock.size()));
  CKivRezMgr mgr;
  ASSERT_TRUE(mgr.OpenMemory(sArchive.data(), sArchive.size()));
  // "x" and "X" match, since names are compared ignoring case; in a primary the later duplicate is
  // dropped.
  EXPECT_EQ(DataOf(mgr.GetRootDir()->FindItemByPath("X.PNG")), "first");
  EXPECT_EQ(DataOf(mgr.GetRootDir()->FindItemByPath("X.KIF")), "first");  // another type is another item

  // Read as an overlay, the later entry wins.
  rezpack::CRezWriter base;
  ASSERT_TRUE(base.AddItem("X.PNG", "base"));
  const std::string sBase = Build(base);
  CKivRezMgr over;
  ASSERT_TRUE(over.OpenMemory(sBase.data(), sBase.size()));
  // The same archive used as an overlay: each of its entries replaces what came before, including
  // its own earlier duplicate, so "second" ends up in place.
  ASSERT_TRUE(over.OpenOverlayMemory(sArchive.data(), sArchive.size()));
  EXPECT_EQ(DataOf(over.GetRootDir()->FindItemByPath("X.PNG")), "second");
}

// Archives whose blocks point outside, overlap or loop; each must be refused without touching the tree.
std::vector<std::pair<std::string, std::string>> DamagedArchives() {
  std::vector<std::pair<std::string, std::string>> archives;
  // Absolute position of the first body byte, just after the header.
  const uint32_t nBody = kRezHeaderSize;

  std::string sItem;
  // An item called NEW.PNG over the four bytes "data" at the start of the body.
  rezpack::AppendRezItemEntry(sItem, nBody, 4, 0, 0, PackTypeCode("PNG"), "NEW");
  // The root block is the last thing in the archive, so one extra byte runs past its end.
  archives.push_back({"root block past the end", HandMade("data" + sItem, nBody + 4, uint32_t(sItem.size()) + 1)});
  // 0xFFFFFFF0 + 0x100 exceeds 32 bits and would wrap to 0xF0, so the bounds check must not be
  // fooled by wrapping.
  archives.push_back({"root block far past the end", HandMade("data" + sItem, 0xFFFFFFF0u, 0x100)});
  // Two bytes too small, so the block cuts the entry and the reader reports damage.
  archives.push_back({"entry cut by the block size", HandMade("data" + sItem, nBody + 4, uint32_t(sItem.size()) - 2)});

  std::string sFar;
  // 0xFFFFFF00 + 0x200 also overflows 32 bits.
  rezpack::AppendRezItemEntry(sFar, 0xFFFFFF00u, 0x200, 0, 0, PackTypeCode("PNG"), "NEW");
  archives.push_back({"item bytes past the end", HandMade(sFar, nBody, uint32_t(sFar.size()))});

  std::string sKeys = sItem;
  // Key count field of the item entry set to its largest value.
  rezpack::PatchLE32(sKeys, 24, 0xFFFFFFFFu);
  archives.push_back({"huge key count", HandMade("data" + sKeys, nBody + 4, uint32_t(sKeys.size()))});

  // Root holds NEW.PNG and a sub-directory whose block is the root block itself.
  std::string sCycle = sItem;
  rezpack::AppendRezDirEntry(sCycle, nBody + 4, 0, 0, "LOOP");
  // Offset 8 of the LOOP entry is its size field, patched to the size of the whole block once that
  // size is known, so LOOP names the root block exactly.
  rezpack::PatchLE32(sCycle, sItem.size() + 8, uint32_t(sCycle.size()));
  archives.push_back(
      {"sub-directory pointing at the root", HandMade("data" + sCycle, nBody + 4, uint32_t(sCycle.size()))});

  // ROOT -> A -> B -> A: a loop below the root.
  {
    std::string sA, sB, sRoot;
    const uint32_t nA = nBody;
    // Patching overwrites fixed-width fields, so sA keeps its size and nB stays correct.
    rezpack::AppendRezDirEntry(sA, 0, 0, 0, "B");  // patched below
    const uint32_t nB = nA + uint32_t(sA.size());
    rezpack::AppendRezDirEntry(sB, nA, uint32_t(sA.size()), 0, "A");
    // Offsets 4 and 8 of a directory entry hold its position and size; A's entry now points at B's
    // block.
    rezpack::PatchLE32(sA, 4, nB);
    rezpack::PatchLE32(sA, 8, uint32_t(sB.size()));
    const uint32_t nRoot = nB + uint32_t(sB.size());
    rezpack::AppendRezDirEntry(sRoot, nA, uint32_t(sA.size()), 0, "A");
    archives.push_back({"loop below the root", HandMade(sA + sB + sRoot, nRoot, uint32_t(sRoot.size()))});
  }

  // Two directories sharing one block.
  {
    std::string sShared, sRoot;
    rezpack::AppendRezItemEntry(sShared, nBody, 4, 0, 0, PackTypeCode("PNG"), "NEW");
    const uint32_t nShared = nBody + 4;
    rezpack::AppendRezDirEntry(sRoot, nShared, uint32_t(sShared.size()), 0, "ONE");
    // Both entries have the same position and size, so one block would be read twice.
    rezpack::AppendRezDirEntry(sRoot, nShared, uint32_t(sShared.size()), 0, "TWO");
    archives.push_back(
        {"two directories sharing a block",
         HandMade("data" + sShared + sRoot, nShared + uint32_t(sShared.size()), uint32_t(sRoot.size()))});
  }

  // A sub-directory block of junk inside its parent's.
  {
    std::string sRoot;
    // SUB's block begins one byte into the root's own entry, so it reads that entry shifted by one
    // byte, then zeros.
    rezpack::AppendRezDirEntry(sRoot, nBody + 1, 20, 0, "SUB");
    std::string sBody = sRoot + std::string(20, '\0');
    archives.push_back({"junk sub-directory block", HandMade(sBody, nBody, uint32_t(sRoot.size()))});
  }

  // Directories whose blocks point into one another: each is readable (zero bytes are empty item
  // entries), but together they are far larger than the archive.
  {
    // An all-zero item entry is the fixed fields plus the empty name's and comment's two NULs.
    constexpr uint32_t kZeroEntry = kRezItemEntryFixedSize + 2;
    constexpr uint32_t kEntries = 40;
    std::string sRoot;
    for (uint32_t i = 0; i < kEntries; ++i)
      rezpack::AppendRezDirEntry(sRoot, nBody + i * kZeroEntry, (kEntries - i) * kZeroEntry, 0,
                                 "D" + std::to_string(i));
    const std::string sZeros(kEntries * kZeroEntry, '\0');
    archives.push_back({"blocks pointing into one another",
                        HandMade(sZeros + sRoot, nBody + uint32_t(sZeros.size()), uint32_t(sRoot.size()))});
  }

  // Directories nested deeper than the limit.
  {
    std::string sBody;
    uint32_t nChildPos = 0, nChildSize = 0;
    // kRezMaxDirDepth + 2 blocks, each with one entry pointing at the block before it; the first
    // points at an empty block at position 0, and the last becomes the root.
    for (int i = 0; i <= kRezMaxDirDepth + 1; ++i) {
      std::string sBlock;
      rezpack::AppendRezDirEntry(sBlock, nChildPos, nChildSize, 0, "D");
      nChildPos = nBody + uint32_t(sBody.size());
      nChildSize = uint32_t(sBlock.size());
      sBody += sBlock;
    }
    archives.push_back({"nesting too deep", HandMade(sBody, nChildPos, nChildSize)});
  }
  return archives;
}

TEST(KivRezMgr, DamagedArchivesAreRefusedAndLeaveTheTreeIntact) {
  kivtest::TempDir tempDir;
  const std::string sLog = tempDir.Path("rez.log");
  // The log goes to a file so the refusal messages can be checked after the loop.
  ASSERT_TRUE(g_Log.Open(sLog.c_str()));

  rezpack::CRezWriter base;
  ASSERT_TRUE(base.AddItem("OLD.PNG", "old"));
  ASSERT_TRUE(base.AddItem("A/KEEP.PNG", "keep"));
  const std::string sBase = Build(base);

  for (const auto& [sWhat, sArchive] : DamagedArchives()) {
    // The exact size, so the sanitizer sees any read past the image.
    std::vector<char> image(sArchive.begin(), sArchive.end());
    CKivRezMgr primary;
    // A refused primary leaves no root and no back end.
    EXPECT_FALSE(primary.OpenMemory(image.data(), image.size())) << sWhat;
    EXPECT_EQ(primary.GetRootDir(), nullptr) << sWhat;
    EXPECT_EQ(primary.GetBackEndCount(), 0) << sWhat;

    CKivRezMgr mgr;
    ASSERT_TRUE(mgr.OpenMemory(sBase.data(), sBase.size()));
    // Tried as an overlay over a good base, each damaged archive must change nothing: the old
    // items stay, NEW.PNG and LOOP never appear, and the back-end count stays at one.
    EXPECT_FALSE(mgr.OpenOverlayMemory(image.data(), image.size())) << sWhat;
    EXPECT_EQ(DataOf(mgr.GetRootDir()->FindItemByPath("OLD.PNG")), "old") << sWhat;
    EXPECT_EQ(DataOf(mgr.GetRootDir()->FindItemByPath("A/KEEP.PNG")), "keep") << sWhat;
    EXPECT_EQ(mgr.GetRootDir()->FindItemByPath("NEW.PNG"), nullptr) << sWhat;
    EXPECT_EQ(mgr.GetRootDir()->FindDir("LOOP"), nullptr) << sWhat;
    EXPECT_EQ(mgr.GetBackEndCount(), 1) << sWhat;
    // A refused overlay keeps the sorted flag, unlike a successful one.
    EXPECT_TRUE(mgr.IsSorted()) << sWhat;
  }
  g_Log.Close();
  const std::string sLogText = tempDir.ReadFile("rez.log");
  // Each message is expected from at least one of the damaged archives.
  EXPECT_NE(sLogText.find("refused: directory block at"), std::string::npos) << sLogText;
  EXPECT_NE(sLogText.find("is reached twice"), std::string::npos) << sLogText;
  EXPECT_NE(sLogText.find("add up to more than the archive"), std::string::npos) << sLogText;
}

TEST(KivRezMgr, OverlayBeforePrimaryAndSecondPrimaryAreRefused) {
  kivtest::TempDir tempDir;
  rezpack::CRezWriter writer;
  ASSERT_TRUE(writer.AddItem("X.PNG", "x"));
  const std::string sArchive = Build(writer);
  tempDir.WriteFile("folder/Y.PNG", "y");
  CKivRezMgr mgr;
  // Overlays, from memory or a folder, need a primary first.
  EXPECT_FALSE(mgr.OpenOverlayMemory(sArchive.data(), sArchive.size()));
  EXPECT_FALSE(mgr.OpenOverlay(tempDir.Path("folder").c_str()));
  EXPECT_EQ(mgr.GetRootDir(), nullptr);
  EXPECT_EQ(mgr.GetBackEndCount(), 0);

  ASSERT_TRUE(mgr.OpenMemory(sArchive.data(), sArchive.size()));
  // While a primary is open, a second primary is refused whether it comes from memory or a folder.
  EXPECT_FALSE(mgr.OpenMemory(sArchive.data(), sArchive.size()));
  EXPECT_FALSE(mgr.Open(tempDir.Path("folder").c_str()));
  EXPECT_EQ(mgr.GetBackEndCount(), 1);
  mgr.CloseAll();
  // After CloseAll a folder can be the primary.
  EXPECT_TRUE(mgr.Open(tempDir.Path("folder").c_str()));
}

TEST(KivRezMgr, FilesOnDiskWithMixedCaseAndBackslashes) {
  kivtest::TempDir tempDir;
  rezpack::CRezWriter writer;
  ASSERT_TRUE(writer.AddItem("A/X.PNG", "from file"));
  ASSERT_TRUE(writer.WriteToFile(tempDir.Path("Data/Main.rez"))) << writer.GetError();
  rezpack::CRezWriter update;
  ASSERT_TRUE(update.AddItem("A/X.PNG", "updated"));
  ASSERT_TRUE(update.WriteToFile(tempDir.Path("Data/Update.rez")));

  CKivRezMgr mgr;
  // The path differs from the file's in case and uses backslashes, yet it opens, and GetPath gives
  // it back as passed.
  const std::string sPath = tempDir.GetPath() + "DATA\\main.REZ";
  ASSERT_TRUE(mgr.Open(sPath.c_str()));
  EXPECT_EQ(std::string(mgr.GetPath()), sPath);
  EXPECT_EQ(DataOf(mgr.GetRootDir()->FindItemByPath("A/X.PNG")), "from file");
  ASSERT_TRUE(mgr.OpenOverlay((tempDir.GetPath() + "data\\UPDATE.rez").c_str()));
  EXPECT_EQ(DataOf(mgr.GetRootDir()->FindItemByPath("A/X.PNG")), "updated");
  // A missing overlay is refused; after CloseAll, a missing primary is too.
  EXPECT_FALSE(mgr.OpenOverlay(tempDir.Path("Data/Missing.rez").c_str()));
  mgr.CloseAll();
  EXPECT_FALSE(mgr.Open(tempDir.Path("Data/Missing.rez").c_str()));
}

// An overlay checked against a digest is read from exactly the file that was checked: its name is not matched
// ignoring case, and a file renamed over it since, or a FIFO put in its place (which must not hold the open), is
// refused with the tree left as it was.
TEST(KivRezMgr, ACheckedOverlayIsReadOnlyFromTheFileThatWasChecked) {
  kivtest::TempDir tempDir;
  const auto pack = [&](const char* pszName, const char* pszText) {
    rezpack::CRezWriter writer;
    EXPECT_TRUE(writer.AddItem("A/X.PNG", pszText));
    EXPECT_TRUE(writer.WriteToFile(tempDir.Path(pszName))) << writer.GetError();
    return tempDir.Path(pszName);
  };
  const std::string sMain = pack("Main.rez", "main");
  const std::string sUpdate = pack("Update.rez", "checked");
  std::string sHex;
  uint64_t nSize = 0;
  plat::FileIdentity checked;
  // Besides the digest, this records the identity of the file, which OpenCheckedOverlay compares
  // later.
  ASSERT_TRUE(plat::Sha256HexOfFile(sUpdate, sHex, nSize, nullptr, nullptr, &checked));
  CKivRezMgr mgr;
  ASSERT_TRUE(mgr.Open(sMain.c_str()));

  // Refused because of the name's case alone, though lookups elsewhere ignore case.
  EXPECT_FALSE(mgr.OpenCheckedOverlay(tempDir.Path("UPDATE.rez").c_str(), checked));
  // Same name, different file: the identity no longer matches.
  std::filesystem::rename(pack("Other.rez", "swapped"), sUpdate);
  EXPECT_FALSE(mgr.OpenCheckedOverlay(sUpdate.c_str(), checked));
  std::filesystem::remove(sUpdate);
  // A FIFO in the file's place; the open must return instead of waiting for a writer.
  ASSERT_EQ(mkfifo(sUpdate.c_str(), 0644), 0);
  EXPECT_FALSE(mgr.OpenCheckedOverlay(sUpdate.c_str(), checked));
  EXPECT_EQ(DataOf(mgr.GetRootDir()->FindItemByPath("A/X.PNG")), "main");
  EXPECT_EQ(mgr.GetBackEndCount(), 1);

  std::filesystem::remove(sUpdate);
  pack("Update.rez", "checked again");
  // A new file needs its identity recorded again before it is accepted.
  ASSERT_TRUE(plat::Sha256HexOfFile(sUpdate, sHex, nSize, nullptr, nullptr, &checked));
  ASSERT_TRUE(mgr.OpenCheckedOverlay(sUpdate.c_str(), checked));
  EXPECT_EQ(DataOf(mgr.GetRootDir()->FindItemByPath("A/X.PNG")), "checked again");
  // GetPath now reports the most recently opened archive.
  EXPECT_EQ(std::string(mgr.GetPath()), sUpdate);
}

TEST(KivRezMgr, FolderArchiveWithMixedCaseNames) {
  kivtest::TempDir tempDir;
  tempDir.WriteFile("Content/Images/Button.png", "button");
  tempDir.WriteFile("Content/sounds/Click.OGG", "click");
  tempDir.WriteFile("Content/Data/Levels/L1.kif", "level one");
  tempDir.WriteFile("Content/README", "readme");
  for (int i = 0; i < 6; ++i)
    tempDir.WriteFile("Content/Many/F" + std::to_string(i) + ".TXT", "file " + std::to_string(i));

  CKivRezMgr mgr;
  // Lowercase with a trailing backslash, unlike the folder's actual name.
  ASSERT_TRUE(mgr.Open((tempDir.GetPath() + "content\\").c_str()));
  CKivRezDir* pRoot = mgr.GetRootDir();
  EXPECT_EQ(DataOf(pRoot->FindItemByPath("IMAGES/BUTTON.PNG")), "button");
  EXPECT_EQ(DataOf(pRoot->FindItemByPath("Sounds\\click.ogg")), "click");
  // A file two folders down can also be found from the root as one item whose name joins the
  // folder names with underscores.
  EXPECT_EQ(DataOf(pRoot->FindItem("DATA_LEVELS_L1", PackTypeCode("KIF"))), "level one");
  EXPECT_EQ(DataOf(pRoot->FindItemByPath("readme")), "readme");
  // Names are stored in upper case whatever the case on disk.
  EXPECT_EQ(pRoot->FindDir("images")->GetName(), "IMAGES");
  EXPECT_EQ(pRoot->FindItemByPath("images/button.png")->GetName(), "BUTTON");

  // Loose files are opened on demand, never more than the limit plus one at once.
  auto* pFolder = static_cast<CKivRezFileDirectoryEmulation*>(mgr.GetCurrentRezFile());
  for (int i = 0; i < 6; ++i) {
    CKivRezItem* pItem = pRoot->FindItemByPath(("MANY/F" + std::to_string(i) + ".TXT").c_str());
    EXPECT_EQ(DataOf(pItem), "file " + std::to_string(i));
    // Freeing each item's data lets its file be closed, which keeps the count bounded.
    pItem->FreeData();
    EXPECT_LE(pFolder->GetOpenCount(), kRezOpenFileLimit + 1);
  }
  EXPECT_EQ(DataOf(pRoot->FindItemByPath("MANY/F0.TXT")), "file 0");  // reopened after being closed

  // A loose file that vanished after the mount reads as nothing.
  CKivRezItem* pReadme = pRoot->FindItemByPath("README");
  pReadme->FreeData();
  std::remove(tempDir.Path("Content/README").c_str());
  // With its data freed and its file gone, a read yields nothing instead of failing the test.
  EXPECT_EQ(pReadme->GetData(), nullptr);

  // A folder overlay replaces and adds.
  tempDir.WriteFile("Patch/images/BUTTON.PNG", "patched");
  tempDir.WriteFile("Patch/New/N.KIF", "new");
  // The overlay folder is named in lower case, though its files mix cases.
  ASSERT_TRUE(mgr.OpenOverlay(tempDir.Path("patch").c_str()));
  EXPECT_EQ(DataOf(pRoot->FindItemByPath("IMAGES/BUTTON.PNG")), "patched");
  EXPECT_EQ(DataOf(pRoot->FindItemByPath("NEW/N.KIF")), "new");
  EXPECT_EQ(DataOf(pRoot->FindItemByPath("SOUNDS/CLICK.OGG")), "click");
}

// Counts the questions a failed file operation asks.
class CCountingRezMgr : public CKivRezMgr {
public:
  // Counts each call; returning false gives up on the operation, as the test below expects one
  // call per failure.
  bool OnIoError() override {
    ++m_nErrors;
    return false;
  }
  int m_nErrors = 0;
};

TEST(KivRezMgr, FailedFileOperationsAskOnceAndAreNotRetried) {
  kivtest::TempDir tempDir;
  tempDir.WriteFile("Folder/GONE.TXT", "soon gone");
  CCountingRezMgr mgr;
  ASSERT_TRUE(mgr.Open(tempDir.Path("Folder").c_str()));
  CKivRezItem* pItem = mgr.GetRootDir()->FindItemByPath("GONE.TXT");
  ASSERT_NE(pItem, nullptr);
  std::remove(tempDir.Path("Folder/GONE.TXT").c_str());
  EXPECT_EQ(pItem->GetData(), nullptr);
  // One failed read asks once.
  EXPECT_EQ(mgr.m_nErrors, 1);
  char sz[4];
  // ReadPrefix returns the byte count read, zero here, and asks once more.
  EXPECT_EQ(pItem->ReadPrefix(4, sz), 0u);
  EXPECT_EQ(mgr.m_nErrors, 2);
}

TEST(KivRezMgr, HeldItemsOutliveReplacementAndClose) {
  rezpack::CRezWriter first;
  ASSERT_TRUE(first.AddItem("DIR/X.PNG", "first"));
  ASSERT_TRUE(first.AddItem("DIR/Y.PNG", "why"));
  const std::string sFirst = Build(first);
  rezpack::CRezWriter second;
  ASSERT_TRUE(second.AddItem("DIR/X.PNG", "second"));
  const std::string sSecond = Build(second);

  CKivRezMgr mgr;
  ASSERT_TRUE(mgr.OpenMemory(sFirst.data(), sFirst.size()));
  CKivRezItem* pHeld = mgr.GetRootDir()->FindItemByPath("DIR/X.PNG");
  CKivRezItem* pCached = mgr.GetRootDir()->FindItemByPath("DIR/Y.PNG");
  ASSERT_NE(pHeld, nullptr);
  // Held references keep both items alive past replacement and CloseAll.
  pHeld->AddRef();
  pCached->AddRef();
  // Y's bytes are loaded now, before anything is closed.
  ASSERT_NE(pCached->GetData(), nullptr);

  ASSERT_TRUE(mgr.OpenOverlayMemory(sSecond.data(), sSecond.size()));
  // The overlay creates a new item object rather than reusing the held one.
  EXPECT_NE(mgr.GetRootDir()->FindItemByPath("DIR/X.PNG"), pHeld);
  EXPECT_EQ(DataOf(pHeld), "first");  // the replaced item still reads its own archive
  // The path name is kept in lower case.
  EXPECT_EQ(pHeld->GetPathName(), "dir/x.png");

  pHeld->FreeData();
  mgr.CloseAll();
  // Its data was freed and its archive has closed, so it cannot be read again.
  EXPECT_EQ(pHeld->GetData(), nullptr);  // its archive is closed
  EXPECT_EQ(pHeld->GetDir(), nullptr);
  EXPECT_EQ(pHeld->GetPathName(), "dir/x.png");
  // Bytes loaded before CloseAll stay readable by the holder.
  EXPECT_EQ(DataOf(pCached), "why");  // cached bytes stay with the holder
  // Each hold is dropped; Release returns null for both.
  EXPECT_EQ(pHeld->Release(), nullptr);
  EXPECT_EQ(pCached->Release(), nullptr);
}

TEST(KivRezMgr, EmbeddedArchives) {
  // The test program embeds "PRE" (a packed folder) and "UPDATE" as resources of type "REZFILE".
  CKivRezMgr mgr;
  // OpenFromResource adds an overlay, so it needs a primary first.
  EXPECT_FALSE(mgr.OpenFromResource("UPDATE"));  // no primary yet
  ASSERT_TRUE(mgr.OpenPreResource());
  EXPECT_EQ(DataOf(mgr.GetRootDir()->FindItemByPath("INFO/STARTUP.KIF")), "[Startup]\nMode=1\n");
  EXPECT_FALSE(mgr.OpenFromResource("NOSUCH"));
  // Empty and null resource names are refused, as is an unknown one.
  EXPECT_FALSE(mgr.OpenFromResource(""));
  EXPECT_FALSE(mgr.OpenFromResource(nullptr));
  // The resource name matches ignoring case.
  ASSERT_TRUE(mgr.OpenFromResource("update"));
  EXPECT_EQ(DataOf(mgr.GetRootDir()->FindItemByPath("INFO/STARTUP.KIF")), "[Startup]\nMode=2\n");
}

}  // namespace
