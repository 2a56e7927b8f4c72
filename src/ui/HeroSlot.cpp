/*
 * Decides what the title screen offers for one hero by reading its character record and save game
 * from the game root. ReadHeroSlot starts from the no-save label and notes whether either file
 * exists. Only when both files read back with acceptable sizes does it copy the record and replace
 * the label with a summary from BuildHeroSummary. Every label passes through WholeBig5, so a lead
 * byte cut off at the end of a message never reaches the text. A file that fails is logged and
 * leaves the no-save summary in place.
 */
#include "ui/HeroSlot.h"

#include <cstdio>
#include <cstring>

#include "data/Messages.h"
#include "data/SaveGame.h"
#include "platform/Big5.h"
#include "platform/GameFiles.h"
#include "platform/Log.h"

namespace {

constexpr int kNoSaveText = 15;
constexpr int kLevelText = 10000, kLifeText = 10002, kManaText = 10003, kAttackText = 10004,
              kDefenceText = 10005, kHitText = 10006;

std::string Label(const MessageFile& messages, int number) {
  return WholeBig5(messages.Get(number));
}

}  // namespace

std::string CharInfoFileName(int hero_number) {
  char name[32];
  std::snprintf(name, sizeof name, "Save\\CharInfo%02d.dat", hero_number);
  return name;
}

// Walks whole characters, stepping two bytes over a lead byte and one otherwise. For example, with
// the bytes A, lead, trail, lead, i goes 0, 1, 3, and then stops at the last lead because its
// trail byte would be at 4, the end. The result is the first three bytes.
std::string WholeBig5(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (platform::IsBig5Lead(c)) {
      if (i + 1 >= text.size()) break;  // the trail byte was cut off
      i += 2;
    } else {
      ++i;
    }
  }
  return std::string(text.substr(0, i));
}

std::string BuildHeroSummary(const MessageFile& messages, const CharInfoRec& info) {
  char number[48];
  std::string s;
  // Each line's format gets two ints; the single-value lines pass 0, which "%d" ignores. "%-4d/%d"
  // pads the current value to four columns, so HP 87 of 120 prints as "87  /120".
  auto line = [&](int label, const char* format, int a, int b) {
    std::snprintf(number, sizeof number, format, a, b);
    s += Label(messages, label);
    s += ' ';
    s += number;
    s += '\n';
  };
  line(kLevelText, "%d", info.Level, 0);
  line(kLifeText, "%-4d/%d", info.HP, info.MaxHP);
  line(kManaText, "%-4d/%d", info.MP, info.MaxMP);
  line(kAttackText, "%d", info.AtkRate, 0);
  line(kDefenceText, "%d", info.DefRate, 0);
  line(kHitText, "%d", info.HitRate, 0);
  return s;
}

HeroSlot ReadHeroSlot(const MessageFile& messages, int hero_number) {
  HeroSlot slot;
  slot.summary = Label(messages, kNoSaveText);
  // Only heroes 1 and 2 have slots. Without a game root, the slot keeps the no-save summary and
  // has_files stays false.
  if (!GameRoot || (hero_number != 1 && hero_number != 2)) return slot;
  const std::string info_name = CharInfoFileName(hero_number);
  // Save games are numbered from 0, so hero 1 uses save 0.
  const std::string save_name = SaveFileName(hero_number - 1);
  const bool info_there = GameRoot->Exists(info_name);
  const bool save_there = GameRoot->Exists(save_name);
  // This is set from existence alone, before either file is read, so it stays true even when a
  // file later proves short or unreadable.
  slot.has_files = info_there || save_there;
  if (!info_there) return slot;

  std::string error;
  const auto info = GameRoot->ReadAll(info_name, &error);
  // A record shorter than CharInfoRec is refused. A longer one is accepted, and only its first
  // sizeof(CharInfoRec) bytes are used.
  if (!info || info->size() < sizeof(CharInfoRec)) {
    platform::LogProblem("title: %s %s; the hero has no save\n", info_name.c_str(),
                         info
                             ? ("holds " + std::to_string(info->size()) + " bytes, not 100").c_str()
                             : error.c_str());
    return slot;
  }
  // Continuing reads the save game, so a character record alone is not enough.
  if (!save_there) return slot;
  const auto save = GameRoot->ReadAll(save_name, &error);
  // Unlike the record, the save game must be exactly kSaveSize bytes.
  if (!save || save->size() != kSaveSize) {
    platform::LogProblem("title: %s %s; the hero cannot be continued\n", save_name.c_str(),
                         save ? ("holds " + std::to_string(save->size()) + " bytes, not " +
                                 std::to_string(kSaveSize))
                                    .c_str()
                              : error.c_str());
    return slot;
  }
  CharInfoRec record;
  // Copying the bytes into a local record avoids reading a CharInfoRec in place from the byte
  // buffer, which may not be aligned for it.
  std::memcpy(&record, info->data(), sizeof record);
  slot.can_continue = true;
  slot.summary = BuildHeroSummary(messages, record);
  return slot;
}
