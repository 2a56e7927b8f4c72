#pragma once
// The map's script command handlers, each in the file of its domain; CommandTable.cpp binds them
// to their command codes.
class TMAP;
class TScript;

namespace commands {

// RunCommands.cpp: run control and the story variables.
void End(TMAP& map, TScript& s);
void IfOrElseIf(TMAP& map, TScript& s);
void StackOnly(TMAP& map, TScript& s);
void ShowScreen(TMAP& map, TScript& s);
void FreezeScreen(TMAP& map, TScript& s);
void UnfreezeScreen(TMAP& map, TScript& s);
void FadeOut(TMAP& map, TScript& s);
void FadeIn(TMAP& map, TScript& s);
void SubScript(TMAP& map, TScript& s);
void Delay(TMAP& map, TScript& s);
void WaitClick(TMAP& map, TScript& s);
void Ending(TMAP& map, TScript& s);
void AddMapCI(TMAP& map, TScript& s);
void SubMapCI(TMAP& map, TScript& s);
void SetMapCI(TMAP& map, TScript& s);
void SetManCI(TMAP& map, TScript& s);
void AddManCI(TMAP& map, TScript& s);
void SubManCI(TMAP& map, TScript& s);
void CountIndex(TMAP& map, TScript& s);

// WorldCommands.cpp: map changes, placing and facing people, doors, music, footsteps, alldead.
void MapCommand(TMAP& map, TScript& s);
void LoadMap(TMAP& map, TScript& s);
void FaceTo(TMAP& map, TScript& s);
void MoveTo(TMAP& map, TScript& s);
void AllDead(TMAP& map, TScript& s);
void SetDoor(TMAP& map, TScript& s);
void PlayBgMusic(TMAP& map, TScript& s);
void StopBgMusic(TMAP& map, TScript& s);
void StepSnd(TMAP& map, TScript& s);
void LoadStepSnd(TMAP& map, TScript& s);
void DefStepSnd(TMAP& map, TScript& s);

// CharacterCommands.cpp: single characters and the script's sound slots.
void LoadChar(TMAP& map, TScript& s);
void WalkTo(TMAP& map, TScript& s);
void FreeChar(TMAP& map, TScript& s);
void FreeRange(TMAP& map, TScript& s);
void ActionChar(TMAP& map, TScript& s);
void RadChar(TMAP& map, TScript& s);
void PlayDirSound(TMAP& map, TScript& s);
void StopSound(TMAP& map, TScript& s);

// EffectCommands.cpp.
void PlayEff(TMAP& map, TScript& s);

// TalkCommands.cpp: the talk window.
void OpenTalk(TMAP& map, TScript& s);
void CloseTalk(TMAP& map, TScript& s);
void OldTalk(TMAP& map, TScript& s);
void ClearTalk(TMAP& map, TScript& s);
void WaitTalk(TMAP& map, TScript& s);
void Talk(TMAP& map, TScript& s);
void Choose(TMAP& map, TScript& s);
void ScrollChoose(TMAP& map, TScript& s);
void ScrollTalk(TMAP& map, TScript& s);

// PossessionCommands.cpp: what the hero has and is, boxes, placed items, the shop.
void Add(TMAP& map, TScript& s);
void Sub(TMAP& map, TScript& s);
void Refill(TMAP& map, TScript& s);
void LoadBoxCommand(TMAP& map, TScript& s);
void OpenBoxCommand(TMAP& map, TScript& s);
void PickItemCommand(TMAP& map, TScript& s);
void ShopCommand(TMAP& map, TScript& s);

// MapPanels.cpp.
void PopupMessage(TMAP& map, TScript& s);

}  // namespace commands
