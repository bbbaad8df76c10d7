// The archive writer and rezpack: names it refuses, layout, folder packing read back item for item, and listing.
#include "tools/rezpack/RezWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "tests/support/TempDir.h"

namespace {

TEST(RezWriter, RefusesNamesTheFormatCannotHold) {
  struct Case {
    const char* pszPath;
    bool bOk;
  };
  // Every case runs against the same writer in order, so a name can be refused for clashing with
  // one accepted earlier. The table shows a four-letter extension accepted and a seven-letter one
  // refused.
  const Case cases[] = {
      {"A/B/NAME.PNG", true},
      {"a\\b\\Name.png", false},  // same item as the first, ignoring case
      {"NAME", true},
      {"DIR/A.B.KIF", true},
      {"DIR/MY_FILE.PNG", false},
      {"DIR/FILE.JPEG", true},
      {"DIR/FILE.TOOLONG", false},
      {"DIR/.PNG", false},
      {"", false},
      {"BAD:DIR/X.PNG", false},
      {"DIR/", true},  // an item named DIR at the root
  };
  rezpack::CRezWriter writer;
  for (const Case& c : cases)
    EXPECT_EQ(writer.AddItem(c.pszPath, "x"), c.bOk) << c.pszPath << ": " << writer.GetError();
  EXPECT_FALSE(writer.AddItem("X.PNG", "x", 0, std::string("a\0b", 3)));
}

TEST(RezWriter, LayoutPutsEveryBlockAfterTheDataAndTheRootLast) {
  rezpack::CRezWriter writer;
  writer.SetTitle("Layout");
  writer.SetTime(42);
  // B is added before A, yet the block is sorted and the listing puts A first.
  ASSERT_TRUE(writer.AddItem("B/Z.PNG", "zz", 7));
  ASSERT_TRUE(writer.AddItem("A/Y.PNG", "yyy", 8, "note", {5, 6}));
  ASSERT_TRUE(writer.AddDir("EMPTY"));
  std::string sArchive;
  ASSERT_TRUE(writer.Build(sArchive));

  KivRezHeader header;
  ASSERT_TRUE(Kiv_ParseRezHeader(reinterpret_cast<const uint8_t*>(sArchive.data()), sArchive.size(), header));
  EXPECT_TRUE(header.IsValid());
  EXPECT_STREQ(header.m_szTitle, "Layout");
  EXPECT_EQ(header.m_nArchiveTime, 42u);
  // The item data sits right after the header with nothing in between: "zz" (2) + "yyy" (3) = 5
  // bytes.
  EXPECT_EQ(header.m_nEndOfItems, kRezHeaderSize + 5);
  // The root block ends exactly at the archive's last byte, so nothing follows it.
  EXPECT_EQ(header.m_nRootPos + header.m_nRootSize, sArchive.size());
  EXPECT_GE(header.m_nRootPos, header.m_nEndOfItems);
  // Two keys, from the {5, 6} given to Y.PNG.
  EXPECT_EQ(header.m_nMaxKeys, 2u);
  EXPECT_EQ(header.m_nMaxDirName, 6u);  // "EMPTY" + 1
  // Names count the part before the dot plus one, like "EMPTY" + 1 above: "Y" or "Z" gives 2. The
  // comment "note" counts 4, with nothing added.
  EXPECT_EQ(header.m_nMaxItemName, 2u);
  EXPECT_EQ(header.m_nMaxComment, 4u);
  EXPECT_TRUE(header.m_bSorted);

  std::string sListing;
  ASSERT_TRUE(rezpack::ListArchive(sArchive, sListing));
  EXPECT_EQ(sListing,
            "title: \"Layout\"\n"
            "version 1, time 42, sorted yes\n"
            "A/\n"
            "  Y.PNG  3 bytes  \"note\"\n"
            "B/\n"
            "  Z.PNG  2 bytes\n"
            "EMPTY/\n");

  // A listing names damage instead of walking past it.
  std::string sDamaged = sArchive;
  // Claiming one byte more than the root has makes the block run past the archive's end.
  rezpack::PatchLE32(sDamaged, kRezOffRootSize, header.m_nRootSize + 1);
  EXPECT_FALSE(rezpack::ListArchive(sDamaged, sListing));
  EXPECT_NE(sListing.find("!!"), std::string::npos);
  // A buffer shorter than a header also fails.
  EXPECT_FALSE(rezpack::ListArchive("short", sListing));
}

// The listing goes to a terminal: the archive's title, names and comments are its own bytes and are shown escaped.
TEST(RezWriter, ListingShowsTheArchivesOwnWordsEscaped) {
  // The blocks are built by hand, past the writer's name checks, so bytes it would refuse reach
  // the listing.
  std::string sBlock;
  rezpack::AppendRezDirEntry(sBlock, 0, 0, 0, "D\x1B[2J");
  rezpack::AppendRezItemEntry(sBlock, 0, 0, 0, kRezFirstItemId, 0, "N\nCKivForged",
                              "c\xE0\x82\x9B"
                              "31m\\");
  rezpack::AppendRezItemEntry(sBlock, 0, 0, 0, kRezFirstItemId + 1, 0, "S\xED\xA0\x80");
  // Type codes of ESC [2J, C2 9B 2J (the one-byte CSI) and a line feed.
  rezpack::AppendRezItemEntry(sBlock, 0, 0, 0, kRezFirstItemId + 2, 0x1B5B324A, "E");
  rezpack::AppendRezItemEntry(sBlock, 0, 0, 0, kRezFirstItemId + 3, 0xC29B324A, "C");
  rezpack::AppendRezItemEntry(sBlock, 0, 0, 0, kRezFirstItemId + 4, 0x0A46, "L");
  rezpack::RezHeaderFields fields;
  fields.sTitle = "T\x1B[31m";
  // The root follows the header at once and there is no item data, so items end where the header
  // does.
  fields.nRootPos = kRezHeaderSize;
  fields.nRootSize = uint32_t(sBlock.size());
  fields.nEndOfItems = kRezHeaderSize;
  const std::string sArchive = rezpack::MakeRezHeader(fields) + sBlock;

  std::string sListing;
  ASSERT_TRUE(rezpack::ListArchive(sArchive, sListing));
  // Each such byte shows as \xNN, a line feed as \n, and a backslash doubled. Nothing the archive
  // holds can break a line of the listing or pass for an escape the listing made itself.
  EXPECT_EQ(sListing,
            "title: \"T\\x1B[31m\"\n"
            "version 1, time 0, sorted yes\n"
            "D\\x1B[2J/\n"
            "N\\nCKivForged  0 bytes  \"c\\xE0\\x82\\x9B31m\\\\\"\n"
            "S\\xED\\xA0\\x80  0 bytes\n"
            "E.\\x1B[2J  0 bytes\n"
            "C.\\xC2\\x9B2J  0 bytes\n"
            "L.\\nF  0 bytes\n");
}

TEST(RezPack, PackedFolderReadsBackItemForItem) {
  kivtest::TempDir tempDir;
  struct File {
    const char* pszPath;
    const char* pszLookup;
    const char* pszData;
  };
  // The lookups differ from the file paths in case, and one in its separators, so they test the
  // names the archive really answers to.
  const File files[] = {
      {"src/Images/Button.png", "IMAGES/BUTTON.PNG", "png bytes"},
      {"src/Images/Ui/Back.KAM", "images/ui/back.kam", "kam bytes"},
      {"src/Towns/Town001/Plots.kif", "TOWNS_TOWN001_PLOTS.KIF", "plots"},
      {"src/readme", "README", ""},
  };
  for (const File& f : files)
    tempDir.WriteFile(f.pszPath, f.pszData);
  // A dot file is left out; the HIDDEN lookup and the count of 4 check this.
  tempDir.WriteFile("src/.hidden", "skipped");

  const std::string sOut = tempDir.Path("out/content.rez");
  // Paths are single-quoted for the shell, and the packer's output is discarded.
  const std::string sCommand = std::string(KIV_REZPACK_PATH) + " --title 'Sample Content' --time 1234 '" +
                               tempDir.Path("src") + "' '" + sOut + "' > /dev/null";
  ASSERT_EQ(std::system(sCommand.c_str()), 0);

  CKivRezMgr mgr;
  ASSERT_TRUE(mgr.Open(sOut.c_str()));
  EXPECT_STREQ(mgr.GetTitle(), "Sample Content");
  EXPECT_EQ(mgr.GetArchiveTime(), 1234u);
  int nItems = 0;
  for (const File& f : files) {
    CKivRezItem* pItem = mgr.GetRootDir()->FindItemByPath(f.pszLookup);
    ASSERT_NE(pItem, nullptr) << f.pszLookup;
    EXPECT_EQ(pItem->GetSize(), std::string(f.pszData).size()) << f.pszLookup;
    if (pItem->GetSize() > 0) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(pItem->GetData()), pItem->GetSize()), f.pszData);
    }
    EXPECT_EQ(pItem->GetTime(), 1234u);  // the time given stands for the files' own
    ++nItems;
  }
  EXPECT_EQ(mgr.GetRootDir()->FindItemByPath("HIDDEN"), nullptr);
  EXPECT_EQ(nItems, 4);

  const std::string sList = std::string(KIV_REZPACK_PATH) + " --list '" + sOut + "' > /dev/null";
  EXPECT_EQ(std::system(sList.c_str()), 0);
  // The archive is closed before the same file is packed again.
  mgr.Term();

  // With a time given, files written again at another time pack to the same archive byte for byte; without one,
  // each item keeps its file's own time.
  const std::string sFirst = tempDir.ReadFile("out/content.rez");
  // Button.png is dated back 30 hours, so its own time can no longer match a repacked archive by
  // chance.
  std::filesystem::last_write_time(tempDir.Path("src/Images/Button.png"),
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(30));
  ASSERT_EQ(std::system(sCommand.c_str()), 0);
  EXPECT_EQ(tempDir.ReadFile("out/content.rez"), sFirst);
  const std::string sOwnTimes =
      std::string(KIV_REZPACK_PATH) + " '" + tempDir.Path("src") + "' '" + tempDir.Path("own.rez") + "' > /dev/null";
  ASSERT_EQ(std::system(sOwnTimes.c_str()), 0);
  CKivRezMgr own;
  ASSERT_TRUE(own.Open(tempDir.Path("own.rez").c_str()));
  // Without --time the item carries its file's time, which is later than 1234.
  EXPECT_GT(own.GetRootDir()->FindItemByPath("IMAGES/BUTTON.PNG")->GetTime(), 1234u);

  // A name the format cannot hold fails the whole pack, and nothing is written.
  tempDir.WriteFile("bad/My_File.png", "x");
  const std::string sBad =
      std::string(KIV_REZPACK_PATH) + " '" + tempDir.Path("bad") + "' '" + tempDir.Path("bad.rez") + "' 2> /dev/null";
  EXPECT_NE(std::system(sBad.c_str()), 0);
  // ReadFile answers "" for a missing file, so this checks that no archive was left behind.
  EXPECT_EQ(tempDir.ReadFile("bad.rez"), "");
}

}  // namespace
