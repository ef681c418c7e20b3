#pragma once
/// The soft-body solver's own worker threads: a fork-join pool that splits a range of bodies into fixed contiguous
/// chunks. Each thread is offered its share first (its lane) and then takes what is left of the others', lowest
/// first, so a worker the system has not run yet holds nothing up: the caller does its share. For() returns only
/// when every chunk is done, so no solver work outlives a call and the caller sees one thread. Workers are made with
/// the pool and joined when it is destroyed; between calls they spin briefly, then block (no CPU while the game runs
/// its own frame).
/// Without thread support (a browser build without pthreads) the pool has one thread and runs everything inline.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define SM_SOFTBODY_THREADS 0
#else
#define SM_SOFTBODY_THREADS 1
#endif

namespace sm::softbody {

/// Tells the core the thread is spinning on a shared word (yields the pipeline to its sibling).
inline void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#endif
}

/// Threads the solver uses for a `threads` setting: 0 = the hardware's, capped at 8; 1 where the platform has none.
[[nodiscard]] int ResolveThreadCount(int threads);

class WorkerPool {
 public:
  static constexpr uint32_t CHUNKS_PER_THREAD = 2;

  /// A pool of `threads` threads in all, the caller's included (threads - 1 workers are started).
  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  /// Threads in all, the caller's included.
  [[nodiscard]] int Threads() const { return int(workers_.size()) + 1; }

  /// Calls job(begin, end) on contiguous chunks covering [0, count), in parallel, each of at least `grain` items
  /// (below that a thread costs more than it saves); returns when all are done. Chunks must touch disjoint data:
  /// the result may not depend on how [0, count) is split.
  template <class Job>
  void For(uint32_t count, uint32_t grain, Job&& job) {
    // A few chunks per thread: a thread the system preempts in the middle of one holds up only a small one.
    const uint32_t chunks = std::min(uint32_t(Threads()) * CHUNKS_PER_THREAD, count / std::max(grain, 1u));
    if (workers_.empty() || chunks < 2) {
      if (count) job(0u, count);
      return;
    }
    Run(count, chunks, 1, [](void* ctx, uint32_t b, uint32_t e, uint32_t) { (*static_cast<Job*>(ctx))(b, e); }, &job);
  }

  /// As For(), but job(begin, end, thread) is also told which thread runs it (0 = the caller, up to Threads() - 1),
  /// for per-thread scratch; `perThread` chunks a thread (more where items vary widely in cost).
  template <class Job>
  void ForThreads(uint32_t count, uint32_t grain, Job&& job, uint32_t perThread = CHUNKS_PER_THREAD) {
    const uint32_t chunks = std::min(uint32_t(Threads()) * perThread, count / std::max(grain, 1u));
    if (workers_.empty() || chunks < 2) {
      if (count) job(0u, count, 0u);
      return;
    }
    Run(count, chunks, 1, [](void* ctx, uint32_t b, uint32_t e, uint32_t t) { (*static_cast<Job*>(ctx))(b, e, t); },
        &job);
  }

  /// Calls job(index) for every index of [0, period * repeats), index k first offered to thread
  /// owners[k % period] % Threads(); a job may wait for the result of any job of a lower index. Each thread takes
  /// its own indices in increasing order and then anyone's, lowest first, so the lowest unfinished index is always
  /// being run, and never waits: all finish. Returns when all are done. `period` may not exceed ReserveChunks()'.
  template <class Job>
  void ForEachInOrder(uint32_t period, uint32_t repeats, const uint32_t* owners, Job&& job) {
    const uint64_t count = uint64_t(period) * repeats;
    if (workers_.empty() || count < 2) {
      for (uint32_t k = 0; k < count; ++k) job(k);
      return;
    }
    Run(period, period, repeats, [](void* ctx, uint32_t b, uint32_t, uint32_t) { (*static_cast<Job*>(ctx))(b); },
        &job, owners);
  }

  /// From inside job(index) of ForEachInOrder() with several threads, while it waits for a lower job: runs the
  /// lowest job below `index` no thread has taken yet, as that job's own thread would have. False when there is
  /// none. A thread that was preempted before taking its first jobs then holds up nobody for long: the jobs waited
  /// for are always below, so the lowest unfinished job keeps running.
  bool HelpBelow(uint32_t index);

  /// Makes room for jobs of up to `chunks` chunks a period (For() needs none); only before the first job.
  void ReserveChunks(uint32_t chunks);

 private:
  using Call = void (*)(void*, uint32_t, uint32_t, uint32_t);
  /// A thread's share of a job: the chunks first offered to it, taken front to back by it or by a helper. The
  /// word is generation << 32 | how many are taken: a thread late for one job finds another generation in it and
  /// leaves the next job's chunks alone. A line each, so a thread claims its own without disturbing the others.
  struct alignas(64) Lane {
    std::atomic<uint64_t> next{0};
    std::atomic<uint32_t> begin{0};  // its chunks of a period: order_[begin, begin + size)
    std::atomic<uint32_t> size{0};
  };
  void Run(uint32_t count, uint32_t chunks, uint32_t repeats, Call call, void* ctx, const uint32_t* owners = nullptr);
  void Work(uint32_t thread);
  void Publish(uint64_t job);
  /// Claims and runs chunks of job `generation` on thread `thread` until none is left.
  void Help(uint32_t generation, uint32_t thread);
  /// The next chunk of lane `l` were its claim word `word` in job `job`; NONE when it has none left.
  [[nodiscard]] uint32_t Head(const Lane& l, uint64_t word, uint64_t job) const;
  /// Claims the next chunk of lane `lane` in job `generation`, below `limit`; its index, or NONE.
  uint32_t TakeFrom(uint32_t lane, uint32_t generation, uint32_t limit);
  /// Claims the lowest chunk below `limit` no thread has taken; its index, or NONE.
  uint32_t TakeLowest(uint32_t generation, uint32_t limit);
  void RunChunk(uint32_t c, uint32_t thread);

  static constexpr uint32_t NONE = 0xFFFFFFFFu;

  std::vector<std::thread> workers_;
  // A job is published as one word, generation << 32 | repeats; its chunks are the lanes'.
  std::atomic<uint64_t> job_{0};
  std::unique_ptr<Lane[]> lanes_;
  std::unique_ptr<std::atomic<uint32_t>[]> order_;  // the chunks of a period, grouped by the lane they go to first
  uint32_t orderSize_ = 0;
  std::vector<uint32_t> placed_;  // scratch of Run(): per lane, where its next chunk goes in order_
  std::atomic<uint32_t> done_{0};  // chunks of the current job finished
  std::atomic<bool> stop_{false};
  std::mutex mutex_;  // with wake_: blocked workers; job_ changes under it, so no wake-up is lost
  std::condition_variable wake_;
  Call call_ = nullptr;  // the current job: written only while no worker has a part in a job
  void* ctx_ = nullptr;
  uint32_t count_ = 0;                // items of a period
  std::atomic<uint32_t> chunks_{1};  // chunks of a period (read, like the lanes, by threads late for a job)
};

}  // namespace sm::softbody
