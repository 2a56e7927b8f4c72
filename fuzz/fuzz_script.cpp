// Script text of arbitrary bytes loaded and run synchronously on a map object, and formulas of
// arbitrary text (the first byte picks which).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "map/Map.h"
#include "platform/Clock.h"
#include "platform/GameFiles.h"
#include "script/Formula.h"
#include "map/ScriptDriver.h"
#include "script/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  if (data[0] & 1) {
    EvalFormula(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    return 0;
  }
  static platform::ManualClock clock(1000);
  static std::unique_ptr<TMAP> map = [] {
    platform::SetClock(&clock);
    return std::make_unique<TMAP>("FUZZ");
  }();
  TScript s;
  s.LoadBytes(std::vector<uint8_t>(data + 1, data + size));
  ScriptState = SCRIPT_RUNNING;
  // A synchronous run: at most a few thousand lines, then whatever is left is dropped.
  for (int i = 0; i < 4096 && ScriptState != SCRIPT_IDLE && !s.RanOut; ++i) {
    DoScript(*map, s);
    if (ScriptState != SCRIPT_IDLE) ScriptState = SCRIPT_RUNNING;
  }
  ScriptState = SCRIPT_IDLE;
  return 0;
}
