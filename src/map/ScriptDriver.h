#pragma once
// The map's script driver: the sections the engine starts, the per-frame driving of the map's
// script, synchronous runs, and the dispatch of each command line to its handler (the table in
// CommandTable.cpp; the handlers live in the *Commands.cpp file of their domain).
#include <cstddef>
#include <string>

#include "script/Commands.h"
#include "script/Script.h"

class TMAP;

// A command's action on the map. The line's arguments are parsed into the script's slots
// before the handler runs.
using CommandHandler = void (*)(TMAP& map, TScript& s);
// The handler of a command from the one constant table (CommandTable.cpp), null for a command
// that has no action.
CommandHandler GetCommandHandler(Cmd code);

void LoadTalk(TMAP& map);
// One line for each of the map's scripts that is there but cannot be read whole (empty, cut
// short): without it the doors, boxes and music of a damaged script vanish without a word.
void ReportScriptProblems(const TMAP& map);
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
// What `end` does; every way a run stops goes through it.
void EndRun(TMAP& map);
// The map's per-frame script step (before the world runs).
void ScriptFrame(TMAP& map);
// The counter watch, once the world is active.
void WatchFrame(TMAP& map);
// Names from scripts become file names: they may not leave the game root. A refused name is
// reported once per run of the program, naming the command.
bool SafeScriptName(const std::string& name, const char* command);
