// The texture manager: loader registry and look-up, create operations, registration, purge order and shutdown.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Src/core/KivString.h"
#include "Src/core/KivStringX.h"
#include "Src/graphics/KivTexLoader.h"
#include "Src/graphics/KivTexMgr.h"
#include "tests/graphics/KivTexTestHost.h"

namespace {

using kivtest::TexTest;

class KivTexMgrTest : public TexTest {
protected:
  // FreeAll passes 0, 0 and INT64_MAX for the middle arguments and defaults to the widest priority
  // and time bounds, so each test narrows only what it checks.
  int64_t FreeAll(int64_t nBytes, int32_t nMaxPriority = INT32_MAX, int64_t nOldest = INT64_MIN,
                  int64_t nNewest = INT64_MAX) {
    return m_pMgr->FreeTexMemory(nBytes, 0, 0, INT64_MAX, nMaxPriority, nOldest, nNewest);
  }
};

TEST_F(KivTexMgrTest, InitRegistersTheElevenLoadersInOrder) {
  std::vector<std::string> extensions;
  for (auto* pElem = m_pMgr->GetLoaderList().GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext)
    extensions.push_back(static_cast<CKivTexLoader*>(pElem->m_pObject)->GetExtension());
  // Init registers eleven loaders in exactly this order. It also sets g_TexMgr to this manager,
  // builds the atlas manager and takes the host's log.
  EXPECT_EQ(extensions, (std::vector<std::string>{".kim", ".jp2", ".jpg", ".png", ".kid", ".bmp", ".tga", ".gif",
                                                  ".pcx", ".kam", ".kat"}));
  EXPECT_EQ(g_TexMgr, m_pMgr.get());
  EXPECT_NE(m_pMgr->GetAtlasMgr(), nullptr);
  EXPECT_EQ(m_pMgr->GetLog(), &m_Log);
  // Init with no host fails.
  EXPECT_FALSE(CKivTexMgrD3DWin().Init(nullptr, 0));
}

TEST_F(KivTexMgrTest, FindLoaderIgnoresCaseAndNeedsTheDot) {
  CKivTexLoader* pPng = m_pMgr->FindLoader(".png");
  ASSERT_NE(pPng, nullptr);
  EXPECT_EQ(pPng->GetTypeCode(), 1);
  const CKivStringX xMixed(".PnG");
  const CKivString sUpper(".PNG");
  // Look-up ignores case for both string types, but the leading dot is required. An empty or
  // unknown extension gives null.
  EXPECT_EQ(m_pMgr->FindLoader(&xMixed), pPng);
  EXPECT_EQ(m_pMgr->FindLoader(&sUpper), pPng);
  EXPECT_EQ(m_pMgr->FindLoader("png"), nullptr);
  EXPECT_EQ(m_pMgr->FindLoader(""), nullptr);
  EXPECT_EQ(m_pMgr->FindLoader(".tif"), nullptr);

  // A second loader for the same extension, in capitals, is refused.
  class CLoudPng : public CKivTexLoaderKitDecoder {
  public:
    explicit CLoudPng(CKivTexMgr* pMgr) : CKivTexLoaderKitDecoder(pMgr, ".PNG", 1, 4) {}
  };
  // ".PNG" matches the registered ".png" regardless of case, so the loader is refused and the
  // count stays at 11.
  EXPECT_FALSE(m_pMgr->AddLoaderOwned(new CLoudPng(m_pMgr.get())));
  EXPECT_EQ(m_pMgr->GetLoaderList().GetCount(), 11);
}

TEST_F(KivTexMgrTest, CreateOperationsCheckArgumentsAndRegisterWhatTheyBuild) {
  // Format 0, format 0xFFFFFFFF and a zero width each fail, and none of them adds a texture to the
  // list.
  EXPECT_EQ(m_pMgr->CreateEmptyTex(4, 4, 0, 0), nullptr);
  EXPECT_EQ(m_pMgr->CreateEmptyTex(4, 4, 0xFFFFFFFFu, 0), nullptr);
  EXPECT_EQ(m_pMgr->CreateEmptyTex(0, 4, kKivPixelFormatARGB8888, 0), nullptr);
  EXPECT_EQ(m_pMgr->GetTexList().GetCount(), 0);

  CKivTex* pSolid = m_pMgr->CreateSolidTex(4, 4, 0x7F123456u, kKivPixelFormatARGB8888, 0);
  ASSERT_NE(pSolid, nullptr);
  EXPECT_EQ(GetPixels(pSolid), std::vector<uint32_t>(16, 0x7F123456u));
  EXPECT_EQ(pSolid->GetRefCount(), 1);  // the list's reference only
  EXPECT_EQ(m_pMgr->GetTexList().GetCount(), 1);
  EXPECT_NE(pSolid->GetSource(), nullptr);

  // A failed load leaves neither texture nor source behind (the sanitizer would see a leak).
  const CKivStringX xPng(".png");
  const uint8_t junk[] = {1, 2, 3, 4};
  EXPECT_EQ(m_pMgr->CreateTexFromMemory(junk, sizeof junk, &xPng, false, 0, 0), nullptr);
  EXPECT_EQ(m_pMgr->GetTexList().GetCount(), 1);
  // 64 bytes is the 4 x 4 x 4 of the solid texture alone, so the failed load counted nothing.
  EXPECT_EQ(m_pMgr->GetTexMemoryInUse(), 64);

  // RemoveTex drops the list's reference and the texture's memory together.
  EXPECT_TRUE(m_pMgr->RemoveTex(pSolid));
  EXPECT_EQ(m_pMgr->GetTexList().GetCount(), 0);
  EXPECT_EQ(m_pMgr->GetTexMemoryInUse(), 0);
}

TEST_F(KivTexMgrTest, FreeTexMemoryPicksByEligibilityPriorityAndAge) {
  // Five 1 x 1 textures (4 bytes each) in list order.
  struct Spec {
    int32_t nPriority;
    int64_t nTime;
    uint32_t uFlags;
  };
  // Texture 3 (NeverPurge) is never freed. Texture 4 (DisplayModeOnly) is freed only when the host
  // allows display-mode purges, so without that only textures 0, 1 and 2 are eligible.
  const Spec kSpecs[] = {
      {500, 1, 0}, {0, 20, 0}, {0, 10, 0}, {-500, 30, KivTexFlagNeverPurge}, {0, 5, KivTexFlagDisplayModeOnly}};
  struct Case {
    const char* pszWhat;
    int64_t nBytes;
    int32_t nMaxPriority;
    int64_t nOldest, nNewest;
    bool bDisplayModePurge;
    std::vector<bool> freed;
    int64_t nFreed;
  };
  // For 4 bytes: textures 1 and 2 share the lowest priority, 0, and texture 2 (time 10) is older
  // than texture 1 (time 20), so it goes first. Asking 8 bytes adds texture 1. Priority bound 0
  // shuts out texture 0 (500). Time bounds 10 to 20 include both ends, keeping textures 2 and 1
  // and excluding texture 0 (time 1).
  const Case kCases[] = {
      {"nothing asked", 0, INT32_MAX, INT64_MIN, INT64_MAX, false, {false, false, false, false, false}, 0},
      {"one texture: the older of two at the lowest priority",
       4,
       INT32_MAX,
       INT64_MIN,
       INT64_MAX,
       false,
       {false, false, true, false, false},
       4},
      {"two textures", 8, INT32_MAX, INT64_MIN, INT64_MAX, false, {false, true, true, false, false}, 8},
      {"everything eligible, priority ignored",
       100,
       INT32_MAX,
       INT64_MIN,
       INT64_MAX,
       false,
       {true, true, true, false, false},
       12},
      {"display-mode textures with permission",
       100,
       INT32_MAX,
       INT64_MIN,
       INT64_MAX,
       true,
       {true, true, true, false, true},
       16},
      {"priority bound", 100, 0, INT64_MIN, INT64_MAX, false, {false, true, true, false, false}, 8},
      {"time bounds", 100, INT32_MAX, 10, 20, false, {false, true, true, false, false}, 8},
  };
  for (const Case& c : kCases) {
    std::vector<CKivTex*> textures;
    for (const Spec& spec : kSpecs) {
      CKivTex* pTex = MakeTex(1, 1, {});
      pTex->SetPriority(spec.nPriority);
      pTex->SetLastUseTime(spec.nTime);
      pTex->SetTexFlags(spec.uFlags);
      textures.push_back(pTex);
    }
    // The host's flag decides whether DisplayModeOnly textures are eligible.
    m_Host.m_bPurgeDisplayMode = c.bDisplayModePurge;
    EXPECT_EQ(FreeAll(c.nBytes, c.nMaxPriority, c.nOldest, c.nNewest), c.nFreed) << c.pszWhat;
    for (size_t i = 0; i < textures.size(); ++i)
      EXPECT_EQ(!textures[i]->IsCreated(), c.freed[i]) << c.pszWhat << " texture " << i;
    // Each texture is removed so that every case starts from five fresh ones.
    for (CKivTex* pTex : textures)
      m_pMgr->RemoveTex(pTex);
  }
}

TEST_F(KivTexMgrTest, PurgeSkipsLockedAndKeptTextures) {
  CKivTex* pLocked = MakeTex(1, 1, {});
  CKivTex* pKept = MakeTex(1, 1, {});
  pKept->SetKeepFlags(kKivTexKeepFromPurge);
  CKivTexLock lock;
  // The open lock protects pLocked, and kKivTexKeepFromPurge protects pKept. Neither the byte
  // purge nor the 100 percent purge frees anything.
  ASSERT_TRUE(pLocked->LockRect(&lock, kKivTexLockReadOnly, nullptr));
  EXPECT_EQ(FreeAll(100), 0);
  EXPECT_EQ(m_pMgr->FreeTexMemoryPercent(100, 0, 0, INT64_MAX, INT32_MAX, INT64_MIN, INT64_MAX), 0);
  EXPECT_TRUE(pLocked->IsCreated());
  EXPECT_TRUE(pKept->IsCreated());
}

TEST_F(KivTexMgrTest, TermReleasesTexturesAndLeavesHeldOnesSafe) {
  CKivTex* pHeld = MakeTex(2, 2, {});
  MakeTex(2, 2, {});
  // The extra reference keeps pHeld alive after Term empties the texture list.
  pHeld->AddRef();
  m_pMgr->Term();
  EXPECT_FALSE(m_pMgr->IsInitialized());
  EXPECT_EQ(m_pMgr->GetTexList().GetCount(), 0);
  EXPECT_EQ(m_pMgr->GetLoaderList().GetCount(), 0);
  EXPECT_EQ(m_pMgr->GetAtlasMgr(), nullptr);
  m_pMgr.reset();
  // The held texture no longer reaches the manager that made it.
  EXPECT_EQ(pHeld->GetMgr(), nullptr);
  EXPECT_EQ(pHeld->GetPixel(0, 0), 0u);
  // This drops the test's own reference, the last one left.
  pHeld->Release();
}

TEST_F(KivTexMgrTest, ScratchBuffersAreMadeOnlyWhenAsked) {
  // The fixture's Init does not pass kKivTexMgrInitScratchBuffers, so no load buffer exists.
  EXPECT_EQ(m_pMgr->GetLoadBuffer(), nullptr);
  m_pMgr.reset();
  m_pMgr = std::make_unique<CKivTexMgrD3DWin>();
  m_pMgr->SetLoadBufferSize(4096);
  ASSERT_TRUE(m_pMgr->Init(&m_Host, kKivTexMgrInitScratchBuffers));
  ASSERT_NE(m_pMgr->GetLoadBuffer(), nullptr);
  EXPECT_EQ(m_pMgr->GetLoadBuffer()->GetCapacity(), 4096);
  ASSERT_NE(m_pMgr->GetDecompBuffer(), nullptr);
  // The decompression buffer is 32 bytes whatever load buffer size was set.
  EXPECT_EQ(m_pMgr->GetDecompBuffer()->GetCapacity(), 32);
  const std::string sLog = TakeLog();
  EXPECT_NE(sLog.find("CKivTexMgr::Init : Load Scratch Buffer Allocated : size=4096\n"), std::string::npos);
  EXPECT_NE(sLog.find("CKivTexMgr::Init : Decomp Scratch Buffer Allocated : size=32\n"), std::string::npos);

  CKivScratchBuffer* pBuffer = m_pMgr->GetLoadBuffer();
  // The buffer lends itself to one holder at a time. While it is lent, a second Acquire and any
  // Allocate are refused.
  ASSERT_NE(pBuffer->Acquire(), nullptr);
  EXPECT_EQ(pBuffer->Acquire(), nullptr);  // lent already
  EXPECT_FALSE(pBuffer->Allocate(16));     // not while in use
  pBuffer->Release();
  // A size of 0 is refused even once the buffer has been given back.
  EXPECT_FALSE(pBuffer->Allocate(0));
}

}  // namespace
