// scp decode | encode | lint, and eval: the story scripts for people who write them.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>

#include "data/GameSession.h"
#include "data/Messages.h"
#include "data/SaveGame.h"
#include "platform/Big5.h"
#include "platform/GameFiles.h"
#include "platform/Random.h"
#include "script/Formula.h"
#include "script/Script.h"
#include "tools/Commands.h"
#include "tools/po/Typography.h"

namespace fs = std::filesystem;

namespace tools {
namespace {

// Printed to stdout for an explicit --help and to stderr when arguments are missing or wrong; see
// ScpCommand.
const char kHelp[] =
    "usage: meridian-tool scp decode IN OUT [--utf8]\n"
    "       meridian-tool scp encode IN OUT [--utf8]\n"
    "       meridian-tool scp lint FILE.SCP... [--root DIR]\n"
    "       meridian-tool eval FORMULA [--mapci N] [--manci I=V]... [--seed N]\n"
    "decode turns a stored (scrambled) script into plain Big5 text, or UTF-8 with --utf8;\n"
    "encode does the reverse (--utf8: the input is UTF-8 and is converted to Big5 first).\n"
    "lint reads stored scripts and reports, with file and line: section headers the engine\n"
    "can never find, words one or two letters away from a command name, if/elseif/else/endif\n"
    "out of balance in a section, sections without end, talk entries missing from the map's\n"
    "_Talk.SCP, choose messages missing from Data\\Message, and the typography of the texts that\n"
    "talk, scrolltalk, choose and add quest show, cut as their window cuts them: a half-width\n"
    "',' or ':' in Chinese, a line or page starting with punctuation, a talk page ending inside a\n"
    "phrase. Exit 1 when anything is found.\n"
    "It also warns (without changing the exit code) of a box section that adds an item outside\n"
    "an 'if hasspace' of that item: with a full bag the box is opened and its item lost.\n"
    "eval prints the value of a formula as a script's formula condition computes it.\n";

// Reads a whole file and, when that fails, prints the reader's error through Fail; the caller only
// gets an empty optional back and must return kBadInput itself.
std::optional<std::vector<uint8_t>> Read(const std::string& path) {
  std::string error;
  auto b = platform::ReadFileBytes(path, &error);
  if (!b) Fail(kBadInput, error);
  return b;
}

// Serves both directions: args[0] is the verb, args[1] the input, args[2] the output, and an
// optional args[3] must be exactly "--utf8"; four arguments with any other last word fall through
// to the usage failure. The same Scramble call unscrambles and scrambles, so it is applied exactly
// once either way.
int Code(const std::vector<std::string>& args, bool decode) {
  const bool utf8 = args.size() == 4 && args[3] == "--utf8";
  if (args.size() != 3 && !utf8) return Fail(kBadUsage, "scp decode|encode IN OUT [--utf8]");
  auto bytes = Read(args[1]);
  if (!bytes) return kBadInput;
  if (decode) {
    // Decode unscrambles first and converts afterwards, because the stored bytes are scrambled
    // Big5 and the conversion needs the plain text.
    Scramble(*bytes);
    if (utf8) {
      const std::string text = platform::Big5ToUtf8(std::string(bytes->begin(), bytes->end()));
      bytes->assign(text.begin(), text.end());
    }
  } else {
    // Encode runs in the mirror order: the text has to be Big5 before Scramble turns it into
    // stored bytes.
    if (utf8) {
      const std::string text = platform::Utf8ToBig5(std::string(bytes->begin(), bytes->end()));
      bytes->assign(text.begin(), text.end());
    }
    Scramble(*bytes);
  }
  std::string error;
  // A failed write is reported as bad input, exit 1.
  if (!platform::WriteFileAtomic(args[2], *bytes, &error)) return Fail(kBadInput, error);
  return kDone;
}

// Edit distance, where each insertion, deletion or substitution costs one, computed with two
// rolling rows instead of the whole table. Example: "tlak" against "talk" needs two substitutions,
// so the result is 2; swapping two neighbouring letters always costs two here.
int Distance(const std::string& a, const std::string& b) {
  std::vector<int> prev(b.size() + 1), cur(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) prev[j] = static_cast<int>(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    cur[0] = static_cast<int>(i);
    for (size_t j = 1; j <= b.size(); ++j)
      cur[j] =
          std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
    // After the swap prev holds row i, so when the loop ends prev[b.size()] is the distance for
    // all of a; with an empty a the loop never runs and the result is b.size().
    std::swap(prev, cur);
  }
  return prev[b.size()];
}

std::vector<std::string> Lines(const std::string& text) {
  // Line numbers as an editor counts them: CR LF, LF or CR ends a line. (The game's own line
  // walk folds blank lines away, so it cannot number lines for a report.)
  std::vector<std::string> out;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // A CR directly followed by LF is one break, so "a\r\nb" gives two lines, not three with an
      // empty one between them.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      // Blank lines are kept as empty strings so that the lines after them keep their numbers.
      out.push_back(cur);
      cur.clear();
      continue;
    }
    cur += c;
  }
  // The \x01 byte marks that line for LintScripts, which strips it and reports it; text that ends
  // in a break adds no empty last line.
  if (!cur.empty()) out.push_back(cur + "\x01");  // a last line without a break is never read
  return out;
}

