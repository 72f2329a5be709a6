#pragma once
// The small signal kit the game's sounds are made with: stereo buffers, oscillators, envelopes,
// filters, resonators, a room reverb and seamless loops.
#include <cmath>
#include <cstdint>
#include <vector>

namespace snd {

constexpr int kRate = 48000;
constexpr float kPi = 3.14159265358979f;

inline int samples(float seconds) { return int(std::lround(seconds * float(kRate))); }
inline float midiHz(float note) { return 440.f * std::pow(2.f, (note - 69.f) / 12.f); }
inline float dbGain(float db) { return std::pow(10.f, db / 20.f); }

// Deterministic noise, so every build writes the same files.
class Rng {
 public:
  explicit Rng(uint32_t seed) : _s(seed * 2654435761u + 0x9e3779b9u) {}
  uint32_t next() {
    _s ^= _s << 13;
    _s ^= _s >> 17;
    _s ^= _s << 5;
    return _s;
  }
  float uniform() { return float(next() >> 8) / float(1 << 24); }          // [0, 1)
  float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }
  float white() { return uniform() * 2.f - 1.f; }

 private:
  uint32_t _s;
};

// Brown-ish noise: white through a leaky integrator, for rumbles.
class BrownNoise {
 public:
  explicit BrownNoise(uint32_t seed) : _rng(seed) {}
  float next() {
    _y = 0.996f * _y + 0.06f * _rng.white();
    return _y;
  }

 private:
  Rng _rng;
  float _y = 0;
};

struct Stereo {
  std::vector<float> l, r;
  Stereo() = default;
  explicit Stereo(int n) : l(size_t(n), 0.f), r(size_t(n), 0.f) {}
  int size() const { return int(l.size()); }
  void resize(int n) {
    l.resize(size_t(n), 0.f);
    r.resize(size_t(n), 0.f);
  }
  float seconds() const { return float(size()) / float(kRate); }
};

using Mono = std::vector<float>;

// Adds `m` into `out` at `at` seconds, panned (-1 left .. 1 right, constant power) and scaled.
// With `wrap`, what runs past the end continues at the start (loops).
void mixInto(Stereo& out, const Mono& m, float at, float gain = 1, float pan = 0, bool wrap = false);
void mixInto(Stereo& out, const Stereo& s, float at, float gain = 1, bool wrap = false);

float peak(const Stereo& s);
float rms(const Stereo& s);
void scale(Stereo& s, float g);
void normalize(Stereo& s, float peakTarget);
// Holds peaks under `ceiling` (looking 1 ms ahead, letting go over `release` seconds), so a
// sound the game plays quietly can be made denser without clipping.
void limit(Stereo& s, float ceiling, float release = 0.08f);
// Short fades against clicks at the edges.
void fadeEdges(Stereo& s, float inSeconds, float outSeconds);
// Gentle tanh saturation keeping small signals unchanged.
void saturate(Mono& m, float drive);

// ---- envelopes (time in seconds since the start of the note)
inline float expDecay(float t, float t60) { return t < 0 ? 0.f : std::exp(-6.9078f * t / t60); }
// Linear attack to 1, then exponential decay.
inline float pluck(float t, float attack, float t60) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return expDecay(t - attack, t60);
}
// Attack, hold at 1 until `length`, release; the attack and release are raised-cosine shaped.
float gate(float t, float attack, float length, float release);

// ---- filters
struct Biquad {
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  float process(float x) {
    float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
  void reset() { x1 = x2 = y1 = y2 = 0; }
  static Biquad lowpass(float hz, float q = 0.7071f);
  static Biquad highpass(float hz, float q = 0.7071f);
  static Biquad bandpass(float hz, float q);  // 0 dB at the centre
  static Biquad peaking(float hz, float q, float db);
  static Biquad lowShelf(float hz, float db);
  static Biquad highShelf(float hz, float db);
};
void filter(Mono& m, Biquad f);
void filter(Stereo& s, const Biquad& f);

// One-pole lowpass whose cutoff may change every sample.
class OnePole {
 public:
  float process(float x, float hz) {
    float a = 1.f - std::exp(-2.f * kPi * hz / float(kRate));
    _y += a * (x - _y);
    return _y;
  }

 private:
  float _y = 0;
};

// A struck mode: rings at `hz`, dying away by 60 dB in `t60` seconds.
struct Mode {
  float hz, t60, gain;
};
// Excites a bank of modes with `excitation`, summing their rings; what makes wood and metal
// knock instead of beep.
Mono modalBank(const Mono& excitation, const std::vector<Mode>& modes, float seconds);

// A short noise burst shaped by a half-sine window, for strikes.
Mono noiseBurst(Rng& rng, float seconds, float length);

// ---- oscillators
// Sine with a pitch that glides exponentially from `from` to `to` over `glide` seconds.
Mono sineSweep(float from, float to, float glide, float seconds, float t60);

// Feedback-delay room: eight combs and four allpasses per side, as in the classic Freeverb,
// with a pre-delay. `size` 0..1 sets the decay, `damp` 0..1 the darkness of the tail.
struct RoomSettings {
  float size = 0.6f;
  float damp = 0.4f;
  float wet = 0.25f;
  float dry = 1.f;
  float preDelay = 0.012f;
  float width = 1.f;
  float lowCut = 180.f;  // the tail keeps out of the low end, so thuds stay tight
};
// Returns dry + wet; the buffer grows by `tail` seconds for the reverb to ring out.
Stereo reverb(const Stereo& in, const RoomSettings& room, float tail);
// For loops: the room runs over the loop twice and the second pass is kept, so the tail of the
// end rings on into the start.
Stereo reverbLoop(const Stereo& in, const RoomSettings& room);

// A loop of `seconds` from a render `r` that is `seconds + fade` long: the last `fade` seconds
// are crossfaded (at constant power) under the start, so the end runs straight into the start.
Stereo seamless(const Stereo& r, float seconds, float fade);

}  // namespace snd
