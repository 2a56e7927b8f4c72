#pragma once
// The demo's figure renderer: figures posed by joint angles and drawn as shaded spheres and
// capsules seen from the game's three-quarter view, in eight headings, with shadow frames.
// What a figure looks like and which actions it has come from the catalogue.
#include <functional>
#include <string>

#include "anim/AnmFile.h"

namespace demo {

struct Colour {
  float r, g, b;
};

// What a figure looks like.
struct Look {
  Colour skin{0.95f, 0.78f, 0.62f}, cloth{0.2f, 0.35f, 0.75f}, legs{0.25f, 0.22f, 0.2f};
  Colour hair{0.25f, 0.15f, 0.08f}, trim{0.9f, 0.75f, 0.3f};
  float scale = 1.0f;     // body size
  float girth = 1.0f;     // thickness
  int weapon = 1;         // 0 none, 1 sword, 2 staff, 3 club
  bool robe = false;      // a long robe instead of legs
  bool skeleton = false;  // bones
  bool slime = false;     // a jelly blob
  bool board = false;     // a notice board on two posts, papers pinned to it (never moves)
  bool helmet = false;
};

// Where the joints are at one moment of an action.
struct Pose {
  float hip_l = 0, hip_r = 0, knee_l = 0, knee_r = 0;  // forward swing of thigh; knee bend
  float sho_l = 0, sho_r = 0, elb_l = 0, elb_r = 0;    // forward swing of upper arm; elbow bend
  float spread_l = 0.15f, spread_r = 0.15f;            // arms away from the body
  float lean = 0;                                      // body leaning forwards
  float bob = 0;                                       // body raised
  float twist = 0;                                     // upper body turned
  float fall = 0;                                      // 0 standing … 1 lying on its back
  float crouch = 0;
};

// Poses of the actions, t from 0 to 1 through the action.
Pose Walk(float t, float amount);
Pose Stand(float t);
Pose Attack(float t, int style);
Pose Cast(float t);
Pose Dead(float t);
Pose Hit(float t);
Pose Block(float t);
Pose PickUp(float t);

// An animation file with no actions yet, its frame sizes chosen for the figure.
AnmFileSpec SizedFor(const Look& look);
// An action of `frames` frames in each of `dirs` directions, posed by `pose`. A turn keeps 16
// headings in direction 0, two frames per direction.
AnmAction RenderAction(const Look& look, int code, const std::string& name, int frames, int dirs,
                       const std::function<Pose(float)>& pose, bool turn = false);

}  // namespace demo
