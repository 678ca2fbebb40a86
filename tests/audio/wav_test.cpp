/*
 * Checks audio::readWav and audio::WavWriter on real files in a temporary directory. For the
 * reader, riff() writes a header and runs a callback that appends chunks, with fmtBody() and pcm()
 * supplying bodies, and writeFile() puts the bytes on disk. The refusal tests damage goodMono() at
 * fixed byte offsets and match the complaint, so its chunk order and sizes must stay as they are.
 * The writer tests read their output back through readWav.
 */
#include "audio/wav.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "audio_test_util.h"

namespace {

using audio::Sample;
using audio_test::TempDir;
using Bytes = std::vector<std::uint8_t>;
using testing::HasSubstr;

// Low byte first, as WAV fields are little-endian: 0xFFFE is stored as FE FF. It overwrites in
// place and never grows the vector, so at + 1 must already be a valid index.
void put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

// The size field leaves out the pad byte: a body of 5 bytes is stored with size 5 but takes 6. The
// tag needs at least four characters, and body must not be b itself, since b grows before body is
// copied.
void append(Bytes& b, const char* tag, const Bytes& body) {
  b.insert(b.end(), tag, tag + 4);
  const std::size_t at = b.size();
  b.resize(at + 4);
  put32(b, at, static_cast<std::uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() % 2 != 0) b.push_back(0);
}

Bytes fmtBody(int channels, int rate = 48000, int bits = 16) {
  Bytes f(16);
  // Bytes in one frame; the byte rate follows from it, so 16-bit stereo gives 4 and 48000 * 4 =
  // 192000.
  const int align = channels * bits / 8;
  put16(f, 0, 1);
  put16(f, 2, static_cast<std::uint16_t>(channels));
  put32(f, 4, static_cast<std::uint32_t>(rate));
  put32(f, 8, static_cast<std::uint32_t>(rate * align));
  put16(f, 12, static_cast<std::uint16_t>(align));
  put16(f, 14, static_cast<std::uint16_t>(bits));
  return f;
}

Bytes pcm(const std::vector<std::int16_t>& values) {
  Bytes d(values.size() * 2);
  for (std::size_t i = 0; i < values.size(); ++i) {
    put16(d, 2 * i, static_cast<std::uint16_t>(values[i]));
  }
  return d;
}

// A RIFF file from chunks; the RIFF size is filled in.
Bytes riff(const std::function<void(Bytes&)>& chunks) {
  Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  chunks(b);
  // Done last, when the length is known. The size leaves out the first 8 bytes, so the 56 bytes of
  // goodMono() give 48.
  put32(b, 4, static_cast<std::uint32_t>(b.size() - 8));
  return b;
}

// Mono, six frames: fmt at 12, data size at 40, samples from 44.
Bytes goodMono() {
  return riff([](Bytes& b) {
    append(b, "fmt ", fmtBody(1));
    append(b, "data", pcm({0, 1, -1, 32767, -32768, 1234}));
  });
}

void writeFile(const std::string& path, const Bytes& b) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

TEST(WavRead, ReadsMonoAndSkipsOtherChunks) {
  TempDir dir;
  // Here fmt follows an odd-sized chunk, so a reader that forgot the pad byte would look for it
  // one byte too early.
  const Bytes file = riff([](Bytes& b) {
    append(b, "LIST", Bytes{'I', 'N', 'F', 'O', 'x'});  // odd size: padded
    append(b, "fmt ", fmtBody(1));
    append(b, "cue ", Bytes(12, 7));
    append(b, "data", pcm({5, -6, 32767}));
    append(b, "junk", Bytes(3, 1));
  });
  writeFile(dir.file("a.wav"), file);
  Sample s;
  std::string error;
  ASSERT_TRUE(audio::readWav(dir.file("a.wav"), &s, &error)) << error;
  EXPECT_EQ(s.channels, 1);
  EXPECT_EQ(s.frames, 3);
  EXPECT_EQ(s.data, (std::vector<std::int16_t>{5, -6, 32767}));
}

TEST(WavRead, ReadsExtensiblePcmStereo) {
  TempDir dir;
  const Bytes file = riff([](Bytes& b) {
    Bytes f = fmtBody(2);
    put16(f, 0, 0xFFFE);
    f.resize(40);
    put16(f, 16, 22);  // extension size
    put16(f, 18, 16);  // valid bits
    put32(f, 20, 3);   // front left and right
    put16(f, 24, 1);   // sub-format: PCM
    append(b, "fmt ", f);
    append(b, "data", pcm({1, 2, 3, 4}));
  });
  writeFile(dir.file("x.wav"), file);
  Sample s;
  std::string error;
  ASSERT_TRUE(audio::readWav(dir.file("x.wav"), &s, &error)) << error;
  EXPECT_EQ(s.channels, 2);
  EXPECT_EQ(s.frames, 2);
  EXPECT_EQ(s.data, (std::vector<std::int16_t>{1, 2, 3, 4}));
}

struct BadWav {
  const char* name;
  std::function<void(Bytes&)> spoil;  // applied to goodMono()
  const char* complaint;
};

class WavRefusal : public testing::TestWithParam<BadWav> {};

TEST_P(WavRefusal, NamesTheFileAndTheFault) {
  TempDir dir;
  Bytes file = goodMono();
  GetParam().spoil(file);
  const std::string path = dir.file("bad.wav");
  writeFile(path, file);
  Sample s;
  // A marker that goodMono(), with its 6 frames, could not produce, so any write to the sample
  // shows.
  s.frames = 99;
  std::string error;
  EXPECT_FALSE(audio::readWav(path, &s, &error));
  EXPECT_THAT(error, HasSubstr(path));
  EXPECT_THAT(error, HasSubstr(GetParam().complaint));
  EXPECT_EQ(s.frames, 99) << "a refused file must leave the sample alone";
}

// The fmt body starts at 20, which puts channels at 22, rate at 24, byte rate at 28, block align
// at 32 and bits at 34. Dependent fields are not recomputed: ThreeChannels keeps the mono block
// align of 2, and the message must still name the channels.
const BadWav kBadWavs[] = {
    {"Empty", [](Bytes& b) { b.clear(); }, "too short"},
    {"NotRiff", [](Bytes& b) { std::memcpy(b.data(), "RIFX", 4); }, "not a RIFF"},
    {"NotWave", [](Bytes& b) { std::memcpy(b.data() + 8, "AVI ", 4); }, "not WAVE"},
    {"FloatFormat", [](Bytes& b) { put16(b, 20, 3); }, "format 3"},
    {"EightBit", [](Bytes& b) { put16(b, 34, 8); }, "8 bits"},
    {"TwentyFourBit", [](Bytes& b) { put16(b, 34, 24); }, "24 bits"},
    {"ThreeChannels", [](Bytes& b) { put16(b, 22, 3); }, "3 channels"},
    {"NoChannels", [](Bytes& b) { put16(b, 22, 0); }, "0 channels"},
    {"Rate44100", [](Bytes& b) { put32(b, 24, 44100); }, "44100 Hz"},
    {"WrongBlockAlign", [](Bytes& b) { put16(b, 32, 4); }, "block align"},
    {"WrongByteRate", [](Bytes& b) { put32(b, 28, 1000); }, "byte rate"},
    {"ShortFmt", [](Bytes& b) { put32(b, 16, 14); }, "fmt chunk is too short"},
    {"NoFmt", [](Bytes& b) { std::memcpy(b.data() + 12, "fmx ", 4); }, "no fmt chunk"},
    {"NoData", [](Bytes& b) { std::memcpy(b.data() + 36, "date", 4); }, "no data chunk"},
    {"DataPastEnd", [](Bytes& b) { put32(b, 40, 1000); }, "runs past the end"},
    {"Truncated", [](Bytes& b) { b.resize(b.size() - 3); }, "runs past the end"},
    {"PartFrame",
     [](Bytes& b) {
       // 11 bytes are five and a half mono frames. Cutting the file to 55 bytes makes the chunk
       // end exactly where the file does, so the half frame is the fault to find.
       put32(b, 40, 11);
       b.resize(b.size() - 1);
     },
     "whole number of frames"},
    {"NoFrames",
     [](Bytes& b) {
       // The data chunk is present and ends at the end of the file, so only its emptiness can be
       // at fault.
       put32(b, 40, 0);
       b.resize(44);
     },
     "no audio frames"},
};

INSTANTIATE_TEST_SUITE_P(Malformed, WavRefusal, testing::ValuesIn(kBadWavs),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(WavRead, MissingFileIsNamed) {
  TempDir dir;
  const std::string path = dir.file("nowhere.wav");
  Sample s;
  std::string error;
  EXPECT_FALSE(audio::readWav(path, &s, &error));
  EXPECT_THAT(error, HasSubstr(path));
}

TEST(WavWriter, RoundTripsStereoThroughTheReader) {
  TempDir dir;
  const std::string path = dir.file("out.wav");
  std::vector<std::int16_t> frames;
  for (int i = 0; i < 5000; ++i) {
    // Both channels fit 16 bits up to i = 4999, where left is 32219 and right is -2226, so the
    // casts lose nothing.
    frames.push_back(static_cast<std::int16_t>(i * 13 - 32768));
    frames.push_back(static_cast<std::int16_t>(32767 - i * 7));
  }
  audio::WavWriter w;
  std::string error;
  ASSERT_TRUE(w.open(path, &error)) << error;
  // Uneven pieces, including one bigger than the writer's conversion buffer.
  ASSERT_TRUE(w.write(frames.data(), 1, &error)) << error;
  ASSERT_TRUE(w.write(frames.data() + 2, 3000, &error)) << error;
  // The count is in frames but the pointer moves in samples, two per frame: after 1 + 3000 frames
  // the next sample is 6002.
  ASSERT_TRUE(w.write(frames.data() + 6002, 1999, &error)) << error;
  EXPECT_EQ(w.framesWritten(), 5000);
  ASSERT_TRUE(w.close(&error)) << error;
  EXPECT_FALSE(w.isOpen());

  EXPECT_EQ(std::filesystem::file_size(path), 44u + 5000u * 4u);
  Sample s;
  ASSERT_TRUE(audio::readWav(path, &s, &error)) << error;
  EXPECT_EQ(s.channels, 2);
  EXPECT_EQ(s.frames, 5000);
  EXPECT_EQ(s.data, frames);
}

TEST(WavWriter, DestructorFinishesTheHeader) {
  TempDir dir;
  const std::string path = dir.file("out.wav");
  const std::vector<std::int16_t> frames = {1, -1, 2, -2};
  {
    // The scope ends the writer without close(), so the destructor has to complete the file before
    // readWav opens it.
    audio::WavWriter w;
    ASSERT_TRUE(w.open(path, nullptr));
    ASSERT_TRUE(w.write(frames.data(), 2, nullptr));
  }
  Sample s;
  std::string error;
  ASSERT_TRUE(audio::readWav(path, &s, &error)) << error;
  EXPECT_EQ(s.data, frames);
}

TEST(WavWriter, ReportsErrorsWithThePath) {
  TempDir dir;
  const std::string path = dir.file("no/such/dir/out.wav");
  audio::WavWriter w;
  std::string error;
  EXPECT_FALSE(w.open(path, &error));
  EXPECT_THAT(error, HasSubstr(path));

  const std::int16_t frame[2] = {0, 0};
  // Clears the text left by open(), so the next check judges only what write() reports.
  error.clear();
  EXPECT_FALSE(w.write(frame, 1, &error));
  EXPECT_THAT(error, HasSubstr("closed"));
}

}  // namespace
