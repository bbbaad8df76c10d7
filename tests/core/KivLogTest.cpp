// The log: disabled logs stay silent, every line reaches the file, and writers on many threads never mix lines.
#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Src/core/KivLog.h"
#include "tests/support/TempDir.h"

namespace {

std::vector<std::string> SplitLines(const std::string& sText) {
  std::vector<std::string> lines;
  std::istringstream in(sText);
  for (std::string sLine; std::getline(in, sLine);)
    lines.push_back(sLine);
  return lines;
}

TEST(KivLogTest, OutsideTextIsEscapedIntoOneLineAndCut) {
  const struct {
    std::string sText;
    size_t nMost;
    std::string sLogged;
  } cases[] = {
      {"plain text, UTF-8 \xC3\xA9 kept", 512, "plain text, UTF-8 \xC3\xA9 kept"},
      {"a\nb\r\tc", 512, "a\\nb\\r\\tc"},
      {std::string("nul") + '\0' + "one\x01" + "del\x7F", 512, "nul\\x00one\\x01del\\x7F"},
      {"back\\slash\\n", 512, "back\\\\slash\\\\n"},  // a written escape stays told apart
      {"0123456789", 4, "0123..."},
      // The C1 controls (a terminal's CSI among them) in UTF-8 or alone, and bytes that start no UTF-8 character,
      // are shown by value; a character cut at the end is too.
      {"csi \xC2\x9B"
       "31m, \x9B"
       "31m, \xC2\xA0 kept",
       512, "csi \\xC2\\x9B31m, \\x9B31m, \xC2\xA0 kept"},
      {"lone \xC3 and \xFF\xE2\x82\xAC", 512, "lone \\xC3 and \\xFF\xE2\x82\xAC"},
      {"cut \xE2\x82\xAC", 6, "cut \\xE2\\x82..."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Kiv_EscapeLogText(c.sText, c.nMost), c.sLogged) << c.sText;
}

// Only well-formed UTF-8 reaches the log as it is, by the string's own decoder: every byte of a form it refuses is
// shown by value, so that no terminal reads an overlong U+009B (E0 82 9B) as its CSI, and the byte after is looked at
// afresh. A character cut by the limit is shown by value too.
TEST(KivLogTest, OnlyWellFormedUtf8IsKeptAndEveryOtherByteIsShownByValue) {
  const struct {
    const char* pszWhat;
    std::string sText;
    size_t nMost;
    std::string sLogged;
  } cases[] = {
      {"two, three and four bytes", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", 512,
       "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"the edges of the ranges", "\xC2\xA0 \xED\x9F\xBF \xEE\x80\x80 \xEF\xBF\xBF \xF4\x8F\xBF\xBF", 512,
       "\xC2\xA0 \xED\x9F\xBF \xEE\x80\x80 \xEF\xBF\xBF \xF4\x8F\xBF\xBF"},
      {"the C1 controls", "\xC2\x80 \xC2\x9B \xC2\x9F", 512, "\\xC2\\x80 \\xC2\\x9B \\xC2\\x9F"},
      {"an overlong CSI in three bytes",
       "\xE0\x82\x9B"
       "31m",
       512, "\\xE0\\x82\\x9B31m"},
      {"an overlong CSI in four bytes",
       "\xF0\x80\x82\x9B"
       "31m",
       512, "\\xF0\\x80\\x82\\x9B31m"},
      {"overlong two-byte forms", "\xC0\xAF \xC1\x9B", 512, "\\xC0\\xAF \\xC1\\x9B"},
      {"surrogates", "\xED\xA0\x80 \xED\xBF\xBF", 512, "\\xED\\xA0\\x80 \\xED\\xBF\\xBF"},
      {"past U+10FFFF", "\xF4\x90\x80\x80 \xF5\x80\x80\x80", 512, "\\xF4\\x90\\x80\\x80 \\xF5\\x80\\x80\\x80"},
      {"a bad form before a good character", "\xED\xA0\xC3\xA9", 512, "\\xED\\xA0\xC3\xA9"},
      {"a character cut by the end", "end \xF0\x9F\x98", 512, "end \\xF0\\x9F\\x98"},
      {"a character cut by the limit", "ab\xF0\x9F\x98\x80", 4, "ab\\xF0\\x9F..."},
      {"a bad form cut by the limit", "ab\xE0\x82\x9B", 4, "ab\\xE0\\x82..."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Kiv_EscapeLogText(c.sText, c.nMost), c.sLogged) << c.pszWhat;
}

// Whatever a line's arguments carry, the file gets no control byte but the line's own line ends and tabs, and no byte
// of a malformed character; text the escaper made is written as it is, never escaped twice.
TEST(KivLogTest, EveryLineIsWrittenByTheWritersRule) {
  kivtest::TempDir dir;
  CKivLog log;
  ASSERT_TRUE(log.Open(dir.Path("a.log").c_str()));
  const std::string sOutside = "\x1B[31m\xE0\x82\x9B\xC2\x9B\r\\x41 \xC3\xA9";
  log.Printf("raw %s\tend\n", sOutside.c_str());
  log.Printf("escaped %s\n", Kiv_EscapeLogText(sOutside + "\nforged").c_str());
  EXPECT_EQ(dir.ReadFile("a.log"),
            "raw \\x1B[31m\\xE0\\x82\\x9B\\xC2\\x9B\\r\\x41 \xC3\xA9\tend\n"
            "escaped \\x1B[31m\\xE0\\x82\\x9B\\xC2\\x9B\\r\\\\x41 \xC3\xA9\\nforged\n");
}

TEST(KivLogTest, DisabledOrNullLogWritesNothing) {
  kivtest::TempDir dir;
  CKivLog log;
  log.Printf("lost %d\n", 1);
  CKivLog::PrintfChecked(nullptr, "lost %d\n", 2);
  ASSERT_TRUE(log.Open(dir.Path("a.log").c_str()));
  log.Close();
  log.Printf("after close\n");
  EXPECT_EQ(dir.ReadFile("a.log"), "");
  EXPECT_FALSE(log.IsEnabled());
}

TEST(KivLogTest, EachLineIsOnDiskAtOnceAndASecondOpenKeepsTheFirstFile) {
  kivtest::TempDir dir;
  CKivLog log;
  dir.WriteFile("a.log", "old\n");
  ASSERT_TRUE(log.Open(dir.Path("a.log").c_str()));
  log.Printf("one %s\n", "x");
  EXPECT_EQ(dir.ReadFile("a.log"), "old\none x\n");
  EXPECT_FALSE(log.Open(dir.Path("b.log").c_str()));
  log.Output("two\n");
  CKivLog::PrintfChecked(&log, "three %i\n", 3);
  EXPECT_EQ(dir.ReadFile("a.log"), "old\none x\ntwo\nthree 3\n");
  EXPECT_EQ(dir.ReadFile("b.log"), "");
  // Disable on a closed log changes nothing; the log can be opened again afterwards.
  log.Close();
  log.Disable();
  EXPECT_TRUE(log.Open(dir.Path("b.log").c_str()));
  log.Printf("again\n");
  EXPECT_EQ(dir.ReadFile("b.log"), "again\n");
}

TEST(KivLogTest, OpenFailsAndStaysDisabledWhenTheFileCannotBeOpenedOrThePathDoesNotFit) {
  kivtest::TempDir dir;
  CKivLog log;
  EXPECT_FALSE(log.Open(dir.Path("missing-folder/a.log").c_str()));
  EXPECT_FALSE(log.IsEnabled());
  const std::string sLong = dir.GetPath() + std::string(kKivLogPathSize, 'x');
  EXPECT_FALSE(log.Open(sLong.c_str()));
  EXPECT_FALSE(log.IsEnabled());
  // A null path enables the log without a file.
  EXPECT_TRUE(log.Open(nullptr));
  log.Printf("nowhere\n");
  EXPECT_TRUE(log.IsEnabled());
}

TEST(KivLogTest, OpenTraceFileOpensTheGlobalLog) {
  kivtest::TempDir dir;
  ASSERT_TRUE(OpenTraceFile(dir.Path("trace.log").c_str()));
  EXPECT_FALSE(OpenTraceFile(dir.Path("other.log").c_str()));
  g_Log.Printf("hello\n");
  g_Log2.Printf("never\n");
  g_Log.Close();
  EXPECT_EQ(dir.ReadFile("trace.log"), "hello\n");
  EXPECT_FALSE(g_Log2.IsEnabled());
}

TEST(KivLogTest, EightThreadsWriteEveryLineIntact) {
  kivtest::TempDir dir;
  CKivLog log;
  ASSERT_TRUE(log.Open(dir.Path("mt.log").c_str()));
  constexpr int kThreads = 8;
  constexpr int kLines = 200;
  const std::string sPayload(60, '#');
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&log, &sPayload, t] {
      for (int i = 0; i < kLines; ++i)
        log.Printf("thread %d line %d %s end\n", t, i, sPayload.c_str());
    });
  for (auto& thread : threads)
    thread.join();
  log.Close();

  const std::vector<std::string> lines = SplitLines(dir.ReadFile("mt.log"));
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
  std::vector<int> next(kThreads, 0);
  for (const std::string& sLine : lines) {
    int t = -1, i = -1;
    char szPayload[128] = {};
    ASSERT_EQ(std::sscanf(sLine.c_str(), "thread %d line %d %127s end", &t, &i, szPayload), 3) << sLine;
    ASSERT_TRUE(t >= 0 && t < kThreads) << sLine;
    EXPECT_EQ(i, next[t]++) << "lines of one thread stay in order";
    EXPECT_EQ(sPayload, std::string(szPayload));
    EXPECT_EQ(sLine, "thread " + std::to_string(t) + " line " + std::to_string(i) + " " + sPayload + " end");
  }
}

// The last words of a handler that ends the process go past the lock, while other threads write: they land as a
// line of their own between whole lines, and a log that is off takes none.
TEST(KivLogTest, ALineWrittenNowLandsWholeBetweenTheLinesOtherThreadsWrite) {
  kivtest::TempDir dir;
  CKivLog log;
  EXPECT_FALSE(log.WriteLineNow("before the log is open\n"));
  ASSERT_TRUE(log.Open(dir.Path("now.log").c_str()));
  constexpr int kThreads = 4;
  constexpr int kLines = 300;
  std::atomic<bool> bWritten{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&log, t] {
      for (int i = 0; i < kLines; ++i)
        log.Printf("thread %d line %d of the run\n", t, i);
    });
  bWritten = log.WriteLineNow("window: the connection was lost; the program ends (status 74)\n");
  for (auto& thread : threads)
    thread.join();
  log.Close();
  EXPECT_FALSE(log.WriteLineNow("after the close\n"));

