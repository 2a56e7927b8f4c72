/*
 * Searches a grid for a path of unit steps, diagonals included: Setup binds the grid, Search runs
 * from start to goal and Chain reads the path back. Reachable first compares cached 8-connected
 * regions, so a goal cut off from the start fails without a search. The open list is a chain of
 * fixed-size blocks in ascending F, each with an upper bound on its F that lets Insert skip it;
 * PopFront takes the front. Each cell's stamped slot names its node in the current search, and
 * children lists let Lower pass a cheaper cost on to closed nodes.
 */
#include "anim/AStar.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {
constexpr int kDx[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
constexpr int kDy[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
}  // namespace

// A null grid leaves width and height at zero, so no cell exists and Search refuses every point.
// Regions are marked stale only here, so they are computed once per grid.
void AStar::Setup(uint32_t* grid, int width, int height) {
  grid_ = grid;
  width_ = grid ? width : 0;
  height_ = grid ? height : 0;
  nodes_.clear();
  result_ = -1;
  const size_t cells = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  cells_.assign(cells, CellSlot{0, -1, 0});
  regions_valid_ = false;
  stamp_ = 0;
  // A cell gets a node only while its slot lacks this search's stamp, so one search makes at most
  // one node a cell and these reserves hold it.
  nodes_.reserve(cells);
  children_.reserve(cells);
  state_.reserve(cells);
}

int AStar::NewNode(int x, int y, int g, int parent) {
  PathNode p;
  p.X = x;
  p.Y = y;
  p.CellNo = y * width_ + x;
  p.G = g;
  // Manhattan distance to the goal: from (2,3) toward (5,1) it is 3 + 2 = 5, so with G 4 the
  // node's F is 9.
  p.H = std::abs(x - goal_x_) + std::abs(y - goal_y_);
  p.F = p.G + p.H;
  p.Parent = parent;
  const int n = static_cast<int>(nodes_.size());
  nodes_.push_back(p);
  state_.push_back(kOpen);
  children_.emplace_back();
  cells_[static_cast<size_t>(p.CellNo)] = CellSlot{stamp_, n, p.G};
  return n;
}

// The first block's head is the lowest F in the list; a block that empties goes to the free list
// and first_ moves past it. The list must not be empty.
int AStar::PopFront() {
  Block& b = blocks_[static_cast<size_t>(order_[first_])];
  const int n = b.ids[b.head];
  ++b.head;
  if (--b.count == 0) {
    free_blocks_.push_back(order_[first_]);
    ++first_;
  }
  return n;
}

int32_t AStar::NewBlock() {
  int32_t id;
  if (!free_blocks_.empty()) {
    id = free_blocks_.back();
    free_blocks_.pop_back();
  } else {
    id = static_cast<int32_t>(blocks_.size());
    blocks_.emplace_back();
  }
  blocks_[static_cast<size_t>(id)].head = blocks_[static_cast<size_t>(id)].count = 0;
  return id;
}

// Scans blocks from the first one left; a block whose bound is below f holds nothing at or above f
// and is skipped whole.
void AStar::Insert(int n) {
  const int32_t f = nodes_[static_cast<size_t>(n)].F;
  for (size_t k = first_; k < order_.size(); ++k) {
    if (order_max_[k] < f) continue;
    const Block& b = blocks_[static_cast<size_t>(order_[k])];
    int32_t largest = INT32_MIN;
    for (int i = b.head; i < b.head + b.count; ++i) {
      const int32_t g = nodes_[static_cast<size_t>(b.ids[i])].F;
      // The first entry at or above f takes the new node before it, so among equal F the newest is
      // popped first.
      if (g >= f) {
        InsertAt(k, i, n);
        return;
      }
      largest = std::max(largest, g);
    }
    order_max_[k] = largest;  // none here reaches f: the bound can come down to the truth
  }
  // After every node: onto the last block, or a new one.
  if (OpenEmpty() || blocks_[static_cast<size_t>(order_.back())].head +
                             blocks_[static_cast<size_t>(order_.back())].count >=
                         kBlock) {
    // A new block when the last has no slot after its last entry, even if its head left room at
    // the front.
    order_.push_back(NewBlock());
    order_max_.push_back(INT32_MIN);
  }
  Block& last = blocks_[static_cast<size_t>(order_.back())];
  last.ids[last.head + last.count++] = n;
  order_max_.back() = std::max(order_max_.back(), f);
}

// Puts node n just before position i of the k-th block of the list.
void AStar::InsertAt(size_t k, int i, int n) {
  const int32_t f = nodes_[static_cast<size_t>(n)].F;
  Block* b = &blocks_[static_cast<size_t>(order_[k])];
  if (i == b->head && b->head > 0) {
    b->ids[--b->head] = n;
    ++b->count;
    order_max_[k] = std::max(order_max_[k], f);
    return;
  }
  if (b->count == kBlock) {
    // Full: the upper half moves to a new block right after this one.
    const int32_t id = NewBlock();
    // NewBlock may grow blocks_, so the pointer is taken again.
    b = &blocks_[static_cast<size_t>(order_[k])];
    Block& c = blocks_[static_cast<size_t>(id)];
    const int half = kBlock / 2;
    std::copy(b->ids + b->head + half, b->ids + b->head + b->count, c.ids);
    c.count = b->count - half;
    b->count = half;
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(k) + 1, id);
    order_max_.insert(order_max_.begin() + static_cast<std::ptrdiff_t>(k) + 1, order_max_[k]);
    // A position in the moved half now counts from the new block's start: with head 0 and half 4,
    // position 6 becomes 2 in block k + 1.
    if (i >= b->head + half) {
      i -= b->head + half;
      b = &c;
      ++k;
    }
  }
  if (b->head + b->count == kBlock) {
    // No room at the end: slide the entries down to the start.
    std::copy(b->ids + b->head, b->ids + b->head + b->count, b->ids);
    i -= b->head;
    b->head = 0;
  }
  std::copy_backward(b->ids + i, b->ids + b->head + b->count, b->ids + b->head + b->count + 1);
  b->ids[i] = n;
  ++b->count;
  order_max_[k] = std::max(order_max_[k], f);
}

