#pragma once
// The whole-game benches' start: a headless autoplay session on a fresh data dir whose stored progress picks the
// first level played.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "apps/softmerge/session.h"
#include "platform/core/stored_settings.h"

namespace sm::bench {

/// A new empty folder under the system's temporary folder; the caller removes it.
inline std::filesystem::path FreshDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "softmerge-bench-XXXXXX").string();
  return mkdtemp(tmpl.data());
}

/// A session of the bot playing `levels` levels with `seed`, from level `progress` (1-based) in a fresh data dir;
/// nullptr with `error` when the game does not start.
inline std::unique_ptr<softmerge::Session> AutoplaySession(int progress, int levels, uint64_t seed,
                                                           std::string& error) {
  std::filesystem::path dir = FreshDir();
  {
    StoredSettings stored(dir);
    stored.SetInt("LevelProgress", progress);
  }
  softmerge::Options o;
  o.headless = o.autoplay = true;
  o.levels = levels;
  o.seed = seed;
  o.dataDir = dir.string();
  int code = 0;
  return softmerge::Session::Create(o, softmerge::Session::Clock::now(), code, error);
}

}  // namespace sm::bench
