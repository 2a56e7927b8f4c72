#pragma once
// Behaviour states of a figure (its FreeType). The numbers are the game's own: scripts set them
// (freechar, actionchar) and the people's table gives the first one, so they never change. A
// negative FreeType is a figure frozen while someone talks to it; end gives it back.
#include <cstdint>

enum Behaviour : int32_t {
  BEHAVE_SET_UP = 1,           // just set up: look for the hero, act or wander
  BEHAVE_WANDER_WALK = 2,      // a person walking to a wander point; also a free action shown
  BEHAVE_IDLE = 3,             // idle until MoveEnd
  BEHAVE_SCRIPT_WALK = 4,      // walking where a script sent it
  BEHAVE_FREE_ACTION = 5,      // a person showing a free action
  BEHAVE_KEEP_FACING = 8,      // a person who does not turn when talked to
  BEHAVE_IDLE_WAITING = 71,    // a person idling, now and then acting
  BEHAVE_IDLE_ACTING = 72,     // the same while its action shows
  BEHAVE_GUARD = 100,          // a monster standing on guard
  BEHAVE_ALERT = 101,          // a monster on alert
  BEHAVE_CHASE = 102,          // a monster chasing the hero's cell
  BEHAVE_AFTER_MELEE = 103,    // deciding after a melee attack
  BEHAVE_AFTER_RANGED = 104,   // deciding after a ranged attack
  BEHAVE_FOLLOW_PATH = 131,    // following a path round what blocks it
  BEHAVE_SCRIPT_ACTION = 188,  // showing an action a script asked for
  BEHAVE_STAGGERED = 215,      // staggered by a hit
  BEHAVE_STEP_ASIDE = 229,     // stepping aside from another figure
  BEHAVE_DYING = 444,          // dying
  BEHAVE_GONE = 445,           // faded out
  BEHAVE_MELEE = 502,          // a monster's melee attack
  BEHAVE_FIRE_FAN = 503,       // a fan of fire balls
  BEHAVE_FIRE_VOLLEY = 504,    // a volley of fire balls
  BEHAVE_FIRE_WALL = 505,      // a fire wall
  BEHAVE_KNOCKED_BACK = 800,   // sliding back from a blow
  BEHAVE_BLOCKING = 801,       // blocking a blow
  BEHAVE_ROAM = 1001,          // a monster roaming from its spawn
  BEHAVE_ROAM_WALK = 1002,     // a monster walking to a wander point
};
