/*
 * Shares the items of one job between the calling thread and a set of sleeping threads through one
 * atomic counter. Run publishes the job under the mutex, wakes the threads, takes items itself
 * through Help and then waits until done_ reaches the count. A worker that wakes late finds the
 * items gone or the generation changed, and goes back to sleep without calling fn.
 */
#include "engine/render/stripe_workers.h"

#include <sched.h>

#include <algorithm>

namespace engine {

StripeWorkers& StripeWorkers::Get() {
  static StripeWorkers pool(0);
  return pool;
}

int StripeWorkers::AvailableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

StripeWorkers::StripeWorkers(int workers) { Start(workers); }

StripeWorkers::~StripeWorkers() { Stop(); }

void StripeWorkers::SetWorkers(int n) {
  Stop();
  Start(n);
}

void StripeWorkers::Start(int workers) {
  if (workers <= 0) workers = AvailableCores();
  workers = std::clamp(workers, 1, kMaxWorkers);
  stopping_ = false;
  // Counting starts at 1 because the caller is a worker too: 4 workers make 3 threads.
  for (int i = 1; i < workers; ++i) threads_.emplace_back([this] { WorkerLoop(); });
}

void StripeWorkers::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
  threads_.clear();
}

void StripeWorkers::Run(int count, const std::function<void(int)>& fn) {
  if (count <= 0) return;
  if (threads_.empty()) {
    for (int i = 0; i < count; ++i) fn(i);
    return;
  }
  uint32_t generation;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    generation = ++generation_;
    count_ = count;
    job_ = &fn;
    // Cleared before next_ is released, so no item of the new job can be counted and then wiped.
    done_.store(0, std::memory_order_relaxed);
    next_.store(static_cast<uint64_t>(generation) << 32, std::memory_order_release);
  }
  wake_.notify_all();
  Help(generation, count, fn);
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [&] { return done_.load(std::memory_order_acquire) == count; });
  job_ = nullptr;
}

void StripeWorkers::Help(uint32_t generation, int count, const std::function<void(int)>& fn) {
  for (;;) {
    uint64_t v = next_.load(std::memory_order_acquire);
    for (;;) {
      // Item 5 of job 3 is 0x300000005. Comparing both halves in one value keeps a late worker
      // from claiming an item of a newer job.
      if (static_cast<uint32_t>(v >> 32) != generation || static_cast<int>(v & 0xFFFFFFFFu) >= count) return;
      if (next_.compare_exchange_weak(v, v + 1, std::memory_order_acq_rel)) break;
    }
    fn(static_cast<int>(v & 0xFFFFFFFFu));
    if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == count) {
      // Without the mutex this notice could fall between Run's test of done_ and its sleep, and
      // Run would wait forever.
      std::lock_guard<std::mutex> lock(mutex_);
      finished_.notify_all();
    }
  }
}

void StripeWorkers::WorkerLoop() {
  uint32_t seen = 0;
  for (;;) {
    uint32_t generation;
    int count;
    const std::function<void(int)>* job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // job_ is null between jobs, so a new thread, whose seen is 0, does not pick up a finished
      // one.
      wake_.wait(lock, [&] { return stopping_ || (job_ && generation_ != seen); });
      if (stopping_) return;
      seen = generation = generation_;
      count = count_;
      job = job_;
    }
    Help(generation, count, *job);
  }
}

}  // namespace engine
