// po: the game's texts out to a translation template, translations back in as a language pack,
// and a check of a translation against the boxes its texts are shown in.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/GameFiles.h"
#include "tools/Commands.h"
#include "tools/po/GameTexts.h"
#include "tools/po/Po.h"

namespace tools {

namespace {

namespace fs = std::filesystem;

const char kPoUsage[] =
    "usage: meridian-tool po export ROOT OUT.pot\n"
    "       meridian-tool po import ROOT LANG.po OUT_DIR\n"
    "       meridian-tool po check ROOT LANG.po [--partial]\n"
    "export: every text a player reads (messages, talk, names, item descriptions) with its\n"
    "  place as msgctxt and a note of who says it and the box it must fit.\n"
    "import: a language pack in OUT_DIR (conventionally ROOT/Lang/LANG): the text files\n"
    "  re-written with the translations, texts in UTF-8, untranslated texts as the original,\n"
    "  only files that differ from the root, and Pack.ini naming the language and its font.\n"
    "check: per file, translations that will not fit their box, placeholders not kept and\n"
    "  texts not translated; exit 1 when there is any (--partial: untranslated texts are\n"
    "  listed but do not fail).\n";

// The face each language is drawn in, from a Debian package scripts/deps.sh installs.
struct LanguageFont {
  // Matched exactly against the pack's language code.
  const char* language;
  // Written as Name= in Pack.ini.
  const char* name;
  // Default Font= unless the catalogue header names X-Meridian-Font.
  const char* family;
  // Written as FontPackage=.
  const char* package;
  const char* latin;  // for the Latin letters and signs the face lacks
};
// A language not in this table gets its code as its name, the header font or else "DejaVu Sans",
// "DejaVu Serif" for Latin, and no FontPackage line.
constexpr LanguageFont kFonts[] = {
    {"en", "English", "Liberation Serif", "fonts-liberation2", "DejaVu Serif"},
    {"zh_CN", "简体中文", "AR PL UMing CN", "fonts-arphic-uming", "DejaVu Serif"},
    {"zh_TW", "繁體中文", "AR PL UMing TW", "fonts-arphic-uming", "DejaVu Serif"},
};

// Reads the whole file, views its bytes as text and parses them into *c. A failure prints through
// Fail and returns false.
bool ReadCatalogue(const std::string& path, po::Catalogue* c) {
  std::string error;
  auto bytes = platform::ReadFileBytes(path, &error);
  if (!bytes) {
    Fail(kBadInput, error);
    return false;
  }
  if (!po::Read(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), c,
                &error)) {
    Fail(kBadInput, path + ": " + error);
    return false;
  }
  return true;
}

// Problems while gathering are printed but do not stop the command. Only an empty result counts as
// failure, since the root then holds no game texts.
std::vector<po::GameText> Gather(const std::string& root, bool* ok) {
  std::vector<std::string> problems;
  auto texts = po::GatherTexts(root, &problems);
  for (const auto& p : problems) std::fprintf(stderr, "meridian-tool: %s\n", p.c_str());
  *ok = !texts.empty();
  if (!*ok) Fail(kBadInput, root + ": no texts found (is it a game root?)");
  return texts;
}

bool WriteText(const fs::path& path, const std::string& text) {
  std::string error;
  if (!platform::WriteFileAtomic(
          path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), &error)) {
    Fail(kBadInput, error);
    return false;
  }
  return true;
}

// a[0] is the game root and a[1] the template to write. It prints how many texts went in.
int Export(const std::vector<std::string>& a) {
  bool ok = false;
  const auto texts = Gather(a[0], &ok);
  if (!ok) return kBadInput;
  if (!WriteText(a[1], po::Write(po::MakeTemplate(texts)))) return kBadInput;
  std::printf("%zu texts\n", texts.size());
  return kDone;
}

// The header's Language wins; otherwise the file's stem is used. "zh_CN.po" with no Language gives
// "zh_CN".
std::string LanguageOf(const po::Catalogue& c, const std::string& po_path) {
  std::string lang = c.HeaderValue("Language");
  if (lang.empty()) lang = fs::path(po_path).stem().string();
  return lang;
}

