// The page's entry: the same start-up and shutdown as the desktop program, with the message
// loop handed to the browser, which calls one step of it for every animation frame.
#include <emscripten.h>

#include <string>
#include <vector>

#include "app/Launch.h"
#include "app/Shell.h"
#include "platform/Log.h"

namespace {

// Where the page puts the demo game root before the program starts.
constexpr const char* kPageRoot = "/game";
// A scripted run (a replay) needs no real time between its frames: it plays frames for this
// long in each animation frame, so that a long replay does not take as long as the game.
constexpr double kScriptedBudgetMs = 12.0;

GameProgram* program = nullptr;
bool scripted = false;

void End(int code) {
  EM_ASM(
      {
        if (Module.onGameEnd) Module.onGameEnd($0);
      },
      code);
}

void StepFrame() {
  MessageStepper& stepper = program->Stepper();
  const double until = emscripten_get_now() + kScriptedBudgetMs;
  for (;;) {
    switch (stepper.Next()) {
      case MessageStepper::Step::kMessage:
        continue;
      case MessageStepper::Step::kFrame:
        if (scripted && emscripten_get_now() < until) continue;
        return;
      case MessageStepper::Step::kQuit: {
        const int code = program->Finish(stepper.ExitCode());
        delete program;
        program = nullptr;
        emscripten_cancel_main_loop();
        End(code);
        return;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = ParseCommandLine(args, &error);
  if (!options) {
    platform::LogProblem("meridian: %s\n", error.c_str());
    End(2);
    return 2;
  }
  if (options->root.empty()) options->root = kPageRoot;
  scripted = options->headless;
  program = new GameProgram();
  if (const auto code = program->Start(*options)) {
    delete program;
    program = nullptr;
    End(*code);
    return *code;
  }
  emscripten_set_main_loop(StepFrame, 0, false);
  return 0;
}
