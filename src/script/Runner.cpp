#include "script/Runner.h"

#include <cstdio>
#include <cstring>

#include "audio/DXShow.h"
#include "audio/SoundBank.h"
#include "data/SaveGame.h"
#include "data/Tables.h"
#include "gfx/Draw.h"
#include "map/Map.h"
#include "platform/Clock.h"
#include "platform/GameFiles.h"

using namespace platform;

namespace {

// For a map named "t01x" MapPrefix gives "T01", so the path is Script\T01_MAN.SCP.
std::string ManFile(const TMAP& map) {
  return "Script\\" + MapPrefix(map.MapName()) + "_MAN.SCP";
}

bool Exists(const std::string& path) {
  // Without a game root every path counts as missing, so callers return before any read.
  return GameRoot && GameRoot->Exists(path);
}

// Names from scripts become file names: they may not leave the game root.
bool SafeName(const std::string& name) {
  // Rejects an empty name, any "..", a forward slash, a colon and a leading backslash, so a name
  // can neither climb out nor be rooted; a backslash later in the name still reaches a subfolder
  // of Script\.
  return !name.empty() && name.find("..") == std::string::npos &&
         name.find('/') == std::string::npos && name.find(':') == std::string::npos &&
         name[0] != '\\';
}

// Ends the current run: the state goes idle, the world runs again, and actors frozen by TalkNow
// are released.
void EndRun(TMAP& map) {
  ScriptState = SCRIPT_IDLE;
  map.WorldActive = 1;
  const uint32_t now = GetTickCount();
  for (auto& a : map.Actors) {
    // TalkNow negates the FreeType of the person spoken to; flipping it back here and setting
    // MoveEnd to now lets that actor move again.
    if (a->FreeType < 0) {
      a->FreeType = -a->FreeType;
      a->MoveEnd = now;
    }
    // These two remaps apply to every actor on every run end, not only to the one that was talked
    // to.
    if (a->FreeType == 72) a->FreeType = 71;
    if (a->FreeType == 5) a->FreeType = 3;
  }
}

// The file is loaded even when the header is absent, so afterwards MapScript holds the new text
// either way.
void StartSection(TMAP& map, const std::string& path, const std::string& header) {
  MapScript.LoadScript(path);
  if (!MapScript.FindSection(header)) {
    // A header that is not there ends the run as end would.
    EndRun(map);
    return;
  }
  ScriptState = SCRIPT_RUNNING;
}

// Header("[DEAD %03d]", 7) gives "[DEAD 007]"; snprintf cuts anything past 63 characters.
std::string Header(const char* format, int n) {
  char h[64];
  std::snprintf(h, sizeof h, format, n);
  return h;
}
// Header("[DOOR %s %02d]", "T01B", 3) gives "[DOOR T01B 03]".
std::string Header(const char* format, const std::string& name, int n) {
  char h[96];
  std::snprintf(h, sizeof h, format, name.c_str(), n);
  return h;
}

HumanAnm* Character(TMAP& map, int id) {
  return map.FindActor(id);
}

}  // namespace

// When the file is missing or unreadable, the previous TalkText is kept; otherwise the bytes are
// unscrambled and stored as they are.
void LoadTalk(TMAP& map) {
  const std::string path = "Script\\" + MapPrefix(map.MapName()) + "_Talk.SCP";
  if (!Exists(path)) return;
  auto bytes = GameRoot->ReadAll(path);
  if (!bytes) return;
  Scramble(*bytes);
  TalkText.assign(bytes->begin(), bytes->end());
}

// The scripts need the people's names; when the table is still empty it is read again under
// the name the scripts know it by.
void EnsurePeopleTable() {
  // Loads only once: a filled table, or no game root, returns at once.
  if (!Data.NameId.empty() || !GameRoot) return;
  if (auto bytes = GameRoot->ReadAll("Data\\Name_ID.Dat"))
    Data.NameId = ParseTable<NameIdRec>(*bytes, 261);
}

// Start.SCP runs from its first line with no section search, and the world stays frozen until a
// command or EndRun sets WorldActive again.
void InitStartScript(TMAP& map) {
  EnsurePeopleTable();
  MapScript.LoadScript("Script\\Start.SCP");
  ScriptState = SCRIPT_RUNNING;
  map.WorldActive = 0;
}

