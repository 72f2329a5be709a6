#pragma once
// Struck, plucked and blown notes, and a small drum kit: the voices of the jingles and the music.
// `note` is a MIDI note number, `vel` 0..1; each call returns the whole ringing note.
#include "dsp.h"

namespace snd {

// Electric piano (two-operator FM, as tine pianos are usually imitated): warm low, bell-like top.
Mono electricPiano(float note, float length, float vel, float brightness = 1.f);
// Vibraphone: the bar's three partials, soft mallet, motor tremolo.
Mono vibraphone(float note, float length, float vel);
// Marimba: a wooden bar with a tube below, short and round.
Mono marimba(float note, float vel);
// Glockenspiel-like bell, for sparkle and coins.
Mono bell(float note, float vel, float t60 = 1.2f);
// A small brass section: saw-like tones whose brightness swells with the breath.
Mono brass(float note, float length, float vel);
// Plucked bass: round, with a short brightness at the attack.
Mono bass(float note, float length, float vel, float brightness = 0.5f);
// A soft pad for the bottom of jingles.
Mono pad(float note, float length, float vel);

Mono kick(float vel);
Mono snare(Rng& rng, float vel);
Mono brush(Rng& rng, float vel, float length);
Mono hat(Rng& rng, float vel, bool open);
Mono rimClick(Rng& rng, float vel);
Mono shaker(Rng& rng, float vel);

// Hard maple with a lacquer shell: the hollow, bright "clock" of a pin. `pitch` scales the
// modes (pins differ a little), `hardness` the share of high modes.
Mono pinKnock(Rng& rng, float pitch, float hardness, float vel);

}  // namespace snd
