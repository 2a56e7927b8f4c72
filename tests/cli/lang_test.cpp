// The game's texts out to translators and back as a language pack: the template holds what a
// player is shown, check names what will not do, import writes a pack of UTF-8 texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "script/Script.h"
#include "support/DemoCopy.h"
#include "support/GameRun.h"
#include "tools/po/Po.h"

namespace fs = std::filesystem;
using test_support::Exited;
using test_support::GameRun;
using test_support::RunResult;

namespace {

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

class Languages : public ::testing::Test {
 protected:
  GameRun Tool() const { return GameRun(MERIDIAN_TOOL, dir_).KeepStdout(); }
  po::Catalogue Export() const {
    const fs::path pot = dir_ / "game.pot";
    const RunResult r = Tool().Args({"po", "export", demo_.Root().string(), pot.string()}).Run();
    EXPECT_EQ(r.exit, Exited(0)) << r.err;
    po::Catalogue c;
    std::string error;
    EXPECT_TRUE(po::Read(Slurp(pot), &c, &error)) << error;
    return c;
  }
  // A replay of the demo played headless, traced, with a fresh save folder.
  RunResult Play(const char* replay, std::vector<std::string> args = {}) const {
    const fs::path saves = dir_ / "save";
    fs::remove_all(saves);
    fs::create_directories(saves);
    args.insert(args.end(), {"--save-dir", saves.string()});
    return GameRun(MERIDIAN_BIN, dir_)
        .Headless()
        .Root(demo_.Root())
        .Args(args)
        .Seed(1)
        .Start("new:0")
        .Replay(fs::path(MERIDIAN_SOURCE_DIR) / "demo" / "replay" / replay)
        .Trace()
        .Run();
  }
  fs::path WritePo(const std::string& body) const {
    const fs::path p = dir_ / "en.po";
    std::ofstream(p, std::ios::binary) << "msgid \"\"\nmsgstr \"Language: en\\n\"\n\n" << body;
    return p;
  }

