// Scrambler: round trips, the fixed tables, tamper detection, capacities and the hex helpers.
#include "Src/core/KivScrambler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Gives ScrambleToText room for 2n + 4 characters and trims at the first NUL; "(failed)" contains
// characters that are not lower-case letters, so the tests on letters and lengths fail loudly
// instead of passing by accident.
std::string Scramble(const std::vector<uint8_t>& data) {
  std::string text(2 * data.size() + 4, '\0');
  if (!ScrambleToText(data.data(), static_cast<int32_t>(data.size()), text.data(), static_cast<int32_t>(text.size())))
    return "(failed)";
  text.resize(std::strlen(text.c_str()));
  return text;
}

// Unscrambles into a buffer of the given capacity followed by a guard byte; false on failure.
bool Unscramble(const std::string& text, std::vector<uint8_t>& out, int32_t nCapacity) {
  // Index nCapacity is the guard, filled with 0xEE; any write past the capacity changes it, and
  // the vector is then cut to the length reported.
  out.assign(static_cast<size_t>(nCapacity) + 1, 0xEE);  // one guard byte past the capacity
  int32_t nLength = -1;
  if (!UnscrambleFromText(text.c_str(), out.data(), nCapacity, &nLength))
    return false;
  EXPECT_EQ(out[static_cast<size_t>(nCapacity)], 0xEE) << "wrote past the capacity";
  out.resize(static_cast<size_t>(nLength));
  return true;
}

// Each single byte becomes 4 letters: 2 for the byte and 2 for the check byte, and each decodes
// back into a capacity of exactly 1.
TEST(KivScramblerTest, EveryByteRoundTripsAsFourLetters) {
  for (int v = 0; v < 256; ++v) {
    const std::vector<uint8_t> data{static_cast<uint8_t>(v)};
    const std::string text = Scramble(data);
    ASSERT_EQ(text.size(), 4u);
    for (char ch : text)
      EXPECT_TRUE(ch >= 'a' && ch <= 'z');
    std::vector<uint8_t> back;
    ASSERT_TRUE(Unscramble(text, back, 1)) << v;
    EXPECT_EQ(back, data);
  }
}

TEST(KivScramblerTest, RandomDataRoundTrips) {
  std::mt19937 rng(1234);
  // Lengths run from 2 to 4380 (438000 / 100), with a fixed seed so every run scrambles the same
  // data.
  for (size_t nLength : {2u, 7u, 64u, 1000u, 438000u / 100}) {
    std::vector<uint8_t> data(nLength);
    for (uint8_t& b : data)
      b = static_cast<uint8_t>(rng());
    const std::string text = Scramble(data);
    // Two letters per byte plus two for the check byte: 7 bytes give 16 letters.
    ASSERT_EQ(text.size(), 2 * (nLength + 1));
    std::vector<uint8_t> back;
    ASSERT_TRUE(Unscramble(text, back, static_cast<int32_t>(nLength)));
    EXPECT_EQ(back, data);
  }
}

// These literal outputs pin the tables down; any change to a table or to the check byte changes at
// least one of them.
TEST(KivScramblerTest, TablesAreFixedForGood) {
  // Saves, profiles and enciphered info files written by earlier builds must stay readable.
  EXPECT_EQ(Scramble({'V', 'e', 'l', 'l', 'a', 'c', 'o', 'r'}), "pnuvdlmjjltwodsjud");
  EXPECT_EQ(Scramble({0x00}), "oumj");
  EXPECT_EQ(Scramble({0x00, 0xFF, 0x10}), "ouyaujtn");
}

// Trailing newlines, spaces, a tab and a digit after the letters are skipped, and the 3 bytes
// still come back.
TEST(KivScramblerTest, TrailingNonLettersAreIgnored) {
  const std::string text = Scramble({1, 2, 3});
  std::vector<uint8_t> back;
  for (const char* pszTail : {"\n", "  \r\n", "\t0"}) {
    ASSERT_TRUE(Unscramble(text + pszTail, back, 3)) << pszTail;
    EXPECT_EQ(back, (std::vector<uint8_t>{1, 2, 3}));
  }
}

// Every position of the 50 letters made from 24 bytes is replaced by each of the other 25 letters,
// 1250 tries in all; at least 1250 - 25 = 1225 must be refused.
TEST(KivScramblerTest, AnyChangedLetterIsAlmostAlwaysCaught) {
  std::mt19937 rng(99);
  std::vector<uint8_t> data(24);
  for (uint8_t& b : data)
    b = static_cast<uint8_t>(rng());
  const std::string text = Scramble(data);
  int nTried = 0;
  int nCaught = 0;
  std::vector<uint8_t> back;
  for (size_t i = 0; i < text.size(); ++i) {
    for (char ch = 'a'; ch <= 'z'; ++ch) {
      if (ch == text[i])
        continue;
      std::string changed = text;
      changed[i] = ch;
      ++nTried;
      if (!Unscramble(changed, back, static_cast<int32_t>(data.size())))
        ++nCaught;
    }
  }
  // One check byte lets about 1 in 256 changes through; letters outside an alphabet never pass.
  EXPECT_GE(nCaught, nTried - nTried / 50) << nCaught << " of " << nTried;
}

TEST(KivScramblerTest, ForeignCharactersFailInsteadOfIndexingPastTheTables) {
  const std::string text = Scramble({5, 6, 7, 8});
  std::vector<uint8_t> back;
  // Changes every letter but the last to a letter outside both alphabets, punctuation, two high
  // bytes (negative where char is signed) and an upper-case letter, and each change must make the
  // call fail.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    for (char ch : {'e', '#', '\x80', '\xff', 'A'}) {  // 'e' is in neither alphabet
      std::string changed = text;
      changed[i] = ch;
      EXPECT_FALSE(Unscramble(changed, back, 4)) << "position " << i << " char " << int(ch);
    }
  }
}

