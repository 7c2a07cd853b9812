// Launch Services: opening a URL in the user's default application for it.
//
// The program named by the URL-opener setting (QUORELITE_URL_OPENER,
// default xdg-open) is started directly, without a shell, with the URL as
// its one argument, so that no URL can ever become a command.
#pragma once

#include <string>
#include <vector>

#include "platform/CoreFoundation.h"

enum : OSStatus {
  kLSApplicationNotFoundErr = -10814,  // no opener, or a URL without a scheme
  kLSLaunchFailedErr = -10810,         // the opener could not be started
};

// Hands inURL to the opener and waits a moment for it to take it over
// (xdg-open returns at once); an opener that keeps running is left to run.
// outLaunchedURL, when given, receives null.
QUORELITE_PLATFORM_API OSStatus LSOpenCFURLRef(CFURLRef inURL, CFURLRef* outLaunchedURL);

namespace platform {
// Every URL handed to the opener, in order, for tests and the host.
QUORELITE_PLATFORM_API std::vector<std::string> OpenedURLs();
QUORELITE_PLATFORM_API void ClearOpenedURLs();
}  // namespace platform
