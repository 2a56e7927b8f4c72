#pragma once
// What the game is doing: the map object's SubState. Scripts and the shell see these numbers,
// so they keep the game's values.
#include <cstdint>

enum SubStateCode : int32_t {
  SUB_FREE = 0,            // the hero stands and answers clicks
  SUB_WALK = 1001,         // the hero walks
  SUB_TURN = 1002,         // the hero turns towards a clicked point before walking
  SUB_STAGGER = 2801,      // the hero is staggered by a hit
  SUB_ATTACK = 3001,       // the hero's attack
  SUB_WHIRL = 3004,        // an area skill
  SUB_HOLD_ATTACK = 3005,  // a held skill, while its button is held
  SUB_JUMP = 3006,         // a jump
  SUB_VANISH = 3007,       // vanishing
  SUB_EVADE = 3009,        // the evade move: blows and fire balls do not land
  SUB_CHANNEL = 3010,      // channelling (first kind)
  SUB_CHANNEL2 = 3011,     // channelling (second kind)
  SUB_DASH = 3017,         // a dash
  SUB_VANISH_OUT = 3107,   // vanish: leaving
  SUB_VANISH_IN = 3108,    // vanish: coming back
  SUB_DASH_END = 3117,     // the end of a dash
  SUB_DOOR = 4001,         // the hero stands on a door that changes the map
  SUB_WAIT = 4002,         // a script waits for a click
  SUB_PORTAL_FADE = 5001,  // town portal: fading out
  SUB_PORTAL_GO = 5003,    // town portal: change the map now
  SUB_EDIT_MENU = 10001,   // the editor's menu is open
  SUB_EDIT_FILES = 10002,  // the editor's file list is open
  SUB_EDIT_INPUT = 10100,  // the editor's input box is open
  SUB_DEAD = 30001,        // the hero is dead: the death menu (30001 and above)
  SUB_DEAD_LAST = 30004,
  SUB_TO_TITLE = -1,  // leave map mode for the title
  SUB_TO_TITLE2 = -2,
  SUB_ENDING = -3,  // the game has ended: the ending movie and credits
};