// Five bytes need a capacity of 14: 13 is refused, although 12 letters and a NUL would fit in it.
TEST(KivScramblerTest, CapacityLimits) {
  const std::vector<uint8_t> data{1, 2, 3, 4, 5};
  char szText[32];
  EXPECT_TRUE(ScrambleToText(data.data(), 5, szText, 2 * 5 + 4));
  EXPECT_FALSE(ScrambleToText(data.data(), 5, szText, 2 * 5 + 3));

  // The unscrambled data needs exactly its own length; one byte short is refused.
  std::vector<uint8_t> back;
  // The decoded data needs a capacity of exactly its 5 bytes; 4 and 0 are both refused.
  EXPECT_TRUE(Unscramble(szText, back, 5));
  EXPECT_FALSE(Unscramble(szText, back, 4));
  EXPECT_FALSE(Unscramble(szText, back, 0));
}

// Null pointers, a zero or negative length, empty text, a single letter and text made only of line
// breaks all fail; only the length pointer may be null.
TEST(KivScramblerTest, BadArguments) {
  const uint8_t data[2] = {1, 2};
  char szText[16];
  uint8_t out[16];
  EXPECT_FALSE(ScrambleToText(nullptr, 2, szText, 16));
  EXPECT_FALSE(ScrambleToText(data, 2, nullptr, 16));
  EXPECT_FALSE(ScrambleToText(data, 0, szText, 16));
  EXPECT_FALSE(ScrambleToText(data, -1, szText, 16));
  EXPECT_FALSE(UnscrambleFromText(nullptr, out, 16, nullptr));
  EXPECT_FALSE(UnscrambleFromText("oumj", nullptr, 16, nullptr));
  EXPECT_FALSE(UnscrambleFromText("", out, 16, nullptr));
  EXPECT_FALSE(UnscrambleFromText("o", out, 16, nullptr));
  EXPECT_FALSE(UnscrambleFromText("\n\n", out, 16, nullptr));
  EXPECT_TRUE(UnscrambleFromText("oumj", out, 16, nullptr));  // no length wanted
}

TEST(KivScramblerTest, TextWithoutTerminatorIsReadOnlyUpToTheLimit) {
  const std::string text = Scramble({42, 43});
  // Exactly the letters, no NUL after them (ASan would catch a read past the end).
  std::vector<char> block(text.begin(), text.end());
  uint8_t out[2];
  int32_t nLength = 0;
  // The last argument limits reading to the 4 letters, so no terminator is needed after them.
  ASSERT_TRUE(UnscrambleFromText(block.data(), out, 2, &nLength, block.size()));
  EXPECT_EQ(nLength, 2);
  EXPECT_EQ(out[0], 42);
  EXPECT_EQ(out[1], 43);
}

TEST(KivScramblerTest, HexEncodeAndDecode) {
  const uint8_t data[2] = {0x00, 0xAB};
  char szHex[5];
  // Two lower-case digits per byte plus a NUL fill the 5-byte szHex.
  ASSERT_TRUE(HexEncode(szHex, data, 2));
  EXPECT_STREQ(szHex, "00ab");

  uint8_t out[3] = {0xEE, 0xEE, 0xEE};
  // Upper-case digits decode too: "00AB" gives 0x00 and 0xAB.
  ASSERT_TRUE(HexDecode("00AB", 4, out));
  EXPECT_EQ(out[0], 0x00);
  EXPECT_EQ(out[1], 0xAB);
  // Five digits give two pairs, "7f" and "z1"; 'z' counts as 0, so the second byte is 0x01, and
  // out[2] keeps its 0xEE.
  ASSERT_TRUE(HexDecode("7fz1c", 5, out));  // 'z' counts as 0; the odd last digit is ignored
  EXPECT_EQ(out[0], 0x7F);
  EXPECT_EQ(out[1], 0x01);
  EXPECT_EQ(out[2], 0xEE);

  EXPECT_FALSE(HexEncode(szHex, data, 0));
  EXPECT_FALSE(HexEncode(nullptr, data, 2));
  EXPECT_FALSE(HexDecode("00", 0, out));
  EXPECT_FALSE(HexDecode(nullptr, 2, out));
}

TEST(KivScramblerTest, LetterFormAndInverseLookup) {
  const uint8_t bytes[3] = {0x00, 0x5A, 0xFF};
  char szLetters[7];
  // Each byte becomes two letters, so 3 bytes need 6 letters and a NUL in 7 bytes.
  ASSERT_TRUE(BytesToLetters(szLetters, bytes, 3));
  uint8_t back[3] = {};
  ASSERT_TRUE(LettersToBytes(szLetters, 6, back));
  EXPECT_EQ(std::memcmp(back, bytes, 3), 0);
  // One letter from outside the alphabet makes the whole decode fail.
  szLetters[2] = 'e';
  EXPECT_FALSE(LettersToBytes(szLetters, 6, back));
  EXPECT_FALSE(BytesToLetters(szLetters, bytes, 0));

  // table[i] = 255 - i, so value 200 sits at index 55; once it is overwritten, the lookup returns
  // 0 for a value it cannot find.
  uint8_t table[256];
  for (int i = 0; i < 256; ++i)
    table[i] = static_cast<uint8_t>(255 - i);
  EXPECT_EQ(InverseLookup(table, 0), 255);
  EXPECT_EQ(InverseLookup(table, 200), 55);
  table[55] = 0;  // 200 is no longer in the table
  EXPECT_EQ(InverseLookup(table, 200), 0);
}

}  // namespace
