// Multiprocessing Services: preemptive tasks and message queues, on
// std::thread.
//
// A task runs its entry point on a thread of its own; when the entry point
// returns, the task's notify queue (if it has one) receives the message
// (terminationParameter1, terminationParameter2, the result as a pointer).
// A deleted queue takes no more messages: a task that ends after its queue
// was deleted ends quietly.
#pragma once

#include <cstdint>

#include "platform/FileManager.h"
#include "platform/MacTypes.h"

typedef struct OpaqueMPTaskID* MPTaskID;
typedef struct OpaqueMPQueueID* MPQueueID;
typedef OSStatus (*TaskProc)(void* parameter);
typedef UInt32 MPTaskOptions;
// Milliseconds when positive, microseconds when negative.
typedef SInt32 Duration;

enum : Duration { kDurationImmediate = 0, kDurationForever = 0x7FFFFFFF, kDurationMillisecond = 1 };

enum : OSStatus {
  kMPDeletedErr = -29295,
  kMPTimeoutErr = -29296,
  kMPInsufficientResourcesErr = -29298,
  kMPInvalidIDErr = -29299,
};

QUORELITE_PLATFORM_API OSStatus MPCreateQueue(MPQueueID* queue);
// Wakes every waiter of the queue with kMPDeletedErr.
QUORELITE_PLATFORM_API OSStatus MPDeleteQueue(MPQueueID queue);
QUORELITE_PLATFORM_API OSStatus MPNotifyQueue(MPQueueID queue, void* param1, void* param2, void* param3);
// The oldest message, waiting up to timeout for one; kMPTimeoutErr when none
// came. Each out argument may be null.
QUORELITE_PLATFORM_API OSStatus MPWaitOnQueue(MPQueueID queue, void** param1, void** param2, void** param3,
                                              Duration timeout);

// stackSize is a least size: the thread gets the system's stack, which is
// never smaller than what the original's tasks asked for.
QUORELITE_PLATFORM_API OSStatus MPCreateTask(TaskProc entryPoint, void* parameter, ByteCount stackSize,
                                             MPQueueID notifyQueue, void* terminationParameter1,
                                             void* terminationParameter2, MPTaskOptions options, MPTaskID* task);
QUORELITE_PLATFORM_API void MPYield();

namespace platform {

// Test hook: the next n MPCreateTask calls fail with
// kMPInsufficientResourcesErr (0 turns failure off).
QUORELITE_PLATFORM_API void FailTaskCreation(int n);

// Number of tasks whose entry point has not returned yet.
QUORELITE_PLATFORM_API int RunningTaskCount();

// Waits until no task runs or the time (milliseconds) has passed; true when
// no task runs. The headless event loop holds scripted events with it.
QUORELITE_PLATFORM_API bool WaitForNoRunningTask(int milliseconds);

// Number of tasks that have ended so far; a task counts once its
// termination message is in its queue.
QUORELITE_PLATFORM_API long TaskEndCount();

}  // namespace platform
