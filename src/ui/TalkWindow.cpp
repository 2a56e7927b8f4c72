/*
 * Runs the speech bubble and the scroll window for the script: ShowTalk, ShowChoice and ShowScroll
 * fill Lines through FillTalkLines, pick Mode and set the run's State to SCRIPT_TALK so the run
 * waits. Draw is called every frame and draws either the bubble or the scroll; for a choice it
 * also records in Hovered the option under the mouse. LButtonDown and LButtonUp read Hovered and
 * Button and call Resume, which hands the choice to the run, closes the window and sets the run
 * running again. A click therefore acts on the option the last drawn frame put under the mouse. A
 * long talk entry is shown in parts: TextPos remembers how much of Entry is shown, and
 * TALK_CONTINUED keeps the window's place for the next ShowTalk.
 */
#include "ui/TalkWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "anim/ActionCode.h"
#include "anim/HumanAnm.h"
#include "audio/SoundBank.h"
#include "gfx/Draw.h"
#include "gfx/Texture.h"
#include "platform/Big5.h"
#include "platform/Font.h"
#include "platform/GameFiles.h"
#include "platform/TextBreak.h"
#include "platform/Trace.h"
#include "script/Script.h"

using platform::RECT;

namespace {

// Source rectangles on Talk.tga: the large and small bubbles, the scroll's two halves, the thumb,
// the pressed arrows and the lit close button.
constexpr RECT kLargeRect{196, 244, 402, 378};
constexpr RECT kSmallRect{196, 381, 402, 477};
constexpr RECT kScrollLeft{1, 1, 400, 238};
constexpr RECT kScrollRight{1, 242, 145, 479};
constexpr RECT kThumb{149, 284, 162, 299};
constexpr RECT kUpPressed{150, 304, 161, 316};
constexpr RECT kDownPressed{150, 322, 161, 334};
constexpr RECT kCloseLit{149, 242, 189, 280};

constexpr uint32_t kBlack = 0xFF000000u;
constexpr int kScreenW = 800, kScreenH = 600;
// The bubble rectangles are 206 pixels wide (402 - 196).
constexpr int kWindowW = 206;
// The bubble picture's lower rows hold a pointer under its middle; the window draws its own
// tail there instead, towards the speaker wherever the window had to move.
constexpr int kPointerRows = 16;
// The tail leaves the bubble this far inside its rounded corners, and is never longer than a
// figure's height.
constexpr float kTailInset = 26.f, kTailLongest = 90.f, kTailShortest = 12.f;
// The gap between the tail's tip and the speaker's head.
constexpr float kTailGap = 4.f;
// The bubble picture's ink and parchment.
constexpr uint32_t kTailInk = 0xFF3A2210u, kTailParchment = 0xFFE6CF98u;

// Half-open test: the right and bottom edges are outside.
bool Inside(int x, int y, int l, int t, int r, int b) {
  return x >= l && x < r && y >= t && y < b;
}

void Text(platform::Font* font, const char* text, int l, int t, int r, int b, uint32_t colour) {
  if (!font || !*text) return;
  RECT rc{l, t, r, b};
  font->DrawTextA(text, -1, &rc, platform::DT_LEFT | platform::DT_VCENTER, colour);
}

}  // namespace

// Each pass lets BreakLine cut the rest at `width` bytes and copies the n bytes it keeps. The scan
// then moves on by `next`, which BreakLine reports apart from n. Width is clamped to 1-37 so the
// terminator always fits: ShowChoice's 37 stays 37, and 0 becomes 1.
size_t FillTalkLines(char (*lines)[kTalkLineBytes], int line, int max_lines, int width,
                     std::string_view text, int* last_line) {
  // The run's texts: Big5 from the root, or UTF-8 from a language pack (cut at spaces).
  const platform::TextEncoding enc =
      GameRoot ? GameRoot->Encoding() : platform::TextEncoding::kBig5;
  const int end_line = line + max_lines;
  width = std::clamp(width, 1, kTalkLineBytes - 1);
  size_t i = 0;
  *last_line = line;
  for (int l = line; l < end_line; ++l) {
    const std::string_view rest = text.substr(i);
    size_t next = 0;
    // No line ends in half a character; past the last line the window is full.
    const size_t n = platform::BreakLine(enc, rest, width, kTalkLineBytes - 1, &next);
    std::memcpy(lines[l], rest.data(), n);
    lines[l][n] = 0;
    *last_line = l;
    i += next;
    // A CR or LF is left unread, so the returned position points at it; if all max_lines fill
    // first, the position points into the text.
    if (i >= text.size() || text[i] == '\r' || text[i] == '\n') break;
  }
  return i;
}

