// The whole game, headless: how fast a typical level simulates (game seconds per wall second, on the one thread the
// game uses) and how long the executable takes from its start to the first frame.
//
//   build/bench/app/app_bench                      # all of it
//   taskset -c 0 build/bench/app/app_bench         # pinned to one core
// The same figures from the game itself (see README.md in this folder):
//   build/apps/softmerge/softmerge --headless --autoplay --levels 1 --seed 7 --data-dir /tmp/sm --fps-report
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/softmerge/options.h"
#include "apps/softmerge/run_report.h"
#include "apps/softmerge/session.h"
#include "bench/app/autoplay_session.h"
#include "bench/support/alloc_counter.h"
#include "platform/core/log.h"
#include "platform/core/stored_settings.h"
#include "platform/core/world.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

// One level won by the bot, from a fresh data dir whose stored progress is the benchmark's argument (the level
// number, 1-based); the timed part is the frame loop only. Later levels hold more balls and cost more per frame.
void BM_HeadlessLevel(benchmark::State& state) {
  setenv("ALSOFT_DRIVERS", "null", 0);
  std::FILE* devnull = std::fopen("/dev/null", "w");
  double gameSeconds = 0, wallSeconds = 0;
  int64_t frames = 0;
  uint64_t allocs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string error;
    auto session = sm::bench::AutoplaySession(int(state.range(0)), 1, 7, error);
    if (!session) {
      state.SkipWithError(error.c_str());
      break;
    }
    uint64_t a0 = sm::bench::AllocationCount();
    auto t0 = std::chrono::steady_clock::now();
    state.ResumeTiming();
    int rc = session->Run(devnull);
    state.PauseTiming();
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    allocs += sm::bench::AllocationCount() - a0;
    if (rc != 0) {
      state.SkipWithError("the level was not won");
      break;
    }
    gameSeconds += session->world().clock().time;
    frames += session->world().clock().frameCount;
    const fs::path dir = session->world().dataDir();
    session.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
    state.ResumeTiming();
  }
  std::fclose(devnull);
  if (wallSeconds > 0) {
    state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
    state.counters["frames_per_s"] = double(frames) / wallSeconds;
    state.counters["game_s_per_level"] = gameSeconds / double(state.iterations());
    state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0;
  }
}
BENCHMARK(BM_HeadlessLevel)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(5)->Arg(10)->Iterations(3);

// The executable from exec to exit after its first headless frame (start-up, boot scene, level 1 built and stepped
// once), and the game's own figure for the time from main() to the end of that frame.
void BM_StartToFirstFrame(benchmark::State& state) {
  fs::path dir = sm::bench::FreshDir();
  std::string bin = SOFTMERGE_BIN, report = (dir / "out.txt").string();
  double ownMs = 0;
  for (auto _ : state) {
    std::vector<std::string> args{bin, "--headless", "--frames", "1", "--fps-report", "--data-dir", dir.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int status = 0;
    if (posix_spawn(&pid, bin.c_str(), &fa, nullptr, argv.data(), environ) != 0 || waitpid(pid, &status, 0) < 0 ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      posix_spawn_file_actions_destroy(&fa);
      state.SkipWithError("softmerge --headless --frames 1 failed");
      break;
    }
    posix_spawn_file_actions_destroy(&fa);
    state.PauseTiming();
    if (std::FILE* f = std::fopen(report.c_str(), "r")) {
      char line[512];
      while (std::fgets(line, sizeof line, f)) {
        double ms = 0;
        if (const char* p = std::strstr(line, "first frame after "); p && std::sscanf(p, "first frame after %lf", &ms) == 1)
          ownMs += ms;
      }
      std::fclose(f);
    }
    state.ResumeTiming();
  }
  state.counters["main_to_first_frame_ms"] = ownMs / double(std::max<int64_t>(state.iterations(), 1));
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
