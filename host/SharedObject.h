// A plug-in's shared object looked at before the dynamic loader maps it: the
// loader trusts the file's headers, so a truncated or damaged object would
// crash the host (a bus error) instead of being reported.
#pragma once

#include <cstddef>
#include <string>

namespace host {

// Whether bytes (size of them) hold a shared object of this machine whose
// headers, segments and dynamic table all lie inside the file. False with a
// short reason ("truncated: ...", "not an ELF file", ...).
bool CheckSharedObjectBytes(const unsigned char* bytes, size_t size, std::string& reason);

// The same for the file at path, which must be a regular file.
bool CheckSharedObject(const std::string& path, std::string& reason);

// Loads path once in a child process, where whatever the loader does with a
// damaged object (a crash in its relocations, an exit of its own, no end)
// harms nothing. False with a reason when the child did not come back from
// loading; true also when it could not be tried.
bool ProbeLoad(const std::string& path, std::string& reason);

}  // namespace host
