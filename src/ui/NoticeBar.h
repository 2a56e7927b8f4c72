#pragma once
// The notice bar: one-line messages that rise from the bottom of the screen, hold and sink
// away again, one after another in the order they were pushed.
#include <cstdint>
#include <deque>
#include <string>

#include "data/Messages.h"
#include "platform/Font.h"
#include "platform/Texture.h"

// The message that announces a new level (its text is followed by the level).
constexpr int kLevelUpMessage = 10050;
// The message of an item that does not fit in the bag.
constexpr int kBagFullMessage = 10051;
// The message of a save that could not be written (a full or read-only disk), and how long it
// stays: long enough to be read before the player tries again.
constexpr int kSaveFailedMessage = 10052;
constexpr uint32_t kSaveFailedMs = 4000;

// Gains told in the bar, each a short notice that says what changed: the message's text with the
// amount in place of its "%d" ("攻擊 +%d"), or for an item the message followed by its name.
enum GainMessage : int {
  kGainItemMessage = 10053,
  kGainGoldMessage = 10054,
  kGainLifeMessage = 10055,  // the attribute groups in their order: life, mana, attack,
  kGainManaMessage = 10056,  // defence, hit
  kGainAttackMessage = 10057,
  kGainDefenceMessage = 10058,
  kGainHitMessage = 10059,
  kGainSkillPointsMessage = 10060,
  kGainRefillMessage = 10061,  // life and mana filled (a blessing, a rest)
};
constexpr uint32_t kGainNoticeMs = 1200;

enum NoticeState : int {
  NOTICE_IDLE = 0,
  NOTICE_RISING = 1,
  NOTICE_FALLING = 2,
  NOTICE_HOLDING = 3,
};

// A notice waiting its turn: a message's own text, or a gain's text made from its message.
struct QueuedNotice {
  int Message = 0;
  uint32_t Duration = 0;
  std::string Text;  // a gain's
  bool Gain = false;
};

class NoticeBar {
 public:
  // A message's notice, queued before any gains that wait.
  void Push(int message, uint32_t duration_ms);
  // A gain: its notice queued and a `gain` trace event written now, when it happens.
  void PushGain(const MessageFile& messages, int message, int64_t amount);
  void PushItemGain(const MessageFile& messages, const std::string& item_name);
  // One frame: takes the next notice when idle, moves the bar and returns its top (or −1 when
  // nothing is drawn this frame). `level` fills in the level-up notice.
  int Step(uint32_t now, int level, const MessageFile& messages);
  // Step, then the bar from the cursor sheet and its text in font 160.
  void Show(uint32_t now, int level, const MessageFile& messages,
            const platform::Texture* cursor_sheet, platform::Font* font);
  // Stops showing and forgets the queue (a new game); the sound stays loaded.
  void Clear();
  // Lets the level-up sound go (shutdown).
  void Release();

  int State = NOTICE_IDLE;
  int Message = 0;
  uint32_t Duration = 0, StateTick = 0;
  std::string Text;  // Big5
  std::deque<QueuedNotice> Queue;

 private:
  int level_sound_ = -1;
};
