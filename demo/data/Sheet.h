#pragma once
// The demo's readable source tables: a table a file, '#' comment lines, a header row of field
// names, then one record a line with tab-separated fields (texts in UTF-8). The tables of the
// game and the catalogues of figures, effects and props all use this one form.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace demo {

struct Sheet {
  std::string file;  // the file name, for messages
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  std::vector<int> lines;  // the line number of each row

  // "File.txt:LINE" of row r, the start of every message about it.
  std::string Where(size_t r) const { return file + ":" + std::to_string(lines[r]); }
  // The column named `name`, or -1.
  int Column(const std::string& name) const;
  // The columns named `names`, in that order; false with "File.txt: the header lacks X, Y" in
  // `errors` when some are missing.
  bool Columns(const std::vector<std::string>& names, std::vector<size_t>& at,
               std::vector<std::string>& errors) const;
  // Row r's fields in the order of `at`; false with "File.txt:LINE: ..." in `errors` when the row
  // has another number of fields than the header.
  bool Fields(size_t r, const std::vector<size_t>& at, std::vector<std::string>& fields,
              std::vector<std::string>& errors) const;
};

std::vector<std::string> SplitTabs(const std::string& line);
// False, with "File.txt: cannot be read" in `errors`, when the file cannot be opened.
bool ReadSheet(const std::filesystem::path& path, Sheet& s, std::vector<std::string>& errors);
// The whole text as a number, nothing left over.
bool Number(const std::string& text, int32_t& v);
bool Number(const std::string& text, float& v);
// Space-separated numbers; false unless every word is one.
bool Numbers(const std::string& text, std::vector<float>& v);

}  // namespace demo
