/*
 * Writes output so that a regular file keeps its old contents until the new ones are complete.
 * Open resolves the path to standard output, a stream or a regular file; for the last, bytes go to
 * a temporary beside it, which Commit renames over the target. The first failure is kept in
 * writeError_, so a Commit after a failed Write fails too. Discard drops whatever was not
 * committed, and both the destructor and the next Open run it. CheckOutputs puts paths through the
 * same resolution ahead of time, with a trial creation that it removes again.
 */
#include "platform/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>

namespace platform {
namespace {

enum class TargetKind { StandardOutput, Stream, Replace };

// Both strings stay empty for StandardOutput and Stream, which are written through a descriptor
// and never renamed.
struct Target {
  TargetKind kind = TargetKind::Replace;
  std::string file;    // Replace: the regular file (a link's file) to make or replace
  std::string folder;  // Replace: the folder that holds it
};

std::string Reason(const std::string& path, int error) { return path + ": " + std::strerror(error); }

// "out.png" gives ".", "/out.png" gives "/", and "a/b/out.png" gives "a/b".
std::string FolderOf(const std::string& file) {
  size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return file.substr(0, slash);
}

// Device and inode together identify a file, so this also recognises a named file that standard
// output is redirected to.
bool IsStandardOutput(const struct stat& info) {
  struct stat out;
  return fstat(STDOUT_FILENO, &out) == 0 && out.st_dev == info.st_dev && out.st_ino == info.st_ino;
}

// What writing path means, from what is there now.
bool Resolve(const std::string& path, Target& target, std::string& error) {
  target = Target();
  if (path.empty()) {
    error = "no output file named";
    return false;
  }
  if (path == "-") {
    target.kind = TargetKind::StandardOutput;
    return true;
  }
  struct stat info;
  // lstat sees a dangling link as something that exists; stat would report ENOENT and the link
  // would pass for a new file.
  if (lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) {
      error = Reason(path, errno);
      return false;
    }
    target.file = path;
    target.folder = FolderOf(path);
    struct stat folder;
    if (stat(target.folder.c_str(), &folder) != 0) {
      error = path + ": no folder " + target.folder + " (" + std::strerror(errno) + ")";
      return false;
    }
    if (!S_ISDIR(folder.st_mode)) {
      error = path + ": " + target.folder + " is not a folder";
      return false;
    }
    return true;
  }
  std::string file = path;
  if (S_ISLNK(info.st_mode)) {
    // Overwrites info with what the link points to, so the kind tests below judge that and not the
    // link.
    if (stat(path.c_str(), &info) != 0) {
      error = path + (errno == ENOENT ? ": a symbolic link to nothing" : ": " + std::string(std::strerror(errno)));
      return false;
    }
    // The temporary must lie beside the real file, and the rename must replace that file and leave
    // the link in place.
    if (S_ISREG(info.st_mode)) {
      char resolved[PATH_MAX];
      if (!realpath(path.c_str(), resolved)) {
        error = Reason(path, errno);
        return false;
      }
      file = resolved;
    }
  }
  // Tested first, because standard output may itself be a regular file, which would otherwise be
  // replaced by a rename.
  if (IsStandardOutput(info)) {
    target.kind = TargetKind::StandardOutput;
  } else if (S_ISREG(info.st_mode)) {
    target.kind = TargetKind::Replace;
    target.file = file;
    target.folder = FolderOf(file);
  } else if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) {
    target.kind = TargetKind::Stream;
  } else if (S_ISDIR(info.st_mode)) {
    error = path + ": is a folder";
    return false;
  } else if (S_ISBLK(info.st_mode)) {
    error = path + ": is a block device, not written";
    return false;
  } else {
    error = path + ": is neither a file, a fifo nor a character device";
    return false;
  }
  return true;
}

