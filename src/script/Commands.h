/*
 * Keeps the one list of script commands as an X-macro: MERIDIAN_SCRIPT_COMMANDS(X) calls X once
 * per row with the identifier, code, script name and argument layout, and each user passes its own
 * X to turn the same rows into a different declaration. Here that gives the Cmd enumeration, the
 * CommandRow type and kCommandCount. Commands.cpp turns the rows into a CommandRow array and
 * builds an index by code at compile time; the build fails when a code repeats or leaves a gap.
 * The lookups then answer from that index: CommandCode folds case and searches in code order,
 * while CommandName and CommandArgs read one entry each.
 */
#pragma once
// The script commands: one row each, with the code the engine knows it by, the name scripts
// write and the layout of its arguments ("name x y dir"; "[n]" is optional). Every other table
// (the enumeration, the name lookup, the handlers of the map's script driver) is made from these
// rows, so a row added anywhere takes a new code and moves no other command.
#include <cstdint>
#include <span>
#include <string_view>

// X(Identifier, code, "script name", "argument layout")
#define MERIDIAN_SCRIPT_COMMANDS(X)                              \
  X(End, 0, "end", "")                                           \
  X(Map, 1, "map", "name x y dir")                               \
  X(LoadChar, 2, "loadchar", "name id action dir x y")           \
  X(WalkTo, 3, "walkto", "id x y [n]")                           \
  X(FaceTo, 4, "faceto", "id dir")                               \
  X(ShowScreen, 5, "showscreen", "flag")                         \
  X(Lock, 6, "lock", "id")                                       \
  X(MoveTo, 7, "moveto", "id [x y dir [n]]")                     \
  X(OpenTalk, 8, "opentalk", "")                                 \
  X(CloseTalk, 9, "closetalk", "")                               \
  X(OldTalk, 10, "oldtalk", "line name")                         \
  X(WaitTalk, 11, "waittalk", "")                                \
  X(ClearTalk, 12, "cleartalk", "")                              \
  X(SetDoor, 13, "setdoor", "door a kind b name x y")            \
  X(FadeOut, 14, "fadeout", "r g b ms")                          \
  X(FadeIn, 15, "fadein", "r g b ms")                            \
  X(SubScript, 16, "subscript", "name")                          \
  X(LoadObj, 17, "loadobj", "a b _ c d")                         \
  X(LoadMap, 18, "loadmap", "name x y")                          \
  X(FreezeScreen, 19, "freezescreen", "")                        \
  X(UnfreezeScreen, 20, "unfreezescreen", "")                    \
  X(ShowChar, 21, "showchar", "id")                              \
  X(HideChar, 22, "hidechar", "id")                              \
  X(Talk, 23, "talk", "who n")                                   \
  X(PlayEff, 24, "playeff", "name a b name name name x y")       \
  X(PlayEffPos, 25, "playeffpos", "a b c d")                     \
  X(ShowEff, 26, "showeff", "a b c")                             \
  X(ShowEffPos, 27, "showeffpos", "a b c d")                     \
  X(LoopEff, 28, "loopeff", "a b c")                             \
  X(LoopEffPos, 29, "loopeffpos", "a b c d")                     \
  X(PlayAni, 30, "playani", "a b c")                             \
  X(PlayAniPos, 31, "playanipos", "a b c d")                     \
  X(ShowAni, 32, "showani", "a b c")                             \
  X(ShowAniPos, 33, "showanipos", "a b c d")                     \
  X(LoopAni, 34, "loopani", "a b c")                             \
  X(LoopAniPos, 35, "loopanipos", "a b c d")                     \
  X(DelEff, 36, "deleff", "")                                    \
  X(DelAni, 37, "delani", "")                                    \
  X(AddMapCI, 38, "addmapci", "n")                               \
  X(SubMapCI, 39, "submapci", "n")                               \
  X(SetMapCI, 40, "setmapci", "n")                               \
  X(Battle, 41, "battle", "")                                    \
  X(Add, 42, "add", "name n [m]")                                \
  X(Sub, 43, "sub", "name n [m]")                                \
  X(Join, 44, "join", "n")                                       \
  X(Leave, 45, "leave", "n")                                     \
  X(If, 46, "if", "cond")                                        \
  X(Else, 47, "else", "")                                        \
  X(EndIf, 48, "endif", "")                                      \
  X(SetManCI, 49, "setmanci", "i n")                             \
  X(ScrollTalk, 50, "scrolltalk", "who n dir")                   \
  X(ScrollChoose, 51, "scrollchoose", "who map m1 m2 m3 m4 dir") \
  X(OldAddItem, 52, "**additem", "n")                            \
  X(OldDelItem, 53, "**delitem", "n")                            \
  X(SetDoorCI, 54, "setdoorci", "a b c")                         \
  X(StopEff, 55, "stopeff", "")                                  \
  X(StopAni, 56, "stopani", "")                                  \
  X(Delay, 57, "delay", "ms")                                    \
  X(DelAniAgain, 58, "delani", "n")                              \
  X(Cal, 59, "cal", "")                                          \
  X(FreeChar, 60, "freechar", "id behave")                       \
  X(UseTeleport, 61, "useteleport", "")                          \
  X(SetTeleport, 62, "setteleport", "a b")                       \
  X(StopTeleport, 63, "stopteleport", "n")                       \
  X(RandBattle, 64, "randbattle", "_ a b")                       \
  X(StopBattle, 65, "stopbattle", "")                            \
  X(Shop, 66, "shop", "id n")                                    \
  X(WaitClick, 67, "waitclick", "")                              \
  X(FreeRange, 68, "freerange", "id x1 y1 x2 y2")                \
  X(ActionChar, 69, "actionchar", "id mode")                     \
  X(LoadBox, 70, "loadbox", "name x y box dir item [a b]")       \
  X(Sky, 71, "sky", "n")                                         \
  X(DelBox, 72, "delBox", "n")                                   \
  X(DoorAni, 73, "doorAni", "a b c d")                           \
  X(Mask, 74, "mask", "n")                                       \
  X(ShowTownName, 75, "showtownname", "n")                       \
  X(SetCloud, 76, "setcloud", "a b c d e f")                     \
  X(LoadObjAni, 77, "loadobjani", "a b _ c d")                   \
  X(Choose, 78, "choose", "who map m1 m2 m3 m4")                 \
  X(SetLayer, 79, "setlayer", "a b")                             \
  X(HideSkyRange, 80, "hideSkyRange", "a b c d")                 \
  X(PopupMessage, 81, "popupMessage", "message ms")              \
  X(ScaleObjAni, 82, "scaleobjani", "n")                         \
  X(SaveFloor, 83, "savefloor", "")                              \
  X(ReloadMap, 84, "reloadmap", "")                              \
  X(LoadActionMan, 85, "LoadActionMan", "a b c d")               \
  X(AMMoveTo, 86, "AMMoveTo", "a b _ c d")                       \
  X(AMStand, 87, "AMStand", "_ a b")                             \
  X(AMAction, 88, "AMAction", "_ a b")                           \
  X(EndLoadAM, 89, "EndLoadAM", "")                              \
  X(OldAddQuest, 90, "**AddQuest", "n")                          \
  X(OldDelQuest, 91, "**DelQuest", "n")                          \
  X(AddManCI, 92, "AddManCI", "i n")                             \
  X(SubManCI, 93, "SubManCI", "i n")                             \
  X(PlayDirSound, 94, "playdirsound", "slot name")               \
  X(StopSound, 95, "stopsound", "slot")                          \
  X(RadChar, 96, "RadChar", "id r")                              \
  X(LoadMonster, 97, "LoadMonster", "a b c d e f")               \
  X(ObjWalkTo, 98, "objwalkto", "a b c")                         \
  X(SetObjActive, 99, "setobjactive", "a b c")                   \
  X(OpenBox, 100, "openbox", "id")                               \
  X(PlayBgMusic, 101, "playbgmusic", "n")                        \
  X(StopBgMusic, 102, "stopbgmusic", "")                         \
  X(FadeMan, 103, "fademan", "a b c d")                          \
  X(Refill, 104, "refill", "name")                               \
  X(ElseIf, 105, "elseif", "cond")                               \
  X(StepSnd, 106, "stepsnd", "kind n")                           \
  X(LoadStepSnd, 107, "loadstepsnd", "")                         \
  X(CountIndex, 108, "countindex", "i v")                        \
  X(PickItem, 109, "pickitem", "n")                              \
  X(DefStepSnd, 110, "defstepsnd", "")                           \
  X(AllDead, 111, "alldead", "")                                 \
  X(Ending, 112, "ending", "")

