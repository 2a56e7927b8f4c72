#pragma once
// One game: everything a save keeps and everything that lives as long as the game does rather
// than as long as a map. The shell owns it and hands it to whoever plays the game.
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "data/BoxState.h"
#include "data/CharPoints.h"
#include "data/Messages.h"
#include "data/PackBag.h"
#include "data/SaveGame.h"
#include "data/SeenCells.h"

struct GameTables;

struct GameSession {
  int HeroIndex = 0;  // 0 for the first hero, 1 for the second; file names use HeroIndex + 1
  CharInfoRec Hero;
  CharPointsRec Points;
  SkillRec Skills[kSkillCount];
  int32_t WeaponSkillLv = 0;  // LevelForValue of the first skill of the chosen weapon style
  PackBagRec Bag;
  HeldItem Held;
  // The town-portal request: set by the portal item, cleared by any other. Never saved.
  int PortalRequest = 0;
  int32_t Mapci = 0;  // the counter of one visit to the map mode: never saved
  int32_t Manci[kManciCount] = {};
  LocationRec Town, Dungeon, Return;
  int32_t Boxes[kBoxSlots] = {};
  // What lies on the floor of each dungeon left since the game was last saved: written with the
  // save, so that floors and bag never come from two different moments.
  std::map<std::string, std::vector<GroundItem>> Floors;
  // A new game: the old game's floors go, but only with the save that replaces the old game.
  bool ForgetOldFloors = false;
  // The texts of the game root in the chosen language: the title screen reads them too.
  GameTexts Texts;
  // What the hero has seen of each map (the area map's fog), saved with the game.
  SeenMaps Seen;

  // The save game's bytes (the monster table comes from `tables`), and back: false, with every
  // record untouched, when the bytes are no save game.
  std::vector<uint8_t> BuildSave(const GameTables& tables) const;
  bool ParseSave(std::span<const uint8_t> bytes, GameTables& tables, std::string* error);
  // The floor of a dungeon as the hero left it in this game, or null when the hero has not left
  // it since the last save (then its file holds it).
  const std::vector<GroundItem>* LeftFloor(const std::string& map_name) const;
};
