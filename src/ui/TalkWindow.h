#pragma once
// The talk window the map owns: the small window over a speaker's head (up to four lines of a
// talk entry, or a choice of up to four options) and the large scroll window with a portrait.
// The script commands fill it and make the run wait; its click handling ends the wait. It knows
// nothing of the map but its script run: the commands give it the speaker, the camera and the
// texts.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Texture.h"
#include "script/Script.h"

class HumanAnm;
namespace platform {
class Font;
}

enum TalkWindowMode : int32_t {
  TALK_CLOSED = 0,
  TALK_OPEN = 1,
  TALK_CONTINUED = 13,  // kept open: the same talk line shows the next part of its entry
  TALK_SCROLL = 100,
};
enum TalkTextMode : int32_t { TEXT_NONE = 0, TEXT_TALK = 1, TEXT_CHOICE = 5 };
enum TalkShape : int32_t { SHAPE_UNSET = 0, SHAPE_LARGE = 1, SHAPE_SMALL = 2 };
enum ScrollButton : int32_t {
  SCROLL_NONE = 0,
  SCROLL_CLOSE = 1,
  SCROLL_THUMB = 2,
  SCROLL_UP = 10,
  SCROLL_DOWN = 20,
};

constexpr int kTalkLines = 50;
constexpr int kTalkLineBytes = 38;
// Bytes a line holds in the talk window and in the scroll window.
constexpr int kTalkWidth = 22;
constexpr int kScrollWidth = 36;
// Choice texts fit one line with its terminator.
constexpr int kChoiceBytes = kTalkLineBytes - 1;
constexpr int kTalkGrowMs = 300;

// Who speaks, as the commands found them.
struct TalkSpeaker {
  int32_t Id = 0;
  std::string Name;  // Big5; empty when the people's table lacks it
  float X = 0, Y = 0;
  // The top of the speaker's figure on the map (its head), where the bubble's tail points.
  float HeadY = 0;
  // The portrait: the speaker's animation file and the action it shows (TSTAND for a person).
  std::string AnmName;
  int32_t Action = -1;
};

class TalkWindow {
 public:
  // The window makes `run` wait while it is open and hands it the choice made.
  explicit TalkWindow(ScriptRun& run);
  ~TalkWindow();
  TalkWindow(const TalkWindow&) = delete;
  TalkWindow& operator=(const TalkWindow&) = delete;

  // `talk`: shows the next part of an entry from *text_pos (0 starts afresh unless the window
  // is kept open for the next part). Returns true while the entry goes on past the window.
  bool ShowTalk(const TalkSpeaker& who, std::string_view entry, int camera_x, int camera_y,
                uint32_t now);
  // `choose` (scroll false) and `scrollchoose`: the four option texts (Big5) and the map word
  // whose characters 1-4 give the option numbers of lines 0-3.
  void ShowChoice(const TalkSpeaker& who, const std::string (&texts)[4], std::string_view word,
                  bool scroll, int dir, int camera_x, int camera_y, uint32_t now);
  // `scrolltalk`: the whole entry in lines of 36 bytes; false when there is no entry.
  bool ShowScroll(const TalkSpeaker& who, std::string_view entry, bool found, int dir);
  // `oldtalk`, `cleartalk`, `opentalk`, `closetalk`.
  void SetLine(int line, std::string_view text);
  void ClearLines(int count);
  void Close();

  // The left button while a script waits for the window; true when the run goes on.
  bool LButtonDown(int x, int y, uint32_t now);
  void LButtonUp(int x, int y);
  // The mouse moved (the thumb follows it while dragged).
  void MouseMove(int x, int y);
  // Draws the window (after the world) and closes a pressed close button after 200 ms.
  void Draw(platform::Font* name_font, platform::Font* text_font, int mouse_x, int mouse_y,
            uint32_t now);
  // Lets the texture and the portrait go (the map is cleared or the device is lost).
  void Release();

  const char* Line(int i) const { return Lines[i]; }
  // The middle of the line that shows option `option` of the open choice (a replay clicks it).
  bool OptionPoint(int option, int* x, int* y) const;
  int LineHeight() const { return Shape == SHAPE_SMALL ? 97 : 135; }
  // The bubble's tail: where it leaves the bubble's lower edge and its tip, above the
  // speaker's head (screen pixels).
  struct Tail {
    float base_x, base_y, tip_x, tip_y;
  };
  Tail TailPoints() const;

  int32_t Mode = TALK_CLOSED;
  int32_t TextMode = TEXT_NONE;
  TalkSpeaker Speaker;
  int32_t X = 0, Y = 0;
  // The speaker's feet and head on the screen when the window was placed.
  float SpeakerX = 0, SpeakerHead = 0;
  int32_t Shape = SHAPE_UNSET;
  bool Opening = false;
  uint32_t OpenTick = 0;
  // The entry being shown and how many of its bytes are already shown.
  std::string Entry;
  size_t TextPos = 0;
  int32_t Hovered = 0;
  bool MoreText = false;
  int32_t FirstLine = 0, LineCount = 0;
  int32_t Button = SCROLL_NONE;
  uint32_t ButtonTick = 0;
  std::unique_ptr<HumanAnm> Portrait;
  char Lines[kTalkLines][kTalkLineBytes] = {};
  uint8_t ChoiceMap[4] = {};

 private:
  void EnsureTexture();
  void Place(const TalkSpeaker& who, int camera_x, int camera_y);
  void KeepOnScreen();
  void NewPortrait(const TalkSpeaker& who, int dir);
  int ScrollLast() const { return LineCount - 3; }
  int ThumbY() const;
  void Resume(int32_t choice);
  void DrawTalk(platform::Font* name_font, platform::Font* text_font, int mx, int my, uint32_t now);
  void DrawScroll(platform::Font* name_font, platform::Font* text_font, int mx, int my);

  ScriptRun& run_;
  platform::Texture* tex_ = nullptr;
};

// Copies Big5 text into lines of `width` bytes starting at `line`, never splitting a
// two-byte character, stopping at a CR or LF or after `max_lines` lines. Returns how many bytes
// of `text` were taken; *last_line is the last line that received a byte (or `line`).
size_t FillTalkLines(char (*lines)[kTalkLineBytes], int line, int max_lines, int width,
                     std::string_view text, int* last_line);
