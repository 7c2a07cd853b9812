// The one kind of failure a command reports: a one-line message and the exit
// status of the program.
#pragma once

#include <stdexcept>
#include <string>

namespace host {

enum ExitStatus {
  kExitSuccess = 0,
  kExitFailure = 1,    // the plug-in failed
  kExitBadInput = 2,   // the command cannot run as asked
  kExitOutOfMemory = 3,  // memory ran out, in the host or a plug-in
};

class HostError : public std::runtime_error {
 public:
  explicit HostError(const std::string& message, int status = kExitBadInput)
      : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

}  // namespace host
