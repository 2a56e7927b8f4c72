#pragma once
// What the title screen knows about one hero's saved game, read from the disk: whether it can
// be continued, whether a new game would replace any of its files, and the summary it shows.
#include <cstdint>
#include <span>
#include <string>

#include "data/CharPoints.h"
#include "data/Messages.h"

struct HeroSlot {
  bool can_continue = false;  // a whole character record and a whole save game
  bool has_files = false;     // either file exists, whole or not
  std::string summary;        // Big5 lines, each ended by a line feed; "" when none
};

// "Save\CharInfo01.dat" for hero 1.
std::string CharInfoFileName(int hero_number);

// The summary of a character record: level, life, mana, attack, defence and hit rate, each
// line led by its label from the message file.
std::string BuildHeroSummary(const MessageFile& messages, const CharInfoRec& info);

// The text with a Big5 lead byte that lost its trail byte taken off the end.
std::string WholeBig5(std::string_view text);

// Looks at hero 1's or hero 2's files in the game root. A damaged file is named once on stderr.
HeroSlot ReadHeroSlot(const MessageFile& messages, int hero_number);
