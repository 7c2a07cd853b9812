/*
 * Answers a folder-choosing dialog: NavDialogRun takes a queued path, or else asks the live
 * display when that is active, and stores the folder and the user's action in the dialog.
 * NavDialogGetReply then copies the folder into a list of the reply's own, which AECountItems and
 * AEGetNthPtr read and NavDisposeReply frees. A reply can therefore outlive its dialog, and each
 * needs its own disposal. One counter tracks both.
 */
#include "platform/Navigation.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "LiveDisplay.h"
#include "platform/EventLoop.h"

struct __NavDialog {
  NavDialogCreationOptions options{};
  NavUserAction action = kNavUserActionNone;
  FSRef chosen{};
};

struct OpaqueAEDataStorage {
  std::vector<FSRef> refs;
};

namespace {

std::atomic<long> gLiveNavigation{0};

}  // namespace

OSStatus NavGetDefaultDialogCreationOptions(NavDialogCreationOptions* outOptions) {
  if (!outOptions) return paramErr;
  std::memset(outOptions, 0, sizeof *outOptions);
  outOptions->optionFlags = kNavDefaultNavDlogOptions;
  outOptions->location = Point{-1, -1};
  outOptions->modality = kWindowModalityAppModal;
  return noErr;
}

OSStatus NavCreateChooseFolderDialog(const NavDialogCreationOptions* inOptions, NavEventUPP, NavObjectFilterUPP, void*,
                                     NavDialogRef* outDialog) {
  if (!outDialog) return paramErr;
  auto* dialog = new __NavDialog;
  // Without options the dialog keeps its value-initialized ones, not those of
  // NavGetDefaultDialogCreationOptions.
  if (inOptions) dialog->options = *inOptions;
  ++gLiveNavigation;
  *outDialog = dialog;
  return noErr;
}

OSStatus NavDialogRun(NavDialogRef inDialog) {
  if (!inDialog) return paramErr;
  // Cancel is set first, so the later early returns count as a cancelled dialog, and a folder left
  // from an earlier run stays out of reach of NavDialogGetReply.
  inDialog->action = kNavUserActionCancel;
  std::string path;
  bool answered = platform::TakeQueuedAnswer(path);
  // Once TakeQueuedAnswer returns true the live display is not asked, even if the path is empty,
  // which then cancels.
  if (!answered && platform::live::Active()) answered = platform::live::ChooseFolder(inDialog->options, path);
  if (!answered || path.empty()) return noErr;
  Boolean isDirectory = false;
  FSRef ref;
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, &isDirectory) != noErr || !isDirectory) {
    std::fprintf(stderr, "[choose a folder] \"%s\" is no folder: cancelled\n", path.c_str());
    return noErr;
  }
  inDialog->chosen = ref;
  inDialog->action = kNavUserActionChoose;
  return noErr;
}

NavUserAction NavDialogGetUserAction(NavDialogRef inDialog) { return inDialog ? inDialog->action : kNavUserActionNone; }

OSStatus NavDialogGetReply(NavDialogRef inDialog, NavReplyRecord* outReply) {
  if (!inDialog || !outReply) return paramErr;
  // Cleared first, so after a cancel dataHandle is null and NavDisposeReply has nothing to free.
  std::memset(outReply, 0, sizeof *outReply);
  outReply->selection.descriptorType = typeNull;
  if (inDialog->action != kNavUserActionChoose) return userCanceledErr;
  outReply->validRecord = true;
  outReply->selection.descriptorType = typeFSRef;
  outReply->selection.dataHandle = new OpaqueAEDataStorage{{inDialog->chosen}};
  ++gLiveNavigation;
  return noErr;
}

OSErr NavDisposeReply(NavReplyRecord* inReply) {
  if (!inReply) return paramErr;
  // Nulling the handle afterwards makes a second disposal of the same record leave the count
  // alone.
  if (inReply->selection.dataHandle) {
    delete inReply->selection.dataHandle;
    --gLiveNavigation;
  }
  inReply->selection.dataHandle = nullptr;
  inReply->validRecord = false;
  return noErr;
}

void NavDialogDispose(NavDialogRef inDialog) {
  if (!inDialog) return;
  delete inDialog;
  --gLiveNavigation;
}

OSErr AECountItems(const AEDescList* inList, long* outCount) {
  if (!inList || !outCount) return paramErr;
  *outCount = inList->dataHandle ? static_cast<long>(inList->dataHandle->refs.size()) : 0;
  return noErr;
}

OSErr AEGetNthPtr(const AEDescList* inList, long inIndex, DescType inDesiredType, AEKeyword* outKeyword,
                  DescType* outTypeCode, void* outDataPtr, Size inMaximumSize, Size* outActualSize) {
  if (!inList || !outDataPtr) return paramErr;
  // Indexes start at 1: with one folder, 1 reads refs[0], while 0 and 2 are refused.
  if (!inList->dataHandle || inIndex < 1 || inIndex > static_cast<long>(inList->dataHandle->refs.size()))
    return errAEIllegalIndex;
  if (inDesiredType != typeFSRef) return errAECoercionFail;
  if (outKeyword) *outKeyword = 0;
  if (outTypeCode) *outTypeCode = typeFSRef;
  // Reports the full size even when fewer bytes are copied, so a caller can notice a short buffer;
  // a negative inMaximumSize copies none.
  if (outActualSize) *outActualSize = sizeof(FSRef);
  std::memcpy(outDataPtr, &inList->dataHandle->refs[static_cast<size_t>(inIndex - 1)],
              std::min<size_t>(sizeof(FSRef), static_cast<size_t>(std::max<Size>(inMaximumSize, 0))));
  return noErr;
}

namespace platform {
long LiveNavigationCount() { return gLiveNavigation.load(); }
}  // namespace platform
