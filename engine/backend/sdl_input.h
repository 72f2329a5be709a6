#pragma once
// SDL events into the engine's input service (engine/input/input.h). The event pump calls
// sdlInputEvent for every event it polls; the first call opens the accelerometer, or switches on
// the keyboard tilt stand-in when the machine has none.
//
// SDL turns touches into mouse events and the mouse into touches; those copies are dropped here,
// so the game sees each press once: a finger as a touch, the mouse as mouse buttons.
#include "engine/base/math.h"

#include <SDL.h>

namespace eng {

class Engine;

// Feeds one event to engine.service<Input>(): fingers, mouse, keys (Escape and the phone's back
// key included), the accelerometer, and the application's pause and focus (minimised, sent to the
// background, focus lost: the engine is paused and every held key, button and touch released).
// Returns true when the event was input that this function consumed.
bool sdlInputEvent(Engine& engine, const SDL_Event& event);

// An SDL accelerometer reading (m/s², the push against gravity) as Input::acceleration() reads:
// gravity in units of g.
vec3 sdlAccelerometerToGravity(const float data[3]);

// Closes the accelerometer (before SDL_Quit); optional.
void sdlInputShutdown();

}  // namespace eng
