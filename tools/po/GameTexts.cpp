/*
 * Collects every text a player reads from a game root as GameText records: the message files, the
 * text fields of the people, monster and item tables, and the entries of the talk scripts. Each
 * record carries the box the game shows it in and a note for translators. The story scripts are
 * scanned first, because the command that uses a message or talk entry decides its box and its
 * speaker. MakeTemplate turns the records into a PO template, and TranslationsOf reads a
 * translated catalogue back into a map keyed by the same file:key context. BuildPackFiles then
 * rewrites copies of the game files with the chosen texts, and FitProblem checks one translation
 * against its source's box and placeholders; the context string is the only link between these
 * steps, so texts and translations must come from the same root.
 */
#include "tools/po/GameTexts.h"

#include <algorithm>
#include <cstring>
#include <regex>
#include <set>

#include "data/Messages.h"
#include "data/Tables.h"
#include "platform/Big5.h"
#include "platform/GameFiles.h"
#include "script/Script.h"

namespace po {

namespace {

using platform::TextEncoding;

constexpr int kTalkColumns = 22;    // the talk window's line: 11 Chinese characters
constexpr int kScrollColumns = 36;  // the scroll window's line
// The number of lines a scroll window holds, checked by FitProblem for scroll texts.
constexpr int kScrollLines = 50;
constexpr int kChoiceColumns = 22;  // a choice is one line of the talk window
constexpr int kTipColumns = 24;     // the item tooltip's line
constexpr int kTipLines = 16;
constexpr int kQuestColumns = 30;  // the quest log's line
constexpr int kNameColumns = 14;   // the name above the talk window
constexpr int kPanelColumns = 36;
constexpr int kLabelColumns = 12;
// How a hero fights, in the box beside the new game window, which wraps it.
constexpr int kHeroWayFirst = 10025, kHeroWayLast = 10026;
// The box is narrow and short at once; FitProblem checks these texts as a scroll box of these
// sizes.
constexpr int kHeroWayColumns = 16;
constexpr int kHeroWayLines = 6;

// PO contexts and references use forward slashes in place of the game's backslash paths.
std::string Slashes(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

// Big5 file text as PO text: CR line breaks (item descriptions) become line feeds.
std::string FromFile(std::string_view big5) {
  std::string s = platform::Big5ToUtf8(big5);
  std::replace(s.begin(), s.end(), '\r', '\n');
  return s;
}
// The reverse of FromFile for texts written back: every LF becomes CR, so line breaks return to
// the file's form.
std::string ToFile(std::string s) {
  std::replace(s.begin(), s.end(), '\n', '\r');
  return s;
}

uint32_t LoadU32(const uint8_t* p) {
  // Little-endian. The top byte is cast before its shift so it never shifts into the sign bit of
  // an int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// A NUL-terminated field of at most size bytes; a field with no NUL gives all size bytes.
std::string Field(const uint8_t* p, size_t size) {
  size_t n = 0;
  while (n < size && p[n]) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

// What the story scripts say about the texts: who speaks each talk entry, which messages are
// choices, quest lines or notices.
struct ScriptUses {
  // Example: "talk 12 305" in a script whose name starts with ABC sets
  // speaker[FoldCase("ABC")][305] = 12; when several lines name the same entry, the last one read
  // wins.
  std::map<std::string, std::map<int, int>> speaker;  // talk file prefix -> entry -> person id
  // An entry stays here once any scrolltalk shows it, even if a talk line shows it as well.
  std::map<std::string, std::set<int>> scrolled;      // entries shown in the scroll window
  std::set<int> choices, quests, notices;
};

// Uses a lighter tokenizer than the game's: spaces, commas, tabs and square brackets separate
// words, and every CR or LF ends a line, so a CR LF pair only adds an empty line that is skipped.
// Scripts that cannot be read are passed over.
ScriptUses ReadScriptUses(platform::GameFiles& files) {
  ScriptUses uses;
  for (const std::string& name : files.List("Script\\*.SCP")) {
    auto bytes = files.ReadAll("Script\\" + name);
    if (!bytes) continue;
    Scramble(*bytes);
    const std::string prefix = platform::FoldCase(name.substr(0, 3));
    std::string text(bytes->begin(), bytes->end());
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find_first_of("\r\n", at);
      if (end == std::string::npos) end = text.size();
      std::vector<std::string> tok;
      std::string cur;
      for (size_t i = at; i <= end; ++i) {
        // A separator added after the line's last character flushes its last word.
        const char c = i < end ? text[i] : ' ';
        if (c == ' ' || c == ',' || c == '\t' || c == '[' || c == ']') {
          if (!cur.empty()) tok.push_back(cur);
          cur.clear();
        } else {
          cur += c;
        }
      }
      at = end + 1;
      if (tok.empty()) continue;
      const std::string cmd = platform::FoldCase(tok[0]);
      // A missing argument reads as 0, and atoi turns a word that is not a number into 0 as well.
      auto num = [&](size_t i) { return i < tok.size() ? std::atoi(tok[i].c_str()) : 0; };
      if ((cmd == "talk" || cmd == "scrolltalk") && tok.size() >= 3) {
        uses.speaker[prefix][num(2)] = num(1);
        if (cmd == "scrolltalk") uses.scrolled[prefix].insert(num(2));
      } else if ((cmd == "choose" || cmd == "scrollchoose") && tok.size() >= 4) {
        // Choice messages are words 3 to 6; 0, from an empty slot or a missing word, is never
        // recorded.
        for (size_t i = 3; i < 7; ++i)
          if (num(i)) uses.choices.insert(num(i));
      } else if ((cmd == "add" || cmd == "sub") && tok.size() >= 3 &&
                 platform::FoldCase(tok[1]) == "quest") {
        // Both adding and removing a quest line mark the message as a quest text.
        uses.quests.insert(num(2));
      } else if (cmd == "popupmessage" && tok.size() >= 2) {
        uses.notices.insert(num(1));
      }
    }
  }
  return uses;
}

// A linear search; an unknown id gives "", which the talk comment then prints as an empty name.
std::string PersonName(const std::vector<NameIdRec>& people, int id) {
  for (const auto& p : people)
    if (p.Id == id) return platform::Big5ToUtf8(p.Name);
  return {};
}

// The first matching rule decides, in this order: used as a choice, used as a quest, the number
// ranges, used as a notice, then the panel line. Example: message 10030 used as a choice option
// gets the choice box, not the label box its number alone would give, and 10060 is a notice
// whether or not a script pops it up.
Box MessageBox(int number, const ScriptUses& uses, std::string* what) {
  Box b;
  if (uses.choices.count(number)) {
    *what = "an option of a choice in the talk window";
    // A choice keeps Box's default kind, with the talk window's line width.
    b.columns = kChoiceColumns;
  } else if (uses.quests.count(number)) {
    // The quest log cuts its entries into lines itself.
    *what = "a quest log entry";
    b.kind = Box::kTalk;
    b.columns = kQuestColumns;
  } else if (number >= 9999900) {
    *what = "a tooltip";
    b.kind = Box::kTooltip;
    b.columns = kTipColumns;
    b.lines = kTipLines;
  } else if (number >= kHeroWayFirst && number <= kHeroWayLast) {
    *what = "how a hero fights, in the box beside the new game window";
    b.kind = Box::kScroll;
    b.columns = kHeroWayColumns;
    b.lines = kHeroWayLines;
  } else if (number >= 10000 && number < 10050) {
    *what = "a panel label";
    b.columns = kLabelColumns;
  } else if (uses.notices.count(number) || (number >= 10050 && number < 10100)) {
    *what = "a notice in the bar at the bottom of the screen";
    b.columns = kPanelColumns;
  } else {
    *what = "a line of a panel";
    b.columns = kPanelColumns;
  }
  return b;
}

// The limits written into each PO entry for translators; field_bytes - 1 leaves room for the
// terminator.
std::string BoxWords(const Box& b) {
  switch (b.kind) {
    case Box::kTalk:
      return "The game cuts it into lines of " + std::to_string(b.columns) +
             " columns (a Chinese character takes two, a Latin letter one; 22 is the talk "
             "window's line, four lines a window, a click shows the rest). No line breaks.";
    case Box::kScroll:
      return "Scroll window: " + std::to_string(b.columns) + " columns a line, at most " +
             std::to_string(b.lines) + " lines. No line breaks.";
    case Box::kLine:
      return "One line of " + std::to_string(b.columns) + " columns.";
    case Box::kTooltip:
      return "Lines of " + std::to_string(b.columns) + " columns, at most " +
             std::to_string(b.lines) + "; break lines yourself.";
    case Box::kField:
      return "At most " + std::to_string(b.field_bytes - 1) + " bytes of UTF-8 (a Chinese " +
             "character takes three) and " + std::to_string(b.columns) + " columns.";
  }
  // Reached only for a kind outside the switch.
  return {};
}

// The message files: number -> (record, text) in index order.
struct MessageTexts {
  // Each entry pairs a message number with its record in the .dat; the same number may appear more
  // than once.
  std::vector<MessageIndexEntry> index;  // in file order
  std::vector<uint8_t> data;
};

// The .dat is read only after the .idx has been read; whichever read failed leaves its error in
// problems, and the caller skips that message file.
bool ReadMessages(platform::GameFiles& files, const std::string& base, MessageTexts* out,
                  std::vector<std::string>* problems) {
  std::string error;
  auto idx = files.ReadAll(base + ".idx", &error);
  auto dat = idx ? files.ReadAll(base + ".dat", &error) : std::nullopt;
  if (!idx || !dat) {
    problems->push_back(error);
    return false;
  }
  // 8 bytes an entry, the number and then the record, little-endian; a trailing partial entry is
  // ignored.
  for (size_t i = 0; i + 8 <= idx->size(); i += 8)
    out->index.push_back({static_cast<int32_t>(LoadU32(idx->data() + i)),
                          static_cast<int32_t>(LoadU32(idx->data() + i + 4))});
  out->data = std::move(*dat);
  return true;
}

// The text of one record: up to 256 bytes from 4 bytes into it, ending at its first NUL. A
// negative or out-of-range record gives "", which callers treat as no text.
std::string MessageAt(const MessageTexts& m, int32_t record) {
  const size_t at = static_cast<size_t>(record) * kMessageRecordSize;
  if (record < 0 || at + kMessageRecordSize > m.data.size()) return {};
  return Field(m.data.data() + at + 4, 256);
}

// Each base names an .idx and .dat pair, as ReadMessages reads them.
const char* const kMessageFiles[] = {"Data\\Message", "Data\\SkillLvMsg"};

// A talk file's entries in file order: (number, text, line).
struct TalkEntry {
  int number = 0;
  std::string text;  // Big5
  int line = 0;
};
// Numbers lines as an editor does, with CR LF as one break, so each entry can be found by its
// line. Only lines of the form digits=text are entries, so "305=..." gives number 305; other
// lines, "=x" and "12a=x" among them, are counted but skipped.
std::vector<TalkEntry> ReadTalk(const std::vector<uint8_t>& plain) {
  std::vector<TalkEntry> out;
  const std::string text(plain.begin(), plain.end());
  size_t at = 0;
  int line = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    ++line;
    const std::string l = text.substr(at, end - at);
    at = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    const size_t eq = l.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    bool digits = true;
    for (size_t i = 0; i < eq; ++i) digits = digits && l[i] >= '0' && l[i] <= '9';
    if (!digits) continue;
    // atoi reads the digits before '='; the text is everything after the first '=', still in Big5.
    out.push_back({std::atoi(l.c_str()), l.substr(eq + 1), line});
  }
  return out;
}

// The people, monster and item tables: the text fields of each row.
template <class T>
void TableTexts(platform::GameFiles& files, const std::string& name, const char* what,
                std::vector<GameText>* out) {
  auto bytes = files.ReadAll(name);
  if (!bytes) return;
  // Whole rows only, so a trailing partial row is ignored; a table with no file adds nothing and
  // reports no problem.
  const size_t rows = bytes->size() / T::kSize;
  for (size_t r = 0; r < rows; ++r) {
    const uint8_t* p = bytes->data() + r * T::kSize;
    for (const auto& f : T::Fields()) {
      if (!f.text) continue;
      const std::string big5 = Field(p + f.offset, f.size);
      if (big5.empty()) continue;
      GameText t;
      t.file = name;
      // The key names the row and field, as in "row 4:description", and line holds the row + 1;
      // BuildPackFiles reads both back to find where the text goes.
      t.key = "row " + std::to_string(r) + ":" + f.name;
      t.source = FromFile(big5);
      t.line = static_cast<int>(r) + 1;
      // The row's id is its first four bytes and is used only in the comment.
      const int id = static_cast<int>(LoadU32(p));
      // A description is shown as a tooltip, and every other text field as a one-line name.
      if (std::string(f.name) == "description") {
        t.box = {Box::kTooltip, kTipColumns, kTipLines, f.size};
        t.comment = std::string(what) + " " + std::to_string(id) +
                    ": the bag's tooltip; its first line is the item's name.";
      } else {
        t.box = {Box::kField, kNameColumns, 1, f.size};
        t.comment = std::string("The name of ") + what + " " + std::to_string(id) + ".";
      }
      out->push_back(std::move(t));
    }
  }
}

const char* const kTalkPattern = "Script\\*_Talk.SCP";

}  // namespace

// Unique for each place: the file with forward slashes, then the key, as in
// "Data/Message.dat:1234". PO entries and translations are matched by it.
std::string GameText::Context() const {
  return Slashes(file) + ":" + key;
}

std::vector<GameText> GatherTexts(const std::filesystem::path& root,
                                  std::vector<std::string>* problems) {
  platform::GameFiles files(root);
  std::vector<GameText> out;
  // The scripts are read once up front and shared by every message below.
  const ScriptUses uses = ReadScriptUses(files);
  std::vector<NameIdRec> people;
  if (auto b = files.ReadAll("Data\\NAME_ID.dat")) people = ParseTable<NameIdRec>(*b, 261);

  for (const char* base : kMessageFiles) {
    MessageTexts m;
    if (!ReadMessages(files, base, &m, problems)) continue;
    // The skill message file is told apart by its name; its numbers from 1000 up are descriptions
    // and the lower ones are names.
    const bool skills = std::strstr(base, "SkillLv") != nullptr;
    std::set<int32_t> seen;
    for (const auto& e : m.index) {
      const std::string big5 = MessageAt(m, e.Record);
      // A number given twice is one place (PO keeps one entry per context): its first text.
      if (big5.empty() || !seen.insert(e.Number).second) continue;
      GameText t;
      t.file = std::string(base) + ".dat";
      t.key = std::to_string(e.Number);
      t.source = FromFile(big5);
      // line is the record + 1, a 1-based record number and not a text line.
      t.line = e.Record + 1;
      std::string what;
      if (skills) {
        what =
            e.Number >= 1000 ? "a skill's description (skill panel and tooltip)" : "a skill's name";
        t.box = e.Number >= 1000 ? Box{Box::kTooltip, kTipColumns, kTipLines, 0}
                                 : Box{Box::kLine, kLabelColumns, 1, 0};
      } else {
        t.box = MessageBox(e.Number, uses, &what);
      }
      // Every message record holds 256 bytes of text whatever box was chosen, so field_bytes is
      // set after the box.
      t.box.field_bytes = 256;
      t.comment = "Message " + std::to_string(e.Number) + ": " + what + ".";
      // A '%' anywhere in the source adds the placeholder note; MakeTemplate also flags such
      // entries c-format.
      if (big5.find('%') != std::string::npos)
        t.comment += " Keep each %d and %s: the game fills them in, in this order.";
      out.push_back(std::move(t));
    }
  }
  TableTexts<NameIdRec>(files, "Data\\NAME_ID.dat", "person", &out);
  TableTexts<MonsterRec>(files, "Data\\Monster.Dat", "monster", &out);
  TableTexts<ItemRec>(files, "Data\\Item.Dat", "item", &out);

  for (const std::string& name : files.List(kTalkPattern)) {
    const std::string file = "Script\\" + name;
    auto bytes = files.ReadAll(file);
    if (!bytes) continue;
    Scramble(*bytes);
    const std::string prefix = platform::FoldCase(name.substr(0, 3));
    const auto sp = uses.speaker.find(prefix);
    const auto sc = uses.scrolled.find(prefix);
    for (const TalkEntry& e : ReadTalk(*bytes)) {
      GameText t;
      t.file = file;
      t.key = std::to_string(e.number);
      t.source = platform::Big5ToUtf8(e.text);
      t.line = e.line;
      // Looked up by the file's three-character prefix, folded the same way ReadScriptUses stored
      // it.
      const bool scroll = sc != uses.scrolled.end() && sc->second.count(e.number);
      t.box = scroll ? Box{Box::kScroll, kScrollColumns, kScrollLines, 0}
                     : Box{Box::kTalk, kTalkColumns, 0, 0};
      t.comment = "Talk entry " + std::to_string(e.number);
      if (sp != uses.speaker.end() && sp->second.count(e.number)) {
        const int who = sp->second.at(e.number);
        const std::string n = PersonName(people, who == 0 ? 1 : who);
        // Speaker 0 is named as the hero.
        t.comment += who == 0 ? ", said by the hero"
                              : ", said by " + n + " (person " + std::to_string(who) + ")";
      }
      // Every talk comment ends with this note, whether or not a speaker was found.
      t.comment += ". The speaker's name before the colon is part of the text.";
      out.push_back(std::move(t));
    }
  }
  return out;
}

// Language is left empty in the template for translators to fill. Each entry carries its note and
// the box's limits as extracted comments, a file:line reference and its context, with no
// translation set.
Catalogue MakeTemplate(const std::vector<GameText>& texts) {
  Catalogue c;
  c.SetHeader("Project-Id-Version", "Meridian game texts");
  c.SetHeader("Language", "");
  c.SetHeader("MIME-Version", "1.0");
  c.SetHeader("Content-Type", "text/plain; charset=UTF-8");
  c.SetHeader("Content-Transfer-Encoding", "8bit");
  for (const GameText& t : texts) {
    Entry e;
    e.extracted_comments.push_back(t.comment);
    e.extracted_comments.push_back(BoxWords(t.box));
    e.references.push_back(Slashes(t.file) + ":" + std::to_string(t.line));
    // The c-format flag lets PO tools check a translation's placeholders against the source's.
    if (t.source.find('%') != std::string::npos) e.flags.push_back("c-format");
    e.has_context = true;
    e.context = t.Context();
    e.id = t.source;
    c.entries.push_back(std::move(e));
  }
  return c;
}

// Only entries with a context and a translation count. Each keeps its source text, so Chosen can
// tell when the game's text has changed since; a context given twice keeps the later entry.
std::map<std::string, Translation> TranslationsOf(const Catalogue& catalogue) {
  std::map<std::string, Translation> out;
  for (const Entry& e : catalogue.entries)
    if (e.has_context && e.Translated()) out[e.context] = {e.id, e.str, e.line};
  return out;
}

namespace {

// The text a place gets in the pack: its translation when there is one for this very source,
// else its source; UTF-8 either way.
std::string Chosen(const GameText& t, const std::map<std::string, Translation>& tr,
                   std::vector<std::string>* problems) {
  const auto it = tr.find(t.Context());
  if (it == tr.end()) return t.source;
  // A translation made for a different source is not used: the place gets the original, and the
  // mismatch is reported for that place.
  if (it->second.source != t.source) {
    problems->push_back(t.Context() + ": the game's text changed since it was translated; " +
                        "the original is used");
    return t.source;
  }
  return it->second.text;
}

// A text cut to fit a field of `size` bytes with its terminator, never inside a character.
std::string FitField(const std::string& utf8, size_t size) {
  // A string shorter than size fits with its terminator and is returned whole. Example: with size
  // 4 and two 3-byte characters, the first ends at byte 3, which is size - 1, and is kept; the
  // second would end at 6, so the result is one character.
  if (utf8.size() < size) return utf8;
  size_t n = 0;
  while (n < utf8.size()) {
    const size_t len = platform::CharBytes(TextEncoding::kUtf8, utf8, n);
    if (n + len > size - 1) break;
    n += len;
  }
  return utf8.substr(0, n);
}

}  // namespace

// Builds the pack's files in memory, keyed by the same path strings the texts carry. Each game
// file with gathered texts comes back as a copy with every text replaced by its chosen UTF-8 text;
// files with no texts are not in the result.
std::map<std::string, std::vector<uint8_t>> BuildPackFiles(
    const std::filesystem::path& root, const std::vector<GameText>& texts,
    const std::map<std::string, Translation>& translations, std::vector<std::string>* problems) {
  platform::GameFiles files(root);
  std::map<std::string, std::vector<uint8_t>> out;
  // Texts grouped by their file, so each game file is read and rewritten once.
  std::map<std::string, std::vector<const GameText*>> by_file;
  for (const GameText& t : texts) by_file[t.file].push_back(&t);

  for (const char* base : kMessageFiles) {
    MessageTexts m;
    const std::string dat = std::string(base) + ".dat";
    // The message files are read again from root, not taken over from GatherTexts.
    if (!by_file.count(dat) || !ReadMessages(files, base, &m, problems)) continue;
    std::map<std::string, const GameText*> place;
    for (const GameText* t : by_file[dat]) place[t->key] = t;
    // Records keep their numbers; each text is re-written in its own record.
    for (const auto& e : m.index) {
      // Every record with a given number gets that number's text, so the duplicates of a number,
      // gathered only once, all receive the same text.
      const auto it = place.find(std::to_string(e.Number));
      const size_t at = static_cast<size_t>(e.Record) * kMessageRecordSize;
      if (it == place.end() || e.Record < 0 || at + kMessageRecordSize > m.data.size()) continue;
      const std::string text = FitField(ToFile(Chosen(*it->second, translations, problems)), 256);
      // The whole 256-byte text field is cleared first, so a shorter text leaves nothing of the
      // old one behind and stays NUL-terminated; FitField has already cut it to 255 bytes.
      std::memset(m.data.data() + at + 4, 0, 256);
      std::memcpy(m.data.data() + at + 4, text.data(), text.size());
    }
    out[dat] = std::move(m.data);
  }

  // row_size is the table's row length; each text's row comes back from its line, and its field
  // from the part of its key after ':'.
  auto table = [&](const std::string& name, size_t row_size) {
    auto bytes = files.ReadAll(name);
    if (!bytes || !by_file.count(name)) return;
    for (const GameText* t : by_file[name]) {
      const size_t row = static_cast<size_t>(t->line - 1);
      std::string field_name = t->key.substr(t->key.find(':') + 1);
      uint32_t offset = 0, size = 0;
      auto find = [&](const auto& fields) {
        for (const auto& f : fields)
          if (f.text && field_name == f.name) offset = f.offset, size = f.size;
      };
      if (name == "Data\\NAME_ID.dat") find(NameIdRec::Fields());
      if (name == "Data\\Monster.Dat") find(MonsterRec::Fields());
      if (name == "Data\\Item.Dat") find(ItemRec::Fields());
      // A field name that matches no text field leaves size at 0, and rows past the file's end are
      // skipped.
      if (!size || (row + 1) * row_size > bytes->size()) continue;
      const std::string text = FitField(ToFile(Chosen(*t, translations, problems)), size);
      uint8_t* p = bytes->data() + row * row_size + offset;
      std::memset(p, 0, size);
      std::memcpy(p, text.data(), text.size());
    }
    out[name] = std::move(*bytes);
  };
  table("Data\\NAME_ID.dat", NameIdRec::kSize);
  table("Data\\Monster.Dat", MonsterRec::kSize);
  table("Data\\Item.Dat", ItemRec::kSize);

  // Talk files are rebuilt line by line; every line, entry or not, ends up UTF-8, and the result
  // is scrambled back to the stored form.
  for (const std::string& name : files.List(kTalkPattern)) {
    const std::string file = "Script\\" + name;
    auto bytes = files.ReadAll(file);
    if (!bytes || !by_file.count(file)) continue;
    Scramble(*bytes);
    std::map<int, const GameText*> place;
    for (const GameText* t : by_file[file]) place[std::atoi(t->key.c_str())] = t;
    // Lines other than entries (notes, blank lines) are kept, converted to UTF-8.
    const std::string plain(bytes->begin(), bytes->end());
    std::string rebuilt;
    size_t at = 0;
    while (at < plain.size()) {
      size_t end = plain.find_first_of("\r\n", at);
      if (end == std::string::npos) end = plain.size();
      const std::string l = plain.substr(at, end - at);
      // The whole run of CR and LF after a line is copied as it was, so blank lines and the file's
      // kind of line break are kept.
      size_t brk = end;
      while (brk < plain.size() && (plain[brk] == '\r' || plain[brk] == '\n')) ++brk;
      const std::string line_end = plain.substr(end, brk - end);
      at = brk;
      const size_t eq = l.find('=');
      bool digits = eq != std::string::npos && eq > 0;
      for (size_t i = 0; digits && i < eq; ++i) digits = l[i] >= '0' && l[i] <= '9';
      // The same entry test as ReadTalk: digits before the first '='. Lines whose number has no
      // gathered text are converted like notes.
      const auto it = digits ? place.find(std::atoi(l.c_str())) : place.end();
      if (it != place.end()) {
        std::string text = Chosen(*it->second, translations, problems);
        // An entry ends at its line's end: a line break would cut it short.
        std::replace(text.begin(), text.end(), '\n', ' ');
        std::replace(text.begin(), text.end(), '\r', ' ');
        // The number and '=' stay as they were; only the text after the first '=' changes.
        rebuilt += l.substr(0, eq + 1) + text;
      } else {
        rebuilt += platform::Big5ToUtf8(l);
      }
      rebuilt += line_end;
    }
    std::vector<uint8_t> stored(rebuilt.begin(), rebuilt.end());
    Scramble(stored);
    out[file] = std::move(stored);
  }
  return out;
}

namespace {

// The printf conversions of a text in order ("%d", "%6d", "%-6d", "%s"); "%%" is none.
std::vector<std::string> Placeholders(const std::string& s) {
  // "%%" is matched so it is consumed as a pair, and in "100%%d" the d is not read as a
  // conversion. Example: "%d of %6d" gives ["%d", "%6d"], and "50%%" gives none.
  static const std::regex conv("%(%|[-+ #0]*[0-9]*(\\.[0-9]+)?[diouxXcsfeEgG])");
  std::vector<std::string> out;
  for (auto it = std::sregex_iterator(s.begin(), s.end(), conv); it != std::sregex_iterator(); ++it)
    if (it->str() != "%%") out.push_back(it->str());
  return out;
}

// Lines the talk or scroll window would cut the text into, as the game cuts them.
int WindowLines(const std::string& text, int columns) {
  int lines = 0;
  std::string_view rest = text;
  while (!rest.empty()) {
    size_t next = 0;
    platform::BreakLine(TextEncoding::kUtf8, rest, columns, 37, &next);
    // A cut of zero bytes would never shorten rest, so it ends the count instead of looping.
    if (next == 0) break;
    rest.remove_prefix(next);
    ++lines;
  }
  return lines;
}

}  // namespace

// Returns "" when the translation tr fits, else the first problem found. Placeholders must match
// in count, order and exact form, since the game fills them in order.
std::string FitProblem(const GameText& t, const std::string& tr) {
  if (Placeholders(t.source) != Placeholders(tr))
    return "the placeholders differ from the original's (" +
           std::to_string(Placeholders(t.source).size()) +
           " in the original): the game fills them in order";
  // The game's own texts fit where they are shown: a box is never narrower than its original.
  Box b = t.box;
  // For one-line, field and tooltip boxes the width is raised to the widest line of the source: if
  // the original runs 14 columns in a 12-column box, a translation of 14 columns passes. Talk and
  // scroll boxes keep their width.
  if (b.kind == Box::kLine || b.kind == Box::kField || b.kind == Box::kTooltip) {
    size_t at = 0;
    while (at <= t.source.size()) {
      size_t end = t.source.find('\n', at);
      if (end == std::string::npos) end = t.source.size();
      b.columns = std::max(b.columns,
                           platform::TextColumns(TextEncoding::kUtf8,
                                                 std::string_view(t.source).substr(at, end - at)));
      if (end == t.source.size()) break;
      at = end + 1;
    }
  }
  // The longest run of one-column characters, where a space or a two-column character ends a run.
  // Example: "Hello world" gives 5.
  auto longest_word = [&]() {
    int best = 0, cur = 0;
    for (size_t i = 0; i < tr.size();) {
      uint32_t cp = 0;
      const size_t n = platform::CharBytes(TextEncoding::kUtf8, tr, i, &cp);
      cur = (cp == ' ' || platform::CodepointColumns(cp) == 2) ? 0 : cur + 1;
      best = std::max(best, cur);
      i += n;
    }
    return best;
  };
  switch (b.kind) {
    case Box::kTalk:
    case Box::kScroll:
      // A talk or scroll entry is one line of its file, so any line break is refused.
      if (tr.find_first_of("\r\n") != std::string::npos)
        return "a line break ends a talk entry: the rest would never be shown";
      if (longest_word() > b.columns)
        return "a word is longer than the window's line of " + std::to_string(b.columns) +
               " columns and would be cut";
      // Only scroll boxes have a line limit; talk entries may run over any number of windows.
      if (b.kind == Box::kScroll && WindowLines(tr, b.columns) > b.lines)
        return "needs " + std::to_string(WindowLines(tr, b.columns)) +
               " lines of the scroll window, which holds " + std::to_string(b.lines);
      return {};
    case Box::kLine:
    case Box::kField:
      if (tr.find_first_of("\r\n") != std::string::npos) return "a line break in a one-line text";
      // field_bytes 0 means no byte limit; with 256 a translation may use 255 bytes, counted in
      // UTF-8, where a Chinese character takes three.
      if (b.field_bytes && tr.size() > b.field_bytes - 1)
        return std::to_string(tr.size()) + " bytes, more than the " +
               std::to_string(b.field_bytes - 1) + " its field holds";
      if (platform::TextColumns(TextEncoding::kUtf8, tr) > b.columns)
        return std::to_string(platform::TextColumns(TextEncoding::kUtf8, tr)) +
               " columns, wider than the " + std::to_string(b.columns) + " of its box";
      return {};
    case Box::kTooltip: {
      if (b.field_bytes && tr.size() > b.field_bytes - 1)
        return std::to_string(tr.size()) + " bytes, more than the " +
               std::to_string(b.field_bytes - 1) + " its field holds";
      int lines = 0;
      size_t at = 0;
      while (at <= tr.size()) {
        size_t end = tr.find('\n', at);
        if (end == std::string::npos) end = tr.size();
        const int w = platform::TextColumns(TextEncoding::kUtf8, tr.substr(at, end - at));
        ++lines;
        if (w > b.columns)
          return "line " + std::to_string(lines) + " is " + std::to_string(w) +
                 " columns, wider than the " + std::to_string(b.columns) + " of its box";
        if (end == tr.size()) break;
        at = end + 1;
      }
      if (b.lines && lines > b.lines)
        return std::to_string(lines) + " lines, more than the " + std::to_string(b.lines) +
               " of its box";
      return {};
    }
  }
  return {};
}

}  // namespace po
