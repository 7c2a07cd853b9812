#include "About.h"

#include "platform/Settings.h"

// PLACEHOLDER: the About window comes with its own work; until then the
// About command shows nothing.
OSStatus ShowAboutDlg() { return noErr; }

// PLACEHOLDER: the help page and the web links come with the About window's
// work; until then they open nothing.
void ShowHelp(int) {}
void ShowURL(const char*) {}

const char* HomePageURL() { return GetSetting(platform::kHomePageURL); }
