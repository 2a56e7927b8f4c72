/*
 * Lays out and draws the quest log as a page of fourteen text lines, and handles the scroll
 * controls beside it. BuildQuestPage turns the entries from First onward into wrapped lines, and
 * QuestPanel rebuilds that page whenever First changes through SetFirst. Both the arrow releases
 * and the thumb drag in Show go through SetFirst. Pressed records the control the left button went
 * down on, so Show can drag the thumb and LButtonUp acts only on the arrow that was pressed. State
 * becomes −1 when a right release closes the panel.
 */
#include "ui/QuestPanel.h"

#include <algorithm>

#include "audio/SoundBank.h"
#include "data/Messages.h"
#include "data/PackBag.h"
#include "gfx/Draw.h"
#include "gfx/Texture.h"
#include "platform/Big5.h"
#include "platform/GameFiles.h"

using platform::RECT;

namespace {
constexpr uint32_t kGold = 0xFFFFCC00u;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr int kFallbackMessage = 1000;
constexpr int kTitleMessage = 20000;

void Sheet(const platform::Texture* t, int left, int top, int right, int bottom, int x, int y) {
  if (!t) return;
  const RECT r{left, top, right, bottom};
  DrawSprite(static_cast<float>(x), static_cast<float>(y), t, &r, 0xFFFFFFFFu);
}

// Looks the number up in the index first and uses message 1000 when it is not there.
std::string MessageOr1000(const MessageFile& messages, int number) {
  if (FindMessageEntry(messages.Index(), number) >= 0) return messages.Get(number);
  return messages.Get(kFallbackMessage);
}
}  // namespace

QuestPage BuildQuestPage(const int32_t* log, int count, int first,
                         const std::function<std::string(int)>& text, platform::TextEncoding enc) {
  QuestPage page;
  int line = 0;
  // Each entry starts on the current line, and filling stops once all fourteen lines are used, so
  // entries past the page are never fetched; a negative first counts as 0.
  for (int e = std::max(first, 0); e < count && line < kQuestLines; ++e) {
    const std::string s = text(log[e]);
    size_t at = 0;
    while (at < s.size()) {
      if (line >= kQuestLines) return page;
      if (enc == platform::TextEncoding::kUtf8) {
        size_t next = 0;
        const std::string_view rest = std::string_view(s).substr(at);
        // BreakLine gives the bytes to show as n and, through next, the offset to carry on from;
        // the loop advances by next, not n.
        const size_t n = platform::BreakLine(enc, rest, kQuestLineBytes, rest.size(), &next);
        page[static_cast<size_t>(line)] = rest.substr(0, n);
        at += next;
        // A line break in the entry starts the next line.
        if (at < s.size() && s[at] == '\r') ++at;
        if (at < s.size() && s[at] == '\n') ++at;
        // The line counter moves on only while text is left, so the entry's last line stays
        // current for the gap added below.
        if (at < s.size()) ++line;
        continue;
      }
      size_t end = at;
      while (end < s.size()) {
        const auto c = static_cast<uint8_t>(s[end]);
        // A lead byte counts two only when a trail byte follows it, and a lead at the very end
        // counts one; since no character is wider than two bytes, each line takes at least one and
        // the loop always advances.
        const size_t width = platform::IsBig5Lead(c) && end + 1 < s.size() ? 2 : 1;
        if (end - at + width > kQuestLineBytes) break;
        end += width;
      }
      page[static_cast<size_t>(line)] = s.substr(at, end - at);
      at = end;
      if (at < s.size()) ++line;
    }
    line += 2;
  }
  return page;
}

QuestPanel::QuestPanel(const PackBagRec& bag, const MessageFile& messages)
    : bag_(bag), messages_(messages) {}

QuestPanel::~QuestPanel() {
  ReleaseTexture(&art_);
}

int QuestPanel::Count() const {
  // A negative QuestCount counts as zero, and a count past the log array is cut to its length, so
  // the page loop never reads past the log.
  return std::clamp(bag_.QuestCount, 0, static_cast<int>(std::size(bag_.QuestLog)));
}

void QuestPanel::Open() {
  LoadTexture(&art_, "Data\\Panel\\Quest.tga", platform::D3DFMT_A1R5G5B5);
  // State 0 marks the panel open; each opening goes back to the first entry.
  State = 0;
  First = 0;
  Pressed = QUEST_NONE;
  Rebuild();
}

