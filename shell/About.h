// The About window, the local help page and the maker's web pages.
#pragma once

#include "PictCtr.h"
#include "platform/CarbonEvents.h"
#include "platform/MacTypes.h"

extern WindowRef AboutDlg;
extern ControlRef TutorialCtr;
extern ControlRef VersionCtr;
extern ControlRef LinkCtr;
extern ControlRef UpdateCtr;
extern TPictCtr aAboutImg;
extern TPictCtr* AboutImg;

// Shows the About window application-modally; returns when it is closed.
OSStatus ShowAboutDlg();
OSStatus AboutDialogEventHandler(EventHandlerCallRef inHandlerCallRef, EventRef inEvent, void* window);
EventHandlerUPP doGetAboutDialogHandlerUPP();

// Opens the local help page (id 2: at its installation section).
void ShowHelp(int id);
// Opens an address in the user's default application for it.
void ShowURL(const char* url);
// Form encoding; a new string (array new) that the caller deletes, or null
// when it cannot be had.
char* URLEncode1(const char* text);

// The maker's pages (settings).
const char* HomePageURL();
const char* TutorialsPageURL();
const char* UpdatePageURL();
