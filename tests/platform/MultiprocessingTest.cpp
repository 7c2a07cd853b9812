// Multiprocessing Services: queues deliver in order and time out, a task's
// end arrives in its queue with its result, and failures are reported.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include "platform/Multiprocessing.h"

namespace {

// Makes small numbers into distinct pointer-sized tokens. They are only compared, never
// dereferenced.
void* P(intptr_t value) { return reinterpret_cast<void*>(value); }

TEST(Multiprocessing, AQueueDeliversInOrderAndTimesOut) {
  MPQueueID queue;
  ASSERT_EQ(noErr, MPCreateQueue(&queue));
  void *a, *b, *c;
  // With the queue empty, a zero wait and a short one must both end in a timeout instead of a
  // message.
  EXPECT_EQ(kMPTimeoutErr, MPWaitOnQueue(queue, &a, &b, &c, kDurationImmediate));
  EXPECT_EQ(kMPTimeoutErr, MPWaitOnQueue(queue, &a, &b, &c, 5 * kDurationMillisecond));
  ASSERT_EQ(noErr, MPNotifyQueue(queue, P(1), P(2), P(3)));
  ASSERT_EQ(noErr, MPNotifyQueue(queue, P(4), P(5), P(6)));
  ASSERT_EQ(noErr, MPWaitOnQueue(queue, &a, &b, &c, kDurationForever));
  EXPECT_EQ(P(1), a);
  EXPECT_EQ(P(3), c);
  // Null out parameters are accepted for parts the caller doesn't want. Getting 4 here shows that
  // the first wait took exactly one message.
  ASSERT_EQ(noErr, MPWaitOnQueue(queue, &a, nullptr, nullptr, kDurationImmediate));
  EXPECT_EQ(P(4), a);
  ASSERT_EQ(noErr, MPDeleteQueue(queue));
  // After deletion the same id must be refused by wait, notify and a second delete alike.
  EXPECT_EQ(kMPInvalidIDErr, MPWaitOnQueue(queue, &a, &b, &c, kDurationImmediate));
  EXPECT_EQ(kMPInvalidIDErr, MPNotifyQueue(queue, P(1), P(2), P(3)));
  EXPECT_EQ(kMPInvalidIDErr, MPDeleteQueue(queue));
}

// Shared by a test and its task. It lives on the test's stack, so the test must not return while
// the task can still use it.
struct Handshake {
  MPQueueID toTask;
  std::atomic<int> ran{0};
};

// Blocks until the test sends a message to toTask, which lets the test choose when the task ends.
// ran is set before returning, so a test that has seen the task end reads 1.
OSStatus WaitForGo(void* parameter) {
  auto* handshake = static_cast<Handshake*>(parameter);
  MPWaitOnQueue(handshake->toTask, nullptr, nullptr, nullptr, kDurationForever);
  handshake->ran = 1;
  return -42;
}

TEST(Multiprocessing, ATasksEndArrivesWithItsParametersAndResult) {
  Handshake handshake;
  MPQueueID done;
  ASSERT_EQ(noErr, MPCreateQueue(&handshake.toTask));
  ASSERT_EQ(noErr, MPCreateQueue(&done));
  // Only the difference is compared later, so ends counted before this test don't matter.
  long endsBefore = platform::TaskEndCount();
  MPTaskID task = nullptr;
  ASSERT_EQ(noErr, MPCreateTask(WaitForGo, &handshake, 23872, done, P(7), P(8), 0, &task));
  EXPECT_NE(nullptr, task);
  void *a, *b, *result;
  // The task is still blocked on toTask, so done must be empty and exactly one task running,
  // whatever the thread timing.
  EXPECT_EQ(kMPTimeoutErr, MPWaitOnQueue(done, &a, &b, &result, kDurationImmediate));
  EXPECT_EQ(1, platform::RunningTaskCount());
  ASSERT_EQ(noErr, MPNotifyQueue(handshake.toTask, nullptr, nullptr, nullptr));
  ASSERT_EQ(noErr, MPWaitOnQueue(done, &a, &b, &result, kDurationForever));
  EXPECT_EQ(P(7), a);
  EXPECT_EQ(P(8), b);
  // The result travels in a pointer-sized slot. Going through intptr_t and then narrowing brings
  // back the negative value.
  EXPECT_EQ(-42, static_cast<OSStatus>(reinterpret_cast<intptr_t>(result)));
  EXPECT_EQ(1, handshake.ran);
  EXPECT_TRUE(platform::WaitForNoRunningTask(10000));
  EXPECT_EQ(endsBefore + 1, platform::TaskEndCount());
  MPDeleteQueue(done);
  MPDeleteQueue(handshake.toTask);
}

TEST(Multiprocessing, DeletingAQueueWakesItsWaiterAndATaskEndsQuietlyWithoutIt) {
  Handshake handshake;
  MPQueueID done;
  ASSERT_EQ(noErr, MPCreateQueue(&handshake.toTask));
  ASSERT_EQ(noErr, MPCreateQueue(&done));
  ASSERT_EQ(noErr, MPCreateTask(WaitForGo, &handshake, 0, done, nullptr, nullptr, 0, nullptr));
  // The task is still waiting for its go message, so its end will find no queue. With no end
  // message to wait for, the test polls the running count instead.
  ASSERT_EQ(noErr, MPDeleteQueue(done));
  ASSERT_EQ(noErr, MPNotifyQueue(handshake.toTask, nullptr, nullptr, nullptr));
  EXPECT_TRUE(platform::WaitForNoRunningTask(10000));
  EXPECT_EQ(1, handshake.ran);

  // A task blocked on a queue that goes away is woken with kMPDeletedErr.
  struct Waiter {
    MPQueueID queue;
    std::atomic<OSStatus> result{0};
  } waiter;
  ASSERT_EQ(noErr, MPCreateQueue(&waiter.queue));
  MPQueueID ended;
  ASSERT_EQ(noErr, MPCreateQueue(&ended));
  auto wait = [](void* parameter) -> OSStatus {
    auto* w = static_cast<Waiter*>(parameter);
    // The result is atomic because the task writes it and the test's thread reads it.
    w->result = MPWaitOnQueue(w->queue, nullptr, nullptr, nullptr, kDurationForever);
    return noErr;
  };
  ASSERT_EQ(noErr, MPCreateTask(wait, &waiter, 0, ended, nullptr, nullptr, 0, nullptr));
  // The waiter may not be waiting yet; either way it must not hang.
  ASSERT_EQ(noErr, MPDeleteQueue(waiter.queue));
  // The task's end message comes after its store, so the result is final once this returns.
  ASSERT_EQ(noErr, MPWaitOnQueue(ended, nullptr, nullptr, nullptr, kDurationForever));
  // kMPDeletedErr if the task was already waiting when the queue went, kMPInvalidIDErr if the
  // deletion came first.
  EXPECT_TRUE(waiter.result == kMPDeletedErr || waiter.result == kMPInvalidIDErr) << waiter.result;
  MPDeleteQueue(ended);
  MPDeleteQueue(handshake.toTask);
}

TEST(Multiprocessing, FailedCreationsAreReported) {
  MPQueueID queue;
  ASSERT_EQ(noErr, MPCreateQueue(&queue));
  // Makes the next creation fail, so the call below is refused although its arguments are good.
  platform::FailTaskCreation(1);
  auto nothing = [](void*) -> OSStatus { return noErr; };
  MPTaskID task = nullptr;
  EXPECT_EQ(kMPInsufficientResourcesErr, MPCreateTask(nothing, nullptr, 0, queue, nullptr, nullptr, 0, &task));
  EXPECT_EQ(nullptr, task);
  EXPECT_EQ(0, platform::RunningTaskCount());
  // The queue is still valid here, which leaves the null function as the only reason to refuse.
  EXPECT_EQ(paramErr, MPCreateTask(nullptr, nullptr, 0, queue, nullptr, nullptr, 0, &task));
  MPQueueID gone = queue;
  MPDeleteQueue(queue);
  EXPECT_EQ(kMPInvalidIDErr, MPCreateTask(nothing, nullptr, 0, gone, nullptr, nullptr, 0, &task));
}

}  // namespace
