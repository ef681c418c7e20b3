// Replays the input-script fuzz target's seeds (every one must parse) and its malformed scripts (none may), so the
// target and its findings stay checked in builds without libFuzzer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

bool InputScriptFuzzOne(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> FilesIn(const char* sub) {
  const char* env = std::getenv("SM_SOURCE_DIR");
  fs::path dir = fs::path(env ? env : SM_SOURCE_DIR) / "fuzz/input" / sub;
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

bool Replay(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return InputScriptFuzzOne(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(InputScriptFuzzReplay, SeedsParse) {
  auto files = FilesIn("corpus");
  ASSERT_FALSE(files.empty());
  for (const auto& f : files) EXPECT_TRUE(Replay(f)) << f;
}

TEST(InputScriptFuzzReplay, MalformedScriptsAreRefused) {
  auto files = FilesIn("malformed");
  ASSERT_FALSE(files.empty());
  for (const auto& f : files) EXPECT_FALSE(Replay(f)) << f;
}

}  // namespace
