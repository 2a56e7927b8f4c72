// WAV files, the mixer and the sound bank.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "audio/SoundBank.h"
#include "audio/Wave.h"
#include "platform/GameFiles.h"
#include "platform/HeadlessHost.h"
#include "support/TempGameRoot.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A RIFF file from chunks given as (id, body); odd bodies get their pad byte.
std::vector<uint8_t> Riff(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks) {
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  for (const auto& [id, body] : chunks) {
    out.insert(out.end(), id.begin(), id.end());
    const uint32_t n = static_cast<uint32_t>(body.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(n >> (8 * i)));
    out.insert(out.end(), body.begin(), body.end());
    if (n & 1) out.push_back(0);
  }
  const uint32_t total = static_cast<uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(total >> (8 * i));
  return out;
}
std::vector<uint8_t> Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  std::vector<uint8_t> f(16);
  auto p16 = [&](size_t at, uint16_t v) { f[at] = v & 255, f[at + 1] = v >> 8; };
  auto p32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = (v >> (8 * i)) & 255;
  };
  p16(0, tag);
  p16(2, channels);
  p32(4, rate);
  p32(8, rate * channels * bits / 8);
  p16(12, static_cast<uint16_t>(channels * bits / 8));
  p16(14, bits);
  return f;
}
std::vector<uint8_t> Samples16(std::initializer_list<int16_t> s) {
  std::vector<uint8_t> out;
  for (int16_t v : s)
    out.push_back(static_cast<uint8_t>(v)), out.push_back(static_cast<uint8_t>(v >> 8));
  return out;
}

TEST(Wave, ChunksInAnyOrderAndConversions) {
  // data before fmt, an odd-sized unknown chunk between: still found.
  auto file = Riff({{"LIST", {1, 2, 3}},
                    {"data", Samples16({100, -100, 200, -200})},
                    {"fmt ", Fmt(1, 2, 22050, 16)}});
  auto pcm = DecodeWave(file, nullptr);
  ASSERT_TRUE(pcm);
  EXPECT_EQ(*pcm, (Pcm{100, -100, 200, -200}));
  // The same file for a 44100 Hz output: converted once, as it loads.
  pcm = DecodeWave(file, nullptr, 44100);
  ASSERT_TRUE(pcm);
  EXPECT_EQ(*pcm, (Pcm{100, -100, 150, -150, 200, -200}));
  // Mono 8-bit at 11025 Hz: both sides, twice the frames.
  file = Riff({{"fmt ", Fmt(1, 1, 11025, 8)}, {"data", {128, 255, 0}}});
  pcm = DecodeWave(file, nullptr);
  ASSERT_TRUE(pcm);
  ASSERT_EQ(pcm->size(), 2u * 5);
  EXPECT_EQ((*pcm)[0], 0);
  EXPECT_EQ((*pcm)[0], (*pcm)[1]);
  EXPECT_EQ((*pcm)[4], 32512);  // sample 1 (0xFF): 127/128 of full scale
  EXPECT_EQ((*pcm)[2], 16256);  // half-way between samples 0 and 1
  // An empty data chunk is an empty sound, in the bank's format and converted alike.
  for (const auto& fmt : {Fmt(1, 2, 22050, 16), Fmt(1, 1, 11025, 8)}) {
    file = Riff({{"fmt ", fmt}, {"data", {}}});
    pcm = DecodeWave(file, nullptr);
    ASSERT_TRUE(pcm);
    EXPECT_TRUE(pcm->empty());
  }
}

TEST(Wave, BadFilesSayWhy) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    const char* message;
  } cases[] = {
      {"not riff", {'R', 'I', 'F', 'X'}, "not a RIFF WAVE"},
      {"no data", Riff({{"fmt ", Fmt(1, 2, 22050, 16)}}), "no data chunk"},
      {"no fmt", Riff({{"data", Samples16({1, 2})}}), "no format chunk"},
      {"short fmt", Riff({{"fmt ", {1, 0, 2, 0}}, {"data", {}}}), "format chunk too short"},
      {"not pcm", Riff({{"fmt ", Fmt(3, 2, 22050, 32)}, {"data", {0, 0, 0, 0}}}), "not PCM"},
      {"12-bit", Riff({{"fmt ", Fmt(1, 2, 22050, 12)}, {"data", {0, 0}}}), "sample size"},
  };
  for (auto& c : cases) {
    std::string error;
    EXPECT_FALSE(DecodeWave(c.file, &error)) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
  }
  // A data chunk that claims more than the file holds.
  auto file = Riff({{"fmt ", Fmt(1, 2, 22050, 16)}, {"data", Samples16({1, 2, 3, 4})}});
  file.resize(file.size() - 4);
  std::string error;
  EXPECT_FALSE(DecodeWave(file, &error));
  EXPECT_NE(error.find("past the end"), std::string::npos) << error;
}

