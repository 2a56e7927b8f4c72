#include "script/Script.h"

#include <cstdio>
#include <cstring>

#include "data/CharPoints.h"
#include "data/PackBag.h"
#include "data/SaveGame.h"
#include "data/Tables.h"
#include "platform/GameFiles.h"
#include "script/Formula.h"

int ScriptState = SCRIPT_IDLE;
int DeadSectionDue = 0;
TScript MapScript;
int32_t WatchIndex = 0, WatchValue = 0;
std::string TalkText;

void Scramble(std::vector<uint8_t>& bytes) {
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(~b);
}

bool TScript::LoadScript(const std::string& path) {
  auto bytes = GameRoot ? GameRoot->ReadAll(path) : std::nullopt;
  if (!bytes) {
    LoadBytes({});
    return false;
  }
  LoadBytes(std::move(*bytes));
  return true;
}

void TScript::LoadBytes(std::vector<uint8_t> scrambled) {
  text_ = std::move(scrambled);
  Scramble(text_);
  pos_ = line_start_ = 0;
  line_.clear();
  Tokens.clear();
  If_Top = -1;
  std::memset(If_Code, 0, sizeof If_Code);
  RanOut = false;
  NextLine();
}

void TScript::NextLine() {
  if (pos_ >= text_.size()) return;
  size_t end = pos_;
  while (end < text_.size() && text_[end] != 13 && text_[end] != 10) ++end;
  if (end >= text_.size()) {
    // A last line without a break is not read.
    pos_ = text_.size();
    return;
  }
  line_.assign(reinterpret_cast<const char*>(text_.data()) + line_start_, end - line_start_);
  pos_ = end;
  while (pos_ < text_.size() && (text_[pos_] == 13 || text_[pos_] == 10)) ++pos_;
  line_start_ = pos_;
}

namespace {
std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
}  // namespace

