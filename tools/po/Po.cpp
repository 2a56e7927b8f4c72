/*
 * Writes and reads gettext PO catalogues. Write emits the header as the entry with an empty msgid,
 * then each entry's comments, references, flags and strings, escaping every string with Escape and
 * splitting multi-line strings into one quoted piece per line. Read walks the text line by line
 * through Reader, gathering an entry until a blank line, a new msgctxt or msgid after a msgstr, or
 * a comment after a msgstr closes it. Read parses the header's msgstr back into key and value
 * pairs. It rejects plural forms and stops at the first problem, reporting its line.
 */
#include "tools/po/Po.h"

#include <cstdio>

namespace po {

bool Entry::HasFlag(std::string_view flag) const {
  for (const auto& f : flags)
    if (f == flag) return true;
  return false;
}

std::string Catalogue::HeaderValue(std::string_view key) const {
  for (const auto& [k, v] : header)
    if (k == key) return v;
  return {};
}

// A key already present keeps its place in the header and only its value changes; a new key goes
// at the end.
void Catalogue::SetHeader(const std::string& key, const std::string& value) {
  for (auto& [k, v] : header)
    if (k == key) {
      v = value;
      return;
    }
  header.emplace_back(key, value);
}

// Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable; other control bytes and DEL
// become three octal digits, so byte 0x01 becomes "\001".
std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\%03o", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  return out;
}

namespace {

// A text with a line feed before its end, such as "a\nb", is written as msgid "" followed by "a\n"
// and "b" on their own lines; "a\n" alone stays a single piece.
void WriteString(std::string& out, const char* keyword, std::string_view text) {
  out += keyword;
  const size_t nl = text.find('\n');
  // One piece per line when the text has a line feed before its end.
  if (nl == std::string_view::npos || nl + 1 == text.size()) {
    out += " \"" + Escape(text) + "\"\n";
    return;
  }
  // The empty first piece adds nothing when Read joins the pieces, but it puts each text line on
  // its own output line.
  out += " \"\"\n";
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string_view::npos ? text.size() : end + 1;
    out += "\"" + Escape(text.substr(start, end - start)) + "\"\n";
    start = end;
  }
}

