// Files the user names for output, written so that nothing is replaced that
// must not be:
//
// - "-" is standard output, and so is any name of the file standard output
//   already is (/dev/stdout, /proc/self/fd/1): written straight through.
// - A name that does not exist, a regular file, or a symbolic link to a
//   regular file: the bytes go to a temporary file created exclusively
//   beside the file (never by following an existing name), which is renamed
//   onto it once complete; a link stays and its file is replaced.
// - A fifo or a character device, or a link to one: written straight through
//   as it is, never created, truncated or renamed over.
// - A folder, a block device, a socket or a link to nothing: refused.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/MacTypes.h"

namespace platform {

class QUORELITE_PLATFORM_API OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // an output not committed leaves no temporary file behind
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False with a one-line reason ("PATH: ...") when path cannot be written.
  bool Open(const std::string& path, std::string& error);
  // False once a write has failed (the reason is given by Commit).
  bool Write(const void* bytes, size_t count);
  // Completes the output: renames the temporary file into place, or ends the
  // stream. False with a reason when anything failed; nothing is then left
  // in place of a file that was to be replaced.
  bool Commit(std::string& error);
  // The reason the last write failed ("PATH: ..."), or "".
  std::string WriteError() const;

 private:
  void Discard();

  int fd_ = -1;
  bool closeFd_ = false;
  std::string path_;       // as the caller named it
  std::string target_;     // the regular file to replace, empty for a stream
  std::string temporary_;  // the temporary file while it is written
  int writeError_ = 0;
};

// Whether each path could be written by the rules above, checked without
// writing anything in its place: the kind of what is there, and for a file
// to be made or replaced, that its folder takes a new file (one probe file
// per folder, created and removed at once). False with the first reason.
QUORELITE_PLATFORM_API bool CheckOutputs(const std::vector<std::string>& paths, std::string& error);

}  // namespace platform
