// The game's sound effects: the alley (ball, pins, gutter), the results and the screens.
#include "sounds.h"

#include <algorithm>
#include <functional>

namespace snd {

namespace {

// The alley: a big, fairly dead hall (carpet, people, acoustic ceiling) with a wooden floor.
RoomSettings alley(float wet = 0.16f) {
  RoomSettings r;
  r.size = 0.72f, r.damp = 0.55f, r.wet = wet, r.preDelay = 0.018f, r.lowCut = 220.f;
  return r;
}
// A bright, short room for the jingles of the screens.
RoomSettings stage(float wet = 0.2f) {
  RoomSettings r;
  r.size = 0.62f, r.damp = 0.3f, r.wet = wet, r.preDelay = 0.01f, r.lowCut = 300.f;
  return r;
}

Stereo finish(const Stereo& s, const RoomSettings& room, float tail) {
  Stereo out = reverb(s, room, tail);
  fadeEdges(out, 0.f, std::min(0.05f, tail * 0.5f + 0.005f));
  return out;
}

Mono scaled(Mono m, float g) {
  for (auto& v : m) v *= g;
  return m;
}

Mono add(Mono a, const Mono& b, float gb = 1.f) {
  if (a.size() < b.size()) a.resize(b.size(), 0.f);
  for (size_t i = 0; i < b.size(); ++i) a[i] += b[i] * gb;
  return a;
}

// A heavy body meeting wood: a falling low tone and a dull knock of the boards.
Mono thud(Rng& rng, float from, float to, float t60, float boards) {
  Mono m = sineSweep(from, to, 0.05f, t60 + 0.1f, t60);
  Mono burst = noiseBurst(rng, t60 + 0.1f, 0.02f);
  filter(burst, Biquad::lowpass(380.f));
  Mono wood = modalBank(noiseBurst(rng, 0.4f, 0.003f), {{150.f, 0.16f, 1.f}, {305.f, 0.11f, 0.7f}, {560.f, 0.07f, 0.45f}},
                        0.4f);
  m = add(m, burst, 1.4f);
  return add(m, wood, boards);
}

// A pin coming down on the deck: the boards' thump and the pin's own, lower, damped knock.
Mono deckHit(Rng& rng, float vel) {
  Mono ex = noiseBurst(rng, 0.5f, 0.0025f);
  Mono deck = modalBank(ex, {{96.f, 0.14f, 1.f}, {212.f, 0.1f, 0.7f}, {385.f, 0.07f, 0.5f}, {690.f, 0.05f, 0.3f}}, 0.5f);
  Mono pin = pinKnock(rng, rng.range(0.6f, 0.68f), 0.25f, 0.45f);
  return scaled(add(deck, pin, 0.9f), vel);
}

// A cymbal wash: metal partials and noise, bright and long.
Mono cymbal(Rng& rng, float vel, float t60) {
  Mono m(size_t(samples(t60 + 0.1f)), 0.f);
  const float ratios[6] = {2.f, 3.f, 4.16f, 5.43f, 6.79f, 8.21f};
  for (size_t i = 0; i < m.size(); ++i) {
    float t = float(i) / float(kRate);
    float s = 0;
    for (float r : ratios) s += std::sin(2.f * kPi * 330.f * r * t + r);
    m[i] = (s / 6.f * 0.3f + rng.white()) * std::min(t / 0.004f, 1.f) * expDecay(t, t60) * vel;
  }
  filter(m, Biquad::highpass(4200.f));
  filter(m, Biquad::highShelf(9000.f, -5.f));
  filter(m, Biquad::lowpass(15000.f));
  return m;
}

using Voice = std::function<Mono(float note)>;
// Notes of one voice at the given times (seconds), all at the same pan and gain.
void play(Stereo& out, const Voice& v, const std::vector<std::pair<float, float>>& timesAndNotes, float gain,
          float pan = 0) {
  for (auto& [t, n] : timesAndNotes) mixInto(out, v(n), t, gain, pan);
}
// The same notes spread across the stereo field from left to right.
void playSpread(Stereo& out, const Voice& v, const std::vector<std::pair<float, float>>& timesAndNotes, float gain,
                float width) {
  size_t k = 0;
  for (auto& [t, n] : timesAndNotes) {
    float pan = timesAndNotes.size() > 1 ? width * (2.f * float(k) / float(timesAndNotes.size() - 1) - 1.f) : 0.f;
    mixInto(out, v(n), t, gain, pan);
    ++k;
  }
}

// A rolling rumble of `seconds` (plus `extra` for the loop crossfade), periodic in `seconds`.
// `hollow` > 0 puts it in a channel (the gutter): a tube resonance and a rattle.
Stereo rumble(uint32_t seed, float seconds, float extra, float hollow) {
  int n = samples(seconds + extra);
  Stereo out(n);
  BrownNoise shared(seed), left(seed + 1), right(seed + 2);
  Rng rng(seed + 3);
  Biquad lpL = Biquad::lowpass(hollow > 0 ? 1400.f : 750.f), lpR = lpL;
  Biquad resL = hollow > 0 ? Biquad::bandpass(390.f, 0.9f) : Biquad::peaking(115.f, 1.2f, 5.f), resR = resL;
  // The lane's boards sing a little above the rumble: what a small speaker still carries.
  Biquad bodyL = Biquad::peaking(hollow > 0 ? 620.f : 260.f, 1.1f, 4.f), bodyR = bodyL;
  Biquad hpL = Biquad::highpass(38.f), hpR = hpL;
  Biquad hissL = Biquad::bandpass(hollow > 0 ? 1500.f : 900.f, 0.7f), hissR = hissL;
  Biquad crackle = Biquad::bandpass(hollow > 0 ? 2300.f : 1800.f, 2.f);
  // A short feedback comb: the gutter as a tube.
  int combLen = samples(1.f / 262.f);
  std::vector<float> combL(size_t(combLen), 0.f), combR(size_t(combLen), 0.f);
  size_t ci = 0;
  float w = 2.f * kPi / seconds;
  for (int i = 0; i < n; ++i) {
    float t = float(i) / float(kRate);
    // The ball turns about seven times a second at speed; its holes and the boards' seams make
    // the rumble pulse. Whole cycles per loop keep the loop seamless.
    float turn = std::round(7.3f * seconds);
    float mod = 0.8f + 0.1f * std::sin(w * turn * t) + 0.07f * std::sin(w * 2.f * t + 1.3f) +
                0.05f * std::sin(w * 5.f * t + 0.4f);
    float c = shared.next();
    float l = 0.8f * c + 0.35f * left.next(), r = 0.8f * c + 0.35f * right.next();
    l = hpL.process(bodyL.process(resL.process(lpL.process(l))));
    r = hpR.process(bodyR.process(resR.process(lpR.process(r))));
    float white = rng.white();
    float hl = hissL.process(white), hr = hissR.process(rng.white() * 0.6f + white * 0.4f);
    float click = rng.uniform() < (hollow > 0 ? 90.f : 40.f) / float(kRate) ? rng.white() : 0.f;
    float cr = crackle.process(click) * (hollow > 0 ? 2.5f : 1.2f);
    l = (l + hl * 0.09f) * mod + cr;
    r = (r + hr * 0.09f) * mod + cr * 0.8f;
    if (hollow > 0) {
      float yl = combL[ci], yr = combR[ci];
      combL[ci] = l + yl * 0.62f * hollow;
      combR[ci] = r + yr * 0.62f * hollow;
      ci = (ci + 1) % combL.size();
      l = l * 0.6f + yl * 0.7f, r = r * 0.6f + yr * 0.7f;
    }
    out.l[size_t(i)] = l, out.r[size_t(i)] = r;
  }
  return out;
}

}  // namespace

// ---- the screens

Stereo button() {
  Rng rng(101);
  Stereo out(samples(0.16f));
  // A rounded wooden "tock": a falling tone with a soft second partial, a low body and a
  // short tick of the press itself.
  Mono body = sineSweep(980.f, 820.f, 0.02f, 0.16f, 0.06f);
  Mono upper = sineSweep(2700.f, 2400.f, 0.02f, 0.16f, 0.022f);
  Mono low = sineSweep(300.f, 220.f, 0.015f, 0.16f, 0.035f);
  Mono tick = noiseBurst(rng, 0.16f, 0.0014f);
  filter(tick, Biquad::bandpass(3300.f, 1.1f));
  Mono m = add(add(add(body, upper, 0.22f), low, 0.5f), tick, 0.9f);
  for (size_t i = 0; i < m.size(); ++i) m[i] *= std::min(float(i) / 24.f, 1.f);  // a soft edge, no spit
  mixInto(out, m, 0);
  return finish(out, stage(0.07f), 0.12f);
}

Stereo rewardTick() {
  Rng rng(102);
  Stereo out(samples(0.07f));
  Mono m = bell(98.f, 0.7f, 0.05f);
  Mono tick = noiseBurst(rng, 0.07f, 0.0006f);
  filter(tick, Biquad::highpass(5000.f));
  mixInto(out, add(m, tick, 0.4f), 0);
  fadeEdges(out, 0, 0.01f);
  return out;
}

Stereo coin() {
  Rng rng(103);
  Stereo out(samples(0.9f));
  // Two bright bell strokes a fourth apart, each doubled a little sharp on the other side.
  for (auto [t, note, ring, vel] : {std::tuple{0.f, 83.f, 0.16f, 0.8f}, std::tuple{0.075f, 88.f, 0.75f, 1.f}}) {
    mixInto(out, bell(note, vel, ring), t, 0.7f, -0.25f);
    mixInto(out, bell(note + 0.07f, vel, ring * 0.9f), t, 0.6f, 0.25f);
    Mono clink = noiseBurst(rng, 0.02f, 0.001f);
    filter(clink, Biquad::highpass(6000.f));
    mixInto(out, clink, t, 0.5f);
  }
  return finish(out, stage(0.16f), 0.35f);
}

Stereo star() {
  Stereo out(samples(1.2f));
  mixInto(out, bell(93.f, 0.9f, 1.1f), 0, 0.8f);
  mixInto(out, bell(100.f, 0.5f, 0.8f), 0.06f, 0.5f, 0.2f);
  // A quick glittering run up a pentatonic scale, sweeping across.
  playSpread(out, [](float n) { return bell(n, 0.5f, 0.35f); },
             {{0.02f, 88.f}, {0.055f, 91.f}, {0.09f, 93.f}, {0.125f, 96.f}, {0.16f, 100.f}, {0.195f, 103.f}}, 0.35f,
             0.7f);
  return finish(out, stage(0.3f), 0.6f);
}

Stereo alert() {
  Stereo out(samples(0.6f));
  // "Ding-dong": a falling third, vibraphone over a soft electric piano an octave down.
  for (auto [t, n] : {std::pair{0.f, 81.f}, std::pair{0.17f, 77.f}}) {
    mixInto(out, vibraphone(n, 0.15f, 0.85f), t, 0.8f, 0.1f);
    mixInto(out, electricPiano(n - 12.f, 0.12f, 0.6f), t, 0.45f, -0.1f);
  }
  return finish(out, stage(0.12f), 0.25f);
}

Stereo continueSound() {
  Rng rng(104);
  Stereo out(samples(1.4f));
  // A rising breath of air under a rising arpeggio that lands on a ringing chord.
  Mono air(size_t(samples(0.6f)), 0.f);
  Biquad bp = Biquad::bandpass(400.f, 1.2f);
  for (size_t i = 0; i < air.size(); ++i) {
    float t = float(i) / float(kRate);
    if (i % 64 == 0) {
      Biquad next = Biquad::bandpass(400.f * std::pow(8.f, std::min(t / 0.45f, 1.f)), 1.2f);
      next.x1 = bp.x1, next.x2 = bp.x2, next.y1 = bp.y1, next.y2 = bp.y2;
      bp = next;
    }
    air[i] = bp.process(rng.white()) * std::sin(kPi * std::min(t / 0.55f, 1.f));
  }
  mixInto(out, air, 0, 0.35f);
  playSpread(out, [](float n) { return electricPiano(n, 0.2f, 0.7f); },
             {{0.05f, 67.f}, {0.13f, 71.f}, {0.21f, 74.f}, {0.29f, 79.f}}, 0.5f, 0.4f);
  for (float n : {67.f, 71.f, 74.f, 79.f}) mixInto(out, vibraphone(n, 0.7f, 0.7f), 0.37f, 0.3f);
  mixInto(out, bell(91.f, 0.4f, 0.9f), 0.37f, 0.3f, 0.3f);
  return finish(out, stage(0.22f), 0.5f);
}

Stereo itemUse() {
  Rng rng(105);
  Stereo out(samples(1.0f));
  // A glide up on an FM voice with a shimmer of vibrato, then a bright "ting" and sparkles.
  Mono glide(size_t(samples(0.65f)), 0.f);
  double pc = 0, pm = 0;
  for (size_t i = 0; i < glide.size(); ++i) {
    float t = float(i) / float(kRate);
    float hz = 330.f * std::pow(4.f, std::min(t / 0.35f, 1.f)) * (1.f + 0.012f * std::sin(2.f * kPi * 7.f * t));
    pm += 2.0 * M_PI * hz * 2.0 / kRate;
    pc += 2.0 * M_PI * hz / kRate;
    float index = 1.6f * std::exp(-t / 0.3f) + 0.2f;
    glide[i] = float(std::sin(pc + std::sin(pm) * index)) * gate(t, 0.02f, 0.36f, 0.25f);
  }
  mixInto(out, glide, 0, 0.45f);
  mixInto(out, bell(96.f, 0.7f, 0.8f), 0.36f, 0.5f);
  play(out, [](float n) { return bell(n, 0.4f, 0.4f); }, {{0.42f, 103.f}, {0.5f, 100.f}, {0.58f, 105.f}}, 0.25f, 0.4f);
  Mono air = noiseBurst(rng, 0.5f, 0.4f);
  filter(air, Biquad::bandpass(2500.f, 0.8f));
  mixInto(out, air, 0, 0.12f);
  return finish(out, stage(0.25f), 0.5f);
}

// ---- results

Stereo strike() {
  Rng rng(106);
  Stereo out(samples(2.0f));
  // "Ba-DAA!": a short brass upbeat into a big major chord, a bell run up over it, a cymbal.
  for (float n : {55.f, 59.f, 62.f, 67.f}) mixInto(out, brass(n, 0.09f, 0.7f), 0, 0.22f);
  for (float n : {60.f, 64.f, 67.f, 72.f}) mixInto(out, brass(n, 0.95f, 0.9f), 0.16f, 0.25f);
  playSpread(out, [](float n) { return bell(n, 0.8f, 0.9f); },
             {{0.16f, 72.f}, {0.215f, 76.f}, {0.27f, 79.f}, {0.325f, 84.f}, {0.38f, 88.f}, {0.435f, 91.f}}, 0.3f, 0.5f);
  mixInto(out, kick(0.9f), 0.16f, 0.5f);
  mixInto(out, cymbal(rng, 0.6f, 1.6f), 0.16f, 0.22f, 0.2f);
  for (int k = 0; k < 6; ++k)
    mixInto(out, bell(96.f + float((k * 5) % 12), 0.3f, 0.3f), 0.5f + 0.11f * float(k), 0.18f, rng.range(-0.7f, 0.7f));
  return finish(out, stage(0.24f), 0.7f);
}

Stereo spare() {
  Stereo out(samples(1.5f));
  // "Ding-ding!" up a fourth on the vibraphone, over a soft chord.
  mixInto(out, vibraphone(79.f, 0.25f, 0.8f), 0, 0.6f, -0.15f);
  mixInto(out, vibraphone(84.f, 0.9f, 0.9f), 0.13f, 0.65f, 0.15f);
  for (float n : {60.f, 64.f, 67.f}) mixInto(out, pad(n, 0.6f, 0.5f), 0.13f, 0.12f);
  mixInto(out, bell(96.f, 0.35f, 0.9f), 0.13f, 0.2f, 0.3f);
  return finish(out, stage(0.22f), 0.6f);
}

Stereo miss() {
  Stereo out(samples(1.2f));
  // Three soft notes down an A minor chord: a shrug, not a buzzer.
  play(out, [](float n) { return vibraphone(n, 0.18f, 0.55f); }, {{0.f, 76.f}, {0.2f, 72.f}}, 0.55f, -0.1f);
  mixInto(out, vibraphone(69.f, 0.6f, 0.55f), 0.4f, 0.6f, 0.1f);
  mixInto(out, pad(57.f, 0.6f, 0.6f), 0.4f, 0.15f);
  return finish(out, stage(0.2f), 0.5f);
}

Stereo stageClear() {
  Rng rng(107);
  Stereo out(samples(2.4f));
  // Three quick upbeats and the tonic chord, with a bell arpeggio and a timpani-like hit.
  for (float t : {0.f, 0.1f, 0.2f})
    for (float n : {55.f, 62.f, 67.f}) mixInto(out, brass(n, 0.07f, 0.65f), t, 0.2f);
  for (float n : {60.f, 64.f, 67.f, 72.f}) mixInto(out, brass(n, 1.3f, 0.9f), 0.3f, 0.24f);
  playSpread(out, [](float n) { return bell(n, 0.7f, 1.0f); }, {{0.3f, 84.f}, {0.36f, 88.f}, {0.42f, 91.f}, {0.48f, 96.f}},
             0.28f, 0.5f);
  mixInto(out, kick(1.f), 0.3f, 0.5f);
  mixInto(out, cymbal(rng, 0.5f, 1.8f), 0.3f, 0.2f, -0.2f);
  return finish(out, stage(0.24f), 0.8f);
}

Stereo stageFail() {
  Stereo out(samples(1.9f));
  // A slow step down by half tones on a soft electric piano, settling without a sting.
  play(out, [](float n) { return electricPiano(n, 0.28f, 0.5f, 0.8f); },
       {{0.f, 67.f}, {0.32f, 66.f}, {0.64f, 65.f}}, 0.5f, -0.1f);
  mixInto(out, electricPiano(64.f, 0.9f, 0.5f, 0.8f), 0.96f, 0.5f, 0.1f);
  for (float n : {48.f, 55.f, 60.f}) mixInto(out, pad(n, 0.8f, 0.5f), 0.96f, 0.12f);
  return finish(out, stage(0.2f), 0.7f);
}

Stereo stagePerfect() {
  Rng rng(108);
  Stereo out(samples(3.0f));
  for (float t : {0.f, 0.1f, 0.2f})
    for (float n : {55.f, 62.f, 67.f}) mixInto(out, brass(n, 0.07f, 0.7f), t, 0.2f);
  // I, IV over the tonic, then a wide major ninth: a proper little fanfare.
  for (float n : {60.f, 64.f, 67.f, 72.f}) mixInto(out, brass(n, 0.5f, 0.9f), 0.3f, 0.22f);
  for (float n : {60.f, 65.f, 69.f, 72.f}) mixInto(out, brass(n, 0.35f, 0.85f), 0.85f, 0.22f);
  for (float n : {60.f, 64.f, 67.f, 71.f, 74.f}) mixInto(out, brass(n, 1.3f, 0.95f), 1.25f, 0.2f);
  playSpread(out, [](float n) { return bell(n, 0.7f, 1.1f); },
             {{0.3f, 84.f}, {0.35f, 88.f}, {0.4f, 91.f}, {0.45f, 96.f}, {1.25f, 91.f}, {1.3f, 96.f}, {1.35f, 100.f},
              {1.4f, 103.f}, {1.45f, 108.f}},
             0.26f, 0.6f);
  for (float t : {0.3f, 0.85f, 1.25f}) mixInto(out, kick(0.9f), t, 0.45f);
  mixInto(out, cymbal(rng, 0.6f, 2.2f), 1.25f, 0.22f);
  for (int k = 0; k < 8; ++k)
    mixInto(out, bell(96.f + float((k * 7) % 12), 0.3f, 0.35f), 1.5f + 0.09f * float(k), 0.15f, rng.range(-0.8f, 0.8f));
  return finish(out, stage(0.26f), 0.9f);
}

// ---- the alley

Stereo pinKnockSound() {
  Rng rng(201);
  Stereo out(samples(0.4f));
  // Two pins meeting: each rings at its own pitch, a hair apart in time.
  mixInto(out, pinKnock(rng, 1.f, 0.75f, 1.f), 0, 1.f, -0.12f);
  mixInto(out, pinKnock(rng, 1.07f, 0.6f, 0.7f), 0.0008f, 1.f, 0.12f);
  Mono body = sineSweep(190.f, 170.f, 0.01f, 0.1f, 0.03f);
  mixInto(out, body, 0, 0.15f);
  return finish(out, alley(0.12f), 0.45f);
}

Stereo pinFloor() {
  Rng rng(202);
  Stereo out(samples(0.6f));
  // The landing, one bounce, then the pin rocking to rest.
  mixInto(out, deckHit(rng, 1.f), 0, 1.f);
  mixInto(out, deckHit(rng, 0.42f), 0.085f, 1.f, 0.05f);
  for (auto [t, v] : {std::pair{0.15f, 0.14f}, std::pair{0.19f, 0.09f}, std::pair{0.22f, 0.05f}})
    mixInto(out, pinKnock(rng, 0.66f, 0.2f, v), t, 1.f, 0.1f);
  return finish(out, alley(0.14f), 0.5f);
}

Stereo ballThrow() {
  Rng rng(203);
  Stereo out(samples(1.1f));
  // Seven kilos set down on maple, then the first of the roll.
  mixInto(out, thud(rng, 110.f, 52.f, 0.26f, 0.55f), 0, 1.f);
  Stereo roll = rumble(303, 1.1f, 0.f, 0.f);
  for (int i = 0; i < roll.size(); ++i) {
    float t = float(i) / float(kRate);
    float env = std::min(t / 0.25f, 1.f) * std::max(0.f, 1.f - std::max(0.f, t - 0.35f) / 0.65f);
    roll.l[size_t(i)] *= env, roll.r[size_t(i)] *= env;
  }
  mixInto(out, roll, 0.02f, 1.4f);
  return finish(out, alley(0.14f), 0.4f);
}

Stereo ballRoll() {
  // A loop: the ball on the lane's boards.
  Stereo r = rumble(304, 3.f, 0.4f, 0.f);
  return seamless(r, 3.f, 0.4f);
}

Stereo ballGutter() {
  Rng rng(204);
  Stereo out(samples(1.f));
  // The ball drops into the channel: a thud, the channel's hollow ring, a rattle, a bounce.
  std::vector<Mode> channel{{240.f, 0.35f, 1.f}, {483.f, 0.3f, 0.6f}, {731.f, 0.25f, 0.5f}, {1180.f, 0.18f, 0.35f},
                            {1910.f, 0.1f, 0.2f}};
  auto hit = [&](float vel) {
    Mono m = thud(rng, 120.f, 70.f, 0.22f, 0.3f);
    Mono ring = modalBank(noiseBurst(rng, 0.8f, 0.004f), channel, 0.8f);
    Mono rattle = modalBank(noiseBurst(rng, 0.2f, 0.001f), {{2630.f, 0.05f, 1.f}, {3710.f, 0.04f, 0.7f}}, 0.2f);
    m = add(m, ring, 0.9f);
    m = add(m, rattle, 0.25f);
    return scaled(m, vel);
  };
  mixInto(out, hit(1.f), 0, 1.f, -0.15f);
  mixInto(out, hit(0.35f), 0.11f, 1.f, -0.2f);
  return finish(out, alley(0.15f), 0.5f);
}

Stereo gutterRoll() {
  Stereo r = rumble(305, 3.f, 0.4f, 1.f);
  return seamless(r, 3.f, 0.4f);
}

Stereo ballPins() {
  Rng rng(205);
  Stereo out(samples(2.4f));
  // The ball meets the head pin: a heavy thud and a hard knock.
  mixInto(out, thud(rng, 140.f, 60.f, 0.22f, 0.4f), 0, 0.9f);
  mixInto(out, pinKnock(rng, 0.92f, 1.f, 1.f), 0, 1.1f);
  // Then the rack goes: pin on pin, thick at first and thinning out, spreading across the deck.
  std::vector<float> density(size_t(out.size()), 0.f);
  float t = 0.006f;
  for (int k = 0; k < 44 && t < 1.6f; ++k) {
    float vel = rng.range(0.35f, 1.f) * std::exp(-t / 0.55f);
    float pan = rng.range(-0.75f, 0.75f) * std::min(1.f, 0.3f + t / 0.12f);
    mixInto(out, pinKnock(rng, rng.range(0.88f, 1.15f), rng.range(0.4f, 1.f), vel), t, 1.f, pan);
    for (size_t i = size_t(samples(t)); i < density.size(); ++i) density[i] += vel * expDecay(float(i) / kRate - t, 0.08f);
    t += -std::log(1.f - rng.uniform() * 0.98f) * (0.008f + 0.1f * t);
  }
  // Pins landing on the deck and the deep knock of one against the side boards.
  for (int k = 0; k < 9; ++k) {
    float at = rng.range(0.1f, 1.1f);
    mixInto(out, deckHit(rng, rng.range(0.3f, 0.7f) * std::exp(-at / 0.9f)), at, 0.9f, rng.range(-0.6f, 0.6f));
  }
  for (float at : {0.24f, 0.43f}) {
    Mono board = modalBank(noiseBurst(rng, 0.6f, 0.004f), {{88.f, 0.25f, 1.f}, {171.f, 0.2f, 0.6f}, {262.f, 0.15f, 0.4f}},
                           0.6f);
    mixInto(out, board, at, 0.5f, at < 0.3f ? -0.7f : 0.7f);
  }
  // The clatter's wash: bright noise following how busy the rack is.
  Mono wash(density.size(), 0.f);
  for (size_t i = 0; i < wash.size(); ++i) wash[i] = rng.white() * std::min(density[i], 1.5f);
  filter(wash, Biquad::highpass(2500.f));
  filter(wash, Biquad::highShelf(9000.f, -6.f));
  mixInto(out, wash, 0, 0.05f);
  RoomSettings hall = alley(0.2f);
  hall.size = 0.8f;
  return finish(out, hall, 1.f);
}

}  // namespace snd
