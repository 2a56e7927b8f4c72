/*
 * Evaluates the integer expressions that scripts carry, and names the condition keywords with the
 * number of arguments each takes. EvalFormula splits a line at parentheses into nested token
 * groups; each closed group is reduced by EvaluatePlain to a number, which joins the group around
 * it as one token. EvaluatePlain swaps game words for numbers (a random roll, or values read from
 * the GameSession), adds every token to a precedence tree through Insert, and Evaluate folds that
 * tree into a 32-bit result whose arithmetic wraps instead of overflowing.
 */
#include "script/Formula.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/CharPoints.h"
#include "data/GameSession.h"
#include "data/SaveGame.h"
#include "platform/GameFiles.h"
#include "platform/Random.h"

// Reads an optional '-', then digits, and stops at the first other character: "12abc" gives 12,
// while "abc" and "-" give 0. The digits gather in unsigned arithmetic, so a number too long for
// 32 bits wraps modulo 2^32 instead of overflowing.
int32_t ParseNumber(std::string_view t) {
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && t[i] == '-') {
    negative = true;
    ++i;
  }
  uint32_t v = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
    v = v * 10u + static_cast<uint32_t>(t[i] - '0');
  return static_cast<int32_t>(negative ? 0u - v : v);
}

namespace {

struct Operator {
  const char* text;
  int precedence;
};
// Code = row + 1.
constexpr Operator kOperators[18] = {{"*", 20},  {"/", 20},  {"%", 20},  {"+", 19}, {"-", 19},
                                     {"<<", 18}, {">>", 18}, {"<", 17},  {">", 17}, {"<=", 17},
                                     {">=", 17}, {"==", 16}, {"!=", 16}, {"&", 15}, {"^", 14},
                                     {"|", 13},  {"&&", 12}, {"||", 11}};

int OperatorCode(const char* token) {
  for (int i = 0; i < 18; ++i)
    if (std::strcmp(token, kOperators[i].text) == 0) return i + 1;
  return 0;
}

struct ExprNode {
  std::string text;
  int op = 0;
  std::unique_ptr<ExprNode> left, right;
};

// Builds the tree as tokens arrive from left to right. An operator walks down the right side past
// roots of lower precedence and takes the subtree where it stops as its left operand. Equal
// precedence takes the root, so "8 - 3 - 2" is (8 - 3) - 2 = 3, and "1 + 2 * 3" puts "*" under
// "+", giving 7. A leading operator keeps an empty left side, so "- 5" is -5.
void Insert(std::unique_ptr<ExprNode>& root, std::unique_ptr<ExprNode> node) {
  if (!root) {
    root = std::move(node);
    return;
  }
  if (!node->op) {
    ExprNode* at = root.get();
    while (at->right) at = at->right.get();
    at->right = std::move(node);
    return;
  }
  const int p = kOperators[node->op - 1].precedence;
  if (root->op && kOperators[root->op - 1].precedence < p) {
    Insert(root->right, std::move(node));
    return;
  }
  node->left = std::move(root);
  root = std::move(node);
}

int32_t Evaluate(const ExprNode* n) {
  if (!n) return 0;
  if (!n->op) return ParseNumber(n->text);
  const int32_t a = Evaluate(n->left.get()), b = Evaluate(n->right.get());
  const uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
  switch (n->op) {
    case 1:
      return static_cast<int32_t>(ua * ub);
    case 2:
      // Division by zero gives 0, and INT32_MIN / -1, whose quotient has no int32 value, gives
      // INT32_MIN; on the next case, % by 0 or by -1 gives 0.
      return b == 0 || (a == INT32_MIN && b == -1) ? (b == 0 ? 0 : a) : a / b;
    case 3:
      return b == 0 || b == -1 ? 0 : a % b;
    case 4:
      return static_cast<int32_t>(ua + ub);
    case 5:
      return static_cast<int32_t>(ua - ub);
    case 6:
      // Shift counts use only their low five bits, so "1 << 33" gives 2.
      return static_cast<int32_t>(ua << (ub & 31u));
    case 7:
      return a >> (b & 31);
    case 8:
      return a < b;
    case 9:
      return a > b;
    case 10:
      return a <= b;
    case 11:
      return a >= b;
    case 12:
      return a == b;
    case 13:
      return a != b;
    case 14:
      return a & b;
    case 15:
      return a ^ b;
    case 16:
      return a | b;
    case 17:
      return a != 0 && b != 0;
    default:
      return a != 0 || b != 0;
  }
}

bool SameWord(const char* a, const char* lower) {
  return platform::FoldCase(a) == lower;
}

using TokenList = std::vector<std::string>;

// Cuts text at spaces into the token list of the group being read; a token keeps at most
// kFormulaTokenSize − 1 characters.
void AddTokens(std::string_view text, TokenList& out) {
  for (size_t i = 0; i < text.size();) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) break;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    out.emplace_back(text.substr(start, std::min<size_t>(i - start, kFormulaTokenSize - 1)));
  }
}

