/*
 * Renders sound effects and tunes by mixing oscillator tones and filtered noise bursts into a
 * float stereo Buffer at 22050 Hz, then scaling it to interleaved 16-bit PCM. Tone and Burst write
 * by start time, so overlapping calls mix and samples past the buffer's end are dropped. Burst
 * draws from one global noise generator that is never reseeded, so the order of add calls fixes
 * each burst's exact samples.
 */
#include "sound/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace demo {
namespace {

constexpr float kRate = 22050.0f;
constexpr float kTau = 6.2831853f;

struct Buffer {
  std::vector<float> l, r;
  explicit Buffer(float seconds) : l(static_cast<size_t>(seconds * kRate)), r(l.size()) {}
  size_t size() const { return l.size(); }
  // Ignores indices past the end. Positive pan quiets the left, negative the right: pan 0.4 scales
  // left by 0.6.
  void Add(size_t i, float v, float pan = 0.0f) {
    if (i >= l.size()) return;
    l[i] += v * (1.0f - std::max(0.0f, pan));
    r[i] += v * (1.0f + std::min(0.0f, pan));
  }
  // Scales down only when the mix peaks above 1, then applies gain and a 0.89 margin: peak 2 at
  // gain 0.8 gives 0.356. Output is left, right interleaved, truncated toward zero.
  platform::Pcm ToPcm(float gain = 1.0f) const {
    float peak = 1e-6f;
    for (size_t i = 0; i < l.size(); ++i) peak = std::max({peak, std::fabs(l[i]), std::fabs(r[i])});
    const float scale = gain * 0.89f / std::max(peak, 1.0f);
    platform::Pcm pcm(l.size() * 2);
    for (size_t i = 0; i < l.size(); ++i) {
      pcm[2 * i] = static_cast<int16_t>(std::clamp(l[i] * scale, -1.0f, 1.0f) * 32767);
      pcm[2 * i + 1] = static_cast<int16_t>(std::clamp(r[i] * scale, -1.0f, 1.0f) * 32767);
    }
    return pcm;
  }
};

uint32_t g_noise = 22222;
float Noise() {
  g_noise = g_noise * 1664525u + 1013904223u;
  // The top 24 bits over 2^23 lie in 0..2, so the result is in -1..1.
  return static_cast<float>(g_noise >> 8) / 8388608.0f - 1.0f;
}

// A tone sweeping from f0 to f1 with an attack/decay envelope.
void Tone(Buffer& b, float start, float length, float f0, float f1, float amp, float attack,
          int shape = 0, float pan = 0.0f) {
  float phase = 0;
  const size_t s0 = static_cast<size_t>(start * kRate), n = static_cast<size_t>(length * kRate);
  for (size_t i = 0; i < n; ++i) {
    const float t = i / kRate, u = t / length;
    const float f = f0 + (f1 - f0) * u;
    // Phase accumulates the instantaneous frequency, keeping sweeps continuous.
    phase += kTau * f / kRate;
    float w;
    switch (shape) {
      case 1:
        w = std::sin(phase) > 0 ? 0.6f : -0.6f;
        break;  // square
      case 2:
        w = 2.0f * std::fmod(phase / kTau, 1.0f) - 1.0f;
        break;  // saw
      default:
        w = std::sin(phase) + 0.3f * std::sin(2 * phase);
        break;
    }
    // Linear rise over attack (floored at 0.1 ms) times a (1-u)^2 fall reaching 0 at the end.
    const float env = std::min(1.0f, t / std::max(attack, 1e-4f)) * std::pow(1.0f - u, 2.0f);
    b.Add(s0 + i, w * amp * env, pan);
  }
}

// Filtered noise burst: low `cutoff` for thuds and steps, high for hisses and swishes.
void Burst(Buffer& b, float start, float length, float cutoff, float amp, float pan = 0.0f) {
  const size_t s0 = static_cast<size_t>(start * kRate), n = static_cast<size_t>(length * kRate);
  // One-pole low-pass: at 4000 Hz, 2π*4000/22050 ≈ 1.14, so k ≈ 0.68; lower cutoffs give smaller k
  // and duller noise.
  const float k = 1.0f - std::exp(-kTau * cutoff / kRate);
  float y = 0;
  for (size_t i = 0; i < n; ++i) {
    const float u = static_cast<float>(i) / n;
    y += k * (Noise() - y);
    // Cubic decay, with a 40-sample (about 1.8 ms) ramp-in.
    b.Add(s0 + i, y * amp * std::pow(1.0f - u, 3.0f) * std::min(1.0f, i / 40.0f), pan);
  }
}

// Letter to semitone via the table, one sharp or flat, then one octave digit (default 4). MIDI
// 12*(octave+1)+semitone is set against A4 = 69: C5 is 72, so 440*2^(3/12) ≈ 523.25 Hz. "R" or
// empty gives 0, a rest.
float NoteFrequency(const std::string& n) {
  static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (n.empty() || n[0] == 'R') return 0;
  int s = semis[(n[0] - 'A') % 7];
  size_t i = 1;
  if (i < n.size() && n[i] == '#') ++s, ++i;
  if (i < n.size() && n[i] == 'b') --s, ++i;
  const int octave = i < n.size() ? n[i] - '0' : 4;
  const int midi = 12 * (octave + 1) + s;
  return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
}

}  // namespace

