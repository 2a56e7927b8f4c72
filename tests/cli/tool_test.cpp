// meridian-tool as modders run it.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "anim/AnmData.h"
#include "anim/AnmFile.h"
#include "platform/GameFiles.h"
#include "platform/ImageIO.h"
#include "support/GameRun.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using test_support::Exited;
using test_support::ExitStatus;
using test_support::GameRun;

namespace {

// Each test gets its own temporary folder, and Run starts meridian-tool in it with stdout and
// stderr merged, so a test can search one string for a message whichever stream carried it.
class Tool : public ::testing::Test {
 protected:
  // The pack test writes files under root/Data/Panel, and several tests pass root as --root, so
  // the tree exists before any test body runs.
  void SetUp() override { fs::create_directories(dir_ / "root" / "Data" / "Panel"); }
  // Runs meridian-tool with the arguments; its exit status, and what it printed on stdout and
  // stderr together in `out`.
  ExitStatus Run(const std::vector<std::string>& args, std::string* out = nullptr,
                 const fs::path& working_dir = {}) {
    // An empty working_dir is the default; only the check test passes the root folder, so that its
    // relative names resolve.
    const auto r =
        GameRun(MERIDIAN_TOOL, dir_.Path()).Args(args).WorkingDir(working_dir).MergeOutput().Run();
    // out may be null when a test cares only about the exit status.
    if (out) *out = r.out;
    return r.exit;
  }
  test_support::TempDir dir_{"tool"};
};

TEST_F(Tool, PackCreateListExtractRoundTrip) {
  // "cursor bytes" is 12 bytes long, the size the listing below must report for this entry.
  std::ofstream(dir_ / "root" / "Data" / "Panel" / "Cursor.TGA") << "cursor bytes";
  std::ofstream(dir_ / "root" / "Data" / "a.bin") << "a";
  const std::string pack = (dir_ / "GameData.Dat").string();
  // Entry names are given with backslashes; the second, "data\\A.BIN", differs in case from a.bin
  // on disk, yet create must succeed and list it under the name as given.
  ASSERT_EQ(Run({"pack", "create", pack, (dir_ / "root").string(), "Data\\Panel\\Cursor.TGA",
                 "data\\A.BIN"}),
            Exited(0));
  std::string out;
  ASSERT_EQ(Run({"pack", "list", pack}, &out), Exited(0));
  // Listing lines are name, size and offset separated by tabs; data starts at 89600, the directory
  // size the short-file error below names, so the second entry follows the 12-byte first at 89600
  // + 12 = 89612.
  EXPECT_NE(out.find("Data\\Panel\\Cursor.TGA\t12\t89600"), std::string::npos) << out;
  EXPECT_NE(out.find("data\\A.BIN\t1\t89612"), std::string::npos) << out;
  ASSERT_EQ(Run({"pack", "extract", pack, (dir_ / "x").string()}), Exited(0));
  // Extraction turns the backslashed entry name into nested folders under x.
  auto back = platform::ReadFileBytes(dir_ / "x" / "Data" / "Panel" / "Cursor.TGA");
  ASSERT_TRUE(back);
  EXPECT_EQ(std::string(back->begin(), back->end()), "cursor bytes");
}

// Bad input files give exit 1 with a message naming the problem; bad command lines give exit 2.
TEST_F(Tool, BadInputAndUsage) {
  // Fourteen bytes are far short of the directory, so listing fails and names the size it
  // expected.
  std::ofstream(dir_ / "short.dat") << "not an archive";
  std::string out;
  EXPECT_EQ(Run({"pack", "list", (dir_ / "short.dat").string()}, &out), Exited(1));
  EXPECT_NE(out.find("89600-byte directory"), std::string::npos) << out;
  // A name with no file under the root makes create fail and name that file.
  EXPECT_EQ(Run({"pack", "create", (dir_ / "p.dat").string(), (dir_ / "root").string(),
                 "Data\\missing.bin"},
                &out),
            Exited(1));
  EXPECT_NE(out.find("missing.bin"), std::string::npos) << out;
  // An entry name that climbs out of the root with .. parts is refused.
  EXPECT_EQ(Run({"pack", "create", (dir_ / "p.dat").string(), (dir_ / "root").string(),
                 "..\\..\\etc\\passwd"},
                &out),
            Exited(1));
  EXPECT_NE(out.find("refused"), std::string::npos) << out;
  // A group with no subcommand, a --format number the encoder rejects and an unknown command are
  // all usage errors.
  EXPECT_EQ(Run({"pack"}, &out), Exited(2));
  EXPECT_EQ(Run({"t16", "encode", "a.png", "b.T16", "--format", "21"}, &out), Exited(2));
  EXPECT_EQ(Run({"frobnicate"}, &out), Exited(2));
}

TEST_F(Tool, T16EncodeDecodeKeepsThePicture) {
  // Channel values that 5 bits hold exactly, and one-bit alpha.
  std::vector<uint32_t> px(13 * 7);
  // Pixel i is transparent when i is a multiple of 5 and opaque otherwise; red and green are
  // masked with 0xF8 and blue is fixed at 0x08, so every channel has its low three bits clear and
  // fits five bits without loss.
  for (size_t i = 0; i < px.size(); ++i)
    px[i] = (i % 5 ? 0xFF000000u : 0u) | static_cast<uint32_t>(((i * 8) & 0xF8)) << 16 |
            static_cast<uint32_t>((i * 24) & 0xF8) << 8 | 0x08;
  // five() copies a channel's top three bits into its low three: for i = 21, red 0xA8 becomes
  // 0xAD, green 0xF8 becomes 0xFF and blue 0x08 stays, giving 0xFFADFF08.
  for (auto& p : px) {  // expand 5-bit channels the way the decoder does
    auto five = [](uint32_t v) { return (v & 0xF8) | (v >> 5); };
    p = (p & 0xFF000000u) | five((p >> 16) & 255) << 16 | five((p >> 8) & 255) << 8 | five(p & 255);
    // Transparent pixels are zeroed whole, since the check below compares only their alpha.
    if (!(p >> 24)) p = 0;
  }
  std::string error;
  ASSERT_TRUE(platform::WritePng(dir_ / "in.png", px.data(), 13, 7, 13, false, &error));
  // The picture goes PNG to T16 with --format 25 and back to PNG.
  ASSERT_EQ(Run({"t16", "encode", (dir_ / "in.png").string(), (dir_ / "p.T16").string(), "--format",
                 "25"}),
            Exited(0));
  ASSERT_EQ(Run({"t16", "decode", (dir_ / "p.T16").string(), (dir_ / "out.png").string()}),
            Exited(0));
  int w = 0, h = 0, n = 0;
  // Asking stb_image for 4 channels yields RGBA bytes whatever the PNG stores; the loop repacks
  // them as ARGB to compare with px.
  unsigned char* back = stbi_load((dir_ / "out.png").c_str(), &w, &h, &n, 4);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(w, 13);
  for (size_t i = 0; i < px.size(); ++i) {
    const uint32_t got = static_cast<uint32_t>(back[4 * i + 3]) << 24 | back[4 * i] << 16 |
                         back[4 * i + 1] << 8 | back[4 * i + 2];
    // Opaque pixels must come back exactly; transparent ones need only stay transparent.
    if (px[i] >> 24) {
      EXPECT_EQ(got, px[i]) << i;
    } else {
      EXPECT_EQ(got >> 24, 0u) << i;
    }
  }
  stbi_image_free(back);
  std::string out;
  // A 4-byte file is shorter than the 36-byte header, so decoding fails with exit 1 and names the
  // header size.
  std::ofstream(dir_ / "bad.T16") << "tiny";
  EXPECT_EQ(Run({"t16", "decode", (dir_ / "bad.T16").string(), "x.png"}, &out), Exited(1));
  EXPECT_NE(out.find("36-byte header"), std::string::npos) << out;
}

TEST_F(Tool, AnmExportThenBuildGivesTheSamePictures) {
  AnmFileSpec desc;
  desc.BodyWidth = desc.BodyHeight = 24;
  desc.ShadowWidth = 24;
  desc.ShadowHeight = 8;
  AnmAction a;
  a.Code = 3;
  a.Name = "BSTAND";
  // Two directions of three frames: each frame is one pixel wider and offset one further right
  // than the last, and direction 1 sits one higher, so a mix-up of frames or directions shows in
  // the comparisons.
  for (int d = 0; d < 2; ++d) {
    std::vector<AnmImage> frames;
    for (int f = 0; f < 3; ++f) {
      AnmImage img;
      img.OffsetX = 390 + f;
      img.OffsetY = 330 - d;
      img.Width = 10 + f;
      img.Height = 20;
      for (int i = 0; i < img.Width * img.Height; ++i)
        img.Argb.push_back(i % 7 ? 0xFF000000u | static_cast<uint32_t>(i * 0x10203 * (d + 1)) : 0u);
      frames.push_back(img);
    }
    a.Dirs.push_back(frames);
  }
  AnmImage shadow;
  shadow.Width = 12;
  shadow.Height = 4;
  // A 12 x 4 shadow, 48 pixels all at alpha 0x80, used for all three shadow slots.
  shadow.Argb.assign(48, 0x80000000u);
  a.Shadows.push_back({shadow, shadow, shadow});
  desc.Actions.push_back(a);
  auto bytes = BuildAnm(desc, nullptr);
  ASSERT_TRUE(bytes);
  ASSERT_TRUE(platform::WriteFileAtomic(dir_ / "Hero.Anm", *bytes));
  std::string out;
  ASSERT_EQ(Run({"anm", "info", (dir_ / "Hero.Anm").string()}, &out), Exited(0));
  // info lists the action by its code and name.
  EXPECT_NE(out.find("3 BSTAND"), std::string::npos) << out;
  ASSERT_EQ(Run({"anm", "export", (dir_ / "Hero.Anm").string(), (dir_ / "x").string()}, &out),
            Exited(0))
      << out;
  ASSERT_EQ(
      Run({"anm", "build", (dir_ / "x" / "manifest.txt").string(), (dir_ / "Again.Anm").string()},
          &out),
      Exited(0))
      << out;
  auto again = platform::ReadFileBytes(dir_ / "Again.Anm");
  ASSERT_TRUE(again);
  // The built and rebuilt files are compared frame by frame, pixels and horizontal offset, not
  // byte for byte.
  auto first = ReadAnm(*bytes, nullptr), second = ReadAnm(*again, nullptr);
  ASSERT_TRUE(first && second);
  ASSERT_EQ(second->Actions.size(), 1u);
  for (size_t d = 0; d < 2; ++d)
    for (size_t f = 0; f < 3; ++f) {
      EXPECT_EQ(second->Actions[0].Dirs[d][f].Argb, first->Actions[0].Dirs[d][f].Argb);
      EXPECT_EQ(second->Actions[0].Dirs[d][f].OffsetX, first->Actions[0].Dirs[d][f].OffsetX);
    }
  EXPECT_EQ(second->Actions[0].Shadows[0].size(), 3u);
  std::ofstream(dir_ / "bad.txt") << "size 8 8 8 8\nframe 1 2 x.png\n";
  EXPECT_EQ(Run({"anm", "build", (dir_ / "bad.txt").string(), (dir_ / "b.Anm").string()}, &out),
            Exited(1));
  EXPECT_NE(out.find("bad.txt:2: frame before any body or shadow line"), std::string::npos) << out;
}

// Action names from a damaged file reach messages, listings and file names escaped.
TEST_F(Tool, DamagedNamesAreEscapedAndStayInTheirFolder) {
  AnmFileSpec desc;
  desc.BodyWidth = desc.BodyHeight = desc.ShadowWidth = desc.ShadowHeight = 8;
  AnmAction a;
  a.Code = 3;
  // The name holds a ../ climb and an escape byte (0x1B) that begins a terminal control sequence.
  a.Name = "../\x1b[2Jx";
  AnmImage img;
  img.OffsetX = 396;
  img.OffsetY = 346;
  img.Width = img.Height = 4;
  img.Argb.assign(16, 0xFF204060u);
  a.Dirs.push_back({img});
  desc.Actions.push_back(a);
  auto bytes = BuildAnm(desc, nullptr);
  ASSERT_TRUE(bytes);
  ASSERT_TRUE(platform::WriteFileAtomic(dir_ / "Whole.Anm", *bytes));
  // Only the header and one record are kept, so info must report on a file whose blocks are
  // missing.
  std::vector<uint8_t> cut(bytes->begin(), bytes->begin() + kAnmHeaderSize + kAnmRecSize);
  ASSERT_TRUE(platform::WriteFileAtomic(dir_ / "Cut.Anm", cut));  // its blocks are gone
  std::string out;
  for (const char* file : {"Whole.Anm", "Cut.Anm"}) {
    // info's exit status is not checked here: only that neither output carries a raw escape byte
    // and both show it as \x1B.
    Run({"anm", "info", (dir_ / file).string()}, &out);
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << file;
    EXPECT_NE(out.find("../\\x1B[2Jx"), std::string::npos) << file << "\n" << out;
  }
  ASSERT_EQ(Run({"anm", "export", (dir_ / "Whole.Anm").string(), (dir_ / "x").string()}, &out),
            Exited(0))
      << out;
  int pictures = 0;
  // Every PNG anywhere under the temporary folder is counted, so a picture written outside x
  // through the ../ in the name fails the parent check; one direction of one frame makes exactly
  // one picture.
  for (const auto& e : fs::recursive_directory_iterator(dir_.Path()))
    if (e.path().extension() == ".png") {
      EXPECT_EQ(e.path().parent_path(), dir_ / "x") << e.path();
      EXPECT_EQ(e.path().filename().string().find('\x1b'), std::string::npos) << e.path();
      ++pictures;
    }
  EXPECT_EQ(pictures, 1);
}

// Every command explains itself, and --root may come before the command.
TEST_F(Tool, HelpForEveryCommandAndRootBeforeTheCommand) {
  // Each list has at least two elements because the failure messages print args[1]; the last asks
  // for help with a root that does not exist, and the export case has an argument before --help.
  const std::vector<std::string> helps[] = {
      {"pack", "list", "--help"},
      {"t16", "decode", "--help"},
      {"wav", "info", "--help"},
      {"anm", "info", "--help"},
      {"anm", "export", "x.Anm", "--help"},
      {"map", "info", "--help"},
      {"path", "--help"},
      {"save", "info", "--help"},
      {"msg", "get", "--help"},
      {"table", "dump", "--help"},
      {"scp", "lint", "--help"},
      {"eval", "--help"},
      {"check", "--help"},
      {"--root", "/nowhere", "map", "info", "T01R01", "--help"}};
  for (const auto& args : helps) {
    std::string out;
    EXPECT_EQ(Run(args, &out), Exited(0)) << args.front() << " " << args[1] << "\n" << out;
    EXPECT_NE(out.find("usage: meridian-tool"), std::string::npos)
        << args.front() << " " << args[1] << "\n"
        << out;
  }
  // 400 zero bytes with byte 4 set to 7, which the dump must show as per_point 7.
  std::vector<uint8_t> points(400, 0);
  points[4] = 7;  // hero 1, group 0: 7 a point
  ASSERT_TRUE(platform::WriteFileAtomic(dir_ / "root" / "Data" / "CharPoint.dat", points));
  const std::string root = (dir_ / "root").string();
  std::string before, after;
  // --root before the command and after it must give identical dumps.
  EXPECT_EQ(Run({"--root", root, "table", "dump", "CharPoint"}, &before), Exited(0)) << before;
  EXPECT_EQ(Run({"table", "dump", "CharPoint", "--root", root}, &after), Exited(0)) << after;
  EXPECT_NE(before.find("\"per_point\": 7"), std::string::npos) << before;
  EXPECT_EQ(before, after);
  // --root with no value after it is a usage error.
  EXPECT_EQ(Run({"--root"}, &before), Exited(2));
}

TEST_F(Tool, CheckReadsEachFileByItsKindAndSaysWhatIsWrong) {
  const fs::path root = dir_ / "root";
  // A 2 x 2 picture whose last pixel is transparent.
  const uint32_t px[4] = {0xFF112233u, 0xFF112233u, 0xFF445566u, 0u};
  const auto tga = platform::EncodeTga(px, 2, 2, false, false);
  // Two little-endian 32-bit numbers, message 5 and record 3; the 260-byte Message.dat below holds
  // one record, so record 3 lies outside it, and the .dat's own line names the same pair.
  const std::vector<uint8_t> index = {5, 0, 0, 0, 3, 0, 0, 0};  // message 5 in record 3
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* says;  // on the file's own line
  } cases[] = {
      {"Data/Panel/a.tga", tga, "Data/Panel/a.tga: image of 2 x 2"},
      {"Data/Item.Dat", std::vector<uint8_t>(600), "Data/Item.Dat: table, 2 rows of 300 bytes"},
      {"Data/Monster.Dat", std::vector<uint8_t>(100), "holds 100 bytes, not whole rows of 164"},
      {"Data/Other.dat", std::vector<uint8_t>(8), "Data/Other.dat: is no table the game reads"},
      {"Data/Message.idx", index, "point outside the 1 records of Message.dat (message 5"},
      {"Data/Message.dat", std::vector<uint8_t>(260), "(message 5 to record 3)"},
      {"Data/Map/X.Mif", std::vector<uint8_t>(16), "no readable X.Map beside it"},
      {"Data/Map/X.NPC", {1, 2, 3}, "Data/Map/X.NPC: "},
      {"Data/Anm/Bad.Anm", {1, 2, 3}, "Data/Anm/Bad.Anm: "},
      {"Data/Wave/1.wav", {'R', 'I', 'F', 'F'}, "Data/Wave/1.wav: "},
      {"Save/Panda.SAV", std::vector<uint8_t>(10), "not the 109392 of a save game"},
      {"Save/Panda/T01R01.ITM", {1, 0, 0, 0}, "promises 1 items in 4 bytes"},
      {"Data/a.xyz", {}, "Data/a.xyz: no reader knows files named like this"},
      {"README.txt", {'h', 'i', '\n'}, "README.txt: text of 1 lines"},
  };
  // Each case file is written where its name says, and the name is appended as a relative
  // argument.
  std::vector<std::string> args = {"check", "--root", root.string()};
  for (const Case& c : cases) {
    fs::create_directories((root / c.name).parent_path());
    ASSERT_TRUE(platform::WriteFileAtomic(root / c.name, c.bytes));
    args.emplace_back(c.name);
  }
  // The names as a modder in the root gives them.
  std::string out;
  // Relative names resolve from the root as working folder; exit 1 because several files are
  // wrong.
  EXPECT_EQ(Run(args, &out, root), Exited(1));
  std::istringstream lines(out);
  std::string line;
  std::vector<std::string> all;
  while (std::getline(lines, line)) all.push_back(line);
  // Matching the name followed by a colon keeps the .idx line's mention of Message.dat, followed
  // there by a space, from counting for the .dat file.
  for (const Case& c : cases) {
    // Exactly one line names the file, and it says what the case expects.
    int lines_of_file = 0;
    for (const auto& l : all)
      if (l.find(std::string(c.name) + ":") != std::string::npos) {
        ++lines_of_file;
        EXPECT_NE(l.find(c.says), std::string::npos) << c.name << "\n" << out;
      }
    EXPECT_EQ(lines_of_file, 1) << c.name << "\n" << out;
  }
}

}  // namespace

