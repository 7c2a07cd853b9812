/*
 * Opens and reads regular files, refusing folders, devices and other kinds, and checks relative
 * names by their text alone. OpenRegularFile reports failure through errno; ReadRegularFile turns
 * that into a message and leaves errno set for its caller. NamesInsideFolder touches no file.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

int KindError(const struct stat& info) { return S_ISDIR(info.st_mode) ? EISDIR : EINVAL; }

}  // namespace

FILE* OpenRegularFile(const char* path) {
  if (!path || !path[0]) {
    errno = ENOENT;
    return nullptr;
  }
  // The kind is looked at before anything is opened (opening some devices
  // does something), and again on what was opened, without blocking, in
  // case the name changed in between.
  struct stat info;
  if (stat(path, &info) != 0) return nullptr;
  if (!S_ISREG(info.st_mode)) {
    errno = KindError(info);
    return nullptr;
  }
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    int error = KindError(info);
    close(fd);
    errno = error;
    return nullptr;
  }
  int flags = fcntl(fd, F_GETFL);
  // Non-blocking mode was wanted only for the open; readers get a descriptor with ordinary
  // blocking behaviour.
  if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  FILE* file = fdopen(fd, "rb");
  if (!file) {
    // close can change errno, so the reason fdopen failed is carried across it. After a success
    // the FILE owns the descriptor, and fclose closes both.
    int error = errno;
    close(fd);
    errno = error;
  }
  return file;
}

bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& contents, std::string& error) {
  contents.clear();
  error.clear();
  FILE* file = OpenRegularFile(path.c_str());
  if (!file) {
    int reason = errno;
    error = path + (reason == EINVAL ? ": not a regular file" : ": " + std::string(std::strerror(reason)));
    errno = reason;  // for the caller that tells a missing file from the rest
    return false;
  }
  char buffer[65536];
  bool ok = true;
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    // Tested before appending, so contents never grows past maxBytes: with a limit of 10, a file
    // of 10 bytes passes and one of 11 fails.
    if (contents.size() + got > maxBytes) {
      error = path + ": larger than " + std::to_string(maxBytes) + " bytes";
      ok = false;
      break;
    }
    contents.append(buffer, got);
  }
  if (ok && std::ferror(file)) {
    error = path + ": read error";
    ok = false;
  }
  std::fclose(file);
  if (!ok) contents.clear();
  return ok;
}

bool NamesInsideFolder(const char* name) {
  if (!name || !name[0] || name[0] == '/') return false;
  for (const char* component = name; *component;) {
    const char* end = std::strchr(component, '/');
    size_t length = end ? static_cast<size_t>(end - component) : std::strlen(component);
    // Only a whole component of two dots is refused: "a/../b" fails, while "a..b" passes.
    if (length == 2 && component[0] == '.' && component[1] == '.') return false;
    if (!end) break;
    component = end + 1;
  }
  return true;
}

}  // namespace platform
