#include "platform/LaunchServices.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <thread>

#include "CFObject.h"
#include "platform/Settings.h"

extern char** environ;

namespace {

std::vector<std::string>& Opened() {
  static std::vector<std::string> opened;
  return opened;
}

// scheme ":" ...: a letter, then letters, digits, "+", "-" or ".". Only such
// a URL names what opens it; anything else (a relative reference, a text
// starting with "-") is refused before it reaches the opener.
bool HasScheme(const std::string& url) {
  if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0]))) return false;
  for (size_t i = 1; i < url.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(url[i]);
    if (c == ':') return true;
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

constexpr auto kHandOverTime = std::chrono::seconds(5);

}  // namespace

OSStatus LSOpenCFURLRef(CFURLRef inURL, CFURLRef* outLaunchedURL) {
  if (outLaunchedURL) *outLaunchedURL = nullptr;
  if (!inURL || inURL->kind != ObjectKind::URL || !inURL->urlFromString) return paramErr;
  const std::string url = inURL->text;
  if (!HasScheme(url)) return kLSApplicationNotFoundErr;
  const char* opener = GetSetting(platform::kURLOpener);
  Opened().push_back(url);
  // The URL is one argument of the opener itself: no shell ever reads it.
  std::vector<char*> argv = {const_cast<char*>(opener), const_cast<char*>(url.c_str()), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, opener, nullptr, nullptr, argv.data(), environ) != 0) return kLSApplicationNotFoundErr;
  // An opener such as xdg-open hands the URL over and ends at once; one
  // that stays (a browser named directly) is left running.
  auto deadline = std::chrono::steady_clock::now() + kHandOverTime;
  int status = 0;
  while (true) {
    pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0 || std::chrono::steady_clock::now() >= deadline) return noErr;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? static_cast<OSStatus>(noErr) : static_cast<OSStatus>(kLSLaunchFailedErr);
}

namespace platform {

std::vector<std::string> OpenedURLs() { return Opened(); }

void ClearOpenedURLs() { Opened().clear(); }

}  // namespace platform
