// Every platform area can be run on its null back end, chosen by name or by the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/image/ImageCodec.h"
#include "platform/net/HttpClient.h"
#include "platform/window/Window.h"

namespace {

// Checks one factory three ways: an upper-case name, nullptr with the area's environment variable
// set, and an unknown name. Create is any callable that takes a name or nullptr and returns a
// pointer-like object with GetName.
template <class Create>
void ExpectSelectable(Create create, const char* pszEnv) {
  auto pByName = create("NULL");  // names compare ignoring case
  ASSERT_NE(pByName, nullptr);
  EXPECT_STREQ(pByName->GetName(), "null");

  // The variable is set only around the nullptr call and unset before any assertion, so a failing
  // ASSERT cannot leave it set for later tests.
  setenv(pszEnv, "null", 1);
  auto pByEnv = create(nullptr);
  unsetenv(pszEnv);
  ASSERT_NE(pByEnv, nullptr);
  EXPECT_STREQ(pByEnv->GetName(), "null");

  // An unknown name must yield nullptr rather than fall back to some default back end.
  EXPECT_EQ(create("no-such-backend"), nullptr);
}

TEST(BackendsTest, WindowNullIsSelectable) {
  ExpectSelectable(plat::CreateWindowSystem, plat::kWindowBackendEnv);
  auto pWindow = plat::CreateWindowSystem("null");
  // The main window must exist before GetMainWindow can address a message to it.
  ASSERT_TRUE(pWindow->CreateMainWindow("t", 1024, 768, false));
  pWindow->PostMessage({pWindow->GetMainWindow(), 0x0111, 43142, 0});
  plat::WindowMessage msg;
  // The null back end must queue the posted message so PeekMessage can hand it back with its
  // payload intact.
  ASSERT_TRUE(pWindow->PeekMessage(msg));
  EXPECT_EQ(msg.wParam, 43142u);
  // A second peek finding nothing shows PeekMessage removes what it returns, so the queue held
  // exactly the one message.
  EXPECT_FALSE(pWindow->PeekMessage(msg));
}

TEST(BackendsTest, GfxNullIsSelectable) {
  ExpectSelectable(plat::CreateGfxDevice, plat::kGfxBackendEnv);
  auto pDevice = plat::CreateGfxDevice("null");
  // Create must succeed before a scene can begin.
  ASSERT_EQ(pDevice->Create({.nWidth = 1024, .nHeight = 768}), plat::GfxResult::Ok);
  ASSERT_EQ(pDevice->BeginScene(), plat::GfxResult::Ok);
  pDevice->Clear(0xff000000u);
  EXPECT_EQ(pDevice->Present(), plat::GfxResult::InvalidCall);  // not while a scene is open
  pDevice->EndScene();
  // Once EndScene has closed the scene, the same Present call succeeds.
  EXPECT_EQ(pDevice->Present(), plat::GfxResult::Ok);
}

TEST(BackendsTest, AudioNullIsSelectable) {
  ExpectSelectable(plat::CreateAudioDevice, plat::kAudioBackendEnv);
  auto pDevice = plat::CreateAudioDevice("null");
  EXPECT_TRUE(pDevice->Open(44100, 2));
  // The null device accepts two channels but refuses three.
  EXPECT_FALSE(pDevice->Open(44100, 3));
}

TEST(BackendsTest, ImageNullIsSelectable) {
  ExpectSelectable(plat::CreateImageCodec, plat::kImageBackendEnv);
  auto pCodec = plat::CreateImageCodec("null");
  plat::KitImage image;
  // The image is made valid first so the failed decode can be seen to reset it.
  ASSERT_TRUE(image.Create(2, 2, 24, 0));
  const uint8_t bytes[] = {0x89, 'P', 'N', 'G'};
  EXPECT_FALSE(pCodec->Decode(1, bytes, sizeof(bytes), image));
  // A failed decode leaves the image invalid and zero-sized instead of keeping its earlier 2 x 2
  // contents.
  EXPECT_FALSE(image.IsValid());
  EXPECT_EQ(image.GetWidth(), 0);
}

TEST(BackendsTest, NetNullIsSelectableAndFailsRequests) {
  ExpectSelectable(plat::CreateHttpClient, plat::kNetBackendEnv);
  auto pClient = plat::CreateHttpClient("null");
  int nCalls = 0;
  plat::HttpResult last;
  // This callback counts its call and keeps the result so bOk can be checked after Poll.
  pClient->PostAsync({"https://example.invalid/api", "a=1", {}}, [&](const plat::HttpResult& r) {
    ++nCalls;
    last = r;
  });
  // PostAsync returns an id, which Cancel takes to withdraw that request.
  const uint32_t nCancelled = pClient->PostAsync({"https://example.invalid/api", "", {}}, [&](auto&) { ++nCalls; });
  pClient->Cancel(nCancelled);
  // Callbacks run from Poll; the cancelled request's callback must not run, so exactly one call is
  // expected, and it reports failure.
  pClient->Poll();
  EXPECT_EQ(nCalls, 1);
  EXPECT_FALSE(last.bOk);
}

}  // namespace
