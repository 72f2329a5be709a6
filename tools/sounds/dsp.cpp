/*
 * Renders and shapes sound in whole buffers at kRate: generators return new Mono buffers,
 * mixInto() places them in a Stereo by time, and the level, filter and fade functions then change
 * buffers in place. The room functions return a new buffer and share runRoom(), which feeds one
 * mono signal to a separate set of delays per side. Filters and delays carry state from sample to
 * sample, so samples must pass through them in order.
 */
#include "dsp.h"

#include <algorithm>
#include <array>

namespace snd {

void mixInto(Stereo& out, const Mono& m, float at, float gain, float pan, bool wrap) {
  int start = samples(at), n = out.size();
  // Maps pan -1..1 to an angle of 0..90 degrees. The factor of root two makes the centre neutral:
  // pan 0 gives both sides exactly `gain`, while hard right gives 0 and about 1.41 times `gain`.
  float a = (std::clamp(pan, -1.f, 1.f) + 1.f) * kPi / 4.f;
  float gl = gain * std::cos(a) * std::sqrt(2.f), gr = gain * std::sin(a) * std::sqrt(2.f);
  for (size_t i = 0; i < m.size(); ++i) {
    int j = start + int(i);
    // The second modulo handles negative positions: with n = 100, j = -5 becomes 95.
    if (wrap) j = ((j % n) + n) % n;
    else if (j < 0 || j >= n) continue;
    out.l[size_t(j)] += m[i] * gl;
    out.r[size_t(j)] += m[i] * gr;
  }
}

void mixInto(Stereo& out, const Stereo& s, float at, float gain, bool wrap) {
  int start = samples(at), n = out.size();
  for (int i = 0; i < s.size(); ++i) {
    int j = start + i;
    if (wrap) j = ((j % n) + n) % n;
    else if (j < 0 || j >= n) continue;
    out.l[size_t(j)] += s.l[size_t(i)] * gain;
    out.r[size_t(j)] += s.r[size_t(i)] * gain;
  }
}

float peak(const Stereo& s) {
  float p = 0;
  for (int i = 0; i < s.size(); ++i) p = std::max({p, std::abs(s.l[size_t(i)]), std::abs(s.r[size_t(i)])});
  return p;
}

// Sums in double so that long buffers don't lose quiet samples, and divides by twice the length
// because both channels count. An empty buffer gives 0.
float rms(const Stereo& s) {
  double sum = 0;
  for (int i = 0; i < s.size(); ++i) sum += double(s.l[size_t(i)]) * s.l[size_t(i)] + double(s.r[size_t(i)]) * s.r[size_t(i)];
  return s.size() ? float(std::sqrt(sum / (2.0 * s.size()))) : 0.f;
}

void scale(Stereo& s, float g) {
  for (auto& v : s.l) v *= g;
  for (auto& v : s.r) v *= g;
}

// Silence is left alone, since there is no peak to divide by.
void normalize(Stereo& s, float target) {
  float p = peak(s);
  if (p > 0) scale(s, target / p);
}

void limit(Stereo& s, float ceiling, float release) {
  int n = s.size(), ahead = samples(0.001f);
  // The highest gain each sample may have; 1 leaves it untouched. Both channels share it, so
  // limiting doesn't shift the stereo image.
  std::vector<float> need(size_t(n), 1.f);
  for (int i = 0; i < n; ++i) {
    float p = std::max(std::abs(s.l[size_t(i)]), std::abs(s.r[size_t(i)]));
    if (p > ceiling) {
      // Reach the needed gain by the peak, over the look-ahead before it.
      float g = ceiling / p;
      for (int k = std::max(0, i - ahead); k <= i; ++k) {
        // Falls from 1 at the start of the look-ahead to g at the peak: for a peak at twice the
        // ceiling g is 0.5, and halfway there the ramp is 0.75. Where ramps of several peaks
        // overlap, the lowest wins.
        float ramp = 1.f - (1.f - g) * float(k - (i - ahead)) / float(std::max(ahead, 1));
        need[size_t(k)] = std::min(need[size_t(k)], std::max(ramp, g));
      }
    }
  }
  float g = 1.f, back = 1.f - std::exp(-1.f / (release * float(kRate)));
  for (int i = 0; i < n; ++i) {
    // Gain drops at once, as the ramp is already in `need`, but recovers gradually, covering about
    // 63% of the way back to 1 in `release` seconds. The min below keeps that recovery from rising
    // past what a coming peak allows.
    g = need[size_t(i)] < g ? need[size_t(i)] : g + (1.f - g) * back;
    g = std::min(g, need[size_t(i)]);
    s.l[size_t(i)] *= g, s.r[size_t(i)] *= g;
  }
}

// The very first and last samples become 0. Fades longer than the sound are cut to its length, and
// a fade of no samples skips its loop, so nothing divides by zero.
void fadeEdges(Stereo& s, float in, float out) {
  int a = std::min(samples(in), s.size()), b = std::min(samples(out), s.size());
  for (int i = 0; i < a; ++i) {
    float g = float(i) / float(a);
    s.l[size_t(i)] *= g, s.r[size_t(i)] *= g;
  }
  for (int i = 0; i < b; ++i) {
    float g = float(i) / float(b);
    size_t j = size_t(s.size() - 1 - i);
    s.l[j] *= g, s.r[j] *= g;
  }
}

// Dividing by `drive` restores the slope of 1 for small signals, and also bounds the output: drive
// 2 keeps it within 0.5. `drive` must not be 0.
void saturate(Mono& m, float drive) {
  for (auto& v : m) v = std::tanh(v * drive) / drive;
}

float gate(float t, float attack, float length, float release) {
  if (t < 0) return 0;
  if (t < attack) return 0.5f - 0.5f * std::cos(kPi * t / attack);
  if (t < length) return 1;
  if (t < length + release) return 0.5f + 0.5f * std::cos(kPi * (t - length) / release);
  return 0;
}

// ---- filters (the usual cookbook forms)

namespace {
// Divides everything by a0, because Biquad::process() has no a0 term and takes it as 1.
Biquad make(float b0, float b1, float b2, float a0, float a1, float a2) {
  Biquad f;
  f.b0 = b0 / a0, f.b1 = b1 / a0, f.b2 = b2 / a0, f.a1 = a1 / a0, f.a2 = a2 / a0;
  return f;
}
// Converts hertz to radians per sample. The upper clamp, 23520 Hz at this rate, stays below half
// the sample rate, so the sine the filters build their bandwidth from stays positive.
float omega(float hz) { return 2.f * kPi * std::clamp(hz, 10.f, float(kRate) * 0.49f) / float(kRate); }
}  // namespace

Biquad Biquad::lowpass(float hz, float q) {
  float w = omega(hz), c = std::cos(w), al = std::sin(w) / (2 * q);
  return make((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al);
}
Biquad Biquad::highpass(float hz, float q) {
  float w = omega(hz), c = std::cos(w), al = std::sin(w) / (2 * q);
  return make((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al);
}
Biquad Biquad::bandpass(float hz, float q) {
  float w = omega(hz), c = std::cos(w), al = std::sin(w) / (2 * q);
  return make(al, 0, -al, 1 + al, -2 * c, 1 - al);
}
// A is the square root of the linear gain, hence 40 rather than 20: the centre is boosted by A
// squared, so 6 dB gives A of about 1.41 and a gain of about 2.
Biquad Biquad::peaking(float hz, float q, float db) {
  float w = omega(hz), c = std::cos(w), al = std::sin(w) / (2 * q), A = std::pow(10.f, db / 40.f);
  return make(1 + al * A, -2 * c, 1 - al * A, 1 + al / A, -2 * c, 1 - al / A);
}
Biquad Biquad::lowShelf(float hz, float db) {
  float w = omega(hz), c = std::cos(w), A = std::pow(10.f, db / 40.f), s = std::sin(w);
  float al = s / 2 * std::sqrt(2.f), sa = 2 * std::sqrt(A) * al;
  return make(A * ((A + 1) - (A - 1) * c + sa), 2 * A * ((A - 1) - (A + 1) * c), A * ((A + 1) - (A - 1) * c - sa),
              (A + 1) + (A - 1) * c + sa, -2 * ((A - 1) + (A + 1) * c), (A + 1) + (A - 1) * c - sa);
}
Biquad Biquad::highShelf(float hz, float db) {
  float w = omega(hz), c = std::cos(w), A = std::pow(10.f, db / 40.f), s = std::sin(w);
  float al = s / 2 * std::sqrt(2.f), sa = 2 * std::sqrt(A) * al;
  return make(A * ((A + 1) + (A - 1) * c + sa), -2 * A * ((A - 1) + (A + 1) * c), A * ((A + 1) + (A - 1) * c - sa),
              (A + 1) - (A - 1) * c + sa, 2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - sa);
}

// Takes the filter by value, so its history ends with the call. The stereo overload relies on this
// to start left and right from the same state.
void filter(Mono& m, Biquad f) {
  for (auto& v : m) v = f.process(v);
}
void filter(Stereo& s, const Biquad& f) {
  filter(s.l, f);
  filter(s.r, f);
}

Mono modalBank(const Mono& excitation, const std::vector<Mode>& modes, float seconds) {
  Mono out(size_t(samples(seconds)), 0.f);
  for (const Mode& m : modes) {
    // Skips modes too low to hear or too close to half the sample rate; at 48 kHz the upper bound
    // is 21600 Hz.
    if (m.hz <= 20 || m.hz >= float(kRate) * 0.45f) continue;
    // Two-pole resonator: pole radius from the decay time, angle from the pitch.
    float r = std::exp(-6.9078f / (m.t60 * float(kRate)));
    // 6.9078 is ln(1000), so after `t60` seconds the radius has multiplied the ring down to a
    // thousandth, which is -60 dB. The sine in `norm` cancels the 1/sin(w) that such a resonator
    // puts on its impulse response.
    float w = 2.f * kPi * m.hz / float(kRate);
    float a1 = 2.f * r * std::cos(w), a2 = -r * r;
    float norm = std::sin(w) * m.gain;  // the same ring for the same push, whatever the pitch
    float y1 = 0, y2 = 0;
    for (size_t i = 0; i < out.size(); ++i) {
      float x = i < excitation.size() ? excitation[i] : 0.f;
      float y = a1 * y1 + a2 * y2 + x * norm;
      y2 = y1, y1 = y;
      out[i] += y;
    }
  }
  return out;
}

// Draws one random value per burst sample, so changing `length` also changes the noise of whatever
// uses the same `rng` afterwards.
Mono noiseBurst(Rng& rng, float seconds, float length) {
  Mono m(size_t(samples(seconds)), 0.f);
  int n = std::max(1, samples(length));
  for (int i = 0; i < n && i < int(m.size()); ++i) m[size_t(i)] = rng.white() * std::sin(kPi * float(i) / float(n));
  return m;
}

// Adds up phase instead of computing it from t, so the changing pitch causes no jumps. The glide
// is even in musical steps: from 400 to 100 Hz it passes 200 Hz halfway. Both pitches must be
// positive; without a glide it starts at `to`.
Mono sineSweep(float from, float to, float glide, float seconds, float t60) {
  Mono m(size_t(samples(seconds)), 0.f);
  double ph = 0;
  for (size_t i = 0; i < m.size(); ++i) {
    float t = float(i) / float(kRate);
    float k = glide > 0 ? std::min(t / glide, 1.f) : 1.f;
    float hz = from * std::pow(to / from, k);
    ph += 2.0 * M_PI * hz / kRate;
    m[i] = float(std::sin(ph)) * expDecay(t, t60);
  }
  return m;
}

// ---- room

namespace {

// A delay line feeding back on itself through a one-pole lowpass, so each trip round loses treble
// as well as level. The old sample is read before its slot is overwritten, which makes the delay
// exactly `n` samples; `n` must be at least 1.
class Comb {
 public:
  explicit Comb(int n) : _buf(size_t(n), 0.f) {}
  float process(float x, float feedback, float damp) {
    float y = _buf[_i];
    _store = y * (1 - damp) + _store * damp;
    _buf[_i] = x + _store * feedback;
    if (++_i == _buf.size()) _i = 0;
    return y;
  }

 private:
  std::vector<float> _buf;
  size_t _i = 0;
  float _store = 0;
};

// Smears the combs' echoes into a denser tail: the input passes straight through inverted, plus a
// delayed copy that recirculates at half strength.
class Allpass {
 public:
  explicit Allpass(int n) : _buf(size_t(n), 0.f) {}
  float process(float x) {
    float b = _buf[_i];
    float y = -x + b;
    _buf[_i] = x + b * 0.5f;
    if (++_i == _buf.size()) _i = 0;
    return y;
  }

 private:
  std::vector<float> _buf;
  size_t _i = 0;
};

// The classic tunings were for 44.1 kHz; scaled to ours.
constexpr std::array<int, 8> kCombs{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> kAllpasses{556, 441, 341, 225};
// Extra delay for the right side, before tuned() scales it. Both sides get the same mono input, so
// these unequal lengths are what makes the tail stereo.
constexpr int kSpread = 23;

int tuned(int n) { return int(float(n) * float(kRate) / 44100.f); }

struct Tank {
  std::vector<Comb> combs;
  std::vector<Allpass> passes;
  explicit Tank(int spread) {
    for (int c : kCombs) combs.emplace_back(tuned(c + spread));
    for (int a : kAllpasses) passes.emplace_back(tuned(a + spread));
  }
  float process(float x, float fb, float damp) {
    float y = 0;
    for (auto& c : combs) y += c.process(x, fb, damp);
    for (auto& a : passes) y = a.process(y);
    return y;
  }
};

void runRoom(const Stereo& in, Stereo& out, const RoomSettings& room, int passes) {
  Tank tl(0), tr(kSpread);
  // Maps size 0..1 to a feedback of 0.7..0.98; it must stay below 1 or the combs would never die
  // away.
  float fb = 0.7f + 0.28f * std::clamp(room.size, 0.f, 1.f);
  float damp = 0.4f * std::clamp(room.damp, 0.f, 1.f);
  int pre = samples(room.preDelay);
  int n = in.size(), total = out.size();
  // One slot more than the pre-delay, so the line is never empty, even for a pre-delay of 0.
  std::vector<float> dl(size_t(pre + 1), 0.f), dr(size_t(pre + 1), 0.f);
  size_t di = 0;
  Biquad cutL = Biquad::highpass(room.lowCut), cutR = Biquad::highpass(room.lowCut);
  // Width 1 keeps each side's tail to itself (w1 = wet, w2 = 0); width 0 gives both sides the same
  // half-and-half blend.
  float w1 = room.wet * (room.width / 2 + 0.5f), w2 = room.wet * ((1 - room.width) / 2);
  // Freeverb's input gain; the wet level is then about that of the dry sound.
  constexpr float kIn = 0.015f * 3.f;
  for (int p = 0; p < passes; ++p)
    for (int i = 0; i < total; ++i) {
      // With several passes the input repeats and the delays keep their contents between passes;
      // with one pass, silence follows the input while the tail rings out.
      int src = passes > 1 ? i % n : i;
      bool inside = passes > 1 || i < n;
      float xl = inside ? in.l[size_t(src)] : 0.f, xr = inside ? in.r[size_t(src)] : 0.f;
      float ml = dl[di], mr = dr[di];
      dl[di] = cutL.process(xl), dr[di] = cutR.process(xr);
      di = (di + 1) % dl.size();
      float mono = (ml + mr) * kIn;
      float yl = tl.process(mono, fb, damp), yr = tr.process(mono, fb, damp);
      if (p == passes - 1) {
        out.l[size_t(i)] = xl * room.dry + yl * w1 + yr * w2;
        out.r[size_t(i)] = xr * room.dry + yr * w1 + yl * w2;
      }
    }
}

}  // namespace

Stereo reverb(const Stereo& in, const RoomSettings& room, float tail) {
  Stereo out(in.size() + samples(tail));
  runRoom(in, out, room, 1);
  return out;
}

Stereo reverbLoop(const Stereo& in, const RoomSettings& room) {
  Stereo out(in.size());
  runRoom(in, out, room, 2);
  return out;
}

// `r` must hold at least `seconds` of sound; samples past its end are only left out of the
// crossfade. At j = 0 the output is r[n] alone, the sample that followed the loop's last one in
// the render, so the jump back to the start is continuous.
Stereo seamless(const Stereo& r, float seconds, float fade) {
  int n = samples(seconds), f = samples(fade);
  Stereo out(n);
  for (int j = 0; j < n; ++j) {
    float l = r.l[size_t(j)], rr = r.r[size_t(j)];
    if (j < f && j + n < r.size()) {
      float a = float(j) / float(f) * kPi / 2;
      float in = std::sin(a), old = std::cos(a);
      l = l * in + r.l[size_t(j + n)] * old;
      rr = rr * in + r.r[size_t(j + n)] * old;
    }
    out.l[size_t(j)] = l;
    out.r[size_t(j)] = rr;
  }
  return out;
}

}  // namespace snd
