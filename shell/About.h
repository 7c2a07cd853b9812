// The About window, the local help page and the maker's web pages.
#pragma once

#include "platform/MacTypes.h"

OSStatus ShowAboutDlg();
// Opens the local help page (id 2: at its installation section).
void ShowHelp(int id);
// Opens an address in the user's default application for it.
void ShowURL(const char* url);
// The maker's home page (a setting).
const char* HomePageURL();