// Story writers' tools: scripts through encode, decode and lint; formulas through eval.
TEST_F(Tool, ScriptsEncodeDecodeAndLint) {
  const fs::path src = dir_ / "src.txt", dst = dir_ / "root" / "T01_MAN.SCP",
                 back = dir_ / "back.txt";
  std::ofstream(src) << "[MAN 101 000]\r\nsetmanci 101 1\r\nend\r\n"
                     << "[MAN 7 0]\r\n\t[DEAD 012]\r\nwalkot 1 2 3\r\nif mapci 1\r\nsetmapci 2\r\n"
                     << "[BOX 0001]\r\ntalk 0 9\r\nend\r\n[MAN 102 000]\r\n";
  // Each append opens the file anew; 33 ifs then 33 endifs leave the last section balanced, yet
  // reported for its nesting depth.
  for (int i = 0; i < 33; ++i) std::ofstream(src, std::ios::app) << "if mapci 0\r\n";
  for (int i = 0; i < 33; ++i) std::ofstream(src, std::ios::app) << "endif\r\n";
  std::ofstream(src, std::ios::app) << "end\r\n";
  std::ofstream(dir_ / "talk.txt") << "1=hello\r\n";
  // Both scripts land in root, where lint, given --root, looks up the map's talk entries.
  ASSERT_EQ(Run({"scp", "encode", src.string(), dst.string()}), Exited(0));
  ASSERT_EQ(Run({"scp", "encode", (dir_ / "talk.txt").string(),
                 (dir_ / "root" / "T01_Talk.SCP").string()}),
            Exited(0));
  // Decoding must give back the source byte for byte, CRLF line ends and the tab included.
  ASSERT_EQ(Run({"scp", "decode", dst.string(), back.string()}), Exited(0));
  std::stringstream a, b;
  a << std::ifstream(src).rdbuf();
  b << std::ifstream(back).rdbuf();
  EXPECT_EQ(a.str(), b.str());
  std::string out;
  EXPECT_EQ(Run({"scp", "lint", dst.string(), "--root", (dir_ / "root").string()}, &out),
            Exited(1));
  for (const char* want : {":4: a person's header", ":5: a tab in a header", "did you mean walkto",
                           "if and endif out of balance", "runs off its end without end",
                           "talk entry 9 is not in the map's _Talk.SCP", "if nested 33 deep"})
    EXPECT_NE(out.find(want), std::string::npos) << want << "\n" << out;
  EXPECT_EQ(out.find(":2:"), std::string::npos) << out;  // the first section is clean
}

