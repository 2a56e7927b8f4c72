#pragma once
// Gettext PO catalogues: the files translators work in. One entry per text, keyed by its context
// (where in the game root the text lives) and its source text. Only what the game's texts need:
// no plural forms; fuzzy entries are read but count as untranslated, as gettext treats them.
#include <string>
#include <string_view>
#include <vector>

namespace po {

struct Entry {
  std::vector<std::string> translator_comments;  // "# ..."
  std::vector<std::string> extracted_comments;   // "#. ..." written by the exporter
  std::vector<std::string> references;           // "#: file:line"
  std::vector<std::string> flags;                // "#, fuzzy, c-format"
  std::string context;                           // msgctxt
  bool has_context = false;
  std::string id;   // msgid, UTF-8
  std::string str;  // msgstr, UTF-8; empty when untranslated
  int line = 0;     // where the entry's msgid stands in the file read (1-based), for messages

  bool HasFlag(std::string_view flag) const;
  // A translation the game uses: non-empty and not marked fuzzy.
  bool Translated() const { return !str.empty() && !HasFlag("fuzzy"); }
};

struct Catalogue {
  // The header entry (empty msgid) as "Key: value" lines.
  std::vector<std::pair<std::string, std::string>> header;
  std::vector<Entry> entries;

  std::string HeaderValue(std::string_view key) const;
  void SetHeader(const std::string& key, const std::string& value);
};

// A C string literal's body as PO writes it: backslash, quote, and the control characters
// escaped (\n, \t, \r, the rest in octal).
std::string Escape(std::string_view text);

// The whole catalogue as PO text. Texts holding line feeds are written as a "" first line and
// one quoted piece per line, the way gettext's own tools write them.
std::string Write(const Catalogue& catalogue);

// Reads PO text. False, with "line N: what is wrong" in `error`, for text that is not PO.
// Obsolete entries ("#~") are skipped; msgid_plural and msgstr[N] are refused (no text of the
// game has plural forms).
bool Read(std::string_view text, Catalogue* out, std::string* error);

}  // namespace po