void AStar::FindRegions() {
  // Gives each 8-connected group of walkable cells one number; cells with the low bit set keep -1.
  region_.assign(static_cast<size_t>(width_) * height_, -1);
  std::vector<int32_t> queue;
  int32_t next = 0;
  for (int start = 0; start < width_ * height_; ++start) {
    if (region_[static_cast<size_t>(start)] >= 0 || (grid_[start] & 1u)) continue;
    region_[static_cast<size_t>(start)] = next;
    queue.assign(1, start);
    for (size_t q = 0; q < queue.size(); ++q) {
      const int x = queue[q] % width_, y = queue[q] / width_;
      for (int k = 0; k < 8; ++k) {
        const int nx = x + kDx[k], ny = y + kDy[k];
        if (!Walkable(nx, ny)) continue;
        int32_t& r = region_[static_cast<size_t>(ny) * width_ + nx];
        if (r >= 0) continue;
        r = next;
        queue.push_back(ny * width_ + nx);
      }
    }
    ++next;
  }
  regions_valid_ = true;
}

bool AStar::Reachable(int start_x, int start_y, int goal_x, int goal_y) {
  if (start_x == goal_x && start_y == goal_y) return true;
  if (!Walkable(goal_x, goal_y)) return false;
  if (!regions_valid_) FindRegions();
  // The search leaves the start (walkable or not) for its walkable neighbours, and reaches the
  // goal from one of the goal's; the goal itself may have been opened just for this search.
  auto region = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < width_ && y < height_
               ? region_[static_cast<size_t>(y) * width_ + x]
               : -1;
  };
  int32_t from[9];
  int count = 0;
  // k = -1 is the point itself, taken without the walkability test; from holds at most nine
  // regions.
  for (int k = -1; k < 8; ++k) {
    const int x = start_x + (k < 0 ? 0 : kDx[k]), y = start_y + (k < 0 ? 0 : kDy[k]);
    if (k >= 0 && !Walkable(x, y)) continue;
    if (const int32_t r = region(x, y); r >= 0) from[count++] = r;
  }
  for (int k = -1; k < 8; ++k) {
    const int x = goal_x + (k < 0 ? 0 : kDx[k]), y = goal_y + (k < 0 ? 0 : kDy[k]);
    if (k >= 0) {
      if (x == start_x && y == start_y) return true;  // the first step reaches the goal
      if (!Walkable(x, y)) continue;
    }
    const int32_t r = region(x, y);
    for (int i = 0; r >= 0 && i < count; ++i)
      if (from[i] == r) return true;
  }
  return false;
}

