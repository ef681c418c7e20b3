#include "platform/services/analytics.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace sm {
namespace {

std::string UtcNow() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t secs = system_clock::to_time_t(now);
  int ms = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
#if defined(_WIN32)
  gmtime_s(&tm, &secs);
#else
  gmtime_r(&secs, &tm);
#endif
  char buf[80];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  return buf;
}

}  // namespace

AnalyticsSystem::AnalyticsSystem(World& w) {
  world = &w;
  if (!w.dataDir().empty()) path_ = w.dataDir() / settings_.fileName;
  lastFlush_ = w.clock().unscaledTime;
}

AnalyticsSystem::~AnalyticsSystem() { Flush(); }

void AnalyticsSystem::Configure(const AnalyticsSettings& s) {
  bool renamed = s.fileName != settings_.fileName;
  settings_ = s;
  if (!(settings_.flushInterval >= 0)) settings_.flushInterval = 0;
  if (settings_.maxPendingLines == 0) settings_.maxPendingLines = 1;
  if (settings_.fileName.empty()) settings_.fileName = "analytics.jsonl";
  if (renamed && !world->dataDir().empty()) path_ = world->dataDir() / settings_.fileName;
}

void AnalyticsSystem::Queue(std::string line) {
  if (pending_.size() >= settings_.maxPendingLines) pending_.pop_front();
  pending_.push_back(std::move(line));
}

void AnalyticsSystem::GameStarted(std::string_view level) {
  nlohmann::ordered_json j;
  j["event"] = "game_started";
  // Kept as text: the publisher takes level names as well as numbers, and an empty one is legal.
  j["level"] = std::string(level);
  j["time"] = UtcNow();
  j["seq"] = ++seq_;
  Queue(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void AnalyticsSystem::GameFinished(int64_t score) {
  nlohmann::ordered_json j;
  j["event"] = "game_finished";
  j["score"] = score;
  j["time"] = UtcNow();
  j["seq"] = ++seq_;
  Queue(j.dump());
}

bool AnalyticsSystem::Flush() {
  lastFlush_ = world->clock().unscaledTime;
  if (pending_.empty() || path_.empty()) return pending_.empty();
  std::string chunk;
  // A write cut short last time left half a line: end it so the retried lines start clean.
  if (partialWrite_) chunk += '\n';
  for (const std::string& l : pending_) {
    chunk += l;
    chunk += '\n';
  }
  errno = 0;
  std::FILE* f = std::fopen(path_.string().c_str(), "ab");
  size_t wrote = f ? std::fwrite(chunk.data(), 1, chunk.size(), f) : 0;
  bool ok = f && wrote == chunk.size();
  int err = errno;
  if (f && std::fclose(f) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    partialWrite_ = partialWrite_ || wrote > 0;
    if (!failureLogged_)
      LogError("services", Str("analytics: cannot write '", path_.string(), "': ",
                               err ? std::strerror(err) : "write failed", "; reports are kept and retried"));
    failureLogged_ = true;
    return false;
  }
  partialWrite_ = false;
  written_ += pending_.size();
  pending_.clear();
  return true;
}

void AnalyticsSystem::PollInput() {
  if (pending_.empty()) return;
  if (world->clock().unscaledTime - lastFlush_ >= settings_.flushInterval) Flush();
}

void Analytics::GameStarted(std::string_view level) {
  if (World* w = World::Current()) w->GetSystem<AnalyticsSystem>().GameStarted(level);
}

void Analytics::GameFinished(int64_t score) {
  if (World* w = World::Current()) w->GetSystem<AnalyticsSystem>().GameFinished(score);
}

void Analytics::Flush() {
  if (World* w = World::Current()) (void)w->GetSystem<AnalyticsSystem>().Flush();
}

}  // namespace sm
