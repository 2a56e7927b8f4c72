#pragma once
// The quest panel (a sub-panel of TPanel): the quest log's entries, fourteen lines at a time,
// with a scroll thumb and two arrow buttons.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Font.h"
#include "platform/TextBreak.h"
#include "platform/Texture.h"

constexpr int kQuestLines = 14;
constexpr int kQuestLineBytes = 30;
using QuestPage = std::array<std::string, kQuestLines>;

// The page from entry `first` on: each entry's text (message 1000 when it has none) in lines of
// at most 30 bytes, a blank line between entries. A Big5 character is never split: a line ends
// before a lead byte whose trail would not fit. A pack's UTF-8 entry is cut into lines of 30
// columns as its language breaks them.
QuestPage BuildQuestPage(const int32_t* log, int count, int first,
                         const std::function<std::string(int)>& text,
                         platform::TextEncoding enc = platform::TextEncoding::kBig5);

struct PackBagRec;
class MessageFile;

enum QuestControl : int { QUEST_NONE = 0, QUEST_THUMB = 1, QUEST_UP = 2, QUEST_DOWN = 3 };

class QuestPanel {
 public:
  QuestPanel(const PackBagRec& bag, const MessageFile& messages);
  ~QuestPanel();
  QuestPanel(const QuestPanel&) = delete;
  QuestPanel& operator=(const QuestPanel&) = delete;

  void Open();
  // Fonts: 180 for the lines, 200 for the title.
  void Show(int mouse_y, platform::Font* line_font, platform::Font* title_font);
  void LButtonDown(int x, int y);
  void LButtonUp(int x, int y);
  void RButtonUp(int x, int y);

  // The thumb's top for the current first entry.
  int ThumbY() const;
  // The log's entry count, kept within the log.
  int Count() const;

  int State = -1;
  int First = 0;
  int Pressed = QUEST_NONE;
  QuestPage Page;

 private:
  void Rebuild();
  void SetFirst(int first);
  const PackBagRec& bag_;
  const MessageFile& messages_;
  platform::Texture* art_ = nullptr;
};
