#pragma once
// The world's one draw order. Records are collected (ground items, static objects, figures,
// boxes, effects, in that order) and drawn by LayerKey, ties by DepthKey, ties by the order they
// were collected. Figures standing on an object with a dividing line are first moved just
// behind or just in front of it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/TObj.h"

class DrawList {
 public:
  void Clear();
  void Add(TObj* obj);
  // Moves a figure's or effect's LayerKey to the dividing lines of the lined records already
  // collected; its foot point is obj.Line[0..1].
  void AdjustToDividingLines(TObj& obj);
  // The collected records, in draw order.
  const std::vector<TObj*>& Ordered();
  // Draws Ordered() and empties the list.
  void Draw();
  size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    float layer, depth;
    uint32_t seq;
    TObj* obj;
  };
  std::vector<Entry> entries_;
  std::vector<TObj*> lined_;
  std::vector<TObj*> ordered_;
  bool lined_sorted_ = true;
};

// Where a foot point (px, py) stands against one lined record: −1 behind it, +1 in front of it,
// 0 not on its area (none of (px, py), (px ± 25, py) inside its Bounds).
int SideOfDividingLine(const TObj& lined, float px, float py);
