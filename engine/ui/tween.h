#pragma once
// Tweens: a value of an object moved from where it is to a target over a duration, on the frame
// loop (after update, before timed routines), over scaled game time or real time. A tween ends
// with its object: when the object is destroyed or hidden it stops without calling its end.
//
//   auto& tw = engine.service<eng::ui::Tweens>();
//   tw.moveTo(icon, gauge.transform().position(), 0.5f, {.ease = eng::ui::Ease::In});
//   tw.alphaTo(icon, 0, 0.5f, {.onComplete = [] { ... }});
#include "engine/scene/engine.h"

#include <functional>
#include <memory>
#include <vector>

namespace eng::ui {

// The game's ease curves of an elapsed fraction p: In = p², Out = (2 - p) p (both clamped to
// 0..1), InOut = 2p² below one half, (4 - 2p) p - 1 above (not clamped).
enum class Ease { Linear, In, Out, InOut };
float ease(Ease e, float p);

struct TweenOptions {
  Ease ease = Ease::Linear;
  bool realTime = false;  // real seconds (runs while the game is paused)
  float delay = 0;
  std::function<void()> onComplete;
};

using TweenId = uint64_t;

class Tweens : public Service {
 public:
  explicit Tweens(Engine& engine) : Service(engine) {}

  // World position (for a screen canvas: screen pixels).
  TweenId moveTo(GameObject& go, vec3 to, float duration, TweenOptions o = {});
  TweenId moveLocalTo(GameObject& go, vec3 to, float duration, TweenOptions o = {});
  // Anchored position of the object's rect.
  TweenId moveAnchoredTo(GameObject& go, vec2 to, float duration, TweenOptions o = {});
  TweenId scaleTo(GameObject& go, vec3 to, float duration, TweenOptions o = {});
  // Local Euler angles in degrees, taken the way they are written (360 turns a full circle).
  TweenId rotateTo(GameObject& go, vec3 eulerTo, float duration, TweenOptions o = {});
  // Colour of the object's graphic.
  TweenId colorTo(GameObject& go, Color to, float duration, TweenOptions o = {});
  // Alpha of the object's canvas group when it has one, else of its graphic.
  TweenId alphaTo(GameObject& go, float to, float duration, TweenOptions o = {});
  // Any value: `apply` gets the eased fraction 0..1 every frame.
  TweenId custom(GameObject& go, float duration, std::function<void(float)> apply, TweenOptions o = {});

  void stop(TweenId id);
  void stopAll(GameObject& go);
  bool running(TweenId id) const;
  size_t count() const;

  void afterUpdate() override;

 private:
  struct Tween {
    TweenId id;
    Ref<GameObject> target;
    float duration, elapsed = 0;
    bool started = false;
    TweenOptions opt;
    std::function<void()> begin;        // captures the start value once the delay is over
    std::function<void(float)> apply;   // eased fraction
    bool dead = false;
  };
  TweenId add(GameObject& go, float duration, TweenOptions o, std::function<void()> begin,
              std::function<void(float)> apply);
  std::vector<std::shared_ptr<Tween>> _tweens;
  TweenId _next = 0;
};

}  // namespace eng::ui
