/*
 * Builds the demo's six cut-scene movies and five music tracks as specs for the encoder. Each
 * movie pairs a MakeTune soundtrack with a draw callback that paints one frame through Frame,
 * which blends pixels and renders centred text. The callbacks copy shared font pointers, so the
 * faces outlive DemoMovies and all movies share them. Every callback starts with a full-frame
 * Gradient and reseeds its stars, so a frame's pixels depend only on its index.
 */
#include "media/Movies.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/FontFace.h"
#include "sound/Synth.h"

namespace demo {
namespace {

// Decodes UTF-8 by the lead byte alone: below 0x80 one byte, below 0xE0 two, below 0xF0 three,
// else four. The lead keeps its low 7-n bits (n=3: mask 0x0F) and each following byte adds six. A
// sequence cut short is decoded from the bytes present, and i jumps past the end.
std::u32string U32(const std::string& utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
    for (int k = 1; k < n && i + k < utf8.size(); ++k) cp = cp << 6 | (utf8[i + k] & 0x3F);
    out += cp;
    i += static_cast<size_t>(n);
  }
  return out;
}

// Holds a reference to a caller's buffer of w*h ARGB words in rows, so the buffer must outlive it.
struct Frame {
  std::vector<uint32_t>& px;
  int w, h;
  // Skips off-frame pixels and a<=0, and caps a at 1. Each channel moves from old toward v by a,
  // rounded: old 0, v 1, a 0.5 gives 128. The pixel is always left opaque.
  void Put(int x, int y, float r, float g, float b, float a = 1.0f) {
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
    uint32_t& d = px[static_cast<size_t>(y) * w + x];
    auto mix = [&](int sh, float v) {
      const float old = ((d >> sh) & 255) / 255.0f;
      return static_cast<uint32_t>(
                 std::clamp(old + (v - old) * std::min(a, 1.0f), 0.0f, 1.0f) * 255 + 0.5f)
             << sh;
    };
    d = 0xFF000000u | mix(16, r) | mix(8, g) | mix(0, b);
  }
  // t runs y/h, so the last row stops one step short of the bottom colour; components are
  // truncated and must lie in 0..1.
  void Gradient(float r0, float g0, float b0, float r1, float g1, float b1) {
    for (int y = 0; y < h; ++y) {
      const float t = static_cast<float>(y) / h;
      const uint32_t c = 0xFF000000u | static_cast<uint32_t>((r0 + (r1 - r0) * t) * 255) << 16 |
                         static_cast<uint32_t>((g0 + (g1 - g0) * t) * 255) << 8 |
                         static_cast<uint32_t>((b0 + (b1 - b0) * t) * 255);
      std::fill_n(px.begin() + static_cast<ptrdiff_t>(y) * w, w, c);
    }
  }
  // Text centred on cx with its top at y, in a colour, faded by alpha.
  void Text(platform::FontFace* f, const std::string& s, int cx, int y, float r, float g, float b,
            float alpha) {
    if (!f) return;
    const auto text = U32(s);
    int width = 0;
    // First pass sums the advances so the pen can start half the run's width left of cx.
    for (char32_t c : text) width += f->GlyphFor(c).advance;
    int pen = cx - width / 2;
    // The baseline sits one ascent below y, so y is the top of the text.
    const int base = y + f->Ascent();
    for (char32_t c : text) {
      const platform::Glyph& gl = f->GlyphFor(c);
      for (int yy = 0; yy < gl.height; ++yy)
        for (int xx = 0; xx < gl.width; ++xx) {
          // Coverage times fade; Put clips off-frame pixels, so text may run past the edges.
          const float a = gl.alpha[yy * gl.width + xx] / 255.0f * alpha;
          Put(pen + gl.left + xx, base - gl.top + yy, r, g, b, a);
        }
      pen += gl.advance;
    }
  }
};

// Moves the opened face into a shared_ptr so the lambdas' copies share it; if Open yields null,
// Text draws nothing.
std::shared_ptr<platform::FontFace> Face(int px, int weight = 400) {
  platform::FontRequest req;
  req.family = "AR PL UMing TW";
  req.pixel_height = px;
  req.weight = weight;
  return std::shared_ptr<platform::FontFace>(platform::FontFace::Open(req, nullptr).release());
}

// Smoothstep on a clamped input: Smooth(0.5) = 0.25*2 = 0.5, flat at both ends.
float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// The generator restarts from seed on each call, so stars keep their places across frames; y
// covers only the upper two thirds. Only brightness changes, each star's sine offset by its index.
void Stars(Frame& f, int frame, uint32_t seed, int count) {
  uint32_t s = seed;
  for (int i = 0; i < count; ++i) {
    s = s * 1103515245u + 12345u;
    const int x = static_cast<int>((s >> 8) % static_cast<uint32_t>(f.w));
    s = s * 1103515245u + 12345u;
    const int y = static_cast<int>((s >> 8) % static_cast<uint32_t>(f.h * 2 / 3));
    const float tw = 0.5f + 0.5f * std::sin(frame * 0.3f + i);
    f.Put(x, y, 1, 1, 0.9f, 0.3f + 0.7f * tw);
  }
}

}  // namespace