// The tokens of one line, cut by the game's own script lexer, so the check sees what the game
// sees.
std::vector<std::string> Split(const std::string& line) {
  // A line break is appended so the lexer sees one complete line.
  std::vector<uint8_t> bytes(line.begin(), line.end());
  bytes.push_back('\n');
  Scramble(bytes);  // LoadBytes takes the text as stored
  TScript s;
  s.LoadBytes(std::move(bytes));
  // The result is read from s.Tokens after SplitLine(s) has run on the loaded line.
  SplitLine(s);
  return std::move(s.Tokens);
}

// True when s has at least at_least characters and all of them are ASCII digits: "12" fails a
// three-digit check, "0012" passes a four-digit one.
bool Digits(const std::string& s, size_t at_least) {
  return s.size() >= at_least &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The items a box section's open branches have checked room for: one entry an open if, holding
// the item number of its branch's "hasspace" condition (−1 for another condition or an else).
class RoomGuards {
 public:
  // An if pushes the item its condition checks room for, or -1, so the stack depth follows the
  // nesting of ifs.
  void If(const std::vector<std::string>& tokens) { open_.push_back(Guarded(tokens)); }
  void ElseIf(const std::vector<std::string>& tokens) {
    // An elseif opens a new branch of the same if, so its guard replaces the previous branch's:
    // after "if hasspace 5 ... elseif X", an "add item 5" is not covered. Ignored when no if is
    // open.
    if (!open_.empty()) open_.back() = Guarded(tokens);
  }
  void Else() {
    // The else branch runs only where the earlier conditions failed, so it covers no item.
    if (!open_.empty()) open_.back() = -1;
  }
  void EndIf() {
    // A stray endif with nothing open is ignored here; the lint reports it separately.
    if (!open_.empty()) open_.pop_back();
  }
  // Any open level counts, so an add nested several ifs deep inside "if hasspace N" is covered for
  // N. Example: with open_ = {7, -1}, item 7 is covered and item 8 is not.
  bool Covers(int32_t item) const {
    return std::find(open_.begin(), open_.end(), item) != open_.end();
  }

 private:
  // Only the "hasspace" condition, compared after FoldCase, guards an item, and its number is
  // taken from tokens[2]; any other condition, or "if hasspace" with no number, gives -1.
  static int32_t Guarded(const std::vector<std::string>& tokens) {
    return tokens.size() >= 3 && platform::FoldCase(tokens[1]) == "hasspace"
               ? ParseNumber(tokens[2])
               : -1;
  }
  // One entry per open if, innermost last.
  std::vector<int32_t> open_;
};

// Each file is unscrambled, cut into lines numbered as an editor numbers them, and checked line by
// line, with the current section's state kept in sec. Problems go through report and are counted;
// warnings are printed without counting. Returns kBadInput when any problem was reported and kDone
// otherwise.
int LintScripts(const std::vector<std::string>& files, const fs::path& root) {
  int problems = 0;
  auto report = [&](const std::string& where, int line, const std::string& what) {
    std::printf("%s:%d: %s\n", where.c_str(), line, what.c_str());
    ++problems;
  };
  // What works but is likely a mistake: said, and the script still passes.
  auto warn = [](const std::string& where, int line, const std::string& what) {
    std::printf("%s:%d: warning: %s\n", where.c_str(), line, what.c_str());
  };
  // The message files come from the game root, not from the scripts' folder; without
  // Data\Message.idx the index stays empty and every choice message is reported as missing.
  platform::GameFiles game(root);
  std::vector<MessageIndexEntry> messages;
  if (auto idx = game.ReadAll("Data\\Message.idx")) messages = ParseMessageIndex(*idx);
  // Without Message.dat, message_text yields "" even where FindMessageEntry finds the number, so
  // the typography check then gets an empty text.
  const auto message_dat = game.ReadAll("Data\\Message.dat");
  // A message's Big5 text, "" when it is not there.
  auto message_text = [&](int32_t number) -> std::string {
    const int at = FindMessageEntry(messages, number);
    if (at < 0 || !message_dat) return {};
    // Record passes through uint32_t before widening, so a negative record becomes a huge offset
    // that fails the size check below instead of pointing before the data.
    const uint64_t offset =
        uint64_t{static_cast<uint32_t>(messages[static_cast<size_t>(at)].Record)} *
        kMessageRecordSize;
    if (offset + kMessageRecordSize > message_dat->size()) return {};
    // The text starts 4 bytes into the record and runs to its first NUL or to the record's end.
    // Example: record 3 reads from 3 * kMessageRecordSize + 4.
    const char* rec = reinterpret_cast<const char*>(message_dat->data() + offset + 4);
    return std::string(rec, strnlen(rec, kMessageRecordSize - 4));
  };
  // The typography of a text where this command shows it.
  auto typeset = [&](const std::string& where, int line, const std::string& what,
                     std::string_view text, TextBox box) {
    // Each fault becomes one counted problem, prefixed with what was checked, such as "talk entry
    // 305: ...".
    for (const std::string& fault : TypographyFaults(text, box))
      report(where, line, what + ": " + fault);
  };
  for (const std::string& file : files) {
    auto bytes = Read(file);
    // A file that cannot be read stops the whole lint with kBadInput, after the reports for the
    // files before it have already been printed.
    if (!bytes) return kBadInput;
    // The text is plain Big5 from here on; Split scrambles each line again for the game's lexer.
    Scramble(*bytes);
    const std::string text(bytes->begin(), bytes->end());
    const std::string base = fs::path(file).filename().string();
    // The talk file of the map the script belongs to: the same prefix, "_Talk.SCP".
    std::string talk;
    // Stays false when no talk file is found, and every talk and scrolltalk line of the script is
    // then reported.
    bool have_talk = false;
    // Only names with '_' as their fourth character have a map prefix: for "ABC_X.SCP" the search
    // is for "ABC_Talk.SCP", with both names compared after FoldCase, so the name's case on disk
    // does not matter.
    if (base.size() > 4 && base[3] == '_') {
      const fs::path dir = fs::path(file).parent_path();
      // The error_code form keeps a missing or unreadable folder from throwing; the loop then sees
      // no entries.
      std::error_code ec;
      for (const auto& e : fs::directory_iterator(dir.empty() ? "." : dir, ec)) {
        const std::string n = platform::FoldCase(e.path().filename().string());
        if (n == platform::FoldCase(base.substr(0, 3) + "_Talk.SCP")) {
          // An unreadable talk file counts as absent. If two names fold to the same name, the last
          // one read wins.
          if (auto t = platform::ReadFileBytes(e.path())) {
            Scramble(*t);
            talk.assign(t->begin(), t->end());
            have_talk = true;
          }
        }
      }
    }
    const auto lines = Lines(text);
    // State of the section being read: its header's line, how many ifs are open, whether an end
    // was seen, whether a section is open at all, whether it is a box section, and the hasspace
    // guards of its open ifs.
    struct Section {
      int line = 0;
      int depth = 0;
      bool has_end = false;
      bool open = false;
      bool box = false;
      RoomGuards guards;
    } sec;
    // Ends the open section at line `at`. Ifs left open are reported at the header's line and a
    // missing end at `at`, then every field is reset, guards included. Does nothing when no
    // section is open.
    auto close = [&](int at) {
      if (!sec.open) return;
      if (sec.depth != 0)
        report(file, sec.line,
               "if and endif out of balance in this section (" + std::to_string(sec.depth) +
                   " open at its end)");
      if (!sec.has_end) report(file, at, "the section above runs off its end without end");
      sec = {};
    };
    const bool sectioned = base.find('_') != std::string::npos;
    if (!sectioned) sec.open = true, sec.line = 1;
    for (size_t i = 0; i < lines.size(); ++i) {
      const int n = static_cast<int>(i) + 1;
      std::string line = lines[i];
      // The marker from Lines is removed before tokenising so it never becomes part of a token.
      if (!line.empty() && line.back() == '\x01') {
        line.pop_back();
        report(file, n, "the last line has no line break, so it is never read");
      }
      const auto tokens = Split(line);
      // Blank lines and lines of only spaces give no tokens and are skipped.
      if (tokens.empty()) continue;
      // Section headers.
      const size_t first = line.find_first_not_of(" \t");
      // A header is a line whose first non-blank character is '[' with a ']' somewhere in it,
      // unless its first token is a command name; that first token is then the word inside the
      // brackets as the lexer cuts it.
      if (first != std::string::npos && line[first] == '[' && line.find(']') != std::string::npos &&
          CommandCode(tokens[0]) < 0) {
        if (line.find('\t') != std::string::npos)
          report(file, n, "a tab in a header line: the header is never found");
        // Only spaces are trimmed. Spaces before and after the brackets are allowed, but a double
        // space or a space next to a bracket is reported: "[MAN  001 002]" and "[ BOX 0001]" are
        // both reported.
        std::string trimmed = line;
        while (!trimmed.empty() && trimmed.front() == ' ') trimmed.erase(trimmed.begin());
        while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
        if (trimmed.find("  ") != std::string::npos || trimmed.find("[ ") != std::string::npos ||
            trimmed.find(" ]") != std::string::npos)
          report(file, n, "extra spaces in a header: the header is never found");
        // The five known header words must be written in upper case, so "Man" is reported as
        // needing "MAN".
        std::string upper = tokens[0];
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const bool known = upper == "MAN" || upper == "DEAD" || upper == "BOX" || upper == "DOOR" ||
                           upper == "EVENT";
        if (known && upper != tokens[0])
          report(file, n, "header word " + tokens[0] + " must be " + upper);
        // Only the digits are counted: "[MAN 1 2]" fails and "[MAN 0001 002]" passes.
        if (upper == "MAN" &&
            (tokens.size() != 3 || !Digits(tokens[1], 3) || !Digits(tokens[2], 3)))
          report(file, n, "a person's header is [MAN nnn nnn], numbers of at least three digits");
        if (upper == "DEAD" && (tokens.size() != 2 || !Digits(tokens[1], 3)))
          report(file, n, "a dead header is [DEAD nnn], a number of at least three digits");
        if (upper == "BOX" && (tokens.size() != 2 || !Digits(tokens[1], 4)))
          report(file, n, "a box header is [BOX nnnn], a number of at least four digits");
        // For door and event headers only the third token is checked as a number; tokens[1] names
        // the map and may be anything.
        if ((upper == "DOOR" || upper == "EVENT") && (tokens.size() != 3 || !Digits(tokens[2], 2)))
          report(
              file, n,
              "a door or event header is [" + upper + " MAP nn], a number of at least two digits");
        // Any other one-word header is a map section, whose name must already be upper case. Only
        // ASCII a-z are raised, so Big5 bytes are left alone, and headers of several unknown words
        // pass without checks.
        if (!known && tokens.size() == 1) {
          std::string up = tokens[0];
          for (char& c : up)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
          if (up != tokens[0])
            report(file, n, "a map section header is the upper-cased map name [" + up + "]");
        }
        // The previous section is closed at the new header's line, so a missing end is reported
        // there.
        close(n);
        sec.open = true;
        sec.line = n;
        // Only box sections get the hasspace warning below.
        sec.box = upper == "BOX";
        continue;
      }
      const int code = CommandCode(tokens[0]);
      // Neither a header nor a command: the line is a note.
      if (code < 0) {
        // Notes are allowed; a word close to a command name is probably a typing slip.
        const std::string word = platform::FoldCase(tokens[0]);
        // Only words of three or more ASCII letters are compared; words with digits or other bytes
        // stay notes.
        if (tokens[0].size() >= 3 && std::all_of(tokens[0].begin(), tokens[0].end(), [](char c) {
              return std::isalpha(static_cast<unsigned char>(c)) != 0;
            })) {
          for (int c = 0; c < CommandCount(); ++c) {
            const std::string name = platform::FoldCase(CommandName(c));
            // Command names shorter than four letters are skipped, since almost any short word
            // would match one. The first name within distance 2 is suggested and counted as a
            // problem, not a warning; "tlak" is within 2 of "talk".
            if (name.size() >= 4 && Distance(word, name) <= 2) {
              report(file, n,
                     "\"" + tokens[0] + "\" is no command; did you mean " + CommandName(c) + "?");
              break;
            }
          }
        }
        continue;
      }
      const Cmd cmd = static_cast<Cmd>(code);
      // Reported once per run of nesting, when the depth first reaches kIfLevels + 1; deeper ifs
      // in the same run are not reported again.
      if (cmd == Cmd::If && ++sec.depth == kIfLevels + 1)
        report(file, n,
               "if nested " + std::to_string(sec.depth) + " deep: past " +
                   std::to_string(kIfLevels) + " levels an if is always false");
      if (cmd == Cmd::EndIf) --sec.depth;
      if ((cmd == Cmd::Else || cmd == Cmd::ElseIf) && sec.depth <= 0)
        report(file, n, std::string(CommandName(code)) + " without an open if");
      // After a stray endif the depth goes back to 0, so the lines that follow are not judged
      // against a negative count.
      if (cmd == Cmd::EndIf && sec.depth < 0) {
        report(file, n, "endif without an open if");
        sec.depth = 0;
      }
      // Both if and elseif need a known condition word in tokens[1]; a bare "if" counts as
      // unknown.
      if ((cmd == Cmd::If || cmd == Cmd::ElseIf) &&
          (tokens.size() < 2 || ConditionCode(tokens[1]) < 0))
        report(file, n,
               "unknown condition" +
                   (tokens.size() > 1 ? " \"" + tokens[1] + "\"" : std::string()) +
                   ": it is always false");
      if (cmd == Cmd::End) sec.has_end = true;
      // The guards follow the same if, elseif, else and endif lines as the depth, so a box's add
      // is judged against the branches open at that line.
      if (cmd == Cmd::If) sec.guards.If(tokens);
      if (cmd == Cmd::ElseIf) sec.guards.ElseIf(tokens);
      if (cmd == Cmd::Else) sec.guards.Else();
      if (cmd == Cmd::EndIf) sec.guards.EndIf();
      // Only "add item N" in a box section is checked. N is compared as a number, so "0012" and
      // "12" match.
      if (sec.box && cmd == Cmd::Add && tokens.size() >= 3 &&
          platform::FoldCase(tokens[1]) == "item" && !sec.guards.Covers(ParseNumber(tokens[2])))
        warn(file, n,
             "this box section adds item " + tokens[2] + " outside an 'if hasspace " + tokens[2] +
                 "': with a full bag the box is opened and the item lost");
      // tokens[2] is the entry number in the map's talk file; an entry that is there with empty
      // text is reported as missing too. Scrolltalk is typeset in the scroll box, talk in the talk
      // box.
      if ((cmd == Cmd::Talk || cmd == Cmd::ScrollTalk) && tokens.size() >= 3) {
        const int32_t entry = ParseNumber(tokens[2]);
        std::string_view found;
        if (!have_talk || !FindTalkEntry(talk, entry, &found) || found.empty())
          report(file, n, "talk entry " + std::to_string(entry) + " is not in the map's _Talk.SCP");
        else
          typeset(file, n, "talk entry " + std::to_string(entry), found,
                  cmd == Cmd::Talk ? kTalkBox : kScrollBox);
      }
      if (cmd == Cmd::Choose || cmd == Cmd::ScrollChoose) {
        // At most four message numbers, in tokens 3 to 6; 0 marks an unused slot and is skipped.
        for (size_t k = 3; k < tokens.size() && k < 7; ++k) {
          const int32_t m = ParseNumber(tokens[k]);
          if (m != 0 && FindMessageEntry(messages, m) < 0)
            report(file, n, "choice message " + std::to_string(m) + " is not in Data\\Message");
          else if (m != 0)
            typeset(file, n, "choice message " + std::to_string(m), message_text(m), kScrollBox);
        }
      }
      // Quest texts get no missing-message report; a missing message just reaches the typography
      // check as an empty text.
      if (cmd == Cmd::Add && tokens.size() >= 3 && platform::FoldCase(tokens[1]) == "quest") {
        const int32_t m = ParseNumber(tokens[2]);
        typeset(file, n, "quest log message " + std::to_string(m), message_text(m), kQuestBox);
      }
      // The layout's words before the first '[' are the arguments a line must give, and the
      // bracketed ones are optional. Example: "A B [C]" needs 2, so a line with one argument is
      // reported.
      const std::string layout = CommandArgs(code);
      size_t needed = 0;
      for (size_t k = 0, words = 0; k < layout.size(); ++k) {
        if (layout[k] == '[') break;
        if (layout[k] != ' ' && (k == 0 || layout[k - 1] == ' ')) needed = ++words;
      }
      // StepSnd with -1 as its only argument is accepted even when the layout asks for more.
      const bool reset_steps =
          cmd == Cmd::StepSnd && tokens.size() == 2 && ParseNumber(tokens[1]) == -1;
      // Commands with codes 46 and 105 are never checked for their argument count. tokens holds at
      // least the command here, so tokens.size() - 1 cannot wrap.
      if (code != 46 && code != 105 && !reset_steps && tokens.size() - 1 < needed)
        report(file, n,
               std::string(CommandName(code)) + " takes " + layout + "; this line gives " +
                   std::to_string(tokens.size() - 1));
    }
    // The last section is closed at the number of the last line.
    close(static_cast<int>(lines.size()));
  }
  return problems ? kBadInput : kDone;
}

namespace {

// Every argument that is not one of the three options, or the value after one, becomes part of the
// formula, joined with single spaces in the order given: "A --seed 7 B" evaluates "A B" with seed
// 7. The options set fields of a GameSession made here, so only what the command line gives is
// set.
int Eval(const std::vector<std::string>& args) {
  std::string formula;
  GameSession game;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // from_chars must consume the whole string, so "12x", "" and a leading '+' are refused, while
    // "-5" is accepted.
    auto number = [&](const std::string& s, int32_t& out) {
      auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
      return ec == std::errc() && p == s.data() + s.size();
    };
    if (a == "--mapci" || a == "--seed" || a == "--manci") {
      if (i + 1 >= args.size()) return Fail(kBadUsage, a + " needs a value");
      const std::string v = args[++i];
      int32_t n = 0, k = 0;
      if (a == "--manci") {
        const size_t eq = v.find('=');
        // I=V splits at the first '=': "3=-5" sets Manci[3] to -5, while "3", "x=1" or an index
        // outside 0..kManciCount-1 is a usage error.
        if (eq == std::string::npos || !number(v.substr(0, eq), k) ||
            !number(v.substr(eq + 1), n) || k < 0 || k >= kManciCount)
          return Fail(kBadUsage, "--manci takes I=V with I from 0 to 3999");
        game.Manci[k] = n;
      } else if (!number(v, n)) {
        return Fail(kBadUsage, a + " takes a number");
      } else if (a == "--mapci") {
        // A later --mapci replaces an earlier one; --manci may repeat for different indexes.
        game.Mapci = n;
      } else {
        // A negative seed wraps through the uint32_t cast, so -1 seeds 4294967295. The generator
        // is seeded before EvalFormula runs.
        platform::SeedRandom(static_cast<uint32_t>(n));
      }
    } else {
      formula += (formula.empty() ? "" : " ") + a;
    }
  }
  if (formula.empty()) return Fail(kBadUsage, "eval needs a formula");
  // The value is printed as a plain decimal integer on stdout.
  std::printf("%d\n", EvalFormula(game, formula));
  return kDone;
}

}  // namespace

