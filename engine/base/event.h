#pragma once
// Multicast event. A subscription may be tied to an owner object and dies with it; raising works
// on a snapshot, so listeners may subscribe, unsubscribe or destroy things mid-raise.
#include "engine/base/object.h"

#include <functional>
#include <memory>
#include <vector>

namespace eng {

using SubscriptionId = uint64_t;

template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;

  Event() = default;
  // A copy has its own listeners' list and its own life.
  Event(const Event& o) : _subs(o._subs), _next(o._next) {}
  Event& operator=(const Event& o) {
    _subs = o._subs;
    _next = o._next;
    return *this;
  }

  SubscriptionId subscribe(Fn fn) { return add(std::move(fn), {}, false); }
  SubscriptionId subscribe(const Object& owner, Fn fn) { return add(std::move(fn), owner.lifeToken(), true); }

  void unsubscribe(SubscriptionId id) {
    for (auto& s : _subs)
      if (s->id == id) s->live = false;
    prune();
  }
  void unsubscribeAll(const Object& owner) {
    auto tok = owner.lifeToken().lock();
    for (auto& s : _subs)
      if (s->owned && s->owner.lock() == tok) s->live = false;
    prune();
  }
  void clear() {
    for (auto& s : _subs) s->live = false;
    _subs.clear();
  }
  size_t size() const {
    size_t n = 0;
    for (auto& s : _subs) n += s->alive();
    return n;
  }
  bool empty() const { return size() == 0; }

  // A listener may destroy the event's owner (and the event with it) while it is raised.
  void raise(Args... args) {
    std::weak_ptr<char> self = _life;
    auto snapshot = _subs;
    for (auto& s : snapshot) {
      if (s->alive()) s->fn(args...);
      if (self.expired()) return;
    }
    prune();
  }
  void operator()(Args... args) { raise(args...); }

 private:
  struct Sub {
    SubscriptionId id;
    Fn fn;
    std::weak_ptr<void> owner;
    bool owned;
    bool live = true;
    bool alive() const { return live && (!owned || !owner.expired()); }
  };
  SubscriptionId add(Fn fn, std::weak_ptr<void> owner, bool owned) {
    auto s = std::make_shared<Sub>(Sub{++_next, std::move(fn), std::move(owner), owned});
    _subs.push_back(s);
    return s->id;
  }
  void prune() {
    std::erase_if(_subs, [](const std::shared_ptr<Sub>& s) { return !s->alive(); });
  }
  std::vector<std::shared_ptr<Sub>> _subs;
  SubscriptionId _next = 0;
  std::shared_ptr<char> _life = std::make_shared<char>(0);
};

}  // namespace eng
