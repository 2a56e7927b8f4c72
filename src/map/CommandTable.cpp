// Which handler acts on each script command: one row a command, next to the command rows of
// script/Commands.h. A command without a row is read (its arguments parsed, its if-stack kept)
// and said once as having no action.
#include <array>
#include <cstddef>

#include "map/CommandHandlers.h"
#include "map/ScriptDriver.h"

namespace {

// Pairs a command code with the function that acts on it; rows are read only by ByCode, at compile
// time.
struct HandlerRow {
  Cmd Code;
  CommandHandler Handler;
};

// Row order does not matter, because ByCode puts each handler at its own code's index. If and
// ElseIf share one handler, and Else and EndIf share another. Each code may have at most one row,
// and a code left out gets a null slot.
constexpr HandlerRow kHandlerRows[] = {
    {Cmd::End, commands::End},
    {Cmd::If, commands::IfOrElseIf},
    {Cmd::ElseIf, commands::IfOrElseIf},
    {Cmd::Else, commands::StackOnly},
    {Cmd::EndIf, commands::StackOnly},
    {Cmd::ShowScreen, commands::ShowScreen},
    {Cmd::FreezeScreen, commands::FreezeScreen},
    {Cmd::UnfreezeScreen, commands::UnfreezeScreen},
    {Cmd::FadeOut, commands::FadeOut},
    {Cmd::FadeIn, commands::FadeIn},
    {Cmd::SubScript, commands::SubScript},
    {Cmd::Delay, commands::Delay},
    {Cmd::WaitClick, commands::WaitClick},
    {Cmd::Ending, commands::Ending},
    {Cmd::AddMapCI, commands::AddMapCI},
    {Cmd::SubMapCI, commands::SubMapCI},
    {Cmd::SetMapCI, commands::SetMapCI},
    {Cmd::SetManCI, commands::SetManCI},
    {Cmd::AddManCI, commands::AddManCI},
    {Cmd::SubManCI, commands::SubManCI},
    {Cmd::CountIndex, commands::CountIndex},

    {Cmd::Map, commands::MapCommand},
    {Cmd::LoadMap, commands::LoadMap},
    {Cmd::FaceTo, commands::FaceTo},
    {Cmd::MoveTo, commands::MoveTo},
    {Cmd::SetDoor, commands::SetDoor},
    {Cmd::PlayBgMusic, commands::PlayBgMusic},
    {Cmd::StopBgMusic, commands::StopBgMusic},
    {Cmd::StepSnd, commands::StepSnd},
    {Cmd::LoadStepSnd, commands::LoadStepSnd},
    {Cmd::DefStepSnd, commands::DefStepSnd},
    {Cmd::AllDead, commands::AllDead},

    {Cmd::LoadChar, commands::LoadChar},
    {Cmd::WalkTo, commands::WalkTo},
    {Cmd::FreeChar, commands::FreeChar},
    {Cmd::FreeRange, commands::FreeRange},
    {Cmd::ActionChar, commands::ActionChar},
    {Cmd::RadChar, commands::RadChar},
    {Cmd::PlayDirSound, commands::PlayDirSound},
    {Cmd::StopSound, commands::StopSound},

    {Cmd::PlayEff, commands::PlayEff},

    {Cmd::OpenTalk, commands::OpenTalk},
    {Cmd::CloseTalk, commands::CloseTalk},
    {Cmd::OldTalk, commands::OldTalk},
    {Cmd::ClearTalk, commands::ClearTalk},
    {Cmd::WaitTalk, commands::WaitTalk},
    {Cmd::Talk, commands::Talk},
    {Cmd::Choose, commands::Choose},
    {Cmd::ScrollChoose, commands::ScrollChoose},
    {Cmd::ScrollTalk, commands::ScrollTalk},

    {Cmd::Add, commands::Add},
    {Cmd::Sub, commands::Sub},
    {Cmd::Refill, commands::Refill},
    {Cmd::LoadBox, commands::LoadBoxCommand},
    {Cmd::OpenBox, commands::OpenBoxCommand},
    {Cmd::PickItem, commands::PickItemCommand},
    {Cmd::Shop, commands::ShopCommand},

    {Cmd::PopupMessage, commands::PopupMessage},
};

// ByCode reaches the call only for a repeated code. kHandlers must be a constant, so a call to a
// function that is not constexpr during its evaluation is an error, and a duplicate row fails the
// build instead of running.
void TwoRowsForOneCommand() {}  // not constexpr: naming it stops the compile

// Starts from a value-initialised array, so every slot is null until a row fills it; each row is
// written at index ToInt(Code).
constexpr std::array<CommandHandler, kCommandCount> ByCode() {
  std::array<CommandHandler, kCommandCount> table{};
  for (const HandlerRow& row : kHandlerRows) {
    CommandHandler& slot = table[static_cast<size_t>(ToInt(row.Code))];
    if (slot) TwoRowsForOneCommand();
    slot = row.Handler;
  }
  return table;
}

// Evaluated once, at compile time, so a lookup at run time is a single index.
constexpr std::array<CommandHandler, kCommandCount> kHandlers = ByCode();

}  // namespace

// Returns null both for a code outside 0..kCommandCount-1 and for a code with no row, so the
// caller must test the result before calling it.
CommandHandler GetCommandHandler(Cmd code) {
  const int i = ToInt(code);
  return i >= 0 && i < kCommandCount ? kHandlers[static_cast<size_t>(i)] : nullptr;
}
