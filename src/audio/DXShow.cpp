#include "audio/DXShow.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "audio/SoundBank.h"
#include "platform/Clock.h"
#include "platform/GameFiles.h"
#include "platform/Log.h"
#include "platform/Media.h"
#include "platform/RenderDevice.h"

DXSHOW* DXShow = nullptr;

using namespace platform;

int SoundClipVolume = 0;

void ReportMediaError(Host* window, const std::string& text) {
  if (window && window->HasWindow()) {
    window->MessageBox(text, "DirectShow Error");
  } else {
    platform::LogProblem("DirectShow Error: %s%s", text.c_str(),
                         text.empty() || text.back() != '\n' ? "\n" : "");
  }
}

MoviePlacement PlaceMovie(int scaled, int width, int height, int video_width, int video_height) {
  MoviePlacement p;
  p.width = scaled ? width : video_width;
  p.height = scaled ? height : video_height;
  p.x = (RenderDevice::kWidth - p.width) / 2;
  p.y = (RenderDevice::kHeight - p.height) / 2;
  return p;
}

namespace {

constexpr uint32_t kNotFound = 0x80070002u;     // the file is not there
constexpr uint32_t kUnsupported = 0x80040265u;  // no filter can play it

class FfmpegShow final : public DXSHOW {
 public:
  FfmpegShow(Host* window, MovieScreen* screen) : window_(window), screen_(screen) {
    if (window_) {
      window_->SetIdle([this] { Pump(); });
      window_->SetFrameTask([this] { FeedMusic(true); });
    }
  }
  ~FfmpegShow() override {
    if (window_) {
      window_->SetIdle(nullptr);
      window_->SetFrameTask(nullptr);
    }
    if (movie_state_ == MEDIA_RUNNING || movie_state_ == MEDIA_PAUSED) {
      StopMovieClip();
      CloseMovieClip();
    } else if (clip_state_ == MEDIA_RUNNING || clip_state_ == MEDIA_PAUSED) {
      StopSoundClip();
      CloseSoundClip();
    }
  }

  bool OpenMovieClip(const std::string& path, int scaled, int width, int height) override {
    movie_state_ = MEDIA_CLOSED;
    movie_.reset();
    movie_name_ = path;
    movie_damage_told_ = false;
    movie_state_ = MEDIA_STOPPED;
    std::string error;
    auto file = Resolve(path, &error);
    uint32_t hr = kNotFound;
    if (file) {
      movie_ = MediaFile::Open(file->string(), &error, OutputRate());
      hr = kUnsupported;
    }
    if (!movie_) {
      Fail(hr, "pGB->RenderFile(wFile, NULL)", path, error);
      CloseMovieClip();
      return false;
    }
    if (movie_->HasVideo())
      place_ = PlaceMovie(scaled, width, height, movie_->Width(), movie_->Height());
    ResetPlayback();
    return true;
  }

  int PlayMovieClip() override {
    if (movie_state_ == MEDIA_CLOSED || !movie_) return 0;
    movie_state_ = MEDIA_RUNNING;
    start_tick_ = GetTickCount();
    return 0;
  }

  void StopMovieClip() override {
    if (movie_state_ != MEDIA_RUNNING && movie_state_ != MEDIA_PAUSED) return;
    movie_state_ = MEDIA_STOPPED;
    // Back to the first frame of the file already open, ready to run again.
    if (movie_ && !movie_->Rewind())
      platform::LogProblem("meridian: \"%s\": cannot go back to the first frame\n",
                           movie_name_.c_str());
    ResetPlayback();
  }

  void CloseMovieClip() override {
    movie_.reset();
    if (Sounds) Sounds->Mix().ClearStream();
    movie_name_.clear();
    movie_state_ = MEDIA_CLOSED;
    ended_ = false;
  }

  int MovieState() const override { return movie_state_; }

  void HandleMovieEvent() override {
    if (movie_ && ended_) CloseMovieClip();
  }

  bool OpenSoundClip(const std::string& path) override {
    if (clip_state_ == MEDIA_RUNNING) CloseSoundClip();
    clip_state_ = MEDIA_CLOSED;
    clip_name_ = path;
    clip_state_ = MEDIA_STOPPED;
    std::string error;
    auto file = Resolve(path, &error);
    if (!file) {
      Fail(kNotFound, "pGB->AddSourceFilter(wFile, wFile, &pBF)", path, error);
      CloseSoundClip();
      return false;
    }
    clip_.reset();
    piece_.clear();
    have_piece_ = false;
    clip_decoded_ = clip_notified_ = clip_damage_told_ = false;
    clip_volume_ = 0;  // a new graph plays at full volume
    if (Sounds) Sounds->Mix().ClearStream(Mixer::kMusicStream);
    clip_path_ = file->string();
    // While FFmpeg still loads on its thread (at start-up), the clip opens later (see FeedMusic):
    // the title is drawn meanwhile instead of waiting.
    opening_ = !MediaModuleReady();
    return opening_ || FinishOpen();
  }

