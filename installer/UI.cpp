#include "UI.h"

#include <cstring>

#include "platform/Dialogs.h"

void Char2Str255(const char* text, unsigned char* pstr) {
  size_t length = text ? std::strlen(text) : 0;
  if (length > 255) length = 255;
  pstr[0] = static_cast<unsigned char>(length);
  if (length) std::memcpy(pstr + 1, text, length);
}

OSStatus DebugAlert(const char* message) {
  Str255 title, text;
  Char2Str255("Glimmerforge Installer", title);
  Char2Str255(message, text);
  DialogItemIndex hit;
  return StandardAlert(kAlertNoteAlert, title, text, nullptr, &hit);
}
