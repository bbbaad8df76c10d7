// Files embedded at build time are found by name and type, ignoring case.
#include <gtest/gtest.h>

#include <string_view>

#include "platform/os/Resources.h"

namespace {

TEST(ResourcesTest, FindsEmbeddedFileByNameAndType) {
  auto data = plat::FindEmbeddedResource("SAMPLE", "text");
  ASSERT_TRUE(data.has_value());
  const std::string_view sText(reinterpret_cast<const char*>(data->data()), data->size());
  EXPECT_EQ(sText, "embedded sample\n");
  EXPECT_EQ(data->data()[data->size()], 0);  // NUL after the bytes
  EXPECT_FALSE(plat::FindEmbeddedResource("Sample", "KIFFILE").has_value());
  EXPECT_FALSE(plat::FindEmbeddedResource("Other", "TEXT").has_value());
}

}  // namespace
