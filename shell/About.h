// The About window, the local help page and the maker's web pages.
#pragma once

#include "platform/MacTypes.h"

OSStatus ShowAboutDlg();