TalkWindow::TalkWindow(ScriptRun& run) : run_(run) {}

TalkWindow::~TalkWindow() {
  Release();
}

void TalkWindow::Release() {
  ReleaseTexture(&tex_);
  Portrait.reset();
}

// Loaded lazily by every Show call, so after Release the next window loads the texture again.
void TalkWindow::EnsureTexture() {
  if (!tex_) LoadTexture(&tex_, "Data\\Panel\\Talk.tga", platform::D3DFMT_A4R4G4B4);
}

// The window sits 100 pixels left of the feet and 255 above them. A HeadY of 0 falls back to 100
// above the feet. Example: feet (500,400), camera (100,100) gives X=300, Y=45, SpeakerX=400,
// SpeakerHead=200.
void TalkWindow::Place(const TalkSpeaker& who, int camera_x, int camera_y) {
  Speaker = who;
  X = static_cast<int32_t>(who.X) - camera_x - 100;
  Y = static_cast<int32_t>(who.Y) - camera_y - 255;
  SpeakerX = who.X - static_cast<float>(camera_x);
  SpeakerHead = (who.HeadY != 0 ? who.HeadY : who.Y - 100) - static_cast<float>(camera_y);
}

// The base sits on the body's lower edge above the pointer rows, at least 26 pixels inside the
// bubble's sides. Example: large window at Y=45 gives bottom 163; a head at 200 gives dy 33, so
// the tip is 33 pixels down. A head at 400 is scaled to 90. Since dy is at least 12, length is
// never zero.
TalkWindow::Tail TalkWindow::TailPoints() const {
  const float bottom = static_cast<float>(Y + LineHeight() - 1 - kPointerRows);
  const float base_x = std::clamp(SpeakerX, static_cast<float>(X) + kTailInset,
                                  static_cast<float>(X + kWindowW) - kTailInset);
  float dx = SpeakerX - base_x, dy = SpeakerHead - kTailGap - bottom;
  // A speaker beside or above a window pushed off its place: the tail still points down, to
  // his side.
  dy = std::max(dy, kTailShortest);
  const float length = std::sqrt(dx * dx + dy * dy);
  const float scale = std::clamp(length, kTailShortest, kTailLongest) / length;
  return {base_x, bottom, base_x + dx * scale, bottom + dy * scale};
}

// Uses LineHeight, so Shape must already be chosen; ShowTalk chooses it before calling this.
void TalkWindow::KeepOnScreen() {
  // A speaker at the edge of the view would push the window (and its options) off the screen.
  X = std::clamp(X, 0, kScreenW - kWindowW);
  Y = std::clamp(Y, 0, kScreenH - LineHeight());
}

void TalkWindow::NewPortrait(const TalkSpeaker& who, int dir) {
  Portrait.reset();
  if (who.AnmName.empty()) return;
  Portrait = std::make_unique<HumanAnm>(who.AnmName.c_str());
  // The direction wraps into 0-7, also when negative: -1 gives 7.
  Portrait->SetAction(who.Action >= 0 ? who.Action : ACT_TSTAND, ((dir % 8) + 8) % 8, 0);
  Portrait->PosX = 611;
  Portrait->PosY = 320;
}

// Writes one line at index `line` from the text's start, up to 37 bytes, stopping at a CR or LF;
// an index outside 0-49 is ignored.
void TalkWindow::SetLine(int line, std::string_view text) {
  if (line < 0 || line >= kTalkLines) return;
  int last = 0;
  FillTalkLines(&Lines[line], 0, 1, kTalkLineBytes - 1, text, &last);
}

// Only the first byte of each line is cleared, which is enough to make it draw as empty.
void TalkWindow::ClearLines(int count) {
  for (int i = 0; i < count && i < kTalkLines; ++i) Lines[i][0] = 0;
}

void TalkWindow::Close() {
  Mode = TALK_CLOSED;
  TextMode = TEXT_NONE;
  Button = SCROLL_NONE;
  Hovered = 0;
}

