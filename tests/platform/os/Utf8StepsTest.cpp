// Steps through UTF-8 as dialogs draw it: a well-formed character or a byte of none, forward, back and in cuts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/Utf8Steps.h"
#include "platform/os/Utf8Text.h"

namespace {

using namespace plat;

// Well-formed characters of one to four bytes among the ill-formed forms: overlong "/" (C0 AF, E0 80 AF), an encoded
// surrogate, a value past U+10FFFF, a cut euro sign and a lone following byte: a step for each of their bytes.
const std::string kMixed = std::string("a") + "\xC0\xAF" + "\xC3\xA9" + "\xE0\x80\xAF" + "\xE2\x82\xAC" +
                           "\xED\xA0\x80" + "\xF0\x9F\x98\x80" + "\xF4\x90\x80\x80" + "\xE2\x82" + "y" + "\x80" + "z";
const std::vector<size_t> kStepEnds = {1, 2, 3, 5, 6, 7, 8, 11, 12, 13, 14, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27};

TEST(Utf8StepsTest, StepsForwardAndBackMeetAtTheSameBoundaries) {
  std::vector<size_t> forward;
  for (size_t nAt = 0; nAt < kMixed.size(); nAt += Utf8StepLength(kMixed, nAt))
    forward.push_back(nAt + Utf8StepLength(kMixed, nAt));
  EXPECT_EQ(forward, kStepEnds);
  EXPECT_EQ(Utf8StepCount(kMixed), kStepEnds.size());
  EXPECT_EQ(Utf8StepLength(kMixed, kMixed.size()), 0u);

  std::vector<size_t> backward;
  for (size_t nAt = kMixed.size(); nAt > 0; nAt = Utf8StepBefore(kMixed, nAt))
    backward.insert(backward.begin(), nAt);
  EXPECT_EQ(backward, kStepEnds);
  EXPECT_EQ(Utf8StepBefore(kMixed, 0), 0u);
}

TEST(Utf8StepsTest, AFitEndsOnAStepAndGoesOnPastIllFormedBytes) {
  const struct {
    size_t nMostBytes;
    size_t nMostSteps;
    size_t nFit;
  } kCases[] = {
      {4, SIZE_MAX, 3},          // the e-acute at 3..5 does not fit whole
      {5, SIZE_MAX, 5},          // past the overlong form, whose bytes are kept
      {17, SIZE_MAX, 14},        // not into the four-byte character
      {SIZE_MAX, 3, 3},          // three steps: "a" and the two bytes of the overlong form
      {SIZE_MAX, 4, 5},          // and the e-acute
      {SIZE_MAX, SIZE_MAX, 27},  // all of it
      {0, SIZE_MAX, 0},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(Utf8StepFit(kMixed, c.nMostBytes, c.nMostSteps), c.nFit) << c.nMostBytes << " " << c.nMostSteps;
}

TEST(Utf8StepsTest, TextForDisplayReplacesEachIllFormedByte) {
  const std::string kFffd = "\xEF\xBF\xBD";
  EXPECT_EQ(Utf8ForDisplay("a\xC0\xAF"
                           "b"),
            "a" + kFffd + kFffd + "b");
  EXPECT_EQ(Utf8ForDisplay("\xE2\x82"), kFffd + kFffd);
  EXPECT_EQ(Utf8ForDisplay("\xC3\xA9\xE2\x82\xAC"), "\xC3\xA9\xE2\x82\xAC");
}

}  // namespace
