#include "map/ScriptDriver.h"

#include <array>
#include <bitset>
#include <cstdio>
#include <cstring>
#include <set>

#include "anim/Behaviour.h"
#include "audio/DXShow.h"
#include "audio/SoundBank.h"
#include "data/SaveGame.h"
#include "data/Tables.h"
#include "gfx/Draw.h"
#include "map/Map.h"
#include "platform/Big5.h"
#include "platform/Clock.h"
#include "platform/GameFiles.h"
#include "platform/Log.h"
#include "platform/Trace.h"

using namespace platform;

namespace {

std::string ManFile(const TMAP& map) {
  return "Script\\" + MapPrefix(map.MapName()) + "_MAN.SCP";
}

bool Exists(const std::string& path) {
  return GameRoot && GameRoot->Exists(path);
}

// False when the file or the header is not there; the run is then not started.
bool StartSection(TMAP& map, const std::string& path, const std::string& header) {
  TScript& script = map.Script.Main;
  if (!script.LoadScript(path) || !script.FindSection(header)) return false;
  platform::LogVerbose("script: %s %s\n", path.c_str(), header.c_str());
  TraceEvent("section", ", \"file\": " + JsonString(path) + ", \"header\": " + JsonString(header));
  map.Script.State = SCRIPT_RUNNING;
  return true;
}

std::string Header(const char* format, int n) {
  char h[64];
  std::snprintf(h, sizeof h, format, n);
  return h;
}
std::string Header(const char* format, const std::string& name, int n) {
  char h[96];
  std::snprintf(h, sizeof h, format, name.c_str(), n);
  return h;
}

HumanAnm* Character(TMAP& map, int id) {
  return map.FindActor(id);
}

}  // namespace

void LoadTalk(TMAP& map) {
  const std::string path = "Script\\" + MapPrefix(map.MapName()) + "_Talk.SCP";
  if (!Exists(path)) return;
  auto bytes = GameRoot->ReadAll(path);
  if (!bytes) return;
  Scramble(*bytes);
  std::string& text = map.Script.TalkText;
  text.assign(bytes->begin(), bytes->end());
  // A language pack without this talk file: the root's Big5 entries, in the run's UTF-8.
  if (GameRoot->Encoding() == platform::TextEncoding::kUtf8 && !GameRoot->FromPack(path))
    text = platform::Big5ToUtf8(text);
}

void ReportScriptProblems(const TMAP& map) {
  if (!GameRoot) return;
  for (const char* kind : {"_MAP.SCP", "_DOOR.SCP", "_MAN.SCP"}) {
    const std::string path = "Script\\" + MapPrefix(map.MapName()) + kind;
    if (!Exists(path)) continue;
    std::string error;
    auto bytes = GameRoot->ReadAll(path, &error);
    if (!bytes) {
      LogProblem("script: %s; the map runs without it\n", error.c_str());
      continue;
    }
    Scramble(*bytes);
    if (const std::string problem = ScriptTextProblem(*bytes); !problem.empty())
      LogProblem("script: %s %s\n", path.c_str(), problem.c_str());
  }
}

// The scripts need the people's names; when the table is still empty it is read again under
// the name the scripts know it by.
void EnsurePeopleTable() {
  if (!Data.NameId.empty() || !GameRoot) return;
  if (auto bytes = GameRoot->ReadAll("Data\\Name_ID.Dat"))
    Data.NameId = ParseTable<NameIdRec>(*bytes, 261);
}

void InitStartScript(TMAP& map) {
  EnsurePeopleTable();
  map.Script.Main.LoadScript("Script\\Start.SCP");
  map.Script.State = SCRIPT_RUNNING;
  map.WorldActive = 0;
}

