// Benchmark: a 2,000-character paragraph laid out and drawn into a 1024 x 768 image, with and without the glyph cache.
#include <benchmark/benchmark.h>

#include <string>

#include "Src/graphics/KivFontFamily.h"
#include "Src/graphics/KivImage.h"
#include "Src/graphics/KivText.h"

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kParagraphChars = 2000;

// Repeats the sentence until the text is at least kParagraphChars long, then cuts it to exactly
// that length so that the per-character counters below hold.
std::string Paragraph() {
  const std::string sWords =
      "Build a cosy cottage on the corner lot, hire two more workers and paint the bakery before the deadline. ";
  std::string s;
  while (static_cast<int>(s.size()) < kParagraphChars)
    s += sWords;
  s.resize(kParagraphChars);
  return s;
}

void DrawParagraph(benchmark::State& state, bool bMeasureOnly) {
  CKivText text;
  // A missing font file makes LoadFont answer null, and the benchmark is then skipped instead of
  // failing.
  CKivTextFont* pFont = text.LoadFont(kFontPath, "Body", false, 0, false, 3000);
  if (pFont == nullptr) {
    state.SkipWithError("test font missing");
    return;
  }
  // The argument sets the cache on the font's family, so both the drawing and the measuring runs
  // follow it.
  pFont->m_pFamily->SetGlyphCacheEnabled(state.range(0) != 0);
  CKivImageRGBA32Generic image(1024, 768);
  const std::string sText = Paragraph();
  for (auto _ : state) {
    // Draw takes the bounds by pointer, so they are set again on each pass. They leave a 16-pixel
    // margin: 1024 - 16 = 1008 and 768 - 16 = 752.
    int32_t nLeft = 16, nTop = 16, nRight = 1008, nBottom = 752;
    // A null image takes the measuring path, which lays the text out without drawing it.
    const bool bOk = text.Draw(nullptr, bMeasureOnly ? nullptr : &image, nullptr, &nLeft, &nTop, &nRight, &nBottom,
                               "Body", 18 * 64, 18 * 64, 0x202020, 255, 2, 2, 0x000000, 96, 0,
                               kKivTextAlignLeft | kKivTextAlignTop, 0, sText.c_str());
    benchmark::DoNotOptimize(bOk);
  }
  state.SetItemsProcessed(state.iterations() * kParagraphChars);
  // kIsRate divides by the elapsed time: 50 passes in one second give 50 × 2000 = 100,000 chars/s.
  state.counters["chars/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kParagraphChars, benchmark::Counter::kIsRate);
}

void BM_TextDrawParagraph(benchmark::State& state) {
  DrawParagraph(state, false);
}
void BM_TextMeasureParagraph(benchmark::State& state) {
  DrawParagraph(state, true);
}

}  // namespace

// Argument: 1 with the glyph cache, 0 without.
BENCHMARK(BM_TextDrawParagraph)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextMeasureParagraph)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
