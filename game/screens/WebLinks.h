// Leaving the game for the web: opening a web link in the browser and sending the captured e-mail address to
// the e-mail server once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "online/KivServerPost.h"

// The e-mail capture's server post: started at game start, ended at shutdown.
extern CKivServerPost g_EmailPost;

// Links longer than this are refused: a link cut short would open another page.
inline constexpr size_t kMaxWebLinkLength = 255;

// Opens the link in the browser: http and https only, handed to the opener as one argument with no shell in
// between. Nothing for a null or empty link; a link that does not open shows "KIS_ERROR_CANTLAUNCHWEBLINK"
// under the logo header. True when it opened.
bool OpenWebLink(const char* pszUrl);

// The e-mail post body: the first "%s" of the pattern replaced by the value, which is form-encoded first;
// everything else of the pattern (it is content) is copied as it stands.
std::string FillEmailPostBody(std::string_view sPattern, std::string_view sAddress);
// Sends the captured address once (EMAIL_SERVER, EMAIL_FILE, EMAIL_POST_STRING; REDUNDANT_EMAIL_POST picks
// the rotating, encoded and checked form), then marks it as posted whether or not a request could be queued.
void PostEmailCapture();
