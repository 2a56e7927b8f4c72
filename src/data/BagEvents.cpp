// The trace lines of what the bag gains and loses, one shape for every caller.
#include <string>

#include "data/GameSession.h"
#include "data/Messages.h"
#include "data/PackBag.h"
#include "data/Tables.h"
#include "platform/Trace.h"

// A missing item record traces type 0. The count is the bag's count at the time of the call, and
// delta is the change the caller reports.
void TraceItem(GameSession& game, int32_t item, int delta, const char* how) {
  const ItemRec* rec = ItemAt(item);
  TraceEvent("item", ", \"type\": " + std::to_string(rec ? rec->TypeCode : 0) +
                         ", \"index\": " + std::to_string(item) +
                         ", \"count\": " + std::to_string(BagItemCount(game, item)) +
                         ", \"delta\": " + std::to_string(delta) + ", \"how\": \"" + how + "\"");
}

// The amount is the gold held at the time of the call.
void TraceGold(GameSession& game, int delta) {
  TraceEvent("gold", ", \"amount\": " + std::to_string(game.Bag.Gold) +
                         ", \"delta\": " + std::to_string(delta));
}

// The quest's message text is written as a quoted JSON string.
void TraceQuest(GameSession& game, int32_t number, int delta) {
  TraceEvent("quest", ", \"number\": " + std::to_string(number) +
                          ", \"delta\": " + std::to_string(delta) +
                          ", \"text\": " + JsonString(game.Texts.Message.Get(number)));
}
