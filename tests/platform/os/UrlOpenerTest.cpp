// Links go to the opener as one argument, and only http and https links go at all.
#include <gtest/gtest.h>

#include "platform/os/UrlOpener.h"

namespace {

std::vector<std::string> g_LastArgv;
// This stands in for the launch: it keeps the argument list and reports success, so what OpenUrl
// answers comes only from its own checks.
bool RecordLaunch(const std::vector<std::string>& argv) {
  g_LastArgv = argv;
  return true;
}

TEST(UrlOpenerTest, AcceptsOnlyHttpLinksAndPassesThemWhole) {
  plat::SetUrlLauncher(&RecordLaunch);
  struct Case {
    const char* pszUrl;
    bool bOpened;
  };
  const Case cases[] = {
      {"https://www.example.com/store?item=1&x=$(id)", true},
      {"HTTP://example.com", true},
      {"http://", false},
      {"https:///path", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"-https://example.com", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--help", false},
  };
  for (const Case& c : cases) {
    // The list is cleared for each case, so a refused link is shown to have launched nothing.
    g_LastArgv.clear();
    EXPECT_EQ(plat::OpenUrl(c.pszUrl), c.bOpened) << c.pszUrl;
    if (c.bOpened) {
      // The link is one argument after xdg-open, kept whole with its &, $( and query.
      EXPECT_EQ(g_LastArgv, (std::vector<std::string>{"xdg-open", c.pszUrl}));
    } else {
      EXPECT_TRUE(g_LastArgv.empty());
    }
  }
  // A link of 3020 bytes is refused for its length alone.
  EXPECT_FALSE(plat::OpenUrl("https://example.com/" + std::string(3000, 'a')));
  plat::SetUrlLauncher(nullptr);
}

}  // namespace
