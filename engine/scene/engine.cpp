/*
 * Owns the scenes, services and component list and drives them through the frame. frame() advances
 * time, then runs messages, starts, fixed steps, updates, routines and rendering in a fixed order;
 * delayed destroys and scene changes wait in queues until its end. Hooks may create or free
 * objects at almost any point, so walks either hold Refs, which turn null when their target dies,
 * or step over null slots in the component list.
 */
#include "engine/scene/engine.h"

#include "engine/scene/loader.h"
#include "engine/base/log.h"

#include <algorithm>

namespace eng {

namespace {
Engine* g_current = nullptr;
}

Engine* Engine::current() { return g_current; }

Engine::Engine(EngineConfig config)
    : _config(std::move(config)),
      _clock(_config.clock ? std::move(_config.clock) : std::make_unique<SteadyClock>()),
      _resources(*this, _config.resourceRoots),
      _routines(_time) {
  // The engine that was current before is remembered so the destructor can bring it back.
  _previous = g_current;
  g_current = this;
  _persistent = std::make_unique<Scene>(*this, "DontDestroyOnLoad");
  _active = std::make_unique<Scene>(*this, "Untitled");
  _lastClock = _clock->now();
  _startClock = _lastClock;
  _layers.load(_resources);
}

Engine::~Engine() {
  // Scenes end while the services still exist, because unloadScene() notifies them and the
  // objects' last hooks may still use them.
  unloadScene(*_active);
  unloadScene(*_persistent);
  _routines.stopEverything();
  // Services go in reverse order of their making; objects are all gone by now.
  while (!_serviceOrderByCreation.empty()) {
    Service* s = _serviceOrderByCreation.back();
    _serviceOrderByCreation.pop_back();
    // Leaves both order lists before it is freed, so a walk started from its destructor does not
    // reach it.
    std::erase(_serviceOrder, s);
    for (auto it = _services.begin(); it != _services.end(); ++it)
      if (it->second.get() == s) {
        _services.erase(it);
        break;
      }
  }
  _services.clear();
  if (g_current == this) g_current = _previous;
}

Service& Engine::setService(std::type_index t, std::unique_ptr<Service> s) {
  if (auto it = _services.find(t); it != _services.end()) {
    // The old one may be on the stack (it replaced itself) or in a walk's copy of the order.
    it->second->_retired = true;
    std::erase(_serviceOrder, it->second.get());
    std::erase(_serviceOrderByCreation, it->second.get());
    // Kept alive until the end of the next frame(), when no service walk can still hold it.
    _retiredServices.push_back(std::move(it->second));
  }
  Service& ref = *s;
  _services[t] = std::move(s);
  _serviceOrder.push_back(&ref);
  _serviceOrderByCreation.push_back(&ref);
  // Stable, so services with equal order() keep the order in which they were set.
  std::stable_sort(_serviceOrder.begin(), _serviceOrder.end(),
                   [](Service* a, Service* b) { return a->order() < b->order(); });
  return ref;
}

// ---- objects ---------------------------------------------------------------------------------

GameObject* Engine::createObject(std::string name, GameObject* parent) {
  auto go = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = go.get();
  // A child joins its parent's scene and takes over its active state; an object without a parent
  // goes to the active scene and starts active.
  if (parent) {
    raw->_parent = parent;
    raw->setSceneRecursive(parent->_scene);
    parent->_children.push_back(std::move(go));
    raw->_activeInHierarchy = parent->_activeInHierarchy;
  } else {
    _active->adopt(std::move(go));
    raw->_activeInHierarchy = true;
  }
  return raw;
}

void Engine::registerComponent(Component* c) {
  // Storing the slot lets unregisterComponent() find the entry without a search.
  c->_slot = _components.size();
  _components.push_back(c);
}

void Engine::unregisterComponent(Component* c) {
  if (c->_slot < _components.size() && _components[c->_slot] == c) {
    // Nulled rather than erased, since a walk over the list may be under way and erasing would
    // shift the components behind it. compactComponents() closes the gaps at the end of the frame.
    _components[c->_slot] = nullptr;
    _componentsDirty = true;
  }
  c->_slot = SIZE_MAX;
}

void Engine::compactComponents() {
  if (!_componentsDirty) return;
  size_t w = 0;
  for (size_t r = 0; r < _components.size(); ++r)
    if (Component* c = _components[r]) {
      c->_slot = w;
      _components[w++] = c;
    }
  _components.resize(w);
  _componentsDirty = false;
}

template <class F> void Engine::forEachComponent(F&& f) {
  // Components added meanwhile wait for the next pass; removed ones leave a null slot.
  size_t n = _components.size();
  for (size_t i = 0; i < n && i < _components.size(); ++i) {
    Component* c = _components[i];
    // Requiring _started means no update hook reaches a component before its start().
    if (c && c->_started && c->isActiveAndEnabled() && !c->_owner->_pendingDestroy) f(*c);
  }
}

// Shows the object's own components before its children. The children are copied as Refs because
// hooks may add, move or destroy them, and the descent ends once the root itself is gone.
void Engine::activateTree(GameObject& root) {
  if (!root._activeInHierarchy) return;
  Ref<GameObject> self(&root);
  if (!root.showComponents()) return;
  std::vector<Ref<GameObject>> kids;
  for (auto& k : root._children) kids.emplace_back(k.get());
  for (auto& k : kids)
    if (k && self) activateTree(*k);
}

void Engine::destroy(GameObject* go, float delay) {
  if (!go) return;
  // Without a delay the object stays in the scene until processDestroys(), but its starts and
  // updates are skipped from now on.
  if (delay <= 0) go->_pendingDestroy = true;
  // Delays count in scaled time: 2 seconds at a timeScale of 0.5 take about 4 real ones, and at 0
  // they do not run down. A negative delay counts as 0.
  _destroys.push_back({Ref<GameObject>(go), nullptr, _time.time + std::max(0.0f, delay)});
}

// No pending mark is set for a single component, so its hooks go on until the queue is processed.
void Engine::destroy(Component* c) {
  if (c) _destroys.push_back({nullptr, Ref<Component>(c), _time.time});
}

void Engine::destroyImmediate(GameObject* go) {
  // _destroying stops a hook of this object from starting the same destruction again.
  if (!go || go->_destroying) return;
  Ref<GameObject> self(go);
  go->_destroying = true;
  go->_pendingDestroy = true;
  // Hidden hooks for the shown part of the tree, then destroy hooks for everything awoken.
  go->refreshActive(false);
  if (!self) return;
  std::vector<Ref<Component>> comps;
  go->visit([&](GameObject& o) {
    // Marks the whole tree, so a hook that destroys a child immediately returns early and the
    // child is freed along with the root.
    o._destroying = true;
    for (auto& c : o._components) comps.emplace_back(c.get());
  });
  for (auto& c : comps) {
    if (!c) continue;
    _routines.stopAll(c.get());
    // Does nothing for components whose onDisable has already run. This pass finishes before the
    // next one, so every onDisable comes ahead of the first onDestroy.
    c->hide();
  }
  for (auto& c : comps)
    if (c && c->_awoken) {
      // Cleared before the call so that onDestroy runs once at most.
      c->_awoken = false;
      c->onDestroy();
    }
  if (!self) return;
  std::unique_ptr<GameObject> owned;
  // The owner is looked up only now, because the hooks above may have moved the object or changed
  // the list of siblings.
  if (GameObject* p = go->_parent) {
    auto& sib = p->_children;
    auto it = std::find_if(sib.begin(), sib.end(), [go](auto& q) { return q.get() == go; });
    if (it != sib.end()) {
      owned = std::move(*it);
      sib.erase(it);
    }
  } else if (go->_scene) {
    owned = go->_scene->release(go);
  }
  // `owned` frees the tree here; each component unregisters itself.
}

void Engine::destroyImmediate(Component* c) {
  if (!c || !c->_owner) return;
  Ref<Component> self(c);
  _routines.stopAll(c);
  c->hide();
  if (!self) return;
  if (c->_awoken) {
    c->_awoken = false;
    c->onDestroy();
    if (!self) return;
  }
  // Searched after the hooks, which may have added or removed components; erasing the entry frees
  // the component.
  auto& list = c->_owner->_components;
  auto it = std::find_if(list.begin(), list.end(), [c](auto& q) { return q.get() == c; });
  if (it != list.end()) list.erase(it);
}

void Engine::dontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  while (go->_parent) go = go->_parent;  // the whole root survives
  if (go->_scene == _persistent.get()) return;
  if (!go->_scene) return;
  // Ownership moves from one scene to the other without any hook being run.
  auto owned = go->_scene->release(go);
  if (owned) _persistent->adopt(std::move(owned));
}