TEST(Mixer, RestartLoopVolumeAndClipping) {
  Mixer m;
  auto pcm = std::make_shared<Pcm>(Pcm{1000, -1000, 2000, -2000, 3000, -3000});
  m.SetSound(0, pcm);
  int16_t out[8 * 2];
  m.Play(0, false, 0);
  m.Mix(out, 2);
  EXPECT_EQ(out[0], 1000);
  EXPECT_EQ(out[3], -2000);
  m.Play(0, false, 0);  // playing again restarts from the beginning
  m.Mix(out, 4);
  EXPECT_EQ(out[0], 1000);
  EXPECT_EQ(out[4], 3000);
  EXPECT_EQ(out[6], 0);  // ended: silence
  EXPECT_FALSE(m.Playing(0));
  m.Play(0, true, 0);  // looping
  m.Mix(out, 8);
  EXPECT_EQ(out[6], 1000);
  EXPECT_TRUE(m.Playing(0));
  // −10000 is silent yet still playing; −600 is half the amplitude within rounding.
  m.Play(0, true, -10000);
  m.Mix(out, 2);
  EXPECT_EQ(out[0], 0);
  EXPECT_TRUE(m.Playing(0));
  EXPECT_NEAR(Mixer::Gain(-600), 0.501f, 0.001f);
  // Two loud voices clip instead of wrapping.
  auto loud = std::make_shared<Pcm>(Pcm{30000, -30000});
  m.SetSound(1, loud);
  m.SetSound(2, loud);
  m.Play(1, false, 0);
  m.Play(2, false, 0);
  m.Stop(0);
  m.Mix(out, 1);
  EXPECT_EQ(out[0], 32767);
  EXPECT_EQ(out[1], -32768);
}

class BankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto wav = EncodeWave(Pcm(2000, 100));
    for (const char* f : {"Data/Wave/5.wav", "Data/Wave/99999.wav", "Data/Wave/ItemDown/12.wav"})
      ASSERT_TRUE(root_.Write(f, wav));
    InitMusic(&host_);
  }
  void TearDown() override { ReleaseMusic(); }
  test_support::TempGameRoot root_{"bank"};
  HeadlessHost host_;
};

TEST_F(BankTest, NumberedSoundsCountReferences) {
  const int h = GetNumberedSound(5, 1);
  ASSERT_GE(h, 0);
  EXPECT_EQ(GetNumberedSound(5, 1), h);
  EXPECT_EQ(Sounds->NumberedReferences(5), 2);
  PlayWave(h, 1);
  ReleaseNumberedSound(5);
  EXPECT_TRUE(Sounds->Mix().Playing(h));  // one reference left: it keeps playing
  ReleaseNumberedSound(5);
  EXPECT_FALSE(Sounds->Mix().Playing(h));
  EXPECT_TRUE(Sounds->Loaded(h));             // stopped, still loaded
  EXPECT_GE(GetNumberedSound(100012, 0), 0);  // ItemDown\12.wav
  EXPECT_GE(GetNumberedSound(99999, 0), 0);   // Wave\99999.wav
  ClearNumberedSounds();
  EXPECT_FALSE(Sounds->Loaded(h));
  EXPECT_EQ(Sounds->NumberedReferences(5), -1);
}

TEST_F(BankTest, MissingSoundsGiveMinusOneAndPlayNothing) {
  testing::internal::CaptureStderr();
  int h = LoadWave("Data\\Wave\\Nothing.wav");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(h, -1);
  EXPECT_NE(err.find("Nothing.wav"), std::string::npos);
  PlayWave(h, 0);  // harmless
  ReleaseWave(&h);
  EXPECT_EQ(h, -1);
  // The bank is full after 128 sounds; the next gives −1 and the others are untouched.
  std::vector<int> handles;
  for (int i = 0; i < 128; ++i) handles.push_back(LoadWave("Data\\Wave\\5.wav"));
  EXPECT_EQ(handles.back(), 127);
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadWave("Data\\Wave\\5.wav"), -1);
  testing::internal::GetCapturedStderr();
  ReleaseWave(&handles[3]);
  EXPECT_EQ(LoadWave("Data\\Wave\\5.wav"), 3);  // the lowest free slot
}

TEST_F(BankTest, TheNullOutputMixesAtTheRunsPace) {
  const int h = LoadWave("Data\\Wave\\5.wav");  // 1000 frames at 22050 Hz, 2175 at 48000
  PlayWave(h, 0);
  ASSERT_EQ(Sounds->Mix().Rate(), Mixer::kDeviceRate);
  Sounds->Output()->Advance(20);  // 960 frames
  EXPECT_EQ(Sounds->Mix().Position(h), 960u);
  Sounds->Output()->Advance(100);
  EXPECT_FALSE(Sounds->Mix().Playing(h));
}

}  // namespace
