// The solver's worker pool: every index of a job runs exactly once, jobs that wait on lower ones finish, and jobs
// published back to back never leak into each other (a thread late for one job must not take part in the next).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/softbody/soft_body_workers.h"

namespace sm::softbody::test {
namespace {

TEST(SoftBodyWorkerPool, OrderedJobsRunEachIndexOnceAfterTheOnesItWaitsFor) {
  // Index k waits for k - period (the same chunk one pass earlier) and for k - 1, as the solver's passes do;
  // owners spread the chunks unevenly so that threads run out of their own and take others'.
  constexpr uint32_t PERIOD = 37, REPEATS = 5, COUNT = PERIOD * REPEATS;
  std::vector<uint32_t> owners(PERIOD);
  for (uint32_t c = 0; c < PERIOD; ++c) owners[c] = (c * c) % 5;
  for (const int threads : {2, 3, 8}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    WorkerPool pool(threads);
    pool.ReserveChunks(PERIOD);
    std::vector<std::atomic<uint32_t>> runs(COUNT);
    std::vector<std::atomic<bool>> done(COUNT);
    for (int job = 0; job < 1000; ++job) {
      for (uint32_t k = 0; k < COUNT; ++k) runs[k].store(0), done[k].store(false);
      pool.ForEachInOrder(PERIOD, REPEATS, owners.data(), [&](uint32_t k) {
        runs[k].fetch_add(1);
        for (const uint32_t before : {k - 1, k - PERIOD}) {
          if (before >= k) continue;  // wrapped: nothing below
          while (!done[before].load(std::memory_order_acquire)) {
            if (!pool.HelpBelow(k)) std::this_thread::yield();
          }
        }
        done[k].store(true, std::memory_order_release);
      });
      for (uint32_t k = 0; k < COUNT; ++k) ASSERT_EQ(runs[k].load(), 1u) << "job " << job << " index " << k;
    }
  }
}

TEST(SoftBodyWorkerPool, ChunkedJobsCoverTheRangeOnceBetweenOrderedOnes) {
  // Jobs of both kinds alternate quickly, so workers still leaving one job meet the next being set up.
  WorkerPool pool(8);
  pool.ReserveChunks(64);
  std::vector<uint32_t> owners(16, 3);  // all offered to one thread: the others take them from its lane
  std::vector<std::atomic<uint32_t>> hits(1000);
  for (int round = 0; round < 6000; ++round) {
    const uint32_t count = 1 + uint32_t(round * 7919) % 1000;
    for (auto& h : hits) h.store(0);
    pool.For(count, 3, [&](uint32_t b, uint32_t e) {
      for (uint32_t i = b; i < e; ++i) hits[i].fetch_add(1);
    });
    std::atomic<uint32_t> ordered{0};
    pool.ForEachInOrder(16, 1 + uint32_t(round % 3), owners.data(), [&](uint32_t) { ordered.fetch_add(1); });
    for (uint32_t i = 0; i < 1000; ++i) ASSERT_EQ(hits[i].load(), i < count ? 1u : 0u) << "round " << round;
    ASSERT_EQ(ordered.load(), 16u * (1 + uint32_t(round % 3)));
  }
}

}  // namespace
}  // namespace sm::softbody::test