GameObject* Engine::instantiate(std::string_view templatePath, GameObject* parent) {
  return _resources.instantiate(templatePath, parent);
}

GameObject* Engine::clone(const GameObject& original, GameObject* parent) { return cloneObject(*this, original, parent); }

GameObject* Engine::find(std::string_view nameOrPath) const {
  std::string_view p = nameOrPath;
  // A leading slash is dropped, so "/a" is searched like "a", at any depth.
  if (!p.empty() && p.front() == '/') p.remove_prefix(1);
  if (p.find('/') != std::string_view::npos) {
    // "a/b/c" looks for an active root "a" and then for "b/c" below it. When one root "a" lacks
    // that path, later roots of the same name are still tried.
    size_t slash = p.find('/');
    for (Scene* s : loadedScenes())
      for (auto& r : s->roots())
        if (r->activeInHierarchy() && r->name() == p.substr(0, slash))
          if (GameObject* g = r->find(p.substr(slash + 1)); g && g->activeInHierarchy()) return g;
    return nullptr;
  }
  GameObject* found = nullptr;
  for (Scene* s : loadedScenes())
    for (auto& r : s->roots()) {
      r->visit([&](GameObject& o) {
        // The callback cannot end the visit, so !found is what keeps the first match.
        if (!found && o.activeInHierarchy() && o.name() == p) found = &o;
      });
      if (found) return found;
    }
  return nullptr;
}