// Shared entry for "scp" and "eval". With no arguments the help goes to stderr with kBadUsage;
// with --help it goes to stdout with kDone.
int ScpCommand(const std::string& cmd, const std::vector<std::string>& all) {
  if (all.empty() || all[0] == "--help") {
    std::fputs(kHelp, all.empty() ? stderr : stdout);
    return all.empty() ? kBadUsage : kDone;
  }
  // eval reads its own options and goes straight to Eval, before any --root is looked at.
  if (cmd == "eval") return Eval(all);
  std::vector<std::string> args;
  std::optional<fs::path> root;
  // TakeRootOption moves --root DIR out of the arguments; of the verbs here only lint uses the
  // root, to find Data\Message.
  if (!TakeRootOption(all, args, root)) return kBadUsage;
  if (args.empty()) {
    std::fputs(kHelp, stderr);
    return kBadUsage;
  }
  if (args[0] == "decode") return Code(args, true);
  if (args[0] == "encode") return Code(args, false);
  // lint needs at least one file; "scp lint" alone falls through to the help on stderr.
  if (args[0] == "lint" && args.size() >= 2)
    return LintScripts(std::vector<std::string>(args.begin() + 1, args.end()),
                       GameRootFolder(root));
  std::fputs(kHelp, stderr);
  return kBadUsage;
}

}  // namespace tools
