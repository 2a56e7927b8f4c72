/*
 * Queues one-line notices and plays them one at a time through a slide animation. Push places
 * messages ahead of waiting gains, while PushGain and PushItemGain build the gain's text and trace
 * it at once and then append it. Each frame Show calls Step, which moves the bar through idle,
 * rising, holding and falling and returns the bar's top, then draws the bar and its text there.
 */
#include "ui/NoticeBar.h"

#include <algorithm>
#include <utility>

#include "audio/SoundBank.h"
#include "data/Messages.h"
#include "gfx/Draw.h"
#include "platform/Trace.h"

void NoticeBar::Push(int message, uint32_t duration_ms) {
  // A warning or a new level goes before the gains still waiting: a chest of loot must not hold
  // back the word that the bag is full.
  const auto first_gain =
      std::find_if(Queue.begin(), Queue.end(), [](const QueuedNotice& n) { return n.Gain; });
  // Messages keep their own order among themselves. For example, [W1, G1] plus W2 becomes [W1, W2,
  // G1].
  Queue.insert(first_gain, {message, duration_ms, {}, false});
}

namespace {

void TraceGain(int message, const std::string& text) {
  TraceEvent("gain",
             ", \"number\": " + std::to_string(message) + ", \"text\": " + JsonString(text));
}

}  // namespace

void NoticeBar::PushGain(const MessageFile& messages, int message, int64_t amount) {
  // The text is built now, so it shows the amount at the time of the gain, not when the notice
  // reaches the bar.
  std::string text = MessageWithNumber(messages.Get(message), amount);
  TraceGain(message, text);
  Queue.push_back({message, kGainNoticeMs, std::move(text), true});
}

void NoticeBar::PushItemGain(const MessageFile& messages, const std::string& item_name) {
  std::string text = std::string(messages.Get(kGainItemMessage)) + item_name;
  TraceGain(kGainItemMessage, text);
  Queue.push_back({kGainItemMessage, kGainNoticeMs, std::move(text), true});
}

int NoticeBar::Step(uint32_t now, int level, const MessageFile& messages) {
  constexpr uint32_t kSlide = 200;
  if (State == NOTICE_IDLE) {
    // Returns -1 on the frame a notice is taken, so its first drawing comes on the next frame.
    if (Queue.empty()) return -1;
    QueuedNotice next = std::move(Queue.front());
    Queue.pop_front();
    Message = next.Message;
    Duration = next.Duration;
    const bool made = next.Gain;
    Text = made ? std::move(next.Text) : std::string(messages.Get(Message));
    if (Message == kLevelUpMessage) {
      // The sound is loaded once, on the first level-up, and reused until Release.
      if (level_sound_ < 0) level_sound_ = LoadWave("Data\\Wave\\LevelUp.wav");
      PlayWave(level_sound_, 0);
      Text += " " + std::to_string(level);
    }
    // A made text also names the message it was made from, which a translation carries.
    TraceEvent("notice", ", \"number\": " + std::to_string(Message) +
                             ", \"text\": " + JsonString(Text) +
                             (made ? ", \"message\": " + JsonString(messages.Get(Message)) : ""));
    State = NOTICE_RISING;
    StateTick = now;
    return -1;
  }
  // Unsigned subtraction keeps the elapsed time right across tick wraparound.
  const uint32_t in_state = now - StateTick;
  // The bar falls only once Duration is passed; with 1200 it falls at 1201 ms.
  if (State == NOTICE_HOLDING && in_state > Duration) {
    State = NOTICE_FALLING;
    StateTick = now;
    return 527;
  }
  const uint32_t d = std::min(in_state, kSlide);
  int y = 527;
  if (State == NOTICE_RISING) {
    // The slide covers 200 * 0.285 = 57 pixels, between y = 584 and 527.
    y = static_cast<int>(584.0 - d * 0.285);
    if (d == kSlide) {
      State = NOTICE_HOLDING;
      StateTick = now;
    }
  } else if (State == NOTICE_FALLING) {
    y = static_cast<int>(527.0 + d * 0.285);
    if (d == kSlide) {
      State = NOTICE_IDLE;
      StateTick = now;
    }
  }
  return y;
}

void NoticeBar::Show(uint32_t now, int level, const MessageFile& messages,
                     const platform::Texture* cursor_sheet, platform::Font* font) {
  const int y = Step(now, level, messages);
  if (y < 0) return;
  if (cursor_sheet) {
    const platform::RECT bar{1, 277, 336, 333};
    DrawSprite(232, static_cast<float>(y), cursor_sheet, &bar, 0xFFFFFFFFu);
  }
  if (font) {
    platform::RECT r{253, y + 18, 548, y + 50};
    font->DrawTextA(Text.c_str(), -1, &r,
                    platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE,
                    0xFFFFCC00u);
  }
}

void NoticeBar::Clear() {
  Queue.clear();
  State = NOTICE_IDLE;
  // Message and StateTick keep their values; the idle state does not read them.
  Text.clear();
}

void NoticeBar::Release() {
  ReleaseWave(&level_sound_);
}
