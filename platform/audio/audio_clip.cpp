/*
 * Converts between WAV bytes and 16-bit clips. LoadWav reads a whole file into memory and hands it
 * to ParseWav, which walks the RIFF chunks, checks the format chunk and builds the clip from the
 * first data chunk; SaveWav writes out what EncodeWav lays out. Numbers pass through little-endian
 * byte helpers, so the host's byte order and alignment do not matter. Load and parse failures are
 * returned with the clip's name in front, not logged.
 */
#include "platform/audio/audio_clip.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/log.h"

namespace sm {
namespace {

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift, since a top byte of 128 or more would otherwise reach the
// sign bit of an int. Bytes 44 AC 00 00 read as 0xAC44, which is 44100.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v & 0xff));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t((v >> (8 * i)) & 0xff));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

ClipResult Fail(std::string_view name, const std::string& what) { return ClipResult::Fail(Str(name, ": ", what)); }

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
constexpr int MAX_SAMPLE_RATE = 384000;

}  // namespace

ClipResult ParseWav(std::span<const uint8_t> b, std::string_view name) {
  // The size test guards both tag compares, as the header takes 12 bytes. The RIFF size field in
  // bytes 4 to 7 is not looked at; chunk sizes are held against the real byte count instead.
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0) return Fail(name, "not a RIFF file (no 'RIFF' header)");
  if (std::memcmp(b.data() + 8, "WAVE", 4) != 0) return Fail(name, "RIFF file is not WAVE audio (no 'WAVE' form type)");

  bool haveFormat = false;
  uint16_t channels = 0, bits = 0, blockAlign = 0;
  uint32_t rate = 0;
  size_t pos = 12;
  while (pos + 8 <= b.size()) {
    const uint8_t* h = b.data() + pos;
    std::string tag(reinterpret_cast<const char*>(h), 4);
    uint32_t size = U32(h + 4);
    size_t body = pos + 8;
    // The loop condition keeps body within the buffer, so this subtraction cannot wrap. Past this
    // test the bytes d[0] to d[size - 1] are readable.
    if (size > b.size() - body)
      return Fail(name, Str("chunk '", tag, "' at byte ", pos, " declares ", size, " bytes but only ",
                            b.size() - body, " follow (truncated file)"));
    const uint8_t* d = b.data() + body;
    if (tag == "fmt ") {
      if (size < 16) return Fail(name, Str("'fmt ' chunk at byte ", pos, " is ", size, " bytes, expected at least 16"));
      uint16_t format = U16(d);
      channels = U16(d + 2);
      rate = U32(d + 4);
      blockAlign = U16(d + 12);
      bits = U16(d + 14);
      if (format == FORMAT_EXTENSIBLE && size >= 40) format = U16(d + 24);  // the sub-format GUID starts with the tag
      if (format != FORMAT_PCM)
        return Fail(name, Str("unsupported sample format ", format, " (only integer PCM, format 1)"));
      if (channels != 1 && channels != 2)
        return Fail(name, Str("unsupported channel count ", channels, " (mono or stereo only)"));
      if (bits != 8 && bits != 16) return Fail(name, Str("unsupported ", bits, "-bit samples (8 or 16 bits only)"));
      if (rate == 0 || rate > uint32_t(MAX_SAMPLE_RATE))
        return Fail(name, Str("sample rate ", rate, " Hz is outside 1..", MAX_SAMPLE_RATE));
      // 16-bit stereo must give 2 * 16 / 8 = 4. As channels and bits are already limited, this
      // also rules out a zero blockAlign, by which the data branch divides.
      if (blockAlign != channels * bits / 8)
        return Fail(name, Str("block align ", blockAlign, " does not match ", channels, " channels of ", bits,
                              " bits"));
      haveFormat = true;
    } else if (tag == "data") {
      if (!haveFormat) return Fail(name, Str("'data' chunk at byte ", pos, " comes before the 'fmt ' chunk"));
      // The division drops a trailing partial frame: 10 bytes at a block align of 4 give 2 frames,
      // and the last 2 bytes are ignored.
      size_t frames = size / blockAlign;
      if (frames == 0) return Fail(name, "the 'data' chunk holds no sample frames");
      auto clip = std::make_shared<AudioClip>();
      clip->name = std::string(name);
      clip->sampleRate = int(rate);
      clip->channels = channels;
      clip->samples.resize(frames * channels);
      // Both branches fill the full 16-bit scale: an 8-bit 0 becomes -32768, 128 becomes 0 and 255
      // becomes 32512.
      if (bits == 16) {
        for (size_t i = 0; i < clip->samples.size(); ++i) clip->samples[i] = int16_t(U16(d + 2 * i));
      } else {
        // 8-bit WAV is unsigned with 128 as silence.
        for (size_t i = 0; i < clip->samples.size(); ++i) clip->samples[i] = int16_t((int(d[i]) - 128) * 256);
      }
      return ClipResult::Ok(std::move(clip));
    }
    // A 5-byte chunk advances by 6. If the pad byte of a last chunk is absent, pos lands past the
    // end and the loop simply stops.
    pos = body + size + (size & 1);  // chunks are padded to an even length
  }
  return Fail(name, haveFormat ? "no 'data' chunk" : "no 'fmt ' chunk");
}

ClipResult LoadWav(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fail(file.string(), "cannot open the file");
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return Fail(file.string(), "read error");
  return ParseWav(bytes, file.string());
}

std::vector<uint8_t> EncodeWav(const AudioClip& clip) {
  const uint32_t dataBytes = uint32_t(clip.samples.size() * 2);
  const uint16_t ch = uint16_t(clip.channels);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // This size leaves out the file's first 8 bytes: 4 for the form type, 24 for the format chunk
  // and 8 for the data chunk's header make 36.
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, FORMAT_PCM);
  Put16(out, ch);
  Put32(out, uint32_t(clip.sampleRate));
  Put32(out, uint32_t(clip.sampleRate) * ch * 2);
  Put16(out, uint16_t(ch * 2));
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, dataBytes);
  for (int16_t s : clip.samples) Put16(out, uint16_t(s));
  return out;
}

bool SaveWav(const AudioClip& clip, const std::filesystem::path& file, std::string& error) {
  std::vector<uint8_t> bytes = EncodeWav(clip);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) {
    error = Str(file.string(), ": cannot write the file");
    return false;
  }
  return true;
}

}  // namespace sm
