/*
 * Plays one action of an animation file in one direction as a single drawable object. SetCurAnm or
 * SetCurAnmByName picks the record and decodes frame 0. Update, run each tick, follows an owner if
 * one is set, advances the frame by Mode on the frame interval, decodes a new frame only while
 * visible, and places Obj on screen. Decoded pictures come from the shared frame cache, and frame_
 * keeps the shown one alive.
 */
#include "anim/EffectAnm.h"

#include "anim/HumanAnm.h"
#include "platform/Clock.h"

using namespace platform;

EFFECT_ANM::EFFECT_ANM(const char* name) {
  Anm = LoadAnm(name);
  Obj.Kind = 0;
  Obj.Colour = 0xFFFFFFFFu;
  Obj.DrawMode = 0;
}

EFFECT_ANM::~EFFECT_ANM() = default;

int EFFECT_ANM::FrameCount() const {
  return Frames ? static_cast<int>(Frames->Frames.size()) : 0;
}

void EFFECT_ANM::Decode() {
  // Returns on any failure without touching the previous picture, so that picture stays in place.
  if (!Frames || CurFrame < 0 || CurFrame >= FrameCount()) return;
  const uint32_t width = Anm->Header.BodyWidth, height = Anm->Header.BodyHeight;
  if (!width || !height) return;
  const AnmFrame& f = Frames->Frames[static_cast<size_t>(CurFrame)];
  FrameCache::Frame tex = AnmFrames().Get(*Anm, *Frames, CurFrame, width, height);
  if (!tex) return;
  frame_ = std::move(tex);
  Obj.Texture = frame_.get();
  Obj.Width = static_cast<float>(f.Width);
  Obj.High = static_cast<float>(f.Height);
  Obj.Src = RECT{0, 0, f.Width, f.Height};
  Obj.UV[0] = Obj.UV[1] = 0;
  // The frame occupies the texture's top-left corner; a 48 × 64 frame in a 96 × 128 texture uses
  // UV 0.5 by 0.5.
  Obj.UV[2] = static_cast<float>(f.Width) / static_cast<float>(width);
  Obj.UV[3] = static_cast<float>(f.Height) / static_cast<float>(height);
}

void EFFECT_ANM::Select(int code, bool by_name, const char* name, int dir) {
  if (!Anm) return;
  const AnmData::Selection s =
      by_name ? Anm->SelectRecByName(name, dir) : Anm->SelectRec(code, dir);
  Frames = s.Body;
  RecIndex = s.Rec;
  Dir = s.Dir;
  CurFrame = 0;
  LastDecoded = 0;
  Decode();
  // The code comes from the selected record rather than from the argument, unless the file has no
  // records.
  ActionCode = Anm->Recs.empty() ? code : Anm->Recs[static_cast<size_t>(RecIndex)].Code;
}

void EFFECT_ANM::SetCurAnm(int code, int dir) {
  Select(code, false, nullptr, dir);
}

void EFFECT_ANM::SetCurAnmByName(const char* name, int dir) {
  Select(0, true, name, dir);
}

void EFFECT_ANM::Update(float view_x, float view_y) {
  Now = GetTickCount();
  if (Follow && Owner) {
    PosX = Owner->PosX;
    PosY = Owner->PosY;
    Depth = Owner->PosZ + 1;
  }
  // Tested against Obj as the previous Update placed it.
  Visible = OnScreen(Obj);
  const int n = FrameCount();
  // With no frames (a missing or damaged file, an empty direction) there is nothing to play:
  // the effect has finished, or whoever waits for its end would wait for ever.
  if (n == 0) {
    Done = 1;
    if (Mode == 12) Active = 0;
  }
  // The unsigned subtraction keeps the interval right across a wrap of the tick count.
  if (Now - LastFrameTick > FrameInterval) {
    if (n > 0) {
      switch (Mode) {
        case 0:
        case 292:
        case 311:
          CurFrame = (CurFrame + 1) % n;
          break;
        case 1:
          if (CurFrame < n - 1) ++CurFrame;
          if (CurFrame >= n - 1) Done = 1;
          break;
        case 12:
          // With n = 3 and RepeatCount = 2, each return to frame 0 counts one pass. The second
          // pass ends the effect on frame 2, and RepeatDone goes to 3 so this branch is not
          // entered again.
          if (RepeatDone < RepeatCount) {
            CurFrame = (CurFrame + 1) % n;
            if (CurFrame == 0) ++RepeatDone;
            if (RepeatDone >= RepeatCount) {
              Done = 1;
              Active = 0;
              CurFrame = n - 1;
              ++RepeatDone;
            }
          }
          break;
        default:
          break;
      }
    }
    LastFrameTick = Now;
  }
  // Off screen the frame keeps advancing without being decoded; back on screen, the mismatch makes
  // the current frame decode.
  if (Visible && CurFrame != LastDecoded) {
    LastDecoded = CurFrame;
    Decode();
  }
  if (Frames && CurFrame >= 0 && CurFrame < n) {
    const AnmFrame& f = Frames->Frames[static_cast<size_t>(CurFrame)];
    Obj.Kind = TOBJ_FIGURE;
    Obj.ScreenX = PosX - view_x - 400 + static_cast<float>(f.OffsetX);
    Obj.ScreenY = PosY - view_y - 350 + static_cast<float>(f.OffsetY);
    // Without FixedDepth, objects sort by row and then column: y = 10 and x = 100 give 61,540.
    Obj.DepthKey = Obj.LayerKey = FixedDepth ? Depth : PosX + 6144 * PosY;
    Obj.Line[0] = PosX;
    Obj.Line[1] = PosY;
  }
}
