#pragma once
// The shop (the upper half of a TPanel of type 2, above the item panel): the title, the
// shopkeeper, up to twelve items for sale with a selection ring, the buy and close buttons,
// and the counter that takes items for sale.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Texture.h"

class HumanAnm;
struct PanelKit;
struct GameSession;

// The first 12 items of the table, in table order, that the shop sells (entry kind 1 or 3).
std::vector<int32_t> ShopStock(int shop);

class ShopPanel {
 public:
  ShopPanel(GameSession& game, int number, int title);
  ~ShopPanel();
  ShopPanel(const ShopPanel&) = delete;
  ShopPanel& operator=(const ShopPanel&) = delete;

  // The shop's control at a point (buy, close, a stock entry), 0 for none.
  int ControlAt(int x, int y) const;
  // Over the counter, where an item dropped is offered for sale.
  static bool OnCounter(int x, int y);
  void Draw(const PanelKit& kit, int mouse_x, int mouse_y, uint32_t now, int pressed);
  // The selected entry bought at its price: AddItem's answer (1, 0 no room, −1 too little
  // gold); 2 when nothing is selected.
  int Buy();
  // An item offered at its selling price: 1 sold (the gold paid), −2 not bought here.
  int Sell(int32_t item);
  // Whether the counter takes this item (what Sell would pay for).
  bool Buys(int32_t item) const;

  int Number = 0;
  int Title = 0;
  std::vector<int32_t> Stock;
  int Selected = -1;
  // The shopkeeper's figure, facing the hero (direction 7); null without one.
  std::unique_ptr<HumanAnm> Keeper;

 private:
  GameSession& game_;
  platform::Texture* art_ = nullptr;
};
