// Parsing a 4 MB info document in the XML and the text form, against tinyxml2's own parse of the same XML.
#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <cstdint>
#include <string>

#include "Src/core/KivInfo.h"

namespace {

// This is 4 MiB, 4194304 bytes. Both builders stop at the first entry that crosses it, so each
// document ends a little over.
constexpr size_t kDocumentSize = 4u << 20;

// Elements shaped like the game's tables: a key, a few attributes, a child element and an own text.
const std::string& XmlDocument() {
  static const std::string s = [] {
    std::string sXml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<kivinfo>\n";
    // The keys ITEM_0, ITEM_1 and onward are unique, and x and y wrap at 1024 and 768.
    for (int i = 0; sXml.size() < kDocumentSize; ++i) {
      const std::string n = std::to_string(i);
      sXml += "  <item id=\"ITEM_" + n + "\" x=\"" + std::to_string(i % 1024) + "\" y=\"" + std::to_string(i % 768) +
              "\" enabled=\"true\">Own text of item " + n + "<text>A longer text of item " + n +
              " as a localised string</text></item>\n";
      // Every tenth item, i = 0, 10, 20 and onward, adds a string entry. i = 1000 is one of them,
      // which is why KEY_1000 exists for the lookup benchmark.
      if (i % 10 == 0)
        sXml += "  <string ID=\"KEY_" + n + "\">Hello {$name}, this is text " + n + "</string>\n";
    }
    return sXml + "</kivinfo>\n";
  }();
  return s;
}

const std::string& TextDocument() {
  static const std::string s = [] {
    std::string sText = "# the same table in the text form\n";
    for (int i = 0; sText.size() < kDocumentSize; ++i) {
      const std::string n = std::to_string(i);
      // The item's own text and its child element become the val and text fields, so both forms
      // hold the same data.
      sText += "[item]\nid=ITEM_" + n + "\nx=" + std::to_string(i % 1024) + "\ny=" + std::to_string(i % 768) +
               "\nenabled=true\ntext=A longer text of item " + n + " as a localised string\nval=Own text of item " + n +
               "\n";
      // The string section carries the ID and val fields that GetParamStr asks for below.
      if (i % 10 == 0)
        sText += "[string]\nID=KEY_" + n + "\nval=Hello {$name}, this is text " + n + "\n";
    }
    return sText;
  }();
  return s;
}

void BM_TinyXml2Parse(benchmark::State& state) {
  const std::string& sXml = XmlDocument();
  for (auto _ : state) {
    // The document is built and torn down inside the loop, as CKivInfo is in the two benchmarks
    // below, so all three time the same span.
    tinyxml2::XMLDocument doc;
    benchmark::DoNotOptimize(doc.Parse(sXml.data(), sXml.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sXml.size()));
}
BENCHMARK(BM_TinyXml2Parse)->Unit(benchmark::kMillisecond);

void BM_InfoParseXml(benchmark::State& state) {
  const std::string& sXml = XmlDocument();
  for (auto _ : state) {
    CKivInfo info;
    // The document size fits easily in the int32_t the parser takes.
    if (!info.ParseMemory(static_cast<int32_t>(sXml.size()), sXml.data()))
      state.SkipWithError("XML parse failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sXml.size()));
}
BENCHMARK(BM_InfoParseXml)->Unit(benchmark::kMillisecond);

void BM_InfoParseText(benchmark::State& state) {
  const std::string& sText = TextDocument();
  for (auto _ : state) {
    CKivInfo info;
    if (!info.ParseMemory(static_cast<int32_t>(sText.size()), sText.data()))
      state.SkipWithError("text parse failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sText.size()));
}
BENCHMARK(BM_InfoParseText)->Unit(benchmark::kMillisecond);

// The lookup the game does most: a localised text by key, here near the end of a large type.
void BM_InfoLookupByKey(benchmark::State& state) {
  const std::string& sText = TextDocument();
  CKivInfo info;
  // Parsed once before the loop, so only the lookup is timed.
  info.ParseMemory(static_cast<int32_t>(sText.size()), sText.data());
  for (auto _ : state)
    benchmark::DoNotOptimize(info.GetParamStr("string", "ID", "KEY_1000", "val", nullptr));
}
BENCHMARK(BM_InfoLookupByKey);

}  // namespace
