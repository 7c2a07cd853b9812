// Reading the files the system finds by itself (property lists, preset lists
// and files, bitmaps): only regular files are read, and opening one never
// waits, whatever sits at its path.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/MacTypes.h"

namespace platform {

// Opens path for reading ("rb") when it is a regular file (a symbolic link
// to one too). A fifo, a device, a socket or a folder is not opened (a fifo
// without a writer would block the caller): null with errno set, EISDIR for
// a folder and EINVAL for the others.
QUORELITE_PLATFORM_API FILE* OpenRegularFile(const char* path);

// Reads a regular file whole into contents. False with a one-line reason
// ("PATH: ...") when it cannot be opened as above, cannot be read, or holds
// more than maxBytes.
QUORELITE_PLATFORM_API bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& contents,
                                            std::string& error);

// Whether name, relative to a folder, names something inside it: not empty,
// not absolute, and no component of it "..".
QUORELITE_PLATFORM_API bool NamesInsideFolder(const char* name);

}  // namespace platform