// A box section that gives an item must make sure the bag has room first, or a full bag opens
// the box and loses its item: lint warns, and the script still passes.
TEST_F(Tool, LintWarnsOfABoxThatGivesAnItemWithoutCheckingForRoom) {
  struct Case {
    const char* name;
    const char* section;
    bool warns;
  } cases[] = {
      {"no check", "[BOX 0001]\r\nopenbox 1\r\nadd item 2002\r\nend\r\n", true},
      {"checked", "[BOX 0001]\r\nif hasspace 2002\r\nadd item 2002\r\nendif\r\nend\r\n", false},
      {"checked in a nested if",
       "[BOX 0001]\r\nif HasSpace 2002\r\nif mapci 1\r\nadd Item 2002\r\nendif\r\nendif\r\n"
       "end\r\n",
       false},
      {"room checked for another item",
       "[BOX 0001]\r\nif hasspace 2001\r\nadd item 2002\r\nendif\r\nend\r\n", true},
      {"in the else of the check",
       "[BOX 0001]\r\nif hasspace 2002\r\nelse\r\nadd item 2002\r\nendif\r\nend\r\n", true},
      {"after the check's endif",
       "[BOX 0001]\r\nif hasspace 2002\r\nendif\r\nadd item 2002\r\nend\r\n", true},
      {"checked by an elseif",
       "[BOX 0001]\r\nif mapci 1\r\nelseif hasspace 2002\r\nadd item 2002\r\nendif\r\nend\r\n",
       false},
      {"gold needs no room", "[BOX 0001]\r\nadd gold 50\r\nend\r\n", false},
      {"a person's section is no box", "[MAN 101 000]\r\nadd item 2002\r\nend\r\n", false},
      {"a box section after a checked one",
       "[BOX 0001]\r\nif hasspace 2002\r\nadd item 2002\r\nendif\r\nend\r\n[BOX 0002]\r\n"
       "add item 2002\r\nend\r\n",
       true},
  };
  const fs::path src = dir_ / "box.txt", dst = dir_ / "root" / "D01_MAN.SCP";
  for (const Case& c : cases) {
    // Binary mode keeps the CRLF line ends as written; each case overwrites box.txt and
    // D01_MAN.SCP.
    std::ofstream(src, std::ios::binary) << c.section;
    ASSERT_EQ(Run({"scp", "encode", src.string(), dst.string()}), Exited(0));
    std::string out;
    // Lint exits 0 in every case: the warning never fails the script.
    EXPECT_EQ(Run({"scp", "lint", dst.string(), "--root", (dir_ / "root").string()}, &out),
              Exited(0))
        << c.name << "\n"
        << out;
    EXPECT_EQ(out.find("warning: this box section adds item 2002") != std::string::npos, c.warns)
        << c.name << "\n"
        << out;
  }
}