std::vector<std::pair<std::string, platform::Pcm>> MakeSoundEffects() {
  std::vector<std::pair<std::string, platform::Pcm>> out;
  // The draw lambda runs before add returns, so the loops below may capture i by reference.
  auto add = [&](const std::string& name, float seconds, auto draw, float gain = 0.8f) {
    Buffer b(seconds);
    draw(b);
    out.emplace_back(name, b.ToPcm(gain));
  };
  add("s012.wav", 0.4f, [](Buffer& b) { Tone(b, 0, 0.4f, 660, 440, 0.5f, 0.01f); });
  add(
      "Click.wav", 0.08f,
      [](Buffer& b) {
        Tone(b, 0, 0.06f, 1800, 1200, 0.6f, 0.001f);
        Burst(b, 0, 0.03f, 4000, 0.4f);
      },
      0.6f);
  add(
      "Wraning.wav", 0.5f,
      [](Buffer& b) {
        Tone(b, 0, 0.2f, 392, 392, 0.6f, 0.005f, 1);
        Tone(b, 0.22f, 0.25f, 311, 311, 0.6f, 0.005f, 1);
      },
      0.6f);
  add(
      "Talk.wav", 0.25f,
      [](Buffer& b) {
        Tone(b, 0, 0.12f, 880, 990, 0.5f, 0.005f);
        Tone(b, 0.1f, 0.15f, 1320, 1320, 0.4f, 0.005f);
      },
      0.6f);
  add(
      "MPClick.wav", 0.1f, [](Buffer& b) { Tone(b, 0, 0.09f, 1200, 700, 0.6f, 0.001f); }, 0.6f);
  add(
      "ScrollClick.wav", 0.06f, [](Buffer& b) { Burst(b, 0, 0.05f, 6000, 0.8f); }, 0.5f);
  add(
      "PanelClick.wav", 0.1f, [](Buffer& b) { Tone(b, 0, 0.08f, 1500, 1000, 0.6f, 0.001f); }, 0.6f);
  add(
      "PanelError.wav", 0.3f,
      [](Buffer& b) {
        Tone(b, 0, 0.12f, 220, 200, 0.6f, 0.003f, 2);
        Tone(b, 0.14f, 0.14f, 196, 180, 0.6f, 0.003f, 2);
      },
      0.6f);
  add("PanelGold.wav", 0.5f, [](Buffer& b) {
    for (int i = 0; i < 4; ++i)
      Tone(b, i * 0.06f, 0.3f, 2000.0f + 300 * i, 2000.0f + 300 * i, 0.4f, 0.001f, 0,
           i % 2 ? 0.4f : -0.4f);
  });
  add("LevelUp.wav", 1.4f, [](Buffer& b) {
    // Four rising pitches 0.12 s apart, then a softer repeat of the top one from 0.5 to 1.4 s.
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (int i = 0; i < 4; ++i) Tone(b, i * 0.12f, 0.9f, notes[i], notes[i], 0.5f, 0.01f);
    Tone(b, 0.5f, 0.9f, 1046.5f, 1046.5f, 0.3f, 0.05f);
  });
  // The chapel bell, struck three times; scripts stop it when the rite is over.
  add("Bell.wav", 4.0f, [](Buffer& b) {
    // Each partial glides 0.2% flat. Strikes at 0, 1.1 and 2.2 s last 2.6, 2.2 and 1.8 s, so the
    // last ends at 4 s.
    const float partials[][2] = {{392.0f, 0.5f}, {784.0f, 0.3f}, {940.8f, 0.2f}, {1176.0f, 0.12f}};
    for (int k = 0; k < 3; ++k)
      for (const auto& p : partials)
        Tone(b, k * 1.1f, 2.6f - k * 0.4f, p[0], p[0] * 0.998f, p[1], 0.002f, 0, 0.0f);
  });
  // Footsteps: eight floors, from grass to stone, wood, water and sand.
  const float cutoffs[8] = {600, 1500, 900, 2500, 400, 3500, 1200, 800};
  for (int i = 0; i < 8; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Step\\%03d.WAV", i + 1);
    add(
        name, 0.18f,
        [&](Buffer& b) {
          // The cutoff sets each floor's colour; the thud starts 15 Hz higher per floor and falls
          // to 60 Hz.
          Burst(b, 0, 0.12f, cutoffs[i], 0.9f, (i % 2) ? 0.2f : -0.2f);
          Tone(b, 0, 0.06f, 90.0f + 15 * i, 60, 0.3f, 0.002f);
        },
        0.5f);
  }
  // The mine's own footsteps: flagstones that echo, then loose cave earth.
  for (int i = 0; i < 4; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Step\\%03d.WAV", i + 9);
    const bool stone = i < 2;
    add(
        name, stone ? 0.32f : 0.2f,
        [&](Buffer& b) {
          const float pan = (i % 2) ? 0.2f : -0.2f;
          // Stone: burst and click, then fainter echoes at 0.09 and 0.18 s on alternating sides.
          if (stone) {
            Burst(b, 0, 0.05f, 2200.0f + 300 * i, 0.9f, pan);
            Tone(b, 0, 0.04f, 140, 90, 0.3f, 0.001f);
            Burst(b, 0.09f, 0.05f, 1400, 0.25f, -pan);  // the gallery's echo
            Burst(b, 0.18f, 0.05f, 1000, 0.1f, pan);
          } else {
            for (int k = 0; k < 3; ++k)
              Burst(b, k * 0.03f, 0.06f, 600.0f + 150 * k + 100 * i, 0.6f, pan);
            Tone(b, 0, 0.05f, 80, 50, 0.25f, 0.002f);
          }
        },
        0.5f);
  }
  // The meadows' own pair: long grass brushing the legs, a soft high swish over a faint thud.
  for (int i = 0; i < 2; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Step\\%03d.WAV", 21 + i);
    add(
        name, 0.24f,
        [&](Buffer& b) {
          Burst(b, 0, 0.2f, 5200.0f + 900 * i, 0.5f, i ? 0.25f : -0.25f);
          Burst(b, 0.03f, 0.12f, 2600.0f, 0.35f, i ? -0.1f : 0.1f);
          Tone(b, 0, 0.04f, 80.0f, 55, 0.15f, 0.002f);
        },
        0.4f);
  }
  // Numbered sounds: 1–4 swings, 5–8 hits, 9–10 spells, 11–12 deaths; ItemDown 1–4 coins
  // and item drops.
  for (int i = 0; i < 4; ++i)
    add(std::to_string(i + 1) + ".wav", 0.25f,
        [&](Buffer& b) { Burst(b, 0, 0.22f, 1500.0f + 700 * i, 0.9f); });
  for (int i = 0; i < 4; ++i)
    add(std::to_string(i + 5) + ".wav", 0.3f, [&](Buffer& b) {
      Burst(b, 0, 0.15f, 800.0f + 300 * i, 1.0f);
      Tone(b, 0, 0.2f, 160.0f - 20 * i, 50, 0.7f, 0.001f);
    });
  add("9.wav", 0.9f, [](Buffer& b) {
    Tone(b, 0, 0.8f, 300, 1200, 0.4f, 0.05f, 2);
    Burst(b, 0.2f, 0.6f, 5000, 0.3f);
  });
  add("10.wav", 1.0f, [](Buffer& b) {
    // (i%3-1)*0.5 pans the six glides -0.5, 0, 0.5 in turn.
    for (int i = 0; i < 6; ++i)
      Tone(b, i * 0.08f, 0.5f, 1500.0f + 200 * i, 1700.0f + 200 * i, 0.3f, 0.01f, 0,
           (i % 3 - 1) * 0.5f);
  });
  add("11.wav", 0.8f, [](Buffer& b) { Tone(b, 0, 0.7f, 300, 80, 0.7f, 0.01f, 2); });
  add("12.wav", 0.9f, [](Buffer& b) {
    Tone(b, 0, 0.8f, 200, 60, 0.6f, 0.01f, 1);
    Burst(b, 0, 0.5f, 700, 0.5f);
  });
  // The hero's skills: 13 a whirling wind (looped), 14 the channel's hum (looped), 15 the blink,
  // 16 the guard's gong, 17 the evade's swish.
  add("13.wav", 0.6f, [](Buffer& b) {
    // Three 0.2 s bursts fill the 0.6 s buffer end to end.
    for (int k = 0; k < 3; ++k)
      Burst(b, k * 0.2f, 0.2f, 2500.0f + 600 * k, 0.5f, k % 2 ? 0.4f : -0.4f);
  });
  add("14.wav", 1.0f, [](Buffer& b) {
    Tone(b, 0, 1.0f, 110, 110, 0.35f, 0.3f);
    Tone(b, 0, 1.0f, 165, 165, 0.2f, 0.3f);
  });
  add("15.wav", 0.5f, [](Buffer& b) {
    Tone(b, 0, 0.45f, 1800, 300, 0.35f, 0.005f);
    Burst(b, 0, 0.3f, 6000, 0.3f);
  });
  add("16.wav", 1.2f, [](Buffer& b) {
    Tone(b, 0, 1.1f, 196, 190, 0.5f, 0.002f);
    Tone(b, 0, 0.9f, 523, 520, 0.2f, 0.002f);
  });
  add("17.wav", 0.3f, [](Buffer& b) { Burst(b, 0, 0.25f, 4500, 0.6f); });
  // The ogre's roar before his fire wall, the warning a player learns to dodge: a low growl
  // that rises and breaks; and the iron gate grinding up on its chains.
  add("302.wav", 1.1f, [](Buffer& b) {
    Tone(b, 0, 1.0f, 70, 110, 0.7f, 0.08f, 1);
    Tone(b, 0.02f, 0.9f, 105, 160, 0.35f, 0.08f, 2);
    Burst(b, 0, 0.9f, 500, 0.5f);
  });
  add("303.wav", 1.4f, [](Buffer& b) {
    // Ten clanks 0.12 s apart over a square hum; the last tone ends at the buffer's 1.4 s.
    for (int k = 0; k < 10; ++k)
      Burst(b, k * 0.12f, 0.08f, 1800.0f + 120 * (k % 3), 0.5f, (k % 2) ? 0.3f : -0.3f);
    Tone(b, 0, 1.3f, 55, 60, 0.35f, 0.05f, 1);
    Tone(b, 1.2f, 0.2f, 900, 880, 0.3f, 0.001f, 1);
  });
  // The fight's own: the guard's counter (a ringing clang), the hero's fall (a low toll) and
  // a fire ball's burst (a crackling thump).
  add("501.wav", 0.5f, [](Buffer& b) {
    Tone(b, 0, 0.45f, 1800, 1750, 0.5f, 0.001f, 1);
    Tone(b, 0, 0.3f, 2700, 2650, 0.3f, 0.001f);
    Burst(b, 0, 0.06f, 4000, 0.6f);
  });
  add("805.wav", 1.6f, [](Buffer& b) {
    Tone(b, 0, 1.5f, 110, 70, 0.7f, 0.02f, 1);
    Tone(b, 0.05f, 1.2f, 165, 100, 0.35f, 0.02f);
    Burst(b, 0, 0.3f, 400, 0.4f);
  });
  add("2001.wav", 0.6f, [](Buffer& b) {
    Burst(b, 0, 0.5f, 900, 1.0f);
    Tone(b, 0, 0.25f, 120, 40, 0.8f, 0.001f);
    Burst(b, 0.05f, 0.3f, 5000, 0.3f);
  });
  for (int i = 0; i < 4; ++i)
    add(
        "ItemDown\\" + std::to_string(i + 1) + ".wav", 0.35f,
        [&](Buffer& b) {
          Tone(b, 0, 0.25f, 2400.0f + 200 * i, 2400.0f + 200 * i, 0.4f, 0.001f);
          Tone(b, 0.07f, 0.25f, 3000.0f + 200 * i, 3000.0f + 200 * i, 0.3f, 0.001f);
        },
        0.6f);
  // The portal scroll read from the bag: a rising sweep.
  add("ItemDown\\5.wav", 0.9f, [](Buffer& b) {
    Tone(b, 0, 0.8f, 220, 1760, 0.4f, 0.05f, 2);
    Burst(b, 0.1f, 0.6f, 3000, 0.2f);
  });
  // 1010: the default pick-up, a bright double chime; 1011: an item falling to the floor.
  add("1010.wav", 0.4f, [](Buffer& b) {
    Tone(b, 0, 0.15f, 1800, 1800, 0.4f, 0.002f);
    Tone(b, 0.08f, 0.25f, 2700, 2700, 0.35f, 0.002f);
  });
  add("1011.wav", 0.35f, [](Buffer& b) {
    Burst(b, 0, 0.12f, 900, 0.8f);
    Tone(b, 0, 0.2f, 140, 70, 0.6f, 0.001f);
  });
  return out;
}

