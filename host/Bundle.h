// Plug-in bundles on disk: finding them in a plug-ins folder, reading their
// Info.plist and loading their shared object.
#pragma once

#include <string>
#include <vector>

#include "platform/EffectInterface.h"

namespace host {

struct BundleInfo {
  std::string name;        // the effect's name: CFBundleName, else the folder's
  std::string identifier;  // CFBundleIdentifier
  std::string version;     // CFBundleShortVersionString, may be empty
  std::string folder;      // absolute path of <Name>.plugin
  std::string executable;  // absolute path of Contents/Linux/<executable>
  // The preset list beside the bundle ("Pelluvia/Pelluvia.prs", from the
  // QuorelitePresetList key; empty for a plug-in without presets) and the
  // browsers: which parameter shows which section of it (from
  // QuorelitePresetBrowsers, "3 Emmiter|38 Geometry").
  std::string presetList;
  struct Browser {
    int param;
    std::string section;
  };
  std::vector<Browser> presetBrowsers;

  // The folder that holds the bundle, with a trailing "/".
  std::string PluginsFolder() const;
};

// "3 Emmiter|38 Geometry" -> {{3, "Emmiter"}, {38, "Geometry"}}; throws
// HostError on anything else.
std::vector<BundleInfo::Browser> ParsePresetBrowsers(const std::string& text);

// The plug-ins folder: the given one, else QUORELITE_PLUGINS, else the
// plugins/ folder of the build beside the program (<exe dir>/../plugins),
// else that of an installed program (<exe dir>/../lib/quorelite/plugins).
std::string ResolvePluginsFolder(const std::string& given);

// Every *.plugin bundle of the folder, sorted by name. Bundles whose
// Info.plist cannot be read are reported in skipped ("folder: reason").
std::vector<BundleInfo> FindBundles(const std::string& folder, std::vector<std::string>* skipped = nullptr);

// Reads a bundle's Info.plist. Throws HostError when it is missing or names
// no usable executable.
BundleInfo ReadBundle(const std::string& bundleFolder);

// The bundle a property list's text describes, without looking at the files
// it names; throws HostError as ReadBundle does (exposed for the fuzz target).
BundleInfo ParseBundlePlist(const std::string& bundleFolder, const std::string& plist);

// The bundle of the effect named name (case-insensitive); throws HostError
// naming the folder when there is none.
BundleInfo FindEffect(const std::string& folder, const std::string& name);

// Loads the bundle's shared object (RTLD_NOW | RTLD_LOCAL), registers the
// bundle with the platform under its identifier and returns its entry
// point. A loaded object stays loaded for the life of the process: the
// plug-ins keep the platform's bundle references in their globals.
PF_EntryPointFunc LoadBundle(const BundleInfo& bundle);

// The value of one key of a property list's top dictionary, or "" (exposed
// for the tests).
std::string PlistString(const std::string& plist, const std::string& key);

}  // namespace host