// Each enumerator's value is the code written in its row, not its place in the list, so Cmd::End
// is 0 and Cmd::Ending is 112 whatever order the rows take. The int16_t underneath holds every
// code in use, and ToInt turns a value back into the int that the lookups take.
enum class Cmd : int16_t {
// Expands each row to "id = code,"; the name and argument layout are dropped here, so two rows may
// share a script name while their identifiers stay distinct (DelAni and DelAniAgain are both
// "delani").
#define MERIDIAN_COMMAND_ENUM(id, code, name, args) id = code,
  MERIDIAN_SCRIPT_COMMANDS(MERIDIAN_COMMAND_ENUM)
#undef MERIDIAN_COMMAND_ENUM
};

// One command as a value: Commands.cpp fills its constexpr kRows with one brace list {Cmd::id,
// name, args} per row, so the members must stay in the order Code, Name, Args. FindCommandRow
// takes a span of these, which lets a caller search a table of rows of its own.
struct CommandRow {
  // The command's code as the enumeration gives it; read through ToInt wherever it serves as an
  // array index.
  Cmd Code;
  // The name as scripts write it, sometimes in mixed case ("delBox", "AMMoveTo"); CommandCode and
  // FindCommandRow both fold case before comparing, so the case written in a row does not change
  // which scripts match it.
  const char* Name;
  // The argument layout text, empty for commands that take none, such as "end"; CommandArgs
  // returns it as it is.
  const char* Args;
};

// Codes run from 0 to kCommandCount − 1 without gaps.
constexpr int kCommandCount = 0
#define MERIDIAN_COMMAND_COUNT(id, code, name, args) +1
    MERIDIAN_SCRIPT_COMMANDS(MERIDIAN_COMMAND_COUNT)
#undef MERIDIAN_COMMAND_COUNT
    ;

// The code of a command name (ASCII case ignored; the first row of a name wins), −1 when it is
// none.
int CommandCode(std::string_view name);
// Returns the row's script name for codes 0 to kCommandCount − 1, and an empty string for any
// other code, never null. Names do not map back one to one: CommandName(58) is "delani", but
// CommandCode("delani") answers 37, the lower code.
const char* CommandName(int code);
// Returns kCommandCount, which the header builds by adding 1 for each row; with codes 0 to 112
// that is 113.
int CommandCount();
// The arguments of a command as the table gives them ("name x y dir", "[n]" optional).
const char* CommandArgs(int code);
// The same lookup over any rows (the command table is one such); used to show that codes follow
// the rows, not their places.
int FindCommandRow(std::span<const CommandRow> rows, std::string_view name);
// Is constexpr so that IndexByCode in Commands.cpp can turn each row's Code into an array index
// while kByCode is built at compile time; no value is lost, since every int16_t fits in an int.
constexpr int ToInt(Cmd c) {
  return static_cast<int>(c);
}