// ---- scenes ----------------------------------------------------------------------------------

std::vector<Scene*> Engine::loadedScenes() const { return {_active.get(), _persistent.get()}; }

static std::string sceneResource(std::string_view name) { return "scenes/" + std::string(name); }

bool Engine::sceneExists(std::string_view name) const {
  if (name.empty() || !normalizeResourcePath(name)) return false;
  return _resources.exists(sceneResource(name), {".json"});
}

void Engine::loadScene(std::string_view name) {
  // The first request wins; later ones are dropped until performSceneChange() has taken it.
  if (!_pendingScene.empty()) {
    logDebug("scene change to '{}' ignored: '{}' is already on its way", name, _pendingScene);
    return;
  }
  if (!sceneExists(name)) {
    logError("scene '{}' not found", name);
    return;
  }
  _pendingScene = std::string(name);
}

void Engine::unloadScene(Scene& s) {
  // Services hear of the unloading while the scene's objects are still alive.
  forEachService([&](Service& sv) { sv.sceneUnloading(s); });
  // Hidden hooks for every shown object first, then the destroy hooks.
  // Hooks of the ending scene may make objects in it; those end with it too, hooks and all.
  for (int pass = 0; pass < 8 && !s._roots.empty(); ++pass) {
    // Works on a copy, as destroying one root may remove others. Roots that hooks create meanwhile
    // are taken by the next pass; the limit of 8 passes ends the loop when hooks keep creating
    // more.
    std::vector<Ref<GameObject>> roots;
    for (auto& r : s._roots) roots.emplace_back(r.get());
    for (auto& r : roots)
      if (r) destroyImmediate(r.get());
  }
  // Whatever hooks still spawn after that goes without hooks, but never leaves a routine behind
  // that would resume on a freed component.
  for (auto& r : s._roots)
    r->visit([this](GameObject& o) {
      for (auto& c : o.components()) _routines.stopAll(c.get());
    });
  s._roots.clear();
}

