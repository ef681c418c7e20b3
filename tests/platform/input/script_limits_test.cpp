// Input scripts from outside: what is not a regular file, what is too long, what holds bytes or numbers no script
// can mean, and recordings that read back to the same bits.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/input/input_script.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

namespace fs = std::filesystem;

TEST(ScriptFiles, WhatIsNotARegularFileOrIsTooLongIsRefusedWithoutReadingIt) {
  test::TempDir dir;
  fs::path fifo = dir.path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::path big = dir.path() / "big.txt";
  {
    // The inner block closes the stream, so the line is in the file before the resize.
    std::ofstream out(big);
    out << "0 key down space\n";
  }
  // The added bytes are zeros, which the parser refuses too, so a message about the limit shows
  // that the size is judged first.
  fs::resize_file(big, ScriptedInput::MAX_SCRIPT_BYTES + 1);  // sparse: costs no disk
  struct Case {
    fs::path file;
    std::string says;
  } cases[] = {{dir.path(), "is a folder"},
               {fifo, "is a FIFO"},  // a FIFO with no writer would block a plain open for ever
               {"/dev/zero", "is a device"},
               {big, "more than the limit of " + std::to_string(ScriptedInput::MAX_SCRIPT_BYTES) + " bytes"},
               {dir.path() / "missing.txt", "cannot be read"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    auto loaded = ScriptedInput::Load(c.file);
    EXPECT_FALSE(loaded);
    const std::string& err = loaded.error();
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    // rfind from position 0 can match only at the very start, so the path must open the message.
    EXPECT_EQ(err.rfind(c.file.string(), 0), 0u) << "names the file: " << err;
  }
}

TEST(ScriptFiles, EchoedTokensAreClippedAndEscapedAndFarCoordinatesNameTheLine) {
  // The x row must come back clipped and the control-byte row escaped. The NUL row gives its
  // length because a C string would end at the NUL; 17 + 1 + 11 bytes precede it, hence offset 29.
  struct Case {
    std::string text;
    std::string says;
  } cases[] = {
      {"0 key down space\n" + std::string(10'000'000, 'x') + "\n", "s:2: expected a frame number"},
      {"0 key down \x01\x1b[2J\n", "unknown key \"\\x01\\x1B[2J\""},
      {"0 key down space\n1 pointer down 1e20 5\n", "s:2: pixel coordinates far outside any screen"},
      {"0 touch 1 move 3 -200000\n", "s:1: pixel coordinates far outside any screen"},
      {std::string("0 key down space\n\n3 key up sp\0ce\n", 31), "s:3: a NUL byte at offset 29"},
      {"0 dt 0.016\n2 dt 0.016\n", "s:2: frame times go frame by frame from 0: expected frame 1"},
      {"0 screen 0 960\n", "s:1: expected \"screen"},
  };
  for (const Case& c : cases) {
    auto parsed = ScriptedInput::Parse(c.text, "s");
    EXPECT_FALSE(parsed) << c.says;
    const std::string& err = parsed.error();
    // Prints just the first 300 characters, so a token that was not clipped cannot flood the test
    // log.
    EXPECT_NE(err.find(c.says), std::string::npos) << err.substr(0, 300);
    EXPECT_LT(err.size(), 200u) << "the message stays one short line";
    // Where char is signed, bytes from 0x80 up are negative and would fail this comparison without
    // the cast.
    for (char ch : err) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << "no raw control bytes in: " << err;
  }
}

TEST(ScriptRecording, NumbersReadBackToTheSameBitsAndOldScriptsStillRead) {
  InputEvent e;
  e.type = InputEventType::PointerMove;
  // The sum has no short decimal form. Nine significant digits are enough to bring any float back
  // exactly; fewer can land on a neighbour, so the checks below compare exactly and allow no
  // tolerance.
  e.position = {123.4567f, 0.1f + 0.2f};
  std::string line = InputRecorder::Format(e, 7);
  auto s = ScriptedInput::Parse("0 dt 0.016712345\n" + line + "\n", "rec");
  ASSERT_TRUE(s) << s.error();
  ASSERT_EQ((*s)->entries().size(), 1u);
  EXPECT_EQ((*s)->entries()[0].event.position.x, e.position.x) << line;
  EXPECT_EQ((*s)->entries()[0].event.position.y, e.position.y) << line;

  // A script written before frame times, screens and seeds were recorded.
  auto old = ScriptedInput::Parse("# old\n0 key down space\n1.5s pointer down 10 20\n", "old");
  ASSERT_TRUE(old) << old.error();
  EXPECT_EQ((*old)->entries().size(), 2u);
  EXPECT_TRUE((*old)->frameTimes().empty());
  // What was not recorded stays absent: no seed at all, rather than a seed of 0.
  EXPECT_FALSE((*old)->seed().has_value());

  auto rec = ScriptedInput::Parse("0 seed 18446744073709551615\n0 screen 540 960\n0 dt 0.001\n1 dt 0.0166\n", "r");
  ASSERT_TRUE(rec) << rec.error();
  // This is 2^64 − 1, the largest 64-bit unsigned value; read by way of a double it would come
  // back rounded.
  EXPECT_EQ((*rec)->seed(), 18446744073709551615ull);
  EXPECT_EQ((*rec)->screenWidth(), 540);
  EXPECT_EQ((*rec)->frameTimes(), (std::vector<float>{0.001f, 0.0166f}));
}

}  // namespace
}  // namespace sm
