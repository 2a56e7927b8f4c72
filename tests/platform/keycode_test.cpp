// The windows' key translation: the keys the game answers reach it as DirectInput codes, from
// SDL's scancodes and from the browser's key names alike.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/KeyCodes.h"
#include "platform/SdlHost.h"
#include "platform/WebHost.h"

using namespace platform;

namespace {

TEST(KeyCodes, GameKeysMapToDirectInputCodes) {
  struct Case {
    int scancode;
    int dik;
  } cases[] = {{30 /*1*/, 2},    {33 /*4*/, 5},      {20 /*Q*/, 16},  {26 /*W*/, 17},
               {8 /*E*/, 18},    {21 /*R*/, 19},     {23 /*T*/, 20},  {10 /*G*/, 34},
               {11 /*H*/, 35},   {16 /*M*/, 50},     {224, 29},       {228, 157},
               {225, 42},        {229, 54},          {58 /*F1*/, 59}, {65 /*F8*/, 66},
               {82 /*up*/, 200}, {80 /*left*/, 203}, {79, 205},       {81 /*down*/, 208}};
  for (const auto& c : cases) EXPECT_EQ(DirectInputCode(c.scancode), c.dik) << c.scancode;
}

TEST(KeyCodes, BrowserKeyNamesMapToDirectInputCodes) {
  struct Case {
    const char* dom;
    int dik;
  } cases[] = {{"Digit1", 2},
               {"KeyQ", 16},
               {"KeyW", 17},
               {"KeyM", 50},
               {"F1", 59},
               {"F12", 0x58},
               {"Escape", 1},
               {"Enter", 0x1C},
               {"NumpadEnter", 0x9C},
               {"ControlLeft", 29},
               {"ControlRight", 157},
               {"ShiftLeft", 42},
               {"ShiftRight", 54},
               {"AltRight", 0xB8},
               {"Backquote", 0x29},
               {"Quote", 0x28},
               {"ArrowUp", 200},
               {"ArrowLeft", 203},
               {"ArrowDown", 208},
               {"Numpad7", 0x47},
               {"NumpadAdd", 0x4E},
               {"PageDown", 0xD1},
               // keys the game has no code for, and nonsense, are nothing
               {"MetaLeft", 0},
               {"keyw", 0},
               {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(DirectInputCodeForDom(c.dom), c.dik) << c.dom;
  EXPECT_EQ(DirectInputCodeForDom(nullptr), 0);
}

// A browser name given twice in the table would leave the second key dead in the page.
TEST(KeyCodes, EveryGameKeyHasItsOwnBrowserName) {
  std::map<std::string, int> seen;
#define MERIDIAN_KEY_SEEN(name, code, sdl, dom)                              \
  EXPECT_TRUE(seen.emplace(#dom, code).second) << #dom << " names two keys"; \
  EXPECT_EQ(DirectInputCodeForDom(#dom), code) << #dom;
  MERIDIAN_KEY_CODES(MERIDIAN_KEY_SEEN)
#undef MERIDIAN_KEY_SEEN
}

}  // namespace
