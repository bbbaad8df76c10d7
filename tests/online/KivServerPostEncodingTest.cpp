// Body forms: the octal escape, the simpbin and kivenc1 wrappings round trip, and form values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "online/KivServerPostEncoding.h"

namespace {

// Tests the body encodings. EscapeOctal turns '=', '&', brackets and bytes such as 0x7F and 0xC8
// into a backslash and three octal digits, doubles a backslash, and fails without room. Kivenc1
// puts two letters per byte and a check byte behind a 39-character prefix, and unwrapping verifies
// the check. Simpbin copies any bytes one for one behind its own 39-character prefix.
// EncodeFormValue percent-encodes all but unreserved bytes. The Escape helper fills its buffer
// with '#', gives EscapeOctal one place less than its size, and returns an empty string on
// failure.
std::string Escape(const std::string& sText, size_t nCapacity, bool* pbOk) {
  std::vector<char> out(nCapacity + 1, '#');
  *pbOk = EscapeOctal(out.data(), sText.c_str(), nCapacity);
  return *pbOk ? std::string(out.data()) : std::string();
}

TEST(KivServerPostEncodingTest, OctalEscapeEscapesFormCharactersAndNeedsRoomForEach) {
  struct Case {
    std::string sText;
    std::string sExpect;
  } const cases[] = {
      {"a=b&c", "a\\075b\\046c"},  // the eleven-character golden
      {"[x]", "\\133x\\135"},
      {"a\\b", "a\\\\b"},
      {"\x7f\xc8", "\\177\\310"},
      {"plain text 123", "plain text 123"},
      {"", ""},
  };
  // The capacity is the escaped length plus one for the zero; one place less must fail, even for
  // the empty string, whose zero alone needs that place.
  for (const Case& c : cases) {
    bool bOk = false;
    // '=' is octal 075 and '&' is 046, and each escaped byte grows by three places, so "a=b&c"
    // becomes 11 characters.
    EXPECT_EQ(Escape(c.sText, c.sExpect.size() + 1, &bOk), c.sExpect) << c.sText;
    EXPECT_TRUE(bOk);
    Escape(c.sText, c.sExpect.size(), &bOk);  // no room for the zero
    EXPECT_FALSE(bOk) << c.sText;
  }
  EXPECT_EQ(std::string("a\\075b\\046c").size(), 11u);
  bool bOk = true;
  Escape("ab=", 5, &bOk);  // "ab" fits, the escape needs four more places
  EXPECT_FALSE(bOk);
  // EscapeOctalCopy sizes its own buffer; each 0xFF becomes \377 and '=' becomes \075.
  auto pCopy = EscapeOctalCopy("\xff\xff=");
  ASSERT_NE(pCopy, nullptr);
  EXPECT_STREQ(pCopy.get(), "\\377\\377\\075");
}

TEST(KivServerPostEncodingTest, Kivenc1RoundTripsTextAndRejectsABadCheck) {
  for (const std::string& sText : {std::string("A"), std::string("key=value&x=1"), std::string(4096, 'q')}) {
    // Twice the size plus kKivWrapExtra gives room for every wrapping here.
    std::vector<char> wrapped(2 * sText.size() + kKivWrapExtra);
    ASSERT_TRUE(WrapBodyKivenc1(wrapped.size(), wrapped.data(), sText.c_str()));
    EXPECT_EQ(std::strncmp(wrapped.data(), "action=decrypt&type=kivenc1&key=0&data=", 39), 0);
    // Two letters for each text byte plus one pair for the check byte: "A" wraps to 39 + 4 = 43
    // characters.
    EXPECT_EQ(std::strlen(wrapped.data()), 39 + 2 * (sText.size() + 1));
    std::vector<char> out(sText.size() + 1);
    EXPECT_TRUE(UnwrapReplyKivenc1(out.size(), wrapped.data(), out.data()));
    EXPECT_EQ(std::string(out.data()), sText);

    // A trailing line break is ignored.
    std::string sWithBreak = std::string(wrapped.data()) + "\r\n";
    EXPECT_TRUE(UnwrapReplyKivenc1(out.size(), sWithBreak.c_str(), out.data()));
    EXPECT_EQ(std::string(out.data()), sText);
    // One byte too small for text and zero fails.
    std::vector<char> small(sText.size());
    EXPECT_FALSE(UnwrapReplyKivenc1(small.size(), wrapped.data(), small.data()));
  }
  char out[8];
  // Eight places cannot hold even the 39-character prefix.
  EXPECT_FALSE(WrapBodyKivenc1(sizeof(out), out, ""));
  // 39 + 6 + 3 = 48 places leave 9 after the prefix, one short of the 10 that "abc" needs.
  char tight[39 + 2 * 3 + 3];
  EXPECT_FALSE(WrapBodyKivenc1(sizeof(tight), tight, "abc"));  // room after the prefix below 2 x 3 + 4

  // Flip the last letter pair (the check byte): the caller's buffer then holds the raw reply, cut.
  std::vector<char> wrapped(64);
  ASSERT_TRUE(WrapBodyKivenc1(wrapped.size(), wrapped.data(), "hi"));
  std::string sBad(wrapped.data());
  // Swapping the last letter between 'r' and 'v' always changes it, so the check byte no longer
  // matches.
  sBad[sBad.size() - 1] = sBad[sBad.size() - 1] == 'r' ? 'v' : 'r';
  char raw[20];
  EXPECT_FALSE(UnwrapReplyKivenc1(sizeof(raw), sBad.c_str(), raw));
  // After a failed check, the buffer holds the first 19 characters of the reply and the zero.
  EXPECT_EQ(std::string(raw), sBad.substr(0, sizeof(raw) - 1));
}

TEST(KivServerPostEncodingTest, SimpbinRoundTripsAnyBytes) {
  std::vector<std::vector<uint8_t>> bodies = {{0x41}, {0, 1, 0, 0, 255, 0, 7}, std::vector<uint8_t>(4096)};
  // i * 131 + 7, taken modulo 256, fills the large body with varied bytes, zero included.
  for (size_t i = 0; i < bodies.back().size(); ++i)
    bodies.back()[i] = static_cast<uint8_t>(i * 131 + 7);
  for (const auto& body : bodies) {
    std::vector<uint8_t> wrapped(body.size() + kKivWrapExtra);
    const int32_t nLength = WrapBodySimpbin(wrapped.data(), body.data(), static_cast<int32_t>(body.size()));
    // Simpbin adds only the 39-character prefix and writes one byte out per byte in.
    ASSERT_EQ(nLength, static_cast<int32_t>(39 + body.size()));
    EXPECT_EQ(std::memcmp(wrapped.data(), "action=decrypt&type=simpbin&key=0&data=", 39), 0);
    std::vector<uint8_t> out(body.size());
    size_t nDecoded = 0;
    ASSERT_TRUE(UnwrapReplySimpbin(out.data(), out.size(), reinterpret_cast<const char*>(wrapped.data()),
                                   static_cast<size_t>(nLength), &nDecoded));
    EXPECT_EQ(nDecoded, body.size());
    EXPECT_EQ(out, body);
    // A buffer one byte short of the body makes unwrapping fail.
    if (body.size() > 1) {
      EXPECT_FALSE(UnwrapReplySimpbin(out.data(), body.size() - 1, reinterpret_cast<const char*>(wrapped.data()),
                                      static_cast<size_t>(nLength)));
    }
  }
  uint8_t out[64];
  const std::string sThreeEquals = "action=decrypt&type=simpbin&key=0data";
  // With the '=' before data missing, the prefix has only three equals signs and is refused.
  EXPECT_FALSE(UnwrapReplySimpbin(out, sizeof(out), sThreeEquals.data(), sThreeEquals.size()));
  const std::string sNotWrapped = "retval=ok&a=b&c=d&e=f";
  // A plain reply without the prefix is refused.
  EXPECT_FALSE(UnwrapReplySimpbin(out, sizeof(out), sNotWrapped.data(), sNotWrapped.size()));
  // A zero-length body gives length 0.
  EXPECT_EQ(WrapBodySimpbin(out, reinterpret_cast<const uint8_t*>("x"), 0), 0);
}

TEST(KivServerPostEncodingTest, FormValuesKeepOnlyUnreservedBytes) {
  struct Case {
    std::string sValue;
    std::string sExpect;
  } const cases[] = {
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b", "a%20b"},
      {"x@y.com", "x%40y.com"},
      {"a=1&b=2+3", "a%3D1%26b%3D2%2B3"},
      {std::string("\0\xff/", 3), "%00%FF%2F"},
      {"", ""},
  };
  // Letters, digits and - . _ ~ stay as they are; every other byte, zero and '+' included, becomes
  // % followed by two upper-case hex digits.
  for (const Case& c : cases)
    EXPECT_EQ(EncodeFormValue(c.sValue), c.sExpect) << c.sValue;
}

}  // namespace
