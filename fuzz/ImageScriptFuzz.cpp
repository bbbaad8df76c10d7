// Fuzz harness: image scripts run against a small in-memory archive of pictures and scripts, with a font and
// keyed texts, the script itself also reachable as a file so that it can draw itself.
#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRezMgr.h"
#include "Src/core/KivRezWrapRezMgr.h"
#include "Src/core/KivTextUtil.h"
#include "Src/graphics/KivImageScript.h"
#include "Src/graphics/KivText.h"
#include "platform/image/ImageFixtures.h"
#include "platform/image/KitImage.h"
#include "tools/rezpack/RezWriter.h"

namespace {

constexpr const char* kSelfPath = "fuzz/self.kim";
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Longer scripts add nothing that shorter ones cannot reach.
constexpr size_t kMaxScript = 16384;

// The archive, plus the script under test at kSelfPath.
class CFuzzRez : public CKivRezWrapRezMgr {
public:
  explicit CFuzzRez(CKivRezMgr* pMgr) : CKivRezWrapRezMgr(pMgr) {}
  // Requests for any path other than kSelfPath, compared without regard to case, pass through to
  // the wrapped archive. For kSelfPath, the file's bytes are the current fuzz input, so a script
  // that loads fuzz/self.kim, directly or through art/self.kim, reads itself.
  bool LoadFile(const char* pszPath, void** ppData, uint32_t* pnSize, char** ppszName, uint32_t* pnNameCap) override {
    if (pszPath == nullptr || strcasecmp(pszPath, kSelfPath) != 0)
      return CKivRezWrapRezMgr::LoadFile(pszPath, ppData, pnSize, ppszName, pnNameCap);
    // The name is copied only into a given buffer of positive capacity, cut to capacity minus one
    // and terminated: a capacity of 5 gives "fuzz".
    if (ppszName != nullptr && *ppszName != nullptr && pnNameCap != nullptr && *pnNameCap > 0) {
      std::strncpy(*ppszName, kSelfPath, *pnNameCap - 1);
      (*ppszName)[*pnNameCap - 1] = '\0';
    }
    // With no destination or an empty script this answers a size query: it reports m_nSize and
    // succeeds only when there are bytes to read.
    if (ppData == nullptr || m_nSize == 0) {
      *pnSize = m_nSize;
      return m_nSize > 0;
    }
    if (*ppData == nullptr || pnSize == nullptr)
      return false;
    // The copy is clamped to the caller's buffer: a 100-byte buffer and a 250-byte script copy 100
    // bytes and report 100.
    const uint32_t nCount = *pnSize < m_nSize ? *pnSize : m_nSize;
    std::memcpy(*ppData, m_pScript, nCount);
    *pnSize = nCount;
    return true;
  }
  // Points into the fuzzer's input for the current call only; it is set afresh on every run.
  const uint8_t* m_pScript = nullptr;
  uint32_t m_nSize = 0;
};

// Built once per process. The rez member wraps rezMgr, which is declared before it, so every file
// the script asks for is looked up in the archive built here.
struct Fixture {
  Fixture() : rez(&rezMgr) {
    // Each pixel is the base colour XORed with its index times a fixed multiplier, so neighbouring
    // pixels differ.
    auto picture = [](int w, int h, uint32_t uBase) {
      plat::FixturePicture p;
      p.nWidth = w;
      p.nHeight = h;
      for (int i = 0; i < w * h; ++i)
        p.pixels.push_back(uBase ^ (static_cast<uint32_t>(i) * 0x01030507u));
      return p;
    };
    auto add = [&](const char* pszPath, const std::vector<uint8_t>& bytes) {
      writer.AddItem(pszPath, std::string(bytes.begin(), bytes.end()));
    };
    // One picture per fixture encoder: PNG with and without alpha, GIF and JPEG. Scripts refer to
    // them without an extension, as in "draw art/b".
    add("art/a.png", plat::EncodePngFixture(picture(8, 6, 0xFF204060u), plat::PngFixtureKind::Rgba));
    add("art/b.png", plat::EncodePngFixture(picture(3, 3, 0xFF800000u), plat::PngFixtureKind::Rgb));
    add("art/c.gif", plat::EncodeGifFixture(picture(5, 4, 0xFF00FF00u), true, false));
    add("art/d.jpg", plat::EncodeJpegFixture(picture(6, 6, 0xFF0000FFu), 80, false));
    // Nested scripts: sub.kim draws another picture, loop.kim starts from itself, and self.kim
    // draws the script under test.
    writer.AddItem("art/sub.kim", "KIM 1.0\nstartsize 4 4\nfill 1 2 3\ndraw art/b 1 1\n");
    writer.AddItem("art/loop.kim", "KIM 1.0\nstartimage art/loop.kim\n");
    writer.AddItem("art/self.kim", "KIM 1.0\nstartsize 2 2\ndraw fuzz/self.kim 0 0\n");
    writer.Build(sArchive);
    rezMgr.OpenMemory(sArchive.data(), sArchive.size());

    // One font and five keyed texts. p and q place an image, o reaches outside its box, and x and
    // q hold values at both ends of the 32-bit range.
    const std::string sInfo = std::string("[font]\nname=Body\nfile=") + kFont +
                              "\n[text_defaults]\nscale_font_to_fit_rect_enabled=true\n"
                              "scale_font_to_fit_rect_increment=0\nscale_font_to_fit_rect_min_font_size=0\n"
                              "[text]\nid=k\nval=Hello there\n"
                              "[text]\nid=p\nval=x\nimage=art/a\nimage_adj_x=-3\nimagecopyalpha=true\n"
                              "[text]\nid=o\nval=Over\nxmin_abs=-50\nxmax_rel=400\nfont_scale=300\n"
                              // Values at the ends of the range, whose sums must not wrap.
                              "[text]\nid=x\nval=Edge\nxmin_abs=2147483647\nxmin_rel=2147483647\n"
                              "ymin_abs=-2147483648\nymin_rel=-2147483648\nxmax_abs=2147483647\nxmax_rel=1\n"
                              "ymax_rel=-2147483648\nfont_scale=2147483647\nimage_adj_x=2147483647\n"
                              "scale_font_to_fit_rect_enabled=true\nscale_font_to_fit_rect_increment=2147483647\n"
                              "scale_font_to_fit_rect_min_font_size=-2147483648\n"
                              "scale_font_to_fit_rect_left_border=-2147483648\n"
                              "scale_font_to_fit_rect_right_border=-2147483648\n"
                              "scale_font_to_fit_rect_top_border=2147483647\n"
                              "scale_font_to_fit_rect_bottom_border=2147483647\n"
                              "[text]\nid=q\nval=x\nimage=art/a\nxmax_abs=-2147483648\nxmax_rel=-2147483648\n"
                              "image_adj_x=-2147483648\nimage_adj_y=2147483647\nhoriz_center=RIGHT\n";
    info.ParseMemory(static_cast<int32_t>(sInfo.size()), sInfo.c_str());
    // The text object is set up only after info has parsed, and g_pTextInfo points at the
    // fixture's info, which is never freed.
    text.Init(&info, nullptr);
    g_pTextInfo = &info;
    g_bImageScriptAlpha = true;
  }

  rezpack::CRezWriter writer;
  std::string sArchive;
  CKivRezMgr rezMgr;
  CFuzzRez rez;
  CKivInfo info;
  CKivText text;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  // Never deleted, so the globals set in the constructor stay valid across runs.
  static Fixture* s_pFixture = new Fixture();
  if (nSize > kMaxScript)
    return 0;
  // The same bytes are run as the script and served at kSelfPath.
  s_pFixture->rez.m_pScript = pData;
  s_pFixture->rez.m_nSize = static_cast<uint32_t>(nSize);
  KivImageScriptUsage usage;
  plat::KitImage image;
  Kiv_RunImageScript(&s_pFixture->rez, pData, static_cast<uint32_t>(nSize), &image, 9, 24, &s_pFixture->text, &usage,
                     0);
  // The usage lists are freed on each run so that they do not build up across runs.
  CKivStringList::FreeAll(&usage.m_Files);
  CKivStringList::FreeAll(&usage.m_Keys);
  return 0;
}