  EXPECT_TRUE(bWritten);
  const std::vector<std::string> lines = SplitLines(dir.ReadFile("now.log"));
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines + 1));
  int nLastWords = 0;
  for (const std::string& sLine : lines) {
    if (sLine == "window: the connection was lost; the program ends (status 74)") {
      ++nLastWords;
      continue;
    }
    int t = -1, i = -1;
    ASSERT_EQ(std::sscanf(sLine.c_str(), "thread %d line %d of the run", &t, &i), 2) << sLine;
    EXPECT_EQ(sLine, "thread " + std::to_string(t) + " line " + std::to_string(i) + " of the run");
  }
  EXPECT_EQ(nLastWords, 1);
}

TEST(KivLogTest, CloseWhileOtherThreadsWriteLeavesOnlyWholeLines) {
  kivtest::TempDir dir;
  CKivLog log;
  ASSERT_TRUE(log.Open(dir.Path("close.log").c_str()));
  std::atomic<int> nWritten{0};
  std::atomic<bool> bStop{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      while (!bStop.load()) {
        log.Printf("some text that must not be cut\n");
        nWritten.fetch_add(1);
      }
    });
  while (nWritten.load() < 50)
    std::this_thread::yield();
  log.Close();
  bStop = true;
  for (auto& thread : threads)
    thread.join();
  for (const std::string& sLine : SplitLines(dir.ReadFile("close.log")))
    EXPECT_EQ(sLine, "some text that must not be cut");
}

