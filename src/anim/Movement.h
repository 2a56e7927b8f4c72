#pragma once
// Figures against figures and against the walk grid: the collision tests, stepping aside, and
// a path over the grid for people and monsters.
#include "anim/HumanAnm.h"

class AStar;

// Distances are in whole pixels: each coordinate difference is truncated before squaring.
int SquaredDistance(float ax, float ay, float bx, float by);
// b on the ground and within both figures' collision radii (plus `extra`).
bool Touching(const HumanAnm& a, const HumanAnm& b, int extra);
// Within reach: a goes back to where it was before this step.
bool PushBack(HumanAnm& a, const HumanAnm& b, int extra);
// a is within reach and did not move away from b: a goes back. Overlapping figures may part.
bool Approaching(HumanAnm& a, const HumanAnm& b);
bool Overlapping(const HumanAnm& a, const HumanAnm& b);

// Shows an action in a direction without restarting it: the frame and frame time are kept.
void ShowKeepingFrame(HumanAnm& a, int code, int dir);
// Steps back from a figure in the way and walks off sideways.
void Detour(HumanAnm& a, const HumanAnm& blocker);
// A path from the figure's cell to its target's over the finder's grid; false (the figure
// unchanged) when there is none.
bool SetAStar(AStar& finder, HumanAnm& a);
// Path building shared with the hero: searches from the target's cell to the figure's own and
// fills Path (Path[0] is the figure's cell). False when the search fails.
bool BuildPath(AStar& finder, HumanAnm& a);
// The open cell nearest the blocked cell (x, y) (within `reach` cells of it, nearest the click
// first, then nearest the figure) from which a search reaches the figure's cell (fx, fy); false
// when there is none. A click on a barrel or a wall's face is taken as one beside it.
bool NearestStandCell(AStar& finder, int x, int y, int fx, int fy, int reach, int& out_x,
                      int& out_y);
