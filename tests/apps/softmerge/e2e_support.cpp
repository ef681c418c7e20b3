/*
 * Helpers that let the end-to-end tests run the built game as a child process and then read what
 * it left behind. RunGame puts the content folder and silent audio settings around a test's
 * arguments. The parsers turn its output, settings store and analytics file into plain values.
 * Other helpers load the same content in process, so that expected goals and scene names come from
 * the content rather than from constants in the tests.
 */
#include "tests/apps/softmerge/e2e_support.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "game/startup/startup.h"
#include "game/play/unlock_goal.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/core/stored_settings.h"
#include "platform/core/world.h"

namespace e2e {
namespace fs = std::filesystem;

std::string GameBinary() { return SOFTMERGE_BIN; }
fs::path ContentDir() {
  const char* other = std::getenv("SOFTMERGE_E2E_CONTENT");
  // An empty variable counts as unset, so the source tree's content is used.
  return other && *other ? fs::path(other) : fs::path(SM_SOURCE_DIR) / "content";
}

std::vector<std::string> GameArgs(const std::vector<std::string>& args) {
  // The content folder goes first so that a test's own --content wins.
  std::vector<std::string> all{"--content", ContentDir().string()};
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

ChildResult RunGame(const std::vector<std::string>& args) {
  return RunProgram(GameBinary(), GameArgs(args), {"ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy"});
}

std::vector<LevelLine> LevelLines(const std::string& out) {
  static const std::regex re(
      R"(^level (\d+) \(scene (\d+) '([^']*)'\): (won|not won), shots (\d+), merges (\d+), ([0-9.]+) game s, )"
      R"(score (\d+)$)");
  std::vector<LevelLine> lines;
  std::stringstream s(out);
  std::string line;
  while (std::getline(s, line)) {
    std::smatch m;
    // The pattern has to cover the whole line, so other output, or a level line with extra text,
    // is skipped and not half read.
    if (!std::regex_match(line, m, re)) continue;
    LevelLine l;
    l.level = std::stoi(m[1]);
    l.scene = std::stoi(m[2]);
    l.sceneName = m[3];
    l.won = m[4] == "won";
    l.shots = std::stoi(m[5]);
    l.merges = std::stoi(m[6]);
    l.seconds = std::stod(m[7]);
    l.score = std::stoll(m[8]);
    lines.push_back(l);
  }
  return lines;
}

std::string Digest(const std::string& out) {
  static const std::regex re(R"(digest ([0-9a-f]+))");
  std::smatch m;
  // The search takes the first match anywhere in the output.
  return std::regex_search(out, m, re) ? std::string(m[1]) : std::string();
}

int StoredProgress(const fs::path& dataDir, bool* readable) {
  sm::LogCapture quiet;  // a damaged store says so in the log; the caller asks through `readable`
  sm::StoredSettings s(dataDir);
  // The folder is scanned only after the store has been opened, so a file that gets "damaged" in
  // its name during the opening is seen too.
  if (readable) {
    bool setAside = false;
    for (const auto& e : fs::directory_iterator(dataDir))
      if (e.path().filename().string().find("damaged") != std::string::npos) setAside = true;
    *readable = !s.degraded() && !setAside;
  }
  return s.GetInt("LevelProgress", 1);
}

void StoreProgress(const fs::path& dataDir, int level) {
  sm::StoredSettings s(dataDir);
  s.SetInt("LevelProgress", level);
}

std::vector<Report> AnalyticsReports(const fs::path& dataDir) {
  std::vector<Report> reports;
  std::ifstream in(dataDir / "analytics.jsonl");
  std::string line;
  while (std::getline(in, line)) {
    // With exceptions off, a bad line parses to a discarded value, which is not an object and ends
    // up in the branch below.
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object()) {
      // A bad line is kept as a report with an odd event name, so a test comparing event names
      // fails and shows the text.
      reports.push_back({"<malformed: " + line + ">", 0});
      continue;
    }
    Report r;
    r.event = j.value("event", "");
    r.score = j.value("score", int64_t(0));
    reports.push_back(r);
  }
  return reports;
}

int GoalOfScene(int buildIndex) {
  sm::Result<sm::GameStart> start = sm::StartGame(ContentDir());
  if (!start) {
    ADD_FAILURE() << "the game's start-up failed: " << start.error();
    return 0;
  }
  auto list = sm::content::LoadBuildList(ContentDir());
  if (!list) return 0;
  sm::WorldSettings ws;
  ws.buildList = list.value();
  // Settings stay in memory, so looking up a goal neither reads nor changes a stored progress.
  ws.inMemorySettings = true;
  ws.seed = 1;
  sm::World world(std::move(ws));
  // The start-up results go into the world before the scene is loaded into it.
  start->ApplyTo(world);
  sm::LogCapture quiet;
  if (!world.LoadSceneNow(buildIndex)) return 0;
  auto* goal = world.FindObjectOfType<sm::UnlockGoal>(true);
  return goal ? goal->targetGoal : 0;
}

int LevelSceneCount() {
  sm::Result<sm::GameStart> start = sm::StartGame(ContentDir());
  if (!start) {
    ADD_FAILURE() << "the game's start-up failed: " << start.error();
    return 0;
  }
  auto list = sm::content::LoadBuildList(ContentDir());
  return list ? int(list.value().size()) - 1 : 0;
}

std::string SceneFile(int buildIndex) {
  std::ifstream in(ContentDir() / "build.json");
  std::stringstream text;
  text << in.rdbuf();
  // The last argument lets the file contain comments. A missing file leaves the text empty, which
  // fails to parse and gives an empty name.
  auto doc = nlohmann::json::parse(text.str(), nullptr, false, true);
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) return {};
  if (buildIndex < 0 || buildIndex >= int(doc["scenes"].size())) return {};
  const auto& e = doc["scenes"][size_t(buildIndex)];
  // A scene entry is either the path itself or an object holding it under "file".
  if (e.is_string()) return e.get<std::string>();
  return e.is_object() && e.contains("file") && e["file"].is_string() ? e["file"].get<std::string>() : std::string();
}

void CopyContent(const fs::path& to) {
  fs::create_directories(to);
  fs::copy(ContentDir(), to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

}  // namespace e2e
