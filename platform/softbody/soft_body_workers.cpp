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
  lanes_ = std::make_unique<Lane[]>(size_t(n + 1));
  placed_.resize(size_t(n + 1));
  ReserveChunks(uint32_t(n + 1) * CHUNKS_PER_THREAD);
  workers_.reserve(size_t(n));
  for (int i = 0; i < n; ++i) workers_.emplace_back([this, i] { Work(uint32_t(i) + 1); });
#else
  (void)threads;
  lanes_ = std::make_unique<Lane[]>(1);
#endif
}

WorkerPool::~WorkerPool() {
  stop_.store(true, std::memory_order_relaxed);
  Publish(((job_.load(std::memory_order_relaxed) >> 32) + 1) << 32);
  for (std::thread& t : workers_) t.join();
}

void WorkerPool::ReserveChunks(uint32_t chunks) {
  // Only between jobs, so no worker looks at the order while it is replaced.
  if (chunks <= orderSize_) return;
  auto order = std::make_unique<std::atomic<uint32_t>[]>(chunks);
  std::lock_guard<std::mutex> lock(mutex_);
  order_ = std::move(order);
  orderSize_ = chunks;
}

void WorkerPool::Publish(uint64_t job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_.store(0, std::memory_order_relaxed);
    job_.store(job, std::memory_order_release);
  }
  wake_.notify_all();
}

uint32_t WorkerPool::Head(const Lane& l, uint64_t word, uint64_t job) const {
  // What is read here may belong to a later job than `word` (a thread late for its job): the claim then fails on
  // the generation, and the index stays in range whatever mix of jobs it read.
  const uint32_t size = l.size.load(std::memory_order_acquire), taken = uint32_t(word);
  if (size == 0 || taken >= uint64_t(size) * uint32_t(job)) return NONE;
  const uint32_t at = l.begin.load(std::memory_order_acquire) + taken % size;
  if (at >= orderSize_) return NONE;
  return order_[at].load(std::memory_order_acquire) + taken / size * chunks_.load(std::memory_order_acquire);
}

uint32_t WorkerPool::TakeFrom(uint32_t lane, uint32_t generation, uint32_t limit) {
  Lane& l = lanes_[lane];
  const uint64_t job = job_.load(std::memory_order_relaxed);
  uint64_t word = l.next.load(std::memory_order_acquire);
  for (;;) {
    if (uint32_t(word >> 32) != generation || uint32_t(job >> 32) != generation) return NONE;
    const uint32_t c = Head(l, word, job);
    if (c >= limit) return NONE;
    if (l.next.compare_exchange_weak(word, word + 1, std::memory_order_acq_rel, std::memory_order_acquire)) return c;
  }
}

uint32_t WorkerPool::TakeLowest(uint32_t generation, uint32_t limit) {
  const auto lanes = uint32_t(Threads());
  for (;;) {
    // The lowest chunk not yet taken is the next one of some lane.
    const uint64_t job = job_.load(std::memory_order_relaxed);
    uint32_t best = NONE, from = 0;
    for (uint32_t u = 0; u < lanes; ++u) {
      const uint64_t word = lanes_[u].next.load(std::memory_order_acquire);
      if (uint32_t(word >> 32) != generation) return NONE;  // the job is over
      const uint32_t c = Head(lanes_[u], word, job);
      if (c < best) best = c, from = u;
    }
    if (best >= limit) return NONE;
    // Another thread may take it first: then look again.
    if (TakeFrom(from, generation, best + 1) == best) return best;
  }
}

void WorkerPool::RunChunk(uint32_t c, uint32_t thread) {
  const uint32_t chunks = chunks_.load(std::memory_order_relaxed);
  const uint64_t n = count_, k = c % chunks, base = uint64_t(c / chunks) * n;
  const auto begin = uint32_t(base + n * k / chunks);
  const auto end = uint32_t(base + n * (k + 1) / chunks);
  if (begin < end) call_(ctx_, begin, end, thread);
}

void WorkerPool::Help(uint32_t generation, uint32_t thread) {
  uint32_t ran = 0;
  for (uint32_t c; (c = TakeFrom(thread, generation, NONE)) != NONE; ++ran) RunChunk(c, thread);
  for (uint32_t c; (c = TakeLowest(generation, NONE)) != NONE; ++ran) RunChunk(c, thread);
  // Counted once per thread, not per chunk: every thread adding to one word after each chunk keeps that line
  // moving between the cores all through the job.
  if (ran != 0) done_.fetch_add(ran, std::memory_order_release);
}

bool WorkerPool::HelpBelow(uint32_t index) {
  const auto generation = uint32_t(job_.load(std::memory_order_acquire) >> 32);
  const uint32_t c = TakeLowest(generation, index);
  if (c == NONE) return false;
  RunChunk(c, 0);  // ForEachInOrder's jobs are not told the thread
  done_.fetch_add(1, std::memory_order_release);
  return true;
}

void WorkerPool::Run(uint32_t count, uint32_t chunks, uint32_t repeats, Call call, void* ctx, const uint32_t* owners) {
  call_ = call;
  ctx_ = ctx;
  count_ = count;
  const uint64_t generation = (job_.load(std::memory_order_relaxed) >> 32) + 1;
  const auto threads = uint32_t(Threads());
  auto owner = [&](uint32_t c) { return owners ? owners[c] % threads : uint32_t(uint64_t(c) * threads / chunks); };
  // The lanes move to the new generation first: a thread late for the last job may still be reading them, and
  // once it reads anything written after (released, read with acquire in Head()) its claim fails on the
  // generation rather than taking a chunk of this job.
  for (uint32_t t = 0; t < threads; ++t) lanes_[t].next.store(generation << 32, std::memory_order_relaxed);
  chunks_.store(chunks, std::memory_order_release);
  // Each lane's chunks of a period in increasing order; a lane runs them period after period.
  for (uint32_t t = 0; t < threads; ++t) lanes_[t].size.store(0, std::memory_order_release);
  for (uint32_t c = 0; c < chunks; ++c) {
    Lane& l = lanes_[owner(c)];
    l.size.store(l.size.load(std::memory_order_relaxed) + 1, std::memory_order_release);
  }
  uint32_t at = 0;
  for (uint32_t t = 0; t < threads; ++t) {
    placed_[t] = at;
    lanes_[t].begin.store(at, std::memory_order_release);
    at += lanes_[t].size.load(std::memory_order_relaxed);
  }
  for (uint32_t c = 0; c < chunks; ++c) order_[placed_[owner(c)]++].store(c, std::memory_order_release);
  Publish(generation << 32 | repeats);
  Help(uint32_t(generation), 0);
  // Every chunk is claimed by now; the last ones take microseconds unless their thread was preempted.
  const uint32_t total = chunks * repeats;
  for (int spin = 0; done_.load(std::memory_order_acquire) != total; ++spin) {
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
    Help(seen, thread);
  }
}

}  // namespace sm::softbody
