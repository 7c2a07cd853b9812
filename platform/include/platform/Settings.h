// Settings of the system: values that would touch the machine or name the
// maker's servers come from the environment, each with its default.
#pragma once

#include "platform/MacTypes.h"

namespace platform {

struct SettingName {
  const char* variable;
  const char* defaultValue;
};

// The debug log file.
inline constexpr SettingName kLogFile{"QUORELITE_LOG", "/QuoreliteLog.txt"};
// Leading domain components of the bundle identifiers.
inline constexpr SettingName kBundleDomain{"QUORELITE_BUNDLE_DOMAIN", "com.adobe"};
// The maker's web pages.
inline constexpr SettingName kHomePageURL{"QUORELITE_HOME_URL", "https://www.glimmerforge.example/"};
inline constexpr SettingName kTutorialsPageURL{"QUORELITE_TUTORIALS_URL", "https://www.glimmerforge.example/tutorials.php"};
inline constexpr SettingName kUpdatePageURL{"QUORELITE_UPDATE_URL",
                                             "https://www.glimmerforge.example/RegServer/updates/quoreliteae/getupdates.php"};
// The program that opens a URL or a local page.
inline constexpr SettingName kURLOpener{"QUORELITE_URL_OPENER", "xdg-open"};
// The plug-ins folder the host searches.
inline constexpr SettingName kPluginsFolder{"QUORELITE_PLUGINS", ""};
// Root under which the installer finds volumes.
inline constexpr SettingName kVolumesRoot{"QUORELITE_VOLUMES", ""};
// Threads a plug-in renders a frame on, its host's thread among them; empty:
// one per core of the machine. 1 renders on the host's thread alone.
inline constexpr SettingName kRenderThreads{"QUORELITE_THREADS", ""};

}  // namespace platform

// The value of a setting: its environment variable when set and not empty,
// else its default. The returned text lives for the process.
QUORELITE_PLATFORM_API const char* GetSetting(const platform::SettingName& setting);
