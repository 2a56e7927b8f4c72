/*
 * Parses the command-line arguments and, on error, prints the message and usage to stderr and
 * exits with 2. Help or version is printed to stdout with exit 0; otherwise WinMain runs with the
 * options.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/Launch.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto options = ParseCommandLine(args, &error);
  if (!options) {
    std::fprintf(stderr, "meridian: %s\n%s", error.c_str(), UsageText());
    return 2;
  }
  if (options->help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }
  if (options->version) {
    std::fputs(VersionText(), stdout);
    return 0;
  }
  return WinMain(*options);
}
