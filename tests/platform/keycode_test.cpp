// The SDL window's key translation: the keys the game answers reach it as DirectInput codes.
#include <gtest/gtest.h>

#include "platform/SdlHost.h"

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

}  // namespace
