// Web links and the e-mail capture post.
#include "game/screens/WebLinks.h"

#include <cstring>

#include "Src/runtime/KivStartup.h"
#include "game/base/GameSettings.h"
#include "game/base/GameUtils.h"
#include "game/screens/DialogParams.h"
#include "game/screens/MessageDialogs.h"
#include "online/KivServerPostEncoding.h"

// The post object handed to every PostString call below; PostEmailCapture sends nothing while it
// reports itself uninitialized.
CKivServerPost g_EmailPost;

namespace {

// The two request forms: rotating hosts with an encoded body and a checked reply, or the host as given with
// the body sent raw and no reply check.
constexpr int32_t kRedundantFlags = 0;
// The rotating form may take up to 3 tries of 180 seconds each; the plain form takes a single try
// of 60 seconds.
constexpr int32_t kRedundantTimeOutS = 180;
constexpr int32_t kRedundantTries = 3;
constexpr int32_t kPlainFlags = kKivPostFixedHost | kKivPostRawBody | kKivPostPlainReply | kKivPostAnyReply;
constexpr int32_t kPlainTimeOutS = 60;
constexpr int32_t kPlainTries = 1;
// The interval shared by both forms.
constexpr int32_t kIntervalS = 60;

}  // namespace

bool OpenWebLink(const char* pszUrl) {
  if (pszUrl == nullptr || *pszUrl == '\0')
    return false;
  // The bound of 256 stops the scan early, so an overlong link is refused without measuring the
  // rest; exactly 255 characters still passes.
  if (strnlen(pszUrl, kMaxWebLinkLength + 1) > kMaxWebLinkLength)
    LogPrintf("OpenWebLink : a link of more than %zu characters is refused\n", kMaxWebLinkLength);
  else if (LaunchUrl(pszUrl))
    return true;
  // Reached both for an overlong link and for a failed launch, so both show the same dialog; a
  // null or empty link returned earlier without one.
  ShowImageHeaderMessageDialog("KIS_ERROR_CANTLAUNCHWEBLINK", "GAME_DIALOGS_HEADERS_LOGO", kMessageResultParam,
                               kDialogButtonOk, 0, 0);
  return false;
}

std::string FillEmailPostBody(std::string_view sPattern, std::string_view sAddress) {
  std::string sBody(sPattern);
  // Only the first "%s" is replaced: with "a=%s&b=%s" the second stays literal, and a pattern
  // without one is sent with no address in it.
  const size_t nAt = sBody.find("%s");
  if (nAt != std::string::npos)
    sBody.replace(nAt, 2, EncodeFormValue(sAddress));
  return sBody;
}

void PostEmailCapture() {
  GameOptions& options = g_GameOptions;
  // An address already posted or an empty one returns before the cursor changes and leaves the
  // flag as it is.
  if (options.m_bEmailPosted || options.m_szEmail[0] == '\0')
    return;
  const std::string sBody = FillEmailPostBody(g_BuildSettings.m_szEmailPostString,
                                              std::string_view(options.m_szEmail, strnlen(options.m_szEmail, 255)));
  ShowWaitCursor();
  const char* pszServer = g_BuildSettings.m_szEmailServer;
  const char* pszFile = g_BuildSettings.m_szEmailFile;
  // If any of these fails, nothing is sent, yet the address still counts as posted below.
  if (!sBody.empty() && g_EmailPost.IsInitialized() && *pszServer != '\0' && *pszFile != '\0') {
    // The service logs the request (the body by its length only: it holds the address).
    const bool bQueued =
        g_BuildSettings.m_bRedundantEmailPost
            ? CKivServerPost::PostString(&g_EmailPost, pszServer, pszFile, kRedundantFlags, nullptr, 0, nullptr,
                                         kRedundantTimeOutS, kRedundantTries, kIntervalS, sBody.c_str())
            : CKivServerPost::PostString(&g_EmailPost, pszServer, pszFile, kPlainFlags, nullptr, 0, nullptr,
                                         kPlainTimeOutS, kPlainTries, kIntervalS, sBody.c_str());
    // A false answer is only logged; nothing is retried here.
    if (!bQueued)
      LogPrintf("PostEmailCapture : the request could not be queued\n");
  }
  // Set unconditionally, so a skipped or failed post is never attempted again by later calls.
  options.m_bEmailPosted = true;
  // Restores the cursor switched to waiting above.
  ShowArrowCursor();
}
