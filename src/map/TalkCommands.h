#pragma once
// The script commands of the talk window: opentalk, closetalk, oldtalk, cleartalk, waittalk,
// talk, choose, scrollchoose and scrolltalk. The shell installs them at set-up; tests do too.
#include <cstdint>
#include <string_view>

void RegisterTalkCommands();

// Entry n of a talk text ("n=..." at the start of a line, up to the line's end); false when the
// text has no such entry. "1=" is never found inside "11=".
bool FindTalkEntry(std::string_view text, int32_t n, std::string_view* entry);