void QuestPanel::Rebuild() {
  // Without a GameRoot the text is read as Big5.
  Page = BuildQuestPage(
      bag_.QuestLog, Count(), First, [this](int n) { return MessageOr1000(messages_, n); },
      GameRoot ? GameRoot->Encoding() : platform::TextEncoding::kBig5);
}

void QuestPanel::SetFirst(int first) {
  // With an empty log the only value is 0. Only a real change rebuilds the page, so dragging the
  // thumb within one entry rebuilds nothing.
  first = std::clamp(first, 0, std::max(Count() - 1, 0));
  if (first == First) return;
  First = first;
  Rebuild();
}

int QuestPanel::ThumbY() const {
  const int count = Count();
  if (count <= 1) return 242;
  // Maps First linearly onto 242 to 517. Example: with 11 entries and First 5, 5*275/10 + 242 =
  // 379.
  return First * 275 / (count - 1) + 242;
}

void QuestPanel::Show(int mouse_y, platform::Font* line_font, platform::Font* title_font) {
  const int count = Count();
  // While the thumb is held, the mouse's height picks the first entry, with 275 pixels spanning
  // the whole log; SetFirst clamps a point above or below the track. Example: with 11 entries and
  // the mouse at 382, 10*137/275 = 4.
  if (Pressed == QUEST_THUMB && count > 1) SetFirst((count - 1) * (mouse_y - 245) / 275);
  Sheet(art_, 0, 0, 444, 444, 180, 156);
  if (count > 0) Sheet(art_, 3, 449, 16, 464, 540, ThumbY());
  if (Pressed == QUEST_UP) Sheet(art_, 24, 451, 35, 463, 541, 229);
  if (Pressed == QUEST_DOWN) Sheet(art_, 24, 469, 35, 481, 541, 535);
  constexpr uint32_t kOneLine =
      platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE;
  if (title_font) {
    const std::string title = MessageOr1000(messages_, kTitleMessage);
    // The title is drawn twice, first in black one pixel right and down, then in gold, to give it
    // a shadow.
    RECT shadow{324, 171, 478, 191}, face{323, 170, 477, 190};
    title_font->DrawTextA(title.c_str(), -1, &shadow, kOneLine, kBlack);
    title_font->DrawTextA(title.c_str(), -1, &face, kOneLine, kGold);
  }
  if (!line_font) return;
  for (int k = 0; k < kQuestLines; ++k) {
    const std::string& text = Page[static_cast<size_t>(k)];
    if (text.empty()) continue;
    // Line k sits 24 pixels below line k − 1, starting from 215; empty lines, including the gaps
    // between entries, draw nothing.
    RECT r{254, 215 + 24 * k, 524, 239 + 24 * k};
    line_font->DrawTextA(text.c_str(), -1, &r,
                         platform::DT_LEFT | platform::DT_VCENTER | platform::DT_SINGLELINE, kGold);
  }
}

void QuestPanel::LButtonDown(int x, int y) {
  // With fewer than two entries there is nothing to scroll, so no control can be pressed.
  if (Count() < 2) return;
  // The thumb's press box runs 16 pixels down from First*275/(count − 1) + 245.
  const int thumb = First * 275 / (Count() - 1) + 245;
  if (x >= 540 && x <= 553 && y >= thumb && y < thumb + 16) {
    Pressed = QUEST_THUMB;
  } else if (x >= 537 && x <= 555 && y >= 223 && y <= 243) {
    Pressed = QUEST_UP;
    PlayWave(SndScrollClick, 0);
  } else if (x >= 537 && x <= 555 && y >= 535 && y <= 554) {
    Pressed = QUEST_DOWN;
    PlayWave(SndScrollClick, 0);
  }
}

void QuestPanel::LButtonUp(int x, int y) {
  const bool on_column = x >= 537 && x <= 555;
  // An arrow scrolls only when the release lands on the arrow that was pressed; every release
  // clears Pressed, including one that ends a thumb drag.
  if (Pressed == QUEST_UP && on_column && y >= 223 && y <= 243) SetFirst(First - 1);
  if (Pressed == QUEST_DOWN && on_column && y >= 535 && y <= 554) SetFirst(First + 1);
  Pressed = QUEST_NONE;
}

void QuestPanel::RButtonUp(int, int) {
  // A right release closes the panel only while no left-button control is held, so it cannot cut a
  // drag or an arrow press short.
  if (Pressed == QUEST_NONE) State = -1;
}
