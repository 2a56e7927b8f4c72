/*
 * Runs a search on a grid of cells, where a cell is blocked when bit 0 of its word is set,
 * stepping to eight neighbours at a cost of 1 each and estimating the rest by Manhattan distance.
 * The open list is kept sorted by F as nodes go in, and the closed list grows at its front. Search
 * must run before Chain, which follows Parent links back from the goal. Every node is owned by
 * all_ and lives until the next Search clears it.
 */
#pragma once
// The path search exactly as the game describes it, with plain linked lists walked from the
// front: kept only as the reference that the fast search is compared with, in tests and in the
// benchmark.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

class ReferenceAStar {
 public:
  struct Node {
    int F = 0, G = 0, H = 0, X = 0, Y = 0, CellNo = 0;
    Node* Parent = nullptr;
    Node* Next = nullptr;
    int ChildCount = 0;
    Node* Children[8] = {};
  };

  ReferenceAStar(const uint32_t* grid, int w, int h) : grid_(grid), w_(w), h_(h) {}

  // Returns false once the open list is empty, which happens when the goal is blocked or cannot be
  // reached from the start.
  bool Search(int sx, int sy, int gx, int gy) {
    all_.clear();
    open_ = closed_ = result_ = nullptr;
    gx_ = gx;
    gy_ = gy;
    const int goal_no = gy * w_ + gx;
    open_ = Make(sx, sy, 0, nullptr);
    for (;;) {
      Node* n = open_;
      if (!n) return false;
      open_ = n->Next;
      n->Next = closed_;
      closed_ = n;
      if (n->CellNo == goal_no) {
        result_ = n;
        return true;
      }
      static const int dx[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
      static const int dy[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
      for (int k = 0; k < 8; ++k) {
        const int x = n->X + dx[k], y = n->Y + dy[k];
        // Only the target cell is tested, so a diagonal step between two blocked side cells is
        // still taken.
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || (grid_[y * w_ + x] & 1)) continue;
        const int g = n->G + 1, no = y * w_ + x;
        if (Node* m = Find(open_, no)) {
          AddChild(n, m);
          if (g < m->G) {
            m->Parent = n;
            m->G = g;
            m->F = g + m->H;
          }
        } else if (Node* c = Find(closed_, no)) {
          AddChild(n, c);
          if (g < c->G) {
            c->Parent = n;
            c->G = g;
            c->F = g + c->H;
            LowerChildren(c);
          }
        } else {
          Node* fresh = Make(x, y, g, n);
          Node** at = &open_;
          while (*at && (*at)->F < fresh->F) at = &(*at)->Next;
          fresh->Next = *at;
          *at = fresh;
          AddChild(n, fresh);
        }
      }
    }
  }

  // Lists the cells from the goal back to the start. The size cap ends the walk after at most
  // all_.size() + 1 steps, even if Parent links form a loop.
  std::vector<std::pair<int, int>> Chain() const {
    std::vector<std::pair<int, int>> out;
    for (const Node* n = result_; n && out.size() <= all_.size(); n = n->Parent)
      out.emplace_back(n->X, n->Y);
    return out;
  }

 private:
  Node* Make(int x, int y, int g, Node* parent) {
    all_.push_back(std::make_unique<Node>());
    Node* n = all_.back().get();
    n->X = x;
    n->Y = y;
    n->CellNo = y * w_ + x;
    n->G = g;
    n->H = std::abs(x - gx_) + std::abs(y - gy_);
    n->F = n->G + n->H;
    n->Parent = parent;
    return n;
  }
  static Node* Find(Node* list, int no) {
    for (; list; list = list->Next)
      if (list->CellNo == no) return list;
    return nullptr;
  }
  static void AddChild(Node* n, Node* c) {
    // A node keeps at most eight children, and any further ones are not recorded.
    if (n->ChildCount < 8) n->Children[n->ChildCount++] = c;
  }
  // Passes a lowered G on to the recorded children, depth first. A child is only updated when its
  // G strictly drops, so the walk ends.
  void LowerChildren(Node* first) {
    std::vector<Node*> stack;
    auto relax = [&](Node* p) {
      for (int i = 0; i < p->ChildCount; ++i) {
        Node* c = p->Children[i];
        if (c->G <= p->G + 1) continue;
        c->G = p->G + 1;
        c->F = c->G + c->H;
        c->Parent = p;
        stack.push_back(c);
      }
    };
    relax(first);
    while (!stack.empty()) {
      Node* p = stack.back();
      stack.pop_back();
      relax(p);
    }
  }

  const uint32_t* grid_;
  int w_, h_, gx_ = 0, gy_ = 0;
  std::vector<std::unique_ptr<Node>> all_;
  Node *open_ = nullptr, *closed_ = nullptr, *result_ = nullptr;
};