bool TScript::FindSection(std::string_view header) {
  const std::string_view want = TrimSpaces(header);
  for (;;) {
    if (TrimSpaces(line_) == want) return pos_ < text_.size();
    if (pos_ >= text_.size()) return false;
    NextLine();
  }
}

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
struct Command {
  const char* name;
  const char* args;
};
const Command kCommands[] = {{"end", ""},
                             {"map", "name x y dir"},
                             {"loadchar", "name id action dir x y"},
                             {"walkto", "id x y [n]"},
                             {"faceto", "id dir"},
                             {"showscreen", "flag"},
                             {"lock", "id"},
                             {"moveto", "id [x y dir [n]]"},
                             {"opentalk", ""},
                             {"closetalk", ""},
                             {"oldtalk", "line name"},
                             {"waittalk", ""},
                             {"cleartalk", ""},
                             {"setdoor", "door a kind b name x y"},
                             {"fadeout", "r g b ms"},
                             {"fadein", "r g b ms"},
                             {"subscript", "name"},
                             {"loadobj", "a b _ c d"},
                             {"loadmap", "name x y"},
                             {"freezescreen", ""},
                             {"unfreezescreen", ""},
                             {"showchar", "id"},
                             {"hidechar", "id"},
                             {"talk", "who n"},
                             {"playeff", "name a b name name name x y"},
                             {"playeffpos", "a b c d"},
                             {"showeff", "a b c"},
                             {"showeffpos", "a b c d"},
                             {"loopeff", "a b c"},
                             {"loopeffpos", "a b c d"},
                             {"playani", "a b c"},
                             {"playanipos", "a b c d"},
                             {"showani", "a b c"},
                             {"showanipos", "a b c d"},
                             {"loopani", "a b c"},
                             {"loopanipos", "a b c d"},
                             {"deleff", ""},
                             {"delani", ""},
                             {"addmapci", "n"},
                             {"submapci", "n"},
                             {"setmapci", "n"},
                             {"battle", ""},
                             {"add", "name n [m]"},
                             {"sub", "name n [m]"},
                             {"join", "n"},
                             {"leave", "n"},
                             {"if", "cond"},
                             {"else", ""},
                             {"endif", ""},
                             {"setmanci", "i n"},
                             {"scrolltalk", "who n dir"},
                             {"scrollchoose", "who map m1 m2 m3 m4 dir"},
                             {"**additem", "n"},
                             {"**delitem", "n"},
                             {"setdoorci", "a b c"},
                             {"stopeff", ""},
                             {"stopani", ""},
                             {"delay", "ms"},
                             {"delani", "n"},
                             {"cal", ""},
                             {"freechar", "id behave"},
                             {"useteleport", ""},
                             {"setteleport", "a b"},
                             {"stopteleport", "n"},
                             {"randbattle", "_ a b"},
                             {"stopbattle", ""},
                             {"shop", "id n"},
                             {"waitclick", ""},
                             {"freerange", "id x1 y1 x2 y2"},
                             {"actionchar", "id mode"},
                             {"loadbox", "name x y box dir item [a b]"},
                             {"sky", "n"},
                             {"delBox", "n"},
                             {"doorAni", "a b c d"},
                             {"mask", "n"},
                             {"showtownname", "n"},
                             {"setcloud", "a b c d e f"},
                             {"loadobjani", "a b _ c d"},
                             {"choose", "who map m1 m2 m3 m4"},
                             {"setlayer", "a b"},
                             {"hideSkyRange", "a b c d"},
                             {"popupMessage", "message ms"},
                             {"scaleobjani", "n"},
                             {"savefloor", ""},
                             {"reloadmap", ""},
                             {"LoadActionMan", "a b c d"},
                             {"AMMoveTo", "a b _ c d"},
                             {"AMStand", "_ a b"},
                             {"AMAction", "_ a b"},
                             {"EndLoadAM", ""},
                             {"**AddQuest", "n"},
                             {"**DelQuest", "n"},
                             {"AddManCI", "i n"},
                             {"SubManCI", "i n"},
                             {"playdirsound", "slot name"},
                             {"stopsound", "slot"},
                             {"RadChar", "id r"},
                             {"LoadMonster", "a b c d e f"},
                             {"objwalkto", "a b c"},
                             {"setobjactive", "a b c"},
                             {"openbox", "id"},
                             {"playbgmusic", "n"},
                             {"stopbgmusic", ""},
                             {"fademan", "a b c d"},
                             {"refill", "name"},
                             {"elseif", "cond"},
                             {"stepsnd", "kind n"},
                             {"loadstepsnd", ""},
                             {"countindex", "i v"},
                             {"pickitem", "n"},
                             {"defstepsnd", ""},
                             {"alldead", ""},
                             {"ending", ""}};
static_assert(std::size(kCommands) == 113);

constexpr int CMD_IF = 46, CMD_ELSE = 47, CMD_ENDIF = 48, CMD_ELSEIF = 105;

void ParseCondition(TScript& s, int level) {
  const int code = s.CondCode[level];
  if (code == 5) {  // formula: the rest of the line, each token followed by a space
    std::string expr;
    for (size_t i = 2; i < s.Tokens.size(); ++i) expr += s.Tokens[i] + " ";
    s.FormulaValue = EvalFormula(expr);
    return;
  }
  for (int i = 0; i < ConditionArgCount(code) && i < kArgSlots; ++i)
    s.Args[i] = static_cast<size_t>(i) + 2 < s.Tokens.size()
                    ? ParseNumber(s.Tokens[static_cast<size_t>(i) + 2])
                    : 0;
}

void ParseArgs(TScript& s, int code) {
  // Arguments named in the table fill the slots in order; a number that the line lacks is 0
  // (walkto's optional fourth is 1), a name it lacks is empty.
  std::string layout = kCommands[code].args;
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
      if (code == 13) {  // setdoor's map name, at most 15 characters
        std::memset(s.TextArg, 0, sizeof s.TextArg);
        if (present) std::strncpy(s.TextArg, s.Tokens[token].c_str(), sizeof s.TextArg - 1);
      }
    } else {
      s.Args[slot] = present ? ParseNumber(s.Tokens[token]) : (code == 3 && slot == 3 ? 1 : 0);
      ++slot;
    }
    ++token;
  }
}
}  // namespace

