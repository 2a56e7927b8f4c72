#pragma once
// The movie and sound-clip player. Movies are drawn into the game's picture at their own frame
// rate while the shell waits in movie mode; their sound and the music clips play through the
// mixer. Completion of a movie or a clip reaches the message loop as WM_MOVIENOTIFY (1037) or
// WM_SOUNDNOTIFY (1038), handled on the game thread.
#include <cstdint>
#include <string>

#include "platform/Host.h"

// Movie and clip states.
constexpr int MEDIA_STOPPED = 0;
constexpr int MEDIA_PAUSED = 1;
constexpr int MEDIA_RUNNING = 2;
constexpr int MEDIA_CLOSED = 3;

// The music volume in hundredths of a decibel (−900 from start-up on).
extern int SoundClipVolume;

class DXSHOW {
 public:
  virtual ~DXSHOW() = default;

  // With `scaled` non-zero the video is shown at width x height centred in the picture, with it
  // zero at its own size, centred. A movie that cannot be opened is reported and left closed.
  virtual bool OpenMovieClip(const std::string& path, int scaled, int width, int height) = 0;
  virtual int PlayMovieClip() = 0;
  virtual void StopMovieClip() = 0;
  virtual void CloseMovieClip() = 0;
  virtual int MovieState() const = 0;
  virtual void HandleMovieEvent() = 0;  // WM_MOVIENOTIFY

  virtual bool OpenSoundClip(const std::string& path) = 0;
  virtual void PlaySoundClip() = 0;
  virtual void StopSoundClip() = 0;
  virtual void CloseSoundClip() = 0;
  virtual void SetSoundClipVolume(int hundredths_db) = 0;
  virtual int SoundClipState() const = 0;
  virtual void HandleSoundEvent() = 0;  // WM_SOUNDNOTIFY
};

// Where a movie sits in the 800 × 600 picture.
struct MoviePlacement {
  int x = 0, y = 0, width = 0, height = 0;
};
MoviePlacement PlaceMovie(int scaled, int width, int height, int video_width, int video_height);

// Where the player's movie pictures go. The player never touches the render device itself: the
// shell gives it a screen over the device, tests give it their own.
class MovieScreen {
 public:
  virtual ~MovieScreen() = default;
  // One frame of place.width × place.height ARGB pixels, shown with its top-left at
  // (place.x, place.y) of the 800 × 600 picture.
  virtual void ShowMovieFrame(const uint32_t* argb, const MoviePlacement& place) = 0;
};

// The player of this build for the given window; `screen` may be null (sound only).
DXSHOW* CreateDXShow(platform::Host* window, MovieScreen* screen);

// The player's error report: a message box captioned "DirectShow Error" when a window is shown,
// a line on stderr otherwise.
void ReportMediaError(platform::Host* window, const std::string& text);

// The one player of movies and music, created by the shell at start-up.
extern DXSHOW* DXShow;
