/*
 * Checks WAV reading and writing in memory and through files, and the clips the synthesiser makes.
 * Input comes either from encoding a clip or from a hand-built byte image, so the parser is not
 * tested against the encoder alone; patching that image gives the broken inputs. A parse or load
 * yields either a clip or an error text, so the tests assert success before they read the clip.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/audio/audio_clip.h"
#include "platform/audio/clip_synth.h"

namespace sm {
namespace {

// A minimal WAV image with a chosen header, for the bad-file table.
std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, std::vector<uint8_t> data,
                         uint32_t declaredData = UINT32_MAX) {
  std::vector<uint8_t> b;
  auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i])); };
  // WAV numbers are little-endian: 8000, or 0x1F40, goes out as 40 1F.
  auto u16 = [&](uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); };
  tag("RIFF");
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data header make 36.
  u32(uint32_t(36 + data.size()));
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(format);
  u16(channels);
  u32(rate);
  u32(rate * channels * bits / 8);
  u16(uint16_t(channels * bits / 8));
  u16(bits);
  tag("data");
  // UINT32_MAX stands for the true size; another value makes the header disagree with the bytes
  // that follow.
  u32(declaredData == UINT32_MAX ? uint32_t(data.size()) : declaredData);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

TEST(Wav, EncodeThenParseKeepsEverySample) {
  AudioClip c;
  c.sampleRate = 22050;
  c.channels = 2;
  c.samples = {0, 1, -1, 32767, -32768, 1234};
  auto r = ParseWav(EncodeWav(c), "roundtrip");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r.value()->sampleRate, 22050);
  EXPECT_EQ(r.value()->channels, 2);
  EXPECT_EQ(r.value()->frameCount(), 3u);
  EXPECT_EQ(r.value()->samples, c.samples);
}

TEST(Wav, EightBitIsWidenedAroundSilenceAt128) {
  auto r = ParseWav(Wav(1, 1, 8000, 8, {128, 255, 0}), "u8");
  ASSERT_TRUE(r) << r.error();
  // Shifting by 128 and scaling by 256 gives (255 - 128) * 256 = 32512 and (0 - 128) * 256 =
  // -32768, the lowest 16-bit value.
  EXPECT_EQ(r.value()->samples, (std::vector<int16_t>{0, 127 * 256, -128 * 256}));
  EXPECT_FLOAT_EQ(r.value()->length(), 3.0f / 8000);
}

TEST(Wav, SkipsUnknownChunksIncludingOddPadding) {
  auto b = Wav(1, 1, 8000, 16, {1, 0});
  // Insert a 3-byte "LIST" chunk (padded to 4) between "fmt " and "data".
  std::vector<uint8_t> extra = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  // Offset 36 is 12 bytes of RIFF header plus 24 of fmt chunk. The RIFF size still says 38 after
  // 12 more bytes go in, and the parse must succeed all the same.
  b.insert(b.begin() + 36, extra.begin(), extra.end());
  auto r = ParseWav(b, "list");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r.value()->samples, (std::vector<int16_t>{1}));
}

TEST(Wav, BadFilesAreRejectedWithTheReason) {
  std::vector<uint8_t> noFmt = Wav(1, 1, 8000, 16, {});
  noFmt.resize(12);  // the RIFF header only, then a chunk of another kind
  // The length 8 keeps the four zero bytes, a chunk size of 0; without it the string would end at
  // the first of them.
  for (char ch : std::string("junk\0\0\0\0", 8)) noFmt.push_back(uint8_t(ch));
  auto dataFirst = Wav(1, 1, 8000, 16, {0, 0});
  // Renames the chunk at offset 12, so the first one met is data with a size of 16.
  std::memcpy(dataFirst.data() + 12, "data", 4);
  std::vector<uint8_t> notWave = Wav(1, 1, 8000, 16, {0, 0});
  std::memcpy(notWave.data() + 8, "AVI ", 4);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* expected;
  } cases[] = {
      {"empty", {}, "not a RIFF file"},
      {"not wave", notWave, "not WAVE audio"},
      {"float samples", Wav(3, 1, 8000, 32, {0, 0, 0, 0}), "unsupported sample format 3"},
      {"six channels", Wav(1, 6, 8000, 16, std::vector<uint8_t>(12)), "unsupported channel count 6"},
      {"24-bit", Wav(1, 1, 8000, 24, {0, 0, 0}), "unsupported 24-bit samples"},
      {"zero rate", Wav(1, 1, 0, 16, {0, 0}), "sample rate 0 Hz"},
      {"truncated data", Wav(1, 1, 8000, 16, {0, 0}, 1000), "declares 1000 bytes but only 2 follow"},
      {"no frames", Wav(1, 2, 8000, 16, {0, 0}), "holds no sample frames"},
      {"no fmt", noFmt, "no 'fmt ' chunk"},
      {"data before fmt", dataFirst, "comes before the 'fmt ' chunk"},
  };
  for (const Case& c : cases) {
    auto r = ParseWav(c.bytes, "bad.wav");
    EXPECT_FALSE(r) << c.what;
    EXPECT_NE(r.error().find(c.expected), std::string::npos) << c.what << ": " << r.error();
    // Searching back from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(r.error().rfind("bad.wav: ", 0), 0u) << c.what << ": the error names the file";
  }
}

TEST(Wav, LoadAndSaveThroughFiles) {
  auto dir = std::filesystem::temp_directory_path() / "sm_wav_test";
  std::filesystem::create_directories(dir);
  std::string error;
  ASSERT_TRUE(SaveWav(*SynthBloop(), dir / "bloop.wav", error)) << error;
  auto r = LoadWav(dir / "bloop.wav");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r.value()->samples, SynthBloop()->samples);

  auto missing = LoadWav(dir / "missing.wav");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error().find("missing.wav: cannot open the file"), std::string::npos) << missing.error();
  std::filesystem::remove_all(dir);
}

TEST(Synth, ClipsHaveTheirLengthPeakAndFadeOut) {
  for (ClipPtr c : {SynthBloop(), SynthChime()}) {
    SCOPED_TRACE(c->name);
    int peak = 0;
    for (int16_t s : c->samples) peak = std::max(peak, std::abs(int(s)));
    // 0.8 of full scale is 26213.6; the margin of 2 leaves room for rounding.
    EXPECT_NEAR(peak, 0.8 * 32767, 2);
    // Starts and ends near silence: no click at either edge.
    EXPECT_LT(std::abs(int(c->samples.front())), 200);
    EXPECT_LT(std::abs(int(c->samples.back())), 200);
  }
  EXPECT_NEAR(SynthBloop()->length(), 0.16f, 1e-3f);
  EXPECT_NEAR(SynthChime({.duration = 0.5f})->length(), 0.5f, 1e-3f);
  EXPECT_EQ(SynthBloop()->samples, SynthBloop()->samples) << "deterministic";
}

}  // namespace
}  // namespace sm