int CommandCode(std::string_view name) {
  const std::string folded = platform::FoldCase(name);
  for (int i = 0; i < 113; ++i)
    if (platform::FoldCase(kCommands[i].name) == folded) return i;
  return -1;
}
const char* CommandName(int code) {
  return code >= 0 && code < 113 ? kCommands[code].name : "";
}
int CommandCount() {
  return 113;
}
const char* CommandArgs(int code) {
  return code >= 0 && code < 113 ? kCommands[code].args : "";
}

int RunLine(TScript& s) {
  if (s.Tokens.empty()) return -1;
  const int c = CommandCode(s.Tokens[0]);
  if (c < 0) return -1;
  // More ifs than the stack holds are counted but do not open a level; more endifs than ifs
  // close nothing. Nothing outside the 32 levels is read or written.
  const int L = s.If_Top >= 0 && s.If_Top < kIfLevels ? s.If_Code[s.If_Top] : 0;
  if (L == 1 || L == 3) {
    if (c == CMD_IF) {
      if (s.If_Top + 1 < kIfLevels) s.If_Code[s.If_Top + 1] = 3;
      ++s.If_Top;
      return -1;
    }
    if (L == 3 && c != CMD_ENDIF) return -1;
    if (L == 1 && c != CMD_ELSE && c != CMD_ENDIF && c != CMD_ELSEIF) return -1;
  }
  switch (c) {
    case CMD_IF:
      ++s.If_Top;
      if (s.If_Top < kIfLevels) {
        s.CondCode[s.If_Top] = s.Tokens.size() > 1 ? ConditionCode(s.Tokens[1]) : -1;
        ParseCondition(s, s.If_Top);
        s.If_Code[s.If_Top] = 1;
      }
      return c;
    case CMD_ELSEIF:
      if (s.If_Top >= 0 && s.If_Top < kIfLevels) {
        s.CondCode[s.If_Top] = s.Tokens.size() > 1 ? ConditionCode(s.Tokens[1]) : -1;
        ParseCondition(s, s.If_Top);
        s.If_Code[s.If_Top] = 1;
      }
      return c;
    case CMD_ELSE:
      if (s.If_Top >= 0 && s.If_Top < kIfLevels) {
        int& code = s.If_Code[s.If_Top];
        if (code == 1)
          code = 2;
        else if (code == 2)
          code = 3;
      }
      return c;
    case CMD_ENDIF:
      if (s.If_Top >= 0) {
        if (s.If_Top < kIfLevels) s.If_Code[s.If_Top] = 0;
        --s.If_Top;
      }
      return c;
    default:
      ParseArgs(s, c);
      return c;
  }
}

bool TestCondition(const TScript& s) {
  if (s.If_Top < 0 || s.If_Top >= kIfLevels) return false;
  const int32_t* a = s.Args;
  switch (s.CondCode[s.If_Top]) {
    case 0:
      return mapci == a[0];
    case 1:
      return a[0] >= 0 && a[0] < kManciCount && manci[a[0]] == a[1];
    case 2:
      return true;
    case 3:
      return false;
    case 4:
      return a[0] <= mapci && mapci <= a[1];
    case 5:
      return s.FormulaValue != 0;
    case 6:
      return ChoiceResult == a[0];
    case 7: {
      const int index = FindItemIndex(a[0]);
      if (index < 0) return false;
      for (int32_t c : Bag.Cells)
        if (c == index) return true;
      return false;
    }
    case 8:
      return Bag.Gold >= a[0];
    case 9: {
      const int index = FindItemIndex(a[0]);
      return index >= 0 && FindRoom(index) >= 0;
    }
    case 10:
      return HeroIndex == a[0];
    case 11: {
      const int i = FindSkill(a[0]);
      return i >= 0 && SkillList[i].Learned && SkillList[i].SkillValue >= a[1];
    }
    default:
      return false;
  }
}

std::string TalkEntry(int32_t number) {
  const std::string key = std::to_string(number) + "=";
  const size_t at = TalkText.find(key);
  if (at == std::string::npos) return "";
  const size_t start = at + key.size();
  size_t end = start;
  while (end < TalkText.size() && TalkText[end] != '\r' && TalkText[end] != '\n' &&
         TalkText[end] != 0)
    ++end;
  return TalkText.substr(start, end - start);
}

std::string MapPrefix(const std::string& name) {
  std::string p = name.substr(0, 3);
  for (char& c : p)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return p;
}