bool AStar::Search(int start_x, int start_y, int goal_x, int goal_y) {
  nodes_.clear();
  children_.clear();
  state_.clear();
  order_.clear();
  order_max_.clear();
  free_blocks_.clear();
  blocks_.clear();
  first_ = 0;
  result_ = -1;
  if (!grid_ || start_x < 0 || start_y < 0 || start_x >= width_ || start_y >= height_ ||
      goal_x < 0 || goal_y < 0 || goal_x >= width_ || goal_y >= height_)
    return false;
  if (!Reachable(start_x, start_y, goal_x, goal_y)) return false;
  // Bumping the stamp makes every cell slot stale at once; on wrapping to zero all stamps are
  // cleared, so an old one cannot match.
  if (++stamp_ == 0) {
    for (auto& c : cells_) c.stamp = 0;
    stamp_ = 1;
  }
  goal_x_ = goal_x;
  goal_y_ = goal_y;
  goal_no_ = goal_y * width_ + goal_x;
  Insert(NewNode(start_x, start_y, 0, -1));
  while (!OpenEmpty()) {
    const int n = PopFront();
    state_[static_cast<size_t>(n)] = kClosed;
    // The goal counts as reached only when popped as the lowest F, not when first generated.
    if (nodes_[static_cast<size_t>(n)].CellNo == goal_no_) {
      result_ = n;
      return true;
    }
    Expand(n);
  }
  return false;
}

void AStar::Expand(int n) {
  const int x = nodes_[static_cast<size_t>(n)].X, y = nodes_[static_cast<size_t>(n)].Y;
  const int g = nodes_[static_cast<size_t>(n)].G + 1;
  for (int k = 0; k < 8; ++k) {
    const int nx = x + kDx[k], ny = y + kDy[k];
    if (!Walkable(nx, ny)) continue;
    const size_t cell = static_cast<size_t>(ny) * width_ + nx;
    const CellSlot slot = cells_[cell];
    PathChildren& kids = children_[static_cast<size_t>(n)];
    if (slot.stamp == stamp_) {
      // A cell already in this search is listed as a child even without an improvement, so Lower
      // can later pass a cheaper cost to it.
      if (kids.Count < 8) kids.Ids[kids.Count++] = slot.node;
      if (g >= slot.g) continue;
      nodes_[static_cast<size_t>(slot.node)].Parent = n;
      SetCost(slot.node, g);
      // An open node keeps its place in the list; a closed one passes the cost on.
      if (state_[static_cast<size_t>(slot.node)] == kClosed) Lower(slot.node);
    } else {
      const int c = NewNode(nx, ny, g, n);
      Insert(c);
      PathChildren& p = children_[static_cast<size_t>(n)];  // the vector may have grown
      if (p.Count < 8) p.Ids[p.Count++] = c;
    }
  }
}

// A closed node's cost was lowered: its children, and theirs, get the lower costs through it.
void AStar::Lower(int m) {
  // A child whose G exceeds its parent's plus one takes that parent and the lower cost, and is
  // pushed to pass it on: if m drops from 5 to 3, a child at 6 becomes 4 and its child at 7
  // becomes 5. Costs only fall, so the loop ends.
  auto relax = [&](int p) {
    const PathChildren& kids = children_[static_cast<size_t>(p)];
    for (int i = 0; i < kids.Count; ++i) {
      const int c = kids.Ids[i];
      PathNode& cn = nodes_[static_cast<size_t>(c)];
      const int g = nodes_[static_cast<size_t>(p)].G + 1;
      if (cn.G <= g) continue;
      cn.Parent = p;
      SetCost(c, g);
      stack_.push_back(c);
    }
  };
  stack_.clear();
  relax(m);
  while (!stack_.empty()) {
    const int p = stack_.back();
    stack_.pop_back();
    relax(p);
  }
}

void AStar::SetCost(int n, int32_t g) {
  PathNode& p = nodes_[static_cast<size_t>(n)];
  p.G = g;
  p.F = g + p.H;
  // The slot's g must match the node's, since Expand compares new costs against the slot.
  cells_[static_cast<size_t>(p.CellNo)].g = g;
}

std::vector<std::pair<int32_t, int32_t>> AStar::Chain() const {
  std::vector<std::pair<int32_t, int32_t>> out;
  // Parents form a tree; the bound only guards against a chain that could never end.
  for (int n = result_; n >= 0 && out.size() <= nodes_.size();
       n = nodes_[static_cast<size_t>(n)].Parent)
    out.emplace_back(nodes_[static_cast<size_t>(n)].X, nodes_[static_cast<size_t>(n)].Y);
  return out;
}
