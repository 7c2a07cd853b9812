// Navigation Services: the choose-folder dialog, and the Apple event
// descriptor lists its reply hands the chosen folders in.
//
// Without a screen the dialog takes its answer from the queued events
// (platform::QueueAnswer): a folder's path chooses it, "" cancels, and
// with no answer queued the dialog counts as cancelled, so nothing waits.
#pragma once

#include "platform/CoreFoundation.h"
#include "platform/FileManager.h"
#include "platform/MacWindows.h"

typedef struct __NavDialog* NavDialogRef;
typedef UInt32 NavDialogOptionFlags;
typedef UInt32 WindowModality;
typedef UInt32 NavUserAction;
typedef FourCharCode DescType;
typedef FourCharCode AEKeyword;
typedef struct OpaqueAEDataStorage* AEDataStorage;
typedef struct OpaqueNavEventUPP* NavEventUPP;
typedef struct OpaqueNavObjectFilterUPP* NavObjectFilterUPP;

enum : NavDialogOptionFlags {
  kNavDefaultNavDlogOptions = 0x000000E4,
  kNavNoTypePopup = 0x00000001,
  kNavSupportPackages = 0x00001000,
};
enum : WindowModality { kWindowModalityNone = 0, kWindowModalitySystemModal = 1, kWindowModalityAppModal = 2 };
enum : NavUserAction { kNavUserActionNone = 0, kNavUserActionCancel = 1, kNavUserActionChoose = 4 };
enum : DescType { typeFSRef = 'fsrf', typeNull = 'null' };
enum : OSErr { errAEDescNotFound = -1701, errAEIllegalIndex = -1719 };
enum : OSStatus { userCanceledErr = -128 };

struct NavDialogCreationOptions {
  UInt16 version;
  NavDialogOptionFlags optionFlags;
  Point location;
  CFStringRef clientName;
  CFStringRef windowTitle;
  CFStringRef actionButtonLabel;
  CFStringRef cancelButtonLabel;
  CFStringRef saveFileName;
  CFStringRef message;
  UInt32 preferenceKey;
  void* popupExtension;
  WindowModality modality;
  WindowRef parentWindow;
};

struct AEDesc {
  DescType descriptorType;
  AEDataStorage dataHandle;
};
typedef AEDesc AEDescList;

struct NavReplyRecord {
  UInt16 version;
  Boolean validRecord;
  Boolean replacing;
  Boolean isStationery;
  Boolean translationNeeded;
  AEDescList selection;
};

QUORELITE_PLATFORM_API OSStatus NavGetDefaultDialogCreationOptions(NavDialogCreationOptions* outOptions);
QUORELITE_PLATFORM_API OSStatus NavCreateChooseFolderDialog(const NavDialogCreationOptions* inOptions,
                                                            NavEventUPP inEventProc, NavObjectFilterUPP inFilterProc,
                                                            void* inClientData, NavDialogRef* outDialog);
// Runs the dialog until the person chooses or cancels.
QUORELITE_PLATFORM_API OSStatus NavDialogRun(NavDialogRef inDialog);
QUORELITE_PLATFORM_API NavUserAction NavDialogGetUserAction(NavDialogRef inDialog);
// The chosen folder in reply.selection; validRecord is false after Cancel.
QUORELITE_PLATFORM_API OSStatus NavDialogGetReply(NavDialogRef inDialog, NavReplyRecord* outReply);
QUORELITE_PLATFORM_API OSErr NavDisposeReply(NavReplyRecord* inReply);
QUORELITE_PLATFORM_API void NavDialogDispose(NavDialogRef inDialog);

QUORELITE_PLATFORM_API OSErr AECountItems(const AEDescList* inList, long* outCount);
// Item index (from 1) of the list as typeFSRef data.
QUORELITE_PLATFORM_API OSErr AEGetNthPtr(const AEDescList* inList, long inIndex, DescType inDesiredType,
                                         AEKeyword* outKeyword, DescType* outTypeCode, void* outDataPtr,
                                         Size inMaximumSize, Size* outActualSize);

namespace platform {
// Dialogs and replies that exist, for leak checks.
QUORELITE_PLATFORM_API long LiveNavigationCount();
}  // namespace platform