bool TalkWindow::ShowTalk(const TalkSpeaker& who, std::string_view entry, int camera_x,
                          int camera_y, uint32_t now) {
  // While the window is continued, the `entry` argument is ignored: Entry goes on from TextPos
  // with the same place and shape.
  if (Mode != TALK_CONTINUED) {
    TextMode = TEXT_TALK;
    Opening = true;
    Shape = SHAPE_UNSET;
    TextPos = 0;
    Entry.assign(entry);
    Place(who, camera_x, camera_y);
  }
  EnsureTexture();
  Mode = TALK_OPEN;
  ClearLines(4);
  const std::string_view rest = std::string_view(Entry).substr(std::min(TextPos, Entry.size()));
  int last = 0;
  const size_t taken = FillTalkLines(Lines, 0, 4, kTalkWidth, rest, &last);
  TextPos += taken;
  run_.State = SCRIPT_TALK;
  // The shape is chosen once per entry. Three or more lines (last index 2 or more) take the large
  // bubble. Fewer take the small one, 40 pixels lower so its bottom stays near the large one's (97
  // against 135 tall).
  if (Shape == SHAPE_UNSET) {
    if (last >= 2) {
      Shape = SHAPE_LARGE;
    } else {
      Shape = SHAPE_SMALL;
      Y += 40;
    }
    KeepOnScreen();
  }
  if (Opening) OpenTick = now;
  PlayWave(SndTalk, 0);
  // Text after a CR or LF is never shown: reaching one ends the entry, like reaching its end, and
  // TextPos starts over at 0.
  MoreText = TextPos < Entry.size() && Entry[TextPos] != '\r' && Entry[TextPos] != '\n';
  if (!MoreText) TextPos = 0;
  return MoreText;
}

void TalkWindow::ShowChoice(const TalkSpeaker& who, const std::string (&texts)[4],
                            std::string_view word, bool scroll, int dir, int camera_x, int camera_y,
                            uint32_t now) {
  EnsureTexture();
  Mode = scroll ? TALK_SCROLL : TALK_OPEN;
  if (scroll) FirstLine = 0;
  run_.Choice = -1;
  TextPos = 0;
  MoreText = false;
  TextMode = TEXT_CHOICE;
  run_.State = SCRIPT_TALK;
  Opening = true;
  Hovered = 0;
  Button = SCROLL_NONE;
  ClearLines(4);
  std::memset(ChoiceMap, 0, sizeof ChoiceMap);
  for (int i = 0; i < 4; ++i) {
    int last = 0;
    FillTalkLines(&Lines[i], 0, 1, kChoiceBytes, texts[i], &last);
    const char c = static_cast<size_t>(i) < word.size() ? word[static_cast<size_t>(i)] : 0;
    if (c >= '1' && c <= '4') ChoiceMap[i] = static_cast<uint8_t>(c - '0');
  }
  // LineCount is the last line index, so ScrollLast is 0 and the choice has no scrollbar.
  LineCount = 3;
  Place(who, camera_x, camera_y);
  if (scroll) NewPortrait(who, dir);
  Shape = SHAPE_LARGE;
  KeepOnScreen();
  OpenTick = now;
  PlayWave(scroll ? SndClick : SndTalk, 0);
}

bool TalkWindow::ShowScroll(const TalkSpeaker& who, std::string_view entry, bool found, int dir) {
  TextMode = TEXT_TALK;
  TextPos = 0;
  MoreText = false;
  Speaker = who;
  NewPortrait(who, dir);
  // The speaker and portrait are set even when no entry was found, but the window stays as it was.
  if (!found) return false;
  EnsureTexture();
  FirstLine = 0;
  Mode = TALK_SCROLL;
  Button = SCROLL_NONE;
  Hovered = 0;
  ClearLines(kTalkLines);
  int last = 0;
  FillTalkLines(Lines, 0, kTalkLines, kScrollWidth, entry, &last);
  // The last filled index: 10 lines give LineCount 9 and ScrollLast 6, so FirstLine runs 0-6.
  LineCount = last;
  run_.State = SCRIPT_TALK;
  PlayWave(SndClick, 0);
  return true;
}

// Only a choice hands its result to the run; talks resume with the run's Choice untouched.
void TalkWindow::Resume(int32_t choice) {
  if (TextMode == TEXT_CHOICE) {
    run_.Choice = choice;
    TraceEvent("choice", ", \"result\": " + std::to_string(choice));
  }
  Close();
  run_.State = SCRIPT_RUNNING;
}

// Maps FirstLine 0..ScrollLast onto thumb rows 216..306; with ScrollLast 6 and FirstLine 3 it
// gives 261.
int TalkWindow::ThumbY() const {
  const int a = ScrollLast();
  return a > 0 ? FirstLine * 90 / a + 216 : 216;
}