// Returns with no effect when the map has no man file or no actor has this id.
void TalkNow(TMAP& map, int id) {
  EnsurePeopleTable();
  const std::string path = ManFile(map);
  HumanAnm* person = Character(map, id);
  if (!Exists(path) || !person) return;
  // The counter picks which section of the person runs: id 7 with manci[7] = 2 gives "[MAN 007
  // 002]". An id outside the counter table uses 0.
  const int32_t counter = id >= 0 && id < kManciCount ? manci[id] : 0;
  char header[48];
  std::snprintf(header, sizeof header, "[MAN %03d %03d]", id, counter);
  StartSection(map, path, header);
  if (ViewMan) {
    const int d = TakeFaceTo(static_cast<int>(ViewMan->PosX), static_cast<int>(ViewMan->PosY),
                             static_cast<int>(person->PosX), static_cast<int>(person->PosY));
    // d points from the viewer to the person, and (d + 4) % 8 is its opposite among the eight
    // directions, so the two face each other: d = 2 gives 6.
    if (person->FreeType != 8) person->Stand(map.DungeonMap, (d + 4) % 8);
    ViewMan->Stand(map.DungeonMap, d);
  }
  person->FreeType = -person->FreeType;
}

void RunDeadSection(TMAP& map, int n) {
  RunManSection(map, "[DEAD %03d]", n);
}

// When the file is missing, a pending dead-due state drops to idle; otherwise ScriptFrame would
// call this again on every frame.
void RunManSection(TMAP& map, const char* format, int n) {
  const std::string path = ManFile(map);
  if (!Exists(path)) {
    if (ScriptState == SCRIPT_DEAD_DUE) ScriptState = SCRIPT_IDLE;
    return;
  }
  PlayWave(SndClick, 0);
  StartSection(map, path, Header(format, n));
}

// The file takes the first three characters of the name as given (not upper-cased), while the
// header holds the whole name: "T01B" and 5 give Script\T01_DOOR.SCP and "[DOOR T01B 05]".
void RunDoorSection(TMAP& map, const std::string& name, int n) {
  StartSection(map, "Script\\" + name.substr(0, 3) + "_DOOR.SCP",
               Header("[DOOR %s %02d]", name, n));
}

// Events share the door file and differ only by their header word.
void RunEventSection(TMAP& map, const std::string& name, int n) {
  StartSection(map, "Script\\" + name.substr(0, 3) + "_DOOR.SCP",
               Header("[EVENT %s %02d]", name, n));
}

namespace {
// Depth of nested synchronous runs, which grows when a subscript line runs another file from
// inside a synchronous run.
int sync_depth = 0;

// The run walks a local TScript, so MapScript keeps its place. Restoring the state and WorldActive
// afterwards lets the caller's run carry on as it was. The guard caps a text that never goes idle
// at 100000 lines.
void RunSynchronously(TMAP& map, const std::string& path, const std::string* header) {
  // A subscript that runs itself would nest without end: past 16 levels it is refused.
  if (sync_depth >= 16) {
    std::fprintf(stderr, "script: %s: runs nested 16 deep; not run\n", path.c_str());
    return;
  }
  ++sync_depth;
  const int saved_state = ScriptState, saved_world = map.WorldActive;
  TScript run;
  if (run.LoadScript(path) && (!header || run.FindSection(*header))) {
    ScriptState = SCRIPT_RUNNING;
    // Waiting commands only start their effect here; the next line follows at once. A text
    // that ends before its end line ends the run.
    for (int guard = 0; ScriptState != SCRIPT_IDLE && guard < 100000; ++guard) {
      DoScript(map, run);
      if (run.RanOut) break;
      // A waiting state that DoScript set (delay, fade) is overwritten with running here; this is
      // how the waits are skipped.
      if (ScriptState != SCRIPT_IDLE) ScriptState = SCRIPT_RUNNING;
    }
  }
  ScriptState = saved_state;
  map.WorldActive = saved_world;
  --sync_depth;
}
}  // namespace

void RunScriptSection(TMAP& map, const std::string& path, const std::string& header) {
  RunSynchronously(map, path, &header);
}

void RunScriptFile(TMAP& map, const std::string& path) {
  // With no header, the run starts at the file's first line.
  RunSynchronously(map, path, nullptr);
}

