/*
 * Reads and interprets script text. LoadScript and LoadBytes unscramble a file and read its first
 * line, and NextLine keeps the current line, its position and its line number; FindSection walks
 * forward to a header. SplitLine cuts the line into tokens. RunLine applies the if-stack and fills
 * the argument slots, and TestCondition then judges the innermost condition against the game
 * session. ScriptTextProblem checks a whole text by the same line rules NextLine uses. Talk entry
 * lookup, the queue of dead sections and the map prefix round out the file.
 */
#include "script/Script.h"

#include <cstdio>
#include <cstring>

#include "data/CharPoints.h"
#include "data/GameSession.h"
#include "data/PackBag.h"
#include "data/SaveGame.h"
#include "data/Tables.h"
#include "platform/GameFiles.h"
#include "script/Formula.h"

// Complementing is its own inverse, so the same call both stores and restores: 0x41 and 0xBE swap.
void Scramble(std::vector<uint8_t>& bytes) {
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(~b);
}

// "[A]\r\nend\r\n" gives ""; "[A]\r\nx\r\n" reports that the text ends inside "[A]"; a final byte
// that is not a line break is reported at once, since NextLine never reads that line.
std::string ScriptTextProblem(std::span<const uint8_t> text) {
  constexpr uint8_t kCr = 13, kLf = 10;
  auto is_break = [&](uint8_t c) { return c == kCr || c == kLf; };
  // The first word of each line, lower-cased: a section header or "end".
  std::string last_header;
  bool ended = false, any_line = false;
  for (size_t at = 0; at < text.size();) {
    size_t end = at;
    while (end < text.size() && !is_break(text[end])) ++end;
    if (end >= text.size())
      return "ends in the middle of a line (no line break after it), which is never read";
    size_t w = at;
    while (w < end && (text[w] == ' ' || text[w] == '\t')) ++w;
    size_t we = w;
    while (we < end && text[we] != ' ' && text[we] != '\t' && text[we] != ',') ++we;
    std::string word(reinterpret_cast<const char*>(text.data()) + w, we - w);
    for (char& c : word)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // A line of only spaces or tabs does not count as a line.
    if (w < end) any_line = true;
    // A header line reopens a section and end closes it, so only the last section decides the
    // verdict.
    if (!word.empty() && word[0] == '[') {
      last_header.assign(reinterpret_cast<const char*>(text.data()) + w, end - w);
      ended = false;
    } else if (word == "end") {
      ended = true;
    }
    at = end;
    while (at < text.size() && is_break(text[at])) ++at;
  }
  if (!any_line) return "holds no lines";
  if (!last_header.empty() && !ended)
    return "ends inside its last section " + platform::PrintableName(last_header) +
           ", which has no end line";
  return {};
}

bool TScript::LoadScript(const std::string& path) {
  // Without a game root, or when the read fails, empty text is loaded; Path is set after
  // LoadBytes, which writes "(bytes)".
  auto bytes = GameRoot ? GameRoot->ReadAll(path) : std::nullopt;
  LoadBytes(bytes ? std::move(*bytes) : std::vector<uint8_t>{});
  Path = path;
  return bytes.has_value();
}

// Resets every read position and the whole if-stack, then reads the first line so Line() is ready
// at once.
void TScript::LoadBytes(std::vector<uint8_t> scrambled) {
  text_ = std::move(scrambled);
  Scramble(text_);
  pos_ = line_start_ = 0;
  next_line_number_ = 1;
  LineNumber = 0;
  Path = "(bytes)";
  line_.clear();
  Tokens.clear();
  If_Top = -1;
  std::memset(If_Code, 0, sizeof If_Code);
  DeepIf.clear();
  RanOut = false;
  NextLine();
}

void TScript::NextLine() {
  if (pos_ >= text_.size()) return;
  size_t end = pos_;
  while (end < text_.size() && text_[end] != 13 && text_[end] != 10) ++end;
  if (end >= text_.size()) {
    // A last line without a break is not read; the line before it must not be read again.
    pos_ = text_.size();
    line_.clear();
    Tokens.clear();
    return;
  }
  // The line runs from line_start_ up to the break and excludes the break itself.
  line_.assign(reinterpret_cast<const char*>(text_.data()) + line_start_, end - line_start_);
  LineNumber = next_line_number_;
  pos_ = end;
  // Blank lines between are skipped; a CR LF pair, a lone LF or a lone CR each end one line.
  while (pos_ < text_.size() && (text_[pos_] == 13 || text_[pos_] == 10)) {
    if (text_[pos_] == 10 || pos_ + 1 >= text_.size() || text_[pos_ + 1] != 10) ++next_line_number_;
    ++pos_;
  }
  line_start_ = pos_;
}

