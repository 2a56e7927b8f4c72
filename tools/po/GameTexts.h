#pragma once
// Every text of a game root that a player reads, with its place, and the same places written
// back with other texts: what `po export`, `po import` and `po check` share, so that the three
// agree on what a place is.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/TextBreak.h"
#include "tools/po/Po.h"

namespace po {

// The box a text is shown in, and so how long it may be.
struct Box {
  enum Kind {
    kTalk,     // the talk window: lines of kTalkColumns, as many windows as it takes
    kScroll,   // the scroll window: at most 50 lines of kScrollColumns
    kLine,     // one line of a panel or a choice, `columns` wide
    kTooltip,  // lines of `columns` separated by line feeds, at most `lines` of them
    kField,    // a table's name: only its field's bytes bind it
  } kind = kLine;
  int columns = 0;
  int lines = 0;
  size_t field_bytes = 0;  // the bytes the record keeps for it, its terminator included
};

struct GameText {
  std::string file;     // as the game names it: "Script\\T01_Talk.SCP"
  std::string key;      // the place inside it: "10", "row 3:name"
  std::string source;   // UTF-8
  std::string comment;  // for the translator
  int line = 0;         // line or record in the file, for the reference
  Box box;
  std::string Context() const;  // msgctxt: the file with '/' separators, ':' and the key
};

// The texts of the root in a stable order (message files, tables, talk files). Problems with
// files that cannot be read go to `problems`, one line each.
std::vector<GameText> GatherTexts(const std::filesystem::path& root,
                                  std::vector<std::string>* problems);

// The template translators start from: every text with an empty translation.
Catalogue MakeTemplate(const std::vector<GameText>& texts);

// Translations by context, taken from a catalogue; fuzzy and empty entries are left out.
struct Translation {
  std::string source, text;
  int line = 0;
};
std::map<std::string, Translation> TranslationsOf(const Catalogue& catalogue);

// The root's text files rewritten with the translations (untranslated texts keep their source),
// all texts stored UTF-8: file name as the game names it -> the whole file's new bytes.
// Translations whose source no longer matches the root are not used (`problems` says so).
std::map<std::string, std::vector<uint8_t>> BuildPackFiles(
    const std::filesystem::path& root, const std::vector<GameText>& texts,
    const std::map<std::string, Translation>& translations, std::vector<std::string>* problems);

// Why a translation will not do in its box or for the game ("" when it will): too wide or too
// long, a line break where the box has none, placeholders (%d, %s) not kept.
std::string FitProblem(const GameText& text, const std::string& translation);

}  // namespace po