std::vector<MovieSpec> DemoMovies() {
  auto big = Face(72, 700), mid = Face(32), small = Face(20);
  std::vector<MovieSpec> out;
  auto chord = [](const std::string& melody, const std::string& bass, int bpm) {
    return MakeTune(melody, bass, bpm, 1);
  };

  MovieSpec prelude;
  prelude.path = "Prelude.AVI";
  prelude.frames = 75;
  prelude.sound = chord("R:1 E5:2 B4:2", "E3:3 B2:2", 100);
  prelude.draw = [=](int i, std::vector<uint32_t>& px) {
    Frame f{px, 800, 600};
    f.Gradient(0.01f, 0.02f, 0.08f, 0.10f, 0.06f, 0.18f);
    Stars(f, i, 7, 160);
    // Title fades in over frames 10 to 40, subtitle over 30 to 55.
    const float a = Smooth((i - 10) / 30.0f);
    f.Text(big.get(), "MERIDIAN", 400, 220, 1.0f, 0.82f, 0.35f, a);
    f.Text(mid.get(), "子午線", 400, 320, 0.95f, 0.90f, 0.75f, Smooth((i - 30) / 25.0f));
  };
  out.push_back(prelude);

  MovieSpec soft;
  soft.path = "Soft.avi";
  soft.frames = 50;
  soft.sound = chord("G4:1 D5:2", "G2:3", 100);
  soft.draw = [=](int i, std::vector<uint32_t>& px) {
    Frame f{px, 800, 600};
    f.Gradient(0, 0, 0, 0.02f, 0.02f, 0.03f);
    // In over the first 15 frames, out over the last 10: at i=45 the second factor is Smooth(0.5)
    // = 0.5.
    const float a = Smooth(i / 15.0f) * Smooth((50 - i) / 10.0f);
    // A gold ring drawn around the studio's name.
    for (int y = 180; y < 420; ++y)
      for (int x = 280; x < 520; ++x) {
        // Full at radius 105 from (400,300), gone 3 pixels either side.
        const float d = std::hypot(x - 400.0f, y - 300.0f);
        const float ring = 1.0f - std::min(1.0f, std::fabs(d - 105) / 3.0f);
        if (ring > 0) f.Put(x, y, 0.95f, 0.75f, 0.3f, ring * a);
      }
    f.Text(mid.get(), "Meridian Works", 400, 268, 0.95f, 0.92f, 0.85f, a);
    f.Text(small.get(), "子午工作室", 400, 312, 0.8f, 0.75f, 0.6f, a);
  };
  out.push_back(soft);

  MovieSpec title;
  title.path = "Title.mpg";
  title.frames = 75;
  title.sound = chord("C5:1 E5:1 G5:2", "C3:2 G2:2", 110);
  title.draw = [=](int i, std::vector<uint32_t>& px) {
    Frame f{px, 800, 600};
    f.Gradient(0.12f, 0.05f, 0.02f, 0.02f, 0.01f, 0.02f);
    f.Text(big.get(), "MERIDIAN", 400, 230, 0.9f, 0.7f, 0.25f, 1);
    // A band of light sweeps across the title.
    const int sweep = -200 + i * 16;
    for (int y = 220; y < 320; ++y)
      for (int x = std::max(0, sweep); x < std::min(800, sweep + 60); ++x) {
        const uint32_t p = px[static_cast<size_t>(y) * 800 + x];
        // Only pixels with a red byte above 120 are lit: the title letters, drawn first, not the
        // dark gradient.
        if (((p >> 16) & 255) > 120) f.Put(x, y, 1, 1, 0.85f, 0.6f);
      }
    f.Text(small.get(), "— 子午線 —", 400, 340, 0.85f, 0.8f, 0.7f, Smooth(i / 30.0f));
  };
  out.push_back(title);

  MovieSpec opening;
  opening.path = "Opening.avi";
  opening.height = 375;
  opening.frames = 125;
  opening.sound = chord("A4:2 C5:2 E5:2 D5:2 C5:2", "A2:4 F2:4 E2:2", 96);
  opening.draw = [=](int i, std::vector<uint32_t>& px) {
    Frame f{px, 800, 375};
    f.Gradient(0.02f, 0.03f, 0.06f, 0.06f, 0.04f, 0.05f);
    const char* lines[] = {"長夜將盡，子午之線橫亙大地。", "村東的舊礦坑裡，古老的魔物甦醒。",
                           "年輕的劍士離開了故鄉的村莊，", "踏上尋找光明的旅程。"};
    for (int k = 0; k < 4; ++k) {
      // Line k fades in over 15 frames from frame 10+25k, so the fourth is full by frame 100 of
      // 125.
      const float a = Smooth((i - 10 - 25 * k) / 15.0f);
      f.Text(mid.get(), lines[k], 400, 80 + 55 * k, 0.92f, 0.88f, 0.78f, a);
    }
  };
  out.push_back(opening);

  MovieSpec ending;
  ending.path = "Ending.avi";
  ending.height = 375;
  ending.frames = 100;
  ending.sound = chord("E5:2 D5:2 C5:4", "C3:4 G2:4", 80);
  ending.draw = [=](int i, std::vector<uint32_t>& px) {
    Frame f{px, 800, 375};
    const float dawn = Smooth(i / 80.0f);
    f.Gradient(0.05f + 0.5f * dawn, 0.05f + 0.3f * dawn, 0.15f, 0.9f * dawn, 0.5f * dawn,
               0.2f * dawn);
    // The sun rises over the horizon.
    for (int y = 200; y < 375; ++y)
      for (int x = 300; x < 500; ++x) {
        // The sun's centre climbs from y=420 to 300; at dawn 0 only its top 25 rows show. Its edge
        // softens over 4 pixels.
        const float d = std::hypot(x - 400.0f, y - (420.0f - 120 * dawn));
        if (d < 70) f.Put(x, y, 1, 0.85f, 0.5f, std::min(1.0f, (70 - d) / 4));
      }
    f.Text(mid.get(), "旅程的終點，也是新的開始。", 400, 120, 1, 0.97f, 0.9f,
           Smooth((i - 30) / 30.0f));
  };
  out.push_back(ending);

  MovieSpec credits;
  credits.path = "Credits.avi";
  credits.width = 640;
  credits.height = 480;
  credits.frames = 125;
  credits.sound = chord("G4:2 A4:2 B4:2 D5:4", "G2:4 D2:4 G2:2", 90);
  credits.draw = [=](int i, std::vector<uint32_t>& px) {
    Frame f{px, 640, 480};
    f.Gradient(0.02f, 0.02f, 0.04f, 0.01f, 0.01f, 0.02f);
    const char* lines[] = {"MERIDIAN",
                           "",
                           "引擎  Meridian Engine",
                           "美術  程序生成",
                           "音樂  合成器",
                           "劇本  示範遊戲",
                           "",
                           "感謝遊玩"};
    // Lines rise 6 px a frame from the bottom; at frame 124 scroll is -264 and the last line sits
    // at y=72. Empty lines only keep the spacing.
    const float scroll = 480 - i * 6.0f;
    for (int k = 0; k < 8; ++k)
      f.Text(k == 0 ? mid.get() : small.get(), lines[k], 320, static_cast<int>(scroll + 48 * k),
             0.9f, 0.85f, 0.7f, 1);
  };
  out.push_back(credits);
  return out;
}

