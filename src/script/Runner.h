#pragma once
// Running scripts on the map: the sections the engine starts, the per-frame driving of the
// map's script, synchronous runs, and each command's action.
#include <string>

#include "script/Script.h"

class TMAP;

void LoadTalk(TMAP& map);
// Reads "Data\Name_ID.Dat" into the people's table when it is still empty.
void EnsurePeopleTable();
void InitStartScript(TMAP& map);
void TalkNow(TMAP& map, int person_id);
void RunDeadSection(TMAP& map, int n);
void RunManSection(TMAP& map, const char* format, int n);
void RunDoorSection(TMAP& map, const std::string& map_name, int n);
void RunEventSection(TMAP& map, const std::string& map_name, int n);
// Runs a section (or a whole file) at once; waiting commands do not wait.
void RunScriptSection(TMAP& map, const std::string& path, const std::string& header);
void RunScriptFile(TMAP& map, const std::string& path);
// One line of the script and its action.
void DoScript(TMAP& map, TScript& s);
// The map's per-frame script step (before the world runs).
void ScriptFrame(TMAP& map);
// The counter watch, once the world is active.
void WatchFrame(TMAP& map);
