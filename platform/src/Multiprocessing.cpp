/*
 * Runs tasks as detached threads and passes three-pointer messages between threads through queues
 * looked up by ID. FindQueue turns an ID into a shared pointer under the registry mutex; posting
 * and waiting then happen under the queue's own mutex, so a blocked waiter does not hold up the
 * registry. A finished task posts its result to its notify queue, if it has one, before the
 * running count drops, and WaitForNoRunningTask waits on that count. The two mutexes are never
 * held together.
 */
#include "platform/Multiprocessing.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

struct Message {
  void* param1;
  void* param2;
  void* param3;
};

struct Queue {
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<Message> messages;
  // Set under the mutex by MPDeleteQueue; threads that still hold the queue read it to tell
  // deletion from an empty queue.
  bool deleted = false;
};

// The registries outlive every task thread: a task that ends while the
// process exits must still find them.
struct State {
  std::mutex mutex;
  std::map<MPQueueID, std::shared_ptr<Queue>> queues;
  int failCreations = 0;
  int running = 0;
  long nextTask = 0;
  long ended = 0;
  std::condition_variable taskEnded;
};

State& Shared() {
  static State* state = new State;
  return *state;
}

std::shared_ptr<Queue> FindQueue(MPQueueID id) {
  State& state = Shared();
  std::lock_guard<std::mutex> lock(state.mutex);
  auto found = state.queues.find(id);
  return found == state.queues.end() ? nullptr : found->second;
}

void Post(Queue& queue, const Message& message) {
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    if (queue.deleted) return;
    queue.messages.push_back(message);
  }
  queue.arrived.notify_all();
}

std::chrono::microseconds ToMicroseconds(Duration timeout) {
  // Negative timeouts count microseconds and positive ones milliseconds: -500 waits 500
  // microseconds, 20 waits 20 milliseconds. Widening before the negation keeps a 32-bit minimum
  // from overflowing.
  if (timeout < 0) return std::chrono::microseconds(-static_cast<int64_t>(timeout));
  return std::chrono::milliseconds(timeout);
}

}  // namespace

OSStatus MPCreateQueue(MPQueueID* queue) {
  if (!queue) return paramErr;
  auto created = std::make_shared<Queue>();
  // The queue's address serves as its ID, taken before the pointer is moved into the map.
  auto id = reinterpret_cast<MPQueueID>(created.get());
  State& state = Shared();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.queues.emplace(id, std::move(created));
  *queue = id;
  return noErr;
}

OSStatus MPDeleteQueue(MPQueueID id) {
  std::shared_ptr<Queue> queue;
  {
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto found = state.queues.find(id);
    if (found == state.queues.end()) return kMPInvalidIDErr;
    queue = found->second;
    // Once erased, new lookups fail, while threads already waiting keep the Queue alive through
    // their own shared pointer until they return.
    state.queues.erase(found);
  }
  {
    std::lock_guard<std::mutex> lock(queue->mutex);
    queue->deleted = true;
    queue->messages.clear();
  }
  queue->arrived.notify_all();
  return noErr;
}

OSStatus MPNotifyQueue(MPQueueID id, void* param1, void* param2, void* param3) {
  std::shared_ptr<Queue> queue = FindQueue(id);
  if (!queue) return kMPInvalidIDErr;
  Post(*queue, {param1, param2, param3});
  return noErr;
}

OSStatus MPWaitOnQueue(MPQueueID id, void** param1, void** param2, void** param3, Duration timeout) {
  std::shared_ptr<Queue> queue = FindQueue(id);
  if (!queue) return kMPInvalidIDErr;
  std::unique_lock<std::mutex> lock(queue->mutex);
  // Rechecked under the lock after each wake-up, because notify_all wakes every waiter and one
  // message satisfies just one of them.
  auto ready = [&] { return queue->deleted || !queue->messages.empty(); };
  if (timeout == kDurationForever)
    queue->arrived.wait(lock, ready);
  else if (timeout != kDurationImmediate)
    queue->arrived.wait_for(lock, ToMicroseconds(timeout), ready);
  // With kDurationImmediate neither wait runs, and these checks answer from the queue as it
  // stands.
  if (queue->deleted) return kMPDeletedErr;
  if (queue->messages.empty()) return kMPTimeoutErr;
  Message message = queue->messages.front();
  queue->messages.pop_front();
  if (param1) *param1 = message.param1;
  if (param2) *param2 = message.param2;
  if (param3) *param3 = message.param3;
  return noErr;
}

OSStatus MPCreateTask(TaskProc entryPoint, void* parameter, ByteCount, MPQueueID notifyQueue,
                      void* terminationParameter1, void* terminationParameter2, MPTaskOptions, MPTaskID* task) {
  if (!entryPoint) return paramErr;
  std::shared_ptr<Queue> queue;
  if (notifyQueue) {
    queue = FindQueue(notifyQueue);
    if (!queue) return kMPInvalidIDErr;
  }
  State& state = Shared();
  long number;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.failCreations > 0) {
      --state.failCreations;
      return kMPInsufficientResourcesErr;
    }
    // Counted before the thread starts, so a task that ends at once cannot take running below 0
    // and WaitForNoRunningTask sees it from the start.
    ++state.running;
    number = ++state.nextTask;
  }
  auto body = [entryPoint, parameter, queue, terminationParameter1, terminationParameter2] {
    OSStatus result = entryPoint(parameter);
    // The message first: whoever sees the task gone finds it in the queue.
    if (queue)
      Post(*queue, {terminationParameter1, terminationParameter2,
                    reinterpret_cast<void*>(static_cast<intptr_t>(result))});
    State& shared = Shared();
    {
      std::lock_guard<std::mutex> lock(shared.mutex);
      --shared.running;
      ++shared.ended;
    }
    shared.taskEnded.notify_all();
  };
  try {
    std::thread(body).detach();
  } catch (const std::system_error&) {
    {
      std::lock_guard<std::mutex> lock(state.mutex);
      // The body never ran, so its share of running is taken back here; the task number stays
      // used.
      --state.running;
    }
    state.taskEnded.notify_all();
    return kMPInsufficientResourcesErr;
  }
  if (task) *task = reinterpret_cast<MPTaskID>(number);
  return noErr;
}

void MPYield() { std::this_thread::yield(); }

namespace platform {

void FailTaskCreation(int n) {
  State& state = Shared();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.failCreations = n > 0 ? n : 0;
}

int RunningTaskCount() {
  State& state = Shared();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.running;
}

bool WaitForNoRunningTask(int milliseconds) {
  State& state = Shared();
  std::unique_lock<std::mutex> lock(state.mutex);
  // The mutex is released while waiting. On timeout the result is the condition's value at that
  // moment, so false means tasks are still running.
  return state.taskEnded.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return state.running == 0; });
}

long TaskEndCount() {
  State& state = Shared();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.ended;
}

}  // namespace platform