// Runs one line: split, filtered by the if-stack, acted on, then the script moves to the next
// line.
void DoScript(TMAP& map, TScript& s) {
  // A text that is empty or already used up has no line left, so the run ends without acting.
  if (s.AtEnd() && s.Tokens.empty() && s.Line().empty()) {
    s.RanOut = true;
    EndRun(map);
    return;
  }
  SplitLine(s);
  // −1 (a skipped line or not a command) falls to the default case and does nothing.
  const int code = RunLine(s);
  const int32_t* a = s.Args;
  const uint32_t now = GetTickCount();
  switch (code) {
    case 0:  // end
      EndRun(map);
      return;
    case 46:   // if
    case 105:  // elseif
      // RunLine leaves a new level at 1; a true condition marks it 2, so its branch runs and a
      // later else or elseif skips. Levels past the fixed stack are never tested.
      if (s.If_Top >= 0 && s.If_Top < kIfLevels && TestCondition(s)) s.If_Code[s.If_Top] = 2;
      break;
    case 1:   // map
    case 18:  // loadmap
      if (s.Tokens.size() > 1 && SafeName(s.Tokens[1])) {
        map.ChangeMap(s.Tokens[1], a[0], a[1]);
        // Only map sets the facing; the direction wraps into 0..7, so −1 becomes 7.
        if (code == 1 && ViewMan) ViewMan->SetDir(((a[2] % 8) + 8) % 8);
      }
      break;
    case 4:  // faceto
      if (HumanAnm* c = Character(map, a[0])) c->Stand(map.DungeonMap, ((a[1] % 8) + 8) % 8);
      break;
    case 5:  // showscreen
      map.WorldActive = a[0];
      break;
    case 7:  // moveto
      if (HumanAnm* c = Character(map, a[0])) {
        // With fewer than five tokens (command, id, x, y, direction) the actor is placed at 0,0
        // facing 0.
        c->PosX = static_cast<float>(s.Tokens.size() >= 5 ? a[1] : 0);
        c->PosY = static_cast<float>(s.Tokens.size() >= 5 ? a[2] : 0);
        c->TempDir = s.Tokens.size() >= 5 ? a[3] % 8 : 0;
      }
      break;
    case 13:  // setdoor
      // Only door slots 0..31 are written; the name comes from TextArg, which ParseArgs fills only
      // for setdoor.
      if (a[0] >= 0 && a[0] < 32) {
        DoorRec& d = map.DoorTable[a[0]];
        d.A = a[1];
        d.Kind = a[2];
        d.B = a[3];
        std::memcpy(d.MapName, s.TextArg, sizeof d.MapName);
        d.X = a[4];
        d.Y = a[5];
        d.Zero = 0;
      }
      break;
    case 14:  // fadeout
      // The length is kept at 1 or more. Only fadeout makes the run wait for the fade.
      StartFade(a[0], a[1], a[2], 1, static_cast<uint32_t>(a[3] > 0 ? a[3] : 1));
      ScriptState = SCRIPT_FADE;
      break;
    case 15:  // fadein
      StartFade(a[0], a[1], a[2], 0, static_cast<uint32_t>(a[3] > 0 ? a[3] : 1));
      break;
    case 16:  // subscript
      if (s.Tokens.size() > 1 && SafeName(s.Tokens[1]))
        RunScriptFile(map, "Script\\" + s.Tokens[1] + ".SCP");
      break;
    case 19:  // freezescreen
      map.WorldActive = 0;
      break;
    case 20:  // unfreezescreen
      map.WorldActive = 1;
      if (ViewMan) ViewMan->MoveEnd = now;
      break;
    case 38:  // addmapci
      // Unsigned arithmetic wraps instead of overflowing: 2147483647 + 1 gives −2147483648.
      mapci = static_cast<int32_t>(static_cast<uint32_t>(mapci) + static_cast<uint32_t>(a[0]));
      break;
    case 39:  // submapci
      mapci = static_cast<int32_t>(static_cast<uint32_t>(mapci) - static_cast<uint32_t>(a[0]));
      break;
    case 40:  // setmapci
      mapci = a[0];
      break;
    case 49:  // setmanci
    case 92:  // AddManCI
    case 93:  // SubManCI
      // An index outside the counter table is ignored; the sums wrap as in addmapci.
      if (a[0] >= 0 && a[0] < kManciCount) {
        uint32_t v = static_cast<uint32_t>(manci[a[0]]);
        if (code == 49) v = static_cast<uint32_t>(a[1]);
        if (code == 92) v += static_cast<uint32_t>(a[1]);
        if (code == 93) v -= static_cast<uint32_t>(a[1]);
        manci[a[0]] = static_cast<int32_t>(v);
      }
      break;
    case 57:  // delay
      // ScriptFrame resumes the run once more than WaitLength has passed since WaitStart.
      map.WaitStart = now;
      map.WaitLength = static_cast<uint32_t>(a[0]);
      ScriptState = SCRIPT_DELAY;
      break;
    case 67:  // waitclick
      map.SubState = SUB_WAIT;
      break;
    case 101:  // playbgmusic
      // Asking for the track already playing does not restart it; track 7 opens Data\MP3\07.Mp3.
      if (a[0] != map.MusicNumber && DXShow) {
        map.MusicNumber = a[0];
        char path[48];
        std::snprintf(path, sizeof path, "Data\\MP3\\%02d.Mp3", a[0]);
        DXShow->OpenSoundClip(path);
        DXShow->PlaySoundClip();
        DXShow->SetSoundClipVolume(SoundClipVolume);
      }
      break;
    case 102:  // stopbgmusic
      if (DXShow) DXShow->CloseSoundClip();
      break;
    case 106:  // stepsnd
      // −1 resets the table to 1..8, as defstepsnd does, but does not reload the sounds.
      if (a[0] == -1) {
        for (int i = 0; i < 8; ++i) StepSoundTable[i] = i + 1;
      } else if (a[0] >= 0 && a[0] < 8) {
        StepSoundTable[a[0]] = a[1];
      }
      break;
    case 107:  // loadstepsnd
      map.ReloadStepSounds();
      break;
    case 110:  // defstepsnd
      for (int i = 0; i < 8; ++i) StepSoundTable[i] = i + 1;
      map.ReloadStepSounds();
      break;
    case 108:  // countindex
      // The watch is armed only when the counter is still below the target; index 0 is excluded
      // here and in WatchFrame.
      if (a[0] > 0 && a[0] < kManciCount && manci[a[0]] < a[1]) {
        WatchIndex = a[0];
        WatchValue = a[1];
      }
      break;
    case 112:  // ending
      map.SubState = -3;
      break;
    default:
      // The talk window, characters, effects, possessions and the shop act here as their
      // subsystems arrive.
      break;
  }
  // NextLine has already read past this line, so AtEnd means it was the last one: the run ends
  // after its action even when that action was not end.
  if (s.AtEnd()) {
    // The text ran out before an end line: the run ends as end would.
    s.RanOut = true;
    EndRun(map);
    return;
  }
  s.NextLine();
}

