// The built demo game checked whole: every script lints clean, meridian-tool reads every file,
// every name the game will look up is there, and every file is looked up by some name.
//
// The names come from where the game takes them: the engine's own sources (the fixed names it
// loads, the figures and movies it opens by name, its numbered-file patterns), the scripts
// walked with the engine's lexer and command table, the maps and people read with the engine's
// readers, and the sound numbers of the tables read through their field descriptions.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/CharPoints.h"
#include "data/SkillCatalogue.h"
#include "data/Tables.h"
#include "gfx/ResourcePack.h"
#include "map/Map.h"
#include "map/MapFile.h"
#include "platform/GameFiles.h"
#include "script/Commands.h"
#include "script/Script.h"
#include "support/GameRun.h"

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = MERIDIAN_DEMO_ROOT;
const fs::path kSource = MERIDIAN_SOURCE_DIR;

// The root's files as the game names them ("Data\Anm\Hit.Anm"). Save\ is left out: it is the
// player's, starts empty, and holds what runs of the game wrote. So is Lang\: each language pack
// stands in for root files of the same names and is checked against its translations instead.
std::vector<std::string> RootFiles() {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(kRoot)) {
    if (!e.is_regular_file()) continue;
    std::string name = fs::relative(e.path(), kRoot).generic_string();
    if (name.rfind("Save/", 0) == 0 || name.rfind("Lang/", 0) == 0) continue;
    for (char& c : name)
      if (c == '/') c = '\\';
    out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string Slashes(std::string name) {
  for (char& c : name)
    if (c == '\\') c = '/';
  return name;
}

// meridian-tool with the arguments, in `working_dir` when one is given, what it printed on stdout
// and stderr together in the result's `out`. The run's files go to the system's temporary folder,
// named apart from every other run's, also of this suite's tests run side by side.
test_support::RunResult RunTool(const std::vector<std::string>& args,
                                const fs::path& working_dir = {}) {
  return test_support::GameRun(MERIDIAN_TOOL, fs::temp_directory_path())
      .Args(args)
      .WorkingDir(working_dir)
      .MergeOutput()
      .Run();
}

TEST(DemoIntegrity, EveryScriptLintsClean) {
  std::vector<std::string> args = {"scp", "lint"};
  for (const auto& name : RootFiles())
    if (name.rfind("Script\\", 0) == 0) args.push_back((kRoot / Slashes(name)).string());
  args.insert(args.end(), {"--root", kRoot.string()});
  const test_support::RunResult r = RunTool(args);
  EXPECT_EQ(r.exit, test_support::Exited(0)) << r.out;
}

TEST(DemoIntegrity, TheToolReadsEveryFile) {
  const auto files = RootFiles();
  // Two runs side by side, each over half the files: the figures take a while to decode. The
  // names are given from inside the root, as a modder there would.
  std::vector<std::string> args[2] = {{"check", "--root", "."}, {"check", "--root", "."}};
  for (size_t i = 0; i < files.size(); ++i) args[i % 2].push_back(Slashes(files[i]));
  auto second = std::async(std::launch::async, [&] { return RunTool(args[1], kRoot); });
  const test_support::RunResult runs[2] = {RunTool(args[0], kRoot), second.get()};
  const std::string out = runs[0].out + runs[1].out;
  EXPECT_EQ(runs[0].exit, test_support::Exited(0)) << runs[0].out;
  EXPECT_EQ(runs[1].exit, test_support::Exited(0)) << runs[1].out;
  // One line a file says what was read.
  for (const auto& name : files)
    EXPECT_NE(out.find(Slashes(name) + ": "), std::string::npos)
        << Slashes(name) << ": the tool said nothing of it\n"
        << out;
}

// One name the game looks up, and the first place that names it.
struct Lookup {
  std::string where;
  bool required = true;  // missing is a fault; otherwise the game goes on without it
};

class Names {
 public:
  void Add(const std::string& name, const std::string& where, bool required = true) {
    auto [it, added] = names_.try_emplace(platform::FoldCase(name), Lookup{where, required});
    if (!added && required && !it->second.required) it->second = {where, true};
    if (added) order_.push_back(name);
  }
  bool Has(const std::string& name) const { return names_.count(platform::FoldCase(name)) > 0; }
  const std::vector<std::string>& InOrder() const { return order_; }
  const Lookup& Of(const std::string& name) const { return names_.at(platform::FoldCase(name)); }

 private:
  std::map<std::string, Lookup> names_;
  std::vector<std::string> order_;
};

// The numbers that fill the engine's numbered-file patterns, each with where it was read.
struct Numbers {
  std::map<int, std::string> sounds, item_sounds, steps, music;
  std::set<int> used_skills;  // the skills of the skill list that the game uses
};

// Fills the printf-style numbers of an engine pattern ("%d", "%02d", "%03d") in order.
std::string Filled(const std::string& pattern, std::vector<int> values) {
  static const std::regex number("%(0?)([0-9]*)d");
  std::string out;
  auto it = pattern.cbegin();
  std::smatch m;
  size_t k = 0;
  while (std::regex_search(it, pattern.cend(), m, number)) {
    out.append(it, m[0].first);
    char buf[32];
    const int width = m[2].length() ? std::stoi(m[2].str()) : 0;
    std::snprintf(buf, sizeof buf, m[1].length() ? "%0*d" : "%*d", width,
                  k < values.size() ? values[k] : 0);
    out += buf;
    ++k;
    it = m[0].second;
  }
  out.append(it, pattern.cend());
  return out;
}

// The numbers of one name of a pattern, where they were read, and whether the game needs it.
struct Fill {
  std::vector<int> values;
  std::string where;
  bool required = true;
};

// The engine's patterns of numbered files and where their numbers come from. Every pattern in
// the engine's sources must be here, so that a new one cannot go unchecked.
struct Family {
  const char* pattern;
  // The argument lists that fill it, each with where the numbers were read.
  std::function<std::vector<Fill>(const Numbers&)> values;
};

std::vector<Fill> From(const std::map<int, std::string>& m) {
  std::vector<Fill> out;
  for (const auto& [n, where] : m) out.push_back({{n}, where});
  return out;
}

const std::vector<Family>& Families() {
  static const std::vector<Family> families = {
      {"Data\\Wave\\%d.wav", [](const Numbers& n) { return From(n.sounds); }},
      {"Data\\Wave\\ItemDown\\%d.wav", [](const Numbers& n) { return From(n.item_sounds); }},
      {"Data\\Wave\\Step\\%03d.WAV", [](const Numbers& n) { return From(n.steps); }},
      {"Data\\MP3\\%02d.Mp3", [](const Numbers& n) { return From(n.music); }},
      // Every skill with a table layout has its table read at the start; the game needs those
      // of the skills the skill list gives the heroes (kind 0: a skill the game does not use).
      {"Data\\ChaSkillID%02d.dat",
       [](const Numbers& n) {
         std::vector<Fill> out;
         for (int id = 0; id < 100; ++id)
           if (ChaSkillRecordSize(id))
             out.push_back({{id}, "the hero skill tables", n.used_skills.count(id) > 0});
         return out;
       }},
      // Both heroes' skill panels, four pages each.
      {"Data\\Panel\\cha%03d_skill_panel_%02d.tga",
       [](const Numbers&) {
         std::vector<Fill> out;
         for (int hero = 1; hero <= 2; ++hero)
           for (int page = 1; page <= 4; ++page) out.push_back({{hero, page}, "the skill panel"});
         return out;
       }},
      // The map loads panel frames 1 to 5; its panels draw 3, 4 and 5 (the orbs).
      {"Data\\Panel\\panel01_%d.tga",
       [](const Numbers&) {
         std::vector<Fill> out;
         for (int i = 1; i <= 5; ++i) out.push_back({{i}, "the map's panel frames", i >= 3});
         return out;
       }},
  };
  return families;
}

const Family* FindFamily(const std::string& literal) {
  for (const Family& f : Families())
    if (literal == f.pattern) return &f;
  return nullptr;
}

// What the engine's sources name. `problems` gets the patterns this check cannot fill.
struct EngineNames {
  std::vector<std::pair<std::string, std::string>> fixed;  // name, where
  std::set<std::string> script_suffixes;                   // "_MAN.SCP": a map's scripts
  std::vector<std::pair<const Family*, std::string>> families;
  std::map<int, std::string> sound_constants;
};

EngineNames ScanEngine(std::vector<std::string>& problems) {
  EngineNames out;
  // A name starts a string (an escaped quote inside a message is no start).
  static const std::regex literal("(?:^|[^\\\\])\"((?:Data|Script|Save)\\\\\\\\[^\"]*)\"",
                                  std::regex::icase);
  // "Data\\Panel\\panel01_" + std::to_string(i) + ".tga": the number between two literals.
  static const std::regex number_then(" \\+ std::to_string\\([^)]*\\) \\+ \"([^\"]*)\"");
  static const std::regex figure("(?:EFFECT_ANM|HumanAnm)>\\(([^;]*)\\)");
  static const std::regex any_literal("\"([^\"]*)\"");
  static const std::regex media_root("MediaRoot = \"([^\"]*)\"");
  static const std::regex media("MediaRoot \\+ \"([^\"]+)\"");
  static const std::regex by_prefix("MapPrefix\\([^;]*\\+ \"(_[A-Za-z]+\\.SCP)\"");
  static const std::regex map_path("MapPath\\(\"([^\"]+)\"\\)");
  static const std::regex message_pair("\\.Open\\(\"([^\"]+)\"\\)");
  static const std::regex sound_constant("constexpr int(?:32_t)? k[A-Za-z]*Sound = ([0-9]+);");
  static const std::regex extension("\\.[A-Za-z0-9]+$");
  std::vector<std::pair<std::string, std::string>> movies;
  std::string movie_root = "Data\\";
  std::vector<fs::path> sources;
  for (const auto& e : fs::recursive_directory_iterator(kSource / "src"))
    if (e.path().extension() == ".cpp" || e.path().extension() == ".h") sources.push_back(e.path());
  std::sort(sources.begin(), sources.end());
  for (const auto& path : sources) {
    std::ifstream in(path);
    std::string line;
    int n = 0;
    const std::string file = fs::relative(path, kSource).generic_string();
    while (std::getline(in, line)) {
      ++n;
      const size_t first = line.find_first_not_of(" \t");
      if (first == std::string::npos || line.compare(first, 2, "//") == 0) continue;
      const std::string where = file + ":" + std::to_string(n);
      std::smatch m;
      // Plain searches first: the patterns are slow, and few lines name files.
      const auto has = [&](const char* text) { return line.find(text) != std::string::npos; };
      for (auto it = line.cbegin(); has("\\\\") && std::regex_search(it, line.cend(), m, literal);
           it = m[0].second) {
        std::string name = std::regex_replace(m[1].str(), std::regex("\\\\\\\\"), "\\");
        const std::string rest(m[0].second, line.cend());
        const bool concatenated = rest.compare(0, 3, " + ") == 0;
        if (name.rfind("Save\\", 0) == 0 || name.rfind("save\\", 0) == 0) continue;
        std::smatch tail;
        if (concatenated &&
            std::regex_search(rest, tail, number_then, std::regex_constants::match_continuous))
          name += "%d" + tail[1].str();
        if (name.find('%') != std::string::npos || (concatenated && name.back() != '\\')) {
          if (const Family* f = FindFamily(name))
            out.families.push_back({f, where});
          else
            problems.push_back(where + ": the engine looks up files named like \"" + name +
                               "\", which this check does not know how to fill");
          continue;
        }
        if (std::regex_search(name, extension)) out.fixed.push_back({name, where});
      }
      if ((has("ANM>(") || has("Anm>(")) && std::regex_search(line, m, figure)) {
        const std::string args = m[1].str();
        std::smatch a;
        for (auto it = args.cbegin(); std::regex_search(it, args.cend(), a, any_literal);
             it = a[0].second)
          out.fixed.push_back({"Data\\Anm\\" + a[1].str() + ".Anm", where});
      }
      if (has("MediaRoot") && std::regex_search(line, m, media_root)) movie_root = m[1].str();
      if (has("MediaRoot") && std::regex_search(line, m, media))
        movies.push_back({m[1].str(), where});
      if (has("MapPrefix(") && std::regex_search(line, m, by_prefix))
        out.script_suffixes.insert(m[1].str());
      if (has("MapPath(\"") && std::regex_search(line, m, map_path))
        out.fixed.push_back({"Data\\Map\\" + m[1].str(), where});
      if (has(".Open(\"") && std::regex_search(line, m, message_pair) &&
          m[1].str().rfind("Data\\\\", 0) == 0) {
        const std::string base = std::regex_replace(m[1].str(), std::regex("\\\\\\\\"), "\\");
        out.fixed.push_back({base + ".idx", where});
        out.fixed.push_back({base + ".dat", where});
      }
      if (has("Sound = ") && std::regex_search(line, m, sound_constant))
        out.sound_constants.emplace(std::stoi(m[1].str()), where);
    }
  }
  movie_root = std::regex_replace(movie_root, std::regex("\\\\\\\\"), "\\");
  for (const auto& [name, where] : movies) out.fixed.push_back({movie_root + name, where});
  return out;
}

// The sound numbers in the tables' fields named for sounds ("death_sound", "sound_no"), read
// through the field descriptions the game's tables carry.
template <class T>
void TableSounds(platform::GameFiles& files, const std::string& file,
                 const std::set<std::string>& item_down, Numbers& numbers) {
  auto bytes = files.ReadAll("Data\\" + file);
  if (!bytes) return;
  auto rows = ParseTable<T>(*bytes, bytes->size() / T::kSize);
  for (size_t r = 0; r < rows.size(); ++r)
    for (const auto& f : T::Fields()) {
      const std::string field = f.name;
      if (!f.number || field.find("sound") == std::string::npos ||
          field.find("frame") != std::string::npos)
        continue;
      const int v = f.number(rows[r]);
      if (v <= 0) continue;
      const std::string where = "Data/" + file + " row " + std::to_string(r) + " " + field;
      if (item_down.count(field)) numbers.item_sounds.emplace(v, where);
      // The use sound plays from both places: the bag's from Wave\, the panel's from ItemDown\.
      if (!item_down.count(field) || field == "use_sound") numbers.sounds.emplace(v, where);
    }
}

// The sound fields of the hero skill rows, by their layouts: a blow's or a leap's sound and hit
// sound, a status skill's or a channel's sound.
void SkillSounds(platform::GameFiles& files, Numbers& numbers) {
  for (int id = 0; id < kSkillIdCount; ++id) {
    const SkillLayout layout = SkillInfoOf(id).Layout;
    const uint32_t size = LayoutRecordSize(layout);
    if (!size) continue;
    char file[40];
    std::snprintf(file, sizeof file, "Data\\ChaSkillID%02d.dat", id);
    auto bytes = files.ReadAll(file);
    if (!bytes) continue;
    const auto rows = ParseChaSkillTable(*bytes, size);
    for (size_t r = 1; r < rows.size(); ++r) {
      const SkillNumbers n = ReadSkillNumbers(rows[r], layout);
      for (const auto& [sound, name] : {std::pair{n.SoundNo, "sound"}, {n.HitSoundNo, "hit sound"}})
        if (sound > 0)
          numbers.sounds.emplace(sound, Slashes(file) + " row " + std::to_string(r) + " " + name);
    }
  }
}

// What a script line's named argument is, by command; the argument's place comes from the
// command table's layout (the first "name" or "n" word).
enum class Kind { Map, Figure, Script, NamedSound, NumberedSound, Music, Step };
struct Argument {
  Cmd command;
  const char* word;
  Kind kind;
};
// A box's opening sound, or the pick-up sound of a thing on the ground (0: the default), is a
// numbered sound.
const Argument kArguments[] = {
    {Cmd::Map, "name", Kind::Map},
    {Cmd::LoadMap, "name", Kind::Map},
    {Cmd::SetDoor, "name", Kind::Map},
    {Cmd::LoadChar, "name", Kind::Figure},
    {Cmd::PlayEff, "name", Kind::Figure},
    {Cmd::LoadBox, "name", Kind::Figure},
    {Cmd::SubScript, "name", Kind::Script},
    {Cmd::PlayDirSound, "name", Kind::NamedSound},
    {Cmd::PlayBgMusic, "n", Kind::Music},
    {Cmd::StepSnd, "n", Kind::Step},
    {Cmd::LoadBox, "a", Kind::NumberedSound},
};

size_t WordPlace(Cmd command, const std::string& word) {
  std::istringstream in(CommandArgs(ToInt(command)));
  std::string w;
  for (size_t k = 1; in >> w; ++k)
    if (w == word || w == "[" + word || w == word + "]") return k;
  return 0;
}

struct Walk {
  Names names;
  Numbers numbers;
  std::vector<std::string> maps;  // in the order first named, with where
  std::map<std::string, std::string> map_where;
  void AddMap(const std::string& name, const std::string& where) {
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (map_where.emplace(upper, where).second) maps.push_back(upper);
  }
};

void WalkScript(platform::GameFiles& files, const std::string& name, Walk& w) {
  auto bytes = files.ReadAll(name);
  if (!bytes) return;
  TScript s;
  s.LoadBytes(std::move(*bytes));
  while (!s.AtEnd()) {
    s.NextLine();
    SplitLine(s);
    if (s.Tokens.empty()) continue;
    const int code = CommandCode(s.Tokens[0]);
    for (const Argument& a : kArguments) {
      if (ToInt(a.command) != code) continue;
      const size_t at = WordPlace(a.command, a.word);
      if (at == 0 || at >= s.Tokens.size()) continue;
      const std::string arg = s.Tokens[at];
      const std::string where =
          Slashes(name) + ":" + std::to_string(s.LineNumber) + " (" + s.Tokens[0] + ")";
      const int number = std::atoi(arg.c_str());
      switch (a.kind) {
        case Kind::Map:
          w.AddMap(arg, where);
          break;
        case Kind::Figure:
          // A box named ITEM is a thing on the ground, drawn from the item pictures.
          if (platform::FoldCase(arg) != "item") w.names.Add("Data\\Anm\\" + arg + ".Anm", where);
          break;
        case Kind::Script:
          w.names.Add("Script\\" + arg + ".SCP", where);
          break;
        case Kind::NamedSound:
          w.names.Add("Data\\Wave\\" + arg + ".wav", where);
          break;
        case Kind::NumberedSound:
          if (number > 0) w.numbers.sounds.emplace(number, where);
          break;
        case Kind::Music:
          w.numbers.music.emplace(number, where);
          break;
        case Kind::Step:
          // "stepsnd -1" puts back the engine's own table.
          if (std::atoi(s.Tokens[1].c_str()) >= 0) w.numbers.steps.emplace(number, where);
          break;
      }
    }
  }
}

// Everything the game looks up, gathered from the engine's sources and the game's own data.
struct Gathered {
  Names names;
  std::vector<std::string> problems;
};

Gathered GatherOnce() {
  Gathered g;
  platform::GameFiles files(kRoot);
  const EngineNames engine = ScanEngine(g.problems);
  Walk w;
  for (const auto& [name, where] : engine.fixed) w.names.Add(name, where);
  for (const auto& [n, where] : engine.sound_constants) w.numbers.sounds.emplace(n, where);
  for (int i = 0; i < 8; ++i)
    w.numbers.steps.emplace(kDefaultStepSounds[i], "the engine's own footstep table");

  // The start of a new game names its map in a table field called "map".
  if (auto bytes = files.ReadAll("Data\\NewGameData.dat")) {
    auto rows = ParseTable<NewGameRec>(*bytes, 1);
    for (auto& r : rows)
      for (const auto& f : NewGameRec::Fields())
        if (f.text && std::string(f.name) == "map")
          w.AddMap(f.text(r), "Data/NewGameData.dat " + std::string(f.name));
  }
  const std::set<std::string> item_down = {"drop_sound", "use_sound", "refuse_sound"};
  TableSounds<ItemRec>(files, "Item.Dat", item_down, w.numbers);
  TableSounds<MonsterRec>(files, "Monster.Dat", {}, w.numbers);
  TableSounds<MonSkillRec>(files, "MonSkill02.dat", {}, w.numbers);
  TableSounds<FireSkillRec>(files, "MonSkillFire.dat", {}, w.numbers);
  SkillSounds(files, w.numbers);
  if (auto bytes = files.ReadAll("Data\\SkillTable.dat"))
    for (size_t at = 0; at + sizeof(SkillRec) <= bytes->size(); at += sizeof(SkillRec)) {
      SkillRec r;
      std::memcpy(&r, bytes->data() + at, sizeof r);
      if (r.SkillKind != 0) w.numbers.used_skills.insert(r.SkillId);
    }

  // Scripts the engine names itself, then each map's (found by the map's prefix), as the maps
  // are reached; their lines may name more maps.
  std::set<std::string> walked;
  auto walk = [&](const std::string& script) {
    if (walked.insert(platform::FoldCase(script)).second) WalkScript(files, script, w);
  };
  for (const auto& [name, where] : engine.fixed)
    if (name.rfind("Script\\", 0) == 0) walk(name);
  for (size_t i = 0; i < w.maps.size(); ++i) {
    const std::string map = w.maps[i];
    const std::string where = w.map_where[map];
    for (const auto& suffix : engine.script_suffixes) {
      const std::string script = "Script\\" + MapPrefix(map) + suffix;
      w.names.Add(script, where, false);
      walk(script);
    }
    const std::string map_file = MapPath(map + ".Map");
    w.names.Add(map_file, where);
    auto bytes = files.ReadAll(map_file);
    std::string error;
    auto data = bytes ? ParseMapFile(*bytes, &error) : std::nullopt;
    if (!data) continue;
    const std::string in_map = Slashes(map_file);
    w.names.Add(MapPath(FieldText(data->Header.FloorName) + ".MT16"), in_map + " floor");
    for (const auto& t : data->Textures)
      w.names.Add("Data\\Map\\Obj\\" + FieldText(t.Name) + ".T16", in_map + " texture");
    for (const auto& e : data->Effects)
      w.names.Add("Data\\Anm\\" + FieldText(e.Name) + ".Anm", in_map + " effect");
    // The grid and the people are the map's when present; a map may do without them.
    w.names.Add(MapPath(map + ".Mif"), in_map, false);
    const std::string npc_file = MapPath(map + ".NPC");
    w.names.Add(npc_file, in_map, false);
    if (auto npc = files.ReadAll(npc_file))
      if (auto people = ParseNpcFile(*npc, &error))
        for (const auto& p : *people)
          w.names.Add("Data\\Anm\\" + FieldText(p.Name) + ".Anm",
                      Slashes(npc_file) + " person " + std::to_string(p.Id));
  }

  for (const auto& [family, where] : engine.families)
    for (const Fill& f : family->values(w.numbers))
      w.names.Add(Filled(family->pattern, f.values), f.where + " (by " + where + ")", f.required);
  g.names = std::move(w.names);
  return g;
}

// Both checks below share one gathering.
const Gathered& Gather() {
  static const Gathered g = GatherOnce();
  return g;
}

// Files no lookup of the game names: they are for people.
const char* const kForPeople[] = {
    "README.txt",  // what is where in the root, for someone who opens the folder
};

TEST(DemoIntegrity, EveryNameTheGameLooksUpIsThere) {
  const Gathered& g = Gather();
  platform::GameFiles files(kRoot);
  std::vector<std::string> problems = g.problems;
  for (const auto& name : g.names.InOrder()) {
    const Lookup& l = g.names.Of(name);
    if (l.required && !files.Exists(name))
      problems.push_back(l.where + ": names " + Slashes(name) + ", which the demo does not have");
  }
  std::string report;
  for (const auto& p : problems) report += p + "\n";
  EXPECT_TRUE(problems.empty()) << report;
}

TEST(DemoIntegrity, EveryFileIsLookedUpBySomeName) {
  const Gathered& g = Gather();
  std::set<std::string> for_people;
  for (const char* name : kForPeople) for_people.insert(platform::FoldCase(name));
  std::vector<std::string> problems;
  for (const auto& name : RootFiles())
    if (!g.names.Has(name) && !for_people.count(platform::FoldCase(name)))
      problems.push_back(Slashes(name) +
                         ": nothing the game looks up names it (a file the demo no longer uses?)");
  // The archive's files are read in place of the loose ones: each must be a name looked up.
  if (auto pack = platform::ReadFileBytes(kRoot / "Data" / "GameData.Dat")) {
    std::vector<std::string> damaged;
    if (auto entries = ParsePackDirectory(*pack, pack->size(), &damaged))
      for (const auto& e : *entries)
        if (!g.names.Has(e.name))
          problems.push_back("Data/GameData.Dat: holds " + Slashes(e.name) +
                             ", which nothing the game looks up names");
  }
  std::string report;
  for (const auto& p : problems) report += p + "\n";
  EXPECT_TRUE(problems.empty()) << report;
}

}  // namespace

// The people of the town and the meadows each look like what they are: no two of them share a
// figure (the farmer once wore the girl's pink dress, the grocer the elder's robe).
TEST(DemoIntegrity, EveryTownspersonWearsAFigureOfTheirOwn) {
  std::map<std::string, std::string> worn;  // figure -> the first "map person" wearing it
  for (const char* map : {"T01R01.map", "T01R02.map"}) {
    std::ifstream in(kSource / "demo" / "maps" / map);
    ASSERT_TRUE(in) << map;
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string word, id, figure;
      if (!(words >> word >> id >> figure) || word != "npc" || figure.rfind("Npc", 0) != 0)
        continue;
      const std::string who = std::string(map) + " " + id;
      const auto [it, fresh] = worn.emplace(figure, who);
      EXPECT_TRUE(fresh) << who << " wears " << figure << " as " << it->second << " does";
    }
  }
  EXPECT_GE(worn.size(), 7u) << "the grocer, elder, girl, farmer, priest, swordsman, traveller";
}