int Import(const std::vector<std::string>& a) {
  po::Catalogue c;
  if (!ReadCatalogue(a[1], &c)) return kBadInput;
  bool ok = false;
  const auto texts = Gather(a[0], &ok);
  if (!ok) return kBadInput;
  const std::string lang = LanguageOf(c, a[1]);
  // An empty code, or one with '/', '\' or '.', such as "../x", is refused before anything is
  // written.
  if (lang.empty() || lang.find_first_of("/\\.") != std::string::npos)
    return Fail(kBadInput, a[1] + ": no usable Language in its header");
  std::vector<std::string> problems;
  const auto files = po::BuildPackFiles(a[0], texts, po::TranslationsOf(c), &problems);
  for (const auto& p : problems) std::fprintf(stderr, "meridian-tool: %s\n", p.c_str());

  platform::GameFiles root(a[0]);
  const fs::path out = a[2];
  std::error_code ec;
  fs::create_directories(out, ec);
  size_t written = 0;
  for (const auto& [name, bytes] : files) {
    // A file whose rebuilt bytes equal the root's copy is skipped, so the pack holds only what
    // changed.
    auto original = root.ReadAll(name);
    if (original && *original == bytes) continue;
    // The pack keeps the root's own spelling of the name, so both read the same on any disk.
    // Lexically: a root whose folders are links must not lead the pack out of its own folder.
    auto where = root.Resolve(name);
    const fs::path rel = where ? where->lexically_relative(root.Root()) : fs::path();
    // If Resolve finds nothing, rel stays empty. A path outside the root begins with "..", for
    // example root /g and resolved /other/x give ../other/x. Either stops the import, and files
    // already written stay.
    if (rel.empty() || *rel.begin() == "..")
      return Fail(kBadInput, "no place in the pack for " + name);
    std::string error;
    fs::create_directories((out / rel).parent_path(), ec);
    if (!platform::WriteFileAtomic(out / rel, bytes, &error)) return Fail(kBadInput, error);
    ++written;
  }
  // X-Meridian-Font overrides the table's face, but a table match still supplies the package, the
  // display name and the Latin face.
  std::string family = c.HeaderValue("X-Meridian-Font"), package, name = lang,
              latin = "DejaVu Serif";
  for (const auto& f : kFonts)
    if (lang == f.language) {
      if (family.empty()) family = f.family;
      package = f.package;
      name = f.name;
      latin = f.latin;
    }
  if (family.empty()) family = "DejaVu Sans";
  // For zh_CN with no header font this gives Name=简体中文, Font=AR PL UMing CN, LatinFont=DejaVu
  // Serif, FontPackage=fonts-arphic-uming. Pack.ini is written last, so it exists only when every
  // file was written.
  const std::string manifest = "# A Meridian language pack: read over the game root with --lang " +
                               lang + ".\nLanguage=" + lang + "\nName=" + name +
                               "\nEncoding=UTF-8\nFont=" + family + "\nLatinFont=" + latin + "\n" +
                               (package.empty() ? "" : "FontPackage=" + package + "\n");
  if (!WriteText(out / "Pack.ini", manifest)) return kBadInput;
  std::printf("%s: %zu files\n", lang.c_str(), written);
  return kDone;
}

int Check(const std::vector<std::string>& a, bool partial) {
  po::Catalogue c;
  if (!ReadCatalogue(a[1], &c)) return kBadInput;
  bool ok = false;
  const auto texts = Gather(a[0], &ok);
  if (!ok) return kBadInput;
  // Only entries with a msgctxt are indexed. If two share a context, the later one wins.
  std::map<std::string, const po::Entry*> by_context;
  for (const auto& e : c.entries)
    if (e.has_context) by_context[e.context] = &e;
  struct FileReport {
    std::vector<std::string> lines;
    int missing = 0, total = 0;
  };
  std::map<std::string, FileReport> report;
  bool failed = false;
  // Each game text is counted under its file. It is missing if there is no entry or the entry is
  // not translated, and stale if its msgid differs from the current text; otherwise FitProblem
  // judges the translation.
  for (const auto& t : texts) {
    FileReport& r = report[t.file];
    ++r.total;
    const auto it = by_context.find(t.Context());
    if (it == by_context.end() || !it->second->Translated()) {
      ++r.missing;
      // Untranslated texts fail the check only without --partial, but they are always counted.
      if (!partial) failed = true;
      continue;
    }
    const po::Entry& e = *it->second;
    std::string why;
    if (e.id != t.source)
      why = "translated from an older text of the game";
    else
      why = po::FitProblem(t, e.str);
    if (!why.empty()) {
      // Each problem line reads "LANG.po:LINE: CONTEXT: reason", pointing at the entry in the
      // catalogue.
      r.lines.push_back(a[1] + ":" + std::to_string(e.line) + ": " + t.Context() + ": " + why);
      failed = true;
    }
  }
  for (const auto& [file, r] : report) {
    // For example "Data/Text.txt: 8 of 10 translated, 2 missing". The temporary string lives until
    // this printf returns.
    std::printf("%s: %d of %d translated%s\n", file.c_str(), r.total - r.missing, r.total,
                r.missing ? (", " + std::to_string(r.missing) + " missing").c_str() : "");
    for (const auto& l : r.lines) std::printf("  %s\n", l.c_str());
  }
  return failed ? kBadInput : kDone;
}

}  // namespace

// The verb must be first. "--partial" is removed from any later position before counting
// arguments: the lambda sets partial by assignment inside && and returns true only for that word.
int PoCommand(const std::vector<std::string>& args) {
  if (args.empty() || args[0] == "--help") {
    std::fputs(kPoUsage, args.empty() ? stderr : stdout);
    return args.empty() ? kBadUsage : kDone;
  }
  std::vector<std::string> rest(args.begin() + 1, args.end());
  bool partial = false;
  std::erase_if(rest, [&](const std::string& s) { return s == "--partial" && (partial = true); });
  if (args[0] == "export" && rest.size() == 2) return Export(rest);
  if (args[0] == "import" && rest.size() == 3) return Import(rest);
  if (args[0] == "check" && rest.size() == 2) return Check(rest, partial);
  std::fputs(kPoUsage, stderr);
  return kBadUsage;
}

}  // namespace tools