platform::Pcm MakeTune(const std::string& melody, const std::string& bass, int bpm,
                       int instrument) {
  // A token without a colon lasts one beat; std::stof throws on a non-numeric beat count.
  auto parse = [](const std::string& text) {
    std::vector<std::pair<float, float>> notes;  // frequency, beats
    std::istringstream in(text);
    std::string tok;
    while (in >> tok) {
      const auto colon = tok.find(':');
      notes.emplace_back(NoteFrequency(tok.substr(0, colon)),
                         colon == std::string::npos ? 1.0f : std::stof(tok.substr(colon + 1)));
    }
    return notes;
  };
  const auto m = parse(melody), bl = parse(bass);
  const float beat = 60.0f / static_cast<float>(bpm);
  float total = 0, btotal = 0;
  for (auto& n : m) total += n.second;
  for (auto& n : bl) btotal += n.second;
  // The longer line plus 0.5 s: "R:1 E5:2 B4:2" at 100 bpm is 5 beats of 0.6 s, so 3.5 s.
  Buffer b(std::max(total, btotal) * beat + 0.5f);
  float t = 0;
  for (auto [f, beats] : m) {
    if (f > 0) {
      // Instrument 1 holds notes 1.1 beats so they overlap; others release at 0.95.
      const float len = beats * beat * (instrument == 1 ? 1.1f : 0.95f);
      // The bell adds a quieter partial at 2.76 times the pitch for 60% of the note.
      if (instrument == 2) {
        Tone(b, t, len, f, f, 0.35f, 0.002f, 0, -0.2f);
        Tone(b, t, len * 0.6f, f * 2.76f, f * 2.76f, 0.12f, 0.002f, 0, -0.2f);
      } else {
        Tone(b, t, len, f, f, 0.35f, instrument == 1 ? 0.08f : 0.005f, instrument == 1 ? 0 : 2,
             -0.2f);
      }
    }
    // Rests still advance time.
    t += beats * beat;
  }
  t = 0;
  for (auto [f, beats] : bl) {
    // Bass leans right, melody left.
    if (f > 0) Tone(b, t, beats * beat * 0.9f, f, f, 0.4f, 0.01f, 0, 0.25f);
    t += beats * beat;
  }
  return b.ToPcm(0.7f);
}

}  // namespace demo
