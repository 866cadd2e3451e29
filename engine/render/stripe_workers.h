// The worker threads that draw a frame's stripes: one pool for the whole run, as many
// workers as the cores this process may run on (its CPU affinity, at most 8), the
// calling thread counted as one. With one core there are no threads at all: the caller
// does the work.
//
// Run hands out the items of one job to whichever worker is free, so a busy stripe
// does not hold up the rest; it returns once every item is done.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class StripeWorkers {
 public:
  static constexpr int kMaxWorkers = 8;

  // The pool of the run, made on first use.
  static StripeWorkers& Get();
  // Cores the process may run on.
  static int AvailableCores();

  explicit StripeWorkers(int workers);
  ~StripeWorkers();
  StripeWorkers(const StripeWorkers&) = delete;
  StripeWorkers& operator=(const StripeWorkers&) = delete;

  int workers() const { return static_cast<int>(threads_.size()) + 1; }
  // Replaces the threads (n <= 0: one per available core, at most kMaxWorkers).
  void SetWorkers(int n);
  // Calls fn(i) once for every i in [0, count), spread over the workers, and returns
  // when all calls have returned. Not reentrant: one job at a time.
  void Run(int count, const std::function<void(int)>& fn);

 private:
  void Start(int workers);
  void Stop();
  void WorkerLoop();
  // Claims and runs items of job `generation` until none is left.
  void Help(uint32_t generation, int count, const std::function<void(int)>& fn);

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  bool stopping_ = false;
  // The current job, read under the mutex when a worker wakes.
  uint32_t generation_ = 0;
  int count_ = 0;
  const std::function<void(int)>* job_ = nullptr;
  // The job's generation (high 32 bits) and its next unclaimed item (low 32 bits):
  // a worker claims only items of the job it woke for.
  std::atomic<uint64_t> next_{0};
  std::atomic<int> done_{0};
};

}  // namespace engine