  void PlaySoundClip() override {
    SetSoundClipVolume(SoundClipVolume);
    if (clip_state_ == MEDIA_CLOSED || (!clip_ && !opening_) || !Sounds) return;
    Sounds->Mix().SetStreamVolume(clip_volume_, Mixer::kMusicStream);
    clip_state_ = MEDIA_RUNNING;
    FeedMusic();
  }

  void StopSoundClip() override {
    if (clip_state_ != MEDIA_RUNNING && clip_state_ != MEDIA_PAUSED) return;
    if (Sounds) Sounds->Mix().ClearStream(Mixer::kMusicStream);
    clip_state_ = MEDIA_STOPPED;
    // Back to the beginning, ready to play again.
    piece_.clear();
    have_piece_ = false;
    clip_decoded_ = clip_notified_ = false;
    if (clip_ && !clip_->Rewind())
      platform::LogProblem("meridian: \"%s\": cannot go back to the beginning\n",
                           clip_name_.c_str());
  }

  void CloseSoundClip() override {
    if (Sounds) Sounds->Mix().ClearStream(Mixer::kMusicStream);
    clip_.reset();
    opening_ = false;
    piece_.clear();
    have_piece_ = false;
    clip_name_.clear();
    clip_state_ = MEDIA_CLOSED;
  }

  void SetSoundClipVolume(int volume) override {
    if (clip_state_ != MEDIA_RUNNING) return;
    clip_volume_ = std::clamp(volume, -10000, 0);
    if (Sounds) Sounds->Mix().SetStreamVolume(clip_volume_, Mixer::kMusicStream);
  }

  int SoundClipState() const override { return clip_state_; }

  void HandleSoundEvent() override {
    // Music repeats without end: rewound and played again.
    if (clip_state_ != MEDIA_RUNNING || !clip_notified_) return;
    StopSoundClip();
    PlaySoundClip();
  }

 private:
  std::optional<std::filesystem::path> Resolve(const std::string& path, std::string* error) {
    return GameRoot ? GameRoot->Resolve(path, error) : std::nullopt;
  }

  void Fail(uint32_t hr, const char* call, const std::string& path, const std::string& why) {
    char text[200];
    std::snprintf(text, sizeof text, "FAILED(hr=0x%x) in %s\n", hr, call);
    ReportMediaError(window_, text);
    platform::LogProblem("meridian: \"%s\": %s\n", path.c_str(), why.c_str());
  }

  // A file cut short plays what it holds; the player hears a gap, so the log says why, once for
  // each time the file is opened however often it loops.
  static void ReportDamage(const MediaFile& media, const std::string& name, bool& told) {
    if (told) return;
    if (const std::string why = media.Damage(); !why.empty()) {
      platform::LogProblem("meridian: \"%s\" %s\n", name.c_str(), why.c_str());
      told = true;
    }
  }

  // Opens the resolved clip; false (reported, the clip closed) when it holds no sound we play.
  bool FinishOpen() {
    std::string error;
    auto media = MediaFile::Open(clip_path_, &error, OutputRate());
    // The first piece shows that there is sound to play; it is played first.
    piece_.clear();
    if (media && !media->HasAudio()) error = "no sound in the file";
    if (!media || !media->HasAudio() || !media->DecodeAudio(piece_, Frames(kFirstPieceMs)) ||
        piece_.empty()) {
      Fail(kUnsupported, "pGB->Render(pPin)", clip_name_, error.empty() ? "no sound" : error);
      CloseSoundClip();
      return false;
    }
    clip_ = std::move(media);
    have_piece_ = true;
    return true;
  }

  int OutputRate() const { return Sounds ? Sounds->Mix().Rate() : Mixer::kDeviceRate; }
  size_t Frames(int ms) const { return static_cast<size_t>(OutputRate()) * ms / 1000; }

