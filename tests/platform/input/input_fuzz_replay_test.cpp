// Replays the input-script fuzz target's seeds (every one must parse) and its malformed scripts (none may), so the
// target and its findings stay checked in builds without libFuzzer.
#include <gtest/gtest.h>

#include "tests/support/fuzz_replay.h"

bool InputScriptFuzzOne(const uint8_t* data, size_t size);

namespace {

using sm::test::FuzzInputs;
using sm::test::ReplayFuzzInput;

TEST(InputScriptFuzzReplay, SeedsParse) {
  auto files = FuzzInputs("input", "corpus");
  ASSERT_FALSE(files.empty());
  for (const auto& f : files) EXPECT_TRUE(ReplayFuzzInput(InputScriptFuzzOne, f)) << f;
}

TEST(InputScriptFuzzReplay, MalformedScriptsAreRefused) {
  auto files = FuzzInputs("input", "malformed");
  ASSERT_FALSE(files.empty());
  for (const auto& f : files) EXPECT_FALSE(ReplayFuzzInput(InputScriptFuzzOne, f)) << f;
}

}  // namespace