// A name beside file that nothing has: file.XXXXXX.partial, created with
// O_EXCL | O_NOFOLLOW so that no existing name, link or not, is ever opened.
int CreateTemporary(const std::string& file, std::string& temporary, int& error) {
  static std::atomic<unsigned long> counter{0};
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The counter gives two threads different seeds even in the same nanosecond.
    unsigned long long seed = static_cast<unsigned long long>(now.tv_nsec) ^
                              (static_cast<unsigned long long>(getpid()) << 20) ^ (++counter * 0x9E3779B97F4A7C15ull);
    std::string unique;
    // Six base-36 digits, lowest first: a seed of 37 gives "bbaaaa".
    for (int k = 0; k < 6; ++k, seed /= 36) unique += kLetters[seed % 36];
    temporary = file + "." + unique + ".partial";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    // Only a name clash is worth another try. The name is cleared on failure because Discard
    // unlinks whatever temporary_ holds.
    if (errno != EEXIST) {
      error = errno;
      temporary.clear();
      return -1;
    }
  }
  error = EEXIST;
  temporary.clear();
  return -1;
}

}  // namespace

OutputFile::~OutputFile() { Discard(); }

// Can run repeatedly, since each field is reset. Standard output has closeFd_ false and stays
// open.
void OutputFile::Discard() {
  if (closeFd_ && fd_ >= 0) close(fd_);
  fd_ = -1;
  closeFd_ = false;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

bool OutputFile::Open(const std::string& path, std::string& error) {
  Discard();
  error.clear();
  writeError_ = 0;
  path_ = path;
  target_.clear();
  Target target;
  if (!Resolve(path, target, error)) return false;
  switch (target.kind) {
    case TargetKind::StandardOutput:
      fd_ = STDOUT_FILENO;
      return true;
    case TargetKind::Stream:
      // Opened as it is: never created, truncated or replaced.
      fd_ = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (fd_ < 0) {
        error = Reason(path, errno);
        return false;
      }
      closeFd_ = true;
      return true;
    case TargetKind::Replace: {
      int reason = 0;
      fd_ = CreateTemporary(target.file, temporary_, reason);
      if (fd_ < 0) {
        error = Reason(path, reason);
        return false;
      }
      closeFd_ = true;
      target_ = target.file;
      return true;
    }
  }
  return false;
}

// After one failure nothing more is written and the first reason is kept; without an open output
// the reason is EBADF.
bool OutputFile::Write(const void* bytes, size_t count) {
  if (fd_ < 0 || writeError_) {
    if (!writeError_) writeError_ = EBADF;
    return false;
  }
  const char* at = static_cast<const char*>(bytes);
  while (count > 0) {
    // write may take fewer bytes than asked, or be interrupted by a signal before taking any,
    // hence the loop.
    ssize_t written = write(fd_, at, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      writeError_ = errno;
      return false;
    }
    at += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

std::string OutputFile::WriteError() const { return writeError_ ? Reason(path_, writeError_) : std::string(); }

bool OutputFile::Commit(std::string& error) {
  error.clear();
  if (fd_ < 0 && !writeError_) writeError_ = EBADF;
  if (closeFd_ && fd_ >= 0) {
    // Closed before the rename, because close can still report a failed write, and then the target
    // must not be replaced.
    if (close(fd_) != 0 && !writeError_) writeError_ = errno;
    // Cleared even when close failed, so that Discard does not close the same number again.
    closeFd_ = false;
  }
  fd_ = -1;
  // Streams and standard output have no temporary and are finished here. After a rename the name
  // is cleared, or Discard would try to unlink it.
  if (!writeError_ && !temporary_.empty()) {
    if (rename(temporary_.c_str(), target_.c_str()) == 0)
      temporary_.clear();
    else
      writeError_ = errno;
  }
  if (writeError_) {
    error = Reason(path_, writeError_);
    Discard();
    return false;
  }
  return true;
}

bool CheckOutputs(const std::vector<std::string>& paths, std::string& error) {
  error.clear();
  std::set<std::string> probed;
  for (const std::string& path : paths) {
    Target target;
    if (!Resolve(path, target, error)) return false;
    // One trial per folder is enough: for "out/a.png" and "out/b.png" only the first creates a
    // temporary.
    if (target.kind != TargetKind::Replace || !probed.insert(target.folder).second) continue;
    std::string temporary;
    int reason = 0;
    int fd = CreateTemporary(target.file, temporary, reason);
    if (fd < 0) {
      error = Reason(path, reason);
      return false;
    }
    close(fd);
    unlink(temporary.c_str());
  }
  return true;
}

}  // namespace platform