  // Music is decoded a piece at a time as it plays, once a frame: enough stays queued to ride
  // over a slow frame, and no frame decodes more than one short piece.
  void FeedMusic(bool frame_end = false) {
    if (opening_) {
      // With a window the game goes on until FFmpeg is in. Without one (headless runs, tests)
      // the clip opens at the end of the frame, waiting if need be, so that its music starts
      // at the same frame in every run.
      const bool wait = frame_end && !(window_ && window_->HasWindow());
      if (!wait && !MediaModuleReady()) return;
      opening_ = false;
      if (!FinishOpen()) return;
    }
    if (clip_state_ != MEDIA_RUNNING || !clip_ || !Sounds) return;
    Mixer& mix = Sounds->Mix();
    if (!clip_decoded_ && mix.StreamQueued(Mixer::kMusicStream) < Frames(kAheadMs)) {
      if (!have_piece_) {
        piece_.clear();
        clip_decoded_ = !clip_->DecodeAudio(piece_, Frames(kPieceMs));
        if (clip_decoded_) ReportDamage(*clip_, clip_name_, clip_damage_told_);
      }
      have_piece_ = false;
      if (!piece_.empty()) mix.QueueStream(piece_.data(), piece_.size() / 2, Mixer::kMusicStream);
      piece_.clear();
    }
    // The end has played: announced once, as the graph's completion.
    if (clip_decoded_ && !clip_notified_ && mix.StreamQueued(Mixer::kMusicStream) == 0) {
      clip_notified_ = true;
      if (window_) window_->PostMessage({WM_SOUNDNOTIFY, 0, 0});
    }
  }

  void ResetPlayback() {
    have_pending_ = false;
    video_done_ = !movie_ || !movie_->HasVideo();
    ended_ = false;
    last_time_ = 0;
    if (Sounds) Sounds->Mix().ClearStream();
  }

  // While the shell waits in movie mode: the frames that are due are drawn and presented, the
  // sound decoded on the way is queued, and the end is announced once.
  void Pump() {
    FeedMusic();
    if (movie_state_ != MEDIA_RUNNING || !movie_) return;
    const double now = static_cast<uint32_t>(GetTickCount() - start_tick_) / 1000.0;
    bool draw = false;
    pcm_.clear();
    while (!video_done_) {
      if (!have_pending_) {
        double t = 0;
        if (!movie_->NextFrame(std::max(place_.width, 1), std::max(place_.height, 1), pending_, &t,
                               &pcm_)) {
          video_done_ = true;
          ReportDamage(*movie_, movie_name_, movie_damage_told_);
          break;
        }
        pending_time_ = t;
        have_pending_ = true;
      }
      if (pending_time_ > now) break;
      frame_.swap(pending_);
      last_time_ = pending_time_;
      have_pending_ = false;
      draw = true;
    }
    if (!movie_->HasVideo() && !video_done_) {
      std::vector<uint32_t> none;
      while (movie_->NextFrame(1, 1, none, nullptr, &pcm_)) {
      }
      video_done_ = true;
      ReportDamage(*movie_, movie_name_, movie_damage_told_);
    }
    if (Sounds && !pcm_.empty()) Sounds->Mix().QueueStream(pcm_.data(), pcm_.size() / 2);
    if (draw) Show();
    const bool sound_done = !Sounds || Sounds->Mix().StreamQueued() == 0;
    // The last frame stays on screen for one frame time (or until the sound has played).
    if (video_done_ && sound_done && now >= last_time_ + 1.0 / 15 && !ended_) {
      ended_ = true;
      if (window_) window_->PostMessage({WM_MOVIENOTIFY, 0, 0});
    }
  }

  void Show() {
    if (!screen_ || frame_.size() != static_cast<size_t>(place_.width) * place_.height) return;
    screen_->ShowMovieFrame(frame_.data(), place_);
  }

  Host* window_;
  MovieScreen* screen_;
  std::unique_ptr<MediaFile> movie_;
  std::string movie_name_, clip_name_;
  int movie_state_ = MEDIA_STOPPED, clip_state_ = MEDIA_STOPPED;
  MoviePlacement place_;
  uint32_t start_tick_ = 0;
  std::vector<uint32_t> frame_, pending_;
  Pcm pcm_;
  double pending_time_ = 0, last_time_ = 0;
  bool have_pending_ = false, video_done_ = false, ended_ = false;
  static constexpr int kFirstPieceMs = 200, kPieceMs = 50, kAheadMs = 500;
  std::unique_ptr<MediaFile> clip_;
  Pcm piece_;  // decoded, not yet queued
  bool have_piece_ = false, clip_decoded_ = false, clip_notified_ = false;
  bool clip_damage_told_ = false, movie_damage_told_ = false;
  std::string clip_path_;  // the clip's file on the disk
  bool opening_ = false;   // resolved, waiting for the media module
  int clip_volume_ = 0;
};

}  // namespace

DXSHOW* CreateDXShow(Host* window, MovieScreen* screen) {
  PreloadMedia();
  return new FfmpegShow(window, screen);
}