void TalkNow(TMAP& map, int id) {
  EnsurePeopleTable();
  const std::string path = ManFile(map);
  HumanAnm* person = Character(map, id);
  if (!Exists(path) || !person) return;
  const int32_t counter = id >= 0 && id < kManciCount ? map.Session.Manci[id] : 0;
  char header[48];
  std::snprintf(header, sizeof header, "[MAN %03d %03d]", id, counter);
  const bool started = StartSection(map, path, header);
  if (map.Hero()) {
    const int d = TakeFaceTo(static_cast<int>(map.Hero()->PosX), static_cast<int>(map.Hero()->PosY),
                             static_cast<int>(person->PosX), static_cast<int>(person->PosY));
    if (person->FreeType != BEHAVE_KEEP_FACING) person->Stand(map.DungeonMap, (d + 4) % 8);
    map.Hero()->Stand(map.DungeonMap, d);
  }
  person->FreeType = -person->FreeType;
  // A person with no section for its counter ends the run at once, and end lets it go again.
  if (!started) EndRun(map);
}

void EndRun(TMAP& map) {
  map.Script.State = SCRIPT_IDLE;
  map.WorldActive = 1;
  const uint32_t now = GetTickCount();
  for (auto& a : map.Content.Actors) {
    if (a->FreeType < 0) {
      a->FreeType = -a->FreeType;
      a->MoveEnd = now;
    }
    if (a->FreeType == BEHAVE_IDLE_ACTING) a->FreeType = BEHAVE_IDLE_WAITING;
    if (a->FreeType == BEHAVE_FREE_ACTION) a->FreeType = BEHAVE_IDLE;
  }
}

void RunDeadSection(TMAP& map, int n) {
  RunManSection(map, "[DEAD %03d]", n);
}

namespace {
// A section the world starts while it runs (a door, an event, a death): a header that is not
// there ends the run as end would.
void StartOrEnd(TMAP& map, const std::string& path, const std::string& header) {
  if (!StartSection(map, path, header)) EndRun(map);
}
}  // namespace

void RunManSection(TMAP& map, const char* format, int n) {
  const std::string path = ManFile(map);
  if (!Exists(path)) return;
  PlayWave(SndClick, 0);
  StartOrEnd(map, path, Header(format, n));
}

void RunDoorSection(TMAP& map, const std::string& name, int n) {
  StartOrEnd(map, "Script\\" + MapPrefix(name) + "_DOOR.SCP", Header("[DOOR %s %02d]", name, n));
}

void RunEventSection(TMAP& map, const std::string& name, int n) {
  StartOrEnd(map, "Script\\" + MapPrefix(name) + "_DOOR.SCP", Header("[EVENT %s %02d]", name, n));
}

namespace {
int sync_depth = 0;

void RunSynchronously(TMAP& map, const std::string& path, const std::string* header) {
  // A subscript that runs itself would nest without end: past 16 levels it is refused.
  if (sync_depth >= 16) {
    platform::LogProblem("script: %s: runs nested 16 deep; not run\n", path.c_str());
    return;
  }
  ++sync_depth;
  int& state = map.Script.State;
  const int saved_state = state, saved_world = map.WorldActive;
  TScript run;
  if (run.LoadScript(path) && (!header || run.FindSection(*header))) {
    state = SCRIPT_RUNNING;
    // Waiting commands only start their effect here; the next line follows at once. A text
    // that ends before its end line ends the run.
    for (int guard = 0; state != SCRIPT_IDLE && guard < 100000; ++guard) {
      DoScript(map, run);
      if (run.RanOut) break;
      if (state != SCRIPT_IDLE) state = SCRIPT_RUNNING;
    }
  } else if (run.HasText()) {
    // The file is there but the section is not: the run ends as soon as it starts, and what
    // end does (letting frozen people go) happens as for any other end.
    EndRun(map);
  }
  state = saved_state;
  map.WorldActive = saved_world;
  --sync_depth;
}

// Lines that are no command: said once per line of a file, so a modder sees every damaged line
// without a repeat every time the section runs. Comments and headers are not commands.
void ReportUnknownLine(const TScript& s) {
  if (s.Tokens.empty()) return;
  const std::string& first = s.Tokens[0];
  const std::string_view line = s.Line();
  const size_t lead = line.find_first_not_of(" \t");
  if (first.rfind("//", 0) == 0 || first[0] == ';' ||
      (lead != std::string_view::npos && line[lead] == '['))
    return;
  if (CommandCode(first) >= 0) return;
  static std::set<std::string> reported;
  const std::string key = s.Path + ":" + std::to_string(s.LineNumber);
  if (reported.size() < 4096 && reported.insert(key).second)
    platform::LogProblem("script: %s line %d: \"%s\" is no command; the line is skipped\n",
                         s.Path.c_str(), s.LineNumber, PrintableName(first).c_str());
}

void ReportUnhandled(Cmd code) {
  static std::bitset<kCommandCount> reported;
  const size_t i = static_cast<size_t>(ToInt(code));
  if (reported[i]) return;
  reported[i] = true;
  platform::LogProblem("script: \"%s\" is read but has no action yet\n", CommandName(ToInt(code)));
}
}  // namespace