  test_support::DemoCopy demo_{"lang", MERIDIAN_DEMO_ROOT};
  const fs::path dir_ = demo_.Dir();
};

// A text the player was shown, as the trace gives it, and where it comes from.
struct ShownText {
  std::string text;
  std::string place;  // the template's context, lower case; "" where the trace does not say
  std::string event;
};

// Every text a play showed: talk entries, the lines of each choice, notices and quest lines.
std::vector<ShownText> ShownTexts(const test_support::EventTrace& trace) {
  std::vector<ShownText> shown;
  std::string prefix;
  for (const auto& ev : trace.Events()) {
    const std::string name = ev.Name();
    const auto* text = ev.json.Member("text");
    if (name == "map") {
      const auto* map = ev.json.Member("name");
      if (map) prefix = Lower(map->text.substr(0, 3));
    } else if (name == "talk" && text) {
      shown.push_back(
          {text->text,
           "script/" + prefix + "_talk.scp:" + std::to_string(static_cast<int>(ev.Number("entry"))),
           name});
    } else if (name == "choose") {
      const auto* texts = ev.json.Member("texts");
      if (texts)
        for (const auto& t : texts->items)
          if (!t.text.empty()) shown.push_back({t.text, "", name});
    } else if (name == "notice" && text) {
      // The level-up notice has the level put after it; a gain's notice is made from its
      // message (an amount put in, an item's name after it) and names that message.
      constexpr int kLevelUpMessage = 10050;
      std::string t = text->text;
      if (ev.Number("number") == kLevelUpMessage) t = t.substr(0, t.rfind(' '));
      if (const auto* made_from = ev.json.Member("message")) t = made_from->text;
      shown.push_back({t, "", name});
    } else if (name == "quest" && text) {
      // The quest log shows the quest's message.
      shown.push_back({text->text,
                       "data/message.dat:" + std::to_string(static_cast<int>(ev.Number("number"))),
                       name});
    }
  }
  return shown;
}

// Each text shown is in the template, as written and (where the trace names it) at its place.
void ExpectTemplateHolds(const po::Catalogue& pot, const std::vector<ShownText>& shown) {
  std::set<std::pair<std::string, std::string>> placed;
  std::set<std::string> texts;
  for (const auto& e : pot.entries) {
    placed.insert({Lower(e.context), e.id});
    texts.insert(e.id);
  }
  for (const ShownText& s : shown) {
    if (s.place.empty())
      EXPECT_TRUE(texts.count(s.text)) << s.event << " \"" << s.text << "\" is not in the template";
    else
      EXPECT_TRUE(placed.count({s.place, s.text}))
          << s.event << " \"" << s.text << "\" is not in the template at " << s.place;
  }
}

// Every talk entry, choice, notice and quest line a first chapter shows is in the template.
TEST_F(Languages, TheTemplateHoldsEveryTextTheFirstChapterShows) {
  const po::Catalogue pot = Export();
  const RunResult r = Play("Chapter.replay");
  ASSERT_EQ(r.exit, Exited(0)) << r.err;
  const std::vector<ShownText> shown = ShownTexts(r.trace);
  ExpectTemplateHolds(pot, shown);
  const auto count = [&](const char* event) {
    return std::count_if(shown.begin(), shown.end(),
                         [&](const ShownText& s) { return s.event == event; });
  };
  EXPECT_GE(count("talk"), 4) << r.trace.Text();
  EXPECT_GE(count("choose"), 2) << r.trace.Text();
  EXPECT_GE(count("quest"), 1) << r.trace.Text();
}

// The whole game (a long play, run in the release build): the same for every text it shows.
TEST_F(Languages, WholeGameShowsOnlyTextsOfTheTemplate) {
  const po::Catalogue pot = Export();
  const RunResult r = Play("WholeGame.replay");
  ASSERT_EQ(r.exit, Exited(0)) << r.err;
  ASSERT_TRUE(r.trace.Has("\"name\": \"Credits.avi\""));
  ExpectTemplateHolds(pot, ShownTexts(r.trace));
}

// The whole game in each shipped pack reaches the credits, and no text it shows is the root's
// original where the pack translates it: what the player reads is the pack's.
class WholeGameInPack : public Languages, public ::testing::WithParamInterface<const char*> {};

TEST_P(WholeGameInPack, ReachesTheCreditsShowingOnlyThePacksTexts) {
  const std::string lang = GetParam();
  po::Catalogue pack;
  std::string error;
  ASSERT_TRUE(po::Read(Slurp(fs::path(MERIDIAN_SOURCE_DIR) / "demo" / "lang" / (lang + ".po")),
                       &pack, &error))
      << error;
  std::set<std::string> translated_away;
  for (const auto& e : pack.entries)
    if (e.Translated() && e.str != e.id) translated_away.insert(e.id);
  ASSERT_FALSE(translated_away.empty());

  // The demo's own packs, as built beside its root.
  fs::create_directory_symlink(fs::path(MERIDIAN_DEMO_ROOT) / "Lang", demo_.Root() / "Lang");
  const RunResult r = Play("WholeGame.replay", {"--lang", lang});
  EXPECT_EQ(r.exit, Exited(0)) << lang << ": " << r.err;
  EXPECT_TRUE(r.trace.Has("\"name\": \"Credits.avi\"")) << lang << " never reached the credits";
  const std::vector<ShownText> shown = ShownTexts(r.trace);
  EXPECT_GE(shown.size(), 40u) << r.trace.Text();
  for (const ShownText& s : shown)
    EXPECT_FALSE(translated_away.count(s.text))
        << lang << ": " << s.event << " shows the original \"" << s.text << "\"";
}

INSTANTIATE_TEST_SUITE_P(Shipped, WholeGameInPack, ::testing::Values("en", "zh_CN"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                           return std::string(p.param);
                         });

TEST_F(Languages, CheckNamesEachTranslationThatWillNotDoByFile) {
  const fs::path po = WritePo(
      "msgctxt \"Data/Message.dat:3\"\nmsgid \"你的錢不夠。\"\nmsgstr \"Not enough money.\"\n\n"
      "msgctxt \"Data/Message.dat:5\"\nmsgid \"背包已經放不下了。\"\n"
      "msgstr \"Your bag is full and nothing more will go in.\"\n\n"
      "msgctxt \"Script/T01_Talk.SCP:12\"\nmsgid \"陳伯：唉，要是你改變了心意，再來找我吧。\"\n"
      "msgstr \"Elder Chen:\\nCome back if you change your mind.\"\n\n"
      "msgctxt \"Script/T01_Talk.SCP:13\"\nmsgid \"an older text\"\nmsgstr \"Mind yourself.\"\n");
  const RunResult r = Tool().Args({"po", "check", demo_.Root().string(), po.string()}).Run();
  EXPECT_EQ(r.exit, Exited(1)) << r.out;
  EXPECT_NE(r.out.find("Data\\Message.dat: 2 of"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Data/Message.dat:5: 45 columns, wider than the 36"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("T01_Talk.SCP:12: a line break ends a talk entry"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("T01_Talk.SCP:13: translated from an older text"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Message.dat:3:"), std::string::npos) << "a good one is not named\n"
                                                             << r.out;

  // Only the good one, and texts not translated yet allowed: clean.
  const fs::path good = WritePo(
      "msgctxt \"Data/Message.dat:3\"\nmsgid \"你的錢不夠。\"\nmsgstr \"Not enough money.\"\n");
  const RunResult partial =
      Tool().Args({"po", "check", demo_.Root().string(), good.string(), "--partial"}).Run();
  EXPECT_EQ(partial.exit, Exited(0)) << partial.out;
  const RunResult strict = Tool().Args({"po", "check", demo_.Root().string(), good.string()}).Run();
  EXPECT_EQ(strict.exit, Exited(1)) << "texts not translated fail without --partial";
}

TEST_F(Languages, ImportWritesAPackOfUtf8TextsWithTheOriginalForWhatIsNotTranslated) {
  const fs::path po = WritePo(
      "msgctxt \"Script/T01_Talk.SCP:12\"\nmsgid \"陳伯：唉，要是你改變了心意，再來找我吧。\"\n"
      "msgstr \"Elder Chen: Come back if you change your mind.\"\n");
  const fs::path pack = dir_ / "Lang" / "en";
  const RunResult r =
      Tool().Args({"po", "import", demo_.Root().string(), po.string(), pack.string()}).Run();
  ASSERT_EQ(r.exit, Exited(0)) << r.err;
  const std::string manifest = Slurp(pack / "Pack.ini");
  EXPECT_NE(manifest.find("Language=en\n"), std::string::npos) << manifest;
  EXPECT_NE(manifest.find("Encoding=UTF-8\n"), std::string::npos) << manifest;
  EXPECT_NE(manifest.find("Font=Liberation Serif\n"), std::string::npos) << manifest;
  std::string talk = Slurp(pack / "Script" / "T01_Talk.SCP");
  std::vector<uint8_t> bytes(talk.begin(), talk.end());
  Scramble(bytes);
  talk.assign(bytes.begin(), bytes.end());
  EXPECT_NE(talk.find("12=Elder Chen: Come back if you change your mind.\r\n"), std::string::npos);
  EXPECT_NE(talk.find("13=陳伯：礦坑在東邊草原的山腳下，萬事小心。\r\n"), std::string::npos)
      << "an untranslated entry keeps its original, in UTF-8";
  // Files without texts are not copied into the pack.
  EXPECT_FALSE(fs::exists(pack / "Script" / "T01_MAN.SCP"));
  EXPECT_FALSE(fs::exists(pack / "Data" / "Cha001.Dat"));
}

// --lang reads the pack over the root: the talk window shows the translation, cut at spaces into
// lines of the window's width, and the state gives it as written.
TEST_F(Languages, TheGameSpeaksThePackChosenWithLang) {
  const fs::path po = WritePo(
      "msgctxt \"Script/T01_Talk.SCP:10\"\nmsgid "
      "\"陳伯：年輕人，舊礦坑裡的怪物越來越多，東邊草原的牧人都不"
      "敢靠近了。你願意替村子去看看嗎？\"\n"
      "msgstr \"Elder Chen: Young one, monsters keep crawling out of the old mine. Will you "
      "go?\"\n");
  ASSERT_EQ(Tool()
                .Args({"po", "import", demo_.Root().string(), po.string(),
                       (demo_.Root() / "Lang" / "en").string()})
                .Run()
                .exit,
            Exited(0));
  const RunResult r =
      GameRun(MERIDIAN_BIN, dir_)
          .Headless()
          .Root(demo_.Root())
          .Args({"--lang", "en"})
          .Seed(1)
          .Start("new:0")
          .Replay(fs::path(MERIDIAN_SOURCE_DIR) / "demo" / "replay" / "Elder.replay")
          .Frames(392)
          .State()
          .Run();
  // Stopped at the elder's first words, before the replay's end (which exits 3).
  ASSERT_EQ(r.exit, Exited(3)) << r.err;
  EXPECT_EQ(r.state.Strings("talk_window.lines"),
            (std::vector<std::string>{"Elder Chen: Young one,", "monsters keep crawling",
                                      "out of the old mine.", "Will you go?"}))
      << r.state.Text();
  // Untranslated texts keep the original, now UTF-8 from the pack.
  EXPECT_EQ(r.state.String("talk_window.speaker"), "村長 陳伯");

  const RunResult missing = GameRun(MERIDIAN_BIN, dir_)
                                .Headless()
                                .Root(demo_.Root())
                                .Args({"--lang", "xx"})
                                .Start("new:0")
                                .Frames(2)
                                .Run();
  EXPECT_EQ(missing.exit, Exited(1));
  EXPECT_NE(missing.err.find("no language pack \"xx\""), std::string::npos) << missing.err;
}

}  // namespace
