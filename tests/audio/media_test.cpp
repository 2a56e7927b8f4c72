// Movies and music clips: placement, decoding a clip we encode ourselves, completion notices
// and repeating music, and broken files.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "audio/DXShow.h"
#include "audio/SoundBank.h"
#include "media/Encoder.h"
#include "platform/Clock.h"
#include "platform/GameFiles.h"
#include "platform/HeadlessHost.h"
#include "platform/Media.h"
#include "platform/RunControl.h"
#include "support/TempGameRoot.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

TEST(MoviePlacement, ScaledOrNativeSizeCentred) {
  struct Case {
    int scaled, w, h, vw, vh;
    int x, y, pw, ph;
  } cases[] = {
      {1, 800, 375, 320, 150, 0, 112, 800, 375},
      {1, 800, 600, 320, 240, 0, 0, 800, 600},
      {0, 0, 0, 640, 480, 80, 60, 640, 480},
      {0, 0, 0, 1024, 768, -112, -84, 1024, 768},
  };
  for (const auto& c : cases) {
    const MoviePlacement p = PlaceMovie(c.scaled, c.w, c.h, c.vw, c.vh);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
    EXPECT_EQ(p.width, c.pw);
    EXPECT_EQ(p.height, c.ph);
  }
}

// A screen that keeps the last picture the player showed and tells the loop about each one.
class RecordingScreen final : public MovieScreen {
 public:
  explicit RecordingScreen(Host* host = nullptr) : host_(host) {}
  void ShowMovieFrame(const uint32_t* argb, const MoviePlacement& place) override {
    last.assign(argb, argb + static_cast<size_t>(place.width) * place.height);
    where = place;
    ++shown;
    if (host_) host_->PostMessage({kShown, 0, 0});
  }
  // The grey level at the middle of the last picture.
  int MiddleGrey() const {
    return static_cast<int>(
        (last[static_cast<size_t>(where.height / 2) * where.width + where.width / 2] >> 8) & 255);
  }
  static constexpr uint32_t kShown = 0x8000;  // WM_APP: a picture was shown
  std::vector<uint32_t> last;
  MoviePlacement where;
  int shown = 0;

 private:
  Host* host_;
};

class MediaTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(root_ / "Data" / "MP3"); }
  // A two-second 64 × 48 clip at 25 frames a second whose frame i is grey level 5·i, with a
  // tone as its sound.
  void MakeClip(const std::string& name) {
    demo::MovieSpec desc;
    desc.path = name;
    desc.width = 64;
    desc.height = 48;
    desc.fps = 25;
    desc.frames = 50;
    desc.draw = [](int i, std::vector<uint32_t>& px) {
      const uint32_t v = static_cast<uint32_t>(5 * i);
      std::fill(px.begin(), px.end(), 0xFF000000u | v << 16 | v << 8 | v);
    };
    desc.sound.resize(2 * 44100);
    for (size_t i = 0; i < desc.sound.size(); ++i)
      desc.sound[i] = static_cast<int16_t>(8000 * std::sin(i * 0.05));
    std::string error;
    ASSERT_TRUE(demo::EncodeMovie(desc, (root_ / "Data" / name).string(), &error)) << error;
  }
  test_support::TempGameRoot root_{"media"};
};

TEST_F(MediaTest, EncodedClipDecodesFrameForFrame) {
  MakeClip("clip.avi");
  std::string error;
  auto m = MediaFile::Open((root_ / "Data" / "clip.avi").string(), &error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->Width(), 64);
  std::vector<uint32_t> px;
  Pcm pcm;
  double t = 0, last = -1;
  int frames = 0;
  while (m->NextFrame(64, 48, px, &t, &pcm)) {
    EXPECT_GT(t, last);
    last = t;
    // The grey level survives encoding within a few steps.
    const int v = static_cast<int>((px[64 * 24 + 32] >> 8) & 255);
    EXPECT_NEAR(v, 5 * frames, 6) << "frame " << frames;
    ++frames;
  }
  EXPECT_EQ(frames, 50);
  EXPECT_NEAR(last, 49 / 25.0, 1e-6);
  // Two seconds of sound at the output rate, give or take the encoder's padding.
  EXPECT_NEAR(static_cast<double>(pcm.size() / 2), 2.0 * Mixer::kDeviceRate,
              0.1 * Mixer::kDeviceRate);
}