TEST_F(Tool, EvalAgreesWithTheFormulaTable) {
  struct Case {
    std::vector<std::string> args;
    const char* value;
  } cases[] = {{{"eval", "1 + 2 * 3"}, "7\n"},
               {{"eval", "(1 + 2) * 3"}, "9\n"},
               {{"eval", "10 - 4 - 3"}, "3\n"},
               {{"eval", "-7 / 2"}, "-3\n"},
               {{"eval", "6 | 3"}, "7\n"},
               {{"eval", "1+2"}, "1\n"},
               {{"eval", "mapci + 1", "--mapci", "4"}, "5\n"},
               {{"eval", "manci 12 * 2", "--manci", "12=3"}, "6\n"},
               {{"eval", "random 10", "--seed", "1"}, nullptr}};
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(Run(c.args, &out), Exited(0)) << c.args[1];
    // A null value means only the exit status is checked, as for random.
    if (c.value) {
      EXPECT_EQ(out, c.value) << c.args[1];
    }
  }
  std::string first, second;
  // The same seed must give the same random value.
  Run({"eval", "random 1000", "--seed", "7"}, &first);
  Run({"eval", "random 1000", "--seed", "7"}, &second);
  EXPECT_EQ(first, second);
  // A --manci index of 5000 is rejected as a usage error.
  EXPECT_EQ(Run({"eval", "1 + 1", "--manci", "5000=1"}), Exited(2));
}