void RunScriptSection(TMAP& map, const std::string& path, const std::string& header) {
  RunSynchronously(map, path, &header);
}

void RunScriptFile(TMAP& map, const std::string& path) {
  RunSynchronously(map, path, nullptr);
}

bool SafeScriptName(const std::string& name, const char* command) {
  const bool safe = !name.empty() && name.find("..") == std::string::npos &&
                    name.find('/') == std::string::npos && name.find(':') == std::string::npos &&
                    name[0] != '\\';
  if (!safe) {
    static std::set<std::string> reported;
    if (reported.size() < 256 && reported.insert(name).second)
      platform::LogProblem("script: %s \"%s\": a name that leaves the game root is refused\n",
                           command, PrintableName(name).c_str());
  }
  return safe;
}

void DoScript(TMAP& map, TScript& s) {
  if (s.AtEnd() && s.Tokens.empty() && s.Line().empty()) {
    s.RanOut = true;
    EndRun(map);
    return;
  }
  SplitLine(s);
  const int code = RunLine(map.Session, s);
  if (code < 0) {
    ReportUnknownLine(s);
  } else {
    const Cmd cmd = static_cast<Cmd>(code);
    if (CommandHandler handler = GetCommandHandler(cmd))
      handler(map, s);
    else
      ReportUnhandled(cmd);
    // end stops here: the script stays on its end line.
    if (cmd == Cmd::End) return;
    if (s.HoldLine) {
      s.HoldLine = false;
      return;
    }
  }
  if (s.AtEnd()) {
    // The text ran out before an end line: the run ends as end would.
    s.RanOut = true;
    EndRun(map);
    return;
  }
  s.NextLine();
}

void ScriptFrame(TMAP& map) {
  int& state = map.Script.State;
  switch (state) {
    case SCRIPT_DELAY:
      if (map.Now - map.WaitStart > map.WaitLength) state = SCRIPT_RUNNING;
      break;
    case SCRIPT_FADE: {
      int alpha = 0;
      FadeAlpha(map.Now, &alpha);
      if (Fade.state == 1 || Fade.state == -1) state = SCRIPT_RUNNING;
      break;
    }
    case SCRIPT_EFFECT: {
      EFFECT_ANM* e = map.Content.ScriptEffect.get();
      // A frozen world neither steps nor draws its effects; the one waited for still plays out.
      if (e && !map.WorldActive)
        e->Update(static_cast<float>(map.CameraX), static_cast<float>(map.CameraY));
      if (!e || e->Done) {
        state = SCRIPT_RUNNING;
        TraceEvent("effect_end");
      }
      break;
    }
    case SCRIPT_RUNNING:
      DoScript(map, map.Script.Main);
      break;
    case SCRIPT_IDLE:
      if (int n = 0; map.Script.TakeDeadSection(&n)) RunDeadSection(map, n);
      break;
    default:
      break;
  }
}

void WatchFrame(TMAP& map) {
  ScriptRun& run = map.Script;
  if (run.WatchIndex > 0 && run.WatchIndex < kManciCount && run.WatchValue > 0 &&
      map.Session.Manci[run.WatchIndex] >= run.WatchValue) {
    const int n = run.WatchIndex;
    run.WatchIndex = 0;
    run.QueueDeadSection(n);
  }
}