bool Engine::loadSceneNow(std::string_view name) {
  // The file is read and checked before anything is unloaded, so a missing or malformed scene
  // leaves the current one running.
  auto j = sceneExists(name) ? _resources.readJson(sceneResource(name)) : std::nullopt;
  if (!j) {
    logError("scene '{}' not found", name);
    return false;
  }
  if (!j->is_object() || !j->contains("objects")) {
    logError("scene '{}': expected {{\"objects\": [...]}}", name);
    return false;
  }
  unloadScene(*_active);
  // Installed before the objects are built, because createObject() puts parentless objects into
  // _active.
  _active = std::make_unique<Scene>(*this, std::string(name));
  _time.sceneLoadTime = _time.time;
  auto roots = buildObjects(*this, (*j)["objects"], nullptr, sceneResource(name));
  forEachService([&](Service& sv) { sv.sceneLoaded(*_active); });
  sceneLoaded.raise(*_active);
  // When buildObjects() returns no value, the new scene is still active and announced; only this
  // result tells the caller.
  return roots.has_value();
}

void Engine::performSceneChange() {
  if (_pendingScene.empty()) return;
  // The request is cleared before loading, so a loadScene() made by the new scene's hooks is
  // queued for the next frame instead of being ignored.
  std::string name = std::move(_pendingScene);
  _pendingScene.clear();
  loadSceneNow(name);
}

// ---- frame loop ------------------------------------------------------------------------------

void Engine::runStarts() {
  auto due = [](Component* c) {
    return c && !c->_started && c->_awoken && c->isActiveAndEnabled() && !c->_owner->_pendingDestroy;
  };
  std::vector<Ref<Component>> pending;
  for (Component* c : _components)
    if (due(c)) pending.emplace_back(c);
  if (pending.empty()) return;
  auto order = [](const Ref<Component>& c) {
    const TypeInfo* t = c->typeInfo();
    return t ? t->startOrder : 0;
  };
  // Lower startOrder goes first and unregistered types count as 0. Equal values keep the order of
  // the component list, as the sort is stable.
  std::stable_sort(pending.begin(), pending.end(), [&](auto& a, auto& b) { return order(a) < order(b); });
  // A start may hide, destroy or start others: each is checked again just before its turn.
  for (auto& r : pending) {
    Component* c = r.get();
    if (!due(c)) continue;
    // Set before the call, so a nested round cannot start the component a second time.
    c->_started = true;
    c->start();
  }
}

void Engine::runFixedSteps() {
  const float step = _time.fixedDeltaTime;
  // A step of zero or less would keep the loop below from ending.
  if (step <= 0) return;
  const double frameTime = _time.time;
  const float frameDelta = _time.deltaTime;
  // With fixedTime 1.00, a step of 0.02 and frame time 1.05, this runs steps to 1.02 and 1.04 and
  // leaves 0.01 for the next frame. The small tolerance keeps rounding from delaying a step that
  // is due.
  while (_time.fixedTime + step <= frameTime + 1e-7) {
    _time.fixedTime += step;
    _time.inFixedStep = true;
    // During a step, hooks read the fixed time and delta; the frame's own values return before the
    // starts below and after the last step.
    _time.time = _time.fixedTime;
    _time.deltaTime = step;
    forEachComponent([](Component& c) { c.fixedUpdate(); });
    forEachService([&](Service& s) { s.fixedStep(step); });
    _routines.resumeFixedStep();
    _time.inFixedStep = false;
    _time.time = frameTime;
    _time.deltaTime = frameDelta;
    // Objects created in this step are started before the next one, so they can take part in it.
    runStarts();
  }
}

void Engine::deliverMessages() {
  std::deque<Message> batch;
  // Taking the whole queue first makes messages sent by a receiver wait for the next frame.
  batch.swap(_messages);
  for (auto& m : batch) {
    std::vector<Ref<Component>> targets;
    bool anyObject = false;
    for (Scene* s : loadedScenes())
      for (auto& r : s->roots())
        r->visit([&](GameObject& o) {
          if (!o.activeInHierarchy() || o.name() != m.object) return;
          anyObject = true;
          // Each active object of that name in either scene is a target. All are gathered before
          // the first handler runs, since handlers may change the tree.
          for (auto& c : o._components) targets.emplace_back(c.get());
        });
    if (!anyObject) {
      logWarning("host message '{}' for unknown object '{}' ignored", m.method, m.object);
      continue;
    }
    bool handled = false;
    for (auto& c : targets) {
      if (!c) continue;
      const TypeInfo* ti = c->typeInfo();
      if (auto* fn = ti ? ti->findMessage(m.method) : nullptr) {
        handled = true;
        (*fn)(*c, m.arg);
      }
    }
    if (!handled) logWarning("host message '{}' for object '{}' has no receiver; ignored", m.method, m.object);
  }
}

