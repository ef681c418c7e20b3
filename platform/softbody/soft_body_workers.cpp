#include "platform/softbody/soft_body_workers.h"

#include <algorithm>


namespace sm::softbody {

namespace {
// Spins before blocking: a substep's sequential phases take tens of microseconds, far less than a wake-up from a
// blocked wait, but a worker must not burn a core through the game's own frame.
constexpr int SPIN_ROUNDS = 4000;
[[maybe_unused]] constexpr int MAX_DEFAULT_THREADS = 8;  // unused where there are no threads (the browser)
}  // namespace

int ResolveThreadCount(int threads) {
#if SM_SOFTBODY_THREADS
  if (threads > 0) return threads;
  const int hardware = int(std::thread::hardware_concurrency());
  return std::clamp(hardware, 1, MAX_DEFAULT_THREADS);
#else
  (void)threads;
  return 1;
#endif
}

WorkerPool::WorkerPool(int threads) {
#if SM_SOFTBODY_THREADS
  const int n = std::max(threads, 1) - 1;
  ReserveChunks(uint32_t(n + 1) * CHUNKS_PER_THREAD);
  workers_.reserve(size_t(n));
  for (int i = 0; i < n; ++i) workers_.emplace_back([this, i] { Work(uint32_t(i) + 1); });
#else
  (void)threads;
#endif
}

WorkerPool::~WorkerPool() {
  stop_.store(true, std::memory_order_relaxed);
  Publish(0);
  for (std::thread& t : workers_) t.join();
}

void WorkerPool::ReserveChunks(uint32_t chunks) {
  // Only between jobs, so no worker looks at the words while they are replaced.
  if (chunks <= takenSize_) return;
  auto words = std::make_unique<std::atomic<uint64_t>[]>(chunks);
  for (uint32_t c = 0; c < chunks; ++c) words[c].store(1, std::memory_order_relaxed);  // generation 0, taken
  std::lock_guard<std::mutex> lock(mutex_);
  taken_ = std::move(words);
  takenSize_ = chunks;
}

void WorkerPool::Publish(uint32_t chunks) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const uint64_t generation = (job_.load(std::memory_order_relaxed) >> 32) + 1;
    done_.store(0, std::memory_order_relaxed);
    job_.store(generation << 32 | chunks, std::memory_order_release);
  }
  wake_.notify_all();
}

bool WorkerPool::Take(uint32_t c, uint32_t generation, int thread) {
  uint64_t word = taken_[c].load(std::memory_order_relaxed);
  if (uint32_t(word >> 32) != generation || (word & 1)) return false;
  if (thread >= 0 && uint32_t(word >> 1 & 0xFFFF) != uint32_t(thread)) return false;
  return taken_[c].compare_exchange_strong(word, word | 1, std::memory_order_acq_rel, std::memory_order_relaxed);
}

void WorkerPool::RunChunk(uint32_t c, uint32_t chunks, uint32_t thread) {
  const uint64_t n = count_;
  const auto begin = uint32_t(n * c / chunks);
  const auto end = uint32_t(n * (c + 1) / chunks);
  if (begin < end) call_(ctx_, begin, end, thread);
}

void WorkerPool::Help(uint32_t generation, uint32_t chunks, uint32_t thread) {
  uint32_t ran = 0;
  for (uint32_t c = 0; c < chunks; ++c) {
    if (Take(c, generation, int(thread))) RunChunk(c, chunks, thread), ++ran;
  }
  for (uint32_t c = 0; c < chunks; ++c) {
    if (Take(c, generation, -1)) RunChunk(c, chunks, thread), ++ran;
  }
  // Counted once per thread, not per chunk: every thread adding to one word after each chunk keeps that line
  // moving between the cores all through the job.
  if (ran != 0) done_.fetch_add(ran, std::memory_order_release);
}

bool WorkerPool::HelpBelow(uint32_t index) {
  const uint64_t job = job_.load(std::memory_order_acquire);
  const auto generation = uint32_t(job >> 32), chunks = uint32_t(job & 0xFFFFFFFFu);
  for (uint32_t c = 0; c < std::min(index, chunks); ++c) {
    if (!Take(c, generation, -1)) continue;
    RunChunk(c, chunks, 0);  // ForEachInOrder's jobs are not told the thread
    done_.fetch_add(1, std::memory_order_release);
    return true;
  }
  return false;
}

void WorkerPool::Run(uint32_t count, uint32_t chunks, Call call, void* ctx, const uint32_t* owners) {
  call_ = call;
  ctx_ = ctx;
  count_ = count;
  const uint64_t generation = (job_.load(std::memory_order_relaxed) >> 32) + 1;
  const auto threads = uint32_t(Threads());
  for (uint32_t c = 0; c < chunks; ++c) {
    const uint64_t owner = owners ? owners[c] % threads : uint64_t(c) * threads / chunks;
    taken_[c].store(generation << 32 | owner << 1, std::memory_order_relaxed);
  }
  Publish(chunks);
  Help(uint32_t(job_.load(std::memory_order_relaxed) >> 32), chunks, 0);
  // Every chunk is claimed by now; the last ones take microseconds unless their thread was preempted.
  for (int spin = 0; done_.load(std::memory_order_acquire) != chunks; ++spin) {
    if (spin < SPIN_ROUNDS) {
      SpinPause();
    } else {
      std::this_thread::yield();  // a preempted worker may be waiting for this very core
    }
  }
}

void WorkerPool::Work(uint32_t thread) {
  uint32_t seen = 0;  // the generation at construction: a job may be published before this thread runs
  for (;;) {
    uint64_t job = job_.load(std::memory_order_acquire);
    for (int spin = 0; uint32_t(job >> 32) == seen && spin < SPIN_ROUNDS; ++spin) {
      SpinPause();
      job = job_.load(std::memory_order_acquire);
    }
    if (uint32_t(job >> 32) == seen) {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return uint32_t((job = job_.load(std::memory_order_acquire)) >> 32) != seen; });
    }
    seen = uint32_t(job >> 32);
    if (stop_.load(std::memory_order_relaxed)) return;
    Help(seen, uint32_t(job & 0xFFFFFFFFu), thread);
  }
}

}  // namespace sm::softbody
