#pragma once
// The editor over a real map object on a small generated floor (a 256 x 256 "Blank": an 8 x 8
// grid), in a game root of its own, with the helpers its tests share.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "anim/ActionCode.h"
#include "anim/AnmFile.h"
#include "editor/Editor.h"
#include "gfx/Device.h"
#include "gfx/Rle16.h"
#include "map/Keyboard.h"
#include "map/Map.h"
#include "platform/Clock.h"
#include "platform/HeadlessHost.h"
#include "platform/Mouse.h"
#include "support/TempGameRoot.h"

namespace editor_test {

using namespace platform;
using namespace editor;

class EditorTest : public ::testing::Test {
 protected:
  GameSession session_;
  // The game root the editor works in: a 256 × 256 blank floor (an 8 × 8 grid) and nothing
  // else, unless a test of whole games gives it more.
  virtual void MakeRoot() {
    std::vector<std::vector<uint8_t>> tiles;
    for (int i = 0; i < 4; ++i) {
      std::vector<uint16_t> px(128 * 128, static_cast<uint16_t>(i));
      tiles.push_back(EncodeRLE16(px.data(), 128, 128, 128));
    }
    ASSERT_TRUE(root_.Write("Data/Map/Blank.MT16",
                            BuildMT16(256, 256, 2, 2, 128, 128, D3DFMT_R5G6B5, tiles)));
  }
  void SetUp() override {
    SetClock(&clock_);
    ghWnd = &host_;
    ASSERT_TRUE(CreateRenderDevice());
    DInputInit(&host_);
    MakeRoot();
    if (HasFatalFailure()) return;
    root_.Files().Invalidate();
    map_ = std::make_unique<TMAP>(nullptr, session_);
    map_->Mode = MAPMODE_EDITOR;
    map_->Editor = MakeEditor(*map_);
    ed_ = static_cast<Editor*>(map_->Editor.get());
  }
  void TearDown() override {
    map_.reset();
    DInputRelease();
    ReleaseRenderDevice();
    ghWnd = nullptr;
    SetClock(nullptr);
  }
  std::vector<uint8_t> Bytes(const std::string& name) {
    root_.Files().Invalidate();
    auto b = root_.Files().ReadAll("Data\\Map\\" + name);
    return b ? *b : std::vector<uint8_t>{};
  }
  void PaintLayer(CellLayer layer, int value, CellRect r, bool clear = false) {
    ed_->Layer = layer;
    ed_->GridShown = true;
    ed_->LayerValues[layer] = value;
    ed_->Paint(r, clear);
  }

  // A texture of `w` × `h` pixels in A1R5G5B5: empty left of column `empty_cols`, white after.
  void WriteTexture(const std::string& name, int w, int h, int empty_cols = 0) {
    std::vector<uint16_t> px(static_cast<size_t>(w) * h, 0xFFFF);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < empty_cols; ++x) px[static_cast<size_t>(y) * w + x] = 0;
    ASSERT_TRUE(root_.Write("Data/Map/Obj/" + name + ".T16",
                            BuildT16(static_cast<uint32_t>(w), static_cast<uint32_t>(h),
                                     D3DFMT_A1R5G5B5, EncodeRLE16(px.data(), w, h, w))));
  }
  // Places a piece of texture `tex` with its top-left at the map point.
  void Place(int tex, platform::RECT src, int x, int y) {
    ed_->BeginPlacing(tex, src, false);
    ed_->Corner = 0;
    ed_->PlaceObject(x, y, false);
  }
  // A figure's animation of 32 x 32 red pictures, standing in `dirs` directions.
  void WriteFigure(const std::string& name, int dirs) {
    AnmFileSpec desc;
    desc.BodyWidth = desc.BodyHeight = 32;
    AnmAction stand;
    stand.Code = ActionCodeOf("BSTAND");
    stand.Name = "BSTAND";
    AnmImage img;
    img.Width = img.Height = 32;
    img.Argb.assign(32 * 32, 0xFFFF0000u);
    stand.Dirs.assign(static_cast<size_t>(dirs), {img});
    desc.Actions = {stand};
    ASSERT_TRUE(root_.Write("Data/Anm/" + name + ".Anm", *BuildAnm(desc, nullptr)));
  }
  std::vector<uint8_t> MapBytes() const { return BuildMapFile(map_->ToFileData()); }
  ObjRec Rec(size_t i) const { return ObjRecord(*map_->Content.Objects.at(i)); }
  void Type(const std::string& text) {
    for (const char c : text) map_->CharInput(static_cast<uint8_t>(c));
  }
  void Key(uint8_t code) {
    ed_->KeyDown(code);
    ed_->KeyUp(code);
  }
  void Click(int x, int y) {
    map_->LButtonDown(x, y);
    map_->LButtonUp(x, y);
  }

  test_support::TempGameRoot root_{"editor"};
  ManualClock clock_{1000};
  HeadlessHost host_;
  std::unique_ptr<TMAP> map_;
  Editor* ed_ = nullptr;
};

}  // namespace editor_test
