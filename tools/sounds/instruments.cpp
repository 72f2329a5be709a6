/*
 * Renders one note or drum hit at a time into a fresh Mono, with time zero at the strike. The
 * tuned bars and the bell hand a list of partials and a level curve to one shared helper, while
 * the electric piano, brass, bass and pad run their own sample loops with running phases. The
 * drums shape noise, swept sines or short bursts that ring a modal bank. Nothing is kept between
 * calls except the state of the caller's Rng, so the order of drum calls decides which noise a hit
 * gets.
 */
#include "instruments.h"

#include <algorithm>

namespace snd {

namespace {

// Time of sample i in seconds.
inline float at(size_t i) { return float(i) / float(kRate); }

// Sums sine partials of `hz` × ratio with their own level and decay, under `amp(t)`.
struct Partial {
  float ratio, gain, t60;
};
// `amp` maps seconds to a level and is called only before this returns, so callers' lambdas may
// hold their locals by reference.
template <class Env>
Mono partials(float hz, const std::vector<Partial>& ps, float seconds, Env amp) {
  Mono m(size_t(samples(seconds)), 0.f);
  for (const Partial& p : ps) {
    float f = hz * p.ratio;
    // A partial near or above half the sample rate would fold back as a wrong pitch, so it is left
    // out.
    if (f >= float(kRate) * 0.45f) continue;
    double w = 2.0 * M_PI * f / kRate;
    for (size_t i = 0; i < m.size(); ++i) m[i] += float(std::sin(w * double(i))) * p.gain * expDecay(at(i), p.t60);
  }
  for (size_t i = 0; i < m.size(); ++i) m[i] *= amp(at(i));
  return m;
}

// Lows ring longer than highs on every struck instrument.
float ringFor(float note, float low, float high) {
  // Notes up to 36 get `low`, from 96 up `high`. Note 66 gives k = 0.5, so ringFor(66, 5, 1.6) is
  // 3.3 s.
  float k = std::clamp((note - 36.f) / 60.f, 0.f, 1.f);
  return low + (high - low) * k;
}

}  // namespace

Mono electricPiano(float note, float length, float vel, float brightness) {
  float hz = midiHz(note);
  float ring = ringFor(note, 5.f, 1.6f);
  float release = 0.14f;
  Mono m(size_t(samples(length + release + 0.02f)), 0.f);
  // Phases of carrier, modulator and tine. They grow without wrapping, so they are doubles to stay
  // exact through a long note.
  double pc = 0, pm = 0, pt = 0;
  for (size_t i = 0; i < m.size(); ++i) {
    float t = at(i);
    // The modulator's depth fades quickly: a bright bark at the strike, a mellow sustain.
    float index = brightness * (0.35f + 2.2f * vel * vel * std::exp(-t / 0.35f));
    // The tine's ping sits far above the note: kept off the top notes, where it would fold back.
    float tine = brightness * 0.9f * vel * std::exp(-t / 0.03f) * std::clamp((88.f - note) / 24.f, 0.f, 1.f);
    pm += 2.0 * M_PI * hz / kRate;
    // The tine runs at 14 times the note. Its depth is full up to note 64, half at 76 and zero
    // from 88.
    pt += 2.0 * M_PI * hz * 14.0 / kRate;
    float mod = float(std::sin(pm)) * index + float(std::sin(pt)) * tine;
    pc += 2.0 * M_PI * hz / kRate;
    float env = pluck(t, 0.002f, ring) * gate(t, 0.0005f, length, release);
    // `mod` is an offset in radians on the carrier's phase. The level keeps a floor of 0.35, so
    // velocity 0.5 gives 0.675.
    m[i] = float(std::sin(pc + double(mod))) * env * (0.35f + 0.65f * vel);
  }
  saturate(m, 1.4f);
  return m;
}

Mono vibraphone(float note, float length, float vel) {
  float hz = midiHz(note);
  float ring = ringFor(note, 4.5f, 2.2f);
  float release = 0.3f;
  Mono m = partials(hz, {{1.f, 1.f, ring}, {3.98f, 0.16f * vel + 0.04f, ring * 0.3f}, {9.1f, 0.05f * vel, 0.25f}},
                    length + release + 0.02f, [&](float t) {
                      // The motor swings the level between 0.78 and 1, 5.3 times a second,
                      // starting at 0.89 on each note.
                      float motor = 1.f - 0.22f * (0.5f + 0.5f * std::sin(2.f * kPi * 5.3f * t));
                      return motor * gate(t, 0.0015f, length, release) * (0.3f + 0.7f * vel);
                    });
  return m;
}

Mono marimba(float note, float vel) {
  float hz = midiHz(note);
  // There is no length to hold: the ring time alone sets the buffer, from 1.45 s at low notes to
  // 0.5 s at the top.
  float ring = ringFor(note, 1.4f, 0.45f);
  return partials(hz, {{1.f, 1.f, ring}, {3.93f, 0.28f * vel, ring * 0.3f}, {9.2f, 0.07f * vel, 0.06f}},
                  ring + 0.05f, [&](float t) { return std::min(t / 0.0015f, 1.f) * (0.3f + 0.7f * vel); });
}

Mono bell(float note, float vel, float t60) {
  float hz = midiHz(note);
  // The 1.003 partial beats slowly against the fundamental, 3 times a second at 1000 Hz.
  return partials(hz,
                  {{1.f, 1.f, t60}, {2.76f, 0.42f, t60 * 0.5f}, {5.40f, 0.2f * vel, t60 * 0.25f},
                   {8.93f, 0.1f * vel, t60 * 0.12f}, {1.003f, 0.5f, t60 * 0.9f}},
                  t60 + 0.05f, [&](float t) { return std::min(t / 0.001f, 1.f) * vel; });
}

Mono brass(float note, float length, float vel) {
  float hz = midiHz(note);
  float release = 0.18f;
  Mono m(size_t(samples(length + release + 0.02f)), 0.f);
  // Two players a few cents apart, the second a touch late.
  for (int v = 0; v < 2; ++v) {
    float f0 = hz * (v ? 1.0035f : 0.9985f);
    float late = v ? 0.012f : 0.f;
    // One phase per harmonic, summed step by step because the vibrato moves the frequency;
    // sin(2πft) with a changing f would jump.
    double ph[16] = {};
    for (size_t i = 0; i < m.size(); ++i) {
      float t = at(i) - late;
      // The late player's envelope runs 12 ms behind, which fits in the 20 ms the buffer has
      // beyond length + release.
      if (t < 0) continue;
      float vib = 1.f + 0.004f * std::sin(2.f * kPi * 5.2f * t) * std::min(t / 0.4f, 1.f);
      // The breath: dark at the onset, opening up, then settling.
      float cutoff = hz * (1.5f + (4.5f * vel) * std::min(t / 0.06f, 1.f) * (0.7f + 0.3f * std::exp(-t / 0.25f)));
      float s = 0;
      for (int n = 1; n <= 16; ++n) {
        float fn = f0 * float(n) * vib;
        // Higher harmonics only lie further up, so the loop can stop. At 1100 Hz, 14 of the 16
        // remain.
        if (fn > 16000.f) break;
        ph[n - 1] += 2.0 * M_PI * fn / kRate;
        // A low-pass worked out as a gain per harmonic: 0.71 at the cutoff, 0.24 an octave above
        // it.
        float x = fn / cutoff;
        s += float(std::sin(ph[n - 1])) / float(n) / std::sqrt(1.f + x * x * x * x);
      }
      m[i] += s * gate(t, 0.03f, length, release) * 0.5f;
    }
  }
  return m;
}

Mono bass(float note, float length, float vel, float brightness) {
  float hz = midiHz(note);
  float release = 0.07f;
  Mono m(size_t(samples(length + release + 0.02f)), 0.f);
  double ph = 0;
  for (size_t i = 0; i < m.size(); ++i) {
    float t = at(i);
    ph += 2.0 * M_PI * hz / kRate;
    // At brightness 0.5 and full velocity the cutoff starts at 7 times the note and sinks towards
    // 2 times.
    float cutoff = hz * (2.f + 10.f * brightness * vel * std::exp(-t / 0.08f));
    float s = 0;
    for (int n = 1; n <= 10; ++n) {
      float fn = hz * float(n);
      float x = fn / cutoff;
      // With a steady pitch, one phase times n serves all harmonics and keeps them locked
      // together.
      s += float(std::sin(ph * n)) / std::pow(float(n), 1.2f) / std::sqrt(1.f + x * x * x * x);
    }
    m[i] = s * pluck(t, 0.004f, 2.2f) * gate(t, 0.001f, length, release) * (0.4f + 0.6f * vel);
  }
  saturate(m, 1.6f);
  return m;
}

Mono pad(float note, float length, float vel) {
  float hz = midiHz(note);
  float release = 0.6f;
  Mono m(size_t(samples(length + release)), 0.f);
  const float det[3] = {0.997f, 1.f, 1.0032f};
  for (float d : det) {
    double ph = 0;
    for (size_t i = 0; i < m.size(); ++i) {
      float t = at(i);
      ph += 2.0 * M_PI * hz * d / kRate;
      // A soft triangle-ish tone: fundamental and a little of the odd harmonics.
      float s = float(std::sin(ph) + std::sin(3 * ph) / 9.0 + std::sin(5 * ph) / 25.0);
      // Dividing by 3 keeps the three detuned voices, which start in phase, no louder than one.
      m[i] += s * gate(t, 0.25f, length, release) * vel / 3.f;
    }
  }
  return m;
}

Mono kick(float vel) {
  Mono body = sineSweep(160.f, 46.f, 0.07f, 0.45f, 0.38f);
  // A fixed seed of its own: kicks share the same click and leave the callers' random sequence
  // untouched.
  Rng rng(11);
  Mono click = noiseBurst(rng, 0.45f, 0.003f);
  filter(click, Biquad::lowpass(3500.f));
  // `click` is indexed by the body's size, so both must be made with the same 0.45.
  for (size_t i = 0; i < body.size(); ++i) body[i] = (body[i] + click[i] * 0.3f) * vel;
  saturate(body, 1.3f);
  return body;
}

Mono snare(Rng& rng, float vel) {
  float len = 0.3f;
  Mono m(size_t(samples(len)), 0.f);
  Mono tone = sineSweep(230.f, 185.f, 0.03f, len, 0.09f);
  for (size_t i = 0; i < m.size(); ++i) m[i] = rng.white() * expDecay(at(i), 0.17f);
  // Only the noise is filtered; the tone, at 230 Hz and below, joins afterwards or this high-pass
  // would remove most of it.
  filter(m, Biquad::highpass(1400.f));
  filter(m, Biquad::peaking(4500.f, 1.f, 3.f));
  for (size_t i = 0; i < m.size(); ++i) m[i] = (m[i] * 0.8f + tone[i] * 0.5f) * vel;
  return m;
}

Mono brush(Rng& rng, float vel, float length) {
  Mono m(size_t(samples(length + 0.05f)), 0.f);
  for (size_t i = 0; i < m.size(); ++i) {
    // `length` must be above zero, as the swell divides by it. At 0.22 the ramp is full after 66
    // ms.
    float t = at(i);
    // A swish: wires dragged over the head swell in and die out.
    float env = std::min(t / (length * 0.3f), 1.f) * expDecay(t - length * 0.3f, length);
    m[i] = rng.white() * env * vel;
  }
  filter(m, Biquad::bandpass(3800.f, 0.7f));
  return m;
}

Mono hat(Rng& rng, float vel, bool open) {
  float t60 = open ? 0.45f : 0.06f;
  Mono m(size_t(samples(t60 + 0.02f)), 0.f);
  // Six detuned square-ish partials, the classic metal cluster, plus noise.
  const float ratios[6] = {2.f, 3.f, 4.16f, 5.43f, 6.79f, 8.21f};
  for (size_t i = 0; i < m.size(); ++i) {
    float t = at(i);
    float s = 0;
    for (float r : ratios) s += std::sin(2.f * kPi * 410.f * r * t) > 0 ? 1.f : -1.f;
    m[i] = (s / 6.f * 0.6f + rng.white() * 0.5f) * expDecay(t, t60) * vel;
  }
  // The squares' fundamentals, 820 to about 3366 Hz, lie below this cutoff, so mainly their
  // overtones and the noise remain.
  filter(m, Biquad::highpass(7000.f));
  filter(m, Biquad::highShelf(10000.f, -3.f));
  return m;
}

Mono rimClick(Rng& rng, float vel) {
  Mono ex = noiseBurst(rng, 0.12f, 0.0012f);
  Mono m = modalBank(ex, {{1750.f, 0.035f, 1.f}, {880.f, 0.05f, 0.6f}, {3200.f, 0.02f, 0.3f}}, 0.12f);
  // Velocity is applied after the bank, so it changes loudness but not tone.
  for (auto& v : m) v *= vel;
  return m;
}

Mono shaker(Rng& rng, float vel) {
  Mono m(size_t(samples(0.12f)), 0.f);
  for (size_t i = 0; i < m.size(); ++i) {
    float t = at(i);
    m[i] = rng.white() * std::min(t / 0.012f, 1.f) * expDecay(t - 0.012f, 0.07f) * vel;
  }
  filter(m, Biquad::highpass(5500.f));
  return m;
}

Mono pinKnock(Rng& rng, float pitch, float hardness, float vel) {
  // A 1 ms strike; a harder hit is shorter and so brighter.
  Mono ex = noiseBurst(rng, 0.4f, 0.0016f - 0.0008f * hardness);
  std::vector<Mode> modes{{640.f, 0.13f, 0.45f},  {1190.f, 0.11f, 1.f},   {1730.f, 0.085f, 0.8f},
                          {2470.f, 0.065f, 0.7f}, {3380.f, 0.05f, 0.5f},  {4620.f, 0.035f, 0.35f},
                          {6150.f, 0.022f, 0.2f}};
  for (size_t k = 0; k < modes.size(); ++k) {
    // Each mode strays by up to 1.5% on its own, so knocks at equal pitch still differ in colour.
    modes[k].hz *= pitch * rng.range(0.985f, 1.015f);
    // From the fourth mode up, gain is scaled by 0.4 at hardness 0 and 1.3 at 1: the 2470 Hz mode
    // goes from 0.28 to 0.91. The list must stay in rising order for this.
    if (k >= 3) modes[k].gain *= 0.4f + 0.9f * hardness;
  }
  Mono m = modalBank(ex, modes, 0.4f);
  // The strike itself, heard before the wood rings.
  for (size_t i = 0; i < m.size() && i < ex.size(); ++i) m[i] += ex[i] * 0.5f * hardness;
  for (auto& v : m) v *= vel;
  return m;
}

}  // namespace snd
