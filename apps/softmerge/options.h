#pragma once
// Command-line options of the softmerge executable.
#include <cstdint>
#include <optional>
#include <string>

namespace softmerge {

struct Options {
  bool help = false;
  bool headless = false;
  bool autoplay = false;
  std::optional<int> levels;        // stop after this many level wins
  std::optional<int64_t> frames;    // stop after this many frames
  std::optional<double> seconds;    // stop after this much game time
  std::optional<uint64_t> seed;     // the shared random generator
  std::string dataDir;              // empty: the default data dir
  std::string content;              // content folder to play from; empty: the shipped one
  std::string buildList = "build.json";  // build list file inside the content folder
  std::string inputScript;
  std::string record;
  std::string screenshot;           // with frames: write that frame as PNG
  int width = 1080, height = 1920;  // offscreen size in pixels (a window opens at half this unless sizeGiven)
  bool sizeGiven = false;
  bool checkContent = false;
  std::string contentDir;           // --check-content's folder; empty: --content, else the shipped one
  bool fpsReport = false;
  std::string showcase;             // a scene of content/showcase to open instead of the game; "list" lists them
};

/// Parses argv; on failure returns nullopt and sets `error` to one line naming the problem.
[[nodiscard]] std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error);

/// The text of --help.
[[nodiscard]] const char* UsageText();

}  // namespace softmerge
