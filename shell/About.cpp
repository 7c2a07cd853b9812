#include "About.h"

// PLACEHOLDER: the About window comes with its own work; until then the
// About command shows nothing.
OSStatus ShowAboutDlg() { return noErr; }