// Each line feed inside a comment starts a new prefixed line, and an empty piece gives a bare
// prefix with no trailing space, so "a\n\nb" gives "# a", "#" and "# b".
void WriteComments(std::string& out, const char* prefix, const std::vector<std::string>& lines) {
  for (const auto& l : lines) {
    // A comment of several lines stays several comment lines.
    size_t start = 0;
    while (true) {
      const size_t end = l.find('\n', start);
      const std::string_view piece = std::string_view(l).substr(
          start, end == std::string::npos ? std::string::npos : end - start);
      out += prefix;
      if (!piece.empty()) out += " " + std::string(piece);
      out += "\n";
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
}

}  // namespace

std::string Write(const Catalogue& catalogue) {
  std::string out;
  std::string header;
  // Header pairs become "key: value" lines in their stored order, which ParseHeader splits back at
  // the first colon.
  for (const auto& [k, v] : catalogue.header) header += k + ": " + v + "\n";
  WriteString(out, "msgid", "");
  WriteString(out, "msgstr", header);
  for (const Entry& e : catalogue.entries) {
    // A blank line ends each entry, which is how Read tells the end of one entry from the next.
    out += "\n";
    WriteComments(out, "#", e.translator_comments);
    WriteComments(out, "#.", e.extracted_comments);
    for (const auto& r : e.references) out += "#: " + r + "\n";
    if (!e.flags.empty()) {
      out += "#,";
      for (size_t i = 0; i < e.flags.size(); ++i) out += (i ? ", " : " ") + e.flags[i];
      out += "\n";
    }
    if (e.has_context) WriteString(out, "msgctxt", e.context);
    WriteString(out, "msgid", e.id);
    WriteString(out, "msgstr", e.str);
  }
  return out;
}

namespace {

// line_no counts the lines handed out so far, so Fail names the line just read; error may be null,
// and then Fail only returns false.
struct Reader {
  std::string_view text;
  size_t pos = 0;
  int line_no = 0;
  std::string* error;

  bool NextLine(std::string_view* line) {
    if (pos >= text.size()) return false;
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    *line = text.substr(pos, end - pos);
    // Dropping a trailing carriage return lets files with CRLF line ends read the same as files
    // with LF.
    if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
    pos = end + 1;
    ++line_no;
    return true;
  }
  bool Fail(const std::string& what) {
    if (error) *error = "line " + std::to_string(line_no) + ": " + what;
    return false;
  }
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The body of one quoted piece ("..."), unescaped; false when it is not one.
bool Unquote(std::string_view s, std::string* out, std::string* what) {
  // The unescaped body is appended to *out rather than replacing it, which is how a string's
  // continuation pieces join onto the keyword's first piece.
  s = Trim(s);
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') {
    *what = "a quoted string was expected";
    return false;
  }
  s = s.substr(1, s.size() - 2);
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      *what = "an unescaped quote inside a string";
      return false;
    }
    if (c != '\\') {
      *out += c;
      continue;
    }
    if (++i >= s.size()) {
      *what = "a string ends in a lone backslash";
      return false;
    }
    c = s[i];
    switch (c) {
      case 'n':
        *out += '\n';
        break;
      case 't':
        *out += '\t';
        break;
      case 'r':
        *out += '\r';
        break;
      case 'a':
        *out += '\a';
        break;
      case 'b':
        *out += '\b';
        break;
      case 'f':
        *out += '\f';
        break;
      case 'v':
        *out += '\v';
        break;
      case '\\':
      case '"':
      case '\'':
      case '?':
        *out += c;
        break;
      case 'x': {
        int v = 0, digits = 0;
        // At most two hex digits are taken, so "\x41B" gives 'A' followed by 'B'.
        while (i + 1 < s.size() && HexValue(s[i + 1]) >= 0 && digits < 2) {
          v = v * 16 + HexValue(s[++i]);
          ++digits;
        }
        if (!digits) {
          *what = "\\x without hex digits";
          return false;
        }
        *out += static_cast<char>(v);
        break;
      }
      default:
        // Up to three octal digits are taken and the value is cut to one byte, so "\777" (511)
        // becomes 0xFF.
        if (c >= '0' && c <= '7') {
          int v = c - '0', digits = 1;
          while (i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7' && digits < 3) {
            v = v * 8 + (s[++i] - '0');
            ++digits;
          }
          *out += static_cast<char>(v & 0xFF);
        } else {
          *what = std::string("unknown escape \\") + c;
          return false;
        }
    }
  }
  return true;
}

// Lines without a colon are dropped, and repeated keys are all kept; splitting at the first colon
// keeps values such as "text/plain; charset=UTF-8" whole.
void ParseHeader(const std::string& text, Catalogue* out) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = std::string_view(text).substr(start, end - start);
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos)
      out->header.emplace_back(std::string(Trim(line.substr(0, colon))),
                               std::string(Trim(line.substr(colon + 1))));
    start = end + 1;
  }
}

}  // namespace

