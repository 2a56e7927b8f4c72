#include "audio/DXShow.h"

#include <cstdio>

void ReportMediaError(platform::Host* window, const std::string& text) {
  if (window) {
    window->MessageBox(text, "DirectShow Error");
  } else {
    std::fprintf(stderr, "DirectShow Error: %s\n", text.c_str());
  }
}

namespace {

// A player that has no decoders yet: every movie and clip fails to open and is left closed, so
// the movie sequence moves on exactly as it does for a movie file that cannot be played. It says
// so once on stderr rather than in message boxes: the missing piece is the build's, not the
// player's data.
class NoMediaPlayer final : public DXSHOW {
 public:
  explicit NoMediaPlayer(platform::Host* window) : window_(window) {}

  bool OpenMovieClip(const std::string& path, int, int, int) override {
    movie_state_ = MEDIA_CLOSED;
    Fail(path);
    // Wake the message wait so that the sequence moves on at once.
    if (window_) window_->PostMessage({platform::WM_MOVIENOTIFY, 0, 0});
    return false;
  }
  int PlayMovieClip() override { return 0; }
  void StopMovieClip() override {}
  void CloseMovieClip() override { movie_state_ = MEDIA_CLOSED; }
  int MovieState() const override { return movie_state_; }
  void HandleMovieEvent() override {}

  bool OpenSoundClip(const std::string& path) override {
    clip_state_ = MEDIA_CLOSED;
    Fail(path);
    return false;
  }
  void PlaySoundClip() override {}
  void StopSoundClip() override {}
  void CloseSoundClip() override { clip_state_ = MEDIA_CLOSED; }
  void SetSoundClipVolume(int) override {}
  int SoundClipState() const override { return clip_state_; }
  void HandleSoundEvent() override {}

 private:
  void Fail(const std::string& path) {
    if (!told_)
      std::fprintf(stderr, "meridian: this build plays no movies or music yet (first asked: %s)\n",
                   path.c_str());
    told_ = true;
  }

  platform::Host* window_;
  bool told_ = false;
  int movie_state_ = MEDIA_STOPPED;
  int clip_state_ = MEDIA_STOPPED;
};

}  // namespace

DXSHOW* CreateDXShow(platform::Host* window) {
  return new NoMediaPlayer(window);
}
