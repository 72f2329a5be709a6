// The two music loops. Notes are written in beats; everything that rings past the end of the
// loop comes back in at its start, and the room runs over the loop twice, so the loop has no seam.
#include "sounds.h"

#include <vector>

namespace snd {

namespace {

struct Chord {
  std::vector<float> voicing;  // electric piano notes
  float root, fifth;           // bass
};

class Song {
 public:
  Song(float bpm, int bars, uint32_t seed) : _beat(60.f / bpm), _bars(bars), _out(samples(length())), _rng(seed) {}
  float beat() const { return _beat; }
  float length() const { return float(_bars) * 4.f * _beat; }

  // Places a note `beats` into the loop; players are a little loose in time and touch.
  void put(const Mono& m, float beats, float gain, float pan) {
    float t = beats * _beat + _rng.range(-0.004f, 0.004f);
    mixInto(_out, m, t, gain * _rng.range(0.92f, 1.06f), pan, true);
  }
  Rng& rng() { return _rng; }
  Stereo finish(const RoomSettings& room) { return reverbLoop(_out, room); }

 private:
  float _beat;
  int _bars;
  Stereo _out;
  Rng _rng;
};

// Chord tones a few milliseconds apart, as a hand lands on the keys.
void strum(Song& s, const std::vector<float>& notes, float beats, float lengthBeats, float vel, float gain, float pan,
           float brightness = 1.f) {
  for (size_t k = 0; k < notes.size(); ++k)
    s.put(electricPiano(notes[k], lengthBeats * s.beat(), vel, brightness), beats + float(k) * 0.012f / s.beat(), gain,
          pan);
}

}  // namespace

// The menu: an easy bossa in F at 100 beats a minute, eight bars round the old I-vi-ii-V.
Stereo menuMusic() {
  Song s(100.f, 8, 401);
  const Chord F{{57, 60, 64, 67}, 41, 48}, Dm{{53, 57, 60, 64}, 38, 45}, Gm{{58, 62, 65, 69}, 43, 50},
      C{{58, 62, 64, 69}, 36, 43};
  const std::vector<Chord> bars{F, Dm, Gm, C, F, Dm, Gm, F};
  for (int b = 0; b < 8; ++b) {
    float at = float(b) * 4.f;
    // Bar 7 turns round: G minor for two beats, then C.
    bool turn = b == 6;
    const Chord& first = bars[size_t(b)];
    const Chord& second = turn ? C : first;
    // Piano comping, two patterns in turn.
    if (b % 2 == 0) {
      strum(s, first.voicing, at + 0.f, 1.3f, 0.5f, 0.3f, -0.2f);
      strum(s, first.voicing, at + 1.5f, 0.45f, 0.42f, 0.3f, -0.2f);
      strum(s, second.voicing, at + 3.f, 0.9f, 0.46f, 0.3f, -0.2f);
    } else {
      strum(s, first.voicing, at + 0.5f, 0.9f, 0.46f, 0.3f, -0.2f);
      strum(s, second.voicing, at + 2.f, 1.3f, 0.5f, 0.3f, -0.2f);
      strum(s, second.voicing, at + 3.5f, 0.45f, 0.4f, 0.3f, -0.2f);
    }
    // Bass: root, fifth on the "and" of two, fifth, root on the "and" of four.
    s.put(bass(first.root, 1.4f * s.beat(), 0.8f, 0.35f), at, 0.55f, 0);
    s.put(bass(first.fifth, 0.45f * s.beat(), 0.6f, 0.35f), at + 1.5f, 0.55f, 0);
    s.put(bass(turn ? second.root : first.fifth, 1.4f * s.beat(), 0.75f, 0.35f), at + 2.f, 0.55f, 0);
    s.put(bass(turn ? second.fifth : first.root, 0.45f * s.beat(), 0.6f, 0.35f), at + 3.5f, 0.55f, 0);
    // Brushes, a soft kick, the rim on the bossa clave and a shaker on the eighths.
    s.put(kick(0.5f), at, 0.35f, 0);
    s.put(kick(0.4f), at + 2.f, 0.35f, 0);
    for (float q : {1.f, 3.f}) s.put(brush(s.rng(), 0.35f, 0.22f), at + q, 0.35f, 0.1f);
    const std::vector<float> clave = b % 2 == 0 ? std::vector<float>{0.f, 1.5f, 3.f} : std::vector<float>{1.f, 2.5f};
    for (float q : clave) s.put(rimClick(s.rng(), 0.7f), at + q, 0.16f, 0.25f);
    for (int e = 0; e < 8; ++e) s.put(shaker(s.rng(), e % 2 ? 0.5f : 0.8f), at + float(e) * 0.5f, 0.11f, -0.35f);
  }
  // The tune, on the vibraphone.
  struct N {
    float beat, note, len;
  };
  const std::vector<N> tune{
      {0.5f, 72, 0.5f},  {1.f, 69, 0.5f},   {1.5f, 72, 0.5f},  {2.f, 76, 1.5f},                        // F
      {4.f, 74, 1.f},    {5.f, 72, 0.5f},   {5.5f, 69, 0.5f},  {6.f, 69, 1.5f},                        // Dm
      {8.5f, 70, 0.5f},  {9.f, 74, 0.5f},   {9.5f, 77, 0.5f},  {10.f, 81, 1.f},  {11.f, 79, 0.5f},
      {11.5f, 77, 0.5f},                                                                              // Gm
      {12.f, 76, 1.5f},  {13.5f, 74, 0.5f}, {14.f, 72, 1.f},   {15.f, 70, 1.f},                        // C
      {16.5f, 72, 0.5f}, {17.f, 69, 0.5f},  {17.5f, 72, 0.5f}, {18.f, 79, 1.5f},                       // F
      {20.f, 77, 1.f},   {21.f, 76, 0.5f},  {21.5f, 74, 0.5f}, {22.f, 69, 1.5f},                       // Dm
      {24.f, 70, 0.5f},  {24.5f, 74, 0.5f}, {25.f, 77, 1.f},   {26.f, 76, 0.5f}, {26.5f, 79, 0.5f},
      {27.f, 76, 1.f},                                                                                // Gm C
      {28.f, 77, 2.5f},                                                                               // F
  };
  for (const N& n : tune) s.put(vibraphone(n.note, n.len * s.beat(), 0.62f), n.beat, 0.4f, 0.25f);
  RoomSettings room;
  room.size = 0.66f, room.damp = 0.45f, room.wet = 0.2f, room.preDelay = 0.02f, room.lowCut = 250.f;
  return s.finish(room);
}

// The match: a light funk in A at 112 beats a minute, kept under the sounds of the alley.
Stereo matchMusic() {
  Song s(112.f, 8, 402);
  const Chord Am{{60, 64, 67, 71}, 45, 52}, D9{{60, 64, 66, 69}, 50, 57}, Fm{{57, 60, 64, 67}, 41, 48},
      G6{{59, 62, 64, 67}, 43, 50}, Em{{62, 66, 67, 71}, 40, 47}, E7{{56, 62, 67, 71}, 40, 47};
  const std::vector<Chord> bars{Am, D9, Am, D9, Fm, G6, Em, E7};
  auto at16 = [](int bar, float sixteenth) { return float(bar) * 4.f + sixteenth / 4.f; };
  struct Hit {
    float pos, semis, len, vel;
  };
  // Bass: root on the one, octave pops, a fifth and the flat seventh walking back.
  const std::vector<Hit> bassLine{{0, 0, 2, 1.f},   {3, 0, 1, 0.7f},  {6, 12, 1, 0.8f},  {7, 0, 1, 0.5f},
                                  {8, 7, 2, 0.85f}, {10, 0, 1, 0.6f}, {11, 10, 1, 0.7f}, {14, 12, 1, 0.8f}};
  const std::vector<Hit> stabs{{2, 0, 1, 0.62f}, {6, 0, 1, 0.5f}, {10, 0, 1.5f, 0.6f}, {13, 0, 1, 0.45f}};
  for (int b = 0; b < 8; ++b) {
    const Chord& c = bars[size_t(b)];
    for (const Hit& h : bassLine)
      s.put(bass(c.root + h.semis, h.len * s.beat() / 4.f * 0.9f, h.vel, 0.75f), at16(b, h.pos), 0.55f, 0);
    for (const Hit& h : stabs) strum(s, c.voicing, at16(b, h.pos), h.len / 4.f * 0.8f, h.vel, 0.22f, -0.25f, 1.25f);
    // Drums: kick on the one and round the middle, snare on two and four with ghosts,
    // eighth hats with quiet sixteenths and an open hat at the end of every other bar.
    for (float k : b % 2 == 0 ? std::vector<float>{0, 8, 10} : std::vector<float>{0, 7, 10, 14})
      s.put(kick(k == 0 ? 1.f : 0.8f), at16(b, k), 0.5f, 0);
    for (float k : {4.f, 12.f}) s.put(snare(s.rng(), 0.9f), at16(b, k), 0.3f, 0.05f);
    for (float k : {7.f, 15.f}) s.put(snare(s.rng(), 0.18f), at16(b, k), 0.3f, 0.05f);
    for (int k = 0; k < 16; ++k) {
      bool open = b % 2 == 1 && k == 14;
      if (b % 2 == 1 && k == 15) continue;  // the open hat rings through
      float vel = open ? 0.5f : k % 4 == 0 ? 0.55f : k % 2 == 0 ? 0.4f : 0.16f;
      s.put(hat(s.rng(), vel, open), at16(b, float(k)), 0.13f, 0.3f);
    }
  }
  // A short answer on the vibraphone every other bar.
  struct N {
    int bar;
    float pos, note, len;
  };
  const std::vector<N> riff{{0, 8, 76, 2}, {0, 10, 79, 2}, {0, 12, 81, 4}, {2, 8, 76, 2}, {2, 10, 79, 2},
                            {2, 12, 81, 2}, {2, 14, 84, 2}, {4, 8, 81, 2}, {4, 10, 79, 2}, {4, 12, 76, 4},
                            {6, 8, 74, 2},  {6, 10, 76, 2}, {6, 12, 79, 2}, {6, 14, 83, 2}, {7, 0, 80, 6}};
  for (const N& n : riff)
    s.put(vibraphone(n.note, n.len * s.beat() / 4.f, 0.6f), at16(n.bar, n.pos), 0.32f, 0.3f);
  RoomSettings room;
  room.size = 0.55f, room.damp = 0.5f, room.wet = 0.14f, room.preDelay = 0.015f, room.lowCut = 300.f;
  return s.finish(room);
}

}  // namespace snd
