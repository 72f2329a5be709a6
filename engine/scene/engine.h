#pragma once
// The engine instance: scenes, the frame loop, services, resources, routines. One is current at
// a time (Engine::current()), which is how the game's singletons find their objects; tests make a
// fresh one per test, so nothing leaks from one test to the next.
#include "engine/scene/component_index.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/base/event.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/time/scheduler.h"
#include "engine/time/time.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace eng {

class Engine;

// A subsystem that takes part in the frame loop (physics, rendering, input, audio, HTTP...).
// Services are made on first use by engine.service<T>() when T(Engine&) exists, or set.
class Service {
 public:
  explicit Service(Engine& engine) : _engine(engine) {}
  virtual ~Service() = default;
  Engine& engine() const { return _engine; }
  // Lower runs first within each point of the frame.
  virtual int order() const { return 0; }

  virtual void frameBegin() {}              // input and platform events
  virtual void fixedStep(float /*dt*/) {}   // after every fixedUpdate of a step: physics
  virtual void afterUpdate() {}             // after update, before routines
  virtual void render() {}                  // after lateUpdate
  virtual void frameEnd() {}                // after end-of-frame routines
  virtual void sceneUnloading(Scene&) {}    // before a scene's objects are destroyed
  virtual void sceneLoaded(Scene&) {}
  virtual void applicationPause(bool) {}
  virtual void applicationQuit() {}

 private:
  friend class Engine;
  Engine& _engine;
  bool _retired = false;  // replaced by setService; freed once no walk can reach it
};

struct EngineConfig {
  std::vector<std::filesystem::path> resourceRoots;  // data/ first, then gen/
  std::filesystem::path dataDir;                      // the app's private, writable folder
  std::unique_ptr<Clock> clock;                       // default: SteadyClock
  bool headless = true;
};

class Engine {
 public:
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* current();

  Time& time() { return _time; }
  const Time& time() const { return _time; }
  Clock& clock() { return *_clock; }
  Resources& resources() { return _resources; }
  Layers& layers() { return _layers; }
  RoutineScheduler& routines() { return _routines; }
  const std::filesystem::path& dataDir() const { return _config.dataDir; }
  bool headless() const { return _config.headless; }

  // ---- services
  template <class S> S& service() {
    auto it = _services.find(typeid(S));
    if (it != _services.end()) return static_cast<S&>(*it->second);
    if constexpr (std::is_constructible_v<S, Engine&>) {
      return static_cast<S&>(setService(typeid(S), std::make_unique<S>(*this)));
    } else {
      throw std::logic_error("service not set");
    }
  }
  template <class S> S* findService() const {
    auto it = _services.find(typeid(S));
    return it == _services.end() ? nullptr : static_cast<S*>(it->second.get());
  }
  template <class S> S& setService(std::unique_ptr<S> s) {
    return static_cast<S&>(setService(typeid(S), std::move(s)));
  }
  // Registers an implementation under an interface type.
  template <class Interface> Interface& setServiceAs(std::unique_ptr<Interface> s) {
    return static_cast<Interface&>(setService(typeid(Interface), std::move(s)));
  }

  // ---- objects
  // A new active object, under `parent` or a root of the active scene; no components yet.
  GameObject* createObject(std::string name, GameObject* parent = nullptr);
  // Destroyed at the end of the frame (after `delay` seconds of scaled time, when given).
  void destroy(GameObject* go, float delay = 0);
  void destroy(Component* c);
  // Destroyed now: hooks run inside the call.
  void destroyImmediate(GameObject* go);
  void destroyImmediate(Component* c);
  void dontDestroyOnLoad(GameObject* go);
  // Instantiate a template (see Resources::instantiate) or clone an object.
  GameObject* instantiate(std::string_view templatePath, GameObject* parent = nullptr);
  GameObject* clone(const GameObject& original, GameObject* parent = nullptr);

