#pragma once
// Replaying a fuzz target's committed inputs in every build, so that a target and its findings stay checked where
// libFuzzer is not built: every seed of fuzz/<target>/corpus must be accepted, every file of fuzz/<target>/malformed
// refused (and neither may harm: the sanitizer build runs them too).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sm::test {

/// The files of fuzz/`target`/`sub` in the source tree (or under $SM_SOURCE_DIR), sorted.
inline std::vector<std::filesystem::path> FuzzInputs(const char* target, const char* sub) {
  const char* env = std::getenv("SM_SOURCE_DIR");
  std::filesystem::path dir = std::filesystem::path(env ? env : SM_SOURCE_DIR) / "fuzz" / target / sub;
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file()) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

/// Feeds one file to a target's entry point; what the entry point answers (true: accepted).
inline bool ReplayFuzzInput(bool (*one)(const uint8_t*, size_t), const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return one(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace sm::test
