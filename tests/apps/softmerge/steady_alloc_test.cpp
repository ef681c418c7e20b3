// The whole game allocates nothing in steady play. Linked with the bench allocation counter (every call of any
// global operator new is counted), the bot plays level 10 from a fresh start in process, through the same Session
// that `softmerge --headless --autoplay` runs.
//
// Steady play as bench/app/steady_play.h has it: the frames between a level's load (and the frame of its Start
// hooks) and the next load. Everything between counts: aiming, launches, merges, splashes and labels, the winning
// merge and the win card. A frame runs from one input poll to the next.
#include <cxxabi.h>
#include <execinfo.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "apps/softmerge/session.h"
#include "bench/app/autoplay_session.h"
#include "bench/app/steady_play.h"
#include "bench/support/alloc_counter.h"
#include "platform/core/system.h"
#include "platform/core/world.h"

namespace {

// The call stack of the first allocation in a steady frame, kept in fixed storage: the hook must not allocate.
constexpr int DEPTH = 32;
void* g_stack[DEPTH];
int g_depth = 0;
bool g_armed = false;

void RecordFirst(std::size_t) {
  if (!g_armed) return;
  g_armed = false;
  g_depth = backtrace(g_stack, DEPTH);
}

std::string Stack() {
  std::string out;
  char** names = backtrace_symbols(g_stack, g_depth);
  for (int i = 2; names && i < g_depth; ++i) {
    // "binary(mangled+0x1f) [0x...]": the mangled name between '(' and '+'.
    std::string line = names[i];
    const size_t open = line.find('('), plus = line.find('+', open);
    if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
      const std::string mangled = line.substr(open + 1, plus - open - 1);
      int status = 0;
      if (char* plain = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status); plain && status == 0) {
        line = plain;
        std::free(plain);
      }
    }
    out += "    " + line + "\n";
  }
  std::free(names);
  return out;
}

// First in every phase, so that a frame's count runs from its input poll to the next one.
class SteadyFrames final : public sm::WorldSystem {
 public:
  explicit SteadyFrames(sm::World& w) {
    world = &w;
    order = INT_MIN;
  }
  void PollInput() override {
    Close(sm::bench::AllocationCount());
    frame_ = world->clock().frameCount;
  }
  void SceneLoaded() override { loadedThisFrame_ = true; }
  // The run's last frame has no poll after it.
  void Finish() { Close(sm::bench::AllocationCount()); }

  int64_t steadyFrames = 0;
  uint64_t steadyAllocations = 0, loadAllocations = 0;
  int64_t firstAllocatingFrame = -1;
  uint64_t firstFrameAllocations = 0;

 private:
  void Close(uint64_t now) {
    const uint64_t n = now - last_;
    last_ = now;
    if (play_.EndFrame(loadedThisFrame_)) {
      ++steadyFrames;
      steadyAllocations += n;
      if (n > 0 && firstAllocatingFrame < 0) {
        firstAllocatingFrame = frame_;
        firstFrameAllocations = n;
      }
    } else {
      loadAllocations += n;
      if (firstAllocatingFrame < 0) g_depth = 0;  // not a steady frame's stack
    }
    loadedThisFrame_ = false;
    // Only the first allocating steady frame's first allocation is recorded.
    g_armed = play_.NextCanBeSteady() && firstAllocatingFrame < 0;
  }
  uint64_t last_ = sm::bench::AllocationCount();
  uint64_t frame_ = 0;
  sm::bench::SteadyPlay play_;
  bool loadedThisFrame_ = false;
};

TEST(SteadyPlay, ALevelTenAutoplayAllocatesNothingAfterItsLoad) {
#if defined(SM_VALIDATE_FRAMES) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "this build validates every frame into strings and takes routine frames from the heap";
#endif
  setenv("ALSOFT_DRIVERS", "null", 0);
  std::string error;
  auto session = sm::bench::AutoplaySession(10, 1, 3, error);
  ASSERT_TRUE(session) << error;
  const std::filesystem::path dir = session->world().dataDir();
  SteadyFrames& probe = session->world().CreateSystem<SteadyFrames>();
  // backtrace loads its unwinder on first use, which allocates: not inside the hook.
  g_depth = backtrace(g_stack, DEPTH);
  g_depth = 0;
  sm::bench::SetAllocationHook(&RecordFirst);
  std::FILE* devnull = std::fopen("/dev/null", "w");
  const int rc = session->Run(devnull);
  probe.Finish();
  sm::bench::SetAllocationHook(nullptr);
  std::fclose(devnull);

  EXPECT_EQ(rc, 0) << "level 10 is won";
  EXPECT_GT(probe.loadAllocations, 0u) << "the counter counts: loading a level allocates";
  EXPECT_GT(probe.steadyFrames, 3000) << "level 10 plays for minutes of game time";
  EXPECT_EQ(probe.steadyAllocations, 0u)
      << probe.steadyAllocations << " allocations in " << probe.steadyFrames << " steady frames; the first in frame "
      << probe.firstAllocatingFrame << " (" << probe.firstFrameAllocations << " in that frame), from:\n"
      << Stack();
  EXPECT_EQ(session->world().poolMisses(), 0u) << "the level's pools ran out";
  session.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
