/*
 * Turns a tab-separated text table into a Sheet. ReadSheet fills the header and the rows. Callers
 * then map field names to column indices once with Columns, and pull each row's fields in that
 * order with Fields. Where prefixes each message about a row. Number and Numbers parse a field's
 * text strictly, so stray characters make the row an error instead of a partial value.
 */
#include "data/Sheet.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace demo {

int Sheet::Column(const std::string& name) const {
  for (size_t i = 0; i < header.size(); ++i)
    if (header[i] == name) return static_cast<int>(i);
  return -1;
}

bool Sheet::Columns(const std::vector<std::string>& names, std::vector<size_t>& at,
                    std::vector<std::string>& errors) const {
  at.clear();
  std::string missing;
  for (const auto& name : names) {
    const int c = Column(name);
    if (c < 0) missing += (missing.empty() ? "" : ", ") + name;
    // A missing name still takes a slot, as size_t(-1), so `at` keeps one entry per name. It must
    // not be passed to Fields when this returns false.
    at.push_back(static_cast<size_t>(c));
  }
  if (missing.empty()) return true;
  errors.push_back(file + ": the header lacks " + missing);
  return false;
}

bool Sheet::Fields(size_t r, const std::vector<size_t>& at, std::vector<std::string>& fields,
                   std::vector<std::string>& errors) const {
  // This is checked before indexing, so a short row is never read past its end; a row of 3 fields
  // under a 4-field header fails here.
  if (rows[r].size() != header.size()) {
    errors.push_back(Where(r) + ": " + std::to_string(rows[r].size()) + " fields, the header has " +
                     std::to_string(header.size()));
    return false;
  }
  fields.clear();
  for (size_t c : at) fields.push_back(rows[r][c]);
  return true;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> out;
  size_t at = 0;
  for (;;) {
    const size_t tab = line.find('\t', at);
    // A trailing tab yields a final empty field: "a\tb\t" gives three fields, the last one empty.
    out.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
    if (tab == std::string::npos) break;
    at = tab + 1;
  }
  return out;
}

bool ReadSheet(const std::filesystem::path& path, Sheet& s, std::vector<std::string>& errors) {
  std::ifstream in(path);
  s.file = path.filename().string();
  if (!in) {
    errors.push_back(s.file + ": cannot be read");
    return false;
  }
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    // n counts every line, including comments and blanks, so `lines` holds the row's real line
    // number in the file.
    ++n;
    // Drops the carriage return of CRLF line ends so that the last field compares equal.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // The first line that is neither blank nor a comment becomes the header. An empty or
    // comment-only file still returns true, with no header and no rows.
    if (s.header.empty()) {
      s.header = SplitTabs(line);
      continue;
    }
    s.rows.push_back(SplitTabs(line));
    s.lines.push_back(n);
  }
  return true;
}

bool Number(const std::string& text, int32_t& v) {
  // from_chars rejects a leading space or '+', and the end-pointer check rejects trailing text
  // such as "12x".
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc() && p == text.data() + text.size();
}

// Read straight to float, never through double: the catalogues' numbers must give exactly the
// floats a literal such as 0.95f gives.
bool Number(const std::string& text, float& v) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return !text.empty() && ec == std::errc() && p == text.data() + text.size();
}

bool Numbers(const std::string& text, std::vector<float>& v) {
  std::istringstream words(text);
  std::string w;
  v.clear();
  // Any whitespace separates words. Empty text gives an empty list and true.
  while (words >> w) {
    float f = 0;
    if (!Number(w, f)) return false;
    v.push_back(f);
  }
  return true;
}

}  // namespace demo