TEST_F(MediaTest, MovieShowsItsFramesThenAnnouncesItsEnd) {
  MakeClip("clip.avi");
  ManualClock clock(1000);
  SetClock(&clock);
  HeadlessHost host;
  RunControl::Options run;
  run.tick_ms = 40;
  host.SetRunControl(std::make_unique<RunControl>(std::move(run), &clock));
  InitMusic(&host);
  RecordingScreen screen;
  std::unique_ptr<DXSHOW> show(CreateDXShow(&host, &screen));
  ASSERT_TRUE(show->OpenMovieClip("Data\\CLIP.AVI", 0, 0, 0));
  show->PlayMovieClip();
  EXPECT_EQ(show->MovieState(), MEDIA_RUNNING);
  Msg msg;
  int waits = 0;
  while (host.GetMessage(msg) && msg.message != WM_MOVIENOTIFY && waits < 500) {
    ++waits;
  }
  // At 40 ms a wait, the pictures are the clip's at its own size, centred.
  ASSERT_EQ(msg.message, WM_MOVIENOTIFY);
  EXPECT_GE(screen.shown, 45);
  EXPECT_EQ(screen.where.x, 368);
  EXPECT_EQ(screen.where.y, 276);
  EXPECT_GT(screen.MiddleGrey(), 180);   // the last frames are light grey
  EXPECT_GE(clock.Now() - 1000, 2000u);  // not before its two seconds
  show->HandleMovieEvent();
  EXPECT_EQ(show->MovieState(), MEDIA_CLOSED);
  show->CloseMovieClip();  // twice is harmless
  show.reset();
  ReleaseMusic();
  SetClock(nullptr);
}

TEST_F(MediaTest, StoppedMovieStandsAtItsFirstFrameOfTheFileAlreadyOpen) {
  MakeClip("clip.avi");
  ManualClock clock(1000);
  SetClock(&clock);
  HeadlessHost host;
  RunControl::Options run;
  run.tick_ms = 40;
  host.SetRunControl(std::make_unique<RunControl>(std::move(run), &clock));
  InitMusic(&host);
  RecordingScreen screen(&host);
  std::unique_ptr<DXSHOW> show(CreateDXShow(&host, &screen));
  ASSERT_TRUE(show->OpenMovieClip("Data\\clip.avi", 1, 64, 48));
  show->PlayMovieClip();
  Msg msg;
  while (screen.shown < 25 && host.GetMessage(msg)) {
  }
  EXPECT_GT(screen.MiddleGrey(), 60);  // a second in
  // The file goes away: a rewind must not need it again.
  fs::remove(root_ / "Data" / "clip.avi");
  root_.Files().Invalidate();
  show->StopMovieClip();
  EXPECT_EQ(show->MovieState(), MEDIA_STOPPED);
  show->PlayMovieClip();
  const int before = screen.shown;
  while (screen.shown == before && host.GetMessage(msg)) {
  }
  EXPECT_LT(screen.MiddleGrey(), 15);  // from the beginning again
  show.reset();
  ReleaseMusic();
  SetClock(nullptr);
}

