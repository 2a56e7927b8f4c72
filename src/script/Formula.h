#pragma once
// Integer formulas and the conditions of if lines: the story counters, the last choice, gold,
// items, the hero and skills.
#include <cstdint>
#include <string>
#include <string_view>

struct GameSession;

// Decimal integer; a leading '-' negates; conversion stops at the first non-digit; no number
// gives 0. Values wrap at 32 bits.
int32_t ParseNumber(std::string_view text);

// The value of an integer formula (tokens separated by spaces, parentheses grouped first).
// What the game leaves open is made safe: division or remainder by 0 gives 0, "random 0" gives
// 0, a formula word with no number after it reads 0, tokens past the 120th are ignored and a
// token longer than 19 characters is cut to 19.
int32_t EvalFormula(const GameSession& game, std::string_view text);

constexpr int kFormulaTokens = 120;
constexpr int kFormulaTokenSize = 20;

// Condition keywords: the row number is the condition's code; −1 for an unknown keyword.
int ConditionCode(std::string_view keyword);
const char* ConditionName(int code);
// How many number arguments the keyword reads (formula: 0, it reads an expression).
int ConditionArgCount(int code);
