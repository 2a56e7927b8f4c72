// Windows-style names resolved inside the game root, without regard to case.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/GameFiles.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("meridian-files-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "Data" / "Panel");
    fs::create_directories(root_ / "Save" / "Panda");
    Touch("Data/Panel/Cursor.TGA", "cursor");
    Touch("Save/Panda/D01.ITM", "a");
    Touch("Save/Panda/t01.itm", "b");
    Touch("Save/Panda/notes.txt", "c");
    fs::create_directories(root_ / "Save" / "Panda" / "Old.ITM");
  }
  void TearDown() override { fs::remove_all(root_); }
  void Touch(const std::string& rel, const std::string& text) {
    std::ofstream(root_ / rel) << text;
  }
  fs::path root_;
};

TEST_F(FilesTest, ResolvesWindowsNamesInAnyLetterCase) {
  GameFiles files(root_);
  for (const char* name : {"Data\\Panel\\Cursor.TGA", "data\\panel\\cursor.tga",
                           "DATA/PANEL/CURSOR.TGA", "Data\\\\Panel\\.\\Cursor.TGA"}) {
    auto p = files.Resolve(name);
    ASSERT_TRUE(p) << name;
    EXPECT_EQ(*p, root_ / "Data" / "Panel" / "Cursor.TGA") << name;
  }
  std::string error;
  EXPECT_FALSE(files.Resolve("Data\\Panel\\Missing.TGA", &error));
  EXPECT_NE(error.find("not found"), std::string::npos);
}

TEST_F(FilesTest, RefusesNamesThatLeaveTheRoot) {
  GameFiles files(root_);
  for (const char* name : {"..\\secret", "Data\\..\\..\\etc\\passwd", "\\etc\\passwd",
                           "/etc/passwd", "C:\\Windows\\win.ini", "c:relative", ""}) {
    std::string error;
    EXPECT_FALSE(files.Resolve(name, &error)) << name;
    EXPECT_NE(error.find("refused"), std::string::npos) << name << ": " << error;
    EXPECT_FALSE(files.WriteAll(name, std::vector<uint8_t>{1}, &error)) << name;
  }
}

TEST_F(FilesTest, Big5TrailBytesAreNotSeparatorsOrLetters) {
  // "許" is 0xB3 0x5C in Big5: its trail byte is a backslash.
  const std::string name = "Data\\\xB3\x5C.txt";
  auto parts = SplitGameName(name, nullptr);
  ASSERT_TRUE(parts);
  ASSERT_EQ(parts->size(), 2u);
  EXPECT_EQ((*parts)[1], "\xB3\x5C.txt");
  // A trail byte that looks like a capital letter is not folded.
  EXPECT_EQ(FoldCase("\xA4\x41X"), "\xA4\x41x");
}

TEST_F(FilesTest, WritesReplaceWholeFilesAndCreateMissingFolders) {
  GameFiles files(root_);
  ASSERT_TRUE(files.MakeDirs("save\\falcon"));
  const std::vector<uint8_t> bytes = {1, 2, 3};
  ASSERT_TRUE(files.WriteAll("SAVE\\Falcon\\T01.ITM", bytes));
  // The existing folder "Save" was matched, not duplicated.
  EXPECT_FALSE(fs::exists(root_ / "SAVE"));
  auto back = files.ReadAll("save\\falcon\\t01.itm");
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, bytes);
  // Overwriting keeps the existing name's spelling and leaves no temporary file behind.
  ASSERT_TRUE(files.WriteAll("save\\falcon\\t01.itm", std::vector<uint8_t>{9}));
  EXPECT_EQ(*files.ReadAll("Save\\Falcon\\T01.ITM"), std::vector<uint8_t>{9});
  int entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(root_ / "Save" / "falcon")) ++entries;
  EXPECT_EQ(entries, 1);
}

// A folder or a named pipe where a file is expected is refused at once (never read as a size of
// its own nor waited on) and the game carries on as for a missing file.
TEST_F(FilesTest, PathsThatAreNotFilesAreRefusedAsMissing) {
  ASSERT_EQ(::mkfifo((root_ / "Data" / "Item.Dat").c_str(), 0600), 0);
  const struct {
    const char* name;
    const char* kind;
  } cases[] = {{"Save\\Panda\\Old.ITM", "a folder"},
               {"Data\\Panel", "a folder"},
               {"Data\\Item.Dat", "a named pipe"}};
  GameFiles files(root_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(files.ReadAll(c.name, &error));
    EXPECT_NE(error.find(std::string("not a regular file but ") + c.kind), std::string::npos)
        << error;
    const auto direct = ReadFileBytes(*files.Resolve(c.name), &error);
    EXPECT_FALSE(direct);
  }
  // A file is read whole, an empty one as no bytes.
  Touch("Data/Empty.dat", "");
  EXPECT_EQ(files.ReadAll("Data\\Panel\\Cursor.TGA"),
            (std::vector<uint8_t>{'c', 'u', 'r', 's', 'o', 'r'}));
  files.Invalidate();
  EXPECT_EQ(files.ReadAll("Data\\Empty.dat"), std::vector<uint8_t>{});
}

TEST_F(FilesTest, ListsFilesMatchingAPatternButNotFolders) {
  GameFiles files(root_);
  auto list = files.List("Save\\Panda\\*.ITM");
  EXPECT_EQ(list, (std::vector<std::string>{"D01.ITM", "t01.itm"}));
  EXPECT_TRUE(files.List("Save\\Nobody\\*.ITM").empty());
  EXPECT_TRUE(MatchPattern("D??.itm", "d01.ITM"));
  EXPECT_FALSE(MatchPattern("D?.itm", "d01.ITM"));
}

}  // namespace
