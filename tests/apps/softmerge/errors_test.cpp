// Bad options, files and content stop the game with exit status 2 and one message naming the problem; a failure at
// run time gives 1.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "tests/apps/softmerge/e2e_support.h"

namespace e2e {
namespace {

// Truncating replaces a file that is already there, which is how the tests below swap a good
// content file for a broken one.
void Write(const std::string& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

TEST(Errors, BadOptionsAndFilesExitWithStatus2AndNameTheProblem) {
  TempDir dir;
  Write(dir / "bad.txt", "# a shot\n0 pointer down 10 10\n5 pointer sideways 20 10\n");
  Write(dir / "backwards.txt", "10 key down space\n4 key up space\n");
  struct Case {
    std::vector<std::string> args;
    std::string named;  // the message must contain this
  };
  const Case cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--frames"}, "--frames"},
      {{"--frames", "ten"}, "--frames"},
      {{"--frames", "-3"}, "--frames"},
      {{"--seconds", "inf"}, "--seconds"},
      {{"--seed", "x"}, "--seed"},
      {{"--width", "20"}, "--width"},
      {{"--size", "20x1920"}, "--size"},
      {{"--size", "1080"}, "--size"},
      {{"--levels", "0"}, "--levels"},
      {{"--screenshot", dir / "a.png"}, "--frames"},
      {{"--autoplay", "--input-script", dir / "bad.txt"}, "--input-script"},
      {{"--headless", "--frames", "5"}, ""},  // control: a good command line
      {{"--headless"}, "stop condition"},
      {{"--headless", "--frames", "5", "--input-script", dir / "missing.txt"}, "missing.txt"},
      {{"--headless", "--frames", "5", "--input-script", dir / "bad.txt"}, "bad.txt:3"},
      {{"--headless", "--frames", "5", "--input-script", dir / "backwards.txt"}, "backwards.txt:2"},
      {{"--headless", "--frames", "5", "--record", dir / "no/such/dir/rec.txt"}, "rec.txt"},
      {{"--headless", "--frames", "5", "--content", dir / "nothing"}, "nothing"},
      {{"--headless", "--frames", "5", "--screenshot", dir / "no/such/dir/a.png"}, "--screenshot"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // The data folder lies inside the temporary one, so no run touches a player's real settings.
    args.insert(args.end(), {"--data-dir", dir / "data"});
    ChildResult r = RunGame(args);
    std::string cmd;
    for (const auto& a : c.args) cmd += a + " ";
    SCOPED_TRACE(cmd);
    // An empty name marks the control case. It must succeed, which shows that the options shared
    // by the later cases are not what makes those fail.
    if (c.named.empty()) {
      EXPECT_EQ(r.exitCode, 0) << r.err;
      continue;
    }
    EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    // Exactly one line break on stderr means one message, so an added warning or a second error
    // line fails the case.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one message: " << r.err;
  }
}

// Each case breaks one file in a fresh copy of the content, then expects both a normal run and the
// content check to refuse it and name the problem.
TEST(Errors, BrokenContentStopsTheRunAndTheContentCheckListsIt) {
  struct Case {
    std::string file;
    std::string text;
    std::string named;
  };
  // The scenes broken are whatever the build list names as its first and second level.
  std::string first = SceneFile(1), second = SceneFile(2);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  // For "scenes/level_01.json" the last slash is at 6, so the name starts at 7: "level_01.json".
  // With no slash, npos + 1 wraps to 0 and the whole string is kept.
  auto leaf = [](const std::string& f) { return f.substr(f.rfind('/') + 1); };
  // The second level is broken although the run asks for one level only, so the game has to find
  // the fault without playing that scene.
  const Case cases[] = {
      {second, R"({"objects": [ {"name": "Oops", "components": [ {"type": "NoSuchComponent"} ]} ]})", leaf(second)},
      {first, R"({"objects": [ )", leaf(first)},
      {"input.json", R"({"buttons": {"Confirm": ["no such key"]}})", "input.json"},
      {"physics.json", R"({"gravity": "down"})", "physics.json"},
      {"build.json", R"({"scenes": ["scenes/boot.json", "scenes/missing.json"]})", "missing.json"},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // A level that loads but cannot be won (its goal beyond the largest ball) is bad content too.
  {
    std::ifstream in(ContentDir() / first);
    std::stringstream text;
    text << in.rdbuf();
    std::regex goal(R"("targetGoal"\s*:\s*\d+)");
    // The case is added only when the scene file itself holds a goal number.
    if (std::regex_search(text.str(), goal))
      all.push_back({first, std::regex_replace(text.str(), goal, R"("targetGoal": 99)"), "targetGoal"});
  }
  // So is an asset name the game lacks: a material would draw white, a sound stay silent. The play area is every
  // level's.
  {
    const std::string area = "templates/play_area.json";
    std::ifstream in(ContentDir() / area);
    std::stringstream text;
    text << in.rdbuf();
    struct Name {
      const char* pattern;
      const char* replacement;
      const char* named;
    };
    // The patterns end at the closing quote of the name, and the replacements leave the object
    // open in the same way, so the rest of the object still follows and the file stays valid JSON.
    const Name names[] = {{R"("material"\s*:\s*\{\s*"name"\s*:\s*"[^"]*")", R"("material": {"name": "NoSuchMaterial")",
                           "'NoSuchMaterial' is not in materials.json"},
                          {R"(\{\s*"path"\s*:\s*"[^"]*")", R"({"path": "sounds/no_such.wav")",
                           "sound 'sounds/no_such.wav' cannot be loaded"}};
    for (const Name& n : names) {
      std::regex name(n.pattern);
      // Without a match the replacement would return the text unchanged, and the case would run on
      // good content.
      ASSERT_TRUE(std::regex_search(text.str(), name)) << area << " has no " << n.pattern;
      all.push_back({area, std::regex_replace(text.str(), name, n.replacement, std::regex_constants::format_first_only),
                     n.named});
    }
  }
  for (const Case& c : all) {
    SCOPED_TRACE(c.file);
    // A new folder for each case keeps one broken file from causing the next case's failure.
    TempDir dir;
    std::string content = dir / "content";
    CopyContent(content);
    Write(content + "/" + c.file, c.text);
    // RunGame has already put the usual content folder in front; this later --content overrides
    // it.
    ChildResult run = RunGame({"--headless", "--autoplay", "--levels", "1", "--content", content, "--data-dir",
                               dir / "data"});
    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    ChildResult check = RunGame({"--check-content", content});
    EXPECT_EQ(check.exitCode, 2) << check.out << check.err;
    // The check lists its findings on stdout, while the run above reports its error on stderr.
    EXPECT_NE(check.out.find(c.named), std::string::npos) << check.out;
  }
}

TEST(Errors, TheShippedContentPassesItsCheck) {
  // No folder follows the option here; the content comes from the --content that RunGame adds.
  // This is the counterpart of the broken cases above, where the same check must fail.
  ChildResult r = RunGame({"--check-content"});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("all well"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace e2e
