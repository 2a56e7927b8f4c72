#include "script/Formula.h"

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "data/CharPoints.h"
#include "data/SaveGame.h"
#include "platform/GameFiles.h"
#include "platform/Random.h"

int32_t ChoiceResult = 0;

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
      return b == 0 || (a == INT32_MIN && b == -1) ? (b == 0 ? 0 : a) : a / b;
    case 3:
      return b == 0 || b == -1 ? 0 : a % b;
    case 4:
      return static_cast<int32_t>(ua + ub);
    case 5:
      return static_cast<int32_t>(ua - ub);
    case 6:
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

// Steps 3 to 5 on text without parentheses.
int32_t EvaluatePlain(const std::string& text) {
  char tokens[kFormulaTokens][kFormulaTokenSize];
  int count = 0;
  for (size_t i = 0; i < text.size() && count < kFormulaTokens;) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) break;
    size_t n = 0;
    while (i < text.size() && text[i] != ' ') {
      if (n < kFormulaTokenSize - 1) tokens[count][n++] = text[i];
      ++i;
    }
    tokens[count++][n] = 0;
  }
  std::unique_ptr<ExprNode> root;
  for (int i = 0; i < count; ++i) {
    auto node = std::make_unique<ExprNode>();
    const char* t = tokens[i];
    const bool has_next = i + 1 < count;
    if (SameWord(t, "random")) {
      const int32_t n = has_next ? ParseNumber(tokens[++i]) : 0;
      node->text = std::to_string(n > 0 ? platform::Random() % n : 0);
    } else if (SameWord(t, "mapci")) {
      node->text = std::to_string(mapci);
    } else if (SameWord(t, "manci")) {
      const int32_t k = has_next ? ParseNumber(tokens[++i]) : -1;
      node->text = std::to_string(k >= 0 && k < kManciCount ? manci[k] : 0);
    } else if (SameWord(t, "skilllv")) {
      const int32_t s = has_next ? ParseNumber(tokens[++i]) : -1;
      int32_t v = 0;
      for (const SkillRec& r : SkillList)
        if (r.SkillId == s && r.Learned) {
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

int32_t EvalFormula(std::string_view input) {
  std::string text(input);
  std::vector<size_t> open;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(') {
      text[i] = ' ';
      open.push_back(i);
    } else if (text[i] == ')' && !open.empty()) {
      const size_t start = open.back();
      open.pop_back();
      std::string digits = std::to_string(EvaluatePlain(text.substr(start, i - start)));
      // The value is written over the group; a value longer than its group makes room rather
      // than running over the text after it.
      const size_t span = i - start + 1;
      if (digits.size() < span) digits.append(span - digits.size(), ' ');
      text.replace(start, span, digits);
      i = start + digits.size() - 1;
    }
  }
  return EvaluatePlain(text);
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
  static constexpr int kCounts[12] = {1, 2, 3, 0, 2, 0, 1, 1, 1, 1, 1, 2};
  return code >= 0 && code < 12 ? kCounts[code] : 0;
}
