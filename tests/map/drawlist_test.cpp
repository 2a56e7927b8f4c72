// The world's draw order as a table of small scenes: static objects, flat objects and figures
// by their keys, and figures moved behind or in front of objects with a dividing line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "map/DrawList.h"

namespace {

TObj Lined(float layer, float depth, platform::RECT bounds, float x1, float y1, float x2,
           float y2) {
  TObj o;
  o.Kind = TOBJ_LINED;
  o.LayerKey = layer;
  o.DepthKey = depth;
  o.Bounds = bounds;
  o.Line[0] = x1;
  o.Line[1] = y1;
  o.Line[2] = x2;
  o.Line[3] = y2;
  return o;
}
TObj Figure(float x, float y) {
  TObj o;
  o.Kind = TOBJ_FIGURE;
  o.Line[0] = x;
  o.Line[1] = y;
  o.DepthKey = o.LayerKey = x + 6144 * y;
  return o;
}

TEST(DrawList, DividingLinesPutFiguresBehindOrInFront) {
  // A wall running diagonally across its area (100, 50)–(300, 200): what lies above and to the
  // right of the line is behind it, whichever way the line was drawn.
  const TObj wall =
      Lined(200 * 6144 + 100, 200 * 6144 + 100, {100, 50, 300, 200}, 100, 50, 300, 200);
  struct Case {
    const char* what;
    float x, y;
    bool reversed;
    float layer;
  } cases[] = {
      {"above the line", 250, 80, false, wall.LayerKey - 17},
      {"above a line drawn the other way", 250, 80, true, wall.LayerKey - 17},
      {"below the line", 120, 180, false, wall.LayerKey + 17},
      {"below a line drawn the other way", 120, 180, true, wall.LayerKey + 17},
      {"left of the area, within 25 pixels, below the line", 80, 180, false, wall.LayerKey + 17},
      {"away from the area keeps its own key", 40, 120, false, 40 + 6144 * 120},
  };
  for (const auto& c : cases) {
    DrawList list;
    TObj w = wall;
    if (c.reversed) {
      std::swap(w.Line[0], w.Line[2]);
      std::swap(w.Line[1], w.Line[3]);
    }
    list.Add(&w);
    TObj f = Figure(c.x, c.y);
    list.AdjustToDividingLines(f);
    EXPECT_EQ(f.LayerKey, c.layer) << c.what;
  }
}

TEST(DrawList, ALaterObjectCanStillPutAFigureBehind) {
  // Two overlapping lined objects: the figure is in front of the first (nearer the top) and
  // behind the second, so it ends just before the second.
  TObj a = Lined(1000, 10, {0, 0, 200, 200}, 0, 50, 200, 50);
  TObj b = Lined(5000, 20, {0, 0, 200, 200}, 0, 150, 200, 150);
  DrawList list;
  list.Add(&b);  // examined by DepthKey, not by the order they came in
  list.Add(&a);
  TObj f = Figure(100, 100);
  list.AdjustToDividingLines(f);
  EXPECT_EQ(f.LayerKey, 5000 - 17);
  list.Add(&f);
  const auto& order = list.Ordered();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], &a);
  EXPECT_EQ(order[1], &f);
  EXPECT_EQ(order[2], &b);
}

TEST(DrawList, OrderIsLayerThenDepthThenArrival) {
  TObj flat;
  flat.Kind = TOBJ_FLAT;  // both keys 0: under every figure with positive keys
  TObj tree;
  tree.LayerKey = 300 * 6144.0f + 500;
  tree.DepthKey = 300 * 6144.0f + 500;
  TObj f1 = Figure(500, 250), f2 = Figure(500, 250), f3 = Figure(500, 320);
  TObj shadow;
  shadow.Kind = TOBJ_FIGURE;  // shadows keep 0 as both keys
  TObj nan_key;
  nan_key.LayerKey = std::nanf("");
  DrawList list;
  for (TObj* o : {&tree, &f1, &shadow, &f2, &f3, &flat, &nan_key}) list.Add(o);
  const std::vector<TObj*> want = {&shadow, &flat, &nan_key, &f1, &f2, &tree, &f3};
  EXPECT_EQ(list.Ordered(), want);
}

}  // namespace
