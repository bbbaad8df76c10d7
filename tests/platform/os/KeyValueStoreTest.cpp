// The registry stand-in keeps strings and numbers apart and survives awkward values.
#include <gtest/gtest.h>

#include "platform/os/KeyValueStore.h"
#include "tests/support/TempDir.h"

namespace {

TEST(KeyValueStoreTest, StringsAndDwordsRoundTrip) {
  kivtest::TempDir dir;
  plat::KeyValueStore store(dir.Path("registry.ini"));
  const std::string sKey = "Software\\Morvane\\Vellacor";
  EXPECT_EQ(store.GetString(sKey, "Version"), std::nullopt);

  ASSERT_TRUE(store.SetString(sKey, "Version", "1.0.2"));
  // Leading and trailing blanks, quotes and backslashes must all come back exactly as they were
  // stored.
  ASSERT_TRUE(store.SetString(sKey, "Path", "  \"C:\\Games\" "));
  // The largest 32-bit value checks that a dword loses neither sign nor width on the round trip.
  ASSERT_TRUE(store.SetDword(sKey, "Runs", 0xFFFFFFFFu));
  // Value names match without regard to case.
  EXPECT_EQ(store.GetString(sKey, "version"), "1.0.2");
  EXPECT_EQ(store.GetString(sKey, "Path"), "  \"C:\\Games\" ");
  EXPECT_EQ(store.GetDword(sKey, "Runs"), 0xFFFFFFFFu);
  EXPECT_EQ(store.GetDword(sKey, "Version"), std::nullopt);  // a string is not a number
  EXPECT_EQ(store.GetString(sKey, "Runs"), std::nullopt);

  // A second store on the same file sees what the first wrote, and the first then sees the
  // second's delete, so reads reflect the file rather than a copy taken earlier.
  plat::KeyValueStore reopened(dir.Path("registry.ini"));
  EXPECT_EQ(reopened.GetString(sKey, "Version"), "1.0.2");
  ASSERT_TRUE(reopened.DeleteValue(sKey, "Version"));
  EXPECT_EQ(store.GetString(sKey, "Version"), std::nullopt);
  EXPECT_FALSE(store.SetString(sKey, "Bad", "two\nlines"));
}

}  // namespace
