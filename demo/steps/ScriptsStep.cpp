// The story: UTF-8 sources with line feeds, stored as scrambled Big5 with CR LF.
#include <string>

#include "platform/Big5.h"
#include "platform/GameFiles.h"
#include "script/Script.h"
#include "steps/Step.h"

int main(int argc, char** argv) {
  return demo::RunStep(argc, argv, "scripts", [](demo::StepOutput& out) {
    std::error_code ec;
    // With ec given, an unreadable folder ends the loop instead of throwing; the error is reported
    // after it.
    for (const auto& e : std::filesystem::directory_iterator(out.Source() / "script", ec)) {
      // Only names ending exactly in ".SCP" are taken; the comparison is case-sensitive.
      if (e.path().extension() != ".SCP") continue;
      auto source = platform::ReadFileBytes(e.path());
      if (!source) {
        out.Fail(e.path().string() + " cannot be read");
        continue;
      }
      std::string text;
      // Each line feed gets a carriage return before it: "a\nb" becomes "a\r\nb".
      for (char c : std::string(source->begin(), source->end())) {
        if (c == '\n') text += '\r';
        text += c;
      }
      const std::string big5 = platform::Utf8ToBig5(text);
      std::vector<uint8_t> bytes(big5.begin(), big5.end());
      // Scrambling works in place on the Big5 bytes, after the conversion.
      Scramble(bytes);
      out.Write("Script/" + e.path().filename().string(), bytes);
    }
    if (ec) out.Fail((out.Source() / "script").string() + ": " + ec.message());
  });
}
