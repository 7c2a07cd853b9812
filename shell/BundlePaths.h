// Where the running plug-in finds what it reads: its bundle, the bundle's
// resources, its preset folder and the help folder beside the bundle.
#pragma once

#include "platform/CoreFoundation.h"

constexpr int kPathSize = 1024;

extern char _COMIDENTIFY[256];  // the bundle identifier
extern char FullPath[kPathSize];
extern char BMPPaths[kPathSize];
extern char PluginPath[kPathSize];
extern char PlugDefDir[kPathSize];
extern char PresetDir[kPathSize];
extern char PresetFile[kPathSize];
extern char HelpPath[kPathSize];
extern CFBundleRef widgetBundle;

// Fills _COMIDENTIFY from the domain setting and the plug-in's name.
void BuildIdentifier();
void GetPaths();
char* URLEncode2(const char* text);
CGImageRef LoadPictureChar(const char* name);