std::vector<std::string>* g_pCaptured = nullptr;
void CaptureSink(const char* pszText) {
  g_pCaptured->push_back(pszText);
}

TEST(KivLogTest, DebugPrintfCutsTextToItsBufferAndNeverTouchesTheLog) {
  std::vector<std::string> captured;
  g_pCaptured = &captured;
  const KivDebugPrintSink pOld = SetDebugPrintSink(&CaptureSink);

  DebugPrintf(nullptr);
  DebugPrintf("n=%d\n", 7);
  DebugPrintf("%s", std::string(600, 'a').c_str());
  // A format longer than 128 characters gets four times its length.
  const std::string sLongFormat = std::string(129, 'f') + "%s";
  DebugPrintf(sLongFormat.c_str(), std::string(1000, 'b').c_str());

  SetDebugPrintSink(pOld);
  g_pCaptured = nullptr;
  ASSERT_EQ(captured.size(), 3u);
  EXPECT_EQ(captured[0], "n=7\n");
  EXPECT_EQ(captured[1], std::string(511, 'a'));
  EXPECT_EQ(captured[2].size(), 131u * 4 - 1);
  EXPECT_EQ(captured[2], std::string(129, 'f') + std::string(131 * 4 - 1 - 129, 'b'));
}

}  // namespace
