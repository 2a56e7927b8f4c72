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
  fs::path WritePo(const std::string& body) const {
    const fs::path p = dir_ / "en.po";
    std::ofstream(p, std::ios::binary) << "msgid \"\"\nmsgstr \"Language: en\\n\"\n\n" << body;
    return p;
  }

  test_support::DemoCopy demo_{"lang", MERIDIAN_DEMO_ROOT};
  const fs::path dir_ = demo_.Dir();
};

// Every talk entry and notice a first chapter shows is in the template, found by its place.
TEST_F(Languages, TheTemplateHoldsEveryTextTheFirstChapterShows) {
  const po::Catalogue pot = Export();
  std::set<std::string> contexts, texts;
  for (const auto& e : pot.entries) {
    contexts.insert(Lower(e.context));
    texts.insert(e.id);
  }
  const RunResult r =
      GameRun(MERIDIAN_BIN, dir_)
          .Headless()
          .Root(demo_.Root())
          .Seed(1)
          .Start("new:0")
          .Replay(fs::path(MERIDIAN_SOURCE_DIR) / "demo" / "replay" / "Chapter.replay")
          .Trace()
          .Run();
  ASSERT_EQ(r.exit, Exited(0)) << r.err;
  std::string prefix;
  int talks = 0, quests = 0;
  for (const auto& ev : r.trace.Events()) {
    if (ev.Name() == "map") {
      const auto* name = ev.json.Member("name");
      if (name) prefix = Lower(name->text.substr(0, 3));
    } else if (ev.Name() == "talk") {
      const std::string place =
          "script/" + prefix + "_talk.scp:" + std::to_string(static_cast<int>(ev.Number("entry")));
      EXPECT_TRUE(contexts.count(place)) << place << " is not in the template";
      ++talks;
    } else if (ev.Name() == "notice") {
      const auto* text = ev.json.Member("text");
      ASSERT_TRUE(text) << ev.line;
      std::string shown = text->text;
      // The level-up notice has the level put after it.
      const bool found = texts.count(shown) || texts.count(shown.substr(0, shown.rfind(' ')));
      EXPECT_TRUE(found) << shown << " is not in the template";
    } else if (ev.Name() == "quest") {
      // The quest log shows the quest's message.
      const std::string place =
          "data/message.dat:" + std::to_string(static_cast<int>(ev.Number("number")));
      EXPECT_TRUE(contexts.count(place)) << place << " is not in the template";
      ++quests;
    }
  }
  EXPECT_GE(talks, 4) << r.trace.Text();
  EXPECT_GE(quests, 1) << r.trace.Text();
}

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
      "\"陳伯：年輕人，舊礦坑裡的怪物越來越多了，連東邊草原的牧人都不"
      "敢靠近了。你願意替我們村子去看看嗎？\"\n"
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
