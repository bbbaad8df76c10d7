// Atlas description fixtures for the tests: master XML, element XML and binary KAT bytes.
#pragma once

#include <cstdint>
#include <string>

namespace kivtest {

// Builds a master description that names the atlas image and wraps the caller's ElemFile entries.
// The border and element count are fixed, and sImportance is pasted in as raw text, so a test can
// swap in another attribute or pass an empty string to leave importance out.
inline std::string AtlasMasterXml(const std::string& sImage, const std::string& sElemFiles,
                                  const std::string& sImportance = "Importance=\"3\"") {
  return "<KivAtlasMaster Image=\"" + sImage + "\" Border=\"2\" AtlasElems=\"2\" " + sImportance + "><ElemFiles>" +
         sElemFiles + "</ElemFiles></KivAtlasMaster>";
}

// Builds an element description that points at its master file. x and y become the Offset, w and h
// the Size, and nRotation the Rotation attribute, while HasAlpha is always 1.
inline std::string AtlasElemXml(const std::string& sMaster, int x, int y, int w, int h, int nRotation = 0) {
  return "<KivAtlasElem Index=\"4\"><Master File=\"" + sMaster + "\"/><Offset x=\"" + std::to_string(x) + "\" y=\"" +
         std::to_string(y) + "\"/><Size Width=\"" + std::to_string(w) + "\" Height=\"" + std::to_string(h) +
         "\"/><Attributes Rotation=\"" + std::to_string(nRotation) + "\" HasAlpha=\"1\"/></KivAtlasElem>";
}

// Builds the binary form of an element: a four-character tag padded to 24 bytes, then six 32-bit
// values written low byte first at offsets 24 to 47.
inline std::string AtlasElemBinary(const std::string& sMaster, int32_t x, int32_t y, int32_t w, int32_t h,
                                   int32_t nRotation, uint32_t uFlags) {
  std::string s = "KAT ";
  s.resize(24, '\x7f');
  for (uint32_t n : {uint32_t(x), uint32_t(y), uint32_t(w), uint32_t(h), uint32_t(nRotation), uFlags})
    for (int i = 0; i < 4; ++i)
      s.push_back(static_cast<char>(n >> (8 * i)));
  // The block is zero-padded to 64 bytes, then followed by the master name's length as 32 bits and
  // the name itself; a 15-character name gives 64 + 4 + 15 = 83 bytes.
  s.resize(64, '\0');
  for (int i = 0; i < 4; ++i)
    s.push_back(static_cast<char>(sMaster.size() >> (8 * i)));
  return s + sMaster;
}

}  // namespace kivtest
