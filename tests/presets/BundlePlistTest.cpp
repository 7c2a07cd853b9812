// The host finds a plug-in's presets through the Info.plist that the build
// writes: it must name the preset list and browsers that the plug-in's own
// descriptor names. Built once per plug-in, with that plug-in's main module.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "PluginDescriptor.h"
#include "TestFiles.h"

namespace {

TEST(BundlePlist, NamesTheDescriptorsPresetListAndBrowsers) {
  const char* plugins = std::getenv("QUORELITE_PLUGINS");
  ASSERT_NE(plugins, nullptr);
  std::string plist =
      ReadText(std::filesystem::path(plugins) / _Plugin.bundleFileName / "Contents" / "Info.plist");
  ASSERT_FALSE(plist.empty()) << _Plugin.bundleFileName;
  std::string browsers;
  for (int k = 0; k < _Plugin.wizardCount; ++k)
    browsers += (k ? "|" : "") + std::to_string(_Plugin.wizardParams[k]) + " " + _Plugin.wizardSections[k];
  EXPECT_NE(plist.find("<key>QuorelitePresetList</key>\n\t<string>" + std::string(_Plugin.presetFolder) +
                       _Plugin.presetListFile + "</string>"),
            std::string::npos)
      << plist;
  EXPECT_NE(plist.find("<key>QuorelitePresetBrowsers</key>\n\t<string>" + browsers + "</string>"),
            std::string::npos)
      << plist;
}

}  // namespace