// Steps 3 to 5 on the tokens of one group (no parentheses left in it).
int32_t EvaluatePlain(const GameSession& game, const TokenList& tokens) {
  const int count = static_cast<int>(std::min<size_t>(tokens.size(), kFormulaTokens));
  std::unique_ptr<ExprNode> root;
  for (int i = 0; i < count; ++i) {
    auto node = std::make_unique<ExprNode>();
    const char* t = tokens[static_cast<size_t>(i)].c_str();
    const bool has_next = i + 1 < count;
    // Takes the following token as this word's argument by advancing i, so "manci 3" becomes a
    // single leaf; when no token is left, the given default stands.
    auto next_number = [&](int32_t none) {
      return has_next ? ParseNumber(tokens[static_cast<size_t>(++i)]) : none;
    };
    if (SameWord(t, "random")) {
      const int32_t n = next_number(0);
      // The generator moves on whatever n is, so one odd roll does not shift every later one.
      // As "rand mod n" in C, a negative n gives the value of its magnitude.
      const int32_t r = static_cast<int32_t>(platform::Random());
      node->text = std::to_string(n == 0 ? 0 : r % n);
    } else if (SameWord(t, "mapci")) {
      node->text = std::to_string(game.Mapci);
    } else if (SameWord(t, "manci")) {
      const int32_t k = next_number(-1);
      // An index outside 0 to kManciCount − 1, a missing one included, reads as 0.
      node->text = std::to_string(k >= 0 && k < kManciCount ? game.Manci[k] : 0);
    } else if (SameWord(t, "skilllv")) {
      const int32_t id = next_number(-1);
      int32_t v = 0;
      for (const SkillRec& r : game.Skills)
        if (r.SkillId == id && r.Learned) {
          v = r.SkillValue;
          break;
        }
      node->text = std::to_string(v);
    } else {
      node->text = t;
      node->op = OperatorCode(t);
    }
    Insert(root, std::move(node));
  }
  return Evaluate(root.get());
}

}  // namespace

// For "2 * (3 + 4)", the "(" ends group 0 with the tokens "2" and "*". The ")" reduces 3 + 4 to 7
// and adds "7" to group 0, and the end of the text evaluates 2 * 7 = 14.
int32_t EvalFormula(const GameSession& game, std::string_view text) {
  // Each group is evaluated once, when its ")" is read, and its value becomes one token of the
  // group around it: the work grows with the length of the line, however deep it nests. A "("
  // that is never closed only separates tokens; a ")" with no "(" is part of its token.
  std::vector<TokenList> groups(1);
  size_t word = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    const bool at_end = i == text.size();
    const bool open = !at_end && text[i] == '(';
    const bool close = !at_end && text[i] == ')' && groups.size() > 1;
    if (!at_end && !open && !close) continue;
    AddTokens(text.substr(word, i - word), groups.back());
    word = i + 1;
    if (open) {
      groups.emplace_back();
    } else if (close) {
      const int32_t value = EvaluatePlain(game, groups.back());
      groups.pop_back();
      // A negative value such as "-5" stays a single operand, because OperatorCode matches only
      // whole operator texts and ParseNumber reads the sign.
      groups.back().push_back(std::to_string(value));
    }
  }
  // Groups still open at the end are joined onto the outer one in order, so "(1 + 2" reads as 1 +
  // 2 = 3.
  for (size_t g = 1; g < groups.size(); ++g)
    groups[0].insert(groups[0].end(), groups[g].begin(), groups[g].end());
  return EvaluatePlain(game, groups[0]);
}

namespace {
constexpr std::array<const char*, 12> kConditions = {
    "mapci",  "manci",   "doorci",  "checkit",  "mapcirange", "formula",
    "result", "hasitem", "hasgold", "hasspace", "fighter",    "skilllv"};
}

int ConditionCode(std::string_view keyword) {
  for (size_t i = 0; i < kConditions.size(); ++i)
    if (platform::FoldCase(keyword) == kConditions[i]) return static_cast<int>(i);
  return -1;
}

const char* ConditionName(int code) {
  return code >= 0 && code < 12 ? kConditions[static_cast<size_t>(code)] : "";
}

int ConditionArgCount(int code) {
  // Indexed by condition code: "doorci" takes three arguments, while "checkit" and "formula" take
  // none.
  static constexpr int kCounts[12] = {1, 2, 3, 0, 2, 0, 1, 1, 1, 1, 1, 2};
  return code >= 0 && code < 12 ? kCounts[code] : 0;
}
