// The demo's catalogues of figures, effects and map objects: a sound catalogue gives the
// files it names, and every kind of wrong line gives one message naming the file, the line and
// what is wrong, while the sound lines are still made.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "figures/Figures.h"
#include "maps/Maps.h"
#include "maps/Props.h"

namespace fs = std::filesystem;

namespace {

// One valid row per catalogue, each under its tab-separated header. The figure's ACTIONS group
// "title" is the group kAction defines, so these two strings must stay in step.
const char* const kFigureHeader =
    "NAME\tACTIONS\tSHAPE\tWEAPON\tHELMET\tSCALE\tGIRTH\tSKIN\tCLOTH\tLEGS\tHAIR\tTRIM\n";
const char* const kFigure =
    "Tiny\ttitle\thuman\tsword\tno\t1\t1\t1 1 1\t1 1 1\t1 1 1\t1 1 1\t1 1 1\n";
const char* const kActionHeader = "GROUP\tCODE\tNAME\tFRAMES\tDIRS\tPOSE\tARG\n";
const char* const kAction = "title\t3\tBSTAND\t2\t1\tstand\t-\n";
const char* const kEffectHeader =
    "FILE\tSIZE\tSHADOW\tCODE\tNAME\tDIRS\tFRAMES\tDRAW\tCOLOUR\tARGS\n";
// Spark has SIZE 64 64 and a burst of 4 rays. Any later Spark line must keep the same SIZE and
// SHADOW, which one error case relies on.
const char* const kEffect = "Spark\t64 64\t0 0\t501\tHIT001\t1\t3\tburst\t1 1 1\t4\n";
const char* const kPropHeader = "NAME\tSHAPE\tSEED\tSIZE\tCOLOURS\tSTYLE\n";
const char* const kProp = "Barrel\tbarrel\t62\t-\t-\t-\n";

// Each test gets its own folder under the system temporary directory, named for the test, emptied
// before the test and removed after it.
class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("meridian-catalogue-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes the catalogue: the sound defaults, with `files` replacing some of them.
  void Write(std::map<std::string, std::string> files) {
    // try_emplace leaves any file the caller gave untouched, so a case replaces one catalogue and
    // keeps the other three valid.
    files.try_emplace("Figures.txt", std::string(kFigureHeader) + kFigure);
    files.try_emplace("Actions.txt", std::string(kActionHeader) + kAction);
    files.try_emplace("Effects.txt", std::string(kEffectHeader) + kEffect);
    files.try_emplace("Props.txt", std::string(kPropHeader) + kProp);
    // Each ofstream is a temporary, so its file is flushed and closed at the end of the statement,
    // before any loader reads it.
    for (const auto& [name, text] : files) std::ofstream(dir_ / name) << text;
  }

  fs::path dir_;
};

// DemoFigures makes one job from the figure catalogue and one from the effect catalogue, in that
// order, and a job's draw() builds its animation spec when called.
TEST_F(CatalogueTest, SoundCataloguesGiveTheFilesTheyName) {
  Write({});
  std::vector<demo::FigureJob> jobs;
  std::vector<std::string> errors;
  ASSERT_TRUE(demo::DemoFigures(dir_, jobs, errors));
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].name, "Tiny");
  const AnmFileSpec tiny = jobs[0].draw();
  ASSERT_EQ(tiny.Actions.size(), 1u);
  EXPECT_EQ(tiny.Actions[0].Code, 3);
  EXPECT_EQ(tiny.Actions[0].Name, "BSTAND");
  ASSERT_EQ(tiny.Actions[0].Dirs.size(), 1u);
  // Two frames in one direction come from the action row's FRAMES 2 and DIRS 1.
  EXPECT_EQ(tiny.Actions[0].Dirs[0].size(), 2u);
  EXPECT_EQ(jobs[1].name, "Spark");
  const AnmFileSpec spark = jobs[1].draw();
  // Spark's width is the first number of its SIZE, and its three frames come from FRAMES 3.
  EXPECT_EQ(spark.BodyWidth, 64u);
  ASSERT_EQ(spark.Actions.size(), 1u);
  EXPECT_EQ(spark.Actions[0].Code, 501);
  EXPECT_EQ(spark.Actions[0].Dirs[0].size(), 3u);

  std::vector<demo::PropArt> props;
  ASSERT_TRUE(demo::LoadProps(dir_ / "Props.txt", props, errors));
  ASSERT_EQ(props.size(), 1u);
  EXPECT_EQ(props[0].name, "Barrel");
  // A prop picture holds width times height ARGB pixels.
  EXPECT_EQ(props[0].argb.size(), static_cast<size_t>(props[0].width) * props[0].height);
  EXPECT_TRUE(errors.empty());
}

