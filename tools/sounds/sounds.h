#pragma once
// Every sound of the game, by the function that makes it.
#include "dsp.h"
#include "instruments.h"

namespace snd {

// Screens.
Stereo button();
Stereo rewardTick();
Stereo coin();
Stereo star();
Stereo alert();
Stereo continueSound();
Stereo itemUse();
// Results.
Stereo strike();
Stereo spare();
Stereo miss();
Stereo stageClear();
Stereo stageFail();
Stereo stagePerfect();
// The alley.
Stereo pinKnockSound();
Stereo pinFloor();
Stereo ballThrow();
Stereo ballRoll();    // loop
Stereo ballGutter();
Stereo gutterRoll();  // loop
Stereo ballPins();
// Music loops.
Stereo menuMusic();
Stereo matchMusic();

}  // namespace snd
