#pragma once
// A scripted run: input replayed before chosen frames, screenshots after chosen frames, an end
// after a number of frames, and (headless) a clock that advances a fixed step per frame. Any
// host can carry one; the headless host always does.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "platform/Clock.h"
#include "platform/InputScript.h"

namespace platform {

class Host;

class RunControl {
 public:
  struct Options {
    uint32_t tick_ms = 16;
    uint32_t frames = 0;  // 0: run until the game quits
    std::vector<InputEvent> input;
    std::multimap<uint32_t, std::filesystem::path> shots;  // after frame -> file
    // Called before each frame runs, after that frame's recorded input: a replay that looks at
    // the game and posts its own input (and the quit that ends the run) through the host.
    std::function<void(Host&, uint32_t frame)> driver;
    // Without a window only the frames a shot saves need their pixels; this composes them all.
    bool draw_every_frame = false;
  };
  // `clock` null: real time passes by itself.
  RunControl(Options options, ManualClock* clock) : options_(std::move(options)), clock_(clock) {}

  // Delivers the events of frame 0; called once before the loop starts.
  void Start(Host& host);
  // The end of one frame: shots, the clock, the next frame's input, the end of the run.
  void FrameDone(Host& host);

  uint32_t Frame() const { return frame_; }
  // Whether anything will look at the picture of the frame now running: a shot after it, or
  // every frame asked for.
  bool PictureWanted() const {
    return options_.draw_every_frame || options_.shots.count(frame_) != 0;
  }
  int ShotFailures() const { return shot_failures_; }

 private:
  void Deliver(Host& host);
  Options options_;
  ManualClock* clock_;
  size_t next_event_ = 0;
  uint32_t frame_ = 0;
  bool quit_posted_ = false;
  int shot_failures_ = 0;
};

}  // namespace platform
