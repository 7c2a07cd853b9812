// Arbitrary Info.plist texts: the bundle's reader either refuses them with a
// one-line reason or gives a bundle whose executable lies in its own
// Contents/Linux/ and whose preset list lies beside it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Bundle.h"
#include "HostError.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string plist(reinterpret_cast<const char*>(data), size);
  const std::string folder = "/nonexistent/plugins/Fuzz.plugin";
  try {
    host::BundleInfo bundle = host::ParseBundlePlist(folder, plist);
    Check(!bundle.identifier.empty());
    const std::string linux = folder + "/Contents/Linux/";
    Check(bundle.executable.compare(0, linux.size(), linux) == 0);
    Check(bundle.executable.find('/', linux.size()) == std::string::npos);
    Check(bundle.presetList.empty() || (bundle.presetList[0] != '/' && bundle.presetList.find("..") == std::string::npos));
    for (const host::BundleInfo::Browser& browser : bundle.presetBrowsers)
      Check(browser.param >= 1 && browser.param < PF_MAX_EFFECT_PARAMS && !browser.section.empty());
  } catch (const host::HostError& error) {
    std::string message = error.what();
    Check(!message.empty());
  }
  // Any single key's value, and the browsers' own syntax.
  host::PlistString(plist, "CFBundleName");
  try {
    for (const host::BundleInfo::Browser& browser : host::ParsePresetBrowsers(plist))
      Check(browser.param >= 1 && browser.param < PF_MAX_EFFECT_PARAMS && !browser.section.empty());
  } catch (const host::HostError&) {
  }
  return 0;
}