TEST_F(CatalogueTest, EveryWrongLineIsNamedAndTheRestIsStillMade) {
  struct Case {
    const char* file;
    std::string text;
    const char* message;
    size_t made;  // files or pictures still made from the sound lines
  };
  // CLOTH with only two numbers, for the colour-count case.
  const std::string two_colours = "\t1 1 1\t1 1\t1 1 1\t1 1 1\t1 1 1\n";
  const Case cases[] = {
      {"Figures.txt",
       std::string(kFigureHeader) + kFigure +
           "Bad\ttitle\tdragon\tsword\tno\t1\t1\t1 1 1\t1 1 1\t1 1 1\t1 1 1\t1 1 1\n",
       "Figures.txt:3: SHAPE \"dragon\" is not human, robe, skeleton, slime or board", 2},
      {"Figures.txt",
       std::string(kFigureHeader) + kFigure + "Bad\ttitle\thuman\tsword\tno\t1\t1" + two_colours,
       "Figures.txt:3: CLOTH is three numbers, red green blue", 2},
      {"Figures.txt",
       std::string(kFigureHeader) + kFigure +
           "Bad\tflying\thuman\tsword\tno\t1\t1\t1 1 1\t1 1 1\t1 1 1\t1 1 1\t1 1 1\n",
       "Figures.txt:3: no action group \"flying\" in Actions.txt", 2},
      {"Figures.txt", std::string(kFigureHeader) + kFigure + "Bad\ttitle\thuman\n",
       "Figures.txt:3: 3 fields, the header has 12", 2},
      {"Figures.txt", "NAME\tACTIONS\tSHAPE\tWEAPON\tHELMET\tSCALE\tGIRTH\n" + std::string(kFigure),
       "Figures.txt: the header lacks SKIN, CLOTH, LEGS, HAIR, TRIM", 1},
      {"Actions.txt", std::string(kActionHeader) + kAction + "title\t4\tDANCE\t2\t1\tdance\t-\n",
       "Actions.txt:3: no pose named \"dance\"", 2},
      {"Actions.txt", std::string(kActionHeader) + kAction + "title\t4\tDEAD\t0\t1\tdead\t-\n",
       "Actions.txt:3: CODE, FRAMES (1-255), DIRS (1-16) and ARG must be numbers", 2},
      {"Effects.txt",
       std::string(kEffectHeader) + kEffect +
           "Spark\t64 64\t0 0\t502\tHIT002\t1\t3\tsmoke\t1 1 1\t-\n",
       "Effects.txt:3: no effect drawing named \"smoke\"", 2},
      {"Effects.txt",
       std::string(kEffectHeader) + kEffect +
           "Spark\t64 64\t0 0\t502\tHIT002\t1\t3\tburst\t1 1 1\t-\n",
       "Effects.txt:3: burst takes the number of rays", 2},
      {"Effects.txt",
       std::string(kEffectHeader) + kEffect +
           "Spark\t32 32\t0 0\t502\tHIT002\t1\t3\tglow\t1 1 1\t-\n",
       "Effects.txt:3: SIZE or SHADOW differs from the first line of Spark", 2},
      {"Props.txt", std::string(kPropHeader) + kProp + "Odd\tdragon\t1\t-\t-\t-\n",
       "Props.txt:3: no object shape named \"dragon\"", 1},
      {"Props.txt", std::string(kPropHeader) + kProp + "Hut\thouse\t1\t2 2\tB0452E E8DCC0\t-\n",
       "Props.txt:3: house takes SIZE (cells across and deep) and COLOURS roof, wall, trim "
       "(sizes from 1 to 16 cells, colours as six hex digits RRGGBB)",
       1},
      {"Props.txt", std::string(kPropHeader) + kProp + "Palm\ttree\t1\t-\t-\tpalm\n",
       "Props.txt:3: tree has no style \"palm\"", 1},
      {"Props.txt", std::string(kPropHeader) + kProp + "ABarrelWithALongName\tbarrel\t1\t-\t-\t-\n",
       "Props.txt:3: NAME must be 1 to 15 characters (a texture name)", 1},
      {"Props.txt", std::string(kPropHeader) + kProp + kProp,
       "Props.txt:3: a second object named \"Barrel\"", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Write rewrites every catalogue, so no fault from an earlier case carries over.
    Write({{c.file, c.text}});
    std::vector<std::string> errors;
    bool ok;
    size_t made;
    // Props.txt is loaded by LoadProps alone, while the other three catalogues go through
    // DemoFigures, which reads them together.
    if (std::string(c.file) == "Props.txt") {
      std::vector<demo::PropArt> props;
      ok = demo::LoadProps(dir_ / c.file, props, errors);
      made = props.size();
    } else {
      std::vector<demo::FigureJob> jobs;
      ok = demo::DemoFigures(dir_, jobs, errors);
      made = jobs.size();
    }
    EXPECT_FALSE(ok);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], c.message);
    EXPECT_EQ(made, c.made);
  }
}

// A map with a walls line needs a prop named WallFace, and the default Props.txt has only Barrel,
// so BuildDemoMaps refuses with one message naming the map file.
TEST_F(CatalogueTest, AMapThatRaisesWallsNeedsTheWallBlocks) {
  Write({});
  fs::create_directories(dir_ / "maps");
  // The map text gives its name, its floor, a 4 by 4 size and the walls line that asks for wall
  // blocks.
  std::ofstream(dir_ / "maps" / "D09R01.map") << "map D09R01\nfloor D09R01\nsize 4 4\nwalls\n";
  std::vector<demo::PropArt> props;
  std::vector<std::string> errors;
  ASSERT_TRUE(demo::LoadProps(dir_ / "Props.txt", props, errors));
  std::vector<demo::BuiltFile> files;
  EXPECT_FALSE(demo::BuildDemoMaps(dir_ / "maps", props, files, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "D09R01.map: raises walls, but the catalogue has no \"WallFace\"");
}

}  // namespace
