/*
 * Each tween is stored as a pair of closures: one reads the start value, the other writes a blend
 * of start and target. The public starters differ just in what those closures touch, and they hand
 * them to add, which queues the tween. Nothing moves until afterUpdate runs once per frame,
 * advances the clocks and calls the closures. Stopping a tween marks it dead, and the sweep at the
 * end of afterUpdate removes it.
 */
#include "engine/ui/tween.h"

#include "engine/base/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

#include <algorithm>

namespace eng::ui {

float ease(Ease e, float p) {
  switch (e) {
    case Ease::Linear: return std::clamp(p, 0.0f, 1.0f);
    case Ease::In: return p < 0 ? 0 : p > 1 ? 1 : p * p;
    case Ease::Out: return p < 0 ? 0 : p > 1 ? 1 : (2 - p) * p;
    case Ease::InOut: return p < 0.5f ? 2 * p * p : (4 - 2 * p) * p - 1;
  }
  return p;
}

// Tweens already running on the same object are left alone; if two write the same property, the
// one added later is applied last and wins.
TweenId Tweens::add(GameObject& go, float duration, TweenOptions o, std::function<void()> begin,
                    std::function<void(float)> apply) {
  auto t = std::make_shared<Tween>();
  // Incremented before use, so ids start at 1.
  t->id = ++_next;
  t->target = &go;
  // A negative duration becomes 0, which afterUpdate treats as finished on the first step after
  // the delay.
  t->duration = std::max(duration, 0.0f);
  t->opt = std::move(o);
  t->begin = std::move(begin);
  t->apply = std::move(apply);
  _tweens.push_back(t);
  return t->id;
}

TweenId Tweens::moveTo(GameObject& go, vec3 to, float d, TweenOptions o) {
  // Both closures share this start value: begin fills it when the delay ends, apply reads it. They
  // use r unchecked because afterUpdate tests the target before calling them.
  auto from = std::make_shared<vec3>();
  Ref<GameObject> r(&go);
  return add(go, d, std::move(o), [r, from] { *from = r->transform().position(); },
             [r, from, to](float k) { r->transform().setPosition(glm::mix(*from, to, k)); });
}

TweenId Tweens::moveLocalTo(GameObject& go, vec3 to, float d, TweenOptions o) {
  auto from = std::make_shared<vec3>();
  Ref<GameObject> r(&go);
  return add(go, d, std::move(o), [r, from] { *from = r->transform().localPosition(); },
             [r, from, to](float k) { r->transform().setLocalPosition(glm::mix(*from, to, k)); });
}

TweenId Tweens::moveAnchoredTo(GameObject& go, vec2 to, float d, TweenOptions o) {
  auto from = std::make_shared<vec2>();
  Ref<GameObject> r(&go);
  return add(go, d, std::move(o), [r, from] { *from = ensureRect(*r).anchoredPosition(); },
             [r, from, to](float k) { ensureRect(*r).setAnchoredPosition(glm::mix(*from, to, k)); });
}

TweenId Tweens::scaleTo(GameObject& go, vec3 to, float d, TweenOptions o) {
  auto from = std::make_shared<vec3>();
  Ref<GameObject> r(&go);
  return add(go, d, std::move(o), [r, from] { *from = r->transform().localScale(); },
             [r, from, to](float k) { r->transform().setLocalScale(glm::mix(*from, to, k)); });
}

TweenId Tweens::rotateTo(GameObject& go, vec3 to, float d, TweenOptions o) {
  auto from = std::make_shared<vec3>();
  Ref<GameObject> r(&go);
  // The angles are blended per component, with no shortest-way correction: from 350 to 10 the
  // halfway value is 180.
  return add(go, d, std::move(o), [r, from] { *from = r->transform().localEulerAngles(); },
             [r, from, to](float k) { r->transform().setLocalEulerAngles(glm::mix(*from, to, k)); });
}

TweenId Tweens::colorTo(GameObject& go, Color to, float d, TweenOptions o) {
  auto from = std::make_shared<Color>();
  Ref<GameObject> r(&go);
  return add(
      go, d, std::move(o),
      [r, from] {
        // Without a graphic both closures do nothing, yet the tween still runs its time and
        // completes.
        if (auto* g = r->getComponent<Graphic>()) *from = g->color();
      },
      [r, from, to](float k) {
        if (auto* g = r->getComponent<Graphic>()) g->setColor(lerp(*from, to, k));
      });
}

TweenId Tweens::alphaTo(GameObject& go, float to, float d, TweenOptions o) {
  auto from = std::make_shared<float>(1);
  Ref<GameObject> r(&go);
  return add(
      go, d, std::move(o),
      [r, from] {
        // The component is looked up again on each call, so the group takes precedence over the
        // graphic both when reading and when writing.
        if (auto* cg = r->getComponent<CanvasGroup>()) *from = cg->alpha;
        else if (auto* g = r->getComponent<Graphic>()) *from = g->alpha();
      },
      [r, from, to](float k) {
        float a = *from + (to - *from) * k;
        if (auto* cg = r->getComponent<CanvasGroup>()) cg->alpha = a;
        else if (auto* g = r->getComponent<Graphic>()) g->setAlpha(a);
      });
}

TweenId Tweens::custom(GameObject& go, float d, std::function<void(float)> apply, TweenOptions o) {
  // The empty begin is needed because afterUpdate calls it without testing it.
  return add(go, d, std::move(o), [] {}, std::move(apply));
}

// The value stays where the last step left it and onComplete is not called. Unknown ids are
// ignored.
void Tweens::stop(TweenId id) {
  for (auto& t : _tweens)
    if (t->id == id) t->dead = true;
}
void Tweens::stopAll(GameObject& go) {
  for (auto& t : _tweens)
    if (t->target.get() == &go) t->dead = true;
}
bool Tweens::running(TweenId id) const {
  // False as soon as the object is hidden or gone, even before afterUpdate has marked the tween
  // dead.
  for (auto& t : _tweens)
    if (t->id == id) return !t->dead && t->target && t->target->activeInHierarchy();
  return false;
}
size_t Tweens::count() const {
  size_t n = 0;
  for (auto& t : _tweens) n += !t->dead;
  return n;
}

void Tweens::afterUpdate() {
  const Time& time = engine().time();
  // The copy shares the tweens, so one stopped by an earlier callback is seen as dead below, while
  // one added by a callback waits for the next frame.
  auto snapshot = _tweens;  // a completion may start or stop tweens
  for (auto& t : snapshot) {
    if (t->dead) continue;
    GameObject* go = t->target.get();
    if (!go || !go->activeInHierarchy() || go->pendingDestroy()) {
      t->dead = true;
      continue;
    }
    float dt = t->opt.realTime ? time.unscaledDeltaTime : time.deltaTime;
    t->elapsed += dt;
    if (t->elapsed < t->opt.delay) continue;
    if (!t->started) {
      t->started = true;
      t->begin();
    }
    // Time beyond the delay counts at once: delay 0.2, duration 0.5 and elapsed 0.45 give p = 0.5,
    // which Ease::In turns into 0.25.
    float p = t->duration > 0 ? (t->elapsed - t->opt.delay) / t->duration : 1.0f;
    bool done = p >= 1;
    t->apply(ease(t->opt.ease, done ? 1.0f : p));
    if (done) {
      // Marked dead before the callback, so running and count already leave this tween out when
      // onComplete asks.
      t->dead = true;
      if (t->opt.onComplete) t->opt.onComplete();
    }
  }
  std::erase_if(_tweens, [](const std::shared_ptr<Tween>& t) { return t->dead; });
}

}  // namespace eng::ui
