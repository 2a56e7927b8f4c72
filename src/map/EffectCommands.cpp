// playeff: an effect a script starts on the map or on a figure. A looping one joins the map's
// effects and plays on (following its figure when it has one); any other plays once in the
// map's script effect slot, and the script waits for its end when it stands on a figure or a
// map point.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "map/CommandHandlers.h"
#include "map/Map.h"
#include "map/ScriptDriver.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Trace.h"
#include "script/Script.h"

using namespace platform;

namespace {

std::string Token(const TScript& s, size_t i) {
  return i < s.Tokens.size() ? s.Tokens[i] : std::string();
}

MapEffect Named(const std::string& anm, std::unique_ptr<EFFECT_ANM> e) {
  MapEffect m;
  anm.copy(m.Name, sizeof m.Name - 1);
  m.Anm = std::move(e);
  return m;
}

// One pass through the frames, its last frame held for a full interval: the file's own action
// may loop, and a play-once effect that never ended would hold its script for ever.
void PlayOnce(EFFECT_ANM& e) {
  e.Mode = 12;
  e.RepeatCount = 1;
  e.RepeatDone = 0;
  e.Active = 1;
}

}  // namespace

namespace commands {

void PlayEff(TMAP& map, TScript& s) {
  const std::string anm = Token(s, 1), zmode = Token(s, 4), place = Token(s, 5), loop = Token(s, 6);
  map.Content.ScriptEffect.reset();
  if (anm.empty() || !SafeScriptName(anm, "playeff")) return;
  auto e = std::make_unique<EFFECT_ANM>(anm.c_str());
  e->SetCurAnmByName("BSTAND", 0);
  if (e->FrameCount() == 0) {
    // Said once a name: a section that runs again says nothing new.
    static std::set<std::string> reported;
    if (reported.size() < 256 && reported.insert(anm).second)
      platform::LogProblem(
          "script: playeff: \"Data\\Anm\\%s.Anm\" is missing or has no frames; the "
          "effect ends at once\n",
          anm.c_str());
  }
  e->Obj.DrawMode = 1;
  e->Obj.Reserved2 = s.Args[0];
  // A negative interval would read as some 49 days a frame: such an effect never ends.
  e->FrameInterval = static_cast<uint32_t>(std::max(0, s.Args[1]));
  // The first frame is shown for its whole interval like every other.
  e->LastFrameTick = GetTickCount();
  if (zmode == "Z_TOP" || zmode == "Z_BOTTOM") {
    const float depth = zmode == "Z_TOP" ? 30000000.0f : -100.0f;
    e->Depth = e->Obj.DepthKey = e->Obj.LayerKey = depth;
    e->FixedDepth = 1;
  }
  const bool looping = loop == "LOOP";
  auto trace = [&](int on, bool wait) {
    TraceEvent("effect", ", \"anm\": " + JsonString(anm) + ", \"on\": " + std::to_string(on) +
                             ", \"x\": " + std::to_string(static_cast<int>(e->PosX)) +
                             ", \"y\": " + std::to_string(static_cast<int>(e->PosY)) +
                             ", \"loop\": " + (looping ? "true" : "false") +
                             ", \"wait\": " + (wait ? "true" : "false"));
  };
  if (place == "MAPEFF") {
    e->PosX = static_cast<float>(s.Args[2]);
    e->PosY = static_cast<float>(s.Args[3]);
    if (looping) {
      trace(0, false);
      map.Content.MapEffects.push_back(Named(anm, std::move(e)));
      return;
    }
  } else {
    HumanAnm* c = map.FindActor(s.Args[2]);
    if (!c) {
      // Nobody to play on: it stays in the slot, unwaited, and goes when it has played.
      PlayOnce(*e);
      trace(s.Args[2], false);
      map.Content.ScriptEffect = std::move(e);
      return;
    }
    if (looping) {
      e->Follow = 1;
      e->Owner = c;
      e->PosX = c->PosX;
      e->PosY = c->PosY;
      trace(c->ID, false);
      map.Content.MapEffects.push_back(Named(anm, std::move(e)));
      return;
    }
    e->PosX = c->PosX;
    e->PosY = c->PosY;
    if (zmode == "Z_AUTO") e->Depth = c->PosZ + 1;
  }
  PlayOnce(*e);
  trace(place == "MAPEFF" ? 0 : s.Args[2], true);
  map.Content.ScriptEffect = std::move(e);
  map.Script.State = SCRIPT_EFFECT;
}

}  // namespace commands