void Engine::sendMessage(std::string objectName, std::string method, std::string argument) {
  _messages.push_back({std::move(objectName), std::move(method), std::move(argument)});
}

void Engine::processDestroys() {
  if (_destroys.empty()) return;
  std::vector<PendingDestroy> due, later;
  for (auto& d : _destroys) (d.at <= _time.time + 1e-9 ? due : later).push_back(std::move(d));
  // Replaced before the hooks run, so destroys requested from onDisable or onDestroy are kept for
  // the next frame. Entries whose target has already died are skipped below.
  _destroys = std::move(later);
  for (auto& d : due) {
    if (d.go) destroyImmediate(d.go.get());
    else if (d.c) destroyImmediate(d.c.get());
  }
}

void Engine::frame() {
  Engine* outer = g_current;
  g_current = this;
  double now = _clock->now();
  // A clock that goes backwards yields a zero delta.
  double raw = std::max(0.0, now - _lastClock);
  _lastClock = now;
  // Limits the time a long stall feeds in: with a maximumDeltaTime of 0.25, a 5 second pause
  // counts as 0.25 and the fixed steps do not pile up. realtimeSinceStartup is not limited.
  float unscaled = float(std::min<double>(raw, _time.maximumDeltaTime));
  ++_time.frameCount;
  _time.unscaledDeltaTime = unscaled;
  _time.deltaTime = unscaled * _time.timeScale;
  _time.unscaledTime += unscaled;
  _time.time += _time.deltaTime;
  _time.realtimeSinceStartup = now - _startClock;

  forEachService([&](Service& s) { s.frameBegin(); });
  deliverMessages();
  runStarts();
  runFixedSteps();
  // Starts components that the earlier starts brought in, even when no fixed step was due, so they
  // get their first update in this frame.
  runStarts();
  forEachComponent([](Component& c) { c.update(); });
  forEachService([&](Service& s) { s.afterUpdate(); });
  _routines.resumeFrame();
  forEachComponent([](Component& c) { c.lateUpdate(); });
  forEachService([&](Service& s) { s.render(); });
  _routines.resumeEndOfFrame();
  forEachService([&](Service& s) { s.frameEnd(); });
  // The walks are over from here on, so objects can be freed and then component slots renumbered.
  // The scene change comes after both and meets no half-finished frame.
  processDestroys();
  compactComponents();
  performSceneChange();
  _retiredServices.clear();  // no walk is under way here
  // Gives the current role back to the engine that held it before this frame, which matters when
  // one engine runs a frame inside another's.
  g_current = outer ? outer : this;
}

void Engine::step(double dt) {
  // Only a ManualClock moves by dt; with any other clock, dt has no effect and frame() measures
  // the time itself.
  if (auto* m = dynamic_cast<ManualClock*>(_clock.get())) m->advance(dt);
  frame();
}

// Unlike forEachComponent(), this also reaches components that have not started yet. The choice is
// made up front, so a component disabled by an earlier hook is still called, while a freed one is
// skipped.
template <class F> static void forAll(Engine& e, F&& f) {
  std::vector<Ref<Component>> all;
  for (Scene* s : e.loadedScenes())
    for (auto& r : s->roots())
      r->visit([&](GameObject& o) {
        if (o.activeInHierarchy())
          for (auto& c : o.components())
            if (c->enabled()) all.emplace_back(c.get());
      });
  for (auto& c : all)
    if (c) f(*c);
}

void Engine::applicationPause(bool paused) {
  // Services go first, so they have already switched state when the components are told, on pause
  // and on resume alike.
  forEachService([&](Service& s) { s.applicationPause(paused); });
  forAll(*this, [paused](Component& c) { c.onApplicationPause(paused); });
}

void Engine::applicationFocus(bool focused) {
  forAll(*this, [focused](Component& c) { c.onApplicationFocus(focused); });
}

void Engine::applicationQuit() {
  // Here the components go first, so their quit hooks run before any service is told to quit.
  forAll(*this, [](Component& c) { c.onApplicationQuit(); });
  forEachService([&](Service& s) { s.applicationQuit(); });
}

}  // namespace eng
