#pragma once
// The box state table: 2000 slots remembering, across maps and in the save game, which scripted
// box or item has been taken. Slot n holds the item index box n still holds; −1 = already taken
// or opened; 0 = never placed.
#include <cstdint>

constexpr int kBoxSlots = 2000;
