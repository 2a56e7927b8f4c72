#pragma once
// The script commands of the talk window: opentalk, closetalk, oldtalk, cleartalk, waittalk,
// talk, choose, scrollchoose and scrolltalk. The shell installs them at set-up; tests do too.
#include <cstdint>
#include <string_view>

#include "script/Script.h"  // FindTalkEntry, shared with the script linter

void RegisterTalkCommands();