// A "movie" that is an HLS playlist naming files outside the game root: refused before any of
// them is opened (the kernel tells of every open in the watched folders).
TEST_F(MediaTest, PlaylistsAreNotFollowedOutOfTheRoot) {
  MakeClip("clip.avi");
  const fs::path outside = root_ / "outside";
  fs::create_directories(outside / "abs");
  fs::copy_file(root_ / "Data" / "clip.avi", outside / "abs" / "outside.avi");
  fs::copy_file(root_ / "Data" / "clip.avi", outside / "outside.avi");
  // The playlist sits two folders below `outside`, so "../../outside.avi" climbs into it.
  const fs::path playlist = outside / "game" / "Data" / "Prelude.AVI";
  fs::create_directories(playlist.parent_path());
  const std::string text = "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" +
                           (outside / "abs" / "outside.avi").string() +
                           "\n#EXTINF:10,\n../../outside.avi\n#EXT-X-ENDLIST\n";
  ASSERT_TRUE(WriteFileAtomic(
      playlist, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), nullptr));
  const int watch = inotify_init1(IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, outside.c_str(), IN_OPEN), 0);
  ASSERT_GE(inotify_add_watch(watch, (outside / "abs").c_str(), IN_OPEN), 0);
  std::string error;
  EXPECT_EQ(MediaFile::Open(playlist.string(), &error), nullptr);
  EXPECT_NE(error.find("not an AVI, MPEG, MP3 or WAV file"), std::string::npos) << error;
  std::vector<std::string> opened;
  alignas(inotify_event) char buf[4096];
  for (ssize_t n; (n = read(watch, buf, sizeof buf)) > 0;)
    for (char* p = buf; p < buf + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(p);
      if (e->len && !(e->mask & IN_ISDIR)) opened.emplace_back(e->name);
      p += sizeof(inotify_event) + e->len;
    }
  close(watch);
  EXPECT_TRUE(opened.empty()) << opened.front();
  // The engine's own containers still open.
  EXPECT_NE(MediaFile::Open((outside / "outside.avi").string(), &error), nullptr) << error;
}

TEST_F(MediaTest, MusicRepeatsAndBrokenFilesCountAsFinished) {
  Pcm tone(2 * 2205);  // a tenth of a second
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(5000 * std::sin(i * 0.1));
  std::string error;
  ASSERT_TRUE(demo::EncodeMp3((root_ / "Data" / "MP3" / "00.Mp3").string(), tone, &error)) << error;
  HeadlessHost host;
  InitMusic(&host);
  std::unique_ptr<DXSHOW> show(CreateDXShow(&host, nullptr));
  SoundClipVolume = -900;
  ASSERT_TRUE(show->OpenSoundClip("Data\\MP3\\00.Mp3"));
  show->PlaySoundClip();
  EXPECT_EQ(show->SoundClipState(), MEDIA_RUNNING);
  // Decoded a piece a frame as it plays; the end is announced once it has been heard.
  Msg msg;
  int frames = 0;
  for (; frames < 100 && !host.PeekMessage(msg); ++frames) {
    host.FrameDone();
    Sounds->Output()->Advance(16);
  }
  EXPECT_EQ(msg.message, WM_SOUNDNOTIFY);
  EXPECT_GE(frames, 6);  // not before a tenth of a second (and the encoder's padding) has played
  EXPECT_LE(frames, 12);
  show->HandleSoundEvent();
  EXPECT_EQ(show->SoundClipState(), MEDIA_RUNNING);                   // from the beginning again
  EXPECT_GE(Sounds->Mix().StreamQueued(Mixer::kMusicStream), 2000u);  // a first piece again
  show->HandleSoundEvent();  // a second notice for the same end changes nothing
  EXPECT_FALSE(host.PeekMessage(msg));

  // Broken and missing movies are reported, left closed, and never crash.
  std::vector<uint8_t> junk(5000, 0x47);
  WriteFileAtomic(root_ / "Data" / "Broken.avi", junk);
  root_.Files().Invalidate();  // written behind the game's back
  testing::internal::CaptureStderr();
  EXPECT_FALSE(show->OpenMovieClip("Data\\Broken.avi", 1, 800, 600));
  EXPECT_EQ(show->MovieState(), MEDIA_CLOSED);
  EXPECT_FALSE(show->OpenMovieClip("Data\\Missing.avi", 1, 800, 600));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("DirectShow Error: FAILED(hr=0x80040265) in pGB->RenderFile(wFile, NULL)"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("FAILED(hr=0x80070002)"), std::string::npos) << err;
  EXPECT_EQ(show->PlayMovieClip(), 0);  // playing a closed movie does nothing
  show.reset();
  ReleaseMusic();
}

}  // namespace