namespace {
// Trims spaces only; a tab at either end stays.
std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
}  // namespace

// Looks at the current line first and then only forward, never rewinding. A header that is the
// text's last line is not found, since no line follows it.
bool TScript::FindSection(std::string_view header) {
  const std::string_view want = TrimSpaces(header);
  for (;;) {
    if (TrimSpaces(line_) == want) return pos_ < text_.size();
    if (pos_ >= text_.size()) return false;
    NextLine();
  }
}

// Separators never make empty tokens: "[MAN 007, 002]" gives MAN, 007 and 002.
void SplitLine(TScript& s) {
  s.Tokens.clear();
  std::string cur;
  for (char c : s.Line()) {
    if (c == ' ' || c == ',' || c == '\t' || c == '[' || c == ']') {
      if (!cur.empty()) s.Tokens.push_back(std::move(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) s.Tokens.push_back(std::move(cur));
}

namespace {

// Tokens 0 and 1 are "if" and the keyword, so the arguments start at token 2.
void ParseCondition(GameSession& game, TScript& s, int level) {
  const int code = s.CondCode[level];
  if (code == 5) {  // formula: the rest of the line, each token followed by a space
    std::string expr;
    // The formula is rebuilt from its tokens, so commas and repeated spaces in the line become
    // single spaces.
    for (size_t i = 2; i < s.Tokens.size(); ++i) expr += s.Tokens[i] + " ";
    s.FormulaValue = EvalFormula(game, expr);
    return;
  }
  for (int i = 0; i < ConditionArgCount(code) && i < kArgSlots; ++i)
    s.Args[i] = static_cast<size_t>(i) + 2 < s.Tokens.size()
                    ? ParseNumber(s.Tokens[static_cast<size_t>(i) + 2])
                    : 0;
}

// Tokens start at 1, after the command word. Each layout word uses one token, but only number
// words take a slot: with a layout of three number words, "moveto 3 10" gives 3, 10 and 0.
void ParseArgs(TScript& s, int code) {
  // Arguments named in the table fill the slots in order; a number that the line lacks is 0
  // (walkto's optional fourth is 1), a name it lacks is empty.
  const std::string layout = CommandArgs(code);
  int slot = 0;
  size_t token = 1;
  for (size_t i = 0; i < layout.size() && slot < kArgSlots;) {
    while (i < layout.size() && (layout[i] == ' ' || layout[i] == '[' || layout[i] == ']')) ++i;
    size_t j = i;
    while (j < layout.size() && layout[j] != ' ' && layout[j] != '[' && layout[j] != ']') ++j;
    if (j == i) break;
    const std::string word = layout.substr(i, j - i);
    i = j;
    const bool present = token < s.Tokens.size();
    if (word == "name") {
      if (code == ToInt(Cmd::SetDoor)) {  // the door's map name, at most 15 characters
        std::memset(s.TextArg, 0, sizeof s.TextArg);
        if (present) std::strncpy(s.TextArg, s.Tokens[token].c_str(), sizeof s.TextArg - 1);
      }
    } else {
      s.Args[slot] = present ? ParseNumber(s.Tokens[token])
                             : (code == ToInt(Cmd::WalkTo) && slot == 3 ? 1 : 0);
      ++slot;
    }
    ++token;
  }
}
}  // namespace

// Level 33 maps to DeepIf[1]; DeepIf grows with zeros on demand.
int& TScript::LevelCode(int level) {
  if (level < kIfLevels) return If_Code[level];
  const size_t deep = static_cast<size_t>(level - kIfLevels);
  if (DeepIf.size() <= deep) DeepIf.resize(deep + 1, 0);
  return DeepIf[deep];
}

int RunLine(GameSession& game, TScript& s) {
  if (s.Tokens.empty()) return -1;
  const int c = CommandCode(s.Tokens[0]);
  if (c < 0) return -1;
  const Cmd cmd = static_cast<Cmd>(c);
  // Levels past the 32 the stack holds keep no condition: an if opened there is false, and one
  // inside a skipped branch is skipped whole, as on any other level. More endifs than ifs close
  // nothing.
  const int L = s.If_Top >= 0 ? s.LevelCode(s.If_Top) : 0;
  // Codes: 1 is still looking for a true branch, 2 is running the taken branch, and 3 skips to
  // endif. In a skipped region a nested if only pushes a 3, so its endif pops the right level.
  if (L == 1 || L == 3) {
    if (cmd == Cmd::If) {
      ++s.If_Top;
      s.LevelCode(s.If_Top) = 3;
      return -1;
    }
    if (L == 3 && cmd != Cmd::EndIf) return -1;
    if (L == 1 && cmd != Cmd::Else && cmd != Cmd::EndIf && cmd != Cmd::ElseIf) return -1;
  }
  switch (cmd) {
    case Cmd::If:
      ++s.If_Top;
      s.LevelCode(s.If_Top) = 1;
      if (s.If_Top < kIfLevels) {
        s.CondCode[s.If_Top] = s.Tokens.size() > 1 ? ConditionCode(s.Tokens[1]) : -1;
        ParseCondition(game, s, s.If_Top);
      }
      return c;
    case Cmd::ElseIf:
      if (s.If_Top >= 0) {
        // Past the fixed stack no condition is read: a taken branch (2) only turns to skip (3).
        int& code = s.LevelCode(s.If_Top);
        if (s.If_Top < kIfLevels) {
          s.CondCode[s.If_Top] = s.Tokens.size() > 1 ? ConditionCode(s.Tokens[1]) : -1;
          ParseCondition(game, s, s.If_Top);
          code = 1;
        } else if (code == 2) {
          code = 3;
        }
      }
      return c;
    case Cmd::Else:
      if (s.If_Top >= 0) {
        int& code = s.LevelCode(s.If_Top);
        // At 1 no branch has been taken, so the else branch runs (2); after a taken branch it
        // skips (3).
        if (code == 1)
          code = 2;
        else if (code == 2)
          code = 3;
      }
      return c;
    case Cmd::EndIf:
      if (s.If_Top >= 0) {
        // Clears the level and trims DeepIf back, so a later if at this depth starts from 0.
        s.LevelCode(s.If_Top) = 0;
        if (s.If_Top >= kIfLevels) s.DeepIf.resize(static_cast<size_t>(s.If_Top - kIfLevels));
        --s.If_Top;
      }
      return c;
    default:
      ParseArgs(s, c);
      return c;
  }
}

// Only levels inside the fixed stack hold a condition; deeper ones read false.
bool TestCondition(GameSession& game, const TScript& s, int32_t choice) {
  if (s.If_Top < 0 || s.If_Top >= kIfLevels) return false;
  const int32_t* a = s.Args;
  switch (s.CondCode[s.If_Top]) {
    case 0:
      return game.Mapci == a[0];
    case 1:
      return a[0] >= 0 && a[0] < kManciCount && game.Manci[a[0]] == a[1];
    case 2:
      return true;
    case 3:
      return false;
    case 4:
      // Inclusive: arguments 3 and 7 hold for Mapci from 3 to 7.
      return a[0] <= game.Mapci && game.Mapci <= a[1];
    case 5:
      return s.FormulaValue != 0;
    case 6:
      return choice == a[0];
    case 7: {
      // Arguments name items by id, while the bag cells hold table indexes, so the id is first
      // turned into its index.
      const int index = FindItemIndex(a[0]);
      if (index < 0) return false;
      for (int32_t c : game.Bag.Cells)
        if (c == index) return true;
      return false;
    }
    case 8:
      return game.Bag.Gold >= a[0];
    case 9: {
      const int index = FindItemIndex(a[0]);
      return index >= 0 && FindRoom(game, index) >= 0;
    }
    case 10:
      return game.HeroIndex == a[0];
    case 11: {
      const int i = FindSkill(game, a[0]);
      return i >= 0 && game.Skills[i].Learned && game.Skills[i].SkillValue >= a[1];
    }
    default:
      return false;
  }
}

// The first matching line wins. For n = 1 in "11=a\n1=b", the "1=" inside "11=" follows a digit
// and is skipped, so the entry is "b". An entry ends at CR, LF or NUL.
bool FindTalkEntry(std::string_view text, int32_t n, std::string_view* entry) {
  const std::string key = std::to_string(n) + "=";
  for (size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1)) {
    if (at != 0 && text[at - 1] != '\n' && text[at - 1] != '\r') continue;
    const size_t start = at + key.size();
    size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n' && text[end] != 0) ++end;
    *entry = text.substr(start, end - start);
    return true;
  }
  return false;
}

void ScriptRun::QueueDeadSection(int n) {
  // The queue is capped at 256; any further section is dropped.
  if (dead_queue_.size() < 256) dead_queue_.push_back(n);
}

bool ScriptRun::TakeDeadSection(int* n) {
  if (dead_queue_.empty()) return false;
  *n = dead_queue_.front();
  dead_queue_.pop_front();
  return true;
}

// A name shorter than three characters gives a shorter prefix: "ab" gives "AB".
std::string MapPrefix(const std::string& name) {
  std::string p = name.substr(0, 3);
  for (char& c : p)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return p;
}