bool TalkWindow::LButtonDown(int x, int y, uint32_t now) {
  if (Mode == TALK_SCROLL) {
    if (TextMode == TEXT_CHOICE) {
      // A choice with no options cannot be answered: a click closes it with no choice made.
      const bool any = ChoiceMap[0] || ChoiceMap[1] || ChoiceMap[2] || ChoiceMap[3];
      // Any click answers the option under the mouse; with no selectable options the click answers
      // 0.
      if (Hovered > 0 || !any) {
        Resume(Hovered > 0 ? Hovered : 0);
        return true;
      }
      return false;
    }
    // The close button or anywhere in the text area arms the close; the release, or Draw 200 ms
    // later, finishes it.
    if (Inside(x, y, 571, 336, 611, 374) || Inside(x, y, 135, 163, 490, 369)) {
      Button = SCROLL_CLOSE;
      ButtonTick = now;
      PlayWave(SndClick, 0);
      return false;
    }
    if (x >= 495 && x <= 514) {
      const int thumb = ThumbY();
      if (ScrollLast() > 0 && y >= thumb - 3 && y <= thumb + 18) {
        Button = SCROLL_THUMB;
      } else if (y >= 201 && y < 214) {
        Button = SCROLL_UP;
        FirstLine = std::max(0, FirstLine - 1);
        PlayWave(SndScrollClick, 0);
      } else if (y >= 321 && y < 334) {
        Button = SCROLL_DOWN;
        // FirstLine never passes ScrollLast.
        FirstLine = std::min(std::max(0, ScrollLast()), FirstLine + 1);
        PlayWave(SndScrollClick, 0);
      }
    }
    return false;
  }
  // The talk window, or none at all after waittalk.
  if (MoreText) {
    // The run goes on, and its next ShowTalk sees TALK_CONTINUED and shows the next part without
    // the grow animation.
    Mode = TALK_CONTINUED;
    Opening = false;
    run_.State = SCRIPT_RUNNING;
    return true;
  }
  if (TextMode == TEXT_CHOICE) {
    const bool any = ChoiceMap[0] || ChoiceMap[1] || ChoiceMap[2] || ChoiceMap[3];
    if (Hovered <= 0 && any) return false;
    Resume(Hovered > 0 ? Hovered : 0);
    return true;
  }
  Resume(0);
  return true;
}

// A release anywhere completes an armed close; any other release just lets go of the pressed
// button.
void TalkWindow::LButtonUp(int, int) {
  if (Mode == TALK_SCROLL && Button == SCROLL_CLOSE) {
    Resume(0);
    return;
  }
  Button = SCROLL_NONE;
}

void TalkWindow::MouseMove(int, int y) {
  if (Mode != TALK_SCROLL || Button != SCROLL_THUMB) return;
  const int a = ScrollLast();
  // Inverse of ThumbY: with ScrollLast 6, y=261 gives 6*45/90 = 3.
  if (a > 0) FirstLine = std::clamp(a * (y - 216) / 90, 0, a);
}

void TalkWindow::Draw(platform::Font* name_font, platform::Font* text_font, int mx, int my,
                      uint32_t now) {
  if (Mode == TALK_CLOSED) return;
  if (Mode == TALK_SCROLL) {
    // Unsigned subtraction keeps the 200 ms test right across a tick wraparound.
    if (Button == SCROLL_CLOSE && now - ButtonTick > 200) {
      Resume(0);
      return;
    }
    DrawScroll(name_font, text_font, mx, my);
  } else {
    DrawTalk(name_font, text_font, mx, my, now);
  }
}

