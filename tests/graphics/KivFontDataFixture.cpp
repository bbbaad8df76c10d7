// Builds small font data files in memory: text line, number line, XML part, image block and glyph records.
#include "tests/graphics/KivFontDataFixture.h"

#include <cstdio>

namespace kivtest {

namespace {

// Appends the value as four bytes, lowest first, through an unsigned cast so a negative keeps its
// two's-complement bits: 1000 becomes E8 03 00 00 and -64 becomes C0 FF FF FF.
void PutInt(std::vector<uint8_t>& out, int32_t nValue) {
  const auto u = static_cast<uint32_t>(nValue);
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// Returns one FontChar element for the glyph. uPos is the glyph's byte offset in the image block,
// the bitmap and slot attributes come from the glyph's fields, and the fixed attributes carry the
// same constants the binary records repeat. The kerning count is printed from the vector before
// the pairs are appended, so it always equals the number of KerningValues elements that follow.
std::string GlyphXml(const KfdGlyph& glyph, uint32_t uPos) {
  char sz[1024];
  std::snprintf(sz, sizeof(sz),
                "<FontChar ImagePosInBlock=\"%u\"><FontCharGlyphInfo Char=\"%u\">"
                "<BitmapInfo BGLeft=\"%d\" BGTop=\"%d\" Rows=\"%d\" Width=\"%d\" Pitch=\"%d\"/>"
                "<SlotInfo MetricsHoriBearingX=\"%d\" MetricsHoriBearingY=\"%d\" MetricsWidth=\"%d\" "
                "MetricsHeight=\"%d\" AdvanceX=\"%d\" AdvanceY=\"0\" Format=\"1651078259\" LinearHoriAdvance=\"0\" "
                "LSBDelta=\"0\" RSBDelta=\"0\"/><MiscInfo TransformDeltaX=\"0\" TransformDeltaY=\"0\"/>"
                "<KerningInformation NumKerningValues=\"%zu\"><KerningValuesArray>",
                uPos, glyph.uChar, glyph.nBGLeft, glyph.nBGTop, glyph.nRows, glyph.nWidth, glyph.nPitch,
                glyph.nBearingX, glyph.nBearingY, glyph.nMetricsWidth, glyph.nMetricsHeight, glyph.nAdvanceX,
                glyph.kerning.size());
  std::string s = sz;
  // Each triple becomes one KerningValues element in LeftChar, AdjX, AdjY order. The buffer is
  // reused only after its first content has been copied into s.
  for (const auto& pair : glyph.kerning) {
    std::snprintf(sz, sizeof(sz), "<KerningValues LeftChar=\"%d\" AdjX=\"%d\" AdjY=\"%d\"/>", pair[0], pair[1],
                  pair[2]);
    s += sz;
  }
  return s + "</KerningValuesArray></KerningInformation></FontCharGlyphInfo></FontChar>";
}

}  // namespace

// 'A' keeps the struct defaults: an 8-row bitmap with a 6-byte pitch, filled with 255, and a
// 7-pixel advance. 'B' copies it, then takes 5 rows of 128 with a top of 5. The space has a
// zero-byte bitmap and a 4-pixel advance (256 in 1/64 pixel).
std::vector<KfdGlyph> SampleGlyphs() {
  KfdGlyph a;
  a.uChar = 'A';
  a.nFill = 255;
  KfdGlyph b = a;
  b.uChar = 'B';
  b.nFill = 128;
  b.nRows = 5;
  b.nBGTop = 5;
  b.kerning = {{'A', -64, 0}};
  KfdGlyph space;
  space.uChar = ' ';
  space.nRows = space.nWidth = space.nPitch = 0;
  space.nMetricsWidth = space.nMetricsHeight = 0;
  space.nAdvanceX = 4 * 64;
  return {a, b, space};
}

// The file is laid out in this order: the text line, three NULs, the colon-led number line ending
// in a newline, two NULs, the blanks, the XML part, the image block, and the glyph records when
// bBinary is set. The lengths in the number line cover only the XML and the block, never the
// blanks.
std::vector<uint8_t> BuildKfd(const KfdSpec& spec) {
  std::vector<uint8_t> block;
  std::vector<uint32_t> positions;
  // Each glyph's bitmap is rows times pitch bytes of its fill value, laid end to end. Its start
  // offset is kept for both the XML and the records. For SampleGlyphs, 'A' takes 48 bytes at 0,
  // 'B' 30 bytes at 48 and the space 0 bytes at 78, giving a 78-byte block.
  for (const KfdGlyph& glyph : spec.glyphs) {
    positions.push_back(static_cast<uint32_t>(block.size()));
    block.insert(block.end(), static_cast<size_t>(glyph.nRows) * static_cast<size_t>(glyph.nPitch), glyph.nFill);
  }

  char sz[512];
  std::snprintf(sz, sizeof(sz),
                "<FontSize SizeX=\"1024\" SizeY=\"1024\"><FaceInfo SizeMetricsAscender=\"%d\" "
                "SizeMetricsDescender=\"%d\" SizeMetricsHeight=\"%d\" FaceSizeMetricsXPPem=\"16\" "
                "FaceSizeMetricsYPPem=\"16\" UnitsPerEM=\"1024\" BBoxXMin=\"-64\" BBoxXMax=\"1024\" AutoHint=\"0\">"
                "<AvailableFaceSizeInformation AvailableSizes=\"0\"><AvailableFaceSizesArray/>"
                "</AvailableFaceSizeInformation></FaceInfo><FontCharCollection>",
                spec.nAscender, spec.nDescender, spec.nHeight);
  std::string sSize = sz;
  // Every size element repeats all glyphs with the same block offsets, so extra sizes add XML but
  // no image bytes.
  for (size_t i = 0; i < spec.glyphs.size(); ++i)
    sSize += GlyphXml(spec.glyphs[i], positions[i]);
  sSize += "</FontCharCollection></FontSize>";
  std::string sXml = "<KivFontData><KivFontSettings/><FontFileCollection><FontFile FontFileName=\"" + spec.sFileName +
                     "\" FontUserName=\"Tiny\"><FontFamilySettingsVersionCollection>"
                     "<FontFamilySettingsVersion FontInternalFamilyName=\"Tiny\" FontInternalStyleName=\"Book\" " +
                     spec.sVersionAttributes + "><FontSizeCollection>";
  // nSizes identical copies of the size element; the reader tests use two to build a file that
  // must be refused.
  for (int i = 0; i < spec.nSizes; ++i)
    sXml += sSize;
  sXml +=
      "</FontSizeCollection></FontFamilySettingsVersion></FontFamilySettingsVersionCollection></FontFile>"
      "</FontFileCollection></KivFontData>";

  std::vector<uint8_t> out;
  const std::string sTextLine = "Vellacor font data (.kfd)";
  out.insert(out.end(), sTextLine.begin(), sTextLine.end());
  out.insert(out.end(), 3, 0);
  std::string sNumbers = ":";
  // Number 0 is 1, number 5 is the XML length, number 6 is the block length and number 7 is the
  // binary flag; all others are 0.
  const uint32_t auNumbers[12] = {
      1, 0, 0, 0, 0, static_cast<uint32_t>(sXml.size()), static_cast<uint32_t>(block.size()), spec.bBinary ? 1u : 0u,
      0, 0, 0, 0};
  // The first number takes 8 hex columns and each later one a space plus 8, so number i's digits
  // start 1 + 9i bytes after the colon. After the colon the line is 8 + 11 × 9 characters plus the
  // newline, 108 bytes in all. %8X pads small values with spaces on the left.
  for (int i = 0; i < 12; ++i) {
    std::snprintf(sz, sizeof(sz), i == 0 ? "%8X" : " %8X", auNumbers[i]);
    sNumbers += sz;
  }
  sNumbers += "\n";
  out.insert(out.end(), sNumbers.begin(), sNumbers.end());
  out.insert(out.end(), 2, 0);
  out.insert(out.end(), spec.sBlanksBeforeXml.begin(), spec.sBlanksBeforeXml.end());
  out.insert(out.end(), sXml.begin(), sXml.end());
  out.insert(out.end(), block.begin(), block.end());
  // Tail layout: a record count, then for each glyph twenty integers (80 bytes), 16 zero bytes,
  // the kerning count at byte 96, 12 bytes per pair and 16 more zero bytes. A glyph with k pairs
  // therefore takes 116 + 12k bytes. The sample glyphs take 116 + 128 + 116 = 360 bytes after the
  // 4-byte count.
  if (spec.bBinary) {
    PutInt(out, static_cast<int32_t>(spec.glyphs.size()));
    for (size_t i = 0; i < spec.glyphs.size(); ++i) {
      const KfdGlyph& g = spec.glyphs[i];
      for (int32_t n : {static_cast<int32_t>(positions[i]),
                        static_cast<int32_t>(g.uChar),
                        g.nBGLeft,
                        g.nBGTop,
                        g.nRows,
                        g.nWidth,
                        g.nPitch,
                        g.nBearingX,
                        g.nBearingY,
                        g.nMetricsWidth,
                        g.nMetricsHeight,
                        g.nAdvanceX,
                        0,
                        1651078259,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0})
        PutInt(out, n);
      out.insert(out.end(), 16, 0);
      PutInt(out, static_cast<int32_t>(g.kerning.size()));
      for (const auto& pair : g.kerning)
        for (int32_t n : pair)
          PutInt(out, n);
      out.insert(out.end(), 16, 0);
    }
  }
  return out;
}

}  // namespace kivtest
