#pragma once
// A* over a map's walk grid, giving exactly the paths of the game's list-based search: the
// neighbour order, Manhattan H, the open list taken from its front, a new node placed before the
// first open node of equal or greater F, an open node whose cost is lowered keeping its place,
// and lowered closed nodes passing the lower cost on to their children. The open list is kept
// in list order as a chain of small blocks, each knowing a bound on the largest F it holds, so
// finding where a node goes skips whole blocks and taking the front is immediate; nodes are
// found by cell number through a table instead of walking the lists.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

struct PathNode {
  int32_t F = 0, G = 0, H = 0;
  int32_t X = 0, Y = 0, CellNo = 0;
  int32_t Parent = -1;  // index of the parent node, −1 for the start
};
// The neighbours that were examined from a node, kept apart from the nodes: only a lowered
// closed node reads them.
struct PathChildren {
  int32_t Count = 0;
  int32_t Ids[8];
};

class AStar {
 public:
  // The grid is the map's (not owned): width × height words, bit 0 set = blocked.
  void Setup(uint32_t* grid, int width, int height);
  // Whoever changes a cell's blocked bit for longer than one search says so here, so that the
  // regions the grid falls into are worked out again.
  void GridChanged() { regions_valid_ = false; }
  bool Walkable(int x, int y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_ &&
           !(grid_[static_cast<size_t>(y) * width_ + x] & 1u);
  }
  // Searches from the start cell to the goal cell. On success Result() is the goal's node.
  bool Search(int start_x, int start_y, int goal_x, int goal_y);
  const PathNode* Result() const {
    return result_ < 0 ? nullptr : &nodes_[static_cast<size_t>(result_)];
  }
  // The result's cells followed through the parents back to the search's start.
  std::vector<std::pair<int32_t, int32_t>> Chain() const;
  // Whether the goal can be reached at all: a search with no way through fails at once instead
  // of exploring every cell it can reach, with the same result.
  bool Reachable(int start_x, int start_y, int goal_x, int goal_y);
  // How many nodes the last search made (for tests and benchmarks).
  size_t NodeCount() const { return nodes_.size(); }

  uint32_t* Grid() const { return grid_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  enum : uint8_t { kOpen = 1, kClosed = 2 };
  int NewNode(int x, int y, int g, int parent);
  void Expand(int n);
  void Lower(int m);
  void SetCost(int n, int32_t g);
  // The open list.
  void Insert(int n);
  void InsertAt(size_t k, int i, int n);
  int32_t NewBlock();
  int PopFront();
  bool OpenEmpty() const { return first_ >= order_.size(); }

  uint32_t* grid_ = nullptr;
  int width_ = 0, height_ = 0;
  int goal_no_ = 0, goal_x_ = 0, goal_y_ = 0;
  int result_ = -1;
  std::vector<PathNode> nodes_;
  std::vector<PathChildren> children_;
  std::vector<uint8_t> state_;
  // The open list: blocks in list order (order_[first_] is the front), and beside each a bound
  // never below the largest F the block holds; lowering a cost may leave the bound above, which
  // only costs a look.
  static constexpr int kBlock = 64;
  struct Block {
    int32_t head, count;
    int32_t ids[kBlock];
  };
  std::vector<Block> blocks_;
  std::vector<int32_t> free_blocks_;
  std::vector<int32_t> order_;
  std::vector<int32_t> order_max_;
  size_t first_ = 0;
  // Cell number → node of this search (valid when its stamp is the current one).
  struct CellSlot {
    uint32_t stamp;
    int32_t node;
    int32_t g;  // the node's G, here so that most neighbours need no look at the node
  };
  std::vector<CellSlot> cells_;
  uint32_t stamp_ = 0;
  std::vector<int32_t> stack_;
  // Every walkable cell's region: cells joined by the moves the search makes. −1 when blocked.
  void FindRegions();
  std::vector<int32_t> region_;
  bool regions_valid_ = false;
};
