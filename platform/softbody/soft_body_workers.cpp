#include "platform/softbody/soft_body_workers.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SM_SPIN_PAUSE() _mm_pause()
#else
#define SM_SPIN_PAUSE() ((void)0)
#endif

namespace sm::softbody {

namespace {
// Spins before blocking: a substep's sequential phases take tens of microseconds, far less than a wake-up from a
// blocked wait, but a worker must not burn a core through the game's own frame.
constexpr int SPIN_ROUNDS = 4000;
constexpr int MAX_DEFAULT_THREADS = 8;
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
  workers_.reserve(size_t(n));
  for (int i = 0; i < n; ++i) workers_.emplace_back([this, i] { Work(i + 1); });
#else
  (void)threads;
#endif
}

WorkerPool::~WorkerPool() {
  stop_.store(true, std::memory_order_relaxed);
  Publish();
  for (std::thread& t : workers_) t.join();
}

void WorkerPool::Chunk(int index, int chunks) const {
  const uint64_t n = count_;
  const auto begin = uint32_t(n * uint64_t(index) / uint64_t(chunks));
  const auto end = uint32_t(n * uint64_t(index + 1) / uint64_t(chunks));
  if (begin < end) call_(ctx_, begin, end);
}

void WorkerPool::Publish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    generation_.fetch_add(1, std::memory_order_release);
  }
  wake_.notify_all();
}

void WorkerPool::Run(uint32_t count, uint32_t chunks, Call call, void* ctx) {
  chunks_ = int(chunks);
  call_ = call;
  ctx_ = ctx;
  count_ = count;
  // Only the workers with a chunk report back: one that is idle this time cannot hold the caller up.
  pending_.store(chunks_ - 1, std::memory_order_relaxed);
  Publish();
  Chunk(0, chunks_);
  for (int spin = 0; pending_.load(std::memory_order_acquire) != 0; ++spin) {
    if (spin < SPIN_ROUNDS) {
      SM_SPIN_PAUSE();
    } else {
      std::this_thread::yield();
    }
  }
}

void WorkerPool::Work(int index) {
  uint32_t seen = 0;  // the generation at construction: a job may be published before this thread runs
  for (;;) {
    uint32_t now = generation_.load(std::memory_order_acquire);
    for (int spin = 0; now == seen && spin < SPIN_ROUNDS; ++spin) {
      SM_SPIN_PAUSE();
      now = generation_.load(std::memory_order_acquire);
    }
    if (now == seen) {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return (now = generation_.load(std::memory_order_acquire)) != seen; });
    }
    seen = now;
    if (stop_.load(std::memory_order_relaxed)) return;
    if (index < chunks_) {
      Chunk(index, chunks_);
      pending_.fetch_sub(1, std::memory_order_release);
    }
  }
}

}  // namespace sm::softbody