// The last MakeTune argument picks the instrument; every call renders all tunes afresh.
std::vector<std::pair<std::string, platform::Pcm>> DemoTunes() {
  return {
      {"00.Mp3", MakeTune("E5:1 G5:1 A5:2 G5:1 E5:1 D5:2 E5:1 G5:1 A5:1 C6:1 B5:2 A5:2 "
                          "G5:1 E5:1 D5:2 C5:1 D5:1 E5:4",
                          "A2:4 F2:4 C3:4 G2:4 A2:4 E2:4", 84, 2)},
      {"01.Mp3", MakeTune("C5:1 D5:1 E5:1 G5:1 E5:2 D5:1 C5:1 D5:2 E5:1 D5:1 C5:2 A4:2 "
                          "C5:1 D5:1 E5:2 G5:2 E5:1 D5:1 C5:4",
                          "C3:4 A2:4 F2:4 G2:4 C3:4 G2:4", 108, 0)},
      {"02.Mp3", MakeTune("A4:2 C5:1 B4:1 A4:2 E4:2 F4:2 E4:1 D4:1 E4:4 "
                          "A4:2 C5:1 D5:1 E5:2 D5:1 C5:1 B4:4 A4:4",
                          "A2:4 F2:4 E2:4 A2:4 D2:4 E2:4", 72, 1)},
      // The meadows: an easy shepherd's air in G over a drone-like bass, soft pad voice.
      {"03.Mp3", MakeTune("D5:1 G5:1 A5:1 B5:2 A5:1 G5:2 E5:1 D5:3 "
                          "D5:1 E5:1 G5:1 A5:2 B5:1 A5:2 G5:1 E5:3 "
                          "B5:1 D6:1 B5:1 A5:2 G5:1 E5:2 G5:1 A5:3 "
                          "G5:1 E5:1 D5:1 E5:2 A4:1 G4:4 R:2",
                          "G2:4 C3:4 G2:4 D3:4 G2:4 C3:4 G2:4 E2:4 D3:4 C3:4 D3:4 G2:4", 96, 1)},
      // The throne hall: slow and low, a minor line over a bass that keeps falling a semitone.
      {"04.Mp3", MakeTune("E4:3 F4:1 E4:2 R:2 D4:2 C4:1 B3:1 C4:4 "
                          "E4:2 G4:2 F4:3 E4:1 D#4:4 E4:4",
                          "E2:4 F2:4 E2:4 D#2:4 E2:4 F2:4 B1:4 E2:4", 60, 1)},
  };
}

}  // namespace demo
