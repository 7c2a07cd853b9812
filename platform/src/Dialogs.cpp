/*
 * Answers alerts without waiting for a click: an alert is recorded, echoed to stderr if wanted,
 * shown on a live display if there is one, and reported as dismissed with OK. The record and the
 * echo flag are shared by the functions here and guarded by one mutex.
 */
#include "platform/Dialogs.h"

#include <cstdio>
#include <mutex>

#include "LiveDisplay.h"

namespace {

std::mutex gMutex;
std::vector<platform::RecordedAlert> gAlerts;
bool gEcho = true;

std::string FromPascal(ConstStr255Param text) {
  if (!text) return {};
  // The first byte of a Pascal string is its length, so the text starts one byte later.
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

}  // namespace

OSErr StandardAlert(AlertType alertType, ConstStr255Param error, ConstStr255Param explanation,
                    const AlertStdAlertParamRec*, DialogItemIndex* outItemHit) {
  platform::RecordedAlert alert{alertType, FromPascal(error), FromPascal(explanation)};
  bool echo;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    gAlerts.push_back(alert);
    // Copied under the lock so that printing and showing the alert can happen without holding it.
    echo = gEcho;
  }
  if (echo) {
    if (alert.message.empty())
      std::fprintf(stderr, "[%s]\n", alert.title.c_str());
    else
      std::fprintf(stderr, "[%s] %s\n", alert.title.c_str(), alert.message.c_str());
  }
  // A person at a live display reads it in a window of its own.
  if (platform::live::Active()) platform::live::Alert(alert.title, alert.message);
  if (outItemHit) *outItemHit = kAlertStdAlertOKButton;
  return noErr;
}

namespace platform {

std::vector<RecordedAlert> RecordedAlerts() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gAlerts;
}

void ClearRecordedAlerts() {
  std::lock_guard<std::mutex> lock(gMutex);
  gAlerts.clear();
}

void SetAlertEcho(bool echo) {
  std::lock_guard<std::mutex> lock(gMutex);
  gEcho = echo;
}

}  // namespace platform