void TalkWindow::DrawTalk(platform::Font* name_font, platform::Font* text_font, int mx, int my,
                          uint32_t now) {
  const RECT& src = Shape == SHAPE_SMALL ? kSmallRect : kLargeRect;
  // For kTalkGrowMs the bubble grows from its bottom middle, with width up to 204 and height up to
  // LineHeight, and nothing else is drawn. At 150 ms it is 102 wide and half as tall.
  if (Opening) {
    const uint32_t e = std::min<uint32_t>(now - OpenTick, kTalkGrowMs);
    const float h = static_cast<float>(LineHeight());
    const float half = static_cast<float>(e) * 102.0f / kTalkGrowMs;
    const float top = static_cast<float>(Y) + h - static_cast<float>(e) * h / kTalkGrowMs;
    if (tex_ && e > 0)
      DrawSpriteScaled(static_cast<float>(X) + 102 - half, top, 2 * half,
                       static_cast<float>(Y) + h - top, tex_, &src, 0xFFFFFFFFu);
    if (now - OpenTick > kTalkGrowMs) Opening = false;
    return;
  }
  if (tex_) {
    // The ink of the tail goes under the bubble and its parchment over it, so that the bubble's
    // edge opens into the tail.
    const Tail t = TailPoints();
    DrawColourTriangle(t.base_x - 14, t.base_y - 6, t.base_x + 14, t.base_y - 6, t.tip_x, t.tip_y,
                       0, kTailInk);
    RECT body = src;
    body.bottom -= kPointerRows;
    DrawSprite(static_cast<float>(X), static_cast<float>(Y), tex_, &body, 0xFFFFFFFFu);
    // The parchment tip stops 4 pixels short along the tail, so the ink shows as the tail's
    // outline; len is at least 12.
    const float ux = t.tip_x - t.base_x, uy = t.tip_y - t.base_y;
    const float len = std::sqrt(ux * ux + uy * uy);
    DrawColourTriangle(t.base_x - 10, t.base_y - 8, t.base_x + 10, t.base_y - 8,
                       t.tip_x - 4 * ux / len, t.tip_y - 4 * uy / len, 0, kTailParchment);
  }
  // A grey copy one pixel lower and to the right shadows the black name.
  Text(name_font, Speaker.Name.c_str(), X + 16, Y + 5, X + 135, Y + 25, 0xFFB7B6B6u);
  Text(name_font, Speaker.Name.c_str(), X + 15, Y + 4, X + 134, Y + 24, kBlack);
  // Hovered is rebuilt every frame, so an option counts only while the mouse is on its row.
  if (TextMode == TEXT_CHOICE) Hovered = 0;
  for (int k = 0; k < 4; ++k) {
    uint32_t colour = kBlack;
    if (TextMode == TEXT_CHOICE && ChoiceMap[k]) {
      colour = 0xFF700101u;
      if (Inside(mx, my, X + 14, Y + 28 + 19 * k, X + 194, Y + 47 + 19 * k)) {
        colour = 0xFFFE4747u;
        Hovered = ChoiceMap[k];
      }
    }
    Text(text_font, Lines[k], X + 13, Y + 27 + 19 * k, X + 193, Y + 46 + 19 * k, colour);
  }
}

void TalkWindow::DrawScroll(platform::Font* name_font, platform::Font* text_font, int mx, int my) {
  if (tex_) {
    DrawSprite(133, 157, tex_, &kScrollLeft, 0xFFFFFFFFu);
    DrawSprite(532, 157, tex_, &kScrollRight, 0xFFFFFFFFu);
  }
  if (Portrait) Portrait->UpdateStill(0, 0);
  Text(name_font, Speaker.Name.c_str(), 206, 206, 296, 226, kBlack);
  Text(name_font, Speaker.Name.c_str(), 205, 205, 295, 225, 0xFFFFCC00u);
  const bool choice = TextMode == TEXT_CHOICE;
  const int first = choice ? 0 : FirstLine;
  const int last = choice ? 3 : std::min(FirstLine + 3, LineCount);
  if (choice) Hovered = 0;
  for (int i = first, j = 0; i <= last && i < kTalkLines; ++i, ++j) {
    uint32_t colour = 0xFFFBEAA4u;
    if (choice && i < 4 && ChoiceMap[i]) {
      colour = 0xFFDA0303u;
      if (Inside(mx, my, 197, 233 + 23 * j, 511, 256 + 23 * j)) {
        colour = 0xFFFEA7A7u;
        Hovered = ChoiceMap[i];
      }
    }
    Text(text_font, Lines[i], 196, 232 + 23 * j, 510, 255 + 23 * j, colour);
  }
  if (!tex_) return;
  if (!choice && ScrollLast() > 0)
    DrawSprite(497, static_cast<float>(ThumbY()), tex_, &kThumb, ~0u);
  if (Button == SCROLL_UP) DrawSprite(498, 202, tex_, &kUpPressed, 0xFFFFFFFFu);
  if (Button == SCROLL_DOWN) DrawSprite(498, 320, tex_, &kDownPressed, 0xFFFFFFFFu);
  // The lit close button shows only while the mouse is still over it.
  if (Button == SCROLL_CLOSE && Inside(mx, my, 571, 336, 611, 374))
    DrawSprite(569, 336, tex_, &kCloseLit, 0xFFFFFFFFu);
}

// Gives the first line mapped to `option`: its row's middle in the scroll or in the bubble.
bool TalkWindow::OptionPoint(int option, int* x, int* y) const {
  if (TextMode != TEXT_CHOICE || option <= 0) return false;
  for (int k = 0; k < 4; ++k) {
    if (ChoiceMap[k] != option) continue;
    // The same rows the draw tests the mouse against.
    if (Mode == TALK_SCROLL) {
      *x = 354, *y = 244 + 23 * k;
    } else {
      *x = X + 104, *y = Y + 37 + 19 * k;
    }
    return true;
  }
  return false;
}
