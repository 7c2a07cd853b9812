// Standard alerts. Without a screen an alert is written to standard error,
// recorded for whoever asks, and dismissed at once with the OK button.
#pragma once

#include <string>
#include <vector>

#include "platform/MacTypes.h"

typedef int16_t AlertType;
typedef int16_t DialogItemIndex;
enum : AlertType { kAlertStopAlert = 0, kAlertNoteAlert = 1, kAlertCautionAlert = 2, kAlertPlainAlert = 3 };
enum : DialogItemIndex { kAlertStdAlertOKButton = 1, kAlertStdAlertCancelButton = 2 };

struct AlertStdAlertParamRec;

QUORELITE_PLATFORM_API OSErr StandardAlert(AlertType alertType, ConstStr255Param error, ConstStr255Param explanation,
                                           const AlertStdAlertParamRec* param, DialogItemIndex* outItemHit);

namespace platform {

struct RecordedAlert {
  AlertType type;
  std::string title;
  std::string message;
};

QUORELITE_PLATFORM_API std::vector<RecordedAlert> RecordedAlerts();
QUORELITE_PLATFORM_API void ClearRecordedAlerts();
// Alerts are echoed to standard error unless this is turned off (tests).
QUORELITE_PLATFORM_API void SetAlertEcho(bool echo);

}  // namespace platform