// out is cleared first, so after a failure it holds only what was read before the bad line; a
// leading UTF-8 byte order mark is skipped.
bool Read(std::string_view text, Catalogue* out, std::string* error) {
  *out = Catalogue{};
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Reader r{text, 0, 0, error};
  Entry cur;
  enum Field { kNone, kCtxt, kId, kStr } field = kNone;
  bool have_id = false, have_str = false, seen_header = false;
  auto finish = [&]() -> bool {
    // Nothing started yet (only blank lines, or comments without any keyword) closes nothing, and
    // those comments are dropped.
    if (!have_id && !cur.has_context && field == kNone) {
      cur = Entry{};
      return true;
    }
    if (!have_id) return r.Fail("an entry without msgid");
    if (!have_str) return r.Fail("an entry without msgstr");
    // Only the entry with an empty msgid and no msgctxt is the header; an empty msgid with a
    // context is kept as an ordinary entry.
    if (cur.id.empty() && !cur.has_context) {
      if (seen_header) return r.Fail("a second header entry (empty msgid)");
      seen_header = true;
      ParseHeader(cur.str, out);
    } else {
      out->entries.push_back(std::move(cur));
    }
    cur = Entry{};
    field = kNone;
    have_id = have_str = false;
    return true;
  };
  std::string_view line;
  while (r.NextLine(&line)) {
    const std::string_view t = Trim(line);
    if (t.empty()) {
      if (!finish()) return false;
      continue;
    }
    if (t[0] == '#') {
      // Obsolete "#~" lines are skipped whole, strings included.
      if (t.size() > 1 && t[1] == '~') continue;  // obsolete
      // A comment after the strings starts the next entry.
      if (have_str && !finish()) return false;
      // Marked comments ("#.", "#:", "#,") take the text after their two marker characters, while
      // a plain "# text" or "#text" goes to the translator comments through the trimmed text after
      // '#'.
      const std::string_view body = t.size() > 2 ? Trim(t.substr(2)) : std::string_view();
      const char kind = t.size() > 1 ? t[1] : ' ';
      if (kind == '.') {
        cur.extracted_comments.emplace_back(body);
      } else if (kind == ':') {
        cur.references.emplace_back(body);
      } else if (kind == ',') {
        std::string_view rest = body;
        // Flags are split at commas and empty pieces skipped, so "#, fuzzy,,c-format" gives
        // "fuzzy" and "c-format".
        while (!rest.empty()) {
          const size_t comma = rest.find(',');
          const std::string_view flag = Trim(rest.substr(0, comma));
          if (!flag.empty()) cur.flags.emplace_back(flag);
          if (comma == std::string_view::npos) break;
          rest = rest.substr(comma + 1);
        }
      } else if (kind == '|') {
        // previous msgid: not kept
      } else {
        cur.translator_comments.emplace_back(Trim(t.substr(1)));
      }
      continue;
    }
    std::string what;
    if (t[0] == '"') {
      // A line that is only a quoted string continues the field of the last keyword seen.
      std::string* target = field == kCtxt  ? &cur.context
                            : field == kId  ? &cur.id
                            : field == kStr ? &cur.str
                                            : nullptr;
      if (!target) return r.Fail("a string continues no keyword");
      if (!Unquote(t, target, &what)) return r.Fail(what);
      continue;
    }
    const size_t sp = t.find_first_of(" \t");
    const std::string_view keyword = t.substr(0, sp);
    // rest keeps its leading blank; Unquote trims it.
    const std::string_view rest = sp == std::string_view::npos ? "" : t.substr(sp);
    if (keyword == "msgctxt") {
      if (have_str && !finish()) return false;
      // msgctxt has to come before its entry's msgid, and only once.
      if (cur.has_context || have_id) return r.Fail("msgctxt where it cannot stand");
      cur.has_context = true;
      field = kCtxt;
      if (!Unquote(rest, &cur.context, &what)) return r.Fail(what);
    } else if (keyword == "msgid") {
      if (have_str && !finish()) return false;
      if (have_id) return r.Fail("a second msgid in one entry");
      have_id = true;
      field = kId;
      // The entry's line is that of its msgid.
      cur.line = r.line_no;
      if (!Unquote(rest, &cur.id, &what)) return r.Fail(what);
    } else if (keyword == "msgstr") {
      if (!have_id) return r.Fail("msgstr before its msgid");
      if (have_str) return r.Fail("a second msgstr in one entry");
      have_str = true;
      field = kStr;
      if (!Unquote(rest, &cur.str, &what)) return r.Fail(what);
    } else if (keyword == "msgid_plural" || keyword.substr(0, 7) == "msgstr[") {
      return r.Fail("plural forms are not used by the game's texts");
    } else {
      // The keyword is shortened to 20 characters so a long stray line does not flood the message.
      return r.Fail("unknown keyword \"" + std::string(keyword.substr(0, 20)) + "\"");
    }
  }
  // The text's end closes the last entry, so a file need not end with a blank line.
  return finish();
}

}  // namespace po
