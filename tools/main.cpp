// meridian-tool: the modders' command line. Exit codes: 0 done, 1 bad input (the message says
// what and where), 2 bad usage.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/Commands.h"

namespace {

const char kUsage[] =
    "usage: meridian-tool COMMAND ...\n"
    "  pack list ARCHIVE               the archive's files: name, size, offset\n"
    "  pack extract ARCHIVE DIR        every file into DIR, by its path\n"
    "  pack create ARCHIVE ROOT NAME...  an archive of ROOT's files, stored under NAME\n"
    "                                  as the engine asks for them (\"Data\\Panel\\Cursor.TGA\")\n"
    "  t16 decode IN.T16 OUT.png       a .T16 picture as PNG\n"
    "  t16 encode IN.png OUT.T16 --format N\n"
    "                                  a picture as .T16 in a 16-bit format\n"
    "                                  (23 R5G6B5, 24 X1R5G5B5, 25 A1R5G5B5, 26 A4R4G4B4,\n"
    "                                  30 X4R4G4B4)\n"
    "  wav info FILE                   a sound's format, length and peak\n"
    "  anm info FILE.Anm               an animation file's actions, directions and frames\n"
    "  anm export FILE.Anm DIR         every frame as PNG with a manifest\n"
    "  anm build MANIFEST OUT.Anm      an animation file from PNG frames and a manifest\n"
    "  map info NAME [--root DIR]      a map's header, counts, grid, doors and events\n"
    "  map render NAME OUT.png [--root DIR]\n"
    "                                  the whole map: floor and objects in draw order\n"
    "  floor make IN.txt|IN.png OUT.MT16\n"
    "                                  a map floor from a text grid of ground tile names\n"
    "                                  (painted as the editor paints) or from a picture\n"
    "  floor tiles                     the ground tile names\n"
    "  path GRID SX SY GX GY           the game's path search on a text grid ('#' blocked)\n"
    "  path --map NAME SX SY GX GY     the same on a map's cells\n"
    "  save info FILE.SAV              a save game as JSON\n"
    "  msg get FILE NUMBER             one text of a message file pair, as UTF-8\n"
    "  msg list FILE                   every text of a message file pair\n"
    "  table dump NAME [--root DIR]    a table of Data\\ as JSON rows with its field names\n"
    "  scp decode IN OUT [--utf8]      a stored script as plain Big5 (or UTF-8) text\n"
    "  scp encode IN OUT [--utf8]      plain text (Big5, or UTF-8) as a stored script\n"
    "  scp lint FILE.SCP... [--root DIR]  headers, commands, ifs, ends, talk and choices\n"
    "  check FILE... [--root DIR]      each file read whole by the reader of its kind (by\n"
    "                                  extension), one line a file of what it holds\n"
    "  po export ROOT OUT.pot          every text a player reads, for translators (PO)\n"
    "  po import ROOT LANG.po OUT      a language pack of the translated texts\n"
    "  po check ROOT LANG.po           translations that will not fit, broken placeholders,\n"
    "                                  texts not translated, per file\n"
    "  eval FORMULA [--mapci N] [--manci I=V]... [--seed N]  a formula's value\n"
    "Commands that name things inside a game root use --root DIR, before or after the\n"
    "command, else the current folder when it holds Data/, else the demo game the build made.\n"
    "Run 'meridian-tool COMMAND --help' for one command.\n";

}  // namespace

// Moves a leading --root behind the command, handles the global help, then hands the remaining
// arguments to the command's function and returns its result as the exit code.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // "--root DIR" may come before the command too; the commands take it from their own
  // arguments, so it moves behind the command.
  std::vector<std::string> root;
  // Several leading --root pairs may be given; each one replaces the one before, so the last wins.
  while (args.size() >= 1 && args[0] == "--root") {
    // --root as the last argument, with no folder after it, is a usage error with exit 2.
    if (args.size() < 2) {
      std::fprintf(stderr, "meridian-tool: --root needs a folder\n");
      return 2;
    }
    // Kept as the pair "--root DIR" and appended after the command's own arguments: "meridian-tool
    // --root G map info X" reaches MapCommand as "info X --root G". When --help appears anywhere,
    // the pair is dropped.
    root = {args[0], args[1]};
    args.erase(args.begin(), args.begin() + 2);
  }
  // The bare program prints the usage on stderr and exits 2; an explicit -h or --help prints it on
  // stdout and exits 0.
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::fputs(kUsage, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  // The command word is removed, so each command function sees only its own arguments, starting
  // with its verb.
  const std::string cmd = args[0];
  args.erase(args.begin());
  // "--help" anywhere after the command asks for that command's usage, never for a file.
  if (std::find(args.begin(), args.end(), "--help") != args.end())
    args = {"--help"};
  else
    args.insert(args.end(), root.begin(), root.end());
  if (cmd == "pack") return tools::PackCommand(args);
  if (cmd == "t16") return tools::T16Command(args);
  if (cmd == "wav") return tools::WavCommand(args);
  if (cmd == "anm") return tools::AnmCommand(args);
  if (cmd == "map") return tools::MapCommand(args);
  if (cmd == "floor") return tools::FloorCommand(args);
  if (cmd == "path") return tools::PathCommand(args);
  // save, msg and table share DataCommand, which gets the command word to tell them apart; scp and
  // eval share ScpCommand the same way.
  if (cmd == "save" || cmd == "msg" || cmd == "table") return tools::DataCommand(cmd, args);
  if (cmd == "check") return tools::CheckCommand(args);
  if (cmd == "po") return tools::PoCommand(args);
  if (cmd == "scp" || cmd == "eval") return tools::ScpCommand(cmd, args);
  // An unknown command prints its message and then the full usage, both on stderr.
  std::fprintf(stderr, "meridian-tool: unknown command \"%s\"\n%s", cmd.c_str(), kUsage);
  return 2;
}