// Called every frame; any state other than these five leaves the run as it is.
void ScriptFrame(TMAP& map) {
  switch (ScriptState) {
    case SCRIPT_DELAY:
      // Waits strictly longer than the length, so a delay of 0 still lasts one frame.
      if (map.Now - map.WaitStart > map.WaitLength) ScriptState = SCRIPT_RUNNING;
      break;
    case SCRIPT_FADE: {
      int alpha = 0;
      // Calling FadeAlpha moves the fade on; the run resumes once Fade.state reads 1 or −1.
      FadeAlpha(map.Now, &alpha);
      if (Fade.state == 1 || Fade.state == -1) ScriptState = SCRIPT_RUNNING;
      break;
    }
    case SCRIPT_EFFECT:
      if (!map.ScriptEffect || map.ScriptEffect->Done) ScriptState = SCRIPT_RUNNING;
      break;
    case SCRIPT_RUNNING:
      DoScript(map, MapScript);
      break;
    case SCRIPT_DEAD_DUE:
      RunDeadSection(map, DeadSectionDue);
      break;
    default:
      break;
  }
}

// Fires once: WatchIndex is cleared before the section runs. For example, "countindex 12 5" runs
// "[DEAD 012]" once manci[12] reaches 5.
void WatchFrame(TMAP& map) {
  if (WatchIndex > 0 && WatchIndex < kManciCount && WatchValue > 0 &&
      manci[WatchIndex] >= WatchValue) {
    const int n = WatchIndex;
    WatchIndex = 0;
    RunDeadSection(map, n);
  }
}