  // Active object by name, or by path "Root/child" (leading "/" allowed), across loaded scenes.
  GameObject* find(std::string_view nameOrPath) const;
  // Shown components that are a T, in the order they were shown: what systems use, in place of
  // walking the scenes (see ComponentIndex).
  const ComponentIndex& componentIndex() const { return _index; }
  template <class T> T* findObjectOfType(bool includeInactive = false) const {
    for (Scene* s : loadedScenes())
      for (auto& r : s->roots())
        if (auto* c = r->getComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
  }
  template <class T> std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Scene* s : loadedScenes())
      for (auto& r : s->roots())
        for (T* c : r->getComponentsInChildren<T>(includeInactive)) out.push_back(c);
    return out;
  }

  // ---- scenes
  Scene& activeScene() { return *_active; }
  Scene& persistentScene() { return *_persistent; }
  std::vector<Scene*> loadedScenes() const;  // active first, then the persistent one
  bool sceneExists(std::string_view name) const;
  // Deferred to the end of the frame; a second request in the same frame is ignored; an unknown
  // name is logged and changes nothing. Scenes live in data/scenes/<name>.json.
  void loadScene(std::string_view name);
  // Loads at once (boot, tests). False when the scene is missing or broken.
  bool loadSceneNow(std::string_view name);
  const std::string& pendingScene() const { return _pendingScene; }
  Event<Scene&> sceneLoaded;

  // ---- frame loop
  // One frame: input, fixed steps, update, routines, late update, render, end of frame,
  // destroys, scene change.
  void frame();
  // Tests and the headless game: move the manual clock by dt, then run a frame.
  void step(double dt);

  void applicationPause(bool paused);
  void applicationFocus(bool focused);
  void applicationQuit();
  void requestQuit(int exitCode = 0) { _quit = true, _exitCode = exitCode; }
  bool quitRequested() const { return _quit; }
  int exitCode() const { return _exitCode; }

  // ---- host messages: delivered at the start of the next frame to every active object of
  // that name whose registered component types declare the method.
  void sendMessage(std::string objectName, std::string method, std::string argument);

  // ---- internals used by GameObject/Component
  bool hooksDeferred() const { return _deferHooks > 0; }
  void registerComponent(Component* c);
  void unregisterComponent(Component* c);
  // Runs awake/onEnable for an object tree that was built with hooks deferred.
  void activateTree(GameObject& root);

 private:
  Service& setService(std::type_index t, std::unique_ptr<Service> s);
  template <class F> void forEachComponent(F&& f);
  // Over a copy of the service order: a service made on first use inside a service's step (a
  // contact hook that plays a sound) must not move the list under the walk; it joins the next.
  // One replaced meanwhile is skipped; it stays alive until the frame is over.
  template <class F> void forEachService(F&& f) {
    const std::vector<Service*> order = _serviceOrder;
    for (Service* s : order)
      if (!s->_retired) f(*s);
  }
  void runStarts();
  void runFixedSteps();
  void deliverMessages();
  void processDestroys();
  void performSceneChange();
  void unloadScene(Scene& s);
  void compactComponents();

  friend class GameObject;
  friend class Component;
  friend class Resources;
  friend std::optional<std::vector<GameObject*>> buildObjects(Engine&, const Json&, GameObject*, const std::string&,
                                                              LoadContext*);
  friend GameObject* cloneObject(Engine&, const GameObject&, GameObject*);

  EngineConfig _config;
  std::unique_ptr<Clock> _clock;
  Time _time;
  double _lastClock = 0;
  double _startClock = 0;
  Resources _resources;
  Layers _layers;
  RoutineScheduler _routines;
  std::unordered_map<std::type_index, std::unique_ptr<Service>> _services;
  std::vector<Service*> _serviceOrder;
  std::vector<Service*> _serviceOrderByCreation;
  std::vector<std::unique_ptr<Service>> _retiredServices;  // replaced ones, freed after the frame
  ComponentIndex _index;  // before the scenes: their objects leave it as they go
  std::unique_ptr<Scene> _persistent;
  std::unique_ptr<Scene> _active;
  std::vector<Component*> _components;
  bool _componentsDirty = false;
  int _deferHooks = 0;
  struct PendingDestroy {
    Ref<GameObject> go;
    Ref<Component> c;
    double at;
  };
  std::vector<PendingDestroy> _destroys;
  std::string _pendingScene;
  struct Message {
    std::string object, method, arg;
  };
  std::deque<Message> _messages;
  bool _quit = false;
  int _exitCode = 0;
  Engine* _previous = nullptr;
};

// The current engine (set while an Engine exists). Shorthands for game code.
inline Engine& engine() { return *Engine::current(); }

}  // namespace eng
